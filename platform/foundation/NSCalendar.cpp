/*
 * Converts between NSDate and Gregorian components by handing the work to ICU calendars. Date
 * operations build a fresh ICU calendar through makeCalendar(), which copies the settings under
 * the mutex, so no ICU calendar is shared between threads. ICU works here in whole milliseconds,
 * so an NSDate is split first, and the nanoseconds below a millisecond are either carried beside
 * the calendar and joined again or dropped on purpose. Methods returning an optional use an empty
 * one for counts beyond 32 bits, unsupported units and ICU failures.
 */
#include "platform/foundation/NSCalendar.h"

#include <climits>

#include <unicode/dtfmtsym.h>
#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include "platform/foundation/ICUBridge.h"

namespace platform {

namespace {

constexpr int64_t kNanosPerSecond = 1000000000;

// ICU's set() and add() take 32-bit amounts, and a plain cast would wrap: 2 to the 40th would turn
// into 0 and pass as a valid count.
bool fitsInt32(int64_t value) {
  return value >= INT32_MIN && value <= INT32_MAX;
}

}  // namespace

NSCalendar::NSCalendar(std::shared_ptr<NSTimeZone> timeZone, std::shared_ptr<NSLocale> locale)
    : timeZone_(std::move(timeZone)), locale_(std::move(locale)) {}

std::shared_ptr<NSCalendar> NSCalendar::currentCalendar() {
  // The constructor is private, so std::make_shared could not reach it.
  return std::shared_ptr<NSCalendar>(
      new NSCalendar(NSTimeZone::systemTimeZone(), NSLocale::currentLocale()));
}

std::shared_ptr<NSCalendar> NSCalendar::calendarWithIdentifier(const std::string& identifier) {
  if (identifier != NSCalendarIdentifierGregorian) return nullptr;
  return currentCalendar();
}

std::shared_ptr<NSTimeZone> NSCalendar::timeZone() const {
  std::lock_guard lock(mutex_);
  return timeZone_;
}

// Null leaves the old zone in place, because makeCalendar() dereferences its copy without a check.
void NSCalendar::setTimeZone(std::shared_ptr<NSTimeZone> timeZone) {
  if (!timeZone) return;
  std::lock_guard lock(mutex_);
  timeZone_ = std::move(timeZone);
}

std::shared_ptr<NSLocale> NSCalendar::locale() const {
  std::lock_guard lock(mutex_);
  return locale_;
}

void NSCalendar::setLocale(std::shared_ptr<NSLocale> locale) {
  if (!locale) return;
  std::lock_guard lock(mutex_);
  locale_ = std::move(locale);
}

// Asks a built calendar instead of reading firstWeekday_, which is empty until it is set; the
// locale's own first weekday then comes back. ICU also numbers Sunday as 1, so no shift is needed.
int64_t NSCalendar::firstWeekday() const {
  auto calendar = makeCalendar();
  UErrorCode status = U_ZERO_ERROR;
  return calendar->getFirstDayOfWeek(status);
}

void NSCalendar::setFirstWeekday(int64_t weekday) {
  if (weekday < 1 || weekday > 7) return;
  std::lock_guard lock(mutex_);
  firstWeekday_ = weekday;
}

// Copies the three settings in one locked block, so they belong together even if a setter runs
// meanwhile. The ICU work happens after the lock is released, and the copied pointers keep the
// zone and locale alive until then.
std::unique_ptr<icu::Calendar> NSCalendar::makeCalendar() const {
  std::shared_ptr<NSTimeZone> timeZone;
  std::shared_ptr<NSLocale> locale;
  std::optional<int64_t> firstWeekday;
  {
    std::lock_guard lock(mutex_);
    timeZone = timeZone_;
    locale = locale_;
    firstWeekday = firstWeekday_;
  }
  UErrorCode status = U_ZERO_ERROR;
  // ICU adopts the raw zone pointer and deletes it with the calendar, hence release().
  auto calendar = std::make_unique<icu::GregorianCalendar>(
      timeZone->makeICUTimeZone().release(), icubridge::gregorianLocale(locale->localeIdentifier()),
      status);
  // Overrides the first weekday alone; the minimum days of the first week stay those of the
  // locale.
  if (firstWeekday) {
    calendar->setFirstDayOfWeek(static_cast<UCalendarDaysOfWeek>(*firstWeekday));
  }
  return calendar;
}

NSDateComponents NSCalendar::components(NSCalendarUnit units, NSDate date) const {
  auto calendar = makeCalendar();
  UErrorCode status = U_ZERO_ERROR;
  auto [millis, subMilliNanos] = icubridge::split(date);
  calendar->setTime(millis, status);
  auto field = [&](UCalendarDateFields f) -> int64_t { return calendar->get(f, status); };

  NSDateComponents out;
  if (units & NSCalendarUnitEra) out.era = field(UCAL_ERA);
  if (units & NSCalendarUnitYear) out.year = field(UCAL_YEAR);
  if (units & NSCalendarUnitMonth) {
    // ICU counts months from 0, so March arrives as 2.
    out.month = field(UCAL_MONTH) + 1;
    // Gregorian months are never leap months; other calendars may have them.
    out.leapMonth = field(UCAL_IS_LEAP_MONTH) != 0;
  }
  if (units & NSCalendarUnitDay) out.day = field(UCAL_DATE);
  if (units & NSCalendarUnitHour) out.hour = field(UCAL_HOUR_OF_DAY);
  if (units & NSCalendarUnitMinute) out.minute = field(UCAL_MINUTE);
  if (units & NSCalendarUnitSecond) out.second = field(UCAL_SECOND);
  if (units & NSCalendarUnitNanosecond) {
    // ICU knows the milliseconds only, so the split-off rest is added: 123 ms and 456789 ns give
    // 123456789.
    out.nanosecond = field(UCAL_MILLISECOND) * icubridge::kNanosPerMilli + subMilliNanos;
  }
  if (units & NSCalendarUnitWeekday) out.weekday = field(UCAL_DAY_OF_WEEK);
  if (units & NSCalendarUnitWeekdayOrdinal) out.weekdayOrdinal = field(UCAL_DAY_OF_WEEK_IN_MONTH);
  // Integer division on the month counted from 0: October is 9, and 9 / 3 + 1 is 4.
  if (units & NSCalendarUnitQuarter) out.quarter = field(UCAL_MONTH) / 3 + 1;
  if (units & NSCalendarUnitWeekOfMonth) out.weekOfMonth = field(UCAL_WEEK_OF_MONTH);
  if (units & NSCalendarUnitWeekOfYear) out.weekOfYear = field(UCAL_WEEK_OF_YEAR);
  if (units & NSCalendarUnitYearForWeekOfYear) out.yearForWeekOfYear = field(UCAL_YEAR_WOY);
  return out;
}

namespace {

// A span of time as whole milliseconds and the nanoseconds beyond them
// (below a millisecond), both of the span's sign.
struct SpanParts {
  int64_t millis;
  int64_t nanos;
};

// Carries whole milliseconds out of the nanoseconds, then borrows one millisecond if the signs
// still differ. 86400000 ms and -300000 ns become 86399999 ms and 700000 ns; the negated input
// gives the negated result. With zero milliseconds the nanoseconds alone hold the sign.
SpanParts towardZero(int64_t millis, int64_t nanos) {
  millis += nanos / icubridge::kNanosPerMilli;
  nanos %= icubridge::kNanosPerMilli;
  if (millis > 0 && nanos < 0) {
    --millis;
    nanos += icubridge::kNanosPerMilli;
  } else if (millis < 0 && nanos > 0) {
    ++millis;
    nanos -= icubridge::kNanosPerMilli;
  }
  return {millis, nanos};
}

}  // namespace

NSDateComponents NSCalendar::components(NSCalendarUnit units, NSDate from, NSDate to) const {
  auto calendar = makeCalendar();
  UErrorCode status = U_ZERO_ERROR;
  auto start = icubridge::split(from);
  auto end = icubridge::split(to);
  // The whole span as milliseconds and the nanoseconds beyond them: two
  // NSDates may lie further apart than an int64_t counts in nanoseconds.
  SpanParts span = towardZero(static_cast<int64_t>(end.millis) - static_cast<int64_t>(start.millis),
                              end.subMilliNanos - start.subMilliNanos);
  // Calendar units count on whole milliseconds; aiming at the start plus the
  // span cut toward zero keeps the rest below them of the span's sign.
  UDate target = start.millis + static_cast<double>(span.millis);
  // fieldDifference() measures from the calendar's current time, so it has to stand at the start
  // before the first count.
  calendar->setTime(start.millis, status);

  NSDateComponents out;
  auto countCalendarUnit = [&](NSCalendarUnit unit, UCalendarDateFields field,
                               std::optional<int64_t>& slot) {
    // A unit not asked for leaves the calendar where it is, so its time falls to the smaller
    // units: 1 February to 1 March 2024 without months is 29 days.
    if (!(units & unit)) return;
    UErrorCode fieldStatus = U_ZERO_ERROR;
    // Besides counting, ICU moves the calendar forward by the count. The next call therefore sees
    // only the rest, which is why the calls below must run from year to day.
    int32_t count = calendar->fieldDifference(target, field, fieldStatus);
    // Each unit has its own status, since ICU calls do nothing once handed a failed one; a failed
    // count reads 0.
    slot = U_SUCCESS(fieldStatus) ? count : 0;
  };
  countCalendarUnit(NSCalendarUnitYear, UCAL_YEAR, out.year);
  countCalendarUnit(NSCalendarUnitMonth, UCAL_MONTH, out.month);
  countCalendarUnit(NSCalendarUnitDay, UCAL_DATE, out.day);

  // Hours and smaller are elapsed time, whatever the zone does meanwhile.
  UDate reached = calendar->getTime(status);
  // Takes off what the calendar units used up in real time. Noon to noon across New York's spring
  // change is one day of 82800000 ms, leaving 0 hours.
  SpanParts rest = towardZero(span.millis - static_cast<int64_t>(reached - start.millis), span.nanos);
  auto countFixedUnit = [&](NSCalendarUnit unit, int64_t nanos, std::optional<int64_t>& slot) {
    if (!(units & unit)) return;
    if (nanos >= icubridge::kNanosPerMilli) {
      // Both parts share the sign, so the nanoseconds never carry a whole unit.
      const int64_t millis = nanos / icubridge::kNanosPerMilli;
      slot = rest.millis / millis;
      rest.millis %= millis;
    } else {
      // Joins both parts for units below a millisecond: 3599999 ms and 700000 ns are 3599999700000
      // ns.
      slot = rest.millis * (icubridge::kNanosPerMilli / nanos) + rest.nanos / nanos;
      rest = {0, rest.nanos % nanos};
    }
  };
  // Order matters here too, as each call keeps only its remainder in rest. 7384000 ms gives 2
  // hours, then 3 minutes, then 4 seconds.
  countFixedUnit(NSCalendarUnitHour, 3600 * kNanosPerSecond, out.hour);
  countFixedUnit(NSCalendarUnitMinute, 60 * kNanosPerSecond, out.minute);
  countFixedUnit(NSCalendarUnitSecond, kNanosPerSecond, out.second);
  countFixedUnit(NSCalendarUnitNanosecond, 1, out.nanosecond);
  return out;
}

std::optional<NSDate> NSCalendar::dateFromComponents(const NSDateComponents& components) const {
  auto calendar = makeCalendar();
  if (components.timeZone)
    calendar->adoptTimeZone(components.timeZone->makeICUTimeZone().release());
  // A new ICU calendar holds the current time; without clearing, missing fields would take today's
  // values. The time zone survives this.
  calendar->clear();
  auto setField = [&](const std::optional<int64_t>& value, UCalendarDateFields field,
                      int64_t offset) {
    if (!value) return true;
    // The value is tested first so that adding the offset cannot overflow; the second test catches
    // the lowest 32-bit month, which no longer fits after -1.
    if (!fitsInt32(*value) || !fitsInt32(*value + offset)) return false;
    calendar->set(field, static_cast<int32_t>(*value + offset));
    return true;
  };
  if (!setField(components.era, UCAL_ERA, 0) || !setField(components.year, UCAL_YEAR, 0) ||
      !setField(components.month, UCAL_MONTH, -1) || !setField(components.day, UCAL_DATE, 0) ||
      !setField(components.hour, UCAL_HOUR_OF_DAY, 0) ||
      !setField(components.minute, UCAL_MINUTE, 0) ||
      !setField(components.second, UCAL_SECOND, 0)) {
    return std::nullopt;
  }
  UErrorCode status = U_ZERO_ERROR;
  UDate millis = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  NSDate date = icubridge::join(millis);
  // Added last because the calendar resolves no finer than a millisecond.
  if (components.nanosecond) date = dateByAdding(date, NSDate::duration(*components.nanosecond));
  return date;
}

std::optional<NSDate> NSCalendar::dateByAddingComponents(const NSDateComponents& components,
                                                         NSDate date) const {
  auto calendar = makeCalendar();
  UErrorCode status = U_ZERO_ERROR;
  auto [millis, subMilliNanos] = icubridge::split(date);
  calendar->setTime(millis, status);
  // The order shapes the result: 30 November 2024 plus a month and two days goes through 30
  // December to 1 January, while days first would end on 2 January. The components' own time zone
  // is not read here, unlike in dateFromComponents().
  const std::pair<const std::optional<int64_t>&, UCalendarDateFields> steps[] = {
      {components.era, UCAL_ERA},       {components.year, UCAL_YEAR},
      {components.month, UCAL_MONTH},   {components.weekOfYear, UCAL_WEEK_OF_YEAR},
      {components.day, UCAL_DATE},      {components.hour, UCAL_HOUR_OF_DAY},
      {components.minute, UCAL_MINUTE}, {components.second, UCAL_SECOND},
  };
  for (const auto& [amount, field] : steps) {
    if (!amount || *amount == 0) continue;
    if (!fitsInt32(*amount)) return std::nullopt;
    // After a failure ICU ignores further calls with the same status, so one check behind the loop
    // is enough.
    calendar->add(field, static_cast<int32_t>(*amount), status);
  }
  UDate moved = calendar->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  NSDate result = icubridge::join(moved, subMilliNanos);
  if (components.nanosecond)
    result = dateByAdding(result, NSDate::duration(*components.nanosecond));
  return result;
}

NSDate NSCalendar::startOfDayForDate(NSDate date) const {
  auto calendar = makeCalendar();
  UErrorCode status = U_ZERO_ERROR;
  // Only the milliseconds are taken; the nanoseconds below them must not survive into midnight.
  calendar->setTime(icubridge::split(date).millis, status);
  calendar->set(UCAL_HOUR_OF_DAY, 0);
  calendar->set(UCAL_MINUTE, 0);
  calendar->set(UCAL_SECOND, 0);
  calendar->set(UCAL_MILLISECOND, 0);
  UDate start = calendar->getTime(status);
  // With no way to report a failure, the method hands back the date unchanged.
  if (U_FAILURE(status)) return date;
  return icubridge::join(start);
}

std::optional<NSCalendar::Range> NSCalendar::rangeOfUnit(NSCalendarUnit smaller,
                                                        NSCalendarUnit larger,
                                                        NSDate date) const {
  if (smaller != NSCalendarUnitDay || larger != NSCalendarUnitMonth) return std::nullopt;
  auto calendar = makeCalendar();
  UErrorCode status = U_ZERO_ERROR;
  calendar->setTime(icubridge::split(date).millis, status);
  // The maximum for the month the calendar stands in, not the field's general 31: 29 for February
  // 2024.
  int32_t days = calendar->getActualMaximum(UCAL_DATE, status);
  if (U_FAILURE(status)) return std::nullopt;
  return Range{1, days};
}

bool NSCalendar::isDateInSameDayAsDate(NSDate date, NSDate other) const {
  // The era is needed because the year counts within it; the same year number exists before and
  // after year 1.
  constexpr NSCalendarUnit kDayUnits = NSCalendarUnitEra | NSCalendarUnitYear |
                                       NSCalendarUnitMonth | NSCalendarUnitDay;
  auto a = components(kDayUnits, date);
  auto b = components(kDayUnits, other);
  return a.era == b.era && a.year == b.year && a.month == b.month && a.day == b.day;
}

bool NSCalendar::isDateInWeekend(NSDate date) const {
  // Saturday and Sunday, whatever the locale's own weekend.
  auto weekday = components(NSCalendarUnitWeekday, date).weekday.value_or(0);
  // The 0 from value_or() matches neither Sunday nor Saturday, so an empty weekday is no weekend.
  return weekday == 1 || weekday == 7;
}

// Depends on the locale alone, so it copies that under the lock and builds no calendar. The list
// starts with Sunday even after setFirstWeekday(), and is empty when ICU fails to load the
// symbols.
std::vector<std::string> NSCalendar::veryShortStandaloneWeekdaySymbols() const {
  std::shared_ptr<NSLocale> locale;
  {
    std::lock_guard lock(mutex_);
    locale = locale_;
  }
  UErrorCode status = U_ZERO_ERROR;
  icu::DateFormatSymbols symbols(icubridge::gregorianLocale(locale->localeIdentifier()), status);
  if (U_FAILURE(status)) return {};
  int32_t count = 0;
  const icu::UnicodeString* names = symbols.getWeekdays(count, icu::DateFormatSymbols::STANDALONE,
                                                         icu::DateFormatSymbols::NARROW);
  std::vector<std::string> out;
  // ICU's list starts with an empty entry before Sunday.
  for (int32_t i = 1; i < count; ++i) {
    std::string text;
    // The names belong to the local symbols object, so they are copied out as UTF-8 before it goes
    // away.
    names[i].toUTF8String(text);
    out.push_back(std::move(text));
  }
  return out;
}

}  // namespace platform
