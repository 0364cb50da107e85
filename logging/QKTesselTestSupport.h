#pragma once

// Reading log files the way a person or a tool would: the lines without the
// markers, and the markers' counts. For tests of the log folder.

#include <cctype>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace qktessel {

inline bool isMarkerAt(std::string_view file, size_t at) {
  if (at + 16 > file.size() || file.substr(at, 4) != "----" || file.substr(at + 12, 4) != "----") {
    return false;
  }
  for (size_t i = at + 4; i < at + 12; ++i) {
    if (!std::isdigit(static_cast<unsigned char>(file[i]))) return false;
  }
  return true;
}

// The lines of a log file, each run of markers at a line's start removed.
inline std::vector<std::string> linesOf(std::string_view file) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < file.size()) {
    while (isMarkerAt(file, at)) at += 16;
    if (at >= file.size()) break;
    size_t end = file.find('\n', at);
    if (end == std::string_view::npos) {
      lines.emplace_back(file.substr(at));
      break;
    }
    lines.emplace_back(file.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

// The counts of the file's markers, in order.
inline std::vector<size_t> markersOf(std::string_view file) {
  std::vector<size_t> counts;
  size_t at = 0;
  while (at < file.size()) {
    if (isMarkerAt(file, at)) {
      counts.push_back(std::stoul(std::string(file.substr(at + 4, 8))));
      at += 16;
      continue;
    }
    size_t end = file.find('\n', at);
    if (end == std::string_view::npos) break;
    at = end + 1;
  }
  return counts;
}

inline std::string marker(size_t count) {
  std::string digits = std::to_string(count);
  return "----" + std::string(8 - digits.size(), '0') + digits + "----";
}

}  // namespace qktessel
