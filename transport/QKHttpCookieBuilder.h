#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/net/NSHTTPCookie.h"

// Makes a platform cookie from a few settings: the domain "." and the path
// "/" unless set. A plain value of its owner.
class QKHttpCookieBuilder : public platform::Object {
  QK_OBJECT(QKHttpCookieBuilder)

 public:
  // None without a name or a value.
  [[nodiscard]] std::shared_ptr<platform::NSHTTPCookie> buildCookie() const;

  std::optional<std::string> qk_cookieComment;
  std::optional<std::string> qk_cookieCommentURL;
  std::optional<std::string> qk_cookieDomain;
  bool qk_cookieDiscard = false;
  std::optional<std::chrono::system_clock::time_point> qk_cookieExpires;
  int64_t qk_cookieMaximumAge = 0;
  std::optional<std::string> qk_cookieName;
  std::optional<std::string> qk_cookieOriginURL;
  std::optional<std::string> qk_cookiePath;
  std::optional<std::string> qk_cookiePort;
  bool qk_cookieSecure = false;
  std::optional<std::string> qk_cookieValue;
  int64_t qk_cookieVersion = 0;
};

// A builder handed to the block, then built.
[[nodiscard]] std::shared_ptr<platform::NSHTTPCookie> cookieUseBuildBlock(
    const std::function<void(QKHttpCookieBuilder&)>& block);

// The script statement that sets the cookie in a web page:
// document.cookie='name=value;expires=...;domain=...;path=...;Secure;HttpOnly;'
// with backslashes and single quotes escaped for the script string.
std::string qk_setCookieJavascript(const platform::NSHTTPCookie& cookie);
