#pragma once

#include <string>
#include <string_view>

namespace platform {

// The text with A-Z turned to a-z and every other byte kept: for the names of
// protocols, tags, fonts and locales, which are ASCII whatever the locale.
inline std::string asciiLowercase(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

}  // namespace platform
