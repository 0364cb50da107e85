// The requests behind the online preview: the preview router, the media
// states and stream address, online editing, the leak-prevention and
// document-control states, and the archive tasks the server runs for a
// package stored in the service.
#include "foundation/values/QKDictionaryHelper.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKNewSeverApiParams.h"
#include "server/requests/QKRequestSends.h"

using namespace qk_params;

namespace {

constexpr const char* kPackageMetaPath = "/pkg/task/create/meta";
constexpr const char* kPackagePreviewPath = "/pkg/task/create/preview";
constexpr const char* kPackageExtractPath = "/pkg/task/create/extract";
constexpr const char* kPackageDownloadPath = "/pkg/task/create/dl";
constexpr const char* kPackageTaskInfoPath = "/pkg/task/info";

// The task id is one path segment of the info path.
std::shared_ptr<QKHttpClient> packageTaskInfoClient(const QKNewSeverApi& api,
                                                    const std::string& taskId) {
  return api.clientWithPath(QKRequestPath(kPackageTaskInfoPath).appendingSegment(taskId), "GET",
                            std::nullopt);
}

QKHttpClient::Completion odcManagedReply(QKNewSeverApi::ODCCompletion completion) {
  return [completion = std::move(completion)](const std::shared_ptr<HttpResponse>& response) {
    if (completion) completion(QKUserODCManageResponse::responseWithHttpResponse(*response));
  };
}

std::optional<Json> previewValueAt(const Json& reply, const char* key) {
  auto found = reply.find(key);
  if (found == reply.end()) return std::nullopt;
  return *found;
}

// The result of a finished task: the listing's "info" or the whole reply.
std::optional<Json> packageResultOf(const Json& reply, bool listing) {
  return listing ? previewValueAt(reply, "info") : std::optional<Json>(reply);
}

// The status rule of the archive task creations.
QKHttpClient::Completion packageTaskReply(bool listing,
                                          QKNewSeverApi::PackageTaskCompletion completion) {
  return [listing,
          completion = std::move(completion)](const std::shared_ptr<HttpResponse>& response) {
    if (!completion) return;
    if (response->errorInfo) return completion(std::nullopt, std::nullopt, response->errorInfo);
    const auto& reply = response->responseObject;
    if (!reply || !reply->is_object()) {
      return completion(std::nullopt, std::nullopt, QKNewSeverApi::invalidResponseFormatError());
    }
    const int64_t status = qk_integerValueForKey(*reply, "status", -1);
    // 2 is finished too, as the task-status poll counts it.
    if (status == 0 || status == 2)
      return completion(std::nullopt, packageResultOf(*reply, listing), nullptr);
    auto taskId = previewValueAt(*reply, "task_id");
    if ((status == 1 || status == 3) && taskId && !taskId->is_null()) {
      return completion(taskId, std::nullopt, nullptr);
    }
    // Neither finished nor a task to follow: nothing the caller could use.
    completion(std::nullopt, std::nullopt, QKNewSeverApi::invalidResponseFormatError());
  };
}

QKHttpClient::Completion packagePollReply(bool listing,
                                          QKNewSeverApi::PackageResultCompletion completion) {
  return
      [listing, completion = std::move(completion)](const std::shared_ptr<HttpResponse>& response) {
        if (!completion) return;
        if (response->errorInfo) return completion(std::nullopt, response->errorInfo);
        const auto& reply = response->responseObject;
        if (!reply || !reply->is_object()) {
          return completion(std::nullopt, QKNewSeverApi::invalidResponseFormatError());
        }
        completion(packageResultOf(*reply, listing), nullptr);
      };
}

// The listing's pairs, or the name of a missing key; the password only
// where it goes into a body.
Json packageMetaParams(const Text& neid,
                       const Text& nsid,
                       const Text& pathType,
                       int64_t offset,
                       int64_t limit) {
  Json params = requiredPairs({{"neid", &neid}, {"nsid", &nsid}, {"path_type", &pathType}});
  if (params.is_object()) {
    params.update({{"sort", "asc"},
                   {"order_by", "path"},
                   {"offset", std::to_string(offset)},
                   {"limit", std::to_string(limit)}});
  }
  return params;
}

// Sends an archive task's creation, or, for the name of a missing key,
// answers its error at once.
void createPackageTask(const QKNewSeverApi& api,
                       const char* path,
                       bool listing,
                       const Json& params,
                       QKNewSeverApi::PackageTaskCompletion completion) {
  if (params.is_string()) {
    if (completion) {
      completion(std::nullopt, std::nullopt,
                 QKNewSeverApi::missingParameterError(params.get<std::string>()));
    }
    return;
  }
  qk_sends::sendPlain(api.clientWithPath(path, "POST", params),
                      packageTaskReply(listing, std::move(completion)));
}

}  // namespace

std::shared_ptr<ErrorInfo> QKNewSeverApi::missingParameterError(const std::string& key) {
  return ErrorInfo::errorInfoWithType("QKNewSeverApi", kMissingParameterCode,
                                      "Missing parameter \"" + key + "\"");
}

std::shared_ptr<HttpResponse> QKNewSeverApi::missingParameterResponse(const std::string& key) {
  auto response = std::make_shared<HttpResponse>();
  response->errorInfo = missingParameterError(key);
  return response;
}

// Preview, media, DLP and ODC --------------------------------------------------

void QKNewSeverApi::previewRouterWithNeid(const Text& neid,
                                          const Text& pathType,
                                          const Text& prefixNeid,
                                          const Text& from,
                                          const Text& rev,
                                          ResponseCompletion completion) const {
  const Json params = {{"neid", orEmpty(neid)},
                       {"path_type", orEmpty(pathType)},
                       {"prefix_neid", orEmpty(prefixNeid)},
                       {"from", orEmpty(from)},
                       {"rev", orEmpty(rev)}};
  qk_sends::sendPlain(clientWithPath("/preview/router", "GET", params), std::move(completion));
}

void QKNewSeverApi::videoStateWithFilePath(const VideoFile& video,
                                           ResponseCompletion completion) const {
  const QKFileRef& file = video.file;
  const Json params = {{"path", orEmpty(file.path)},
                       {"path_type", orEmpty(file.pathType)},
                       {"from", orEmpty(file.from)},
                       {"neid", orEmpty(file.neid)},
                       {"prifix_neid", orEmpty(file.prefixNeid)},
                       {"rev", orEmpty(video.fileVersion)},
                       {"type", orEmpty(video.type)},
                       {"root", orEmpty(video.root)}};
  qk_sends::sendPlain(clientWithPath("/video_stat", "GET", params), std::move(completion));
}

void QKNewSeverApi::videoResourceURLWithFilePath(const VideoFile& video,
                                                 URLCompletion completion) const {
  const QKFileRef& file = video.file;
  const Json params = {{"type", orEmpty(video.type)}, {"root", orEmpty(video.root)},
                       {"path", orEmpty(file.path)},  {"path_type", orEmpty(file.pathType)},
                       {"neid", orEmpty(file.neid)},  {"rev", orEmpty(video.fileVersion)}};
  clientWithPath("/preview_router", "GET", params)
      ->sendRedirectRequestWithCompletion(
          [completion = std::move(completion)](const std::shared_ptr<platform::NSURL>& location) {
            if (completion) completion(location);
          });
}

void QKNewSeverApi::getMediaPreviewStateWithFileNeid(const Text& neid,
                                                     const Text& nsid,
                                                     const Text& fileHash,
                                                     const Text& fileRev,
                                                     ResponseCompletion completion) const {
  Json params = Json::object();
  setWhenNotEmpty(params, "neid", neid);
  setWhenNotEmpty(params, "nsid", nsid);
  setWhenNotEmpty(params, "hash", fileHash);
  setWhenNotEmpty(params, "rev", fileRev);
  qk_sends::sendPlain(clientWithPath("/av_stat", "GET", params), std::move(completion));
}

void QKNewSeverApi::wpsOnlineEditingURLWithFileNeid(const Text& neid,
                                                    const Text& username,
                                                    EditingURLCompletion completion) const {
  const Json params = requiredPairs({{"neid", &neid}, {"third_party_uid", &username}});
  if (params.is_string()) {
    if (completion) completion(nullptr, missingParameterError(params.get<std::string>()));
    return;
  }
  qk_sends::sendPlain(
      clientWithPath("/third_party/edit", "POST", params),
      [completion = std::move(completion)](const std::shared_ptr<HttpResponse>& response) {
        if (!completion) return;
        std::shared_ptr<platform::NSURL> url;
        const auto& reply = response->responseObject;
        if (reply && reply->is_object()) {
          const auto text = previewValueAt(*reply, "url");
          if (text && text->is_string() && !text->get_ref<const std::string&>().empty()) {
            url = platform::NSURL::URLWithString(text->get<std::string>());
          }
        }
        completion(url, response->errorInfo);
      });
}

void QKNewSeverApi::checkSingleFileDLPStateWithFileName(const FileRevision& revision,
                                                        ResponseCompletion completion) const {
  const QKFileRef& file = revision.file;
  Json params = Json::object();
  setWhenNotEmpty(params, "prefix_neid", file.prefixNeid);
  setWhenNotEmpty(params, "path_type", file.pathType);
  setWhenNotEmpty(params, "from", file.from);
  setWhenNotEmpty(params, "neid", file.neid);
  setWhenNotEmpty(params, "rev", trimmed(revision.rev));
  params["probe"] = "1";
  qk_sends::sendPlain(
      clientWithPath(QKRequestPath("/dl_router/datahalvex").appendingFilePath(orEmpty(file.path)),
                     "GET", params),
      std::move(completion));
}

void QKNewSeverApi::checkFilesDLPStateWithJsonString(const Text& json,
                                                     const std::string& rootFilePath,
                                                     ResponseCompletion completion) const {
  if (isEmpty(json)) {
    if (completion) completion(nullptr);
    return;
  }
  qk_sends::sendPlain(
      clientWithPath(QKRequestPath("/packer_router/datahalvex").appendingFilePath(rootFilePath),
                     "POST", Json{{"json", *json}}),
      std::move(completion));
}

void QKNewSeverApi::checkDLPStateWithNeidJson(const Text& neidJson,
                                              ResponseCompletion completion) const {
  if (isEmpty(neidJson)) {
    if (completion) completion(missingParameterResponse("neids"));
    return;
  }
  qk_sends::sendPlain(clientWithPath("/dlp/check", "POST", Json{{"neids", *neidJson}}),
                      std::move(completion));
}

void QKNewSeverApi::requestUserODCManagedWithCompletion(ODCCompletion completion) const {
  qk_sends::sendPlain(clientWithPath("/odc/user/managed", "GET", std::nullopt),
                      odcManagedReply(std::move(completion)));
}

void QKNewSeverApi::requestUserODCManagedWithNeidJson(const Text& neidJson,
                                                      ODCCompletion completion) const {
  qk_sends::sendPlain(clientWithPath("/odc/user/managed", "GET", Json{{"neid", orEmpty(neidJson)}}),
                      odcManagedReply(std::move(completion)));
}

// Archives ------------------------------------------------------------------------

void QKNewSeverApi::pkgRouter(const Text& neid,
                              const Text& pathType,
                              ResponseCompletion completion) const {
  qk_sends::sendPlain(
      clientWithPath("/pkg/router", "GET",
                     Json{{"neid", orEmpty(neid)}, {"path_type", orEmpty(pathType)}}),
      std::move(completion));
}

std::optional<std::string> QKNewSeverApi::generatePackageMetaUrlStringWithNeid(
    const Text& neid,
    const Text& nsid,
    const Text& pathType,
    const Text& password,
    int64_t offset) const {
  // A URL ends up in logs, histories and proxies; the password goes by the
  // posted form instead.
  if (!isEmpty(password)) return std::nullopt;
  const Json params = packageMetaParams(neid, nsid, pathType, std::max<int64_t>(offset, 0), 1000);
  if (params.is_string()) return std::nullopt;
  const auto request = clientWithPath(kPackageMetaPath, "GET", params)->request();
  if (!request || !request->URL()) return std::nullopt;
  return request->URL()->absoluteString();
}

void QKNewSeverApi::extractFilesFromPackageWithNeid(const PackageListing& listing,
                                                    PackageTaskCompletion completion) const {
  const QKFileRef& package = listing.package;
  Json params = packageMetaParams(package.neid, package.nsid, package.pathType, listing.offset,
                                  listing.length);
  if (params.is_object()) {
    setWhenGiven(params, "password", listing.password);
    if (listing.parentPath && *listing.parentPath != "/") params["dir_path"] = *listing.parentPath;
  }
  createPackageTask(*this, kPackageMetaPath, true, params, std::move(completion));
}

void QKNewSeverApi::previewFileInPackage(const PackageEntryPreview& preview,
                                         PackageTaskCompletion completion) const {
  const QKFileRef& package = preview.package;
  Json params = requiredPairs({{"pkg_id", &preview.packageId}, {"entry_id", &preview.fileId}});
  if (params.is_object()) {
    setWhenGiven(params, "neid", package.neid);
    setWhenGiven(params, "nsid", package.nsid);
    setWhenGiven(params, "password", preview.password);
    setWhenGiven(params, "path_type", package.pathType);
    if (package.pathType == "share_in") setWhenGiven(params, "prefix_neid", package.prefixNeid);
  }
  createPackageTask(*this, kPackagePreviewPath, false, params, std::move(completion));
}

void QKNewSeverApi::onlineUnzipFiles(const PackageExtraction& extraction,
                                     PackageTaskCompletion completion) const {
  const QKFileRef& destination = extraction.destination;
  Json params = requiredPairs({{"pkg_id", &extraction.packageId},
                               {"neid", &destination.neid},
                               {"nsid", &destination.nsid}});
  if (params.is_object()) {
    setWhenGiven(params, "path_type", destination.pathType);
    setWhenGiven(params, "prefix_neid", destination.prefixNeid);
    setWhenGiven(params, "password", extraction.password);
    if (!extraction.files.empty()) params["paths"] = Json(extraction.files).dump(2);
  }
  createPackageTask(*this, kPackageExtractPath, false, params, std::move(completion));
}

void QKNewSeverApi::unzipAndDownloadWithFileIds(const PackageDownload& download,
                                                PackageTaskCompletion completion) const {
  const QKFileRef& package = download.package;
  Json params = requiredPairs({{"entry_id", &download.fileIds},
                               {"pkg_id", &download.packageId},
                               {"neid", &package.neid},
                               {"nsid", &package.nsid},
                               {"path_type", &package.pathType}});
  if (params.is_object()) {
    setWhenGiven(params, "from", package.from);
    setWhenGiven(params, "prefix_neid", package.prefixNeid);
    setWhenGiven(params, "password", download.password);
  }
  createPackageTask(*this, kPackageDownloadPath, false, params, std::move(completion));
}

namespace {

// The polls of the four task kinds: only "task_id", to the creation's path.
void pollPackageTask(const QKNewSeverApi& api,
                     const char* path,
                     bool listing,
                     const Text& taskId,
                     QKNewSeverApi::PackageResultCompletion completion) {
  if (isEmpty(taskId)) {
    if (completion) completion(std::nullopt, QKNewSeverApi::missingParameterError("task_id"));
    return;
  }
  qk_sends::sendPlain(api.clientWithPath(path, "POST", Json{{"task_id", *taskId}}),
                      packagePollReply(listing, std::move(completion)));
}

}  // namespace

void QKNewSeverApi::extractFilesWithTaskId(const Text& taskId,
                                           PackageResultCompletion completion) const {
  pollPackageTask(*this, kPackageMetaPath, true, taskId, std::move(completion));
}

void QKNewSeverApi::previewFileInPackageWithTaskId(const Text& taskId,
                                                   PackageResultCompletion completion) const {
  pollPackageTask(*this, kPackagePreviewPath, false, taskId, std::move(completion));
}

void QKNewSeverApi::onlineUnzipWithTaskId(const Text& taskId,
                                          PackageResultCompletion completion) const {
  pollPackageTask(*this, kPackageExtractPath, false, taskId, std::move(completion));
}

void QKNewSeverApi::unzipAndDownloadWithTaskId(const Text& taskId,
                                               PackageResultCompletion completion) const {
  pollPackageTask(*this, kPackageDownloadPath, false, taskId, std::move(completion));
}

void QKNewSeverApi::pkgTaskCreate(const PackageTask& task, ResponseCompletion completion) const {
  // One-pair dictionaries, so that each chosen path is a pair of its own
  // under "paths" in either edition's form (the private one writes texts
  // only and would leave a list out).
  Json params = Json::array({Json{{"neid", orEmpty(task.file.neid)}},
                             Json{{"path_type", orEmpty(task.file.pathType)}},
                             Json{{"prefix_neid", orEmpty(task.file.prefixNeid)}},
                             Json{{"password", orEmpty(task.password)}},
                             Json{{"pkg_t", orEmpty(task.pkgT)}}});
  if (task.paths && task.paths->is_array()) {
    for (const auto& path : *task.paths) {
      if (path.is_string()) params.push_back(Json{{"paths", path}});
    }
  } else if (task.paths && task.paths->is_string()) {
    params.push_back(Json{{"paths", *task.paths}});
  }
  // A GET would write the password into the URL's query.
  const std::string sent = task.method == "GET" && !isEmpty(task.password) ? "POST" : task.method;
  QKHttpClient::initWithHost(task.url, 0, std::nullopt, sent, params, sessionid_, signedIn_,
                             environment_)
      ->sendRequestWithCompletion(std::move(completion));
}

void QKNewSeverApi::pkgTaskInfo(const Text& taskId, ResponseCompletion completion) const {
  if (isEmpty(taskId)) {
    if (completion) completion(QKNewSeverApi::missingParameterResponse("task_id"));
    return;
  }
  qk_sends::sendPlain(packageTaskInfoClient(*this, *taskId), std::move(completion));
}

std::shared_ptr<HttpResponse> QKNewSeverApi::requestUnzipTaskInfo(const Text& taskId) const {
  if (isEmpty(taskId)) return QKNewSeverApi::missingParameterResponse("task_id");
  return qk_sends::sendBlocking(packageTaskInfoClient(*this, *taskId));
}
