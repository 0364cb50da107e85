#include "transport/QKHostAvailableRequest.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURLComponents.h"
#include "platform/net/NSURLSession.h"

QKHostAvailableRequest::~QKHostAvailableRequest() = default;

std::shared_ptr<QKHostAvailableRequest> QKHostAvailableRequest::requestWithHost(
    const std::string& host) {
  return std::make_shared<QKHostAvailableRequest>(host);
}

std::optional<std::string> QKHostAvailableRequest::requestUrl() const {
  auto components = platform::NSURLComponents::componentsWithString(host_);
  if (!components || !components->URL() || components->URL()->scheme().empty()) {
    return std::nullopt;
  }
  components->setPath(kProbePath);
  components->setPercentEncodedQuery(std::nullopt);
  components->setPercentEncodedFragment(std::nullopt);
  return components->string();
}

std::shared_ptr<platform::NSURLSessionConfiguration> QKHostAvailableRequest::sessionConfig() {
  if (!sessionConfig_) {
    sessionConfig_ = platform::NSURLSessionConfiguration::defaultSessionConfiguration();
    sessionConfig_->timeoutIntervalForRequest = kTimeout;
    sessionConfig_->allowsCellularAccess = true;
    sessionConfig_->HTTPShouldSetCookies = false;
  }
  return sessionConfig_;
}

std::shared_ptr<platform::NSURLSession> QKHostAvailableRequest::URLSession() {
  if (!URLSession_) URLSession_ = platform::NSURLSession::sessionWithConfiguration(sessionConfig());
  return URLSession_;
}

void QKHostAvailableRequest::sendWithCompletion(Completion completion) {
  auto url = requestUrl();
  auto request = platform::NSURLRequest::requestWithURL(
      url ? platform::NSURL::URLWithString(*url) : nullptr,
      platform::NSURLRequest::kUseProtocolCachePolicy, kTimeout);
  if (request) request->setHTTPMethod("POST");
  // A request without URL ends at once in the session with its own error.
  requestTask_ = URLSession()->dataTaskWithRequest(
      request, [completion = std::move(completion)](
                   const std::vector<uint8_t>& data,
                   const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                   const std::optional<platform::Error>& error) {
        std::optional<platform::Error> result = error;
        if (response && response->statusCode() == 404) {
          result = platform::Error{platform::NSURLErrorDomain, 404,
                                   platform::NSHTTPURLResponse::localizedStringForStatusCode(404)};
        }
        if (completion) completion(result, std::string(data.begin(), data.end()));
      });
  requestTask_->resume();
}

std::optional<platform::Error> QKHostAvailableRequest::send() {
  if (platform::isMainThread()) return platform::NSURLError(platform::NSURLErrorUnknown);
  auto done = std::make_shared<platform::Semaphore>(0);
  auto kept = std::make_shared<std::optional<platform::Error>>();
  sendWithCompletion([done, kept](const std::optional<platform::Error>& error,
                                  const std::optional<std::string>&) {
    *kept = error;
    done->signal();
  });
  done->wait();
  return *kept;
}

void QKHostAvailableRequest::cancel() {
  if (requestTask_) requestTask_->cancel();
  requestTask_.reset();
}
