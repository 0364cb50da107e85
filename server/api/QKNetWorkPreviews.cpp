#include <atomic>
#include <random>
#include <utility>

#include "app/config/QKUtilNetworkLanguage.h"
#include "app/framework/QKMEdition.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKURLHelper.h"
#include "platform/foundation/NSURL.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "transport/QKHttpClient.h"

namespace {

using Text = std::optional<std::string>;
namespace completion = QKNetWorkCompletion;

constexpr const char* kPreviewRouterPath = "/v2/preview_router";

std::string orEmpty(const Text& text) {
  return text.value_or("");
}

// The server address the addresses begin with; "" without one, and then
// no address is made: a relative one would load from wherever the viewer
// happens to be.
std::string serverAddress() {
  return QKNetWork::shardstance()->hostUrl().value_or("");
}

std::string addressOf(const std::string& methodPath, const Json& params) {
  const std::string host = serverAddress();
  if (host.empty()) return std::string();
  std::shared_ptr<platform::NSURL> url = qk_URLWithBaseServer(host, methodPath, params);
  return url ? url->absoluteString() : std::string();
}

// Every byte outside what an address may hold as it stands, "%" included,
// as "%XX": what a filled-in format needs before it is one.
std::string percentEscaped(const std::string& text) {
  static constexpr char kAllowed[] = "-._~:/?#[]@!$&'()*+,;=";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (std::isalnum(c) || std::strchr(kAllowed, c) != nullptr) {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    }
  }
  return out;
}

std::string lowercasedExtension(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace

// Addresses ------------------------------------------------------------------

std::string QKNetWork::URLStringForPreviewImageWithFileModel(
    const FileModel& file,
    bool uploadRev,
    const std::optional<std::string>& width,
    const std::optional<std::string>& height) {
  if (!file) return std::string();
  return previewImage(QKPreviewImageParts{.path = orEmpty(file->filePath),
                                          .pathType = orEmpty(file->pathType),
                                          .from = orEmpty(file->from),
                                          .prefixNeid = orEmpty(file->prefix_neid),
                                          .neid = orEmpty(file->neid),
                                          .hash = orEmpty(file->filehash),
                                          .rev = orEmpty(file->fileVersion),
                                          .width = orEmpty(width),
                                          .height = orEmpty(height)},
                      orEmpty(file->nsid), /*isThumbImage=*/false, uploadRev);
}

std::string QKNetWork::URLStringForPreviewFileWithFileModel(const FileModel& file, bool uploadRev) {
  if (!file) return std::string();
  Json params = {{"mobile_ios", "mobile_ios"},
                 {"type", "doc"},
                 {"root", QKNewSeverApi::kRootSegment},
                 {"path_type", orEmpty(file->pathType)},
                 {"from", orEmpty(file->from)},
                 {"prefix_neid", orEmpty(file->prefix_neid)},
                 {"neid", orEmpty(file->neid)},
                 {"nsid", orEmpty(file->nsid)},
                 {"hash", orEmpty(file->filehash)},
                 {"user_type", "mobile"},
                 {"device_type", "mobile"},
                 {"path", orEmpty(file->fileName)}};
  if (uploadRev) params["rev"] = orEmpty(file->fileVersion);
  return addressOf(kPreviewRouterPath, params);
}

std::string QKNetWork::previewPDF(const QKPreviewImageParts& parts) {
  return qkm_callEdition(&QKNetWork::previewPDFVersionPrivate, qkm_noTwin, parts).value_or("");
}

std::string QKNetWork::previewPDFVersionPrivate(const QKPreviewImageParts& parts) {
  const Json params = {
      {"mobile_ios", "mobile_ios"},  {"type", "doc"},      {"root", QKNewSeverApi::kRootSegment},
      {"path_type", parts.pathType}, {"from", parts.from}, {"prefix_neid", parts.prefixNeid},
      {"neid", parts.neid},          {"hash", parts.hash}, {"rev", parts.rev},
      {"user_type", "mobile"},       {"path", parts.path}};
  return addressOf(kPreviewRouterPath, params);
}

std::string QKNetWork::previewFile(const std::string& path,
                                   const std::optional<std::string>& hash) {
  const std::string host = serverAddress();
  if (host.empty()) return std::string();
  const std::string extension = lowercasedExtension(path);
  static const std::vector<std::string> kOffice = {"doc", "docx", "xls", "xlsx",
                                                   "ppt", "pptx", "pdf"};
  static const std::vector<std::string> kImages = {"png", "jpg", "jpeg", "gif"};
  if (std::find(kOffice.begin(), kOffice.end(), extension) != kOffice.end()) {
    // A number the caches cannot have seen.
    static std::atomic<unsigned> seed{std::random_device{}()};
    std::minstd_rand random(seed.fetch_add(1));
    const int nonce = std::uniform_int_distribution<int>(0, 99)(random);
    return percentEscaped(host + "/v1/wopi/datahalvex" + path + "?rev=" + orEmpty(hash) + "&" +
                          std::to_string(nonce));
  }
  if (std::find(kImages.begin(), kImages.end(), extension) != kImages.end()) {
    return percentEscaped(host + "/thumb/files/datahalvex" + path +
                          "?&w=320&h=568&hash=" + orEmpty(hash));
  }
  return std::string();
}

std::string QKNetWork::previewImage(const std::string& path,
                                    const std::optional<std::string>& hash,
                                    const std::optional<std::string>& rev,
                                    const std::optional<std::string>& width,
                                    const std::optional<std::string>& height) {
  const std::string host = serverAddress();
  if (host.empty()) return std::string();
  if (QKUnity::isImageType(path)) {
    return percentEscaped(host + "/v2/preview_router?type=pic&root=datahalvex&path=" + path +
                          "&rev=" + orEmpty(rev) + "&hash=" + orEmpty(hash) +
                          "&width=" + orEmpty(width) + "&height=" + orEmpty(height));
  }
  return percentEscaped(host + "/v2/preview/datahalvex" + path + "?render=html5&_=1395719552900");
}

std::string QKNetWork::previewStreamJs(const std::optional<std::string>& stream) {
  const std::string host = serverAddress();
  if (host.empty()) return std::string();
  return host + "/v/preview/static/js/lib/pdfjs/web/viewer.html?file=" +
         qk_stringByURLEncode(orEmpty(stream));
}

std::string QKNetWork::previewStreamJsForCADFile(const std::optional<std::string>& argument) {
  const std::string host = serverAddress();
  if (host.empty()) return std::string();
  return host + "/v/preview/static/js/lib/cad/preview_cad_h5.html?" +
         qk_stringByURLEncode(orEmpty(argument));
}

std::string QKNetWork::preview3DFile(const std::optional<std::string>& path,
                                     const std::optional<std::string>& pathType,
                                     const std::optional<std::string>& /*from*/,
                                     const std::optional<std::string>& /*prefixNeid*/,
                                     const std::optional<std::string>& neid,
                                     const std::optional<Json>& fileSize) {
  const std::string host = serverAddress();
  if (host.empty()) return std::string();
  Json description = {{"type_icon", "three_d"}};
  if (!qk_isEmptyWithString(path)) description["path"] = *path;
  if (!qk_isEmptyWithString(pathType)) description["path_type"] = *pathType;
  if (!qk_isEmptyWithString(neid)) description["neid"] = *neid;
  if (fileSize) {
    const Json holder = {{"size", *fileSize}};
    const std::string size = QKUtil::resultSizeForBytes(qk_longlongValueForKey(holder, "size"));
    if (!size.empty()) description["size"] = size;
  }
  // No session in the address: the page is on the server, which gets the
  // session from the cookie the shared cookies give its host only.
  return host + "/js/module/preview/preview_3d/preview_3d.html?" +
         percentEscaped(description.dump(2));
}

// The router chain ---------------------------------------------------------------

void QKNetWork::onlinePreviewRouterWithFileModel(const FileModel& file,
                                                 long previewMode,
                                                 const std::optional<std::string>& previewTyple,
                                                 RouterCompletion done) {
  auto block = completion::once(session(), std::move(done));
  if (!file) return block(false, std::nullopt, std::nullopt, nullptr);
  std::weak_ptr<QKNetWork> weakSelf = sharedAs<QKNetWork>();
  _previewRouterWithFileModel(
      file, previewMode,
      [block, weakSelf, previewTyple](const std::shared_ptr<HttpResponse>& response) {
        completion::Flag flag = completion::flagOf(response);
        if (!flag.success) return block(false, std::nullopt, std::nullopt, flag.error);
        Text stat = response->responseObject
                        ? qk_stringValueForKey(*response->responseObject, "stat_url", std::nullopt)
                        : std::nullopt;
        auto self = weakSelf.lock();
        if (qk_isEmptyWithString(stat) || !self) {
          return block(false, std::nullopt, std::nullopt, completion::unreadableReplyError());
        }
        std::string fileURL = *stat;
        if (previewTyple) fileURL += "&previewType=" + *previewTyple;
        self->_previewFile(fileURL, [block, weakSelf](const Text& stateURL, const Text& type,
                                                      const ErrorRef& error) {
          if (error) return block(false, std::nullopt, std::nullopt, error);
          auto self = weakSelf.lock();
          if (qk_isEmptyWithString(stateURL) || !self) {
            return block(false, std::nullopt, std::nullopt, completion::unreadableReplyError());
          }
          self->_previewStat(*stateURL, [block, type](const Text& result, const Text& address,
                                                      const ErrorRef& error) {
            if (error) return block(false, std::nullopt, std::nullopt, error);
            if (result == "success") return block(false, address, type, nullptr);
            // Still converting: the caller decides when to ask again.
            block(true, std::nullopt, std::nullopt, nullptr);
          });
        });
      });
}

void QKNetWork::_previewRouterWithFileModel(const FileModel& file,
                                            long previewMode,
                                            ResponseBlock done) {
  auto block = completion::response<HttpResponse>(session(), std::move(done));
  if (!file) return block(nullptr);
  const Text rev = previewMode == kPreviewModeVersion ? file->fileVersion.value_or("") : "";
  getNewSeverApi()->previewRouterWithNeid(file->neid, file->pathType, file->prefix_neid, file->from,
                                          rev, block);
}

namespace {

// A step of the chain: the two texts of the reply under the keys, or its
// error; a reply of another shape is the unreadable-reply error.
using StepCompletion = std::function<void(Text, Text, const QKNetWork::ErrorRef&)>;
QKHttpClient::Completion chainStep(const QKSession& session,
                                   const char* first,
                                   const char* second,
                                   StepCompletion done) {
  auto block = completion::once(session, std::move(done));
  return [block, first, second](const std::shared_ptr<HttpResponse>& response) {
    completion::Flag flag = completion::flagOf(response);
    if (!flag.success) return block(std::nullopt, std::nullopt, flag.error);
    const auto& reply = response->responseObject;
    if (!reply || !reply->is_object()) {
      return block(std::nullopt, std::nullopt, completion::unreadableReplyError());
    }
    block(qk_stringValueForKey(*reply, first, std::nullopt),
          qk_stringValueForKey(*reply, second, std::nullopt), nullptr);
  };
}

}  // namespace

void QKNetWork::_previewFile(const std::string& url, StepCompletion done) {
  normalRequestWithUrlString(url, "GET",
                             chainStep(session(), "stat_url", "preview_type", std::move(done)));
}

void QKNetWork::_previewStat(const std::string& url, StepCompletion done) {
  normalRequestWithUrlString(url, "GET",
                             chainStep(session(), "result", "stat_url", std::move(done)));
}

// Media, editing and images -------------------------------------------------------------

void QKNetWork::requestPreviewMovieOnlineWithFileMole(const FileModel& file, MovieCompletion done) {
  if (qkm_edition() == QKMEdition::VersionPrivate) {
    return requestPreviewMovieOnlineWithFileMoleVersionPrivate(file, std::move(done));
  }
  // No other edition streams through the facade.
  completion::now(session(), done, false, nullptr, nullptr);
}

void QKNetWork::requestPreviewMovieOnlineWithFileMoleVersionPrivate(const FileModel& file,
                                                                    MovieCompletion done) {
  auto block = completion::once(session(), std::move(done));
  if (!file) return block(false, nullptr, nullptr);
  std::weak_ptr<QKNetWork> weakSelf = sharedAs<QKNetWork>();
  getNewSeverApi()->getMediaPreviewStateWithFileNeid(
      file->neid, file->nsid, file->filehash, file->fileVersion,
      [block, weakSelf, file](const std::shared_ptr<HttpResponse>& response) {
        completion::Flag flag = completion::flagOf(response);
        if (!flag.success) return block(false, nullptr, flag.error);
        auto self = weakSelf.lock();
        if (!self) return block(false, nullptr, nullptr);
        self->getNewSeverApi()->videoResourceURLWithFilePath(
            {.file = {.path = file->filePath, .pathType = file->pathType, .neid = file->neid},
             .fileVersion = file->fileVersion,
             .type = "av",
             .root = QKNewSeverApi::kRootSegment},
            [block](const std::shared_ptr<platform::NSURL>& stream) {
              block(stream != nullptr, stream, nullptr);
            });
      });
}

void QKNetWork::wpsOnlineEditingURLWithFileNeid(
    const std::optional<std::string>& neid,
    std::function<void(std::shared_ptr<platform::NSURL>, const ErrorRef&)> done) {
  auto block = completion::once(session(), std::move(done));
  getNewSeverApi()->wpsOnlineEditingURLWithFileNeid(
      neid, userid(), [block](const std::shared_ptr<platform::NSURL>& url, const ErrorRef& error) {
        block(url, error);
      });
}

void QKNetWork::checkFileSizeByWpsPreview(const FileModel& file,
                                          std::function<void(bool, const ErrorRef&)> done) {
  auto block = completion::once(session(), std::move(done));
  if (!file) return block(false, nullptr);
  getNewSeverApi()->checkFileSizeWithNeid(
      file->neid, file->nsid, file->fileVersion,
      [block](bool allowed, const ErrorRef& error) { block(allowed, error); });
}

void QKNetWork::downloadImageWith(const std::string& url,
                                  QKHttpClient::Progress progress,
                                  QKHttpClient::RawSuccess success,
                                  QKHttpClient::RawFailure failure) {
  // The public cloud serves its pictures to the session as the private
  // deployment does.
  if (qkm_edition() == QKMEdition::VersionPrivate || qkm_edition() == QKMEdition::VersionPublic) {
    return downloadImageWithVersionPrivate(url, std::move(progress), std::move(success),
                                           std::move(failure));
  }
  // Without an edition nothing fetches through the facade: the failure, once.
  if (failure) {
    platform::DispatchQueue::main().async([failure = std::move(failure)] {
      failure(QKHttpOperation(), platform::Error{"QKNetWork", -1, "not in this edition"});
    });
  }
}

void QKNetWork::downloadImageWithVersionPrivate(const std::string& url,
                                                QKHttpClient::Progress progress,
                                                QKHttpClient::RawSuccess success,
                                                QKHttpClient::RawFailure failure) {
  // The client's cookie header carries the session id to a session host
  // only, and the language to every host.
  QKHttpClient::initWithUrl(url, "GET", sessionid(), signedIn(), transportEnvironment())
      ->downloadProgress(std::move(progress), std::move(success), std::move(failure));
}

