/*
 * Splits a URL into its components, checks their characters, and puts components back together as
 * text. parseURL cuts from the outside in: scheme, fragment, query, then authority, and what
 * remains is the path. Components stay percent-encoded, so composing them again needs no encoding
 * step. composeValidURL uses both directions to make sure that the text it returns reads back as
 * the same parts.
 */
#include "platform/foundation/URLParts.h"

#include <charconv>

#include "platform/foundation/PercentEncoding.h"

namespace platform {

namespace {

constexpr std::string_view kPartAlphaNumeric =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr std::string_view kUnreservedMarks = "-._~";
constexpr std::string_view kSubDelims = "!$&'()*+,;=";

// What RFC 3986 lets each component hold unencoded.
const URLCharacterSet& userInfoCharacters() {
  // The sets are built on first use and then shared; as function-local statics they are
  // initialised once even when threads race.
  static const URLCharacterSet set = URLCharacterSet::withCharacters(kPartAlphaNumeric)
                                         .adding(kUnreservedMarks)
                                         .adding(kSubDelims)
                                         .adding(":");
  return set;
}

const URLCharacterSet& regNameCharacters() {
  static const URLCharacterSet set = URLCharacterSet::withCharacters(kPartAlphaNumeric)
                                         .adding(kUnreservedMarks)
                                         .adding(kSubDelims);
  return set;
}

const URLCharacterSet& pathCharacters() {
  // Builds on the user-info set, so a change there reaches paths, queries and fragments as well.
  static const URLCharacterSet set = userInfoCharacters().adding("@/");
  return set;
}

const URLCharacterSet& queryCharacters() {
  static const URLCharacterSet set = pathCharacters().adding("?");
  return set;
}

bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Leaves port untouched unless a number was read.
bool parsePort(std::string_view text, std::optional<uint16_t>& port) {
  if (text.empty()) return true;  // "h:" has no port
  unsigned value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Stopping early means stray characters, as in "80a"; 70000 parses as a number but does not fit
  // a port.
  if (error != std::errc() || end != text.data() + text.size() || value > 65535) return false;
  port = static_cast<uint16_t>(value);
  return true;
}

// Splits host from port: "[::1]:8080" gives the host "[::1]", brackets kept, and port 8080.
bool parseHost(std::string_view text, URLParts& parts) {
  std::string_view host = text;
  std::string_view port;
  // Brackets are handled first, because the colons inside an address would otherwise be taken for
  // the one before the port.
  if (!text.empty() && text.front() == '[') {
    const size_t close = text.find(']');
    if (close == std::string_view::npos) return false;
    // Hexadecimal, ":" and "." for addresses, the rest for "v" forms and
    // zone identifiers ("%25eth0").
    const std::string_view inside = text.substr(1, close - 1);
    if (inside.empty() || !isPercentEncodedWithAllowedCharacters(inside, userInfoCharacters())) {
      return false;
    }
    host = text.substr(0, close + 1);
    const std::string_view rest = text.substr(close + 1);
    if (!rest.empty()) {
      // After the closing bracket only a port may follow, so "[::1]x" is refused.
      if (rest.front() != ':') return false;
      port = rest.substr(1);
    }
  } else if (const size_t colon = text.find(':'); colon != std::string_view::npos) {
    // Cuts at the first colon: "h:1:2" leaves "1:2" as the port, which parsePort refuses.
    host = text.substr(0, colon);
    port = text.substr(colon + 1);
  }
  // A bracketed host was checked above, and its brackets are not in the set used here.
  if ((host.empty() || host.front() != '[') &&
      !isPercentEncodedWithAllowedCharacters(host, regNameCharacters())) {
    return false;
  }
  if (!parsePort(port, parts.port)) return false;
  parts.host = std::string(host);
  return true;
}

bool parseAuthority(std::string_view authority, URLParts& parts) {
  // Takes the last '@'. In "a@b@h" the user info is then "a@b", which is refused because '@' must
  // be encoded there.
  const size_t at = authority.rfind('@');
  if (at != std::string_view::npos) {
    const std::string_view userInfo = authority.substr(0, at);
    if (!isPercentEncodedWithAllowedCharacters(userInfo, userInfoCharacters())) return false;
    const size_t colon = userInfo.find(':');
    // Without a colon substr runs to the end and all of it is the user. "u:p:q" gives user "u" and
    // password "p:q", while "u:" gives an empty password rather than none.
    parts.user = std::string(userInfo.substr(0, colon));
    if (colon != std::string_view::npos) parts.password = std::string(userInfo.substr(colon + 1));
    authority = authority.substr(at + 1);
  }
  if (authority.empty()) {
    parts.host = std::string();
    return true;
  }
  return parseHost(authority, parts);
}

}  // namespace

// The first character must be a letter; digits, '+', '-' and '.' may only follow it.
bool isValidURLScheme(std::string_view scheme) {
  if (scheme.empty() || !isAlpha(scheme.front())) return false;
  for (char c : scheme) {
    if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return true;
}

std::optional<URLParts> parseURL(std::string_view text) {
  URLParts parts;
  std::string_view rest = text;

  const size_t colon = rest.find(':');
  // A colon after the first '/', '?' or '#' belongs to a later part: "a/b:c" has no scheme and is
  // all path.
  if (colon != std::string_view::npos && colon < rest.find_first_of("/?#") &&
      isValidURLScheme(rest.substr(0, colon))) {
    parts.scheme = std::string(rest.substr(0, colon));
    rest = rest.substr(colon + 1);
  }

  // The fragment goes first because it may hold a '?': "p?a#b?c" has the query "a" and the
  // fragment "b?c".
  if (const size_t hash = rest.find('#'); hash != std::string_view::npos) {
    const std::string_view fragment = rest.substr(hash + 1);
    if (!isPercentEncodedWithAllowedCharacters(fragment, queryCharacters())) return std::nullopt;
    parts.fragment = std::string(fragment);
    rest = rest.substr(0, hash);
  }
  if (const size_t question = rest.find('?'); question != std::string_view::npos) {
    const std::string_view query = rest.substr(question + 1);
    if (!isPercentEncodedWithAllowedCharacters(query, queryCharacters())) return std::nullopt;
    parts.query = std::string(query);
    rest = rest.substr(0, question);
  }

  if (rest.starts_with("//")) {
    rest.remove_prefix(2);
    const size_t slash = rest.find('/');
    // The authority ends before the first slash, which stays with the path: "//h/p" gives "h" and
    // "/p".
    if (!parseAuthority(rest.substr(0, slash), parts)) return std::nullopt;
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash);
  }
  if (!isPercentEncodedWithAllowedCharacters(rest, pathCharacters())) return std::nullopt;
  parts.path = std::string(rest);
  return parts;
}

// Joins the parts as they are, without checking or encoding them.
std::string composeURL(const URLParts& parts) {
  std::string text;
  if (parts.scheme) text += *parts.scheme + ":";
  if (parts.hasAuthority()) {
    text += "//";
    // A password without a user still needs its colon, giving ":p@".
    if (parts.user || parts.password) {
      text += parts.user.value_or("");
      if (parts.password) text += ":" + *parts.password;
      text += "@";
    }
    text += parts.host.value_or("");
    if (parts.port) {
      text += ':';
      text += std::to_string(*parts.port);
    }
  }
  text += parts.path;
  if (parts.query) text += "?" + *parts.query;
  if (parts.fragment) text += "#" + *parts.fragment;
  return text;
}

// Parts can be fine one by one and still change meaning when joined: with no scheme and no
// authority, the path "a:b" reads back as scheme "a" and path "b", so nothing is returned.
std::optional<std::string> composeValidURL(const URLParts& parts) {
  std::string text = composeURL(parts);
  auto back = parseURL(text);
  if (!back) return std::nullopt;
  // Authorities are compared as text, since equal text can come from different fields: a password
  // "p" with no user reads back with an empty user, yet both give ":p@".
  auto authorityText = [](const URLParts& p) {
    URLParts authority;
    authority.user = p.user;
    authority.password = p.password;
    authority.host = p.host;
    authority.port = p.port;
    return composeURL(authority);
  };
  if (back->scheme != parts.scheme || back->path != parts.path || back->query != parts.query ||
      back->fragment != parts.fragment || authorityText(*back) != authorityText(parts)) {
    return std::nullopt;
  }
  return text;
}

}  // namespace platform
