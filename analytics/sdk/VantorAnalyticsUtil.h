#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/foundation/Json.h"

// The analytics library's text and file helpers. Any thread.
class VantorAnalyticsUtil {
 public:
  // "\u0001" and its kind (four hexadecimal digits) become the character;
  // the two characters "\r\n" written out become a line feed.
  static std::string replaceUnicode(const std::string& text);
  // Percent-encodes in UTF-8, "!*'();:@&=+$,/?%#[]" included.
  static std::string encodeString(const std::string& text);
  // The "data" of {"data": text}, once every U+0001 became "@@@"; nothing
  // when that is no JSON.
  static std::optional<Json> obtainExactJSONWithString(const std::string& text);
  // Bytes; 0 for what is not there.
  static int64_t fileSizeAtPath(const std::string& path);
  // Megabytes of everything below the folder; 0 for what is not there.
  static float folderSizeAtPath(const std::string& path);
};
