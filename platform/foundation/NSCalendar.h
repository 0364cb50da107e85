#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <unicode/uversion.h>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/foundation/Object.h"

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace platform {

// Calendar units, with the platform's bit values.
using NSCalendarUnit = uint64_t;
inline constexpr NSCalendarUnit NSCalendarUnitEra = 1u << 1;
inline constexpr NSCalendarUnit NSCalendarUnitYear = 1u << 2;
inline constexpr NSCalendarUnit NSCalendarUnitMonth = 1u << 3;
inline constexpr NSCalendarUnit NSCalendarUnitDay = 1u << 4;
inline constexpr NSCalendarUnit NSCalendarUnitHour = 1u << 5;
inline constexpr NSCalendarUnit NSCalendarUnitMinute = 1u << 6;
inline constexpr NSCalendarUnit NSCalendarUnitSecond = 1u << 7;
inline constexpr NSCalendarUnit NSCalendarUnitWeekday = 1u << 9;
inline constexpr NSCalendarUnit NSCalendarUnitWeekdayOrdinal = 1u << 10;
inline constexpr NSCalendarUnit NSCalendarUnitQuarter = 1u << 11;
inline constexpr NSCalendarUnit NSCalendarUnitWeekOfMonth = 1u << 12;
inline constexpr NSCalendarUnit NSCalendarUnitWeekOfYear = 1u << 13;
inline constexpr NSCalendarUnit NSCalendarUnitYearForWeekOfYear = 1u << 14;
inline constexpr NSCalendarUnit NSCalendarUnitNanosecond = 1u << 15;

inline constexpr const char* NSCalendarIdentifierGregorian = "gregorian";

// Components of a date; a field that was not asked for, or is not to be used,
// is empty. Months and days count from 1, weekdays from 1 for Sunday.
// Every field has an initializer so that designated initializers may name
// only the fields they use.
struct NSDateComponents {
  std::optional<int64_t> era{};
  std::optional<int64_t> year{};
  std::optional<int64_t> month{};
  std::optional<int64_t> day{};
  std::optional<int64_t> hour{};
  std::optional<int64_t> minute{};
  std::optional<int64_t> second{};
  std::optional<int64_t> nanosecond{};
  std::optional<int64_t> weekday{};
  std::optional<int64_t> weekdayOrdinal{};
  std::optional<int64_t> quarter{};
  std::optional<int64_t> weekOfMonth{};
  std::optional<int64_t> weekOfYear{};
  std::optional<int64_t> yearForWeekOfYear{};
  std::optional<bool> leapMonth{};  // with the month
  // For dateFromComponents(): the zone the components are in, when not the
  // calendar's own.
  std::shared_ptr<NSTimeZone> timeZone{};
};

// The Gregorian calendar (the only one the app uses), in a time zone and a
// locale; the locale gives the minimum days of the first week, and the first
// weekday unless it is set. Settings may be changed from any thread; every
// operation works on its own copy of them.
class NSCalendar : public Object {
  QK_OBJECT(NSCalendar)

 public:
  // The user's calendar: Gregorian, in the device's time zone and locale as
  // they are now.
  static std::shared_ptr<NSCalendar> currentCalendar();
  // None for an identifier other than NSCalendarIdentifierGregorian. The
  // calendar starts in the device's time zone and locale.
  static std::shared_ptr<NSCalendar> calendarWithIdentifier(const std::string& identifier);

  // The setters ignore none and weekdays out of 1 to 7.
  std::shared_ptr<NSTimeZone> timeZone() const;
  void setTimeZone(std::shared_ptr<NSTimeZone> timeZone);
  std::shared_ptr<NSLocale> locale() const;
  void setLocale(std::shared_ptr<NSLocale> locale);
  // 1 for Sunday to 7 for Saturday.
  int64_t firstWeekday() const;
  void setFirstWeekday(int64_t weekday);

  // The asked components of a date. The quarter is that of the month (1 to
  // 4); the nanosecond counts within the second.
  NSDateComponents components(NSCalendarUnit units, NSDate date) const;

  // The difference from one date to another in the asked units, each the rest
  // below the larger ones (era, week and quarter units are not counted). All
  // fields are zero or negative when `to` is earlier.
  NSDateComponents components(NSCalendarUnit units, NSDate from, NSDate to) const;

  // The date of the era, year, month, day, hour, minute, second and
  // nanosecond fields, in the components' time zone when they have one. Fields
  // out of their usual range roll over (day 32, second -1); missing ones are
  // those of 1 January 1970 00:00:00. None when a field is beyond what a
  // calendar counts.
  std::optional<NSDate> dateFromComponents(const NSDateComponents& components) const;

  // The date moved by each field, larger units first: years and months keep
  // the day of the month where the target month has it, otherwise take its
  // last day; days and weeks keep the wall-clock time across daylight-saving
  // changes. None when a field is beyond what a calendar counts; a result
  // beyond the range of NSDate stops at its first or last instant.
  std::optional<NSDate> dateByAddingComponents(const NSDateComponents& components,
                                               NSDate date) const;

  // The first instant of the date's day.
  NSDate startOfDayForDate(NSDate date) const;

  // The days of the date's month (location 1, length 28 to 31); none for
  // any other pair of units.
  struct Range {
    int64_t location = 0;
    int64_t length = 0;
  };
  std::optional<Range> rangeOfUnit(NSCalendarUnit smaller, NSCalendarUnit larger, NSDate date) const;

  // Whether both dates fall on one day of this calendar's time zone.
  bool isDateInSameDayAsDate(NSDate date, NSDate other) const;
  // Whether the date's day is a weekend day (Saturday or Sunday).
  bool isDateInWeekend(NSDate date) const;
  // The locale's one-letter stand-alone week-day names, Sunday first.
  std::vector<std::string> veryShortStandaloneWeekdaySymbols() const;

 private:
  NSCalendar(std::shared_ptr<NSTimeZone> timeZone, std::shared_ptr<NSLocale> locale);

  std::unique_ptr<icu::Calendar> makeCalendar() const;

  mutable std::mutex mutex_;
  std::shared_ptr<NSTimeZone> timeZone_;
  std::shared_ptr<NSLocale> locale_;
  std::optional<int64_t> firstWeekday_;
};

}  // namespace platform
