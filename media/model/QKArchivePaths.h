#pragma once

#include <string>

// Path texts of archive entries and archives, as the platform's string path
// operations treat them: trailing slashes do not count, and "/" stays "/".
namespace qk_archive_path {

inline std::string trimmed(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

inline std::string lastPathComponent(const std::string& path) {
  const std::string t = trimmed(path);
  if (t == "/") return t;
  const size_t slash = t.find_last_of('/');
  return slash == std::string::npos ? t : t.substr(slash + 1);
}

inline std::string deletingLastPathComponent(const std::string& path) {
  const std::string t = trimmed(path);
  const size_t slash = t.find_last_of('/');
  if (slash == std::string::npos) return "";
  return slash == 0 ? "/" : t.substr(0, slash);
}

inline std::string deletingPathExtension(const std::string& path) {
  const std::string t = trimmed(path);
  const size_t slash = t.find_last_of('/');
  const size_t dot = t.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash) ||
      dot == (slash == std::string::npos ? 0 : slash + 1))
    return t;
  return t.substr(0, dot);
}

}  // namespace qk_archive_path
