/*
 * Converts between UTF-8 text, JSON values, numbers, bytes and dates, and tests, trims, cuts,
 * formats and generates text. Work that depends on character boundaries runs through
 * forEachCodePoint, which decodes one code point at a time and reports the bytes it came from;
 * callers use that to count UTF-16 units, to slice the original bytes or to re-encode. The
 * emptiness and safe-text overloads unwrap pointers, optionals and JSON until a plain text, number
 * or byte overload can answer. Typed reads share one path through typedValue and the number
 * helper. No mutable state is kept here between calls, so the functions need no particular order.
 */
#include "foundation/values/QKStringHelper.h"

#include <openssl/rand.h>
#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/stringpiece.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf16.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <random>

#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKNumberHelper.h"
#include "platform/ui/UIPasteboard.h"

namespace {

// Compared exactly, case included, by the string_view overload of qk_isEmptyWithString, to which
// the other text overloads lead.
constexpr std::string_view kNullText = "(null)";

// One code point of UTF-8 text and the bytes it took. Malformed sequences
// decode as U+FFFD, one per maximal ill-formed subpart, as ICU converts them.
struct CodePoint {
  // Never negative: forEachCodePoint replaces a failed decode with 0xFFFD before it builds the
  // struct.
  UChar32 c;
  // Byte offsets into the source text, as the half-open range [begin, end). For a malformed
  // sequence they still span the original bytes, so slicing by them copies the source unchanged
  // although `c` reads U+FFFD.
  size_t begin;
  size_t end;
};

// Calls `f` for each code point in order until it returns false or the text ends. An empty text
// makes no call.
template <class F>
void forEachCodePoint(std::string_view text, F&& f) {
  const auto* s = reinterpret_cast<const uint8_t*>(text.data());
  const int64_t length = static_cast<int64_t>(text.size());
  int64_t i = 0;
  while (i < length) {
    const int64_t begin = i;
    UChar32 c;
    // Advances `i` past the whole sequence, at least one byte even when it is malformed, so the
    // loop ends for every input. A malformed sequence leaves `c` negative.
    U8_NEXT(s, i, length, c);
    if (c < 0) c = 0xFFFD;
    if (!f(CodePoint{c, static_cast<size_t>(begin), static_cast<size_t>(i)})) return;
  }
}

// The whole text decoded at once, for callers that must walk it from the back or look at the
// number of code points.
std::vector<CodePoint> codePoints(std::string_view text) {
  std::vector<CodePoint> points;
  forEachCodePoint(text, [&](CodePoint p) {
    points.push_back(p);
    return true;
  });
  return points;
}

void appendUTF8(std::string& out, UChar32 c) {
  uint8_t buffer[4];
  int32_t n = 0;
  UBool error = false;
  // The macro sets `error` for a surrogate or a value above U+10FFFF. The fallback then starts
  // again at the beginning of the buffer, so exactly one character is appended either way.
  U8_APPEND(buffer, n, 4, c, error);
  if (error) {
    n = 0;
    U8_APPEND_UNSAFE(buffer, n, 0xFFFD);
  }
  out.append(reinterpret_cast<const char*>(buffer), static_cast<size_t>(n));
}

// The platform's whitespaceCharacterSet: space separators and the tab.
bool isWhiteSpace(UChar32 c) {
  // The tab needs its own test because Unicode classes it as a control character, not a space
  // separator. U+00A0 and the ideographic space U+3000 are covered by the category.
  return c == '\t' || u_charType(c) == U_SPACE_SEPARATOR;
}

// whitespaceAndNewlineCharacterSet: every separator, the C0 breaks and NEL.
bool isWhiteSpaceOrNewline(UChar32 c) {
  // These are control characters too, so the category test below would miss them.
  if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
  const int8_t type = u_charType(c);
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// Cuts from both ends while the predicate holds and returns a view into `text`, which must outlive
// the result. It compares decoded code points because a space may take several bytes: U+3000 is E3
// 80 80. Inner white space stays.
template <class Pred>
std::string_view trimmed(std::string_view text, Pred isTrimmed) {
  const auto points = codePoints(text);
  size_t first = 0;
  while (first < points.size() && isTrimmed(points[first].c)) ++first;
  // Covers an empty text and one that is trimmed away entirely; points[first] below would be out
  // of range for both.
  if (first == points.size()) return {};
  size_t last = points.size();
  while (last > first && isTrimmed(points[last - 1].c)) --last;
  return text.substr(points[first].begin, points[last - 1].end - points[first].begin);
}

// UTF-16 units the code point takes: U+4E2D is 1, U+1F600 is a surrogate pair and so 2.
size_t unitsOf(UChar32 c) {
  return c > 0xFFFF ? 2 : 1;
}

// The bytes of the characters whose UTF-16 units lie wholly in [from, to).
// A surrogate pair cut by either end is left out.
std::string_view unitRange(std::string_view text, size_t from, size_t to) {
  size_t units = 0;
  size_t begin = text.size();
  size_t end = text.size();
  bool started = false;
  // Take "a", U+1F600, "b", which start at units 0, 1 and 3. For [2, 4) the pair starts before 2
  // and is skipped, so only "b" is returned; for [0, 2) the pair would end at 3, so the walk stops
  // and only "a" is returned.
  forEachCodePoint(text, [&](CodePoint p) {
    const size_t next = units + unitsOf(p.c);
    if (!started && units >= from) {
      begin = p.begin;
      started = true;
    }
    // Tested after the start, so `begin` is set before `end` whenever both fall on the same
    // character, which then gives an empty range. If the walk reaches the end of the text, `end`
    // keeps its initial value, the text's size.
    if (next > to) {
      end = p.begin;
      return false;
    }
    units = next;
    return true;
  });
  // Nothing started when `from` lies at or past the end of the text, or when `to` was reached
  // first.
  if (!started || end < begin) return {};
  return text.substr(begin, end - begin);
}

std::string formatBytes(int64_t bytes, size_t decimals) {
  static constexpr const char* kUnits[] = {"B", "KB", "MB", "GB", "TB"};
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  // The second condition stops at the last unit, so larger counts just grow: 1024 TB is written
  // "1024.00 TB". The unit is chosen before rounding, so 1048575 bytes with two decimals read
  // "1024.00 KB", not "1.00 MB".
  while (value >= 1024 && unit + 1 < std::size(kUnits)) {
    value /= 1024;
    ++unit;
  }
  // Beyond this no double has more digits to show.
  const int precision = static_cast<int>(std::min<size_t>(decimals, 1100));
  // The first call only measures. The buffer gets one byte more for the terminator snprintf
  // writes, and the final resize drops it again. With 1536 bytes and two decimals, value is 1.5
  // and the text is "1.50 KB", so n is 7.
  const int n = std::snprintf(nullptr, 0, "%.*f %s", precision, value, kUnits[unit]);
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(out.data(), out.size(), "%.*f %s", precision, value, kUnits[unit]);
  out.resize(static_cast<size_t>(n));
  return out;
}

// Fills the buffer from the cryptographic source; the operating system's
// source should OpenSSL ever fail.
void randomBytes(uint8_t* bytes, size_t count) {
  // RAND_bytes takes an int count, so the size is checked before the cast. On failure the whole
  // buffer is filled again below, whatever was written so far.
  if (count <= static_cast<size_t>(INT32_MAX) && RAND_bytes(bytes, static_cast<int>(count)) == 1) {
    return;
  }
  std::random_device device;
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(device());
}

// Shared by the typed readers below. A text from which the number helper gets no number yields
// T{}, which is 0 or false, so callers cannot tell it from a text that says 0.
template <class T>
T typedValue(std::string_view text) {
  auto number = qk_numberWithString(text);
  return number ? qk_numberValue<T>(*number) : T{};
}

// Nesting depth of JSON text outside its strings, stopping once past `limit`.
bool nestsDeeperThan(std::string_view text, size_t limit) {
  size_t depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      // A backslash shields exactly one following byte. In "\\" the second backslash is the
      // shielded one, so the closing quote still ends the string; brackets inside strings are not
      // counted.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      // Exactly `limit` open levels pass. With a limit of 512 the 513th unclosed bracket returns
      // true.
      if (++depth > limit) return true;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return false;
}

}  // namespace

// UTF-16 ----------------------------------------------------------------------

size_t qk_utf16Length(std::string_view text) {
  size_t units = 0;
  forEachCodePoint(text, [&](CodePoint p) {
    units += unitsOf(p.c);
    return true;
  });
  return units;
}

std::u16string qk_utf8ToUTF16(std::string_view text) {
  std::u16string out;
  // Enough for every input: a unit never comes from less than one byte, and a pair comes from
  // four.
  out.reserve(text.size());
  forEachCodePoint(text, [&](CodePoint p) {
    if (p.c > 0xFFFF) {
      // U+1F600 becomes D83D followed by DE00.
      out.push_back(static_cast<char16_t>(U16_LEAD(p.c)));
      out.push_back(static_cast<char16_t>(U16_TRAIL(p.c)));
    } else {
      out.push_back(static_cast<char16_t>(p.c));
    }
    return true;
  });
  return out;
}

std::string qk_utf16ToUTF8(std::u16string_view text) {
  std::string out;
  // Only a starting size; one unit can need three bytes in UTF-8.
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    UChar32 c = text[i];
    // The bounds test comes before text[i + 1] is read, so a lead surrogate at the very end falls
    // to the next branch and becomes U+FFFD. A valid pair consumes two units, hence the extra
    // increment.
    if (U16_IS_LEAD(c) && i + 1 < text.size() && U16_IS_TRAIL(text[i + 1])) {
      c = U16_GET_SUPPLEMENTARY(c, text[i + 1]);
      ++i;
    } else if (U16_IS_SURROGATE(c)) {
      c = 0xFFFD;
    }
    appendUTF8(out, c);
  }
  return out;
}

// Emptiness and safe text -------------------------------------------------------

bool qk_isEmptyWithString(std::nullptr_t) {
  return true;
}
bool qk_isEmptyWithString(std::nullopt_t) {
  return true;
}
bool qk_isEmptyWithString(const char* text) {
  // The null test must come first, because a string_view cannot be built from a null pointer.
  return !text || qk_isEmptyWithString(std::string_view(text));
}
bool qk_isEmptyWithString(std::string_view text) {
  return text.empty() || text == kNullText;
}
bool qk_isEmptyWithString(const std::string& text) {
  return qk_isEmptyWithString(std::string_view(text));
}
bool qk_isEmptyWithString(const std::optional<std::string>& text) {
  return !text || qk_isEmptyWithString(std::string_view(*text));
}
bool qk_isEmptyWithString(const std::optional<std::string_view>& text) {
  return !text || qk_isEmptyWithString(*text);
}
bool qk_isEmptyWithString(const Json& value) {
  if (value.is_null()) return true;
  // get_ptr gives null when the value is not a string, so numbers, false and even empty arrays and
  // objects fall through to "not empty".
  if (const auto* text = value.get_ptr<const Json::string_t*>()) {
    return qk_isEmptyWithString(std::string_view(*text));
  }
  return false;
}
bool qk_isEmptyWithString(const Json* value) {
  return !value || qk_isEmptyWithString(*value);
}
bool qk_isEmptyWithString(const std::optional<Json>& value) {
  return !value || qk_isEmptyWithString(*value);
}

// Wider than qk_isEmptyWithString in one way, as a text of spaces or line breaks counts, and
// narrower in another, as "(null)" does not.
bool qk_isWhiteSpaceString(std::optional<std::string_view> text) {
  return !text || trimmed(*text, isWhiteSpaceOrNewline).empty();
}

std::string qk_safeStringWithAnyValue(std::nullptr_t) {
  return {};
}
std::string qk_safeStringWithAnyValue(std::nullopt_t) {
  return {};
}
std::string qk_safeStringWithAnyValue(const char* text) {
  return text ? std::string(text) : std::string();
}
std::string qk_safeStringWithAnyValue(std::string_view text) {
  return std::string(text);
}
std::string qk_safeStringWithAnyValue(const std::string& text) {
  return text;
}
std::string qk_safeStringWithAnyValue(const std::optional<std::string>& text) {
  return text.value_or(std::string());
}
std::string qk_safeStringWithAnyValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      // The stored text is returned as it is, so "(null)" stays "(null)" here although
      // qk_isEmptyWithString calls it empty.
      return value.get_ref<const Json::string_t&>();
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      // The result is dereferenced without a test, so this relies on qk_numberWithAnyValue giving
      // a number for each of these four kinds. Keep the case list in step with what that helper
      // accepts.
      return qk_stringValue(*qk_numberWithAnyValue(value));
    case Json::value_t::binary:
      return qk_toUTF8String(value.get_binary()).value_or(std::string());
    default:
      return {};
  }
}
std::string qk_safeStringWithAnyValue(const Json* value) {
  return value ? qk_safeStringWithAnyValue(*value) : std::string();
}
std::string qk_safeStringWithAnyValue(const std::optional<Json>& value) {
  return value ? qk_safeStringWithAnyValue(*value) : std::string();
}
std::string qk_safeStringWithAnyValue(const platform::Number& number) {
  return qk_stringValue(number);
}
std::string qk_safeStringWithAnyValue(const std::optional<platform::Number>& number) {
  return number ? qk_stringValue(*number) : std::string();
}
std::string qk_safeStringWithAnyValue(const std::vector<uint8_t>& data) {
  return qk_toUTF8String(data).value_or(std::string());
}
std::string qk_safeStringWithAnyValue(std::chrono::system_clock::time_point date) {
  return qk_stringWithISOFormat(date);
}

// Typed values of a text ----------------------------------------------------------

bool qk_boolValue(std::string_view text) {
  return typedValue<bool>(text);
}
// Looks only at the first character left after the skipped prefix. " +007" loses the space, the
// sign and two zeros, and 7 gives true; "0.5" stops at the dot and gives false.
bool qk_platformBoolValue(std::string_view text) {
  auto isSpace = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  size_t i = 0;
  while (i < text.size() && isSpace(text[i])) ++i;
  // At most one sign is skipped, so "+-1" stops at the minus and is false.
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  while (i < text.size() && text[i] == '0') ++i;
  // Catches an empty text, a lone sign and zeros only, and keeps text[i] in bounds.
  if (i == text.size()) return false;
  const char c = text[i];
  return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}
int8_t qk_charValue(std::string_view text) {
  return typedValue<int8_t>(text);
}
uint8_t qk_unsignedCharValue(std::string_view text) {
  return typedValue<uint8_t>(text);
}
int16_t qk_shortValue(std::string_view text) {
  return typedValue<int16_t>(text);
}
uint16_t qk_unsignedShortValue(std::string_view text) {
  return typedValue<uint16_t>(text);
}
int32_t qk_intValue(std::string_view text) {
  return typedValue<int32_t>(text);
}
uint32_t qk_unsignedIntValue(std::string_view text) {
  return typedValue<uint32_t>(text);
}
// The long, long long and integer readers, signed and unsigned, all use 64 bits, so they differ in
// name only.
int64_t qk_longValue(std::string_view text) {
  return typedValue<int64_t>(text);
}
uint64_t qk_unsignedLongValue(std::string_view text) {
  return typedValue<uint64_t>(text);
}
int64_t qk_longLongValue(std::string_view text) {
  return typedValue<int64_t>(text);
}
uint64_t qk_unsignedLongLongValue(std::string_view text) {
  return typedValue<uint64_t>(text);
}
int64_t qk_integerValue(std::string_view text) {
  return typedValue<int64_t>(text);
}
uint64_t qk_unsignedIntegerValue(std::string_view text) {
  return typedValue<uint64_t>(text);
}
float qk_floatValue(std::string_view text) {
  return typedValue<float>(text);
}
double qk_doubleValue(std::string_view text) {
  return typedValue<double>(text);
}

// Texts of numbers ----------------------------------------------------------------

std::string qk_stringWithBool(bool value) {
  return value ? "1" : "0";
}
std::string qk_stringWithShort(int16_t value) {
  return std::to_string(value);
}
std::string qk_stringWithUnsignedShort(uint16_t value) {
  return std::to_string(value);
}
std::string qk_stringWithInteger(int64_t value) {
  return std::to_string(value);
}
std::string qk_stringWithLong(int64_t value) {
  return std::to_string(value);
}
std::string qk_stringWithLongLong(int64_t value) {
  return std::to_string(value);
}
std::string qk_stringWithFloat(float value) {
  return qk_stringValue(platform::Number(value));
}
std::string qk_stringWithDouble(double value) {
  return std::to_string(qk_numberValue<uint64_t>(platform::Number(value)));
}

// Trimming ------------------------------------------------------------------------

std::string qk_trim(std::string_view text) {
  return std::string(trimmed(text, isWhiteSpace));
}

std::string qk_trimWhiteSpaceAndNewline(std::string_view text) {
  return std::string(trimmed(text, isWhiteSpaceOrNewline));
}

// Comparing single bytes is enough, since 0x20 never occurs inside a multi-byte UTF-8 sequence.
// The same holds for the ASCII characters trimSpecialChar drops.
std::string qk_trimAll(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c != ' ') out.push_back(c);
  }
  return out;
}

std::string qk_trimLeft(std::string_view text) {
  if (text.empty()) return {};
  size_t first = text.find_first_not_of(' ');
  // With spaces only, the start moves to the last one, so three spaces become one. The early
  // return above keeps size() - 1 from wrapping for an empty text.
  if (first == std::string_view::npos) first = text.size() - 1;
  return std::string(text.substr(first));
}

std::string qk_trimRight(std::string_view text) {
  if (text.empty()) return {};
  size_t last = text.find_last_not_of(' ');
  // Mirrors qk_trimLeft: an end index of 0 keeps the first space, as the substring length is last
  // + 1.
  if (last == std::string_view::npos) last = 0;
  return std::string(text.substr(0, last + 1));
}

std::string trimSpecialChar(std::string_view text) {
  static constexpr std::string_view kSpecial = "\\/:*?\"<>|";
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (kSpecial.find(c) == std::string_view::npos) out.push_back(c);
  }
  return out;
}

// Searching -----------------------------------------------------------------------

bool qk_containsStringWithStrings(std::string_view text,
                                  const std::optional<std::vector<std::string>>& strings) {
  if (!strings) return false;
  for (const auto& s : *strings) {
    // Plain byte search, so case matters. An empty entry is found in any text, even an empty one,
    // and makes the answer true; an empty list gives false.
    if (text.find(s) != std::string_view::npos) return true;
  }
  return false;
}

std::optional<Json> qk_jsonObject(std::string_view text) {
  // Deeper nesting than any reply has would only overflow the stack of
  // whoever walks the value later.
  if (nestsDeeperThan(text, 512)) return std::nullopt;
  Json value = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  // Also the error path: with exceptions off, malformed text parses to a discarded value, which is
  // neither object nor array. Bare scalars such as 12 or "a" are refused here as well.
  if (!value.is_object() && !value.is_array()) return std::nullopt;
  return value;
}

// Cutting and rearranging -----------------------------------------------------------

std::string qk_truncatingHeadWithMaxLength(std::string_view text, int64_t maxLength) {
  // The clamp comes before the cast; -1 cast directly would be a huge limit and leave the text
  // uncut.
  const size_t n = maxLength < 0 ? 0 : static_cast<size_t>(maxLength);
  const size_t length = qk_utf16Length(text);
  if (length <= n) return std::string(text);
  // The dots come on top of the limit: "abcdef" with 4 gives "...cdef", seven units. The early
  // return ensures that length - n cannot wrap.
  return "..." + std::string(unitRange(text, length - n, length));
}

std::string qk_truncatingTailWithMaxLength(std::string_view text, int64_t maxLength) {
  const size_t n = maxLength < 0 ? 0 : static_cast<size_t>(maxLength);
  const size_t length = qk_utf16Length(text);
  if (length <= n) return std::string(text);
  // "abcdef" with 4 gives "abcd...". If the limit falls inside a surrogate pair, one unit fewer is
  // kept.
  return std::string(unitRange(text, 0, n)) + "...";
}

std::string qk_substringWithString(std::string_view text, size_t index, size_t length) {
  // Saturates instead of wrapping. With index 2 and length SIZE_MAX a plain sum would be 1, an end
  // before the start, and the result would be empty instead of the rest of the text.
  const size_t end = length > SIZE_MAX - index ? SIZE_MAX : index + length;
  return std::string(unitRange(text, index, end));
}

std::string qk_substringFromIndex(std::string_view text, size_t index, size_t length) {
  return qk_substringWithString(text, index, length);
}

// Reverses whole code points, not bytes, so multi-byte characters stay intact. Each one is encoded
// anew, so malformed input comes out as U+FFFD rather than as its original bytes.
std::string qk_reversedString(std::string_view text) {
  const auto points = codePoints(text);
  std::string out;
  out.reserve(text.size());
  for (auto it = points.rbegin(); it != points.rend(); ++it) appendUTF8(out, it->c);
  return out;
}

std::string qk_reversedStringWithString(std::string_view text) {
  return qk_reversedString(text);
}

std::string qk_removeTheString(std::string_view text, std::optional<std::string_view> target) {
  // Besides absent and zero-length targets this also turns away the target "(null)", which
  // therefore is never removed. The test is needed for the loop below too: an empty target would
  // be found at `from` again and again without moving on.
  if (qk_isEmptyWithString(target)) return std::string(text);
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  // Goes left to right without overlaps, and text that closes up after a removal is not searched
  // again: removing "ab" from "aabb" leaves "ab".
  for (size_t hit; (hit = text.find(*target, from)) != std::string_view::npos;
       from = hit + target->size()) {
    out.append(text.substr(from, hit - from));
  }
  out.append(text.substr(from));
  return out;
}

std::string qk_replaceCharacter(std::string_view text,
                                std::string_view character,
                                std::string_view replacement) {
  const auto wanted = codePoints(character);
  // One character means one code point here, so an empty argument, a longer text or a letter with
  // a separate combining mark returns the text unchanged.
  if (wanted.size() != 1) return std::string(text);
  std::string out;
  out.reserve(text.size());
  // The inserted texts are never scanned again, so one pass over the
  // original text does it.
  forEachCodePoint(text, [&](CodePoint p) {
    // Compares decoded values, so U+FFFD as the wanted character also matches malformed sequences.
    // Characters that do not match are copied as their original bytes.
    if (p.c == wanted[0].c) {
      out.append(replacement);
    } else {
      out.append(text.substr(p.begin, p.end - p.begin));
    }
    return true;
  });
  return out;
}

void qk_enumerateCharactersUsingBlock(std::string_view text, const QKCharacterBlock& block) {
  if (!block || text.empty()) return;
  // Work on the UTF-16 form so that the break positions are exact; a text
  // whose characters ICU cannot segment is walked by code point.
  const std::u16string units = qk_utf8ToUTF16(text);
  // Aliases the buffer of `units` without copying it; false says that the buffer is not declared
  // as terminated. `units` must therefore stay alive and unchanged while `unicode` and the
  // iterator are in use.
  icu::UnicodeString unicode(false, units.data(), static_cast<int32_t>(units.size()));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(
      icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  size_t ordinal = 0;
  bool stop = false;
  if (U_SUCCESS(status) && breaks && units.size() <= static_cast<size_t>(INT32_MAX)) {
    breaks->setText(unicode);
    int32_t start = breaks->first();
    // Each pass covers the units from one boundary to the next, so a base letter and its combining
    // mark arrive together. `stop` is tested before the next call of the block, which ends the
    // walk after the sequence that set it.
    for (int32_t end = breaks->next(); end != icu::BreakIterator::DONE && !stop;
         start = end, end = breaks->next()) {
      // The block receives a view of this local string, valid only during the call; a block that
      // keeps the text must copy it. Malformed input reaches it as U+FFFD.
      const std::string character = qk_utf16ToUTF8(std::u16string_view(units).substr(
          static_cast<size_t>(start), static_cast<size_t>(end - start)));
      block(character, ordinal++, stop);
    }
    return;
  }
  forEachCodePoint(text, [&](CodePoint p) {
    std::string character;
    appendUTF8(character, p.c);
    block(character, ordinal++, stop);
    return !stop;
  });
}

// Made texts ----------------------------------------------------------------------

std::string qk_stringWithUUID() {
  std::array<uint8_t, 16> bytes;
  randomBytes(bytes.data(), bytes.size());
  // Only the upper four bits of byte 6 and the upper two of byte 8 are fixed; the other 122 bits
  // stay random. For example AB becomes 4B in byte 6, and FF becomes BF in byte 8.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens go before bytes 4, 6, 8 and 10, which makes the groups 4, 2, 2, 2 and 6 bytes long,
    // two digits each: 32 digits and 4 hyphens fill the reserved 36.
    if (i == 4 || i == 6 || i == 8 || i == 10) out.push_back('-');
    out.push_back(kHex[bytes[i] >> 4]);
    out.push_back(kHex[bytes[i] & 0x0F]);
  }
  return out;
}

std::string qk_randomPasswordWithLength(size_t length) {
  std::string out;
  out.reserve(length);
  // 234 is the largest multiple of 26 below 256: bytes at or above it are
  // dropped, so every letter is equally likely.
  constexpr uint8_t kLimit = 234;
  uint8_t buffer[64];
  // Refills the buffer as often as needed, because the number of dropped bytes is not known
  // beforehand. A length of 0 never enters the loop and gives an empty text.
  while (out.size() < length) {
    randomBytes(buffer, sizeof buffer);
    for (uint8_t b : buffer) {
      // 233 is the last accepted value and gives 'z', as 233 % 26 is 25. Keeping 234 to 255 would
      // favour 'a' to 'v' with one more value each.
      if (b >= kLimit) continue;
      out.push_back(static_cast<char>('a' + b % 26));
      // Leaves in the middle of a buffer once the length is reached; going on would overshoot it.
      if (out.size() == length) break;
    }
  }
  return out;
}

std::string qk_randomDeliveryPassword() {
  return qk_randomPasswordWithLength(4);
}

// Byte counts ---------------------------------------------------------------------

std::string qk_formatedStringWithBytes(int64_t bytes) {
  return formatBytes(bytes, 2);
}

std::string qk_formatedStringWithBytes(int64_t bytes, size_t decimal) {
  return formatBytes(bytes, decimal);
}

// Others --------------------------------------------------------------------------

std::optional<std::string> qk_pathExtension(std::string_view path) {
  const size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  if (name.empty()) return std::nullopt;
  std::vector<std::string_view> parts;
  size_t from = 0;
  // Splits the name at every dot and keeps empty pieces, so "a." has the two pieces "a" and "".
  for (size_t dot; (dot = name.find('.', from)) != std::string_view::npos; from = dot + 1) {
    parts.push_back(name.substr(from, dot - from));
  }
  parts.push_back(name.substr(from));
  if (parts.size() < 2) return std::nullopt;
  // With a single dot the last piece is the extension. With more, the last piece is taken for a
  // version and the one before it is returned: "gear.prt.3" splits into "gear", "prt" and "3",
  // giving "prt".
  if (parts.size() == 2) return std::string(parts[1]);
  return std::string(parts[parts.size() - 2]);
}

std::string_view qk_platformPathExtension(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole path is the name. A
  // path of "/" keeps its slash above and yields an empty name.
  std::string_view name = path.substr(path.rfind('/') + 1);
  size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

std::string qk_lowercaseString(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(
      text.data(), static_cast<int32_t>(std::min<size_t>(text.size(), INT32_MAX))));
  // The root locale keeps the result independent of the user's language: "I" becomes "i" even
  // where Turkish rules would give a dotless one.
  unicode.toLower(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

void qk_copyToPasteboard(std::string_view text) {
  platform::UIPasteboard::generalPasteboard().setString(std::string(text));
}

namespace {

// Whether the code point is a letter or digit of a script that spaces its
// words: Latin, Greek, Cyrillic and the like (below the CJK blocks).
bool qkSpacedWordCharacter(char32_t c) {
  if (c < 0x80) return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
  // U+00D7 and U+00F7 are the multiplication and division signs, which sit among the Latin
  // letters, and U+2000 to U+206F is general punctuation; none of them asks for a space. Surrogate
  // halves lie above the upper bound, so the caller may pass single UTF-16 units.
  return c >= 0xC0 && c < 0x2E80 && c != 0xD7 && c != 0xF7 && !(c >= 0x2000 && c < 0x2070);
}

}  // namespace

std::string qk_joinedWords(std::string_view first, std::string_view second) {
  std::string joined(first);
  // Must come before back() and front() below, which need non-empty text. It also keeps a missing
  // word from leaving a lone space.
  if (first.empty() || second.empty()) return joined.append(second);
  const std::u16string head = qk_utf8ToUTF16(first), tail = qk_utf8ToUTF16(second);
  // Only the two units that meet decide: "Page" and "2" become "Page 2", while "Page:" and "2"
  // become "Page:2". The UTF-16 copies serve this test alone; the result is built from the
  // original bytes.
  if (qkSpacedWordCharacter(head.back()) && qkSpacedWordCharacter(tail.front())) joined += ' ';
  return joined.append(second);
}
