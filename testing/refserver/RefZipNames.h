#pragma once

// How the names of an archive's entries read as text.

#include <string>
#include <vector>

namespace qktest {

struct RefZipStoredName {
  std::string bytes;        // as the central directory holds them
  bool markedUTF8 = false;  // the entry's flag of UTF-8 names (bit 11)
};

// Each name as UTF-8, in the order given. One marked UTF-8 is taken as it
// is, and so is one that reads as UTF-8 (many writers leave the mark off).
// The others were written in the legacy code page of the machine that made
// the archive, as Windows writes them, so they are read together in one:
// GBK where GB 2312's hanzi occur; else Shift-JIS (Windows' code page 932)
// where kana or first-level kanji stand among two or more double-byte
// characters in a row; else CP437, the format's own, which reads any byte.
// A page that cannot read every one of them is passed over. A byte that
// reads as nothing becomes U+FFFD, so that every name is text.
std::vector<std::string> refZipNamesAsText(const std::vector<RefZipStoredName>& names);

}  // namespace qktest
