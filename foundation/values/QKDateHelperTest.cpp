/*
 * Checks the date helpers against fixed instants, mostly given in UTC, under several device time
 * zones, locales and languages. The fixture saves those device settings before each test and
 * restores them afterwards, because they are shared by the whole process. Most tests are tables of
 * cases run in a loop, with the zone set first so that the helpers and the expected values see the
 * same device. Tests of "today" and "yesterday" have to use the real clock and run through
 * onOneDay, which repeats them if midnight passes meanwhile.
 */
#include "foundation/values/QKDateHelper.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"
#include "testing/Dates.h"
#include "testing/FixtureBundle.h"

namespace {

using namespace std::chrono;
using platform::NSCalendar;
using platform::NSDate;
using platform::NSLocale;
using platform::NSTimeZone;
using qktest::utc;

// Sets the device facts a test needs and puts them back afterwards.
class QKDateHelperTest : public testing::Test {
 protected:
  void SetUp() override {
    // The old settings are read before any is changed, otherwise TearDown would restore the test's
    // own values.
    zone_ = NSTimeZone::systemTimeZone();
    locale_ = NSLocale::currentLocale()->localeIdentifier();
    languages_ = NSLocale::preferredLanguages();
    // A fixed starting point: week numbers depend on the region and the expected words on the
    // language, so the results must not vary with the machine that runs the tests.
    NSLocale::setCurrentLocaleIdentifier("en_US");
    NSLocale::setPreferredLanguages({"en"});
  }
  void TearDown() override {
    NSTimeZone::setSystemTimeZone(zone_);
    NSLocale::setCurrentLocaleIdentifier(locale_);
    NSLocale::setPreferredLanguages(languages_);
  }

  static void setDeviceZone(const char* name) {
    auto zone = NSTimeZone::timeZoneWithName(name);
    // A fatal check leaves only this helper, not the test that called it: with an unknown zone
    // name the test carries on in the zone set before.
    ASSERT_NE(zone, nullptr) << name;
    NSTimeZone::setSystemTimeZone(zone);
  }

  // A wall-clock time in the device's zone.
  static NSDate local(int64_t y, int64_t m, int64_t d, int64_t hour = 0, int64_t minute = 0) {
    // Goes through the current calendar, so setDeviceZone has to come first. An impossible date
    // makes value() throw rather than give a wrong instant.
    return NSCalendar::currentCalendar()
        ->dateFromComponents({.year = y, .month = m, .day = d, .hour = hour, .minute = minute})
        .value();
  }

  // Runs cases that depend on the real clock again when midnight passed
  // while they ran, so that they see one "today" throughout.
  static void onOneDay(const std::function<void()>& cases) {
    // Results are collected first and reported only for the attempt that counts. A run that
    // crossed midnight is thrown away with its failures, up to twice; the third is reported
    // whatever the clock did.
    for (int attempt = 0; attempt < 3; ++attempt) {
      // The day is that of the device's zone, so the zone must be set before this is called and
      // left alone by the cases.
      int64_t before = qk_day(system_clock::now());
      testing::TestPartResultArray failures;
      {
        // Holds back the failures of this thread only, so the cases must not check anything from
        // other threads. The inner block ends the interception before the failures are reported
        // again below.
        testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        cases();
      }
      if (qk_day(system_clock::now()) != before && attempt < 2) continue;
      for (int i = 0; i < failures.size(); ++i) {
        const auto& failure = failures.GetTestPartResult(i);
        // Raises the failure again at its original place, so that the report points at the check
        // and not at this helper. A fatal failure becomes a non-fatal one on the way.
        ADD_FAILURE_AT(failure.file_name() ? failure.file_name() : "", failure.line_number())
            << failure.message();
      }
      return;
    }
  }

 private:
  std::shared_ptr<NSTimeZone> zone_;
  std::string locale_;
  std::vector<std::string> languages_;
};

// Zones without daylight saving, for cases relative to the real now: there
// every day is 24 hours long whatever the date of the run.
constexpr const char* kSteadyZones[] = {"Asia/Shanghai", "UTC", "Asia/Kolkata",
                                        "America/Sao_Paulo"};

TEST_F(QKDateHelperTest, ComponentsAreThoseOfTheDevicesZone) {
  setDeviceZone("Asia/Shanghai");
  // In Shanghai this is Friday, 1 March 2024, 16:30:15.25, eight hours ahead of the UTC value.
  NSDate date = utc(2024, 3, 1, 8, 30, 15) + milliseconds(250);
  EXPECT_EQ(qk_year(date), 2024);
  EXPECT_EQ(qk_month(date), 3);
  EXPECT_EQ(qk_day(date), 1);
  EXPECT_EQ(qk_hour(date), 16);
  EXPECT_EQ(qk_minute(date), 30);
  EXPECT_EQ(qk_second(date), 15);
  EXPECT_EQ(qk_nanosecond(date), 250000000);
  EXPECT_EQ(qk_weekday(date), 6);
  EXPECT_EQ(qk_weekdayOrdinal(date), 1);
  EXPECT_EQ(qk_weekOfMonth(date), 1);
  // US weeks start on Sunday and the one holding 1 January is the first, so week 1 of 2024 starts
  // on 31 December 2023 and week 9 on 25 February.
  EXPECT_EQ(qk_weekOfYear(date), 9);
  EXPECT_EQ(qk_yearForWeekOfYear(date), 2024);
  EXPECT_EQ(qk_quarter(date), 1);
  EXPECT_FALSE(qk_isLeapMonth(date));

  // The fifth Friday of March 2024; 29 December 2024 starts the first week
  // of 2025 in the US.
  EXPECT_EQ(qk_weekdayOrdinal(utc(2024, 3, 29, 8)), 5);
  EXPECT_EQ(qk_weekOfYear(utc(2024, 12, 29, 8)), 1);
  EXPECT_EQ(qk_yearForWeekOfYear(utc(2024, 12, 29, 8)), 2025);
  // 16:00 UTC on 30 September is midnight on 1 October in Shanghai, the first instant of the
  // fourth quarter.
  EXPECT_EQ(qk_quarter(utc(2024, 9, 30, 16)), 4);

  // The same instant is the evening before in New York.
  setDeviceZone("America/New_York");
  EXPECT_EQ(qk_day(date), 1);
  EXPECT_EQ(qk_hour(date), 3);
  // 03:00 UTC on 1 March is 22:00 on 29 February in New York, so both the zone and the leap day
  // count.
  EXPECT_EQ(qk_day(utc(2024, 3, 1, 3)), 29);
}

TEST_F(QKDateHelperTest, LeapYearsFollowTheGregorianRule) {
  setDeviceZone("UTC");
  struct Case {
    int year;
    bool leap;
  } cases[] = {{2000, true}, {2024, true}, {1900, false}, {2023, false}, {2100, false}};
  for (const auto& c : cases) {
    // The middle of June keeps the year clear of any shift by a time zone. 1900 and 2100 divide by
    // 100 but not by 400 and are common years, while 2000 divides by 400 and is a leap year.
    EXPECT_EQ(qk_isLeapYear(utc(c.year, 6, 15)), c.leap) << c.year;
  }
}

TEST_F(QKDateHelperTest, TodayAndYesterdayAreCountedFromTheRealNowInTheDevicesZone) {
  for (const char* zone : kSteadyZones) {
    setDeviceZone(zone);
    onOneDay([&] {
      NSDate now = system_clock::now();
      // The cases are placed from the start of the device's day, so they hold at whatever hour the
      // test runs. Adding 86,399 seconds reaches the last second only because these zones have
      // days of 24 hours.
      NSDate today = NSCalendar::currentCalendar()->startOfDayForDate(now);
      struct Case {
        const char* what;
        NSDate date;
        bool today, yesterday;
      } cases[] = {
          {"now", now, true, false},
          {"start of today", today, true, false},
          {"last second of today", today + seconds(86399), true, false},
          {"start of tomorrow", today + hours(24), false, false},
          {"last second of yesterday", today - seconds(1), false, true},
          {"start of yesterday", today - hours(24), false, true},
          {"the day before yesterday", today - hours(24) - seconds(1), false, false},
          // Often the same day of the month, but far more than a day away.
          {"a month ago", qk_dateByAddingMonths(now, -1), false, false},
      };
      for (const auto& c : cases) {
        EXPECT_EQ(qk_isToday(c.date), c.today) << zone << ": " << c.what;
        EXPECT_EQ(qk_isYesterday(c.date), c.yesterday) << zone << ": " << c.what;
      }
      EXPECT_TRUE(qk_isThisYear(now)) << zone;
      // A calendar year either way always changes the year number, even from 29 February, which
      // moves to 28 February.
      EXPECT_FALSE(qk_isThisYear(qk_dateByAddingYears(now, -1))) << zone;
      EXPECT_FALSE(qk_isThisYear(qk_dateByAddingYears(now, 1))) << zone;
    });
  }
}

TEST_F(QKDateHelperTest, ComparisonsSeeFractionsOfASecond) {
  // Shifts of one nanosecond show that the comparisons work on the instant itself and not on whole
  // seconds.
  NSDate date = utc(2024, 3, 1, 8);
  struct Case {
    NSDate other;
    bool earlier, later, equal;
  } cases[] = {
      {date + nanoseconds(1), true, false, false},
      {date - nanoseconds(1), false, true, false},
      {date, false, false, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_earlierThanDate(date, c.other), c.earlier);
    EXPECT_EQ(qk_laterThanDate(date, c.other), c.later);
    EXPECT_EQ(qk_equalToDate(date, c.other), c.equal);
  }
  setDeviceZone("Asia/Shanghai");
  // In Shanghai these are 00:00:00 and 23:59:59 of 1 March, although their UTC dates differ. The
  // next check starts from the same last second and goes one further, to 2 March.
  EXPECT_TRUE(qk_isSameDayWithOtherDate(utc(2024, 2, 29, 16), utc(2024, 3, 1, 15, 59, 59)));
  EXPECT_FALSE(qk_isSameDayWithOtherDate(utc(2024, 3, 1, 15, 59, 59), utc(2024, 3, 1, 16)));
  // Same day of the month, another month.
  EXPECT_FALSE(qk_isSameDayWithOtherDate(utc(2024, 3, 1, 8), utc(2024, 4, 1, 8)));
}

TEST_F(QKDateHelperTest, CalendarUnitsKeepTheWallClockFixedUnitsTheElapsedTime) {
  setDeviceZone("America/New_York");
  // 12:00 EST on 9 March 2024 is 17:00 UTC; daylight saving starts the next
  // night, so 12:00 EDT on 10 March is 16:00 UTC.
  NSDate noonBeforeChange = utc(2024, 3, 9, 17);
  // The single day ends at 17:00 UTC, which is 13:00 by the wall clock after the change. The week
  // from 5 March ends at 16:00 UTC, still noon in New York, so it lasted only 167 hours. The month
  // and year cases cover the clamping to the last day of February in both leap and common years.
  struct Case {
    const char* what;
    NSDate moved;
    NSDate expected;
  } cases[] = {
      {"a day is 24 hours", qk_dateByAddingDays(noonBeforeChange, 1), utc(2024, 3, 10, 17)},
      {"hours", qk_dateByAddingHours(noonBeforeChange, -30), utc(2024, 3, 8, 11)},
      {"minutes", qk_dateByAddingMinutes(noonBeforeChange, 90), utc(2024, 3, 9, 18, 30)},
      {"seconds", qk_dateByAddingSeconds(noonBeforeChange, -1), utc(2024, 3, 9, 16, 59, 59)},
      {"a week keeps noon", qk_dateByAddingWeeks(utc(2024, 3, 5, 17), 1), utc(2024, 3, 12, 16)},
      {"31 Jan + 1 month", qk_dateByAddingMonths(local(2024, 1, 31, 9), 1), local(2024, 2, 29, 9)},
      {"31 Jan + 1 month", qk_dateByAddingMonths(local(2023, 1, 31, 9), 1), local(2023, 2, 28, 9)},
      {"31 Mar - 1 month", qk_dateByAddingMonths(local(2024, 3, 31, 9), -1), local(2024, 2, 29, 9)},
      {"29 Feb + 1 year", qk_dateByAddingYears(local(2024, 2, 29, 9), 1), local(2025, 2, 28, 9)},
      {"29 Feb + 4 years", qk_dateByAddingYears(local(2024, 2, 29, 9), 4), local(2028, 2, 29, 9)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.moved, c.expected) << c.what;
}

TEST_F(QKDateHelperTest, ArithmeticBeyondTheRangeOfDatesStopsAtItsEnds) {
  setDeviceZone("UTC");
  NSDate date = utc(2024, 3, 1);
  // The day count overflows when turned into seconds, so this covers the saturated product as well
  // as the saturated sum; the seconds further down reach the sum directly.
  EXPECT_EQ(qk_dateByAddingDays(date, INT64_MAX), NSDate::max());
  EXPECT_EQ(qk_dateByAddingDays(date, INT64_MIN), NSDate::min());
  EXPECT_EQ(qk_dateByAddingSeconds(date, INT64_MAX), NSDate::max());
  // A thousand years are no overflow of the count but already lie past the last date, so the end
  // comes from the calendar refusing the step.
  EXPECT_EQ(qk_dateByAddingYears(date, 1000), NSDate::max());
  EXPECT_EQ(qk_dateByAddingYears(date, INT64_MAX), NSDate::max());
  EXPECT_EQ(qk_dateByAddingMonths(date, INT64_MIN), NSDate::min());
  // The difference INT64_MIN - 2024 would itself overflow; it has to stay negative to end at the
  // first date and not at the last.
  EXPECT_EQ(qk_dateWithNewYear(date, INT64_MIN), NSDate::min());
}

TEST_F(QKDateHelperTest, NewComponentsMoveByTheDifferenceInThatUnit) {
  setDeviceZone("Asia/Shanghai");
  // The 30 seconds and 20 minutes are there to show that a new component leaves the smaller ones
  // as they are. Second 60 is a step of 30 seconds from 10:20:30, which gives 10:21:00.
  NSDate date = local(2024, 3, 15, 10, 20) + seconds(30);
  struct Case {
    const char* what;
    NSDate moved;
    NSDate expected;
  } cases[] = {
      {"second 0", qk_dateWithNewSecends(date, 0), local(2024, 3, 15, 10, 20)},
      {"minute 59", qk_dateWithNewMinutes(date, 59), local(2024, 3, 15, 10, 59) + seconds(30)},
      {"hour 0", qk_dateWithNewHour(date, 0), local(2024, 3, 15, 0, 20) + seconds(30)},
      {"day 1", qk_dateWithNewDay(date, 1), local(2024, 3, 1, 10, 20) + seconds(30)},
      {"month 2", qk_dateWithNewMonth(date, 2), local(2024, 2, 15, 10, 20) + seconds(30)},
      {"year 2023", qk_dateWithNewYear(date, 2023), local(2023, 3, 15, 10, 20) + seconds(30)},
      // Values out of range roll over as the unit's arithmetic does.
      {"second 60", qk_dateWithNewSecends(date, 60), local(2024, 3, 15, 10, 21)},
      {"day 0", qk_dateWithNewDay(date, 0), local(2024, 2, 29, 10, 20) + seconds(30)},
  };
  for (const auto& c : cases) EXPECT_EQ(c.moved, c.expected) << c.what;

  // A new day moves by whole 24 hours, so across a daylight-saving change the
  // wall clock shifts by the hour that changed.
  setDeviceZone("America/New_York");
  // 10:00 on 15 March is 14:00 UTC in summer time; 14 times 24 hours earlier is 14:00 UTC on 1
  // March, which is 09:00 in winter time.
  EXPECT_EQ(qk_dateWithNewDay(local(2024, 3, 15, 10), 1), local(2024, 3, 1, 9));
}

TEST_F(QKDateHelperTest, ComponentsFromAnotherDateAreTakenInOrder) {
  setDeviceZone("Asia/Shanghai");
  NSDate date = local(2024, 3, 15, 10, 20) + seconds(30);
  // Every component but the zone differs from the receiver's. With all units set the steps are 15
  // March 2023, 15 January, 31 January, then 23:20:30, 23:59:30 and 23:59:58, which is this date
  // exactly.
  NSDate other = local(2023, 1, 31, 23, 59) + seconds(58);
  using namespace platform;
  constexpr NSCalendarUnit kAll = NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay |
                                  NSCalendarUnitHour | NSCalendarUnitMinute | NSCalendarUnitSecond;
  // Some flags are written as numbers: 4, 8 and 16 for year, month and day, 32 and 64 for hour and
  // minute. These cases would fail if the values of the constants moved.
  struct Case {
    const char* what;
    NSDate receiver;
    NSDate other;
    NSCalendarUnit flags;
    NSDate expected;
  } cases[] = {
      {"year, month and day keep the time", date, other, 4 | 8 | 16,
       local(2023, 1, 31, 10, 20) + seconds(30)},
      {"hour and minute keep the day", date, other, 32 | 64,
       local(2024, 3, 15, 23, 59) + seconds(30)},
      {"every unit", date, other, kAll, other},
      {"no unit", date, other, 0, date},
      {"other bits are ignored", date, other, NSCalendarUnitWeekday | NSCalendarUnitNanosecond,
       date},
      // The month lands on 30 April first (clamped), then the day moves to 15.
      {"month before day", local(2024, 1, 31, 10), local(2024, 4, 15, 23), 8 | 16,
       local(2024, 4, 15, 10)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_dateFromOtherDate(c.receiver, c.other, c.flags), c.expected) << c.what;
  }
}

TEST_F(QKDateHelperTest, EndOfDayIsTheLastSecondOfTheDevicesDayInChina) {
  // The day is chosen by the device, the end by China. At 20:00 UTC on a UTC device the result is
  // therefore earlier than the date passed in. In Kolkata 19:00 UTC is already 00:30 on 2 March,
  // so the end moves on by a day.
  struct Case {
    const char* deviceZone;
    NSDate date;
    NSDate expected;
  } cases[] = {
      // 1 March 00:00 and 23:59:59 in China.
      {"Asia/Shanghai", utc(2024, 2, 29, 16), utc(2024, 3, 1, 15, 59, 59)},
      {"Asia/Shanghai", utc(2024, 3, 1, 15, 59, 59), utc(2024, 3, 1, 15, 59, 59)},
      {"Asia/Shanghai", utc(2024, 2, 29, 8), utc(2024, 2, 29, 15, 59, 59)},
      // The day rolls over the year.
      {"Asia/Shanghai", utc(2024, 12, 31, 2), utc(2024, 12, 31, 15, 59, 59)},
      // On a device in UTC it is 1 March until 23:59:59 UTC, but the end is
      // still 23:59:59 in China: 15:59:59 UTC.
      {"UTC", utc(2024, 3, 1), utc(2024, 3, 1, 15, 59, 59)},
      {"UTC", utc(2024, 3, 1, 20), utc(2024, 3, 1, 15, 59, 59)},
      // 22:00 on 1 March in New York is already 2 March in China.
      {"America/New_York", utc(2024, 3, 2, 3), utc(2024, 3, 1, 15, 59, 59)},
      {"Asia/Kolkata", utc(2024, 3, 1, 19), utc(2024, 3, 2, 15, 59, 59)},
  };
  for (const auto& c : cases) {
    setDeviceZone(c.deviceZone);
    EXPECT_EQ(qk_lastSecendDateOfDay(c.date), c.expected) << c.deviceZone;
  }
  setDeviceZone("Asia/Shanghai");
  // The same result seen as text, with the offset of +0800 that Shanghai gives it.
  EXPECT_EQ(qk_stringWithISOFormat(qk_lastSecendDateOfDay(utc(2024, 3, 1, 3))),
            "2024-03-01T23:59:59+0800");
}

TEST_F(QKDateHelperTest, EndOfYearIsTheLastSecondOfTheDevicesYearInChina) {
  // The two New York cases sit on either side of its own new year, 05:00 UTC: one minute before it
  // the year is still 2024, at 05:00 it is 2025 and the end moves by a whole year.
  struct Case {
    const char* deviceZone;
    NSDate date;
    NSDate expected;
  } cases[] = {
      {"Asia/Shanghai", utc(2024, 6, 15), utc(2024, 12, 31, 15, 59, 59)},
      {"Asia/Shanghai", utc(2024, 12, 31, 15, 59, 59), utc(2024, 12, 31, 15, 59, 59)},
      // 1 January 2025 00:30 in China.
      {"Asia/Shanghai", utc(2024, 12, 31, 16, 30), utc(2025, 12, 31, 15, 59, 59)},
      // The same instant is still 2024 on a device in UTC or New York.
      {"UTC", utc(2024, 12, 31, 16, 30), utc(2024, 12, 31, 15, 59, 59)},
      {"America/New_York", utc(2025, 1, 1, 4, 59), utc(2024, 12, 31, 15, 59, 59)},
      {"America/New_York", utc(2025, 1, 1, 5), utc(2025, 12, 31, 15, 59, 59)},
  };
  for (const auto& c : cases) {
    setDeviceZone(c.deviceZone);
    EXPECT_EQ(qk_lastDayOfYear(c.date), c.expected) << c.deviceZone;
  }
}

TEST_F(QKDateHelperTest, DayCountsCountCalendarDaysOfTheDevice) {
  // Each case gives both counts because they answer different questions. From noon on 1 March to
  // 11:00 on 3 March the calendar day changes twice, but only one whole day of 24 hours has
  // passed. Going backwards, whole days are cut towards zero: 47 hours back are -1 and two minutes
  // back are 0. The long case has 24 years of 365 days and 6 leap days, 8,766 in all.
  struct Case {
    const char* deviceZone;
    NSDate from, to;
    int64_t fromDayToDay;
    int64_t wholeDays;
  } cases[] = {
      {"UTC", utc(2024, 3, 1), utc(2024, 3, 1, 23, 59), 0, 0},
      {"UTC", utc(2024, 3, 1, 23, 59), utc(2024, 3, 2, 0, 1), 1, 0},
      {"UTC", utc(2024, 3, 2, 0, 1), utc(2024, 3, 1, 23, 59), -1, 0},
      {"UTC", utc(2024, 3, 1, 12), utc(2024, 3, 3, 11), 2, 1},
      {"UTC", utc(2024, 3, 3, 11), utc(2024, 3, 1, 12), -2, -1},
      {"UTC", utc(2000, 1, 1), utc(2024, 1, 1), 8766, 8766},
      // 15:00 and 17:00 UTC are 23:00 and 01:00 the next day in China.
      {"UTC", utc(2024, 3, 1, 15), utc(2024, 3, 1, 17), 0, 0},
      {"Asia/Shanghai", utc(2024, 3, 1, 15), utc(2024, 3, 1, 17), 1, 0},
      // Across the spring change in New York: 47 hours from midnight to
      // midnight are two days; 23 hours from noon to noon are one.
      {"America/New_York", utc(2024, 3, 9, 5), utc(2024, 3, 11, 4), 2, 2},
      {"America/New_York", utc(2024, 3, 9, 17), utc(2024, 3, 10, 16), 1, 1},
      // And the autumn one: 25 hours from 23:00 to 23:00.
      {"America/New_York", utc(2024, 11, 3, 3), utc(2024, 11, 4, 4), 1, 1},
  };
  for (const auto& c : cases) {
    setDeviceZone(c.deviceZone);
    EXPECT_EQ(qk_numberOfDaysFromDate(c.from, c.to), c.fromDayToDay) << c.deviceZone;
    EXPECT_EQ(qk_numberOfDaysWithOtherDate(c.from, c.to), c.wholeDays) << c.deviceZone;
  }
}

TEST_F(QKDateHelperTest, ISOFormIsTheSameWhateverTheDevicesLocale) {
  // One formatter serves all these cases, so they also show that it follows a zone changed after
  // it was made. New York appears in winter and summer because its offset differs between them.
  struct Case {
    const char* deviceZone;
    const char* deviceLocale;
    NSDate date;
    const char* text;
  } cases[] = {
      {"Asia/Shanghai", "en_US", utc(2024, 3, 1, 8), "2024-03-01T16:00:00+0800"},
      {"UTC", "en_US", utc(2024, 3, 1, 8), "2024-03-01T08:00:00+0000"},
      {"America/New_York", "en_US", utc(2024, 3, 1, 8), "2024-03-01T03:00:00-0500"},
      {"America/New_York", "en_US", utc(2024, 7, 1, 8), "2024-07-01T04:00:00-0400"},
      {"Asia/Kolkata", "en_US", utc(2024, 3, 1, 8), "2024-03-01T13:30:00+0530"},
      // Neither the digits nor the calendar of the user's region.
      {"Asia/Shanghai", "ar_EG", utc(2024, 3, 1, 8), "2024-03-01T16:00:00+0800"},
      {"Asia/Shanghai", "th_TH", utc(2024, 3, 1, 8), "2024-03-01T16:00:00+0800"},
      {"Asia/Shanghai", "zh-Hans_CN", utc(2024, 3, 1, 8, 30), "2024-03-01T16:30:00+0800"},
  };
  for (const auto& c : cases) {
    setDeviceZone(c.deviceZone);
    NSLocale::setCurrentLocaleIdentifier(c.deviceLocale);
    EXPECT_EQ(qk_stringWithISOFormat(c.date), c.text) << c.deviceZone << " " << c.deviceLocale;
    // Reading the text back must give the same instant; the dates have no fraction of a second,
    // which this form would lose.
    EXPECT_EQ(qk_dateWithISOFormatString(c.text), c.date) << c.text;
  }
}

TEST_F(QKDateHelperTest, ISOReadingNeedsTheWholeFormWithItsZone) {
  // Two device zones show that the offset inside the text decides the instant, not the zone of the
  // reader.
  for (const char* zone : {"Asia/Shanghai", "America/New_York"}) {
    setDeviceZone(zone);
    EXPECT_EQ(qk_dateWithISOFormatString("2024-03-01T16:30:00+0800"), utc(2024, 3, 1, 8, 30));
    // Among the refused texts are a space in place of the 'T', a missing offset, a day that
    // February does not have and a letter left over after a complete text. None may give a partly
    // read date.
    for (const char* text : {"2024-03-01 16:00:00", "2024-03-01T16:00:00", "2024-03-01",
                             "2024-02-30T16:00:00+0800", "2024-03-01T16:00:00+0800Z", ""}) {
      EXPECT_EQ(qk_dateWithISOFormatString(text), std::nullopt) << text;
    }
  }
}

TEST_F(QKDateHelperTest, PatternsAreWrittenAndReadInTheDevicesZone) {
  NSDate date = utc(2024, 3, 1, 8, 5, 9);
  struct Case {
    const char* deviceZone;
    const char* pattern;
    const char* text;
  } cases[] = {
      {"Asia/Shanghai", "yyyy-MM-dd HH:mm:ss", "2024-03-01 16:05:09"},
      {"Asia/Shanghai", "yyyy-MM-dd HH:mm", "2024-03-01 16:05"},
      {"Asia/Shanghai", "yyyy-MM-dd", "2024-03-01"},
      {"America/New_York", "yyyy-MM-dd HH:mm:ss", "2024-03-01 03:05:09"},
      {"America/Sao_Paulo", "yyyy-MM-dd HH:mm:ss", "2024-03-01 05:05:09"},
  };
  for (const auto& c : cases) {
    setDeviceZone(c.deviceZone);
    EXPECT_EQ(qk_stringWithFormat(date, c.pattern), c.text) << c.deviceZone;
  }
  setDeviceZone("Asia/Shanghai");
  EXPECT_EQ(qk_dateWithString("2024-03-01 16:05:09", "yyyy-MM-dd HH:mm:ss"), date);
  // Without a time in the pattern the result is the start of the day in the device's zone:
  // midnight in Shanghai is 16:00 UTC the day before.
  EXPECT_EQ(qk_dateWithString("2024-03-01", "yyyy-MM-dd"), utc(2024, 2, 29, 16));
  EXPECT_EQ(qk_dateWithString("2024-03-01", "yyyy-MM-dd HH:mm"), std::nullopt);
  EXPECT_EQ(qk_dateWithString("01.03.2024", "yyyy-MM-dd"), std::nullopt);
  setDeviceZone("UTC");
  // The text read above in Shanghai now gives an instant eight hours later, since nothing in it
  // names a zone.
  EXPECT_EQ(qk_dateWithString("2024-03-01 16:05:09", "yyyy-MM-dd HH:mm:ss"),
            utc(2024, 3, 1, 16, 5, 9));
}

TEST_F(QKDateHelperTest, ReadableFormOfDatesRelativeToTheRealNow) {
  for (const char* zone : kSteadyZones) {
    setDeviceZone(zone);
    onOneDay([&] {
      NSDate now = system_clock::now();
      NSDate today = NSCalendar::currentCalendar()->startOfDayForDate(now);
      int64_t thisYear = qk_year(now);
      // A date this year that is neither today nor yesterday.
      NSDate newYear = local(thisYear, 1, 1, 0, 5);
      NSDate newYearsEve = local(thisYear, 12, 31, 23, 55);
      // Takes whichever end of the year is further from now. It is then months away and cannot be
      // today or yesterday, whatever the date of the run.
      bool nearNewYear = now - newYear < newYearsEve - now;
      // The days are multiples of 24 hours from midnight, which holds in the steady zones. The
      // words are English because SetUp prefers "en".
      struct Case {
        const char* what;
        NSDate date;
        std::string text;
      } cases[] = {
          {"start of today", today, "Today 00:00"},
          {"later today", today + hours(9) + minutes(30), "Today 09:30"},
          {"end of yesterday", today - minutes(1), "Yesterday 23:59"},
          {"start of yesterday", today - hours(24) + minutes(5), "Yesterday 00:05"},
          {"this year", nearNewYear ? newYearsEve : newYear,
           nearNewYear ? "12-31 23:55" : "01-01 00:05"},
          // Not the last day of last year: on New Year's Day that is yesterday.
          {"last year", local(thisYear - 1, 12, 30, 9, 5),
           std::to_string(thisYear - 1) + "-12-30 09:05"},
      };
      for (const auto& c : cases) {
        EXPECT_EQ(qk_readableString(c.date), c.text) << zone << ": " << c.what;
      }
    });
  }
}

TEST_F(QKDateHelperTest, ReadableFormOfAnOldDateDependsOnTheDevicesZone) {
  // A date in a past year, so the long form is expected and the real clock plays no part. In New
  // York the same instant falls on the day before, which is also in the month before.
  NSDate date = utc(2020, 6, 1, 1, 30);
  struct Case {
    const char* deviceZone;
    const char* text;
  } cases[] = {
      {"Asia/Shanghai", "2020-06-01 09:30"},
      {"UTC", "2020-06-01 01:30"},
      {"Asia/Kolkata", "2020-06-01 07:00"},
      {"America/New_York", "2020-05-31 21:30"},
  };
  for (const auto& c : cases) {
    setDeviceZone(c.deviceZone);
    EXPECT_EQ(qk_readableString(date), c.text) << c.deviceZone;
  }
}

TEST_F(QKDateHelperTest, ReadableWordsAreLocalisedAndNeverReadAsPattern) {
  setDeviceZone("Asia/Shanghai");
  // Only the language changes; the locale stays "en_US". The words follow the preferred languages.
  NSLocale::setPreferredLanguages({"zh-Hans-CN"});
  onOneDay([&] {
    NSDate today = NSCalendar::currentCalendar()->startOfDayForDate(system_clock::now());
    EXPECT_EQ(qk_readableString(today + hours(9) + minutes(30)), "今天 09:30");
    // Five hours before midnight is 19:00 of the day before, in a zone without clock changes.
    EXPECT_EQ(qk_readableString(today - hours(5)), "昨天 19:00");
  });
}

TEST_F(QKDateHelperTest, CountdownToExpiryAcrossDeviceZones) {
  // The longest case ends on 8 March, before New York changes its clocks on 10 March, so one table
  // of texts fits all four zones.
  NSDate now = utc(2024, 3, 1, 8);
  // The cases sit on the edges between the texts. 59 seconds hold no whole minute and count as
  // expired, and one minute is the first span with a countdown. 72 hours leave no hours or minutes
  // and take the short form for days, while 26 hours use the full form with "0 min".
  struct Case {
    nanoseconds left;
    const char* text;
  } cases[] = {
      {-minutes(5), "Expired"},
      {-(hours(26)), "Expired"},
      {nanoseconds(0), "Expired"},
      {seconds(59), "Expired"},
      {minutes(1), "Expires in 1 min"},
      {minutes(30), "Expires in 30 min"},
      {minutes(30) + seconds(59), "Expires in 30 min"},
      {hours(1), "Expires in 1 h"},
      {hours(2), "Expires in 2 h"},
      {hours(1) + minutes(1), "Expires in 1 h 1 min"},
      {hours(2) + minutes(10), "Expires in 2 h 10 min"},
      {hours(23) + minutes(59), "Expires in 23 h 59 min"},
      {hours(72), "Expires in 3 d"},
      {hours(24) + minutes(5), "Expires in 1 d 0 h 5 min"},
      {hours(26), "Expires in 1 d 2 h 0 min"},
      {hours(6 * 24 + 23) + minutes(59) + seconds(59), "Expires in 6 d 23 h 59 min"},
  };
  for (const char* zone : {"Asia/Shanghai", "UTC", "America/New_York", "Asia/Kolkata"}) {
    setDeviceZone(zone);
    for (const auto& c : cases) {
      EXPECT_EQ(qk_intervalDisplayStringWithOtherDate(now, now + c.left), c.text) << zone;
    }
  }
}

TEST_F(QKDateHelperTest, CountdownCountsCalendarDaysOfTheDevice) {
  // 23 hours from noon to noon across the spring change in New York: a whole
  // day there, 23 hours elsewhere.
  NSDate now = utc(2024, 3, 9, 17);
  // 12:00 in New York on both days, although only 23 hours apart. The calendar counts from noon to
  // noon as a day and leaves no hours over, so the text has days only.
  NSDate expiry = utc(2024, 3, 10, 16);
  struct Case {
    const char* deviceZone;
    const char* text;
  } cases[] = {
      {"America/New_York", "Expires in 1 d"},
      {"UTC", "Expires in 23 h"},
      {"Asia/Shanghai", "Expires in 23 h"},
  };
  for (const auto& c : cases) {
    setDeviceZone(c.deviceZone);
    EXPECT_EQ(qk_intervalDisplayStringWithOtherDate(now, expiry), c.text) << c.deviceZone;
  }
  NSLocale::setPreferredLanguages({"zh-Hans"});
  setDeviceZone("Asia/Shanghai");
  // 50 hours and 7 minutes are 2 days, 2 hours and 7 minutes; a Chinese text shows that the
  // numbers also reach a translation in order.
  EXPECT_EQ(qk_intervalDisplayStringWithOtherDate(now, now + hours(50) + minutes(7)),
            "2天2小时7分钟后过期");
}

// The countdown texts are formats from the resources: a translation with the
// wrong placeholders must not reach printf.
TEST_F(QKDateHelperTest, CountdownFormatsTakeOnlyIntegerPlaceholders) {
  // Replaces the English texts with formats that ask for too much or for the wrong kind of
  // argument. The bundle is a local object and lasts until the end of the test, past all the
  // lookups below.
  qktest::FixtureBundle bundle{{"en.lproj/Localizable.strings", R"(
"Expired" = "%s %n %lld gone";
"Expired in some minutes" = "%@ min, 100%%, %d";
"Expired in some hours and some minutes" = "%2$lld:%1$03lld %3$lld %0$lld";
"Expired in some days" = "%05ld|%-3lld|%+lld|%lf";
"Expired in some days and some hours and some minutes" = "%--------+ 0 0 03lld|%#lld|%";
)"}};

  NSDate now = utc(2024, 3, 1, 8);
  // With hours 2 and minutes 5, "%2$lld" gives 5 and "%1$03lld" gives 002; position 3 has no
  // argument and position 0 does not exist, so both stay as written. In the last case the repeated
  // flags shrink to one each, and 1 with a plus sign, aligned left in three places, becomes "+1 ".
  // The '#' is not a known flag, and the lone '%' at the end is kept.
  struct Case {
    nanoseconds left;
    const char* text;
  } cases[] = {
      {nanoseconds(0), "%s %n %lld gone"},
      {minutes(7), "7 min, 100%, %d"},
      {hours(2) + minutes(5), "5:002 %3$lld %0$lld"},
      {hours(3 * 24), "00003|%-3lld|%+lld|%lf"},
      {hours(26) + minutes(3), "+1 |%#lld|%"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_intervalDisplayStringWithOtherDate(now, now + c.left), c.text);
  }
}

TEST_F(QKDateHelperTest, TimeStampsAreWholeSecondsOfTheRealNow) {
  // The clock is read before and after, so the two results can be bounded without knowing the
  // time.
  double before = platform::timeIntervalSince1970(system_clock::now());
  double seconds = qk_timeIntervalSince1970();
  std::string stamp = qk_timeIntervalStringSince1970();
  double after = platform::timeIntervalSince1970(system_clock::now());

  EXPECT_LE(before, seconds);
  EXPECT_LE(seconds, after);
  ASSERT_FALSE(stamp.empty());
  // Digits only: no sign, decimal point or exponent.
  EXPECT_EQ(stamp.find_first_not_of("0123456789"), std::string::npos) << stamp;
  EXPECT_GE(std::stoll(stamp), static_cast<long long>(before));
  // Both bounds are cut to whole seconds. A stamp rounded up instead of down could pass the later
  // one.
  EXPECT_LE(std::stoll(stamp), static_cast<long long>(after));
}

TEST_F(QKDateHelperTest, TheSharedISOFormattersServeSeveralThreadsAtOnce) {
  setDeviceZone("Asia/Shanghai");
  constexpr int kThreads = 8;
  constexpr int kRounds = 200;
  std::vector<NSDate> dates;
  std::vector<std::string> texts;
  for (int i = 0; i < kThreads * kRounds; ++i) {
    // 7,919 minutes are 5 days, 11 hours and 59 minutes, so neighbouring dates differ in day, hour
    // and minute, and a result mixed up between threads would show.
    dates.push_back(utc(2024, 1, 1) + minutes(i * 7919));
    // The expected texts are made on this one thread before the others start, so they do not
    // depend on the sharing under test.
    texts.push_back(qk_stringWithISOFormat(dates.back()));
  }
  // One counter for each thread, written by that thread alone, so no lock is needed. The checks
  // wait until the threads are done.
  std::vector<int> mismatches(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is copied because the loop goes on changing t; the rest is captured by
    // reference and must outlive the threads.
    threads.emplace_back([&, t] {
      for (int r = 0; r < kRounds; ++r) {
        // Each thread has its own stretch of the list: thread 0 takes 0 to 199, thread 1 takes 200
        // to 399. Writing and reading alternate, so both uses of the shared formatter overlap.
        size_t i = static_cast<size_t>(t * kRounds + r);
        if (qk_stringWithISOFormat(dates[i]) != texts[i]) ++mismatches[t];
        if (qk_dateWithISOFormatString(texts[i]) != dates[i]) ++mismatches[t];
      }
    });
  }
  // Joining must come first: it makes the counters readable here and keeps the captured vectors
  // alive until the last thread has ended.
  for (auto& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(mismatches[t], 0) << "thread " << t;
}

}  // namespace
