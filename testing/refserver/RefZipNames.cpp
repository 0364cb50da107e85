#include "testing/refserver/RefZipNames.h"

#include <iconv.h>

#include <optional>

#include "testing/refserver/RefText.h"

namespace qktest {

// Named rather than anonymous: the server's sources are compiled together.
namespace zip_names {

unsigned byteAt(const std::string& bytes, size_t at) {
  return static_cast<unsigned char>(bytes[at]);
}

// The bytes read in the code page; nothing when one of them reads as no
// character there.
std::optional<std::string> converted(const std::string& bytes, const char* codePage) {
  iconv_t converter = iconv_open("UTF-8", codePage);
  if (converter == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out(bytes.size() * 4 + 4, '\0');
  char* in = const_cast<char*>(bytes.data());
  size_t inLeft = bytes.size();
  char* written = out.data();
  size_t outLeft = out.size();
  const size_t done = iconv(converter, &in, &inLeft, &written, &outLeft);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1) || inLeft != 0) return std::nullopt;
  out.resize(out.size() - outLeft);
  return out;
}

// UTF-8 with U+FFFD for each byte that begins no character.
std::string withReplacements(const std::string& bytes) {
  std::string out;
  for (size_t i = 0; i < bytes.size();) {
    const unsigned lead = byteAt(bytes, i);
    const size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    if (i + length <= bytes.size() && refIsUTF8(std::string_view(bytes).substr(i, length))) {
      out.append(bytes, i, length);
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

// GB 2312's hanzi in GBK: a lead from 0xB0 to 0xF7, a trail from 0xA1.
int gbkHanzi(const std::string& bytes) {
  int count = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    const unsigned lead = byteAt(bytes, i);
    if (lead < 0x81) continue;
    const unsigned trail = byteAt(bytes, i + 1);
    if (lead >= 0xB0 && lead <= 0xF7 && trail >= 0xA1 && trail <= 0xFE) ++count;
    ++i;
  }
  return count;
}

// Kana (with the long-vowel mark) and first-level kanji in code page 932,
// counted where two or more double-byte characters stand in a row: a
// Latin letter of CP437 read there pairs with the byte after it into one
// such character, standing alone.
int shiftJISKanaAndKanji(const std::string& bytes) {
  int count = 0;
  int inRun = 0;   // double-byte characters in the current row
  int common = 0;  // kana and kanji among them
  auto endRun = [&] {
    if (inRun >= 2) count += common;
    inRun = common = 0;
  };
  for (size_t i = 0; i < bytes.size(); ++i) {
    const unsigned lead = byteAt(bytes, i);
    const bool doubleByte = (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC);
    if (!doubleByte || i + 1 == bytes.size()) {
      endRun();
      continue;
    }
    const unsigned code = lead << 8 | byteAt(bytes, ++i);
    ++inRun;
    if (code == 0x815B || (code >= 0x829F && code <= 0x82F1) ||
        (code >= 0x8340 && code <= 0x8396) || (code >= 0x889F && code <= 0x9872))
      ++common;
  }
  endRun();
  return count;
}

// The legacy page of the names that are not UTF-8, by the rule above.
const char* legacyCodePage(const std::vector<const std::string*>& legacy) {
  auto score = [&](const char* page, int (*common)(const std::string&)) {
    int total = 0;
    for (const std::string* name : legacy) {
      if (!converted(*name, page)) return 0;
      total += common(*name);
    }
    return total;
  };
  const int gbk = score("GBK", gbkHanzi);
  const int shiftJIS = score("CP932", shiftJISKanaAndKanji);
  if (gbk > 0 && gbk >= shiftJIS) return "GBK";
  if (shiftJIS > 0) return "CP932";
  return "CP437";
}

}  // namespace zip_names

std::vector<std::string> refZipNamesAsText(const std::vector<RefZipStoredName>& names) {
  using namespace zip_names;
  std::vector<std::string> texts(names.size());
  std::vector<size_t> legacyAt;
  std::vector<const std::string*> legacy;
  for (size_t i = 0; i < names.size(); ++i) {
    if (names[i].markedUTF8 || refIsUTF8(names[i].bytes)) {
      texts[i] = withReplacements(names[i].bytes);
    } else {
      legacyAt.push_back(i);
      legacy.push_back(&names[i].bytes);
    }
  }
  if (legacy.empty()) return texts;
  const char* page = legacyCodePage(legacy);
  for (size_t at : legacyAt)
    texts[at] = withReplacements(converted(names[at].bytes, page).value_or(names[at].bytes));
  return texts;
}

}  // namespace qktest
