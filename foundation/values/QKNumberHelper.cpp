#include "foundation/values/QKNumberHelper.h"

#include <unicode/locid.h>
#include <unicode/numfmt.h>
#include <unicode/unistr.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include <locale.h>

#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSLocale.h"

namespace {

// A word's result: a flag, or no number at all.
using Word = std::optional<bool>;

const std::map<std::string, Word, std::less<>>& lowerCaseWords() {
  static const auto* words = new std::map<std::string, Word, std::less<>>{
      {"true", true},        {"yes", true},          {"false", false},         {"no", false},
      {"nil", std::nullopt}, {"null", std::nullopt}, {"<null>", std::nullopt},
  };
  return *words;
}

const std::map<std::string, Word, std::less<>>& exactWords() {
  static const auto* words = [] {
    auto* table = new std::map<std::string, Word, std::less<>>;
    for (const char* w : {"TRUE", "True", "true", "YES", "Yes", "yes"}) table->emplace(w, true);
    for (const char* w : {"FALSE", "False", "false", "NO", "No", "no"}) table->emplace(w, false);
    for (const char* w : {"NIL", "Nil", "nil", "NULL", "Null", "null", "(NULL)", "(Null)", "(null)",
                          "<NULL>", "<Null>", "<null>"}) {
      table->emplace(w, std::nullopt);
    }
    return table;
  }();
  return *words;
}

std::optional<platform::Number> wordNumber(const Word& word) {
  if (!word) return std::nullopt;
  return platform::Number(*word);
}

locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The hexadecimal digits at the start of the text as an unsigned 32-bit value
// (white space before them skipped, an overflow reading as the largest value);
// none without a digit.
std::optional<uint32_t> scanHex32(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && (text[i] == '\t' || text[i] == '\n' || text[i] == '\r' ||
                             text[i] == '\v' || text[i] == '\f')) {
    ++i;
  }
  if (i >= text.size() || hexDigit(text[i]) < 0) return std::nullopt;
  uint64_t value = 0;
  for (; i < text.size() && hexDigit(text[i]) >= 0; ++i) {
    value = value * 16 + static_cast<uint64_t>(hexDigit(text[i]));
    if (value > UINT32_MAX) value = static_cast<uint64_t>(UINT32_MAX) + 1;  // stays saturated
  }
  return value > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(value);
}

// The current locale's decimal formatter; one per thread, since ICU's
// formatters are not meant for use from several threads at once, and made
// again when the locale changes.
icu::NumberFormat* decimalFormatter() {
  struct Cache {
    std::string identifier;
    std::unique_ptr<icu::NumberFormat> format;
  };
  thread_local Cache cache;
  const std::string identifier = platform::NSLocale::currentLocale()->localeIdentifier();
  if (!cache.format || cache.identifier != identifier) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(
        icu::Locale::createCanonical(identifier.c_str()), UNUM_DECIMAL, status));
    if (U_FAILURE(status)) format.reset();
    cache.identifier = identifier;
    cache.format = std::move(format);
  }
  return cache.format.get();
}

std::optional<platform::Number> parseDecimal(std::string_view text) {
  // The formatter decides on signs; spaces around the number are allowed.
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return std::nullopt;
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  if (text.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
  icu::NumberFormat* format = decimalFormatter();
  if (!format) return std::nullopt;
  const icu::UnicodeString input = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  icu::Formattable result;
  icu::ParsePosition position(0);
  format->parse(input, result, position);
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  switch (result.getType()) {
    case icu::Formattable::kLong:
    case icu::Formattable::kInt64: {
      const int64_t value = result.getInt64(status);
      if (U_FAILURE(status)) return std::nullopt;
      return platform::Number(value);
    }
    default: {
      const double value = result.getDouble(status);
      if (U_FAILURE(status)) return std::nullopt;
      return platform::Number(value);
    }
  }
}

std::optional<platform::Number> anyText(std::string_view text) {
  const auto& words = exactWords();
  if (auto word = words.find(text); word != words.end()) return wordNumber(word->second);
  const std::string terminated(text);
  if (text.find('.') != std::string_view::npos) {
    const double value = strtod_l(terminated.c_str(), nullptr, cLocale());
    if (!std::isfinite(value)) return std::nullopt;
    return platform::Number(value);
  }
  // Out of range reads as the nearest limit, as strtoll answers it.
  const long long value = strtoll_l(terminated.c_str(), nullptr, 10, cLocale());
  return platform::Number(static_cast<int64_t>(value));
}

}  // namespace

std::optional<platform::Number> qk_numberWithString(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  const std::string s = asciiLower(qk_trimAll(*text));
  if (s.empty()) return std::nullopt;
  const auto& words = lowerCaseWords();
  if (auto word = words.find(s); word != words.end()) return wordNumber(word->second);
  int64_t sign = 0;
  if (s.starts_with("0x")) {
    sign = 1;
  } else if (s.starts_with("-0x")) {
    sign = -1;
  }
  if (sign != 0) {
    auto value = scanHex32(std::string_view(s).substr(sign > 0 ? 2 : 3));
    if (!value) return std::nullopt;
    return platform::Number(sign * static_cast<int64_t>(*value));
  }
  return parseDecimal(*text);
}

std::optional<platform::Number> qk_numberWithAnyValue(std::nullptr_t) {
  return std::nullopt;
}
std::optional<platform::Number> qk_numberWithAnyValue(std::nullopt_t) {
  return std::nullopt;
}
std::optional<platform::Number> qk_numberWithAnyValue(const char* text) {
  if (!text) return std::nullopt;
  return anyText(text);
}
std::optional<platform::Number> qk_numberWithAnyValue(std::string_view text) {
  return anyText(text);
}
std::optional<platform::Number> qk_numberWithAnyValue(const std::string& text) {
  return anyText(text);
}
std::optional<platform::Number> qk_numberWithAnyValue(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return anyText(*text);
}
std::optional<platform::Number> qk_numberWithAnyValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::boolean:
      return platform::Number(value.get<bool>());
    case Json::value_t::number_integer:
      return platform::Number(value.get<int64_t>());
    case Json::value_t::number_unsigned:
      return platform::Number(value.get<uint64_t>());
    case Json::value_t::number_float:
      return platform::Number(value.get<double>());
    case Json::value_t::string:
      return anyText(value.get_ref<const Json::string_t&>());
    default:
      return std::nullopt;
  }
}
std::optional<platform::Number> qk_numberWithAnyValue(const Json* value) {
  if (!value) return std::nullopt;
  return qk_numberWithAnyValue(*value);
}
std::optional<platform::Number> qk_numberWithAnyValue(const std::optional<Json>& value) {
  if (!value) return std::nullopt;
  return qk_numberWithAnyValue(*value);
}
std::optional<platform::Number> qk_numberWithAnyValue(const platform::Number& number) {
  return number;
}
std::optional<platform::Number> qk_numberWithAnyValue(
    const std::optional<platform::Number>& number) {
  return number;
}

std::string qk_stringValue(const platform::Number& number) {
  using Kind = platform::Number::Kind;
  switch (number.kind()) {
    case Kind::Bool:
      return number.to<bool>() ? "1" : "0";
    case Kind::UInt32:
    case Kind::UInt64:
      return std::to_string(number.to<uint64_t>());
    case Kind::Float: {
      char buffer[32];
      std::snprintf(buffer, sizeof buffer, "%.7g", number.to<double>());
      return buffer;
    }
    case Kind::Double: {
      char buffer[32];
      auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, number.to<double>());
      if (error != std::errc()) return "0";
      return std::string(buffer, end);
    }
    default:
      return std::to_string(number.to<int64_t>());
  }
}
