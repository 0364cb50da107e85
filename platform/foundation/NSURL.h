#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/foundation/URLParts.h"

namespace platform {

// An immutable URL, kept as the text it was made from together with its
// components. Only valid texts make URLs (see parseURL in URLParts.h): the
// platform refuses spaces, non-ASCII characters, stray "%" and the like, so
// callers percent-encode first.
class NSURL : public Object {
  QK_OBJECT(NSURL)

 public:
  // None for an empty text or one that is not a valid URL.
  static std::shared_ptr<NSURL> URLWithString(std::string_view text);
  // The "file" URL of a local path; a relative path is taken from the current
  // directory. A path that names a directory ends with "/", as the platform
  // does; the second form says so without asking the file system. None for an
  // empty path.
  static std::shared_ptr<NSURL> fileURLWithPath(std::string_view path);
  static std::shared_ptr<NSURL> fileURLWithPath(std::string_view path, bool isDirectory);

  const std::string& absoluteString() const { return text_; }
  // The scheme as written, or empty when there is none.
  std::string scheme() const { return parts_.scheme.value_or(""); }
  bool isFileURL() const;

  // Decoded components; none when the URL has no such part or its escapes do
  // not decode to UTF-8. The host drops the brackets of an IP literal, and an
  // empty host counts as none.
  std::optional<std::string> user() const;
  std::optional<std::string> password() const;
  std::optional<std::string> host() const;
  std::optional<uint16_t> port() const { return parts_.port; }
  // The decoded path without a trailing "/" (the root stays "/"); "" for
  // none.
  std::optional<std::string> path() const;
  // As written, as the platform answers them: percent-encoded.
  const std::optional<std::string>& query() const { return parts_.query; }
  const std::optional<std::string>& fragment() const { return parts_.fragment; }

  // The components as written.
  const std::optional<std::string>& percentEncodedUser() const { return parts_.user; }
  const std::optional<std::string>& percentEncodedPassword() const { return parts_.password; }
  const std::optional<std::string>& percentEncodedHost() const { return parts_.host; }
  const std::string& percentEncodedPath() const { return parts_.path; }
  const std::optional<std::string>& percentEncodedQuery() const { return parts_.query; }
  const std::optional<std::string>& percentEncodedFragment() const { return parts_.fragment; }
  const URLParts& parts() const { return parts_; }

  // The URL with the component added to its path after a "/". The component
  // is percent-encoded for a path ("/" inside it separates segments; "?" and
  // "#" are encoded, so it cannot start a query); query and fragment stay.
  std::shared_ptr<NSURL> URLByAppendingPathComponent(std::string_view component) const;

  std::string description() const override { return text_; }

 private:
  NSURL(std::string text, URLParts parts) : text_(std::move(text)), parts_(std::move(parts)) {}

  std::string text_;
  URLParts parts_;
};

}  // namespace platform
