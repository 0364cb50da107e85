/*
 * Downloads the domain list and reports the outcome as one reading, filled by the XML parser or
 * carrying an error. sendWithCompletion checks the address, starts a task on a session made on
 * demand and then gives that session up; send wraps it in a semaphore for threads that may wait.
 * The mutex guards the session, its configuration and the task that cancel takes.
 */
#include "transport/QKDomainRequest.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "transport/QKDomainConfig.h"

namespace {

platform::Error domainError(long code, std::string message) {
  return platform::Error{kQKDomainErrorDomain, code, std::move(message)};
}

}  // namespace

std::shared_ptr<QKDomainRequest> QKDomainRequest::requestWithConfig(
    const std::shared_ptr<QKDomainConfig>& config) {
  return std::make_shared<QKDomainRequest>(config);
}

std::shared_ptr<platform::NSURLSessionConfiguration> QKDomainRequest::sessionConfig() {
  std::lock_guard lock(mutex_);
  if (!sessionConfig_) {
    sessionConfig_ = platform::NSURLSessionConfiguration::defaultSessionConfiguration();
    // Nothing is cached by the platform, so every load already ignores
    // local data.
    auto config = config_.lock();
    // Read once, when the configuration is first made, so a later change to the settings does not
    // reach this request. If the config is already gone, a default one supplies its 10.0 seconds.
    sessionConfig_->timeoutIntervalForRequest =
        config ? config->reloadTimeoutSeconds : QKDomainConfig().reloadTimeoutSeconds;
    sessionConfig_->allowsCellularAccess = true;
  }
  return sessionConfig_;
}

std::shared_ptr<platform::NSURLSession> QKDomainRequest::URLSession() {
  // Fetched before locking, because sessionConfig() takes the same mutex, which is not recursive.
  auto configuration = sessionConfig();
  std::lock_guard lock(mutex_);
  if (!URLSession_) {
    URLSession_ = platform::NSURLSession::sessionWithConfiguration(configuration,
                                                                   sharedAs<QKDomainRequest>());
  }
  return URLSession_;
}

void QKDomainRequest::sendWithCompletion(Completion completion) {
  auto config = config_.lock();
  const std::string address = config ? config->serverConfigXMLURL : "";
  auto url = platform::NSURL::URLWithString(address);
  if (!url || url->scheme() != "https" || !url->host()) {
    // A list that any network between could write is never read.
    QKDomainReading refused;
    refused.error = domainError(QKDomainErrorInsecureURL,
                                "The domain list is only fetched over https: " + address);
    platform::DispatchQueue::global().async([completion, refused] {
      if (completion) completion(refused);
    });
    return;
  }
  auto session = URLSession();
  auto request = platform::NSURLRequest::requestWithURL(url);
  auto task = session->dataTaskWithRequest(
      request, [completion](const std::vector<uint8_t>& data,
                            const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                            const std::optional<platform::Error>& error) {
        QKDomainReading reading;
        if (error) {
          // Checked first, since a failed transfer may come without a response.
          reading.error = error;
        } else if (!response || response->statusCode() != 200) {
          // An error page (401, 403, 404...) is no list.
          reading.error = domainError(QKDomainErrorHTTPStatus,
                                      "The domain list's server answered status " +
                                          std::to_string(response ? response->statusCode() : 0));
        } else {
          reading = qkd_dictionaryWithXMLData(data);
        }
        if (completion) completion(reading);
      });
  {
    // The task is kept before it starts, so cancel() can reach it from its first moment.
    std::lock_guard lock(mutex_);
    requestTask_ = task;
  }
  task->resume();
  // One download per session: the session lets the task end, then lets go
  // of its delegate (this request), so the two do not keep each other.
  session->finishTasksAndInvalidate();
  std::lock_guard lock(mutex_);
  // An invalidated session takes no new task, so a later send has to build another.
  URLSession_.reset();
}

QKDomainReading QKDomainRequest::send() {
  if (platform::isMainThread()) {
    QKDomainReading refused;
    refused.error =
        domainError(QKDomainErrorMainThread, "The domain list is not awaited on the main thread");
    return refused;
  }
  // Shared with the completion, so the semaphore outlives signal() even if the waiting thread
  // wakes and returns first.
  auto semaphore = std::make_shared<platform::Semaphore>(0);
  auto kept = std::make_shared<QKDomainReading>();
  sendWithCompletion([semaphore, kept](const QKDomainReading& reading) {
    *kept = reading;
    semaphore->signal();
  });
  semaphore->wait();
  return *kept;
}

void QKDomainRequest::cancel() {
  std::shared_ptr<platform::NSURLSessionDataTask> task;
  {
    std::lock_guard lock(mutex_);
    // Moved out under the lock but cancelled outside it. A second cancel finds null and does
    // nothing.
    task = std::move(requestTask_);
  }
  if (task) task->cancel();
}
