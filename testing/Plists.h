#pragma once

#include <string>

namespace qktest {

// An XML property list holding `body` (a <dict>, <array> or other value), as
// the fixture files of a bundle hold them.
inline std::string xmlPlist(const std::string& body) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body +
         "\n</plist>\n";
}

}  // namespace qktest
