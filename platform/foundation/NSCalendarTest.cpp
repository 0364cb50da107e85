/*
 * Checks NSCalendar against fixed instants, largely through tables whose rows are run in a loop.
 * Calendars come from calendarIn() with an explicit zone and locale, so those results do not hang
 * on the device's settings; expected instants are written in UTC with utc(). Rows often pair one
 * instant with two zones, to show that the zone and not the instant decides the outcome. One test
 * changes the shared system zone and locale and has to put them back.
 */
#include "platform/foundation/NSCalendar.h"

#include <gtest/gtest.h>

#include "testing/Dates.h"

namespace {

using namespace std::chrono;
using platform::NSCalendar;
using platform::NSDate;
using platform::NSDateComponents;
using platform::NSLocale;
using platform::NSTimeZone;
using qktest::utc;

// The calendar starts with the device's settings and both are then replaced. The setters ignore
// null, so a zone name that yielded none would silently leave the device's zone in use; rows need
// valid names.
std::shared_ptr<NSCalendar> calendarIn(const char* zone, const char* locale = "en_US") {
  auto calendar = NSCalendar::calendarWithIdentifier(platform::NSCalendarIdentifierGregorian);
  calendar->setTimeZone(NSTimeZone::timeZoneWithName(zone));
  calendar->setLocale(NSLocale::localeWithLocaleIdentifier(locale));
  return calendar;
}

// Leaves out the nanosecond and the week units, which lets a test check that they stay empty.
constexpr platform::NSCalendarUnit kDateAndTime =
    platform::NSCalendarUnitYear | platform::NSCalendarUnitMonth | platform::NSCalendarUnitDay |
    platform::NSCalendarUnitHour | platform::NSCalendarUnitMinute | platform::NSCalendarUnitSecond;

TEST(NSCalendarTest, OnlyTheGregorianCalendarIsMade) {
  EXPECT_NE(NSCalendar::calendarWithIdentifier("gregorian"), nullptr);
  EXPECT_EQ(NSCalendar::calendarWithIdentifier("buddhist"), nullptr);
}

TEST(NSCalendarTest, TheCurrentCalendarFollowsTheDeviceFacts) {
  // The system zone and current locale are static state that later tests would see, so the old
  // values are kept for the end.
  auto zone = NSTimeZone::systemTimeZone();
  auto locale = NSLocale::currentLocale()->localeIdentifier();
  NSTimeZone::setSystemTimeZone(NSTimeZone::timeZoneWithName("Asia/Kolkata"));
  NSLocale::setCurrentLocaleIdentifier("de_DE");

  auto calendar = NSCalendar::currentCalendar();
  EXPECT_EQ(calendar->timeZone()->name(), "Asia/Kolkata");
  EXPECT_EQ(calendar->locale()->localeIdentifier(), "de_DE");
  // No first weekday was set, so this is the German locale's Monday, 2.
  EXPECT_EQ(calendar->firstWeekday(), 2);

  // EXPECT failures do not leave the function, so this restoring code still runs after one; an
  // ASSERT above would skip it.
  NSTimeZone::setSystemTimeZone(zone);
  NSLocale::setCurrentLocaleIdentifier(locale);
}

TEST(NSCalendarTest, ComponentsAreThoseOfTheCalendarsZone) {
  // Several rows cross a boundary through the zone alone. 18:45 UTC on 30 September is 00:15 on 1
  // October in Kolkata, a new month and quarter, and 03:30 UTC on 1 March is still 29 February in
  // New York. The last two rows stand a minute apart on either side of the Shanghai midnight
  // between June and July.
  struct Case {
    const char* zone;
    NSDate date;
    int64_t year, month, day, hour, minute, weekday, quarter;
  } cases[] = {
      {"Asia/Shanghai", utc(2024, 3, 1, 8, 30), 2024, 3, 1, 16, 30, 6, 1},
      {"UTC", utc(2024, 3, 1, 8, 30), 2024, 3, 1, 8, 30, 6, 1},
      {"America/New_York", utc(2024, 3, 1, 3, 30), 2024, 2, 29, 22, 30, 5, 1},
      {"Asia/Kolkata", utc(2024, 9, 30, 18, 45), 2024, 10, 1, 0, 15, 3, 4},
      {"Asia/Shanghai", utc(2024, 6, 30, 15, 59), 2024, 6, 30, 23, 59, 1, 2},
      {"Asia/Shanghai", utc(2024, 6, 30, 16, 0), 2024, 7, 1, 0, 0, 2, 3},
  };
  for (const auto& c : cases) {
    auto parts = calendarIn(c.zone)->components(
        kDateAndTime | platform::NSCalendarUnitWeekday | platform::NSCalendarUnitQuarter, c.date);
    // An empty optional never equals a number, so this also fails when the field was not filled.
    EXPECT_EQ(parts.year, c.year) << c.zone;
    EXPECT_EQ(parts.month, c.month) << c.zone;
    EXPECT_EQ(parts.day, c.day) << c.zone;
    EXPECT_EQ(parts.hour, c.hour) << c.zone;
    EXPECT_EQ(parts.minute, c.minute) << c.zone;
    EXPECT_EQ(parts.weekday, c.weekday) << c.zone;
    EXPECT_EQ(parts.quarter, c.quarter) << c.zone;
    // Nobody asks for this one by name; it is filled along with the month.
    EXPECT_EQ(parts.leapMonth, false);
    // Units not asked for stay empty.
    EXPECT_FALSE(parts.nanosecond.has_value());
    EXPECT_FALSE(parts.weekOfYear.has_value());
  }
}

// Before 1970 the split has to round down, not toward zero. One nanosecond before 23:59:59 is
// -1001 ms plus 999999 ns, which reads as second 58 and 999999999 ns; rounding toward zero would
// give second 59 and -1 ns.
TEST(NSCalendarTest, NanosecondsCountWithinTheSecondAlsoBefore1970) {
  struct Case {
    NSDate date;
    int64_t nanosecond;
    int64_t second;
  } cases[] = {
      {utc(2024, 3, 1, 8, 0, 5) + nanoseconds(123456789), 123456789, 5},
      {utc(1970, 1, 1) - milliseconds(500), 500000000, 59},
      {utc(1969, 12, 31, 23, 59, 59) - nanoseconds(1), 999999999, 58},
  };
  for (const auto& c : cases) {
    auto parts = calendarIn("UTC")->components(
        platform::NSCalendarUnitNanosecond | platform::NSCalendarUnitSecond, c.date);
    EXPECT_EQ(parts.nanosecond, c.nanosecond);
    EXPECT_EQ(parts.second, c.second);
  }
}

TEST(NSCalendarTest, WeeksCountAsTheLocaleCountsThem) {
  // Sunday 31 December 2023: the first week of 2024 in the US (weeks start on
  // Sunday, the week of 1 January is the first); the last of 2023 in Germany
  // (Monday, four days make the first week).
  struct Case {
    const char* locale;
    // Empty keeps the locale's first weekday. With 2 in the US locale, weeks start on Monday but
    // one day still makes a first week: 1 January 2023, a Sunday, is week 1 by itself, week 2
    // starts on 2 January, and 31 December ends week 53.
    std::optional<int64_t> firstWeekday;
    NSDate date;
    // The week of the month follows the same rule. December 2023 starts on a Friday, so Germany's
    // first three days are too few for a week and the 31st is in week 4, while the US count
    // reaches 6.
    int64_t weekOfYear, yearForWeekOfYear, weekOfMonth;
  } cases[] = {
      {"en_US", std::nullopt, utc(2023, 12, 31), 1, 2024, 6},
      {"de_DE", std::nullopt, utc(2023, 12, 31), 52, 2023, 4},
      {"en_US", 2, utc(2023, 12, 31), 53, 2023, 5},
      {"en_US", std::nullopt, utc(2024, 3, 1), 9, 2024, 1},
      {"de_DE", std::nullopt, utc(2024, 3, 4), 10, 2024, 1},
  };
  for (const auto& c : cases) {
    auto calendar = calendarIn("UTC", c.locale);
    if (c.firstWeekday) calendar->setFirstWeekday(*c.firstWeekday);
    auto parts = calendar->components(platform::NSCalendarUnitWeekOfYear |
                                          platform::NSCalendarUnitYearForWeekOfYear |
                                          platform::NSCalendarUnitWeekOfMonth,
                                      c.date);
    EXPECT_EQ(parts.weekOfYear, c.weekOfYear) << c.locale;
    EXPECT_EQ(parts.yearForWeekOfYear, c.yearForWeekOfYear) << c.locale;
    EXPECT_EQ(parts.weekOfMonth, c.weekOfMonth) << c.locale;
  }
}

// The paired rows show which units follow the wall clock. From noon on 9 March in New York, one
// day ends at noon again, 23 hours later, while 24 hours end at 13:00. In Shanghai the start is 31
// January 00:00, so a month leads to 29 February 00:00, which is 28 February 16:00 UTC; the same
// instant in UTC starts on the 30th and ends a day later.
TEST(NSCalendarTest, AddingComponentsClampsTheMonthEndAndKeepsTheWallClock) {
  struct Case {
    const char* what;
    const char* zone;
    NSDate from;
    // Designated initializers leave the other fields empty, and empty fields are skipped when
    // adding.
    NSDateComponents add;
    NSDate expected;
  } cases[] = {
      {"31 Jan + 1 month, leap year",
       "UTC",
       utc(2024, 1, 31, 10),
       {.month = 1},
       utc(2024, 2, 29, 10)},
      {"31 Jan + 1 month", "UTC", utc(2023, 1, 31, 10), {.month = 1}, utc(2023, 2, 28, 10)},
      {"31 Mar - 1 month", "UTC", utc(2023, 3, 31), {.month = -1}, utc(2023, 2, 28)},
      {"29 Feb + 1 year", "UTC", utc(2024, 2, 29), {.year = 1}, utc(2025, 2, 28)},
      {"month and day roll into the next year",
       "UTC",
       utc(2024, 11, 30),
       {.month = 1, .day = 2},
       utc(2025, 1, 1)},
      // New York: 12:00 EST on 9 March 2024 is 17:00 UTC, 12:00 EDT on 10 March
      // is 16:00 UTC.
      {"a day across the spring change",
       "America/New_York",
       utc(2024, 3, 9, 17),
       {.day = 1},
       utc(2024, 3, 10, 16)},
      {"a week across the spring change",
       "America/New_York",
       utc(2024, 3, 5, 17),
       {.weekOfYear = 1},
       utc(2024, 3, 12, 16)},
      {"hours are elapsed time",
       "America/New_York",
       utc(2024, 3, 9, 17),
       {.hour = 24},
       utc(2024, 3, 10, 17)},
      // 31 January 00:00 in China is still 30 January in UTC.
      {"month in the calendar's zone",
       "Asia/Shanghai",
       utc(2024, 1, 30, 16),
       {.month = 1},
       utc(2024, 2, 28, 16)},
      {"the same instant in UTC", "UTC", utc(2024, 1, 30, 16), {.month = 1}, utc(2024, 2, 29, 16)},
  };
  for (const auto& c : cases) {
    auto moved = calendarIn(c.zone)->dateByAddingComponents(c.add, c.from);
    // ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(moved.has_value()) << c.what;
    EXPECT_EQ(*moved, c.expected) << c.what;
  }
}

TEST(NSCalendarTest, AddingKeepsFractionsAndRefusesCountsNoCalendarHolds) {
  auto calendar = calendarIn("UTC");
  // ICU sees 123 ms of this fraction; the other 456789 ns travel beside the calendar and must come
  // back.
  NSDate from = utc(2024, 1, 31) + nanoseconds(123456789);
  EXPECT_EQ(calendar->dateByAddingComponents({.month = 1}, from),
            utc(2024, 2, 29) + nanoseconds(123456789));
  // This count does not fit in 32 bits and is refused before ICU sees it. The 100000 years below
  // do fit, so that case passes through the calendar and is limited only when turned into an
  // NSDate.
  EXPECT_FALSE(calendar->dateByAddingComponents({.year = int64_t{1} << 40}, from).has_value());
  // Far beyond what a date holds, the result stops at the end of the range.
  EXPECT_EQ(calendar->dateByAddingComponents({.year = 100000}, from), NSDate::max());
}

// Fields are resolved in China, eight hours ahead of UTC. Day 32 of December is 1 January 00:00,
// and second -1 steps back to 31 December 23:59:59, or 15:59:59 UTC. 30 February 2023 is two days
// past the 28th, so 2 March 00:00, or 1 March 16:00 UTC.
TEST(NSCalendarTest, DatesFromComponentsRollOverInTheirZone) {
  struct Case {
    const char* what;
    NSDateComponents parts;
    NSDate expected;
  } cases[] = {
      {"last second of a day in China",
       {.year = 2024, .month = 3, .day = 2, .hour = 0, .minute = 0, .second = -1},
       utc(2024, 3, 1, 15, 59, 59)},
      {"day 32 of December",
       {.year = 2024, .month = 12, .day = 32, .hour = 0, .minute = 0, .second = -1},
       utc(2024, 12, 31, 15, 59, 59)},
      {"month 13", {.year = 2024, .month = 13, .day = 1}, utc(2024, 12, 31, 16)},
      {"30 February", {.year = 2023, .month = 2, .day = 30}, utc(2023, 3, 1, 16)},
  };
  auto china = NSTimeZone::timeZoneWithName("Asia/Shanghai");
  // Each row is copied because its time zone is filled in below.
  for (auto c : cases) {
    c.parts.timeZone = china;
    // The components' zone wins over the calendar's.
    auto date = calendarIn("America/New_York")->dateFromComponents(c.parts);
    ASSERT_TRUE(date.has_value()) << c.what;
    EXPECT_EQ(*date, c.expected) << c.what;
  }
  // Without a zone of its own this is noon in the calendar's New York, 17:00 UTC in winter time;
  // the missing minute and second count as 0.
  NSDateComponents local{.year = 2024, .month = 3, .day = 1, .hour = 12};
  EXPECT_EQ(calendarIn("America/New_York")->dateFromComponents(local), utc(2024, 3, 1, 17));
  NSDateComponents tooLarge{.year = int64_t{1} << 40};
  EXPECT_FALSE(calendarIn("UTC")->dateFromComponents(tooLarge).has_value());
}

TEST(NSCalendarTest, DifferencesCountLargerUnitsFirstWithTheSignOfTheSpan) {
  // Months and seconds are left out on purpose: February 2024 then shows as 29 days, and 59
  // seconds vanish instead of rounding up to a minute. The 24 years hold 24 * 365 days plus 6 leap
  // days, 8766.
  constexpr auto kUnits =
      platform::NSCalendarUnitDay | platform::NSCalendarUnitHour | platform::NSCalendarUnitMinute;
  struct Case {
    const char* what;
    const char* zone;
    NSDate from, to;
    int64_t days, hours, minutes;
  } cases[] = {
      {"1 d 2 h 3 min 4 s", "UTC", utc(2024, 3, 1), utc(2024, 3, 2, 2, 3, 4), 1, 2, 3},
      {"backward", "UTC", utc(2024, 3, 2, 2, 3, 4), utc(2024, 3, 1), -1, -2, -3},
      {"a month", "UTC", utc(2024, 2, 1), utc(2024, 3, 1), 29, 0, 0},
      {"under a minute", "UTC", utc(2024, 3, 1), utc(2024, 3, 1, 0, 0, 59), 0, 0, 0},
      // 23 hours of elapsed time across the spring change are one calendar day
      // in New York, 23 hours in UTC.
      {"spring change", "America/New_York", utc(2024, 3, 9, 17), utc(2024, 3, 10, 16), 1, 0, 0},
      {"same span in UTC", "UTC", utc(2024, 3, 9, 17), utc(2024, 3, 10, 16), 0, 23, 0},
      {"24 years", "UTC", utc(2000, 1, 1), utc(2024, 1, 1, 1), 8766, 1, 0},
  };
  for (const auto& c : cases) {
    auto parts = calendarIn(c.zone)->components(kUnits, c.from, c.to);
    EXPECT_EQ(parts.day, c.days) << c.what;
    EXPECT_EQ(parts.hour, c.hours) << c.what;
    EXPECT_EQ(parts.minute, c.minutes) << c.what;
    // A larger unit that was not asked for stays empty, not 0.
    EXPECT_FALSE(parts.year.has_value()) << c.what;
  }
}

TEST(NSCalendarTest, DifferencesBelowAMillisecondKeepTheSign) {
  auto calendar = calendarIn("UTC");
  constexpr auto kUnits = platform::NSCalendarUnitDay | platform::NSCalendarUnitHour |
                          platform::NSCalendarUnitNanosecond;
  // 0.3 ms short of a day.
  NSDate from = utc(2024, 3, 1) + microseconds(500);
  // The whole milliseconds of the two dates lie exactly one day apart, so counting on them alone
  // would report a day and a rest of -300000 ns. Cut toward zero, the span is 86399999 ms and
  // 700000 ns: 0 days, 23 hours and the nanoseconds below.
  NSDate to = utc(2024, 3, 2) + microseconds(200);
  auto forward = calendar->components(kUnits, from, to);
  EXPECT_EQ(forward.day, 0);
  EXPECT_EQ(forward.hour, 23);
  EXPECT_EQ(forward.nanosecond, 3599999700000);
  // Swapping the dates must give the same numbers negated, not a rest of the opposite sign.
  auto backward = calendar->components(kUnits, to, from);
  EXPECT_EQ(backward.day, 0);
  EXPECT_EQ(backward.hour, -23);
  EXPECT_EQ(backward.nanosecond, -3599999700000);
  // The ends of the range lie further apart than a nanosecond count holds.
  auto all = calendar->components(platform::NSCalendarUnitHour, NSDate::min(), NSDate::max());
  // A signed 64-bit count of nanoseconds ends near 2562047 hours, so a result this large shows
  // that the span was not squeezed into one.
  EXPECT_GT(all.hour.value_or(0), 5000000);
}

TEST(NSCalendarTest, TheDayStartsAtMidnightOfTheCalendarsZone) {
  // New York's row falls on the day of the spring change: the date is in summer time, but its
  // midnight was still in winter time, hence 05:00 UTC and not 04:00. The UTC row checks that the
  // 5 nanoseconds are dropped.
  struct Case {
    const char* zone;
    NSDate date;
    NSDate start;
  } cases[] = {
      {"Asia/Shanghai", utc(2024, 3, 1, 20), utc(2024, 3, 1, 16)},
      {"Asia/Shanghai", utc(2024, 3, 1, 15, 59, 59), utc(2024, 2, 29, 16)},
      {"UTC", utc(2024, 3, 1, 20) + nanoseconds(5), utc(2024, 3, 1)},
      {"America/New_York", utc(2024, 3, 10, 20), utc(2024, 3, 10, 5)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(calendarIn(c.zone)->startOfDayForDate(c.date), c.start) << c.zone;
  }
}

}  // namespace

namespace {

TEST(NSCalendarTest, MonthLengthsSameDaysWeekendsAndWeekDayNames) {
  auto shanghai = calendarIn("Asia/Shanghai");
  // 2024-02-29 20:00 UTC is already 1 March in Shanghai.
  NSDate lateFeb = qktest::utc(2024, 2, 29, 20, 0, 0);
  EXPECT_EQ(shanghai->rangeOfUnit(platform::NSCalendarUnitDay, platform::NSCalendarUnitMonth,
                                  lateFeb)
                ->length,
            31);
  EXPECT_EQ(calendarIn("UTC")
                ->rangeOfUnit(platform::NSCalendarUnitDay, platform::NSCalendarUnitMonth, lateFeb)
                ->length,
            29);
  // Day within month is the one supported pair; days within a year give none.
  EXPECT_FALSE(shanghai->rangeOfUnit(platform::NSCalendarUnitDay, platform::NSCalendarUnitYear,
                                     lateFeb));
  // In Shanghai these are 04:00 and 23:00 on 1 March. The UTC pair below lies just four hours
  // apart but has midnight between.
  EXPECT_TRUE(shanghai->isDateInSameDayAsDate(lateFeb, qktest::utc(2024, 3, 1, 15, 0, 0)));
  EXPECT_FALSE(calendarIn("UTC")->isDateInSameDayAsDate(lateFeb, qktest::utc(2024, 3, 1, 0, 0, 0)));
  // Saturday 2 March in Shanghai, Friday 1 March in UTC.
  NSDate fridayNight = qktest::utc(2024, 3, 1, 17, 0, 0);
  EXPECT_TRUE(shanghai->isDateInWeekend(fridayNight));
  EXPECT_FALSE(calendarIn("UTC")->isDateInWeekend(fridayNight));
  auto names = calendarIn("UTC", "en_US")->veryShortStandaloneWeekdaySymbols();
  // S and T each stand for two days, so a name is told apart only by its place in the list, Sunday
  // first.
  EXPECT_EQ(names, (std::vector<std::string>{"S", "M", "T", "W", "T", "F", "S"}));
  EXPECT_EQ(calendarIn("UTC", "zh_CN")->veryShortStandaloneWeekdaySymbols().front(), "日");
}

}  // namespace
