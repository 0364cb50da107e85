#pragma once

#include <string>
#include <string_view>

// The components of server paths ("/a/b/c.txt") as the file records use
// them: "/" separates, a trailing one is dropped first.
namespace QKFilePathText {

// "c.txt" for "/a/b/c.txt", "b" for "/a/b/", "/" for "/", "" for "".
inline std::string lastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  if (path == "/") return "/";
  const size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// "/a/b" for "/a/b/c.txt", "/" for "/c.txt" and for "/", "" for a name
// without "/".
inline std::string deletingLastComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  const size_t slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return "";
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

}  // namespace QKFilePathText
