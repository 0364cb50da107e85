#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

class NSHTTPURLResponse;
class NSURL;

// What a cookie is made from: the platform's cookie property dictionary as a
// record. Name and value are required; a missing domain is taken from the
// URL of `originURL` when that is given.
struct NSHTTPCookieProperties {
  std::optional<std::string> name;
  std::optional<std::string> value;
  std::optional<std::string> domain;
  std::optional<std::string> path;  // "/" when missing
  std::optional<std::string> originURL;
  std::optional<std::chrono::system_clock::time_point> expires;
  std::optional<int64_t> maximumAge;  // seconds, from its making
  std::optional<std::string> comment;
  std::optional<std::string> commentURL;
  std::optional<std::string> portList;
  std::optional<int> version;
  bool secure = false;
  bool discard = false;
  bool HTTPOnly = false;
};

// One HTTP cookie. Immutable; any thread.
class NSHTTPCookie : public Object {
  QK_OBJECT(NSHTTPCookie)

  struct Passkey {};

 public:
  using TimePoint = std::chrono::system_clock::time_point;

  NSHTTPCookie(Passkey, NSHTTPCookieProperties properties);

  // None when the name or the value is missing, the name is empty, or name
  // or value hold a ";", a line break or NUL, or no domain can be found.
  static std::shared_ptr<NSHTTPCookie> cookieWithProperties(NSHTTPCookieProperties properties);

  // The cookies of every "Set-Cookie" line of the reply, for its URL; lines
  // that do not parse, and those whose domain the URL's host may not set,
  // are left out.
  static std::vector<std::shared_ptr<NSHTTPCookie>> cookiesWithResponse(
      const NSHTTPURLResponse& response);
  static std::vector<std::shared_ptr<NSHTTPCookie>> cookiesWithSetCookieLines(
      const std::vector<std::string>& lines,
      const NSURL& url);

  // "name=value; name=value" for a "Cookie" header.
  static std::string requestHeaderValue(const std::vector<std::shared_ptr<NSHTTPCookie>>& cookies);

  const std::string& name() const { return *properties_.name; }
  const std::string& value() const { return *properties_.value; }
  // As set; a leading "." matches every subdomain.
  const std::string& domain() const { return *properties_.domain; }
  const std::string& path() const { return *properties_.path; }
  // None for a session cookie.
  std::optional<TimePoint> expiresDate() const { return expires_; }
  bool isSessionOnly() const { return !expires_ || properties_.discard; }
  bool isSecure() const { return properties_.secure; }
  bool isHTTPOnly() const { return properties_.HTTPOnly; }
  const NSHTTPCookieProperties& properties() const { return properties_; }

  // Whether the cookie goes with a request to the URL: domain, path and,
  // for a secure cookie, the https scheme match, and it has not expired.
  bool matchesURL(const NSURL& url, TimePoint now = std::chrono::system_clock::now()) const;

 private:
  NSHTTPCookieProperties properties_;
  std::optional<TimePoint> expires_;
};

}  // namespace platform
