/*
 * Turns Set-Cookie lines into immutable cookies, decides which of them go with a request, and
 * writes the Cookie header text. cookiesWithResponse collects the lines and hands them to
 * cookiesWithSetCookieLines, which fills one property record per line and passes it to
 * cookieWithProperties, where name, value, domain and path are checked or filled in. The stored
 * domain carries its scope from parsing to matching: with a leading "." it covers the host and its
 * subdomains, without one only that exact host. matchesURL relies on this form, so parsing and
 * matching have to change together.
 */
#include "platform/net/NSHTTPCookie.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include <curl/curl.h>

#include "platform/foundation/NSURL.h"
#include "platform/net/HTTPText.h"
#include "platform/net/NSHTTPURLResponse.h"

namespace platform {

using http::lower;
using http::trim;

namespace {

// The length 4 is explicit because the set holds a NUL, where a view made from the bare literal
// would end.
bool hasForbidden(const std::string& text) {
  return text.find_first_of(std::string_view(";\r\n\0", 4)) != std::string::npos;
}

// RFC 6265 domain matching; `domain` without its leading dot.
bool domainMatches(const std::string& host, const std::string& domain) {
  if (host == domain) return true;
  // The size check keeps the index from wrapping below zero. The dot check stops plain text
  // suffixes: "a.example.com" ends with "xample.com", but the character before it is "e".
  return host.size() > domain.size() && host.ends_with(domain) &&
         host[host.size() - domain.size() - 1] == '.';
}

bool pathMatches(const std::string& requestPath, const std::string& cookiePath) {
  if (requestPath == cookiePath) return true;
  if (!requestPath.starts_with(cookiePath)) return false;
  // The request path is longer than the cookie path here, so the index is in range. "/dir" covers
  // "/dir/x" but not "/directory".
  return cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

// The default path of RFC 6265: the request path up to its last "/".
std::string defaultPath(const NSURL& url) {
  std::string path = url.percentEncodedPath();
  if (path.empty() || path[0] != '/') return "/";
  size_t slash = path.rfind('/');
  // "/dir/page" gives "/dir"; "/page" has its last slash at 0 and gives "/" instead of an empty
  // path.
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

NSHTTPCookie::NSHTTPCookie(Passkey, NSHTTPCookieProperties properties)
    : properties_(std::move(properties)) {
  // Max-Age wins when both are given. It is turned into a fixed time once, so later checks need
  // not know when the cookie was made.
  if (properties_.maximumAge) {
    expires_ = std::chrono::system_clock::now() + std::chrono::seconds(*properties_.maximumAge);
  } else if (properties_.expires) {
    expires_ = properties_.expires;
  }
}

std::shared_ptr<NSHTTPCookie> NSHTTPCookie::cookieWithProperties(
    NSHTTPCookieProperties properties) {
  if (!properties.name || !properties.value || properties.name->empty()) return nullptr;
  if (hasForbidden(*properties.name) || hasForbidden(*properties.value)) return nullptr;
  // Parsing splits a pair at its first "=", so a name holding one would be read back differently.
  // A value may hold "=".
  if (properties.name->find('=') != std::string::npos) return nullptr;
  if (!properties.domain || properties.domain->empty()) {
    if (!properties.originURL) return nullptr;
    auto origin = NSURL::URLWithString(*properties.originURL);
    if (!origin || !origin->host()) return nullptr;
    properties.domain = lower(*origin->host());
  }
  // From here on name, value, domain and path are all set, which the accessors need because they
  // dereference without a check.
  if (!properties.path || properties.path->empty()) properties.path = "/";
  return std::make_shared<NSHTTPCookie>(Passkey{}, std::move(properties));
}

std::vector<std::shared_ptr<NSHTTPCookie>> NSHTTPCookie::cookiesWithResponse(
    const NSHTTPURLResponse& response) {
  if (!response.URL()) return {};
  std::vector<std::string> lines;
  // Reads the separate lines, not the joined fields: an Expires date has a comma of its own, so
  // values joined by ", " could not be split again.
  for (const auto& [name, value] : response.headerFieldLines()) {
    if (lower(name) == "set-cookie") lines.push_back(value);
  }
  return cookiesWithSetCookieLines(lines, *response.URL());
}

std::vector<std::shared_ptr<NSHTTPCookie>> NSHTTPCookie::cookiesWithSetCookieLines(
    const std::vector<std::string>& lines,
    const NSURL& url) {
  std::vector<std::shared_ptr<NSHTTPCookie>> out;
  auto host = url.host();
  if (!host) return out;
  const std::string requestHost = lower(*host);
  for (const auto& line : lines) {
    std::string_view rest(line);
    size_t semicolon = rest.find(';');
    std::string pair = trim(rest.substr(0, semicolon));
    size_t equals = pair.find('=');
    // "=v" passes this test with an empty name and is dropped later by cookieWithProperties.
    if (equals == std::string::npos) continue;
    NSHTTPCookieProperties properties;
    properties.name = trim(std::string_view(pair).substr(0, equals));
    properties.value = trim(std::string_view(pair).substr(equals + 1));
    bool acceptable = true;
    // Each pass cuts through the last ";" found and looks for the next one. A repeated attribute
    // overwrites the earlier value.
    while (semicolon != std::string_view::npos) {
      rest.remove_prefix(semicolon + 1);
      semicolon = rest.find(';');
      std::string attribute = trim(rest.substr(0, semicolon));
      size_t eq = attribute.find('=');
      // Without "=" the whole attribute becomes the key, which is how "Secure" is recognised.
      std::string key = lower(trim(std::string_view(attribute).substr(0, eq)));
      std::string value =
          eq == std::string::npos ? "" : trim(std::string_view(attribute).substr(eq + 1));
      if (key == "domain" && !value.empty()) {
        std::string domain = lower(value[0] == '.' ? value.substr(1) : value);
        // A host may set cookies for itself and its parents only.
        if (!domainMatches(requestHost, domain)) acceptable = false;
        properties.domain = "." + domain;
      } else if (key == "path" && !value.empty() && value[0] == '/') {
        properties.path = value;
      } else if (key == "max-age") {
        char* end = nullptr;
        long long seconds = std::strtoll(value.c_str(), &end, 10);
        // The whole value has to be a number: "60" counts, "60s" is ignored.
        if (!value.empty() && *end == '\0') properties.maximumAge = seconds;
      } else if (key == "expires") {
        time_t when = curl_getdate(value.c_str(), nullptr);
        // curl_getdate gives -1 for a date it cannot read; the attribute is then ignored and the
        // cookie kept.
        if (when != -1) properties.expires = std::chrono::system_clock::from_time_t(when);
      } else if (key == "secure") {
        properties.secure = true;
      } else if (key == "httponly") {
        properties.HTTPOnly = true;
      }
    }
    if (!acceptable) continue;
    if (!properties.domain) properties.domain = requestHost;
    if (!properties.path) properties.path = defaultPath(url);
    if (auto cookie = cookieWithProperties(std::move(properties))) out.push_back(cookie);
  }
  return out;
}

std::string NSHTTPCookie::requestHeaderValue(
    const std::vector<std::shared_ptr<NSHTTPCookie>>& cookies) {
  std::string out;
  for (const auto& cookie : cookies) {
    if (!out.empty()) out += "; ";
    out += cookie->name() + "=" + cookie->value();
  }
  return out;
}

bool NSHTTPCookie::matchesURL(const NSURL& url, TimePoint now) const {
  // A cookie is already gone at the exact moment of its expiry, so Max-Age=0 never matches.
  if (expires_ && *expires_ <= now) return false;
  auto host = url.host();
  if (!host) return false;
  const std::string requestHost = lower(*host);
  const std::string& domain = this->domain();
  // Both sides are lowered because cookieWithProperties keeps a given domain as written.
  if (!domain.empty() && domain[0] == '.') {
    if (!domainMatches(requestHost, lower(domain.substr(1)))) return false;
  } else if (requestHost != lower(domain)) {
    return false;
  }
  if (isSecure() && lower(url.scheme()) != "https") return false;
  std::string path = url.percentEncodedPath();
  if (path.empty()) path = "/";
  return pathMatches(path, this->path());
}

}  // namespace platform
