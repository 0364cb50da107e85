#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading a text file of unknown encoding: a byte-order mark decides when
// there is one (and is dropped); else valid UTF-8 is UTF-8; else the
// charset detector's best guess when it is confident and decodes every
// byte; else GB 18030; else GBK. Each decoding is strict: a byte sequence
// it cannot read fails it. None when all fail. Pure; any thread.
struct QKDecodedText {
  std::string text;      // UTF-8
  std::string encoding;  // the charset that read it
};
std::optional<QKDecodedText> qk_decodedText(std::string_view bytes);
// Strictly in one charset; none when a byte cannot be read.
std::optional<std::string> qk_decodedTextInCharset(std::string_view bytes, const char* charset);
