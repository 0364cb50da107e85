#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// The components of a URL text (RFC 3986), each percent-encoded as written.
// NSURL and NSURLComponents share this one parser, so a URL and its
// components always agree.
struct URLParts {
  std::optional<std::string> scheme;
  std::optional<std::string> user;
  std::optional<std::string> password;
  // IP literals keep their brackets: "[::1]".
  std::optional<std::string> host;
  std::optional<uint16_t> port;
  std::string path;
  std::optional<std::string> query;
  std::optional<std::string> fragment;

  bool hasAuthority() const { return user || password || host || port; }
  bool operator==(const URLParts&) const = default;
};

// Nothing when the text is not a URL: a character that no URL holds
// unencoded (spaces, non-ASCII, quotes, braces, "[" or "]" outside a host, a
// second "#"), a "%" without two hexadecimal digits, a malformed IP literal,
// or a port that is not a number up to 65535. A relative reference (no
// scheme) parses.
std::optional<URLParts> parseURL(std::string_view text);

// The text of the parts, joined as RFC 3986 (5.3) does. It reads back as the
// same parts only when they are consistent; composeValidURL checks that.
std::string composeURL(const URLParts& parts);
// The composed text when it parses back into the same parts (an authority's
// text may split differently: a host "h:8080" reads back as host and port);
// nothing otherwise, for example a path without "/" after an authority.
std::optional<std::string> composeValidURL(const URLParts& parts);

// Yes for ALPHA *( ALPHA / DIGIT / "+" / "-" / "." ).
bool isValidURLScheme(std::string_view scheme);

}  // namespace platform
