#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace platform {
class NSHTTPURLResponse;
class NSURL;
class NSURLSession;
}  // namespace platform

// Sends one request of the analytics library to its collection service and
// hands the reply to the handlers it was started with, on the session's
// serial queue. The service's address is a setting; only https is spoken
// (with the platform's certificate checks), but for a service on this
// machine. Thread-safe.
class NetWork {
 public:
  // The user default that, when set, replaces the collection address.
  static constexpr const char* kBaseURLDefaultsKey = "VantorAnalyticsBaseURL";
  static constexpr const char* kDefaultBaseURL = "https://collect.vantorhalvex.com";
  static constexpr const char* kErrorDomain = "VantorAnalyticsNetWork";
  static constexpr long kInsecureURLError = 1;

  using Success = std::function<void(const std::vector<uint8_t>& data,
                                     const std::shared_ptr<platform::NSHTTPURLResponse>& response)>;
  using Fail = std::function<void(const platform::Error& error,
                                  const std::shared_ptr<platform::NSHTTPURLResponse>& response)>;

  static NetWork& singleton();
  // The setting, without a trailing "/".
  static std::string baseURL();
  // Whether events may go to the address: https, or http to this machine.
  // Every beacon of the app asks it.
  static bool isSafeCollector(const platform::NSURL& url);

  // method: non-zero POST, 0 GET.
  void sendRequestWithURL(const std::string& path, long method, const std::vector<uint8_t>* body, Success success,
                          Fail fail);
  void sendPostRequestWithURL(const std::string& path, const std::vector<uint8_t>& body, Success success, Fail fail) {
    sendRequestWithURL(path, 1, &body, std::move(success), std::move(fail));
  }
  void sendGetRequestWithURL(const std::string& path, Success success, Fail fail) {
    sendRequestWithURL(path, 0, nullptr, std::move(success), std::move(fail));
  }
  // Running requests finish; the next one opens a new session.
  void cancel();

 private:
  std::shared_ptr<platform::NSURLSession> session();

  std::mutex mutex_;
  std::shared_ptr<platform::NSURLSession> session_;
};
