// The requests that move file content: region, ranged downloads, the
// chunked upload (hash query, block, commit), the whole-file put, upload
// authorisation, the preview size check and the app version.

#include "foundation/util/QKFileHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKFormEncoding.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringDigest.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKNewSeverApiParams.h"
#include "server/requests/QKRequestSends.h"
#include "transport/QKSession.h"

using namespace qk_params;

namespace {

constexpr const char* kDownloadPath = "/dl_router/datahalvex";
constexpr const char* kCommitPath = "/commit_chunked_upload/commit/datahalvex";
constexpr const char* kAuthUploadPath = "/fileops/auth_upload/datahalvex";

std::optional<std::string> downloadSignWord() {
  auto bundle = platform::NSBundle::mainBundle();
  if (!bundle) return std::nullopt;
  auto word = bundle->objectForInfoDictionaryKey(QKNewSeverApi::kDownloadSignWordInfoKey);
  if (!word || !word->is_string() || word->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return word->get<std::string>();
}

// The hashes of a hash query: one pair for a text, one per text item of a
// list, none for anything else.
Json hashPairs(const Json& hashes) {
  Json pairs = Json::array();
  if (hashes.is_string()) {
    pairs.push_back(Json{{"hashes[]", hashes}});
  } else if (hashes.is_array()) {
    for (const Json& hash : hashes) {
      if (hash.is_string()) pairs.push_back(Json{{"hashes[]", hash}});
    }
  }
  return pairs;
}

Json commitPairs(const QKNewSeverApi::ChunkCommit& commit, const Text& opType) {
  Json pairs = Json::array();
  pairs.push_back(Json{{"overwrite", boolText(commit.isOverwrite)},
                       {"parent_rev", orEmpty(commit.parentRev)},
                       {"is_file_commit", "true"},
                       {"path_type", orEmpty(commit.file.pathType)},
                       {"from", orEmpty(commit.file.from)},
                       {"prefix_neid", orEmpty(commit.file.prefixNeid)},
                       {"bytes", std::to_string(commit.fileSize)}});
  for (const auto& hash : commit.hashArr) pairs.push_back(Json{{"hashes[]", hash}});
  if (!isEmpty(opType)) pairs.push_back(Json{{"op_type", *opType}});
  return pairs;
}

// The commit of the chunked upload on the region host.
std::shared_ptr<QKHttpClient> commitClient(const QKNewSeverApi& api,
                                           const QKNewSeverApi::ChunkCommit& commit,
                                           const Text& opType) {
  return api.clientOnHost(commit.serverPath,
                          QKRequestPath(kCommitPath).appendingFilePath(orEmpty(commit.file.path)),
                          "POST", commitPairs(commit, opType));
}

const Json* member(const Json& dict, const char* key) {
  if (!dict.is_object()) return nullptr;
  auto found = dict.find(key);
  return found == dict.end() ? nullptr : &*found;
}

// The location pairs of a download: the prefix when not empty, the rev
// trimmed, the rest as the builder's rule says ("when given" or "when not
// empty").
Json downloadParams(const QKFileRef& file, const Text& rev, bool onlyNotEmpty) {
  auto set = onlyNotEmpty ? setWhenNotEmpty : setWhenGiven;
  Json params = Json::object();
  setWhenNotEmpty(params, "prefix_neid", file.prefixNeid);
  set(params, "rev", trimmed(rev));
  set(params, "path_type", file.pathType);
  set(params, "from", file.from);
  set(params, "neid", file.neid);
  return params;
}

std::shared_ptr<platform::NSURLRequest> requestOf(const std::shared_ptr<QKHttpClient>& client) {
  return client ? client->request() : nullptr;
}

// "/dl_router/datahalvex" followed directly by the file path.
std::shared_ptr<QKHttpClient> downloadClient(const QKNewSeverApi& api,
                                             const std::string& path,
                                             const std::optional<Json>& params) {
  auto client = api.clientWithPath(QKRequestPath(kDownloadPath).followedByFilePath(path), "GET", params);
  // Its answer is the file's bytes, not JSON.
  if (client) client->setReplyKind(QKHttpClient::ReplyKind::File);
  return client;
}

std::shared_ptr<platform::NSURLRequest> rangedRequestOf(const std::shared_ptr<QKHttpClient>& client,
                                                        int64_t fileOffset,
                                                        int64_t size) {
  if (!client) return nullptr;
  client->setRequestHeadersWithfileOffset(fileOffset, size);
  return client->request();
}

void takeRegionAddress(QKSession* signedIn, const std::optional<Json>& reply) {
  if (!reply || !reply->is_object()) return;
  const Json* region = member(*reply, "region");
  if (!region || !region->is_string() || region->get_ref<const std::string&>().empty()) return;
  const std::string host = region->get<std::string>();
  if (signedIn) signedIn->setFileHost(host);
  platform::Dictionary userInfo;
  userInfo["region"] = host;
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      QKNewSeverApi::kRegionAddressChangedNotification, nullptr, userInfo);
}

}  // namespace

std::optional<std::string> QKNewSeverApi::currentUserId() const {
  return signedIn_ ? signedIn_->userId() : std::nullopt;
}

// Builders --------------------------------------------------------------------

std::shared_ptr<platform::NSURLRequest> QKNewSeverApi::getRegionGetRequest() const {
  return requestOf(clientWithPath("/region/get", "GET", std::nullopt));
}

std::shared_ptr<platform::NSURLRequest> QKNewSeverApi::requestForDownloadFileWithURL(
    const std::string& url,
    int64_t fileOffset,
    int64_t fileSize) const {
  auto client = QKHttpClient::initWithURLString(url, "GET", false, signedIn_, environment_);
  client->setRequestHeadersWithfileOffset(fileOffset, fileSize);
  return client->request();
}

std::shared_ptr<platform::NSURLRequest> QKNewSeverApi::getdownloadFileRequest(
    const FileDownload& download) const {
  const Json params = downloadParams(download.file, download.rev, false);
  return rangedRequestOf(downloadClient(*this, orEmpty(download.file.path), params),
                         download.fileOffset, download.size);
}

std::shared_ptr<platform::NSURLRequest> QKNewSeverApi::getdownloadFileRequest(
    const FileDownload& download,
    bool isUnauthorizedDownload) const {
  Json params = downloadParams(download.file, download.rev, true);
  if (isUnauthorizedDownload) {
    const auto userId = currentUserId();
    const auto word = downloadSignWord();
    // Unsigned, the server would refuse it anyway.
    if (!userId || !word) return nullptr;
    const std::string timestamp = qk_timeIntervalStringSince1970();
    params["op"] = "preview";
    params["timestamp"] = timestamp;
    params["checksign"] =
        qk_toMD5(timestamp + "_" + orEmpty(download.file.neid) + "_" + *userId + "_" + *word)
            .value_or("");
  }
  params["confirm"] = "yes";
  return rangedRequestOf(downloadClient(*this, orEmpty(download.file.path), params),
                         download.fileOffset, download.size);
}

std::shared_ptr<platform::NSURLRequest> QKNewSeverApi::getDownloadFilePermissionRequest(
    const std::string& path, const Text& rev, const Text& from, const Text& pathType,
    const Text& prefixNeid, const Text& neid) const {
  const QKFileRef file{.pathType = pathType, .from = from, .prefixNeid = prefixNeid, .neid = neid};
  Json params = downloadParams(file, rev, true);
  params["probe"] = "1";
  return requestOf(downloadClient(*this, path, params));
}

std::shared_ptr<platform::NSURLRequest> QKNewSeverApi::getPackerDownloadFileRequest(
    const Json& opInfo, const std::string& path) const {
  const Json params = {{"json", Json{{"op_info", opInfo}}.dump(2)}};
  return requestOf(clientWithPath(
      QKRequestPath("/packer_router/datahalvex").followedByFilePath(path), "POST", params));
}

std::shared_ptr<platform::NSURLRequest> QKNewSeverApi::getQueryHashRequest(
    const Json& hashes, const std::string& serverPath) const {
  return requestOf(clientOnHost(serverPath, kCommitPath, "POST", hashPairs(hashes)));
}

std::shared_ptr<platform::NSURLRequest> QKNewSeverApi::getUploadDataRequest(
    const Text& uploadId, const Text& hash, const std::optional<std::vector<uint8_t>>& chunkData,
    const std::string& serverPath) const {
  if (!uploadId || !hash) return nullptr;
  return requestOf(blockClient(*uploadId, *hash, chunkData ? &*chunkData : nullptr, serverPath));
}

std::shared_ptr<QKHttpClient> QKNewSeverApi::blockClient(const std::string& uploadId,
                                                         const std::string& hash,
                                                         const std::vector<uint8_t>* block,
                                                         const std::string& serverPath) const {
  // Formed as a GET so that the pairs go into the query; the body is the block.
  const Json params = {{"upload_id", uploadId}, {"hash", hash}, {"offset", "0"}};
  auto client = clientOnHost(serverPath, "/chunked_upload", "GET", params);
  if (!client) return nullptr;
  client->setRequestMethod("POST");
  if (block) client->setRequestPostBody(*block);
  return client;
}

std::shared_ptr<platform::NSURLRequest> QKNewSeverApi::getUploadDataRequest(
    const Text& uploadId, const Text& hash, const std::string& serverPath) const {
  return getUploadDataRequest(uploadId, hash, std::nullopt, serverPath);
}

std::shared_ptr<platform::NSURLRequest> QKNewSeverApi::getCommitReuest(const ChunkCommit& commit,
                                                                       const Text& opType) const {
  return requestOf(commitClient(*this, commit, opType));
}

std::shared_ptr<platform::NSURLRequest> QKNewSeverApi::getPutFileRequest(const FilePut& put) const {
  return requestOf(putClient(put));
}

std::shared_ptr<QKHttpClient> QKNewSeverApi::putClient(const FilePut& put) const {
  Json params = {{"path_type", orDefault(put.file.pathType, "self")},
                 {"from", orEmpty(put.file.from)}};
  setWhenNotEmpty(params, "parent_rev", put.rev);
  auto client = fileClientWithPath(
      QKRequestPath("/files/datahalvex").appendingFilePath(orEmpty(put.file.path)), "GET", params);
  if (!client) return nullptr;
  client->setRequestMethod("POST");
  client->setRequestPostBody(put.fileContent.value_or(std::vector<uint8_t>{}));
  return client;
}

// Send-style methods --------------------------------------------------------

void QKNewSeverApi::regionGet(RegionCompletion completion) const {
  regionGetHost(host_.value_or(""), std::move(completion));
}

void QKNewSeverApi::regionGetHost(const std::string& host, RegionCompletion completion) const {
  qk_sends::sendAs<RegionResponse>(clientOnHost(host, "/region/get", "GET", std::nullopt),
                                   std::move(completion));
}

void QKNewSeverApi::authUpload(const std::string& path, const Text& pathType, const Text& from,
                               const Text& prefixNeid, int64_t size, EntryCompletion result) const {
  Json params = {{"bytes", std::to_string(size)}};
  setWhenGiven(params, "path_type", pathType);
  setWhenGiven(params, "from", from);
  setWhenGiven(params, "prefix_neid", prefixNeid);
  qk_sends::sendPlain(
      clientWithPath(QKRequestPath(kAuthUploadPath).appendingFilePath(path), "GET", params),
      [result, signedIn = signedIn_](const std::shared_ptr<HttpResponse>& response) {
        if (!response->errorInfo) takeRegionAddress(signedIn.get(), response->responseObject);
        if (result) result(EntryResponse::responseWithHttpResponse(*response));
      });
}

void QKNewSeverApi::authUpload(const UploadAuthorisation& upload, EntryCompletion result) const {
  const QKFileRef& file = upload.file;
  const Json params = {{"bytes", std::to_string(upload.size)},
                       {"path_type", orEmpty(file.pathType)},
                       {"from", orEmpty(file.from)},
                       {"prefix_neid", orEmpty(file.prefixNeid)},
                       {"file_type", orEmpty(upload.fileType)},
                       {"nsid", orEmpty(file.nsid)}};
  qk_sends::sendEntry(
      clientWithPath(QKRequestPath(kAuthUploadPath).appendingFilePath(orEmpty(file.path)), "GET",
                     params),
      std::move(result));
}

std::shared_ptr<CommitResponse> QKNewSeverApi::queryHash(const Json& hashes,
                                                         const std::string& serverPath) const {
  return CommitResponse::responseWithHttpResponse(
      *qk_sends::sendBlocking(clientOnHost(serverPath, kCommitPath, "POST", hashPairs(hashes))));
}

void QKNewSeverApi::queryHash(const Json& hashes, const std::string& serverPath,
                              CommitCompletion result) const {
  qk_sends::sendAs<CommitResponse>(clientOnHost(serverPath, kCommitPath, "POST", hashPairs(hashes)),
                                   std::move(result));
}

std::shared_ptr<QKHttpClient> QKNewSeverApi::uploadWithUploadId(
    const BlockUpload& block,
    QKHttpClient::Progress progress,
    QKHttpClient::RawSuccess success,
    QKHttpClient::RawFailure failure) const {
  if (!block.uploadId || !block.hash || !block.chunkData) return nullptr;
  auto client = blockClient(*block.uploadId, *block.hash, &*block.chunkData, block.serverPath);
  if (!client) return nullptr;
  client->sendAsyncRequestProgress(std::move(progress), std::move(success), std::move(failure));
  return client;
}

void QKNewSeverApi::commitWithFileName(const ChunkCommit& commit, CommitCompletion result) const {
  qk_sends::sendAs<CommitResponse>(commitClient(*this, commit, std::nullopt), std::move(result));
}

void QKNewSeverApi::putFileWithFileName(const FilePut& put, EntryCompletion result) const {
  qk_sends::sendEntry(putClient(put), std::move(result));
}

std::shared_ptr<QKHttpClient> QKNewSeverApi::getFileWithFileName(
    const FileDownload& download,
    QKHttpClient::RawSuccess success,
    QKHttpClient::RawFailure failure) const {
  Json params = Json::object();
  if (!isEmpty(download.rev)) {
    setWhenGiven(params, "from", download.file.from);
    setWhenGiven(params, "prefix_neid", download.file.prefixNeid);
    params["rev"] = *download.rev;
    params["path_type"] = orEmpty(download.file.pathType);
  }
  auto client =
      downloadClient(*this, orEmpty(download.file.path),
                     params.empty() ? std::optional<Json>() : std::optional<Json>(params));
  if (!client) {
    qk_sends::failRefused(failure);
    return nullptr;
  }
  client->setRequestHeadersWithfileOffset(download.fileOffset, download.size);
  client->sendAsyncRequestProgress([](uint64_t, int64_t, int64_t) {}, std::move(success),
                                   std::move(failure));
  return client;
}

void QKNewSeverApi::checkFileSizeWithNeid(
    const Text& neid, const Text& nsid, const Text& revision,
    std::function<void(bool, const std::shared_ptr<ErrorInfo>&)> completion) const {
  Json params = {{"neid", orEmpty(neid)}, {"nsid", orEmpty(nsid)}};
  setWhenNotEmpty(params, "rev", revision);
  qk_sends::sendPlain(
      clientWithPath("/metadata/preview/limit", "GET", params),
      [completion](const std::shared_ptr<HttpResponse>& response) {
        if (!completion) return;
        if (response->errorInfo) return completion(false, response->errorInfo);
        const Json reply = response->responseObject.value_or(Json());
        if (!qk_boolValueForKey(reply, "checkSizeResult", true)) {
          const double bytes = qk_doubleValueForKey(reply, "previewSizeLimit");
          std::string message = QKUnity::getLocalizedString(
              std::string("The size of the file can be previewed %@, and cannot be previewed"));
          const auto mark = message.find("%@");
          if (mark != std::string::npos)
            message.replace(mark, 2, QKFileHelper::sizeFormatted(bytes));
          return completion(false, ErrorInfo::errorInfoWithType("", "", message));
        }
        completion(true, nullptr);
      });
}

std::shared_ptr<VersionResponse> QKNewSeverApi::versionUpdateWithHost(const std::string& host,
                                                                      const std::string& url) const {
  // The version record is a property list: a file, not an answer of JSON.
  auto client = clientOnHost(host, QKRequestPath("").followedByFilePath(url), "GET", std::nullopt, 0);
  if (client) client->setReplyKind(QKHttpClient::ReplyKind::File);
  return getVersionResponse(*qk_sends::sendBlocking(client));
}

std::shared_ptr<QKHttpClient> QKNewSeverApi::downloadVantorhalvexApp(
    const std::string& host, const std::string& url, QKHttpClient::Progress progress,
    QKHttpClient::RawSuccess success, QKHttpClient::RawFailure failure) const {
  auto client = clientOnHost(host, QKRequestPath("").followedByFilePath(url), "GET", std::nullopt);
  if (!client) {
    qk_sends::failRefused(failure);
    return nullptr;
  }
  client->downloadProgress(std::move(progress), std::move(success), std::move(failure));
  return client;
}

// Commit replies and the region -------------------------------------------

std::shared_ptr<CommitResponse> QKNewSeverApi::parseCommit(const std::optional<Json>& reply) {
  if (!reply || !reply->is_object()) return nullptr;
  HttpResponse wrapped;
  wrapped.responseObject = reply;
  return CommitResponse::responseWithHttpResponse(wrapped);
}

std::shared_ptr<CommitResponse> QKNewSeverApi::getCommitResponse(const std::optional<Json>& reply) {
  if (!ErrorInfo::isNonErrorDictionary(reply)) return nullptr;
  auto commit = std::make_shared<CommitResponse>();
  if (const Json* uploadId = member(*reply, "uploadId")) commit->uploadId = *uploadId;
  if (const Json* entry = qk_dictionaryValueForKey(*reply, "entry")) {
    commit->entry = Entry::initWithAttributes(*entry);
  }
  if (const Json* blocks = qk_arrayValueForKey(*reply, "neededBlock")) {
    commit->neededBlock = std::vector<Json>(blocks->begin(), blocks->end());
  }
  return commit;
}

void QKNewSeverApi::checkRegionAddress(const std::optional<Json>& reply) const {
  takeRegionAddress(signedIn_.get(), reply);
}
