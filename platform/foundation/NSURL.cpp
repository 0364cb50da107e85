/*
 * Makes URLs from text or local paths and answers their decoded components. Every construction
 * ends in URLWithString, which parses the text, so a file path or an appended component is
 * percent-encoded first and then validated like any other text. Objects do not change afterwards:
 * accessors decode from the stored parts on each call, and appending works on a copy.
 */
#include "platform/foundation/NSURL.h"

#include <filesystem>
#include <system_error>

#include "platform/foundation/PercentEncoding.h"

namespace platform {

namespace {

std::optional<std::string> decoded(const std::optional<std::string>& component) {
  if (!component) return std::nullopt;
  return stringByRemovingPercentEncoding(*component);
}

bool equalsIgnoringASCIICase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    // Folds A-Z only and without the locale, so "FILE" matches "file" everywhere.
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

}  // namespace

std::shared_ptr<NSURL> NSURL::URLWithString(std::string_view text) {
  if (text.empty()) return nullptr;
  auto parts = parseURL(text);
  if (!parts) return nullptr;
  return std::shared_ptr<NSURL>(new NSURL(std::string(text), std::move(*parts)));
}

std::shared_ptr<NSURL> NSURL::fileURLWithPath(std::string_view path) {
  if (path.empty()) return nullptr;
  std::error_code error;
  // The error code keeps this from throwing; a path that does not exist counts as no directory and
  // gets no trailing "/".
  const bool isDirectory = std::filesystem::is_directory(std::filesystem::path(path), error);
  return fileURLWithPath(path, isDirectory);
}

std::shared_ptr<NSURL> NSURL::fileURLWithPath(std::string_view path, bool isDirectory) {
  if (path.empty()) return nullptr;
  std::string absolute(path);
  if (absolute.front() != '/') {
    std::error_code error;
    std::string current = std::filesystem::current_path(error).string();
    if (error) return nullptr;
    // The root directory already ends in "/", and a second one would give "//name".
    if (current.empty() || current.back() != '/') current += '/';
    absolute = current + absolute;
  }
  if (isDirectory && absolute.back() != '/') absolute += '/';
  return URLWithString("file://" + stringByAddingPercentEncodingWithAllowedCharacters(
                                       absolute, URLCharacterSet::URLPathAllowed()));
}

bool NSURL::isFileURL() const {
  return parts_.scheme && equalsIgnoringASCIICase(*parts_.scheme, "file");
}

std::optional<std::string> NSURL::user() const {
  return decoded(parts_.user);
}

std::optional<std::string> NSURL::password() const {
  return decoded(parts_.password);
}

std::optional<std::string> NSURL::host() const {
  if (!parts_.host || parts_.host->empty()) return std::nullopt;
  std::string_view host = *parts_.host;
  // "[::1]" gives "::1".
  if (host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  return stringByRemovingPercentEncoding(host);
}

std::optional<std::string> NSURL::path() const {
  std::string_view path = parts_.path;
  // Cut before decoding, so an encoded "%2F" at the end is kept. Only one slash goes: "/a//" gives
  // "/a/".
  if (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return stringByRemovingPercentEncoding(path);
}

std::shared_ptr<NSURL> NSURL::URLByAppendingPathComponent(std::string_view component) const {
  URLParts parts = parts_;
  if (parts.path.empty() ? parts.hasAuthority() : parts.path.back() != '/') parts.path += '/';
  parts.path += stringByAddingPercentEncodingWithAllowedCharacters(
      component, URLCharacterSet::URLPathAllowed());
  auto text = composeValidURL(parts);
  if (!text) return nullptr;
  return URLWithString(*text);
}

}  // namespace platform
