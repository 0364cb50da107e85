#include "foundation/values/QKStringValidators.h"

#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSRegularExpression.h"

namespace {

using platform::NSRegularExpression;

// The address grammar of RFC 5322 with a quoted local part, a dotted domain,
// a bracketed IPv4 address or a tagged literal; matched on lower case.
constexpr std::string_view kEmailPattern =
    R"re((?:[a-z0-9!#$%\&'*+/=?\^_`{|}~-]+(?:\.[a-z0-9!#$%\&'*+/=?\^_`{|}~-]+)*|"(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21\x23-\x5b\x5d-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])*")@(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\[(?:(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?)\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*[a-z0-9]:(?:[\x01-\x08\x0b\x0c\x0e-\x1f\x21-\x5a\x53-\x7f]|\\[\x01-\x09\x0b\x0c\x0e-\x7f])+)\]))re";
constexpr std::string_view kMobilePattern =
    R"re(^1([358][0-9]|4[579]|66|7[0135678]|9[89])[0-9]{8}$)re";
constexpr std::string_view kTelPattern = R"re(^0(10|2[0-5789]|\d{3})\d{7,8}$)re";
constexpr std::string_view kWebURLPattern = R"re((http|https)://([\w.]+\/?)\S*)re";

// Compiled once; an expression is immutable, so every thread shares it.
bool matchesWhole(const std::shared_ptr<NSRegularExpression>& re, std::string_view text) {
  return re && re->matchesEntireString(text);
}

#define QK_SHARED_EXPRESSION(name, pattern)                           \
  const std::shared_ptr<NSRegularExpression>& name() {                \
    static const auto* re = new std::shared_ptr<NSRegularExpression>( \
        NSRegularExpression::regularExpressionWithPattern(pattern));  \
    return *re;                                                       \
  }

QK_SHARED_EXPRESSION(emailExpression, kEmailPattern)
QK_SHARED_EXPRESSION(mobileExpression, kMobilePattern)
QK_SHARED_EXPRESSION(telExpression, kTelPattern)
QK_SHARED_EXPRESSION(webURLExpression, kWebURLPattern)

#undef QK_SHARED_EXPRESSION

bool isSkippedSpace(UChar32 c) {
  if ((c >= 0x09 && c <= 0x0D) || c == 0x85) return true;
  const int8_t type = u_charType(c);
  return type == U_SPACE_SEPARATOR || type == U_LINE_SEPARATOR || type == U_PARAGRAPH_SEPARATOR;
}

// The code point at byte i (U+FFFD for malformed UTF-8), moving i past it.
UChar32 nextCodePoint(std::string_view text, int64_t& i) {
  UChar32 c;
  U8_NEXT(reinterpret_cast<const uint8_t*>(text.data()), i, static_cast<int64_t>(text.size()), c);
  return c < 0 ? 0xFFFD : c;
}

// Resident identity numbers (GB 11643-1999, ISO 7064 MOD 11-2).
constexpr std::array<int, 17> kIDWeights = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
constexpr std::string_view kIDCheckCharacters = "10X98765432";
constexpr std::array<std::string_view, 35> kIDRegions = {
    "11", "12", "13", "14", "15", "21", "22", "23", "31", "32", "33", "34",
    "35", "36", "37", "41", "42", "43", "44", "45", "46", "50", "51", "52",
    "53", "54", "61", "62", "63", "64", "65", "71", "81", "82", "91"};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The check character of the first 17 digits; none when one is not a digit.
std::optional<char> idCheckCharacter(std::string_view first17) {
  int sum = 0;
  for (size_t i = 0; i < kIDWeights.size(); ++i) {
    if (!isDigit(first17[i])) return std::nullopt;
    sum += (first17[i] - '0') * kIDWeights[i];
  }
  return kIDCheckCharacters[static_cast<size_t>(sum % 11)];
}

// A field of the birth date read as the platform reads a text's whole number.
int leadingInt(std::string_view field) {
  const std::string terminated(field);
  const long value = std::strtol(terminated.c_str(), nullptr, 10);
  return static_cast<int>(std::clamp<long>(value, INT32_MIN, INT32_MAX));
}

// Noon, so that no daylight-saving gap of the device's time zone swallows the
// day. The fields are zero-padded: the strict formatter refuses "1990-1-1",
// which would refuse everyone born in January.
bool birthDateExists(std::string_view id) {
  static const auto* formatter = [] {
    auto* f = new platform::NSDateFormatter();
    f->setDateFormat("yyyy-MM-dd HH:mm:ss");
    return f;
  }();
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d 12:01:01", leadingInt(id.substr(6, 4)),
                leadingInt(id.substr(10, 2)), leadingInt(id.substr(12, 2)));
  return formatter->dateFromString(text).has_value();
}

// The listed emoji of the Basic Multilingual Plane, as sorted inclusive ranges.
struct CodeRange {
  uint32_t first;
  uint32_t last;
};
constexpr CodeRange kEmojiRanges[] = {
    {0x203C, 0x203C}, {0x2049, 0x2049}, {0x2122, 0x2122}, {0x2139, 0x2139}, {0x2194, 0x2199},
    {0x21A9, 0x21AA}, {0x231A, 0x231B}, {0x2328, 0x2328}, {0x23CF, 0x23CF}, {0x23E9, 0x23F3},
    {0x23F8, 0x23FA}, {0x24C2, 0x24C2}, {0x25AA, 0x25AB}, {0x25B6, 0x25B6}, {0x25C0, 0x25C0},
    {0x25FB, 0x25FE}, {0x2600, 0x2604}, {0x260E, 0x260E}, {0x2611, 0x2611}, {0x2614, 0x2615},
    {0x2618, 0x2618}, {0x261D, 0x261D}, {0x2620, 0x2620}, {0x2622, 0x2623}, {0x2626, 0x2626},
    {0x262A, 0x262A}, {0x262E, 0x262F}, {0x2638, 0x263A}, {0x2648, 0x2653}, {0x2660, 0x2660},
    {0x2663, 0x2663}, {0x2665, 0x2666}, {0x2668, 0x2668}, {0x267B, 0x267B}, {0x267F, 0x267F},
    {0x2692, 0x2694}, {0x2696, 0x2697}, {0x2699, 0x2699}, {0x269B, 0x269C}, {0x26A0, 0x26A1},
    {0x26AA, 0x26AB}, {0x26B0, 0x26B1}, {0x26BD, 0x26BE}, {0x26C4, 0x26C5}, {0x26C8, 0x26C8},
    {0x26CE, 0x26CF}, {0x26D1, 0x26D1}, {0x26D3, 0x26D4}, {0x26E9, 0x26EA}, {0x26F0, 0x26F5},
    {0x26F7, 0x26FA}, {0x26FD, 0x26FD}, {0x2702, 0x2702}, {0x2705, 0x2705}, {0x2708, 0x270D},
    {0x270F, 0x270F}, {0x2712, 0x2712}, {0x2714, 0x2714}, {0x2716, 0x2716}, {0x271D, 0x271D},
    {0x2721, 0x2721}, {0x2728, 0x2728}, {0x2733, 0x2734}, {0x2744, 0x2744}, {0x2747, 0x2747},
    {0x274C, 0x274C}, {0x274E, 0x274E}, {0x2753, 0x2755}, {0x2757, 0x2757}, {0x2763, 0x2764},
    {0x2795, 0x2797}, {0x27A1, 0x27A1}, {0x27B0, 0x27B0}, {0x27BF, 0x27BF}, {0x2934, 0x2935},
    {0x2B05, 0x2B07}, {0x2B1B, 0x2B1C}, {0x2B50, 0x2B50}, {0x2B55, 0x2B55}, {0x3030, 0x3030},
    {0x303D, 0x303D}, {0x3297, 0x3297}, {0x3299, 0x3299},
};

bool isListedEmoji(uint32_t c) {
  auto it = std::upper_bound(std::begin(kEmojiRanges), std::end(kEmojiRanges), c,
                             [](uint32_t value, const CodeRange& r) { return value < r.first; });
  return it != std::begin(kEmojiRanges) && c <= std::prev(it)->last;
}

}  // namespace

bool qk_matchWithRegular(std::string_view text, std::optional<std::string_view> pattern) {
  if (qk_isEmptyWithString(pattern)) return false;
  return matchesWhole(NSRegularExpression::regularExpressionWithPattern(*pattern), text);
}

bool qk_matchWithRegexString(std::string_view text, std::string_view pattern, uint64_t options) {
  auto re = NSRegularExpression::regularExpressionWithPattern(pattern, options);
  return re && re->numberOfMatchesInString(text) > 0;
}

bool qk_isPureInt(std::string_view text) {
  int64_t i = 0;
  const int64_t length = static_cast<int64_t>(text.size());
  auto skipSpaces = [&] {
    while (i < length) {
      int64_t next = i;
      if (!isSkippedSpace(nextCodePoint(text, next))) break;
      i = next;
    }
  };
  skipSpaces();
  if (i < length && (text[static_cast<size_t>(i)] == '+' || text[static_cast<size_t>(i)] == '-')) {
    ++i;
  }
  const int64_t digitsStart = i;
  while (i < length && isDigit(text[static_cast<size_t>(i)])) ++i;
  if (i == digitsStart) return false;
  skipSpaces();
  return i == length;
}

bool qk_isEmail(std::string_view text) {
  return qk_isEmailWithString(text);
}
bool qk_isEmailWithString(std::optional<std::string_view> text) {
  return text && matchesWhole(emailExpression(), qk_lowercaseString(*text));
}

bool qk_isMobilePhone(std::string_view text) {
  return qk_isMobilePhoneWithString(text);
}
bool qk_isMobilePhoneWithString(std::optional<std::string_view> text) {
  return text && matchesWhole(mobileExpression(), *text);
}

bool qk_isTelNumber(std::string_view text) {
  return qk_isTelNumberWithString(text);
}
bool qk_isTelNumberWithString(std::optional<std::string_view> text) {
  return text && matchesWhole(telExpression(), *text);
}

bool qk_isPersonID(std::string_view text) {
  return qk_isPersonIDWithString(text);
}
bool qk_isPersonIDWithString(std::optional<std::string_view> text) {
  if (!text) return false;
  const size_t characters = qk_utf16Length(*text);
  if (characters != 15 && characters != 18) return false;
  // A character outside ASCII fails the byte count below whatever else
  // holds; refusing it first keeps the positions below byte positions.
  if (text->size() != characters) return false;
  std::string id(*text);
  if (id.size() == 15) {
    id.insert(6, "19");
    auto check = idCheckCharacter(id);
    if (!check) return false;  // not all digits: the digit test below fails too
    id.push_back(*check);
  }
  if (std::find(kIDRegions.begin(), kIDRegions.end(), std::string_view(id).substr(0, 2)) ==
      kIDRegions.end()) {
    return false;
  }
  if (!birthDateExists(id)) return false;
  if (id.size() != 18) return false;
  if (!std::all_of(id.begin(), id.begin() + 17, isDigit)) return false;
  const char last = id[17] == 'x' ? 'X' : id[17];
  if (!isDigit(last) && last != 'X') return false;
  return idCheckCharacter(id) == last;
}

bool qk_isWebURL(std::string_view text) {
  return matchesWhole(webURLExpression(), text);
}

bool qk_isEqualIgnoreCaseToString(std::string_view text, std::optional<std::string_view> other) {
  return other && qk_lowercaseString(text) == qk_lowercaseString(*other);
}

bool qk_isIncludeSpecialCharacters(std::string_view text, std::string_view characters) {
  std::vector<UChar32> wanted;
  for (int64_t i = 0; i < static_cast<int64_t>(characters.size());) {
    wanted.push_back(nextCodePoint(characters, i));
  }
  if (wanted.empty()) return false;
  for (int64_t i = 0; i < static_cast<int64_t>(text.size());) {
    const UChar32 c = nextCodePoint(text, i);
    if (std::find(wanted.begin(), wanted.end(), c) != wanted.end()) return true;
  }
  return false;
}

bool qk_containsEmoji(std::string_view text) {
  if (text.size() < 3) return false;
  const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
  const size_t n = text.size();
  for (size_t i = 0; i < n;) {
    const uint8_t b = bytes[i];
    if (b < 0x80 || (b & 0xC0) == 0x80) {
      i += 1;
    } else if ((b & 0xE0) == 0xC0) {
      i += 2;
    } else if ((b & 0xF0) == 0xE0) {
      // A sequence cut off by the end of the text is no character at all.
      if (i + 2 >= n) return false;
      const uint32_t c =
          ((b & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu);
      if (isListedEmoji(c)) return true;
      i += 3;
    } else {
      return true;  // beyond the Basic Multilingual Plane
    }
  }
  return false;
}
