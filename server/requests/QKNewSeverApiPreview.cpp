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

void QKNewSeverApi::videoStateWithFilePath(const Text& path,
                                           const Text& pathType,
                                           const Text& from,
                                           const Text& neid,
                                           const Text& prifixNeid,
                                           const Text& fileVersion,
                                           const Text& type,
                                           const Text& root,
                                           ResponseCompletion completion) const {
  const Json params = {{"path", orEmpty(path)},
                       {"path_type", orEmpty(pathType)},
                       {"from", orEmpty(from)},
                       {"neid", orEmpty(neid)},
                       {"prifix_neid", orEmpty(prifixNeid)},
                       {"rev", orEmpty(fileVersion)},
                       {"type", orEmpty(type)},
                       {"root", orEmpty(root)}};
  qk_sends::sendPlain(clientWithPath("/video_stat", "GET", params), std::move(completion));
}

void QKNewSeverApi::videoResourceURLWithFilePath(const Text& path,
                                                 const Text& pathType,
                                                 const Text& neid,
                                                 const Text& fileVersion,
                                                 const Text& type,
                                                 const Text& root,
                                                 URLCompletion completion) const {
  const Json params = {{"type", orEmpty(type)}, {"root", orEmpty(root)},
                       {"path", orEmpty(path)}, {"path_type", orEmpty(pathType)},
                       {"neid", orEmpty(neid)}, {"rev", orEmpty(fileVersion)}};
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

void QKNewSeverApi::checkSingleFileDLPStateWithFileName(const std::string& fileName,
                                                        const Text& rev,
                                                        const Text& from,
                                                        const Text& pathType,
                                                        const Text& prefixNeid,
                                                        const Text& neid,
                                                        ResponseCompletion completion) const {
  Json params = Json::object();
  setWhenNotEmpty(params, "prefix_neid", prefixNeid);
  setWhenNotEmpty(params, "path_type", pathType);
  setWhenNotEmpty(params, "from", from);
  setWhenNotEmpty(params, "neid", neid);
  setWhenNotEmpty(params, "rev", trimmed(rev));
  params["probe"] = "1";
  qk_sends::sendPlain(
      clientWithPath(QKRequestPath("/dl_router/datahalvex").appendingFilePath(fileName), "GET",
                     params),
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

void QKNewSeverApi::extractFilesFromPackageWithNeid(const Text& neid,
                                                    const Text& nsid,
                                                    const Text& pathType,
                                                    const Text& password,
                                                    int64_t offset,
                                                    int64_t length,
                                                    const Text& parentPath,
                                                    PackageTaskCompletion completion) const {
  Json params = packageMetaParams(neid, nsid, pathType, offset, length);
  if (params.is_object()) {
    setWhenGiven(params, "password", password);
    if (parentPath && *parentPath != "/") params["dir_path"] = *parentPath;
  }
  createPackageTask(*this, kPackageMetaPath, true, params, std::move(completion));
}

void QKNewSeverApi::previewFileInPackage(const Text& packageId,
                                         const Text& packageNeid,
                                         const Text& packageNsid,
                                         const Text& fileId,
                                         const Text& password,
                                         const Text& pathType,
                                         const Text& prefixNeid,
                                         PackageTaskCompletion completion) const {
  Json params = requiredPairs({{"pkg_id", &packageId}, {"entry_id", &fileId}});
  if (params.is_object()) {
    setWhenGiven(params, "neid", packageNeid);
    setWhenGiven(params, "nsid", packageNsid);
    setWhenGiven(params, "password", password);
    setWhenGiven(params, "path_type", pathType);
    if (pathType == "share_in") setWhenGiven(params, "prefix_neid", prefixNeid);
  }
  createPackageTask(*this, kPackagePreviewPath, false, params, std::move(completion));
}

void QKNewSeverApi::onlineUnzipFiles(const std::vector<Json>& files,
                                     const Text& packageId,
                                     const Text& destinationNeid,
                                     const Text& destinationNsid,
                                     const Text& destinationPathType,
                                     const Text& destinationPrefixNeid,
                                     const Text& password,
                                     PackageTaskCompletion completion) const {
  Json params = requiredPairs(
      {{"pkg_id", &packageId}, {"neid", &destinationNeid}, {"nsid", &destinationNsid}});
  if (params.is_object()) {
    setWhenGiven(params, "path_type", destinationPathType);
    setWhenGiven(params, "prefix_neid", destinationPrefixNeid);
    setWhenGiven(params, "password", password);
    if (!files.empty()) params["paths"] = Json(files).dump(2);
  }
  createPackageTask(*this, kPackageExtractPath, false, params, std::move(completion));
}

void QKNewSeverApi::unzipAndDownloadWithFileIds(const Text& fileIds,
                                                const Text& packageId,
                                                const Text& packageNeid,
                                                const Text& packageNsid,
                                                const Text& packagePathType,
                                                const Text& packageFrom,
                                                const Text& packagePrefixNeid,
                                                const Text& password,
                                                PackageTaskCompletion completion) const {
  Json params = requiredPairs({{"entry_id", &fileIds},
                               {"pkg_id", &packageId},
                               {"neid", &packageNeid},
                               {"nsid", &packageNsid},
                               {"path_type", &packagePathType}});
  if (params.is_object()) {
    setWhenGiven(params, "from", packageFrom);
    setWhenGiven(params, "prefix_neid", packagePrefixNeid);
    setWhenGiven(params, "password", password);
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

void QKNewSeverApi::pkgTaskCreate(const std::string& url,
                                  const Text&,
                                  const Text&,
                                  const Text&,
                                  const Text&,
                                  const Text&,
                                  const Text&,
                                  const Text& password,
                                  const std::optional<Json>& paths,
                                  const Text& neid,
                                  const Text& pathType,
                                  const Text& prefixNeid,
                                  const Text& pkgT,
                                  const std::string& method,
                                  ResponseCompletion completion) const {
  Json params = {{"neid", orEmpty(neid)},
                 {"path_type", orEmpty(pathType)},
                 {"prefix_neid", orEmpty(prefixNeid)},
                 {"password", orEmpty(password)},
                 {"pkg_t", orEmpty(pkgT)}};
  if (paths && !paths->is_null()) params["paths"] = *paths;
  // A GET would write the password into the URL's query.
  const std::string sent = method == "GET" && !isEmpty(password) ? "POST" : method;
  QKHttpClient::initWithHost(url, 0, std::nullopt, sent, params, sessionid_)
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
