#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Value.h"

// Numbers from untrusted values: replies, user defaults and dictionaries send
// numbers and flags as numbers, as texts ("12", "true", "0x1F") or as null
// words. Both readers are pure and may run on any thread.

// A text as a number. Spaces are dropped and case ignored for the words
// ("true"/"yes" give the flag yes, "false"/"no" the flag no, "nil"/"null"/
// "<null>" no number) and for hexadecimal ("0x1F", "-0x10": 32 bits, an
// overflow reads as 4294967295). Anything else is read by the decimal number
// formatter of the current locale, which must take the whole text (grouping
// and decimal separators follow the user's region); no number when it refuses.
std::optional<platform::Number> qk_numberWithString(std::optional<std::string_view> text);

// Any value as a number: a number as it is; a text that is one of the 24
// exact word forms ("TRUE", "True", "true", "YES", ... "<null>") its flag or
// no number; a text with a "." its C-locale floating-point reading (no number
// when it is NaN or infinite); any other text its C-locale 64-bit integer
// reading from the start ("abc" is 0, "12abc" is 12). No object, the null
// marker and every other kind of value give no number.
std::optional<platform::Number> qk_numberWithAnyValue(std::nullptr_t);
std::optional<platform::Number> qk_numberWithAnyValue(std::nullopt_t);
std::optional<platform::Number> qk_numberWithAnyValue(const char* text);
std::optional<platform::Number> qk_numberWithAnyValue(std::string_view text);
std::optional<platform::Number> qk_numberWithAnyValue(const std::string& text);
std::optional<platform::Number> qk_numberWithAnyValue(const std::optional<std::string>& text);
std::optional<platform::Number> qk_numberWithAnyValue(const Json& value);
std::optional<platform::Number> qk_numberWithAnyValue(const Json* value);
std::optional<platform::Number> qk_numberWithAnyValue(const std::optional<Json>& value);
std::optional<platform::Number> qk_numberWithAnyValue(const platform::Number& number);
std::optional<platform::Number> qk_numberWithAnyValue(
    const std::optional<platform::Number>& number);
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
std::optional<platform::Number> qk_numberWithAnyValue(T number) {
  return platform::Number(number);
}

// The number as the platform's number object writes it: flags "1" and "0",
// integers in decimal, floats with at most 7 significant digits, doubles in
// their shortest exact form ("1.5", "0.1", "1718000000.73").
std::string qk_stringValue(const platform::Number& number);

// The number as T, cut toward zero; values beyond T's range saturate at its
// limits and NaN gives 0 (a plain cast would be undefined there). Flags are
// yes for any non-zero number.
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
T qk_numberValue(const platform::Number& number) {
  using Kind = platform::Number::Kind;
  if constexpr (std::is_same_v<T, bool>) {
    return number.to<bool>();
  } else {
    switch (number.kind()) {
      case Kind::Float:
      case Kind::Double: {
        const double d = number.to<double>();
        if constexpr (std::is_floating_point_v<T>) {
          return static_cast<T>(d);
        } else {
          if (std::isnan(d)) return 0;
          // Both limits as doubles: the lowest is exact, and max + 1 is the
          // power of two that first falls outside.
          constexpr double kLow = static_cast<double>(std::numeric_limits<T>::lowest());
          constexpr double kHighPlusOne =
              2.0 * static_cast<double>((std::numeric_limits<T>::max() >> 1) + 1);
          if (d <= kLow) return std::numeric_limits<T>::lowest();
          if (d >= kHighPlusOne) return std::numeric_limits<T>::max();
          return static_cast<T>(d);
        }
      }
      case Kind::UInt32:
      case Kind::UInt64: {
        const uint64_t u = number.to<uint64_t>();
        if constexpr (std::is_floating_point_v<T>) {
          return static_cast<T>(u);
        } else {
          if (u > static_cast<uint64_t>(std::numeric_limits<T>::max())) {
            return std::numeric_limits<T>::max();
          }
          return static_cast<T>(u);
        }
      }
      default: {
        const int64_t i = number.to<int64_t>();
        if constexpr (std::is_floating_point_v<T>) {
          return static_cast<T>(i);
        } else if constexpr (std::is_unsigned_v<T>) {
          if (i < 0) return 0;
          if (static_cast<uint64_t>(i) > std::numeric_limits<T>::max()) {
            return std::numeric_limits<T>::max();
          }
          return static_cast<T>(i);
        } else {
          if (i < std::numeric_limits<T>::lowest()) return std::numeric_limits<T>::lowest();
          if (i > std::numeric_limits<T>::max()) return std::numeric_limits<T>::max();
          return static_cast<T>(i);
        }
      }
    }
  }
}
