#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/foundation/HTTPHeaderFields.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"

namespace platform {

// What a transport needs to send one HTTP request: the URL, the method, the
// header fields, the body, the time-out and the cache policy. Mutable, as the
// platform's mutable request is; not thread-safe: one owner at a time.
class NSURLRequest : public Object {
  QK_OBJECT(NSURLRequest)

  struct Passkey {};

 public:
  enum CachePolicy : uint32_t {
    // Whatever the protocol's own caching rules say.
    kUseProtocolCachePolicy = 0,
  };
  static constexpr double kDefaultTimeoutInterval = 60;

  NSURLRequest(Passkey, std::shared_ptr<NSURL> url, CachePolicy cachePolicy, double timeout);

  // A GET request; nothing for no URL.
  static std::shared_ptr<NSURLRequest> requestWithURL(std::shared_ptr<NSURL> url);
  static std::shared_ptr<NSURLRequest> requestWithURL(std::shared_ptr<NSURL> url,
                                                      CachePolicy cachePolicy,
                                                      double timeoutInterval);

  const std::shared_ptr<NSURL>& URL() const { return url_; }
  CachePolicy cachePolicy() const { return cachePolicy_; }
  // In seconds.
  double timeoutInterval() const { return timeoutInterval_; }
  void setTimeoutInterval(double seconds) { timeoutInterval_ = seconds; }

  // "GET" unless set.
  const std::string& HTTPMethod() const { return method_; }
  // False, changing nothing, for a method that is not an HTTP token.
  bool setHTTPMethod(std::string_view method);

  // Field names compare without regard to case.
  std::optional<std::string> valueForHTTPHeaderField(std::string_view field) const;
  // Sets or, with no value, removes the field. False, changing nothing, for
  // a name that is not an HTTP token or a value with a line break or NUL:
  // neither may add a header field of its own.
  bool setValue(const std::optional<std::string>& value, std::string_view field);
  // In the order they were first set.
  const std::vector<HTTPHeaderFields::Field>& allHTTPHeaderFields() const { return headers_.all(); }

  const std::vector<uint8_t>& HTTPBody() const { return body_; }
  void setHTTPBody(std::vector<uint8_t> body) { body_ = std::move(body); }

  std::string description() const override;

 private:
  std::shared_ptr<NSURL> url_;
  CachePolicy cachePolicy_;
  double timeoutInterval_;
  std::string method_ = "GET";
  HTTPHeaderFields headers_;
  std::vector<uint8_t> body_;
};

// The platform's mutable request is this one.
using NSMutableURLRequest = NSURLRequest;

}  // namespace platform
