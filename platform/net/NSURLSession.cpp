/*
 * Makes sessions and their tasks and passes the tasks to the shared URLTransferEngine, which runs
 * them. A session creates each task suspended, lists it in running_ and fills its plan; resume()
 * or cancel() then hands it to the engine. Each task guards its changing state with its own mutex,
 * each session guards its task list and delegate with another, and a third covers the process-wide
 * defaults. Invalidating a session drops its delegate once the task list is empty, either at once
 * or from taskEnded().
 */
#include "platform/net/NSURLSession.h"

#include <algorithm>
#include <future>

#include "platform/foundation/Check.h"
#include "platform/net/URLTransferEngine.h"

namespace platform {

namespace {

// Guards both defaults below, which any thread may set while another makes a configuration.
std::mutex gDefaultsMutex;
std::optional<std::string> gDefaultTrustedCertificates;
std::shared_ptr<SecIdentity> gDefaultClientIdentity;

// Shared by all sessions, because the one engine is told only this number when a task is
// cancelled: if one session's task gets 1, the next task gets 2 even in another session.
std::atomic<uint64_t> gNextTaskIdentifier{1};

}  // namespace

// Configuration.

std::shared_ptr<NSURLSessionConfiguration>
NSURLSessionConfiguration::defaultSessionConfiguration() {
  auto configuration = std::make_shared<NSURLSessionConfiguration>();
  std::lock_guard lock(gDefaultsMutex);
  configuration->additionalTrustedCertificatesFile = gDefaultTrustedCertificates;
  configuration->clientIdentity = gDefaultClientIdentity;
  return configuration;
}

// Copies field by field, so a field added to the class must be added here too; otherwise sessions,
// which keep a copy, would run with its initial value. The identity object itself is shared, not
// cloned.
std::shared_ptr<NSURLSessionConfiguration> NSURLSessionConfiguration::copy() const {
  auto copy = std::make_shared<NSURLSessionConfiguration>();
  copy->timeoutIntervalForRequest = timeoutIntervalForRequest;
  copy->timeoutIntervalForResource = timeoutIntervalForResource;
  copy->requestCachePolicy = requestCachePolicy;
  copy->allowsCellularAccess = allowsCellularAccess;
  copy->HTTPShouldSetCookies = HTTPShouldSetCookies;
  copy->credentialHeaderFields = credentialHeaderFields;
  copy->additionalTrustedCertificatesFile = additionalTrustedCertificatesFile;
  copy->clientIdentity = clientIdentity;
  return copy;
}

// Affects only configurations made afterwards, since each takes its own copy of the value. Passing
// no path clears the default.
void NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
    std::optional<std::string> path) {
  std::lock_guard lock(gDefaultsMutex);
  gDefaultTrustedCertificates = std::move(path);
}

void NSURLSessionConfiguration::setDefaultClientIdentity(std::shared_ptr<SecIdentity> identity) {
  std::lock_guard lock(gDefaultsMutex);
  gDefaultClientIdentity = std::move(identity);
}

// Delegate defaults.

NSURLSessionDelegate::~NSURLSessionDelegate() = default;

void NSURLSessionDelegate::didReceiveChallenge(NSURLSession&,
                                               const NSURLAuthenticationChallenge&,
                                               NSURLSessionChallengeCompletion completion) {
  // Answers before returning. An override may answer later, but it has to call the completion,
  // because the handshake waits for it.
  completion(NSURLSessionAuthChallengeDisposition::PerformDefaultHandling, nullptr);
}

void NSURLSessionDelegate::willPerformHTTPRedirection(
    NSURLSession&,
    NSURLSessionTask&,
    const NSHTTPURLResponse&,
    std::shared_ptr<NSURLRequest> newRequest,
    std::function<void(std::shared_ptr<NSURLRequest>)> completion) {
  // Handing the proposed request back unchanged is what follows the redirect; a null request would
  // stop at the redirect reply.
  completion(std::move(newRequest));
}

// This and the remaining defaults do nothing, so a delegate overrides just the events it wants.
void NSURLSessionDelegate::didSendBodyData(NSURLSession&,
                                           NSURLSessionTask&,
                                           int64_t,
                                           int64_t,
                                           int64_t) {}
void NSURLSessionDelegate::didReceiveData(NSURLSession&,
                                          NSURLSessionDataTask&,
                                          const std::vector<uint8_t>&) {}
void NSURLSessionDelegate::didWriteData(NSURLSession&,
                                        NSURLSessionDownloadTask&,
                                        int64_t,
                                        int64_t,
                                        int64_t) {}
void NSURLSessionDelegate::didFinishDownloadingToURL(NSURLSession&,
                                                     NSURLSessionDownloadTask&,
                                                     const std::string&) {}
void NSURLSessionDelegate::didCompleteWithError(NSURLSession&,
                                                NSURLSessionTask&,
                                                const std::optional<Error>&) {}

// Tasks.

NSURLSessionTask::NSURLSessionTask(Kind kind,
                                   std::shared_ptr<NSURLSession> session,
                                   std::shared_ptr<NSURLRequest> request)
    : kind_(kind),
      identifier_(gNextTaskIdentifier++),
      session_(session),
      keepSession_(session),
      original_(request),
      current_(request),
      plan_(std::make_shared<Plan>()) {}

NSURLSessionTask::~NSURLSessionTask() = default;

// Copies the pointer under the lock because a redirect can replace it meanwhile; the caller's copy
// keeps the request alive.
std::shared_ptr<NSURLRequest> NSURLSessionTask::currentRequest() const {
  std::lock_guard lock(mutex_);
  return current_;
}

std::shared_ptr<NSHTTPURLResponse> NSURLSessionTask::response() const {
  std::lock_guard lock(mutex_);
  return response_;
}

std::optional<Error> NSURLSessionTask::error() const {
  std::lock_guard lock(mutex_);
  return error_;
}

NSURLSessionTask::State NSURLSessionTask::state() const {
  std::lock_guard lock(mutex_);
  return state_;
}

void NSURLSessionTask::resume() {
  {
    std::lock_guard lock(mutex_);
    // Flag and state change under one lock, so of two threads resuming together just one goes on
    // to the engine. A task cancelled before it was resumed also stops here.
    if (started_ || state_ != State::Suspended) return;
    started_ = true;
    state_ = State::Running;
  }
  // Called after the lock is released: mutex_ is not recursive, so an engine call that came back
  // to a locking method of this task would otherwise deadlock.
  URLTransferEngine::shared().start(sharedAs<NSURLSessionTask>());
}

void NSURLSessionTask::cancel() {
  bool wasStarted = false;
  {
    std::lock_guard lock(mutex_);
    if (state_ == State::Completed || state_ == State::Canceling) return;
    // Remembers whether the engine was already given the task before started_ is overwritten.
    // Setting started_ makes a later resume() do nothing, so after cancel() and then resume() on a
    // new task the engine gets one start, not two.
    wasStarted = started_;
    started_ = true;
    state_ = State::Canceling;
  }
  if (wasStarted) {
    URLTransferEngine::shared().cancel(identifier_);
  } else {
    // Never started: the engine ends it at once as cancelled.
    URLTransferEngine::shared().start(sharedAs<NSURLSessionTask>());
  }
}

// The handler setters lock only for the swap; an empty handler removes the earlier one.
void NSURLSessionTask::setUploadProgressHandler(ProgressHandler handler) {
  std::lock_guard lock(mutex_);
  uploadProgress_ = std::move(handler);
}

void NSURLSessionTask::setDownloadProgressHandler(ProgressHandler handler) {
  std::lock_guard lock(mutex_);
  downloadProgress_ = std::move(handler);
}

void NSURLSessionTask::setRedirectHandler(RedirectHandler handler) {
  std::lock_guard lock(mutex_);
  redirect_ = std::move(handler);
}

void NSURLSessionTask::setBodyLimitHandler(BodyLimitHandler handler) {
  std::lock_guard lock(mutex_);
  bodyLimit_ = std::move(handler);
}

// Session.

NSURLSession::NSURLSession(Passkey,
                           std::shared_ptr<NSURLSessionConfiguration> configuration,
                           std::shared_ptr<NSURLSessionDelegate> delegate,
                           std::shared_ptr<DispatchQueue> delegateQueue)
    : configuration_(std::move(configuration)),
      delegateQueue_(std::move(delegateQueue)),
      delegate_(std::move(delegate)) {}

NSURLSession::ConnectionStatistics NSURLSession::connectionStatistics() {
  return URLTransferEngine::statistics();
}

// Cannot run while a task that has not ended still holds keepSession_. The engine gets the raw
// address just to find what it keeps for this session.
NSURLSession::~NSURLSession() {
  URLTransferEngine::shared().releaseSession(this);
}

std::shared_ptr<NSURLSession> NSURLSession::sharedSession() {
  // A function-local static is initialised once even when threads race here. The defaults are read
  // at that first call, so defaults set later do not reach the shared session.
  static std::shared_ptr<NSURLSession> session =
      sessionWithConfiguration(NSURLSessionConfiguration::defaultSessionConfiguration());
  return session;
}

std::shared_ptr<NSURLSession> NSURLSession::sessionWithConfiguration(
    const std::shared_ptr<NSURLSessionConfiguration>& configuration,
    std::shared_ptr<NSURLSessionDelegate> delegate,
    std::shared_ptr<DispatchQueue> delegateQueue) {
  // The copy shields the session from later edits to the caller's object. A null configuration
  // means the current defaults.
  auto copy = configuration ? configuration->copy()
                            : NSURLSessionConfiguration::defaultSessionConfiguration();
  // A serial queue keeps callbacks in the order they were queued.
  if (!delegateQueue) delegateQueue = DispatchQueue::serial("NSURLSession delegate queue");
  return std::make_shared<NSURLSession>(Passkey{}, std::move(copy), std::move(delegate),
                                        std::move(delegateQueue));
}

// The pointer has no owner but is not null, so sessionWithConfiguration() accepts it as a given
// queue and does not make one of its own.
std::shared_ptr<DispatchQueue> NSURLSession::mainQueue() {
  // The main queue lives for the process; the pointer owns nothing.
  return std::shared_ptr<DispatchQueue>(std::shared_ptr<void>(), &DispatchQueue::main());
}

// Null when the session was made without a delegate or has dropped it after invalidation. The
// returned pointer keeps the delegate alive for the duration of the caller's use.
std::shared_ptr<NSURLSessionDelegate> NSURLSession::delegate() const {
  std::lock_guard lock(mutex_);
  return delegate_;
}

// Creates a task and lists it from creation, not from resume(). The list holds weak pointers
// because tasks own their session, and strong ones would form a cycle. Entries of tasks released
// without ending are swept out here, so the list does not grow with them.
template <class T>
std::shared_ptr<T> NSURLSession::makeTask(const std::shared_ptr<NSURLRequest>& request) {
  auto task = std::make_shared<T>(sharedAs<NSURLSession>(), request);
  std::lock_guard lock(mutex_);
  std::erase_if(running_, [](const auto& weak) { return weak.expired(); });
  running_.push_back(task);
  return task;
}

void NSURLSession::taskEnded(uint64_t identifier) {
  // Declared before the lock so that it is destroyed after the unlock: the delegate's destructor
  // may call back into this session, which would deadlock on mutex_.
  std::shared_ptr<NSURLSessionDelegate> dropped;
  std::lock_guard lock(mutex_);
  std::erase_if(running_, [&](const auto& weak) {
    auto task = weak.lock();
    return !task || task->taskIdentifier() == identifier;
  });
  // The last task to end releases the delegate. With tasks 7 and 8 listed after invalidation, the
  // end of 7 leaves the delegate in place and the end of 8 drops it.
  if (invalidated_ && running_.empty()) dropped = std::move(delegate_);
}

// The plan is filled before the task is returned, hence before the caller can resume it; the other
// factories below follow the same order.
std::shared_ptr<NSURLSessionDataTask> NSURLSession::dataTaskWithRequest(
    const std::shared_ptr<NSURLRequest>& request,
    DataCompletion completion) {
  auto task = makeTask<NSURLSessionDataTask>(request);
  task->plan_->dataCompletion = std::move(completion);
  return task;
}

std::shared_ptr<NSURLSessionDataTask> NSURLSession::dataTaskWithRequest(
    const std::shared_ptr<NSURLRequest>& request,
    BodySink sink,
    DataCompletion completion) {
  auto task = makeTask<NSURLSessionDataTask>(request);
  // The sink sees the body first; the completion still runs at the end.
  task->plan_->bodySink = std::move(sink);
  task->plan_->dataCompletion = std::move(completion);
  return task;
}

std::shared_ptr<NSURLSessionUploadTask> NSURLSession::uploadTaskWithRequest(
    const std::shared_ptr<NSURLRequest>& request,
    std::vector<uint8_t> body,
    DataCompletion completion) {
  auto task = makeTask<NSURLSessionUploadTask>(request);
  task->plan_->body = NSURLSessionTask::Plan::Body::Data;
  // Moved into the plan, so the task owns these bytes and the caller's buffer may go away.
  task->plan_->data = std::move(body);
  task->plan_->dataCompletion = std::move(completion);
  return task;
}

std::shared_ptr<NSURLSessionUploadTask> NSURLSession::uploadTaskWithRequest(
    const std::shared_ptr<NSURLRequest>& request,
    std::shared_ptr<const std::vector<uint8_t>> body,
    DataCompletion completion) {
  auto task = makeTask<NSURLSessionUploadTask>(request);
  task->plan_->body = NSURLSessionTask::Plan::Body::Data;
  // A null body becomes an empty vector, so sharedData is set for each task made here. The bytes
  // are shared, so they should stay unchanged until the task has ended.
  task->plan_->sharedData = body ? std::move(body) : std::make_shared<const std::vector<uint8_t>>();
  task->plan_->dataCompletion = std::move(completion);
  return task;
}

std::shared_ptr<NSURLSessionUploadTask> NSURLSession::uploadTaskWithRequestFromFile(
    const std::shared_ptr<NSURLRequest>& request,
    const std::string& path,
    DataCompletion completion) {
  auto task = makeTask<NSURLSessionUploadTask>(request);
  task->plan_->body = NSURLSessionTask::Plan::Body::File;
  // Only the path is stored. The file is not opened here, so it must still exist when the task
  // runs.
  task->plan_->file = path;
  task->plan_->dataCompletion = std::move(completion);
  return task;
}

std::shared_ptr<NSURLSessionUploadTask> NSURLSession::uploadTaskWithRequestFromFile(
    const std::shared_ptr<NSURLRequest>& request,
    const std::string& path,
    int64_t offset,
    int64_t length,
    DataCompletion completion) {
  auto task = uploadTaskWithRequestFromFile(request, path, std::move(completion));
  // Negative values become 0, each on its own: offset -5 with length 100 gives bytes 0 to 99, not
  // 0 to 94. The explicit template argument is needed because the literal 0 is an int and std::max
  // would not deduce a common type.
  task->plan_->fileOffset = std::max<int64_t>(0, offset);
  task->plan_->fileLength = std::max<int64_t>(0, length);
  return task;
}

std::shared_ptr<NSURLSessionDownloadTask> NSURLSession::downloadTaskWithRequest(
    const std::shared_ptr<NSURLRequest>& request,
    DownloadCompletion completion) {
  auto task = makeTask<NSURLSessionDownloadTask>(request);
  // Without a completion, the finished file is reported through the delegate.
  task->plan_->downloadCompletion = std::move(completion);
  return task;
}

NSURLSession::SynchronousResult NSURLSession::sendSynchronousRequest(
    const std::shared_ptr<NSURLRequest>& request,
    const std::function<void(const std::shared_ptr<NSURLSessionTask>&)>& started) {
  // Blocking the main thread would stall everything that runs on it until the transfer ended.
  if (isMainThread()) {
    programmingError("NSURLSession::sendSynchronousRequest on the main thread");
  }
  auto task = makeTask<NSURLSessionDataTask>(request);
  // Held by shared_ptr because std::function needs a copyable callable and a promise can only be
  // moved. set_value() throws on a second call, so synchronousDone must run exactly once.
  auto result = std::make_shared<std::promise<SynchronousResult>>();
  auto future = result->get_future();
  task->plan_->synchronousDone = [result](SynchronousResult done) {
    result->set_value(std::move(done));
  };
  // Runs before resume(), so the callback may already cancel the task: cancel() then starts it as
  // cancelled, resume() does nothing, and the wait below still ends.
  if (started) started(task);
  task->resume();
  // The wait has no limit of its own; it lasts until synchronousDone delivers the result.
  return future.get();
}

void NSURLSession::finishTasksAndInvalidate() {
  // Released after the lock, for the same reason as in taskEnded().
  std::shared_ptr<NSURLSessionDelegate> dropped;
  std::lock_guard lock(mutex_);
  invalidated_ = true;
  std::erase_if(running_, [](const auto& weak) { return weak.expired(); });
  // With tasks still listed, the delegate stays to receive their last calls and taskEnded() drops
  // it later. A second call finds nothing left to drop.
  if (running_.empty()) dropped = std::move(delegate_);
}

void NSURLSession::invalidateAndCancel() {
  // Strong pointers are gathered under the lock and used after it, since
  // finishTasksAndInvalidate() and taskEnded() take the same mutex. They also keep the entries in
  // running_ from expiring, so the delegate is not dropped before these tasks are cancelled.
  std::vector<std::shared_ptr<NSURLSessionTask>> tasks;
  {
    std::lock_guard lock(mutex_);
    for (const auto& weak : running_) {
      if (auto task = weak.lock()) tasks.push_back(task);
    }
  }
  // Comes first so that taskEnded() of a cancelled task already finds the session invalidated.
  finishTasksAndInvalidate();
  for (const auto& task : tasks) task->cancel();
}

}  // namespace platform
