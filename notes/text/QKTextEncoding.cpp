#include "notes/text/QKTextEncoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <unicode/ucnv_err.h>
#include <unicode/ucsdet.h>
#include <unicode/uchar.h>
#include <unicode/uscript.h>
#include <unicode/unistr.h>

#include <array>
#include <memory>
#include <vector>

namespace {

// ICU's recognisers answer 10 for bytes that are merely valid in their
// charset (any even number of bytes is valid UTF-16): no evidence.
constexpr int32_t kNoEvidenceConfidence = 10;

// A reading is taken as repaired when it lost at most one sequence to every
// four non-ASCII characters it read. A text in another charset loses far
// more: a windows-1251 text read as UTF-8 loses nearly every letter, GBK or
// Shift_JIS more than half. ASCII reads in every charset, so it counts for none.
constexpr size_t kReadPerLost = 4;

struct Lost {
  size_t sequences = 0;   // byte sequences that became U+FFFD
  bool cutAtEnd = false;  // the last of them is a character the bytes end inside
};

struct Conversion {
  icu::UnicodeString text;
  Lost lost;
  size_t nonAscii = 0;    // non-ASCII characters read
  size_t privateUse = 0;  // characters of the private use area
};

// Writes U+FFFD for each sequence the charset cannot read and counts them.
void substituteAndCount(const void* context, UConverterToUnicodeArgs* args, const char*, int32_t,
                        UConverterCallbackReason reason, UErrorCode* status) {
  if (reason > UCNV_IRREGULAR) return;  // reset, close, clone
  auto* lost = static_cast<Lost*>(const_cast<void*>(context));
  ++lost->sequences;
  lost->cutAtEnd = *status == U_TRUNCATED_CHAR_FOUND;
  *status = U_ZERO_ERROR;
  static const UChar kReplacement = 0xFFFD;
  ucnv_cbToUWriteUChars(args, &kReplacement, 1, 0, status);
}

// None for a charset ICU does not know.
std::optional<Conversion> converted(std::string_view bytes, const char* charset) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open(charset, &status), ucnv_close);
  if (U_FAILURE(status) || !converter) return std::nullopt;
  Conversion result;
  ucnv_setToUCallBack(converter.get(), substituteAndCount, &result.lost, nullptr, nullptr, &status);
  if (U_FAILURE(status)) return std::nullopt;
  // At most two units for a byte: a four-byte sequence makes a surrogate pair,
  // a lost sequence one U+FFFD.
  std::vector<UChar> units(bytes.size() * 2 + 4);
  const char* source = bytes.data();
  UChar* target = units.data();
  ucnv_toUnicode(converter.get(), &target, units.data() + units.size(), &source, bytes.data() + bytes.size(), nullptr,
                 true, &status);
  if (U_FAILURE(status)) return std::nullopt;
  result.text = icu::UnicodeString(units.data(), static_cast<int32_t>(target - units.data()));
  size_t beyondAscii = 0;
  for (int32_t i = 0; i < result.text.length(); i = result.text.moveIndex32(i, 1)) {
    const UChar32 c = result.text.char32At(i);
    if (c >= 0x80) ++beyondAscii;
    if (c >= 0xE000 && c <= 0xF8FF) ++result.privateUse;
  }
  result.nonAscii = beyondAscii - result.lost.sequences;
  return result;
}

QKDecodedText decodedText(const icu::UnicodeString& text, const char* charset, QKTextReading reading) {
  QKDecodedText decoded{.text = {}, .encoding = charset, .reading = reading};
  text.toUTF8String(decoded.text);
  return decoded;
}

// Whole when every byte reads; Repaired when most do, or all but a last
// character cut short after one that read beyond ASCII; else none.
std::optional<QKDecodedText> readingIn(std::string_view bytes, const char* charset) {
  auto conversion = converted(bytes, charset);
  if (!conversion) return std::nullopt;
  const Lost& lost = conversion->lost;
  if (lost.sequences == 0) return decodedText(conversion->text, charset, QKTextReading::Whole);
  const bool onlyCut = lost.sequences == 1 && lost.cutAtEnd && conversion->nonAscii > 0;
  if (onlyCut || lost.sequences * kReadPerLost <= conversion->nonAscii)
    return decodedText(conversion->text, charset, QKTextReading::Repaired);
  return std::nullopt;
}

// The detector's charsets, best first, that something points to.
std::vector<std::string> detectedCharsets(std::string_view bytes) {
  std::vector<std::string> charsets;
  if (bytes.size() >= size_t(INT32_MAX)) return charsets;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UCharsetDetector, decltype(&ucsdet_close)> detector(ucsdet_open(&status), ucsdet_close);
  if (U_FAILURE(status)) return charsets;
  ucsdet_setText(detector.get(), bytes.data(), static_cast<int32_t>(bytes.size()), &status);
  int32_t count = 0;
  const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
  if (U_FAILURE(status) || !matches) return charsets;
  for (int32_t i = 0; i < count; ++i) {
    const int32_t confidence = ucsdet_getConfidence(matches[i], &status);
    const char* name = ucsdet_getName(matches[i], &status);
    if (U_FAILURE(status) || !name || confidence <= kNoEvidenceConfidence) continue;
    charsets.emplace_back(name);
  }
  return charsets;
}

// Whether a text reads as people write: no C1 control (what an ISO reading
// of a Windows code page makes), at most half of the cased letters beyond
// ASCII capitals (a KOI8-R text read as windows-1251 or -1252 swaps the
// case of nearly every letter), and few words that mix ASCII letters with
// letters of another script (a Polish text read as windows-1251).
bool readsAsWritten(const std::string& utf8) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
  size_t upper = 0, lower = 0, words = 0, mixedWords = 0;
  bool ascii = false, other = false;
  const auto endWord = [&] {
    if (other) ++words;
    if (ascii && other) ++mixedWords;
    ascii = other = false;
  };
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    if (c >= 0x80 && c <= 0x9F) return false;
    if (!u_isalpha(c)) {
      endWord();
      continue;
    }
    if (c < 0x80) {
      ascii = true;
      continue;
    }
    UErrorCode status = U_ZERO_ERROR;
    const UScriptCode script = uscript_getScript(c, &status);
    if (U_SUCCESS(status) && script != USCRIPT_LATIN && script != USCRIPT_COMMON && script != USCRIPT_INHERITED)
      other = true;
    if (u_isupper(c)) ++upper;
    if (u_islower(c)) ++lower;
  }
  endWord();
  return upper <= lower && mixedWords * 10 <= words;
}

size_t replacementsIn(const std::string& utf8) {
  size_t count = 0;
  for (size_t at = utf8.find("\xEF\xBF\xBD"); at != std::string::npos; at = utf8.find("\xEF\xBF\xBD", at + 3)) ++count;
  return count;
}

// Letters beyond ASCII: what a reading by a code page alone rests on.
size_t lettersBeyondAscii(const std::string& utf8) {
  const icu::UnicodeString text = icu::UnicodeString::fromUTF8(utf8);
  size_t letters = 0;
  for (int32_t i = 0; i < text.length(); i = text.moveIndex32(i, 1)) {
    const UChar32 c = text.char32At(i);
    if (c >= 0x80 && u_isalpha(c)) ++letters;
  }
  return letters;
}

// windows-1252 with its five unassigned bytes read as the C1 controls of
// the same value, as ISO-8859-1 reads them: every byte is a character.
QKDecodedText guessedAsWindows1252(std::string_view bytes) {
  static const std::array<UChar, 256> kCharacters = [] {
    std::string every(256, '\0');
    for (int byte = 0; byte < 256; ++byte) every[size_t(byte)] = static_cast<char>(byte);
    auto conversion = converted(every, "windows-1252");
    std::array<UChar, 256> characters{};
    for (int byte = 0; byte < 256; ++byte) {
      const UChar read = conversion && conversion->text.length() == 256 ? conversion->text.charAt(byte) : 0xFFFD;
      characters[size_t(byte)] = read == 0xFFFD ? UChar(byte) : read;
    }
    return characters;
  }();
  icu::UnicodeString text;
  for (const char byte : bytes) text.append(kCharacters[static_cast<unsigned char>(byte)]);
  return decodedText(text, "windows-1252", QKTextReading::Guessed);
}

}  // namespace

std::optional<std::string> qk_decodedTextInCharset(std::string_view bytes, const char* charset) {
  auto conversion = converted(bytes, charset);
  if (!conversion || conversion->lost.sequences > 0) return std::nullopt;
  std::string text;
  conversion->text.toUTF8String(text);
  return text;
}

QKDecodedText qk_decodedText(std::string_view bytes) {
  struct Mark {
    std::string_view bytes;
    const char* charset;
  };
  static const Mark kMarks[] = {{"\xEF\xBB\xBF", "UTF-8"},
                                {std::string_view("\xFF\xFE\x00\x00", 4), "UTF-32LE"},
                                {std::string_view("\x00\x00\xFE\xFF", 4), "UTF-32BE"},
                                {"\xFF\xFE", "UTF-16LE"},
                                {"\xFE\xFF", "UTF-16BE"}};
  for (const auto& mark : kMarks) {
    if (bytes.substr(0, mark.bytes.size()) != mark.bytes) continue;
    // The mark is the evidence: bytes it cannot read are damage.
    if (auto conversion = converted(bytes.substr(mark.bytes.size()), mark.charset)) {
      const auto reading = conversion->lost.sequences == 0 ? QKTextReading::Whole : QKTextReading::Repaired;
      return decodedText(conversion->text, mark.charset, reading);
    }
  }
  if (auto text = readingIn(bytes, "UTF-8")) return std::move(*text);
  // The detector's charsets in its order: the first that reads every byte
  // as people write; else the first that reads most of them.
  std::optional<QKDecodedText> repaired, unlikely;
  for (const auto& charset : detectedCharsets(bytes)) {
    auto text = readingIn(bytes, charset.c_str());
    if (!text) continue;
    const bool whole = text->isWhole();
    if (whole && readsAsWritten(text->text)) return std::move(*text);
    if (!whole && !repaired) repaired = std::move(text);
    else if (whole && !unlikely) unlikely = std::move(text);
  }
  // A byte or two damaged: the detector's charset with U+FFFD in their place.
  // Many more lost may be the sign of a wrong charset that reads the same
  // letters nearly: a code page that reads every byte comes first then.
  constexpr size_t kFewLost = 2;
  if (repaired && replacementsIn(repaired->text) <= kFewLost) return std::move(*repaired);
  // Taken with nothing pointing to them, so only when every byte reads as
  // an assigned character: ICU's GBK reads 0xFF and the user-defined pairs,
  // which iconv refuses, into the private use area.
  for (const char* charset : {"GB18030", "GBK"}) {
    auto conversion = converted(bytes, charset);
    if (conversion && conversion->lost.sequences == 0 && conversion->privateUse == 0)
      return decodedText(conversion->text, charset, QKTextReading::Whole);
  }
  // The common code pages the detector may rank below a wrong one or miss,
  // each only where it reads every byte as people write, with letters
  // enough to tell (a few bytes read as people write in almost any).
  constexpr size_t kLettersToTell = 8;
  for (const char* charset : {"windows-1251", "KOI8-R", "windows-1250", "ISO-8859-2", "windows-1252"}) {
    auto text = readingIn(bytes, charset);
    if (text && text->isWhole() && readsAsWritten(text->text) && lettersBeyondAscii(text->text) >= kLettersToTell)
      return std::move(*text);
  }
  if (repaired) return std::move(*repaired);
  // Every byte read, but not as people write: shown, never saved over.
  if (unlikely) {
    unlikely->reading = QKTextReading::Guessed;
    return std::move(*unlikely);
  }
  return guessedAsWindows1252(bytes);
}
