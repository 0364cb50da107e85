#include "analytics/sdk/NetWork.h"

#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/net/NSURLSession.h"

NetWork& NetWork::singleton() {
  static NetWork network;
  return network;
}

std::string NetWork::baseURL() {
  auto stored = platform::NSUserDefaults::standardUserDefaults()->stringForKey(kBaseURLDefaultsKey);
  std::string base = stored && !stored->empty() ? *stored : kDefaultBaseURL;
  while (!base.empty() && base.back() == '/') base.pop_back();
  return base;
}

std::shared_ptr<platform::NSURLSession> NetWork::session() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!session_) {
    session_ = platform::NSURLSession::sessionWithConfiguration(
        platform::NSURLSessionConfiguration::defaultSessionConfiguration());
  }
  return session_;
}

// Events and the device's identifier travel in the clear over http: only a
// collector on this machine may be spoken to so.
bool NetWork::isSafeCollector(const platform::NSURL& url) {
  if (url.scheme() == "https") return true;
  const std::string host = url.host().value_or("");
  return url.scheme() == "http" && (host == "127.0.0.1" || host == "localhost" || host == "::1" || host == "[::1]");
}

void NetWork::sendRequestWithURL(const std::string& path, long method, const std::vector<uint8_t>* body,
                                 Success success, Fail fail) {
  auto url = platform::NSURL::URLWithString(baseURL() + path);
  if (!url || !isSafeCollector(*url)) {
    if (fail) fail(platform::Error{kErrorDomain, kInsecureURLError, "the collection address must be https"}, nullptr);
    return;
  }
  auto request = platform::NSURLRequest::requestWithURL(url);
  request->setHTTPMethod(method ? "POST" : "GET");
  if (body) request->setHTTPBody(*body);
  auto task = session()->dataTaskWithRequest(
      request, [success = std::move(success), fail = std::move(fail)](
                   std::vector<uint8_t> data, const std::shared_ptr<platform::NSHTTPURLResponse>& response,
                   const std::optional<platform::Error>& error) {
        if (error) {
          if (fail) fail(*error, response);
          return;
        }
        if (success) success(data, response);
      });
  task->resume();
}

void NetWork::cancel() {
  std::shared_ptr<platform::NSURLSession> session;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    session = std::move(session_);
  }
  if (session) session->finishTasksAndInvalidate();
}
