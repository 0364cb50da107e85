#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// How much of a file a decoded text stands for.
enum class QKTextReading {
  Whole,     // every byte read in `encoding`
  Repaired,  // mostly `encoding`: each byte sequence it cannot read became U+FFFD
  Guessed,   // nothing read every byte: windows-1252, its five unassigned bytes as C1 controls
};

// Reading a text file of unknown encoding, taking the first that fits:
//   1. a byte-order mark's charset (the mark dropped), Repaired when some
//      bytes after it do not read;
//   2. UTF-8;
//   3. the charset detector's best guess at any confidence above ICU's
//      "merely valid" level;
//   4. GB 18030, then GBK, when every byte reads as an assigned character
//      outside the private use area;
//   5. the single-byte guess, which cannot fail.
// In 2 and 3 a text that reads mostly (a few sequences lost to damage
// beside many non-ASCII characters read, or only a last character cut
// short) is taken as Repaired.
// Only a Whole text may be saved back over the file. Pure; any thread.
struct QKDecodedText {
  std::string text;      // UTF-8
  std::string encoding;  // the charset that read it
  QKTextReading reading = QKTextReading::Whole;
  bool isWhole() const { return reading == QKTextReading::Whole; }
};
QKDecodedText qk_decodedText(std::string_view bytes);
// Strictly in one charset; none when a byte cannot be read.
std::optional<std::string> qk_decodedTextInCharset(std::string_view bytes, const char* charset);
