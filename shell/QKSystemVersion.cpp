/*
 * Compares two dotted version texts part by part until they differ or both run out.
 */
#include "shell/QKSystemVersion.h"

#include <cstdlib>
#include <string>

namespace {
// Cuts the first part off text. After the last part text is empty, and each further call gives 0,
// so 9.3 equals 9.3.0.
long takePart(std::string_view& text) {
  auto dot = text.find('.');
  std::string part(text.substr(0, dot));
  text = dot == std::string_view::npos ? std::string_view() : text.substr(dot + 1);
  return std::strtol(part.c_str(), nullptr, 10);
}
}  // namespace

int qk_compareSystemVersion(std::string_view version, std::string_view other) {
  while (!version.empty() || !other.empty()) {
    long a = takePart(version);
    long b = takePart(other);
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}
