/*
 * Runs archive jobs on the server (listing, unzipping into a folder, unzipping for download,
 * preview) and reports each outcome to the delegate. A request first has its password encrypted on
 * a background queue, then goes out through the user facade on the main queue. The server either
 * answers at once or returns a task id, which is polled until the task ends and its result can be
 * fetched. Listing tasks also keep their folder path in a locked map, and a preview goes on
 * through two more address requests. Pending steps hold the helper weakly, so dropping it ends
 * them without a report.
 */
#include "media/archive/QKUnzipOnlineHelper.h"

#include <utility>

#include "files/model/QKFileListModel.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "logging/QKLoggerManager.h"
#include "media/model/QKArchivePaths.h"
#include "media/model/QKPackageModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "transport/HttpResponse.h"
#include "transport/QKPasswordHelper.h"
#include "transport/QKShareCookie.h"

QK_CLASS(QKUnzipOnlineHelper, platform::Object);

namespace {

constexpr const char* kHelperClassName = "QKUnzipOnlineHelper";

// The cast drops any fraction of a millisecond: 1.5 seconds become 1500 ms, while 0.0004 seconds
// become 0 and so no delay at all.
std::chrono::milliseconds secondsOf(double seconds) {
  return std::chrono::milliseconds(static_cast<long long>(seconds * 1000));
}

QKLoggerManager& unzipLog() {
  return *QKLoggerManager::sharedInstance();
}

// Keeps "not sent" apart from zero. If a reply holds onlineUnzipSuccessCount but not
// onlineUnzipFailedCount, the second lookup gives nullopt and the delegate can tell that the
// number is unknown.
std::optional<int64_t> countIn(const std::optional<Json>& result, const char* key) {
  if (!result || !result->is_object() || !result->contains(key)) return std::nullopt;
  return qk_integerValueForKey(*result, key);
}

}  // namespace

QKUnzipOnlineHelper::QKUnzipOnlineHelper(
    std::shared_ptr<const QKUserContext> context,
    const std::shared_ptr<QKUnzipOnlineHelperDelegate>& delegate)
    : QKUserContextClient(std::move(context)), delegate_(delegate) {}

// Goes through make_shared because nearly each request takes a weak reference to the helper from
// sharedAs(), which needs a shared owner. A helper on the stack or held by a plain pointer would
// have none.
std::shared_ptr<QKUnzipOnlineHelper> QKUnzipOnlineHelper::initWithDelegate(
    std::shared_ptr<const QKUserContext> context,
    const std::shared_ptr<QKUnzipOnlineHelperDelegate>& delegate) {
  return std::make_shared<QKUnzipOnlineHelper>(context, delegate);
}

// Stands in where a step failed without an error of its own: a lost task, a reply that is not an
// object, or a missing address. The delegate thus gets an error object in those cases too.
QKUnzipOnlineHelper::ErrorRef QKUnzipOnlineHelper::invalidResponseError() {
  return ErrorInfo::errorInfoWithType(kHelperClassName, kInvalidResponseCode, kInvalidResponseMessage);
}

// Returns a copy, made before the lock is released, so the caller can walk through it while tasks
// are being added or removed.
std::map<std::string, std::string> QKUnzipOnlineHelper::tasksMappingDict() const {
  std::lock_guard lock(taskMappingLock_);
  return tasksMappingDict_;
}

// Without a password, next runs at once, before this call returns; otherwise it runs later on the
// main queue. Callers must cope with both orders and should call from the main thread, so that
// next runs there either way. An empty string is still a password and takes the encrypting path.
void QKUnzipOnlineHelper::withEncryptedPassword(const Password& password, std::function<void(Password)> next) {
  if (!password) return next(std::nullopt);
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  // The facade is fetched here, on the caller's thread, and captured by value, so the background
  // block can encrypt without touching the helper.
  platform::DispatchQueue::global().async([weak, facade = userFacade(), password, next = std::move(next)] {
    Password encrypted = QKPasswordHelper::encryptedStringWithPassword(
        facade->session(), *password, facade->transportEnvironment());
    platform::DispatchQueue::main().async([weak, encrypted, next] {
      // This only tests that the helper still exists; the pointer is gone again before next runs.
      // That is why each continuation locks its own weak reference.
      if (weak.lock()) next(encrypted);
    });
  });
}

// Shared end of both listing routes, the immediate answer and the finished task. The package model
// goes out before the entries, so a delegate can rely on having it when the extraction callback
// arrives.
void QKUnzipOnlineHelper::reportListing(const QKNetWork::ListingRef& listing,
                                        const std::optional<std::string>& path, const ErrorRef& error) {
  auto d = delegate();
  if (!d) return;
  if (!error && listing && listing->packageModel) d->unzipHelperDidGeneratePackageModel(listing->packageModel);
  // Stays unset when there is an error, even if a listing came with it, so a failed request does
  // not look like an empty folder.
  std::optional<Entries> entries;
  if (!error && listing) entries = listing->extracts;
  // With neither an error nor a listing, the invalid-response error fills the gap; the delegate
  // would otherwise see a success without entries.
  d->unzipHelperDidFinishExtraction(entries, path, error ? error : (listing ? nullptr : invalidResponseError()));
}

void QKUnzipOnlineHelper::extractFilesInPackage(const FileModel& package, const Password& password,
                                                QKNetWork::ExtractRange range, const std::string& parentPath) {
  // Serves the log line alone: a null package or a missing file name gives an empty name here, and
  // the request still goes out with the package as it was passed.
  const std::string name =
      package && package->fileName ? qk_archive_path::lastPathComponent(*package->fileName) : std::string();
  // The two numbers are start and length, not start and end: the second page of 50 is logged as
  // (50 - 50).
  unzipLog().logWithLevel(QKLoggerLevelDebug, "Extract files from %s(%d - %d)", name.c_str(),
                          static_cast<int>(range.location), static_cast<int>(range.length));
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  // The arguments are captured as copies because the continuation may run after this call has
  // returned, when the references it was given may no longer be valid.
  withEncryptedPassword(password, [weak, package, range, parentPath](Password encrypted) {
    auto self = weak.lock();
    if (!self) return;
    self->userFacade()->extractFilesInPackage(
        package, encrypted, range, parentPath,
        [weak, parentPath](QKNetWork::TaskId taskId, const QKNetWork::ListingRef& listing, const ErrorRef& error) {
          auto self = weak.lock();
          if (!self) return;
          if (taskId && !error) {
            unzipLog().logWithLevel(QKLoggerLevelDebug, "Extract task is processing, taskId is %s",
                                    taskId->c_str());
            // The path has to be stored before polling starts, since the task's end looks it up by
            // id. Left out, the listing would reach the delegate without its folder.
            self->addTaskMappingWithTask(*taskId, parentPath);
            return self->autoRefreshTaskInfo(*taskId, kListing, kPollInterval);
          }
          // Reached for an immediate answer and for an error, even one that came with a task id.
          // No map entry exists in this case; the path comes from the capture.
          self->reportListing(listing, parentPath, error);
        });
  });
}

// Waits once, asks once, and schedules itself again while the task is running. Since the next wait
// starts only after the answer, checks of one task do not overlap, and the first comes a full
// interval after the start. There is no limit on the number of rounds: a task that stays running
// is polled for as long as the helper lives.
void QKUnzipOnlineHelper::autoRefreshTaskInfo(const std::string& taskId, long taskType, double timeInterval) {
  // The format rounds to whole seconds for display only: 1.5 is logged as 2, yet the wait is 1500
  // ms.
  unzipLog().logWithLevel(QKLoggerLevelDebug, "Get task(%s) info in %.f seconds.", taskId.c_str(), timeInterval);
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  // The status request returns its answer directly and blocks until it has one, so it must not run
  // on the main queue.
  platform::DispatchQueue::global().after(secondsOf(timeInterval), [weak, taskId, taskType, timeInterval] {
    auto self = weak.lock();
    if (!self) return;
    const long status = self->refreshTaskStatus(taskId, taskType);
    unzipLog().logWithLevel(QKLoggerLevelDebug, "Task(%s) status is %ld", taskId.c_str(), status);
    // The facade and the delegate belong to the main thread.
    platform::DispatchQueue::main().async([weak, taskId, taskType, timeInterval, status] {
      auto self = weak.lock();
      if (!self) return;
      if (status == QKNetWork::kUnzipTaskRunning) return self->autoRefreshTaskInfo(taskId, taskType, timeInterval);
      if (status == QKNetWork::kUnzipTaskEnded) return self->getTaskResponseWithTaskId(taskId, taskType);
      // Neither running nor ended: polling stops here, and the action that started the task is
      // told that it failed.
      self->reportLostTask(taskId, taskType);
    });
  });
}

// Must be called off the main thread. An error is logged but does not decide anything; the
// returned status does. The task type is not used.
long QKUnzipOnlineHelper::refreshTaskStatus(const std::string& taskId, long) {
  ErrorRef error;
  const long status = userFacade()->requestUnzipTaskStatus(taskId, &error);
  if (error) unzipLog().logWithLevel(QKLoggerLevelError, "Unizp task error: %s", error->description().c_str());
  return unzipTaskStatus(status);
}

// Folds each other value into kUnzipTaskUnknown, so the poll has just three cases to handle and an
// unexpected number ends it instead of prolonging it.
long QKUnzipOnlineHelper::unzipTaskStatus(long status) {
  return status == QKNetWork::kUnzipTaskRunning || status == QKNetWork::kUnzipTaskEnded ? status
                                                                                        : QKNetWork::kUnzipTaskUnknown;
}

// Picks the callback by task type so that a lost task ends where any other failure of that action
// would. Without this call the delegate would go on waiting for an answer.
void QKUnzipOnlineHelper::reportLostTask(const std::string& taskId, long taskType) {
  auto d = delegate();
  if (!d) return;
  const auto error = invalidResponseError();
  switch (taskType) {
    case kListing: {
      // The fetch that normally takes the path out of the map will not run for a lost task, so it
      // is removed here.
      auto path = removeFromTasksMappingWithTaskId(taskId);
      return d->unzipHelperDidFinishExtraction(std::nullopt, path, error);
    }
    case kOnlineUnzip:
      return d->unzipHelperDidFinishOnlineUnzip(error, std::nullopt, std::nullopt);
    case kUnzipForDownload:
      return d->unzipHelperFailedToDownloadFiles(error);
    case kPreview:
      return d->unzipHelperDidReceivedPreviewError(error);
    default:
      return;
  }
}

// Runs once the server says the task has ended, to collect its result. A new task type needs a
// case here and in reportLostTask; otherwise it falls to the default and ends without any
// callback.
void QKUnzipOnlineHelper::getTaskResponseWithTaskId(const std::string& taskId, long taskType) {
  unzipLog().logWithLevel(QKLoggerLevelDebug, "Getting task(%s) data ...", taskId.c_str());
  switch (taskType) {
    case kListing:
      return extractFilesWithTaskId(taskId);
    case kOnlineUnzip:
      return onlineUnzipWithTaskId(taskId);
    case kUnzipForDownload:
      return unzipAndDownloadWithTaskId(taskId);
    case kPreview:
      return requestPreviewUrlWithTaskId(taskId);
    default:
      return;
  }
}

void QKUnzipOnlineHelper::extractFilesWithTaskId(const std::string& taskId) {
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  userFacade()->extractFilesWithTaskId(
      taskId, [weak, taskId](const QKNetWork::ListingRef& listing, const ErrorRef& error) {
        auto self = weak.lock();
        if (!self) return;
        // Taken out before looking at the error, so a failed fetch leaves no entry behind either.
        auto path = self->removeFromTasksMappingWithTaskId(taskId);
        self->reportListing(listing, path, error);
      });
}

void QKUnzipOnlineHelper::onlineUnzipWithTaskId(const std::string& taskId) {
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  userFacade()->onlineUnzipWithTaskId(
      taskId, [weak](const std::optional<Json>& result, const ErrorRef& error) {
        auto self = weak.lock();
        auto d = self ? self->delegate() : nullptr;
        if (!d) return;
        // With an error the counts are left unset, whatever the reply contained.
        if (error) return d->unzipHelperDidFinishOnlineUnzip(error, std::nullopt, std::nullopt);
        d->unzipHelperDidFinishOnlineUnzip(nullptr, countIn(result, "onlineUnzipSuccessCount"),
                                           countIn(result, "onlineUnzipFailedCount"));
      });
}

void QKUnzipOnlineHelper::unzipAndDownloadWithTaskId(const std::string& taskId) {
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  // The reply body is ignored: the absence of an error is what tells the delegate that the files
  // are ready. No file is transferred at this point.
  userFacade()->unzipAndDownloadFilesWithTaskId(
      taskId, [weak](const std::optional<Json>&, const ErrorRef& error) {
        auto self = weak.lock();
        auto d = self ? self->delegate() : nullptr;
        if (!d) return;
        if (error) return d->unzipHelperFailedToDownloadFiles(error);
        d->unzipHelperReadyToDownloadFiles();
      });
}

void QKUnzipOnlineHelper::requestPreviewUrlWithTaskId(const std::string& taskId) {
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  userFacade()->previewExtractWithTaskId(
      taskId, [weak](const std::optional<Json>& result, const ErrorRef& error) {
        auto self = weak.lock();
        auto d = self ? self->delegate() : nullptr;
        if (!d) return;
        if (error) return d->unzipHelperDidReceivedPreviewError(error);
        self->previewFrom(result);
      });
}

// Both preview routes meet here, the immediate answer and the finished task. A missing reply, one
// that is not an object and one without the address key all count as having no address.
void QKUnzipOnlineHelper::previewFrom(const std::optional<Json>& result) {
  auto address = result && result->is_object()
                     ? qk_stringValueForKey(*result, "previewIntermedateUrl", std::nullopt)
                     : std::nullopt;
  // A preview without an address would leave its overlay up for good.
  if (!address) {
    if (auto d = delegate()) d->unzipHelperDidReceivedPreviewError(invalidResponseError());
    return;
  }
  requestPreviewStatUrlWithIntermedateUrlString(*address);
}

void QKUnzipOnlineHelper::onlineUnzipFiles(const Entries& files, const Package& package, const FileModel& folder,
                                           const Password& password) {
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  withEncryptedPassword(password, [weak, files, package, folder](Password encrypted) {
    auto self = weak.lock();
    if (!self) return;
    self->userFacade()->onlineUnzipFiles(
        files, package, folder, encrypted,
        [weak](QKNetWork::TaskId taskId, const std::optional<Json>& result, const ErrorRef& error) {
          auto self = weak.lock();
          if (!self) return;
          // The order of the checks matters: a task id is polled only if no error came with it.
          // With neither, the server has finished already and the counts are in this reply.
          if (taskId && !error) return self->autoRefreshTaskInfo(*taskId, kOnlineUnzip, kPollInterval);
          auto d = self->delegate();
          if (!d) return;
          if (error) return d->unzipHelperDidFinishOnlineUnzip(error, std::nullopt, std::nullopt);
          d->unzipHelperDidFinishOnlineUnzip(nullptr, countIn(result, "onlineUnzipSuccessCount"),
                                             countIn(result, "onlineUnzipFailedCount"));
        });
  });
}

void QKUnzipOnlineHelper::prepareToDownloadExtracts(const Entries& files, const Package& package,
                                                    const FileModel& originalFileModel, const Password& password) {
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  withEncryptedPassword(password, [weak, files, package, originalFileModel](Password encrypted) {
    auto self = weak.lock();
    if (!self) return;
    self->userFacade()->unzipAndDownloadFiles(
        files, package, originalFileModel, encrypted,
        [weak](QKNetWork::TaskId taskId, const std::optional<Json>&, const ErrorRef& error) {
          auto self = weak.lock();
          if (!self) return;
          auto d = self->delegate();
          // Checked before the task id, so a request that failed is reported at once and not
          // polled.
          if (error) {
            if (d) d->unzipHelperFailedToDownloadFiles(error);
            return;
          }
          if (taskId) return self->autoRefreshTaskInfo(*taskId, kUnzipForDownload, kPollInterval);
          if (d) d->unzipHelperReadyToDownloadFiles();
        });
  });
}

// Starts a chain of up to four stages: an optional task poll, the intermediate address, the status
// address, and then repeated status requests until the preview is ready. Each stage that fails
// ends the chain with the preview error callback.
void QKUnzipOnlineHelper::requestPreviewFile(const std::shared_ptr<QKExtractModel>& entry, const Package& package,
                                             const FileModel& originalFileModel, const Password& password) {
  // Each preview has its own retries.
  previewRetryCount_ = 0;
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  withEncryptedPassword(password, [weak, entry, package, originalFileModel](Password encrypted) {
    auto self = weak.lock();
    if (!self) return;
    self->userFacade()->previewExtract(
        entry, package, originalFileModel, encrypted,
        [weak](QKNetWork::TaskId taskId, const std::optional<Json>& result, const ErrorRef& error) {
          auto self = weak.lock();
          if (!self) return;
          if (error) {
            if (auto d = self->delegate()) d->unzipHelperDidReceivedPreviewError(error);
            return;
          }
          if (taskId) return self->autoRefreshTaskInfo(*taskId, kPreview, kPollInterval);
          self->previewFrom(result);
        });
  });
}

// Common request for both address steps. It calls reply only with a JSON object and sends any
// failure to the delegate itself, so callers may dereference the reply unchecked and must not
// report those failures again.
void QKUnzipOnlineHelper::getStepAddress(const std::string& url,
                                         std::function<void(const std::optional<Json>&)> reply) {
  auto d = delegate();
  auto address = platform::NSURL::URLWithString(url);
  // The session's cookie and pair go only to the session's own server.
  if (!address ||
      !QKShareCookie::isSessionOrigin(&userSession(), address.get())) {
    if (d) d->unzipHelperDidReceivedPreviewError(
        ErrorInfo::errorInfoWithType(kHelperClassName, kForeignAddressCode, kForeignAddressMessage));
    return;
  }
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  userFacade()->normalRequestWithUrlString(
      url, "GET", [weak, reply = std::move(reply)](const std::shared_ptr<HttpResponse>& response) {
        auto self = weak.lock();
        auto d = self ? self->delegate() : nullptr;
        if (!d) return;
        // An error on the response wins over its body, so a body sent along with an error is not
        // read.
        if (response && response->errorInfo) return d->unzipHelperDidReceivedPreviewError(response->errorInfo);
        if (!response || !response->responseObject || !response->responseObject->is_object())
          return d->unzipHelperDidReceivedPreviewError(invalidResponseError());
        reply(response->responseObject);
      });
}

void QKUnzipOnlineHelper::requestPreviewStatUrlWithIntermedateUrlString(const std::string& url) {
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  getStepAddress(url, [weak](const std::optional<Json>& reply) {
    auto self = weak.lock();
    auto d = self ? self->delegate() : nullptr;
    if (!d) return;
    // Sent before the next address is checked, so the delegate may learn the type and then still
    // receive an error.
    d->unzipHelperDidReceivedPreviewType(qk_stringValueForKey(*reply, "preview_type", std::nullopt));
    auto next = qk_stringValueForKey(*reply, "stat_url", std::nullopt);
    if (!next) return d->unzipHelperDidReceivedPreviewError(invalidResponseError());
    self->requestPreviewFinalUrlWithIntermedateUrlString(*next);
  });
}

// Asks whether the preview is ready and acts on the result text: success hands over the address,
// converting asks again later, anything else is a failure.
void QKUnzipOnlineHelper::requestPreviewFinalUrlWithIntermedateUrlString(const std::string& url) {
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  getStepAddress(url, [weak, url](const std::optional<Json>& reply) {
    auto self = weak.lock();
    auto d = self ? self->delegate() : nullptr;
    if (!d) return;
    const auto result = qk_stringValueForKey(*reply, "result", std::nullopt);
    if (result == "success") {
      // Same key as in the step before, but a different meaning: there it named the address to ask
      // for the status, here it is the preview address itself.
      auto address = qk_stringValueForKey(*reply, "stat_url", std::nullopt);
      if (!address) return d->unzipHelperDidReceivedPreviewError(invalidResponseError());
      return d->unzipHelperDidReceivedPreviewUrl(*address);
    }
    if (result == "converting") {
      // Compared before counting up, so the limit covers retries and not the first request. With a
      // limit of 3, the counts 0, 1 and 2 each lead to another try and 3 gives up, after four
      // requests in all.
      if (self->previewRetryCount_ >= kMaxPreviewRetries)
        return d->unzipHelperDidReceivedPreviewError(
            ErrorInfo::errorInfoWithType(kHelperClassName, kPreviewFailedCode, kPreviewFailedMessage));
      return self->retryRequestFinalUrlWithIntermedateUrlString(url, kPreviewRetryInterval);
    }
    // The server's own word becomes the error message: a result of "unsupported" is passed on as
    // that text. A reply without a result gets here too, with an empty message.
    d->unzipHelperDidReceivedPreviewError(ErrorInfo::errorInfoWithType("", "", result.value_or("")));
  });
}

void QKUnzipOnlineHelper::retryRequestFinalUrlWithIntermedateUrlString(const std::string& url,
                                                                      double timeInterval) {
  // Counted when the retry is scheduled, not when it runs, so the next reply already sees the new
  // number.
  ++previewRetryCount_;
  std::weak_ptr<QKUnzipOnlineHelper> weak = sharedAs<QKUnzipOnlineHelper>();
  // Waits on the main queue because the request goes through the facade, which belongs to that
  // thread.
  platform::DispatchQueue::main().after(secondsOf(timeInterval), [weak, url] {
    if (auto self = weak.lock()) self->requestPreviewFinalUrlWithIntermedateUrlString(url);
  });
}

void QKUnzipOnlineHelper::addTaskMappingWithTask(const std::string& taskId, const std::string& path) {
  std::lock_guard lock(taskMappingLock_);
  // A task id that is already present gets the new path; there is one path for each id.
  tasksMappingDict_[taskId] = path;
}

// Looks up and erases under one lock, so a path is handed out once. A second call for the same id,
// or one for an unknown id, gives nullopt.
std::optional<std::string> QKUnzipOnlineHelper::removeFromTasksMappingWithTaskId(const std::string& taskId) {
  std::lock_guard lock(taskMappingLock_);
  auto it = tasksMappingDict_.find(taskId);
  if (it == tasksMappingDict_.end()) return std::nullopt;
  // Copied before the erase, which destroys the string the iterator refers to.
  std::string path = it->second;
  tasksMappingDict_.erase(it);
  return path;
}
