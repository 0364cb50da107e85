/*
 * Converts between values and the texts shown for them: file sizes, dates, colours and hex digits,
 * and it also measures a text's length in GB18030. Dates for display are first shifted by the
 * device's offset from GMT and then read in GMT, so plain UTC day arithmetic works on local days.
 * compareDate relies on this and expects an instant that is already shifted.
 */
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>

#include <unicode/ucnv.h>

#include "foundation/util/QKUnity.h"
#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSTimeZone.h"

namespace {

using platform::NSDate;

constexpr const char* kDateTimeFormat = "yyyy-MM-dd HH:mm:ss";

// The format must take exactly one double. Text beyond 63 characters would be cut, which the file
// sizes do not reach.
std::string printed(const char* format, double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, value);
  return buffer;
}

// The device's wall clock at the instant, as an instant whose UTC fields
// show it.
NSDate shifted(NSDate date) {
  // The offset is the one in force at that date, so daylight saving follows the date and not
  // today. At 8 hours ahead, 20:00 UTC becomes 04:00 of the next day.
  return platform::dateByAddingSeconds(
      date, platform::NSTimeZone::systemTimeZone()->secondsFromGMTForDate(date));
}

std::string utcString(NSDate date, const char* pattern) {
  platform::NSDateFormatter formatter;
  formatter.setTimeZone(platform::NSTimeZone::timeZoneWithName("GMT"));
  formatter.setDateFormat(pattern);
  return formatter.stringFromDate(date);
}

// floor rounds towards the past, so an instant before 1970 also falls on its own day; a plain cast
// would round towards zero.
std::chrono::sys_days utcDay(NSDate date) {
  return std::chrono::floor<std::chrono::days>(date);
}

// An instant that many seconds after 1970, kept inside the range of dates.
NSDate dateSince1970(double seconds) {
  constexpr double kLimit = 9.0e9;  // well inside the ±292 years of NSDate
  // Converting a double to integer ticks is undefined when the result does not fit, so large
  // values are caught first. NaN slips through both comparisons, so callers must test for it.
  if (seconds >= kLimit) return platform::dateByAddingSeconds(NSDate(), int64_t{1} << 40);
  if (seconds <= -kLimit) return platform::dateByAddingSeconds(NSDate(), -(int64_t{1} << 40));
  return NSDate(
      std::chrono::duration_cast<NSDate::duration>(std::chrono::duration<double>(seconds)));
}

int hexDigit(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  return 0;
}

// A missing or invalid digit counts as 0: "1f" gives 31, "A" gives 160 and an empty pair 0.
int hexPair(std::u16string_view pair) {
  return 16 * (pair.size() > 0 ? hexDigit(pair[0]) : 0) + (pair.size() > 1 ? hexDigit(pair[1]) : 0);
}

}  // namespace

std::string QKUnity::fileSizeFormat(int64_t size) {
  float value = static_cast<float>(static_cast<double>(size) / 1024.0);
  std::string text;
  if (size == 0) {
    text = "0KB";
  } else if (size >= 1 && size <= 1024) {
    text = "1KB";
  } else {
    // One decimal of the size in KB: 1536 bytes give "1.5KB".
    text = printed("%.1fKB", value);
  }
  static constexpr const char* kUnits[] = {"%.1fMB", "%.1fGB", "%.1fTB"};
  for (const char* unit : kUnits) {
    // Moves up a unit only above 1024, so exactly 1 MiB stays "1024.0KB". 5 MiB starts as 5120 KB,
    // becomes "5.0MB" and stops there.
    if (!(value > 1024.0f)) break;
    value /= 1024.0f;
    text = printed(unit, value);
  }
  return text;
}

std::string QKUnity::fileSizeFormat(const std::optional<std::string>& size) {
  return fileSizeFormat(size ? qk_longLongValue(*size) : 0);
}

std::string QKUnity::currentDateTime() {
  return currentDateTimeWithFormat(kDateTimeFormat);
}

std::string QKUnity::currentDateTimeWithFormat(const std::string& pattern) {
  return qk_stringWithFormat(std::chrono::system_clock::now(), pattern);
}

std::optional<std::string> QKUnity::dateFormat(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  std::optional<NSDate> date = qk_dateWithString(*text, kDateTimeFormat);
  if (!date) return std::nullopt;
  // The shift must happen exactly once, since compareDate shifts only the current time.
  return compareDate(shifted(*date));
}

std::optional<std::string> QKUnity::dateFormat(double millisecondsSince1970) {
  // Keeps NaN and infinities away from the conversion to a date.
  if (!std::isfinite(millisecondsSince1970)) return std::nullopt;
  // Whole seconds, written and read back in the device's time zone.
  NSDate date = dateSince1970(std::trunc(millisecondsSince1970 / 1000));
  return dateFormat(qk_stringWithFormat(date, kDateTimeFormat));
}

std::string QKUnity::compareDate(NSDate shiftedDate) {
  NSDate now = shifted(std::chrono::system_clock::now());
  std::chrono::year_month_day day{utcDay(shiftedDate)};
  std::chrono::year_month_day today{utcDay(now)};
  // The year is compared before the days, so on 1 January the day before appears as a date and not
  // as yesterday.
  if (day.year() != today.year()) return utcString(shiftedDate, "yyyy-MM-dd");
  std::string time = utcString(shiftedDate, "HH:mm:ss");
  // Counts calendar days, not spans of 24 hours: 23:59 and 00:01 of the next day are 1 apart.
  // Future days give a negative count and take the default, as do those more than two days back.
  switch ((utcDay(now) - utcDay(shiftedDate)).count()) {
    case 0:
      return "今天 " + time;
    case 1:
      return "昨天 " + time;
    case 2:
      return "前天 " + time;
    default:
      return utcString(shiftedDate, kDateTimeFormat);
  }
}

std::string QKUnity::timeString(const std::string& text, int64_t divisor) {
  // The divisor brings the number to seconds, for example 1000 for milliseconds. A divisor of 0
  // gives infinity or NaN in float arithmetic, which ends as an empty text below.
  float seconds = qk_floatValue(text) / static_cast<float>(divisor);
  if (!std::isfinite(seconds)) return "";
  return qk_stringWithFormat(dateSince1970(seconds), "yyyy-MM-dd HH:mm");
}

bool QKUnity::isJudgeTimeWithStartTime(const std::string& startTime, const std::string& endTime) {
  // Now to the second, as a date text would give it.
  std::optional<NSDate> now =
      qk_dateWithString(currentDateTimeWithFormat(kDateTimeFormat), kDateTimeFormat);
  std::optional<NSDate> start = qk_dateWithString(startTime, kDateTimeFormat);
  std::optional<NSDate> end = qk_dateWithString(endTime, kDateTimeFormat);
  // Both ends are excluded, and a time that does not parse makes the answer false.
  return now && start && end && *start < *now && *now < *end;
}

// Counts bytes in GB18030, not words: an ASCII letter takes one and a common Chinese character
// two, so "ab中" gives 4.
long QKUnity::wordsNumber(const std::string& text) {
  std::u16string units = qk_utf8ToUTF16(text);
  if (units.empty()) return 0;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<UConverter, decltype(&ucnv_close)> converter(ucnv_open("GB18030", &status),
                                                               &ucnv_close);
  if (U_FAILURE(status)) return 0;
  // With no buffer and a capacity of 0, ICU only works out the length and reports an overflow.
  // That status is therefore the expected one and not a failure.
  int32_t length = ucnv_fromUChars(converter.get(), nullptr, 0, units.data(),
                                   static_cast<int32_t>(units.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return 0;
  return length;
}

std::optional<std::string> QKUnity::trim(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return qk_trim(*text);
}

// Skips the first character, whatever it is, and reads six hex digits: "#FF8000" gives red 1,
// green 128 / 255 and blue 0, fully opaque. Fewer than 7 UTF-16 units give no colour, and anything
// after the seventh is ignored.
std::optional<platform::UIColor> QKUnity::getColor(const std::string& text) {
  std::u16string units = qk_utf8ToUTF16(text);
  if (units.size() < 7) return std::nullopt;
  std::u16string_view digits = std::u16string_view(units).substr(1, 6);
  auto component = [&](size_t pair) {
    return static_cast<float>(hexPair(digits.substr(pair * 2, 2))) / 255.0f;
  };
  return platform::UIColor::colorWithRed(component(0), component(1), component(2), 1);
}

// Reads the first two characters as hex, not decimal: "10" gives 16. Further characters are
// ignored.
int QKUnity::stringToInt(const std::string& text) {
  return hexPair(qk_utf8ToUTF16(text));
}
