#pragma once

// Conversions between the platform's values and ICU's, shared by the time
// zone, calendar and date formatter stand-ins. Not for use outside platform/.

#include <cstdint>
#include <string>
#include <type_traits>

#include <unicode/locid.h>
#include <unicode/unistr.h>
#include <unicode/utypes.h>

#include "platform/foundation/NSDate.h"

namespace platform::icubridge {

static_assert(std::is_same_v<NSDate::duration, std::chrono::nanoseconds>,
              "the conversions below count NSDate in nanoseconds");

inline constexpr int64_t kNanosPerMilli = 1000000;

std::string utf8(const icu::UnicodeString& text);

// The locale of an identifier such as "en_US_POSIX" or "zh-Hans_CN", with the
// Gregorian calendar whatever the region's default.
icu::Locale gregorianLocale(const std::string& identifier);

// An instant as ICU's whole milliseconds and the nanoseconds beyond them
// (0 to 999,999).
struct SplitDate {
  UDate millis;
  int64_t subMilliNanos;
};
SplitDate split(NSDate date);

// The inverse of split(), clamped to the range of NSDate.
NSDate join(UDate millis, int64_t subMilliNanos = 0);

}  // namespace platform::icubridge
