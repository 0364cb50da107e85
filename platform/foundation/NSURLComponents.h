#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/URLParts.h"

namespace platform {

class NSURL;

// One "name=value" piece of a query. "y" alone has no value; "y=" has an
// empty one.
struct NSURLQueryItem {
  std::string name;
  std::optional<std::string> value;

  bool operator==(const NSURLQueryItem&) const = default;
};

// A URL taken apart into its components and put back together (RFC 3986).
// 'app://file/open?x=1&x=2&y#a=1' has the scheme "app", the host "file", the
// path "/open", the query "x=1&x=2&y", the fragment "a=1" and the query items
// x=1, x=2 and y (no value). Components are kept percent-encoded; the plain
// accessors decode and encode them, the percentEncoded ones take and give
// them as written. Not thread-safe: one owner at a time.
class NSURLComponents : public Object {
  QK_OBJECT(NSURLComponents)

  struct Passkey {};

 public:
  explicit NSURLComponents(Passkey) {}

  // Components with nothing set.
  static std::shared_ptr<NSURLComponents> components();
  // None when the text does not parse as a URL (the rules of NSURL).
  static std::shared_ptr<NSURLComponents> componentsWithString(std::string_view text);
  // None for no URL.
  static std::shared_ptr<NSURLComponents> componentsWithURL(const std::shared_ptr<NSURL>& url);
  static std::shared_ptr<NSURLComponents> componentsWithURL(const NSURL& url);

  // The text of the components; none when they make no valid URL: a
  // non-empty path that does not begin with "/" after an authority, a path
  // beginning with "//" without one, or parts that would read back
  // differently (a first path segment with ":" and no scheme).
  std::optional<std::string> string() const;
  std::shared_ptr<NSURL> URL() const;

  // Setters answer false and change nothing when the value is not allowed:
  // an invalid scheme, or for the percentEncoded forms a text with a
  // character the component cannot hold or a malformed "%" escape.

  const std::optional<std::string>& scheme() const { return parts_.scheme; }
  bool setScheme(std::optional<std::string_view> scheme);

  // Decoded: none when the component is missing or its escapes do not decode
  // to UTF-8. The decoded setters percent-encode with the component's
  // platform set (URLCharacterSet).
  std::optional<std::string> user() const;
  void setUser(std::optional<std::string_view> user);
  std::optional<std::string> password() const;
  void setPassword(std::optional<std::string_view> password);
  // IP literals keep their brackets.
  std::optional<std::string> host() const;
  void setHost(std::optional<std::string_view> host);
  std::optional<uint16_t> port() const { return parts_.port; }
  void setPort(std::optional<uint16_t> port) { parts_.port = port; }
  // "" when there is no path; none when it does not decode.
  std::optional<std::string> path() const;
  void setPath(std::string_view path);
  std::optional<std::string> query() const;
  void setQuery(std::optional<std::string_view> query);
  std::optional<std::string> fragment() const;
  void setFragment(std::optional<std::string_view> fragment);

  const std::optional<std::string>& percentEncodedUser() const { return parts_.user; }
  bool setPercentEncodedUser(std::optional<std::string_view> user);
  const std::optional<std::string>& percentEncodedPassword() const { return parts_.password; }
  bool setPercentEncodedPassword(std::optional<std::string_view> password);
  const std::optional<std::string>& percentEncodedHost() const { return parts_.host; }
  bool setPercentEncodedHost(std::optional<std::string_view> host);
  const std::string& percentEncodedPath() const { return parts_.path; }
  bool setPercentEncodedPath(std::string_view path);
  const std::optional<std::string>& percentEncodedQuery() const { return parts_.query; }
  bool setPercentEncodedQuery(std::optional<std::string_view> query);
  const std::optional<std::string>& percentEncodedFragment() const { return parts_.fragment; }
  bool setPercentEncodedFragment(std::optional<std::string_view> fragment);

  // The query split at every "&", each piece at its first "=". None without
  // a query; no items for an empty one; an empty piece ("a&&b") is an item
  // with an empty name and no value. queryItems decodes names and values (a
  // "+" stays a "+"; a text whose escapes do not decode is kept as written).
  std::optional<std::vector<NSURLQueryItem>> queryItems() const;
  std::optional<std::vector<NSURLQueryItem>> percentEncodedQueryItems() const;
  // Writes the items as the query ("name=value", "name" for no value, joined
  // by "&"); none removes the query, no items make it empty. Names and
  // values are percent-encoded with the query set less "&", "=", "+" and
  // "#", so that no value can add or override a parameter.
  void setQueryItems(const std::optional<std::vector<NSURLQueryItem>>& items);
  // The items as written; false when a name holds "&" or "=", a value "&",
  // or either something a query cannot hold.
  bool setPercentEncodedQueryItems(const std::optional<std::vector<NSURLQueryItem>>& items);

  std::string description() const override;

 private:
  URLParts parts_;
};

}  // namespace platform
