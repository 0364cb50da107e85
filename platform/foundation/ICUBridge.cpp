/*
 * Converts between nanosecond dates and ICU's millisecond dates, and between ICU's strings and
 * locales and plain UTF-8 text.
 */
#include "platform/foundation/ICUBridge.h"

#include <cmath>

namespace platform::icubridge {

std::string utf8(const icu::UnicodeString& text) {
  std::string out;
  text.toUTF8String(out);
  return out;
}

icu::Locale gregorianLocale(const std::string& identifier) {
  icu::Locale locale(identifier.c_str());
  UErrorCode status = U_ZERO_ERROR;
  locale.setKeywordValue("calendar", "gregorian", status);
  return locale;
}

SplitDate split(NSDate date) {
  int64_t nanos = date.time_since_epoch().count();
  int64_t millis = nanos / kNanosPerMilli;
  int64_t rest = nanos % kNanosPerMilli;
  // Integer division rounds towards zero, so dates before 1970 need a step down to keep the rest
  // in 0 to 999,999. For -1 ns, millis goes from 0 to -1 and rest from -1 to 999,999.
  if (rest < 0) {
    millis -= 1;
    rest += kNanosPerMilli;
  }
  return {static_cast<UDate>(millis), rest};
}

NSDate join(UDate millis, int64_t subMilliNanos) {
  // NSDate spans about 292 years either side of 1970: far inside what a
  // double holds exactly in milliseconds.
  constexpr double kMaxMillis = static_cast<double>(INT64_MAX / kNanosPerMilli);
  if (std::isnan(millis)) millis = 0;
  millis = std::floor(millis);
  // The range is checked while the value is still a double, because converting an oversized one to
  // int64_t is undefined and the multiplication below could overflow.
  if (millis >= kMaxMillis) return NSDate::max();
  if (millis <= -kMaxMillis) return NSDate::min();
  int64_t nanos = static_cast<int64_t>(millis) * kNanosPerMilli;
  return dateByAdding(NSDate(NSDate::duration(nanos)), NSDate::duration(subMilliNanos));
}

}  // namespace platform::icubridge
