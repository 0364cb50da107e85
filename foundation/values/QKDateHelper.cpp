/*
 * Reads the components of dates, moves and counts dates, and turns them into text and back. The
 * qk_dateWithNew... functions read the present component, take a saturated difference and hand it
 * to the adding function of that unit. Years, months and weeks move through the calendar, while
 * days and smaller units are a fixed number of seconds, so the two paths part at daylight-saving
 * changes. The current calendar is fetched anew for each operation; the state kept between calls
 * is the China time zone and the ISO formatter, each made on first use.
 */
#include "foundation/values/QKDateHelper.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"

using platform::NSCalendar;
using platform::NSDate;
using platform::NSDateComponents;

namespace {

// A fixed length: a calendar day with a daylight-saving change in it is shorter or longer than
// this.
constexpr int64_t kSecondsPerDay = 86400;

// The share-link expiry zone.
constexpr const char* kChinaTimeZoneName = "Asia/Shanghai";

// On overflow the result stops at the end its true sign points to: INT64_MAX days times 86,400
// gives INT64_MAX, INT64_MIN days gives INT64_MIN. A zero factor cannot overflow, so comparing the
// two signs is enough.
int64_t saturatingMultiply(int64_t a, int64_t b) {
  int64_t result;
  if (__builtin_mul_overflow(a, b, &result)) return (a < 0) == (b < 0) ? INT64_MAX : INT64_MIN;
  return result;
}

// The difference can overflow only when the operands have different signs, so the sign of b alone
// tells the direction. INT64_MIN - 2024 stops at INT64_MIN and stays negative, which
// addCalendarComponents relies on to pick the right end of the range.
int64_t saturatingSubtract(int64_t a, int64_t b) {
  int64_t result;
  if (__builtin_sub_overflow(a, b, &result)) return b < 0 ? INT64_MAX : INT64_MIN;
  return result;
}

NSDateComponents componentsOf(platform::NSCalendarUnit units, NSDate date) {
  return NSCalendar::currentCalendar()->components(units, date);
}

// Unit and field must name the same component, since only the given unit is asked of the calendar.
// A field that comes back empty reads as 0.
int64_t component(platform::NSCalendarUnit unit,
                  std::optional<int64_t> NSDateComponents::*field,
                  NSDate date) {
  return (componentsOf(unit, date).*field).value_or(0);
}

// A calendar step that the calendar cannot take lands past the range of
// dates, on the side the count points to.
NSDate addCalendarComponents(NSDate date, const NSDateComponents& components, int64_t count) {
  auto moved = NSCalendar::currentCalendar()->dateByAddingComponents(components, date);
  if (moved) return *moved;
  // The count serves only for its sign here, so callers pass the same number they put into the
  // components.
  return count > 0 ? NSDate::max() : NSDate::min();
}

std::shared_ptr<platform::NSTimeZone> chinaTimeZone() {
  // Held through a pointer that is never deleted, so the zone stays usable while other static
  // objects are destroyed at exit. The language makes the first initialisation thread-safe.
  static const auto* zone = new std::shared_ptr<platform::NSTimeZone>(
      platform::NSTimeZone::timeZoneWithName(kChinaTimeZoneName));
  return *zone;
}

// The last second before the start of the given day in China Standard Time;
// day and second roll over (day 32, second -1).
NSDate lastSecondBefore(int64_t year, int64_t month, int64_t day, NSDate fallback) {
  NSDateComponents components;
  components.year = year;
  components.month = month;
  components.day = day;
  components.hour = 0;
  components.minute = 0;
  // One second back from midnight. For 2024, 12, 32 the day rolls to 1 January 2025 00:00:00 and
  // the second takes it to 31 December 2024 23:59:59, so callers may pass "day + 1" without
  // checking the length of the month.
  components.second = -1;
  // Overrides the current calendar's own zone; without it the fields would be read as device time.
  components.timeZone = chinaTimeZone();
  return NSCalendar::currentCalendar()->dateFromComponents(components).value_or(fallback);
}

// The shared ISO writer and reader: made once, never changed, and safe to use
// from several threads (the formatter locks).
const platform::NSDateFormatter& isoFormatter() {
  static const auto* formatter = [] {
    // Locale and pattern are fixed here but no time zone is set: the one formatter has to follow
    // the device's zone as it changes between calls.
    auto* made = new std::shared_ptr<platform::NSDateFormatter>(
        std::make_shared<platform::NSDateFormatter>());
    (*made)->setLocale(platform::NSLocale::localeWithLocaleIdentifier("en_US_POSIX"));
    (*made)->setDateFormat(kQKISODateFormat);
    return made;
  }();
  return **formatter;
}

std::string formatDate(NSDate date, std::string_view pattern) {
  platform::NSDateFormatter formatter;
  formatter.setDateFormat(std::string(pattern));
  return formatter.stringFromDate(date);
}

// The localised text as a printf-style format of integer arguments. The
// format comes from the resources, so it is never handed to printf itself:
// only integer conversions ("%ld", "%lld", "%d", positional "%1$ld", also
// "%@") take an argument; "%%" is a percent sign; a directive of another kind
// or without an argument left is written as it stands.
std::string formatLocalized(const std::string& format, const std::vector<int64_t>& arguments) {
  std::string out;
  // Index of the next argument for directives without a position; positional ones leave it alone.
  size_t next = 0;
  size_t i = 0;
  while (i < format.size()) {
    char c = format[i];
    if (c != '%') {
      out += c;
      ++i;
      continue;
    }
    // Remembers where the directive began, so that a refused one can be copied out unchanged.
    size_t start = i++;
    if (i < format.size() && format[i] == '%') {
      out += '%';
      ++i;
      continue;
    }
    auto digits = [&] {
      size_t from = i;
      while (i < format.size() && format[i] >= '0' && format[i] <= '9') ++i;
      return format.substr(from, i - from);
    };
    std::optional<size_t> position;
    std::string number = digits();
    if (!number.empty() && i < format.size() && format[i] == '$') {
      ++i;
      // A position of more than three digits becomes 0, which is refused below; this also keeps
      // std::stoul from throwing on a huge number.
      position = number.size() <= 3 ? std::stoul(number) : 0;
      number.clear();
    }
    std::string flags;
    // Digits not followed by '$' were already the width, with any leading zero in it: "%05ld"
    // arrives here with number "05" and skips the flags. After a position such as "%1$" the flags
    // and width are still to be read.
    if (number.empty()) {
      // Each flag once, so that the rebuilt directive stays short.
      while (i < format.size() && std::string_view("-+ 0").find(format[i]) != std::string::npos) {
        if (flags.find(format[i]) == std::string::npos) flags += format[i];
        ++i;
      }
      number = digits();
    }
    // At most 999, which bounds both buffers below; a longer width is dropped and the number
    // written without padding.
    std::string width = number.size() <= 3 ? number : "";
    // Length modifiers are skipped because the argument is always passed as a long long with
    // "lld".
    while (i < format.size() && std::string_view("hlqjzt").find(format[i]) != std::string::npos) {
      ++i;
    }
    // A format that ends inside a directive yields '\0', which is no integer conversion, so the
    // rest is copied as it stands.
    char conversion = i < format.size() ? format[i++] : '\0';
    bool integer = conversion == 'd' || conversion == 'i' || conversion == 'u' ||
                   conversion == 'D' || conversion == '@';
    size_t index = position ? *position - 1 : next;
    // Positions count from 1. For position 0 the index above has wrapped round, so 0 is refused
    // explicitly. With two arguments "%3$lld" has index 2 and is refused as well.
    if (!integer || (position && *position == 0) || index >= arguments.size()) {
      out.append(format, start, i - start);
      continue;
    }
    if (!position) ++next;
    // The longest directive is '%', four flags, three width digits, "lld" and the end mark: 12
    // characters.
    char directive[16];
    std::snprintf(directive, sizeof(directive), "%%%s%slld", flags.c_str(), width.c_str());
    char text[1024];
    int written =
        std::snprintf(text, sizeof(text), directive, static_cast<long long>(arguments[index]));
    if (written > 0) out.append(text, std::min(static_cast<size_t>(written), sizeof(text) - 1));
  }
  return out;
}

}  // namespace

// Components ----------------------------------------------------------------------

int64_t qk_year(NSDate date) {
  return component(platform::NSCalendarUnitYear, &NSDateComponents::year, date);
}
int64_t qk_month(NSDate date) {
  return component(platform::NSCalendarUnitMonth, &NSDateComponents::month, date);
}
int64_t qk_day(NSDate date) {
  return component(platform::NSCalendarUnitDay, &NSDateComponents::day, date);
}
int64_t qk_hour(NSDate date) {
  return component(platform::NSCalendarUnitHour, &NSDateComponents::hour, date);
}
int64_t qk_minute(NSDate date) {
  return component(platform::NSCalendarUnitMinute, &NSDateComponents::minute, date);
}
int64_t qk_second(NSDate date) {
  return component(platform::NSCalendarUnitSecond, &NSDateComponents::second, date);
}
int64_t qk_nanosecond(NSDate date) {
  return component(platform::NSCalendarUnitNanosecond, &NSDateComponents::nanosecond, date);
}
int64_t qk_weekday(NSDate date) {
  return component(platform::NSCalendarUnitWeekday, &NSDateComponents::weekday, date);
}
int64_t qk_weekdayOrdinal(NSDate date) {
  return component(platform::NSCalendarUnitWeekdayOrdinal, &NSDateComponents::weekdayOrdinal, date);
}
int64_t qk_weekOfMonth(NSDate date) {
  return component(platform::NSCalendarUnitWeekOfMonth, &NSDateComponents::weekOfMonth, date);
}
int64_t qk_weekOfYear(NSDate date) {
  return component(platform::NSCalendarUnitWeekOfYear, &NSDateComponents::weekOfYear, date);
}
int64_t qk_yearForWeekOfYear(NSDate date) {
  return component(platform::NSCalendarUnitYearForWeekOfYear, &NSDateComponents::yearForWeekOfYear,
                   date);
}
int64_t qk_quarter(NSDate date) {
  return component(platform::NSCalendarUnitQuarter, &NSDateComponents::quarter, date);
}

bool qk_isLeapMonth(NSDate date) {
  // The calendar reports the leap flag together with the month, so the month unit is what has to
  // be requested.
  return componentsOf(platform::NSCalendarUnitMonth, date).leapMonth.value_or(false);
}

bool qk_isLeapYear(NSDate date) {
  int64_t year = qk_year(date);
  return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

// Tests and comparisons -----------------------------------------------------------

bool qk_isToday(NSDate date) {
  NSDate now = std::chrono::system_clock::now();
  // Within a day of now, asked without subtracting the dates: those at the
  // ends of the range lie further apart than an int64_t counts. Now is far
  // from both ends, so a day either side of it is.
  const auto at = date.time_since_epoch().count();
  const auto current = now.time_since_epoch().count();
  constexpr auto kDay = std::chrono::duration_cast<NSDate::duration>(std::chrono::hours(24)).count();
  // The window is needed because the day number alone would also match another month: 1 March and
  // 1 April both give 1. Both ends are excluded, so exactly 24 hours from now is not today.
  return at > current - kDay && at < current + kDay && qk_day(date) == qk_day(now);
}

bool qk_isYesterday(NSDate date) {
  return qk_isToday(qk_dateByAddingDays(date, 1));
}

bool qk_isThisYear(NSDate date) {
  return qk_year(date) == qk_year(std::chrono::system_clock::now());
}

bool qk_isSameDayWithOtherDate(NSDate date, NSDate otherDate) {
  constexpr auto kUnits =
      platform::NSCalendarUnitYear | platform::NSCalendarUnitMonth | platform::NSCalendarUnitDay;
  // One calendar object serves both dates, so a zone change between the two reads cannot split
  // them.
  auto calendar = NSCalendar::currentCalendar();
  auto a = calendar->components(kUnits, date);
  auto b = calendar->components(kUnits, otherDate);
  return a.year == b.year && a.month == b.month && a.day == b.day;
}

bool qk_earlierThanDate(NSDate date, NSDate otherDate) {
  return date < otherDate;
}
bool qk_laterThanDate(NSDate date, NSDate otherDate) {
  return date > otherDate;
}
bool qk_equalToDate(NSDate date, NSDate otherDate) {
  return date == otherDate;
}

// Arithmetic ----------------------------------------------------------------------

NSDate qk_dateByAddingYears(NSDate date, int64_t years) {
  NSDateComponents components;
  components.year = years;
  return addCalendarComponents(date, components, years);
}

NSDate qk_dateByAddingMonths(NSDate date, int64_t months) {
  NSDateComponents components;
  components.month = months;
  return addCalendarComponents(date, components, months);
}

NSDate qk_dateByAddingWeeks(NSDate date, int64_t weeks) {
  NSDateComponents components;
  // In a step, weekOfYear is a number of weeks to move by, not a week number.
  components.weekOfYear = weeks;
  return addCalendarComponents(date, components, weeks);
}

NSDate qk_dateByAddingDays(NSDate date, int64_t days) {
  // The product saturates before the seconds are added, so a huge count still points the right way
  // and the sum can stop at the end of the range.
  return platform::dateByAddingSeconds(date, saturatingMultiply(days, kSecondsPerDay));
}
NSDate qk_dateByAddingHours(NSDate date, int64_t hours) {
  return platform::dateByAddingSeconds(date, saturatingMultiply(hours, 3600));
}
NSDate qk_dateByAddingMinutes(NSDate date, int64_t minutes) {
  return platform::dateByAddingSeconds(date, saturatingMultiply(minutes, 60));
}
NSDate qk_dateByAddingSeconds(NSDate date, int64_t seconds) {
  return platform::dateByAddingSeconds(date, seconds);
}

NSDate qk_dateWithNewYear(NSDate date, int64_t year) {
  return qk_dateByAddingYears(date, saturatingSubtract(year, qk_year(date)));
}
NSDate qk_dateWithNewMonth(NSDate date, int64_t month) {
  return qk_dateByAddingMonths(date, saturatingSubtract(month, qk_month(date)));
}
NSDate qk_dateWithNewDay(NSDate date, int64_t day) {
  // Values outside the month roll over: day 0 on 15 March is a step of -15 days, which lands on
  // the last day of February.
  return qk_dateByAddingDays(date, saturatingSubtract(day, qk_day(date)));
}
NSDate qk_dateWithNewHour(NSDate date, int64_t hour) {
  return qk_dateByAddingHours(date, saturatingSubtract(hour, qk_hour(date)));
}
NSDate qk_dateWithNewMinutes(NSDate date, int64_t minute) {
  return qk_dateByAddingMinutes(date, saturatingSubtract(minute, qk_minute(date)));
}
NSDate qk_dateWithNewSecends(NSDate date, int64_t second) {
  return qk_dateByAddingSeconds(date, saturatingSubtract(second, qk_second(date)));
}

NSDate qk_dateFromOtherDate(NSDate date, NSDate otherDate, platform::NSCalendarUnit unitFlags) {
  // Larger units go first because a month step can clamp the day. From 31 January with month and
  // day taken from 15 April, three months on is 30 April, then -15 days gives 15 April. Each step
  // reads its component from the result so far, not from the original date.
  NSDate result = date;
  if (unitFlags & platform::NSCalendarUnitYear) {
    result = qk_dateWithNewYear(result, qk_year(otherDate));
  }
  if (unitFlags & platform::NSCalendarUnitMonth) {
    result = qk_dateWithNewMonth(result, qk_month(otherDate));
  }
  if (unitFlags & platform::NSCalendarUnitDay) {
    result = qk_dateWithNewDay(result, qk_day(otherDate));
  }
  if (unitFlags & platform::NSCalendarUnitHour) {
    result = qk_dateWithNewHour(result, qk_hour(otherDate));
  }
  if (unitFlags & platform::NSCalendarUnitMinute) {
    result = qk_dateWithNewMinutes(result, qk_minute(otherDate));
  }
  if (unitFlags & platform::NSCalendarUnitSecond) {
    result = qk_dateWithNewSecends(result, qk_second(otherDate));
  }
  return result;
}

NSDate qk_lastSecendDateOfDay(NSDate date) {
  auto day = componentsOf(
      platform::NSCalendarUnitYear | platform::NSCalendarUnitMonth | platform::NSCalendarUnitDay,
      date);
  // The day is the one the device shows, and only its numbers are carried into China time: 22:00
  // on 1 March in New York gives 1 March 23:59:59 +0800.
  return lastSecondBefore(*day.year, *day.month, *day.day + 1, date);
}

NSDate qk_lastDayOfYear(NSDate date) {
  return lastSecondBefore(qk_year(date) + 1, 1, 1, date);
}

// Counting ------------------------------------------------------------------------

int64_t qk_numberOfDaysFromDate(NSDate fromDate, NSDate toDate) {
  auto calendar = NSCalendar::calendarWithIdentifier(platform::NSCalendarIdentifierGregorian);
  calendar->setTimeZone(platform::NSTimeZone::systemTimeZone());
  calendar->setFirstWeekday(2);
  // Both ends are cut to midnight so that the times of day drop out: 1 March 23:59 to 2 March
  // 00:01 counts 1 here and 0 in qk_numberOfDaysWithOtherDate.
  NSDate from = calendar->startOfDayForDate(fromDate);
  NSDate to = calendar->startOfDayForDate(toDate);
  return calendar->components(platform::NSCalendarUnitDay, from, to).day.value_or(0);
}

int64_t qk_numberOfDaysWithOtherDate(NSDate date, NSDate otherDate) {
  return NSCalendar::currentCalendar()
      ->components(platform::NSCalendarUnitDay, date, otherDate)
      .day.value_or(0);
}

// Texts ---------------------------------------------------------------------------

std::string qk_stringWithFormat(NSDate date, std::string_view format) {
  return formatDate(date, format);
}

std::string qk_stringWithISOFormat(NSDate date) {
  return isoFormatter().stringFromDate(date);
}

std::string qk_readableString(NSDate date) {
  // The word goes beside the formatted time, not into the pattern, where its
  // letters would read as pattern fields.
  if (qk_isToday(date))
    return QKUnity::getLocalizedString("Today") + " " + formatDate(date, "HH:mm");
  // Today and yesterday are asked before the year, so on 1 January the day before still reads as
  // "Yesterday" although its year differs.
  if (qk_isYesterday(date)) {
    return QKUnity::getLocalizedString("Yesterday") + " " + formatDate(date, "HH:mm");
  }
  if (qk_isThisYear(date)) return formatDate(date, "MM-dd HH:mm");
  return formatDate(date, "yyyy-MM-dd HH:mm");
}

std::string qk_intervalDisplayStringWithOtherDate(NSDate date, NSDate otherDate) {
  // Asked for together, the units split the span between them: 26 hours in a plain week are 1 day,
  // 2 hours and 0 minutes. Seconds are not requested and so drop out.
  auto left = NSCalendar::currentCalendar()->components(
      platform::NSCalendarUnitDay | platform::NSCalendarUnitHour | platform::NSCalendarUnitMinute,
      date, otherDate);
  int64_t d = left.day.value_or(0);
  int64_t h = left.hour.value_or(0);
  int64_t m = left.minute.value_or(0);
  const char* key;
  std::vector<int64_t> arguments;
  // A past expiry gives components of zero or less and ends up here, as does a span under one
  // minute.
  if (d <= 0 && h <= 0 && m <= 0) {
    key = "Expired";
  } else if (d <= 0 && h <= 0) {
    key = "Expired in some minutes";
    arguments = {m};
  } else if (d <= 0 && m <= 0) {
    key = "Expired in some hours";
    arguments = {h};
  } else if (d <= 0) {
    key = "Expired in some hours and some minutes";
    arguments = {h, m};
  } else if (h <= 0 && m <= 0) {
    key = "Expired in some days";
    arguments = {d};
  } else {
    // Taken whenever a day count comes with hours or minutes, so one of the two may be 0: 24 hours
    // and 5 minutes pass {1, 0, 5}.
    key = "Expired in some days and some hours and some minutes";
    arguments = {d, h, m};
  }
  // The order of the arguments is a contract with the translations: days, hours, minutes, without
  // the units the key does not name.
  return formatLocalized(QKUnity::getLocalizedString(key), arguments);
}

std::optional<NSDate> qk_dateWithString(std::string_view text, std::string_view format) {
  platform::NSDateFormatter formatter;
  // No locale is set, unlike in isoFormatter, so the text is read by the rules of the current
  // locale.
  formatter.setDateFormat(std::string(format));
  return formatter.dateFromString(std::string(text));
}

std::optional<NSDate> qk_dateWithISOFormatString(std::string_view text) {
  return isoFormatter().dateFromString(std::string(text));
}

double qk_timeIntervalSince1970() {
  return platform::timeIntervalSince1970(std::chrono::system_clock::now());
}

std::string qk_timeIntervalStringSince1970() {
  return qk_stringWithDouble(qk_timeIntervalSince1970());
}
