#include <map>
#include <mutex>
#include <utility>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "media/model/QKPackageModel.h"
#include "platform/foundation/NSURLComponents.h"
#include "server/api/QKBlockingCall.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKNetWorkFileRefs.h"
#include "server/requests/QKNewSeverApi.h"

namespace {

using Text = std::optional<std::string>;
using PackageReply = std::optional<Json>;
namespace completion = QKNetWorkCompletion;

// The listing of an archive from a reply's "info" table; none when it is
// not one.
QKNetWork::ListingRef listingOf(const PackageReply& info) {
  if (!info || !info->is_object()) return nullptr;
  auto listing = std::make_shared<QKNetWork::PackageListingResult>();
  listing->packageModel = std::make_shared<QKPackageModel>();
  listing->packageModel->uniqueId = qk_stringValueForKey(*info, "pkg_id", std::nullopt);
  listing->packageModel->extractCount = qk_integerValueForKey(*info, "total_size");
  listing->packageModel->encrypt = qk_boolValueForKey(*info, "is_encrypted");
  if (const Json* files = qk_arrayValueForKey(*info, "file_list")) {
    for (const Json& item : *files) {
      if (auto entry = QKExtractModel::modelWithDictionary(item)) {
        listing->extracts.push_back(std::move(entry));
      }
    }
  }
  return listing;
}

// A task without a result: still running, or ended otherwise (status 2
// with nothing in it).
std::shared_ptr<ErrorInfo> endedWithoutResultError() {
  return ErrorInfo::errorInfoWithType("QKNetWork", "-10003", "The task has no result.");
}

// Only a reply of status 0 holds a result; one that says the task runs or
// ended otherwise, or says nothing of it, has none to read, and zero counts
// or the reply itself would pass for one.
bool holdsResult(const PackageReply& reply) {
  return reply && reply->is_object() && qk_integerValueForKey(*reply, "status", -1) == 0;
}

PackageReply previewResultOf(const PackageReply& reply) {
  if (!reply || !reply->is_object()) return std::nullopt;
  Text address = qk_stringValueForKey(*reply, "stat_url", std::nullopt);
  if (!address) return std::nullopt;
  return Json{{"previewIntermedateUrl", *address}};
}

PackageReply extractResultOf(const PackageReply& reply) {
  if (!reply || !reply->is_object()) return std::nullopt;
  return Json{{"onlineUnzipSuccessCount", qk_integerValueForKey(*reply, "success_size")},
              {"onlineUnzipFailedCount", qk_integerValueForKey(*reply, "failed_size")}};
}

// The creating operations' answer: exactly one of task id, result and
// error, once; a result that does not read is an error.
template <class Read>
QKNewSeverApi::PackageTaskCompletion created(
    const QKSession& session,
    std::function<void(QKNetWork::TaskId, std::optional<Json>, const QKNetWork::ErrorRef&)> done,
    Read read) {
  auto block = completion::once(session, std::move(done));
  return [block, read](const PackageReply& taskId, const PackageReply& result,
                       const std::shared_ptr<ErrorInfo>& error) {
    if (error) return block(std::nullopt, std::nullopt, error);
    if (taskId) {
      return block(taskId->is_string() ? taskId->get<std::string>() : taskId->dump(), std::nullopt,
                   nullptr);
    }
    if (!holdsResult(result)) return block(std::nullopt, std::nullopt, endedWithoutResultError());
    block(std::nullopt, read(result), nullptr);
  };
}

template <class Read>
QKNewSeverApi::PackageResultCompletion polled(
    const QKSession& session,
    std::function<void(std::optional<Json>, const QKNetWork::ErrorRef&)> done,
    Read read) {
  auto block = completion::once(session, std::move(done));
  return [block, read](const PackageReply& result, const std::shared_ptr<ErrorInfo>& error) {
    if (error) return block(std::nullopt, error);
    if (!holdsResult(result)) return block(std::nullopt, endedWithoutResultError());
    block(read(result), nullptr);
  };
}

PackageReply asItIs(const PackageReply& reply) {
  return reply;
}

// The passwords of the listing addresses handed out, kept in memory only
// and added to the form when the listing is posted. An archive is known by
// its "neid", "nsid" and "path_type", whether they come in the address's
// query or, as the transfer engine sends them, in the parameters. They are
// the user's: the session keeps them, and its end forgets them, so that
// none is posted again under the next user's session. Any thread.
class PackagePasswords : public QKSession::UserRecord {
 public:
  void remember(const std::string& key, const std::string& password) {
    std::lock_guard lock(mutex_);
    passwords_[key] = password;
  }
  std::optional<std::string> find(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto found = passwords_.find(key);
    if (found == passwords_.end()) return std::nullopt;
    return found->second;
  }
  void userEnded() override {
    std::lock_guard lock(mutex_);
    passwords_.clear();
  }

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::string> passwords_;
};

std::string archiveKey(const Text& neid, const Text& nsid, const Text& pathType) {
  return neid.value_or("") + "\n" + nsid.value_or("") + "\n" + pathType.value_or("");
}

// The archive an address and its parameters name; none when the neid is
// missing.
std::optional<std::string> archiveKeyOf(const std::string& url, const std::optional<Json>& params) {
  std::map<std::string, std::string> items;
  if (auto components = platform::NSURLComponents::componentsWithString(url)) {
    for (const auto& item :
         components->queryItems().value_or(std::vector<platform::NSURLQueryItem>{})) {
      if (item.value) items.emplace(item.name, *item.value);
    }
  }
  if (params && params->is_object()) {
    for (const char* key : {"neid", "nsid", "path_type"}) {
      if (auto value = qk_stringValueForKey(*params, key, std::nullopt)) items[key] = *value;
    }
  }
  auto value = [&items](const char* key) -> Text {
    auto found = items.find(key);
    return found == items.end() ? Text() : Text(found->second);
  };
  if (!value("neid") || value("neid")->empty()) return std::nullopt;
  return archiveKey(value("neid"), value("nsid"), value("path_type"));
}

}  // namespace

void QKNetWork::extractFilesInPackage(
    const FileModel& package,
    const std::optional<std::string>& password,
    ExtractRange range,
    const std::optional<std::string>& parentPath,
    std::function<void(TaskId, ListingRef, const ErrorRef&)> done) {
  auto block = completion::once(session(), std::move(done));
  if (!package) return block(std::nullopt, nullptr, nullptr);
  getNewSeverApi()->extractFilesFromPackageWithNeid(
      {.package = qk_fileRefOf(*package),
       .password = password,
       .offset = range.location,
       .length = range.length,
       .parentPath = parentPath},
      [block](const PackageReply& taskId, const PackageReply& info, const std::shared_ptr<ErrorInfo>& error) {
        if (error) return block(std::nullopt, nullptr, error);
        if (taskId) {
          return block(taskId->is_string() ? taskId->get<std::string>() : taskId->dump(), nullptr,
                       nullptr);
        }
        ListingRef listing = listingOf(info);
        if (!listing) return block(std::nullopt, nullptr, endedWithoutResultError());
        block(std::nullopt, listing, nullptr);
      });
}

void QKNetWork::extractFilesWithTaskId(const TaskId& taskId,
                                       std::function<void(ListingRef, const ErrorRef&)> done) {
  auto block = completion::once(session(), std::move(done));
  getNewSeverApi()->extractFilesWithTaskId(
      taskId, [block](const PackageReply& info, const std::shared_ptr<ErrorInfo>& error) {
        if (error) return block(nullptr, error);
        ListingRef listing = listingOf(info);
        if (!listing) return block(nullptr, endedWithoutResultError());
        block(listing, nullptr);
      });
}

void QKNetWork::previewExtract(
    const std::shared_ptr<QKExtractModel>& entry,
    const std::shared_ptr<QKPackageModel>& package,
    const FileModel& original,
    const std::optional<std::string>& password,
    std::function<void(TaskId, std::optional<Json>, const ErrorRef&)> done) {
  if (!entry || !package || !original) {
    return completion::now(session(), done, std::nullopt, std::nullopt, nullptr);
  }
  getNewSeverApi()->previewFileInPackage({.packageId = package->uniqueId,
                                          .package = qk_fileRefOf(*original),
                                          .fileId = entry->uniqueId,
                                          .password = password},
                                         created(session(), std::move(done), previewResultOf));
}

void QKNetWork::previewExtractWithTaskId(
    const TaskId& taskId,
    std::function<void(std::optional<Json>, const ErrorRef&)> done) {
  getNewSeverApi()->previewFileInPackageWithTaskId(
      taskId, polled(session(), std::move(done), previewResultOf));
}

void QKNetWork::onlineUnzipFiles(
    const std::vector<std::shared_ptr<QKExtractModel>>& files,
    const std::shared_ptr<QKPackageModel>& package,
    const FileModel& folder,
    const std::optional<std::string>& password,
    std::function<void(TaskId, std::optional<Json>, const ErrorRef&)> done) {
  if (!package || !folder)
    return completion::now(session(), done, std::nullopt, std::nullopt, nullptr);
  std::vector<Json> selection;
  for (const auto& entry : files) {
    if (!entry || !entry->uniqueId || !entry->relativePath) continue;
    selection.push_back({{"id", *entry->uniqueId}, {"path", *entry->relativePath}});
  }
  // Nothing chosen: the whole archive.
  if (files.empty()) selection.push_back({{"id", package->uniqueId.value_or("")}, {"path", "/"}});
  getNewSeverApi()->onlineUnzipFiles({.files = std::move(selection),
                                      .packageId = package->uniqueId,
                                      .destination = qk_fileRefOf(*folder),
                                      .password = password},
                                     created(session(), std::move(done), extractResultOf));
}

void QKNetWork::onlineUnzipWithTaskId(
    const TaskId& taskId,
    std::function<void(std::optional<Json>, const ErrorRef&)> done) {
  getNewSeverApi()->onlineUnzipWithTaskId(taskId,
                                          polled(session(), std::move(done), extractResultOf));
}

void QKNetWork::unzipAndDownloadFiles(
    const std::vector<std::shared_ptr<QKExtractModel>>& files,
    const std::shared_ptr<QKPackageModel>& package,
    const FileModel& original,
    const std::optional<std::string>& password,
    std::function<void(TaskId, std::optional<Json>, const ErrorRef&)> done) {
  if (!package || !original)
    return completion::now(session(), done, std::nullopt, std::nullopt, nullptr);
  std::vector<std::string> ids;
  for (const auto& entry : files) {
    if (entry && entry->uniqueId) ids.push_back(*entry->uniqueId);
  }
  getNewSeverApi()->unzipAndDownloadWithFileIds({.fileIds = QKNewSeverApi::joinedValue(ids),
                                                 .packageId = package->uniqueId,
                                                 .package = qk_fileRefOf(*original),
                                                 .password = password},
                                                created(session(), std::move(done), asItIs));
}

void QKNetWork::unzipAndDownloadFilesWithTaskId(
    const TaskId& taskId,
    std::function<void(std::optional<Json>, const ErrorRef&)> done) {
  getNewSeverApi()->unzipAndDownloadWithTaskId(taskId, polled(session(), std::move(done), asItIs));
}

long QKNetWork::requestUnzipTaskStatus(const TaskId& taskId, ErrorRef* error) {
  auto api = getNewSeverApi();
  std::shared_ptr<HttpResponse> response = QKBlockingCall::wait<std::shared_ptr<HttpResponse>>(
      [&] { return api->requestUnzipTaskInfo(taskId); });
  auto fail = [error](std::shared_ptr<ErrorInfo> info) {
    if (error) *error = std::move(info);
    return kUnzipTaskEnded;
  };
  // On the main queue nothing was asked: the poller stops.
  if (!response) {
    return fail(ErrorInfo::errorInfoWithType("QKNetWork", "-1", "接口响应数据格式不正确"));
  }
  if (const auto& info = response->errorInfo) {
    return fail(ErrorInfo::errorInfoWithType(info->type, info->code, info->message));
  }
  const auto& reply = response->responseObject;
  if (!reply || !reply->is_object() || !reply->contains("status")) {
    return fail(ErrorInfo::errorInfoWithType("QKNetWork", "-1", "接口响应数据格式不正确"));
  }
  switch (qk_integerValueForKey(*reply, "status", -1)) {
    case 1:
    case 3:
      return kUnzipTaskRunning;
    case 0:
    case 2:
      return kUnzipTaskEnded;
    default:
      return kUnzipTaskUnknown;
  }
}

std::string QKNetWork::generatePackageMetaUrlStringWithFileModel(
    const FileModel& package,
    const std::optional<std::string>& password) {
  if (!package) return std::string();
  std::optional<std::string> url = getNewSeverApi()->generatePackageMetaUrlStringWithNeid(
      package->neid, package->nsid, package->pathType, std::nullopt);
  if (!url) return std::string();
  if (password && !password->empty() && package->neid && !package->neid->empty()) {
    session().userState<PackagePasswords>()->remember(
        archiveKey(package->neid, package->nsid, package->pathType), *password);
  }
  return *url;
}

std::shared_ptr<HttpResponse> QKNetWork::syncRequestSubfilesInPackageWithUrlString(
    const std::string& url,
    const std::optional<Json>& params) {
  std::optional<Json> form = params;
  const bool hasPassword = form && form->is_object() && form->contains("password");
  if (auto key = archiveKeyOf(url, params); key && !hasPassword) {
    if (auto password = session().userState<PackagePasswords>()->find(*key)) {
      if (!form || !form->is_object()) form = Json::object();
      if (!form->contains("password")) (*form)["password"] = *password;
    }
  }
  auto api = getNewSeverApi();
  return QKBlockingCall::wait<std::shared_ptr<HttpResponse>>(
      [&] { return api->syncPOST(url, form); });
}

void QKNetWork::pkgRouter(const std::optional<std::string>& neid,
                          const std::optional<std::string>& pathType,
                          ResponseBlock done) {
  getNewSeverApi()->pkgRouter(neid, pathType,
                              completion::response<HttpResponse>(session(), std::move(done)));
}

void QKNetWork::pkgTaskCreate(const QKPackageTask& task, ResponseBlock done) {
  getNewSeverApi()->pkgTaskCreate(task,
                                  completion::response<HttpResponse>(session(), std::move(done)));
}
