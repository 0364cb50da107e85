/*
 * Checks the month grid's date arithmetic, the configuration's defaults and chained setters, and
 * the steps of a date selection. A shared fixture sets the system time zone, then makes a
 * configuration and a calculator, and its tests build and read dates through that calculator's own
 * calendar. The zone is state shared by the whole process, so it is set before those objects are
 * made and given back after the test. One suite repeats its tests in five zones, while the others
 * pick a zone that suits their edge case or need none.
 */
#include "ui/widgets/QKCalendarCalculator.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSTimeZone.h"
#include "ui/widgets/QKCalendarDateRange.h"

namespace {

using platform::NSCalendarUnitDay;
using platform::NSCalendarUnitHour;
using platform::NSCalendarUnitMonth;
using platform::NSCalendarUnitWeekday;
using platform::NSCalendarUnitYear;
using platform::NSDate;
using platform::NSIndexPath;

// Runs with the device in a time zone; the configuration is made in it.
class QKCalendarZoneFixture {
 protected:
  // Pairs with useZone, so that the zone of one test does not carry over into the next. The
  // fixture is no gtest class itself, so each test class forwards its own TearDown to this one.
  void TearDown() { platform::NSTimeZone::setSystemTimeZone(nullptr); }

  // A fatal assertion leaves just the function it stands in, which must return void. When SetUp is
  // the caller, gtest then skips the test body.
  void useZone(const std::string& name) {
    auto zone = platform::NSTimeZone::timeZoneWithName(name);
    ASSERT_NE(zone, nullptr) << name;
    platform::NSTimeZone::setSystemTimeZone(zone);
    config_ = QKCalendarConfig::defaultConfig();
    calc_ = QKCalendarCalculator::calculatorWithConfig(config_);
  }
  // Called after config_ is changed, so that the calculator used from there on is built from the
  // new values.
  void remake() { calc_ = QKCalendarCalculator::calculatorWithConfig(config_); }

  // The fields are read as local time in the zone set by useZone. The result is dereferenced
  // unchecked, so pass a date the calendar can form.
  NSDate day(int64_t y, int64_t m, int64_t d, int64_t h = 0) {
    return *calc_->calendar()->dateFromComponents({.year = y, .month = m, .day = d, .hour = h});
  }
  // Fills in the units listed here; a test that reads another field has to add its unit first.
  // Weekdays count from 1 for Sunday to 7 for Saturday.
  platform::NSDateComponents parts(NSDate date) {
    return calc_->calendar()->components(
        NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay | NSCalendarUnitHour |
            NSCalendarUnitWeekday,
        date);
  }

  QKCalendarConfig::Ptr config_;
  std::shared_ptr<QKCalendarCalculator> calc_;
};

class QKCalendarCalculatorTest : public ::testing::TestWithParam<const char*>,
                                 public QKCalendarZoneFixture {
 protected:
  void SetUp() override { useZone(GetParam()); }
  void TearDown() override { QKCalendarZoneFixture::TearDown(); }
};

// The years 1970 to 2099 are 130 years of 12 months, hence 1560 sections. Section 1559 is 129 * 12
// + 11, which is December 2099.
TEST_P(QKCalendarCalculatorTest, TheDefaultSpans1560MonthsFromJanuary1970) {
  ASSERT_EQ(calc_->numberOfSections(), 1560);
  auto first = parts(calc_->monthForSection(0));
  EXPECT_EQ(first.year, 1970);
  EXPECT_EQ(first.month, 1);
  EXPECT_EQ(first.day, 1);
  auto last = parts(calc_->monthForSection(1559));
  EXPECT_EQ(last.year, 2099);
  EXPECT_EQ(last.month, 12);
}

// Every month: day 1 is where its weekday puts it, the head is the first
// weekday, the cells run through consecutive days and the rows hold them all.
TEST_P(QKCalendarCalculatorTest, EveryMonthHasItsLeadingCellsRowsAndDays) {
  // The first year and the last months are checked one by one, the rest in steps of 11: 12, 23, 34
  // and so on to 1541. As 11 and 12 share no factor, the samples move through all twelve calendar
  // months (January, December, November...) instead of hitting the same one.
  for (long s = 0; s < calc_->numberOfSections(); s += (s < 12 || s > 1540) ? 1 : 11) {
    NSDate month = calc_->monthForSection(s);
    auto m = parts(month);
    // Counts the cells before day 1 when weeks begin on Sunday: a month starting on Saturday (7)
    // has 6, one starting on Sunday (1) has 0.
    long lead = ((*m.weekday - 1) % 7 + 7) % 7;
    ASSERT_EQ(calc_->numberOfHeadPlaceHoldersForMonth(month), lead) << s;
    EXPECT_EQ(parts(calc_->monthHeadForSection(s)).weekday, 1) << s;
    long days = static_cast<long>(calc_->numberOfDaysInMonth(month));
    long rows = static_cast<long>(calc_->numberOfRowsInSection(s));
    // Adding 6 before dividing rounds up to whole weeks: 6 leading cells and 31 days give 43 / 7 =
    // 6 rows, while 0 and 28 give 34 / 7 = 4.
    EXPECT_EQ(rows, (lead + days + 6) / 7) << s;
    // Day 1 is the cell after the leading ones, and is found there again.
    auto firstDay = calc_->dateAtIndexPath(NSIndexPath::indexPathForItem(lead, s));
    EXPECT_TRUE(calc_->dayIsSameDayWithOtherDay(*firstDay, month)) << s;
    EXPECT_EQ(calc_->indexPathForDate(month), NSIndexPath::indexPathForItem(lead, s)) << s;
    // Day 1 sits at item `lead`, so the last day sits days - 1 further on: item 36 for 6 leading
    // cells and 31 days. A day lost or doubled on the way would show up here.
    auto lastDay = parts(*calc_->dateAtIndexPath(NSIndexPath::indexPathForItem(lead + days - 1, s)));
    EXPECT_EQ(lastDay.day, days) << s;
    EXPECT_EQ(lastDay.month, m.month) << s;
  }
}

TEST_P(QKCalendarCalculatorTest, CellDatesStayAtMidnightAcrossDaylightSaving) {
  // March and November hold the changes of most zones that keep them; the
  // São Paulo one of 2018 skipped midnight itself.
  for (auto [y, mo] : std::vector<std::pair<int, int>>{{2018, 11}, {2024, 3}, {2024, 10}, {2024, 11}}) {
    auto path = calc_->indexPathForDate(day(y, mo, 1));
    ASSERT_TRUE(path);
    long s = path->section;
    // Covers the whole grid, with the cells that belong to the neighbouring months.
    long cells = 7 * static_cast<long>(calc_->numberOfRowsInSection(s));
    auto previous = parts(*calc_->dateAtIndexPath(NSIndexPath::indexPathForItem(0, s)));
    for (long i = 1; i < cells; ++i) {
      NSDate date = *calc_->dateAtIndexPath(NSIndexPath::indexPathForItem(i, s));
      auto p = parts(date);
      // The day number either goes up by one or falls back to 1 where a month begins. A step of 24
      // hours over a clock change could repeat or skip a day and fail here.
      EXPECT_TRUE(p.day == *previous.day + 1 || p.day == 1) << y << "-" << mo << " cell " << i;
      EXPECT_LE(*p.hour, 1) << y << "-" << mo << " cell " << i;  // 1 only where midnight is skipped
      // A day near a month's edge can stand in two grids, so the lookup is also given the cell's
      // position (previous, current or next month) to come back to this very cell.
      EXPECT_EQ(calc_->indexPathForDate(date, calc_->postionOfDayInMonthForIndexPath(
                                                   NSIndexPath::indexPathForItem(i, s))),
                NSIndexPath::indexPathForItem(i, s))
          << y << "-" << mo << " cell " << i;
      previous = p;
    }
  }
}

// Lord Howe moves its clocks by half an hour, New York by a full one, and UTC never does, so the
// suite does not rest on one size of change.
INSTANTIATE_TEST_SUITE_P(DeviceZones,
                         QKCalendarCalculatorTest,
                         ::testing::Values("UTC",
                                           "Asia/Shanghai",
                                           "America/New_York",
                                           "America/Sao_Paulo",
                                           "Australia/Lord_Howe"),
                         [](const auto& info) {
                           std::string name = info.param;
                           // gtest accepts just letters, digits and underscores in a parameter's
                           // name, so "Asia/Shanghai" becomes "Asia_Shanghai".
                           for (char& c : name)
                             if (c == '/') c = '_';
                           return name;
                         });

class QKCalendarMonthsTest : public ::testing::Test, public QKCalendarZoneFixture {
 protected:
  void TearDown() override { QKCalendarZoneFixture::TearDown(); }
};

TEST_F(QKCalendarMonthsTest, RowsAndLeadingCellsFollowThePlaceHolderType) {
  useZone("Asia/Shanghai");
  // February 2015 begins on a Sunday and has 28 days; August 2015 begins on
  // a Saturday with 31; November 2014 on a Saturday with 30.
  EXPECT_EQ(calc_->numberOfRowsInMonth(day(2015, 2, 1)), 4);
  EXPECT_EQ(calc_->numberOfHeadPlaceHoldersForMonth(day(2015, 2, 1)), 0);
  // Both months have 6 leading cells, and 6 + 31 = 37 and 6 + 30 = 36 each spill over the 35 cells
  // of five rows.
  EXPECT_EQ(calc_->numberOfRowsInMonth(day(2015, 8, 1)), 6);
  EXPECT_EQ(calc_->numberOfRowsInMonth(day(2014, 11, 1)), 6);
  EXPECT_EQ(calc_->numberOfRowsInMonth(std::nullopt), 0);
  // With type 2 each month takes six rows. A month without leading cells then gets a whole week of
  // them, so its day 1 moves to item 7.
  config_->setPlaceHolderType()(2);
  remake();
  EXPECT_EQ(calc_->numberOfRowsInMonth(day(2015, 2, 1)), 6);
  EXPECT_EQ(calc_->numberOfHeadPlaceHoldersForMonth(day(2015, 2, 1)), 7);  // a full leading row
  // With Monday first, a month that begins on a Sunday has 6 leading cells, and 6 + 28 = 34 days
  // and cells need five rows.
  config_->setPlaceHolderType()(1)->setFirstWeekday()(2);
  remake();
  EXPECT_EQ(calc_->numberOfHeadPlaceHoldersForMonth(day(2015, 2, 1)), 6);
  EXPECT_EQ(calc_->numberOfRowsInMonth(day(2015, 2, 1)), 5);
}

TEST_F(QKCalendarMonthsTest, LeadingAndTrailingCellsBelongToTheNeighbouringMonths) {
  useZone("Asia/Shanghai");
  auto s = calc_->indexPathForDate(day(2015, 8, 1))->section;
  // August 2015 has 6 leading cells, so items 0 to 5 are July (0), items 6 to 36 are August (1)
  // and items 37 to 41 are September (2). A missing path gives LONG_MAX, which is none of the
  // positions.
  EXPECT_EQ(calc_->postionOfDayInMonthForIndexPath(NSIndexPath::indexPathForItem(0, s)), 0);
  EXPECT_EQ(calc_->postionOfDayInMonthForIndexPath(NSIndexPath::indexPathForItem(6, s)), 1);
  EXPECT_EQ(calc_->postionOfDayInMonthForIndexPath(NSIndexPath::indexPathForItem(41, s)), 2);
  EXPECT_EQ(calc_->postionOfDayInMonthForIndexPath(std::nullopt), LONG_MAX);
  // July 26 as a leading day of August, September 1 as a trailing one.
  EXPECT_EQ(calc_->indexPathForDate(day(2015, 7, 26), 0), NSIndexPath::indexPathForItem(0, s));
  EXPECT_EQ(calc_->indexPathForDate(day(2015, 9, 1), 2), NSIndexPath::indexPathForItem(37, s));
  // A day before the first month has no cell, so the lookup returns nothing and does not fall back
  // to the nearest section.
  EXPECT_EQ(calc_->indexPathForDate(day(1969, 12, 31)), std::nullopt);
  EXPECT_EQ(calc_->indexPathForDate(std::nullopt), std::nullopt);
  // Item 37 is 5 * 7 + 2, so row 5 and column 2, both counted from zero.
  EXPECT_EQ(QKCalendarCalculator::coordinateForIndexPath({s, 37}), (QKCalendarCoordinate{5, 2}));
}

TEST_F(QKCalendarMonthsTest, DaysCompareAndClampByTheDay) {
  useZone("America/New_York");
  NSDate early = day(1969, 6, 1, 15);
  EXPECT_EQ(calc_->safeDateForDate(early), config_->minimumDate());
  EXPECT_EQ(calc_->safeDateForDate(day(2100, 1, 1)), config_->maximumDate());
  // A date within the limits comes back as it was, with its 15:00 kept, and is not cut to
  // midnight.
  NSDate inside = day(2024, 3, 10, 15);
  EXPECT_EQ(calc_->safeDateForDate(inside), inside);
  EXPECT_EQ(calc_->safeDateForDate(day(1970, 1, 1, 20)), day(1970, 1, 1, 20));  // same day

  NSDate a = day(2024, 3, 9), b = day(2024, 3, 10, 23), c = day(2024, 3, 11);
  // Both ends are exclusive: the 10th lies between the 9th and the 11th, but neither end counts as
  // inside, nor does a day in a range of itself.
  EXPECT_TRUE(calc_->dayIsInRangeOfStartDay(b, a, c));
  EXPECT_FALSE(calc_->dayIsInRangeOfStartDay(a, a, c));
  EXPECT_FALSE(calc_->dayIsInRangeOfStartDay(c, a, c));
  EXPECT_FALSE(calc_->dayIsInRangeOfStartDay(b, b, b));
  EXPECT_TRUE(calc_->dayIsBeforeOtherDay(a, b));
  // 01:00 and 23:00 of one day compare as the same day, though the first is the earlier instant.
  EXPECT_FALSE(calc_->dayIsBeforeOtherDay(day(2024, 3, 10, 1), b));
  EXPECT_TRUE(calc_->dayIsAfterOtherDay(c, b));
  // New York's 10 March 2024 lasts 23 hours. Taking 23 hours off 23:00 would land on the 9th, so
  // midnight has to come from the calendar.
  EXPECT_EQ(parts(calc_->dayWithDate(b)).hour, 0);
}

TEST_F(QKCalendarMonthsTest, MonthAndWeekEdgesKeepOrDropTheHour) {
  useZone("America/New_York");
  // Going from the 20th back to the 1st crosses the clock change of 10 March. The hour stays 9,
  // where taking off 19 * 24 hours would give 8.
  auto p = parts(*calc_->firstDayOfMonth(day(2024, 3, 20, 9)));
  EXPECT_EQ(p.day, 1);
  EXPECT_EQ(p.hour, 9);
  p = parts(*calc_->lastDayOfMonth(day(2024, 2, 10, 9)));
  EXPECT_EQ(p.day, 29);
  EXPECT_EQ(p.hour, 9);
  EXPECT_EQ(calc_->numberOfDaysInMonth(day(2023, 2, 1)), 28u);
  EXPECT_EQ(calc_->numberOfDaysInMonth(std::nullopt), 0u);
  // The week of Wednesday 13 March 2024 (just after the change to summer time).
  EXPECT_EQ(*calc_->firstDayOfWeek(day(2024, 3, 13, 15)), day(2024, 3, 10));
  EXPECT_EQ(*calc_->lastDayOfWeek(day(2024, 3, 13, 15)), day(2024, 3, 16));
  // The middle day is the week's first day plus three, here Sunday the 10th to Wednesday the 13th.
  // Unlike the first and last day of the week, it keeps the hour.
  EXPECT_EQ(*calc_->middleDayOfWeek(day(2024, 3, 16, 15)), day(2024, 3, 13, 15));
  EXPECT_EQ(*calc_->firstDayOfWeek(day(2024, 3, 10)), day(2024, 3, 10));
  config_->setFirstWeekday()(2);
  remake();
  // With Monday first, Sunday the 10th closes the week that began on the 4th instead of opening
  // its own.
  EXPECT_EQ(*calc_->firstDayOfWeek(day(2024, 3, 10, 15)), day(2024, 3, 4));
  EXPECT_EQ(calc_->firstDayOfWeek(std::nullopt), std::nullopt);
}

// Reversed limits must give zero sections, since a negative count of months would be no use to a
// list.
TEST_F(QKCalendarMonthsTest, AMaximumBeforeTheMinimumGivesNoMonth) {
  useZone("UTC");
  config_->setMinimumDate()(day(2030, 5, 1))->setMaximumDate()(day(2029, 1, 1));
  remake();
  EXPECT_EQ(calc_->numberOfSections(), 0);
}

TEST(QKCalendarConfigTest, DefaultsAndChainsReturnTheSameObject) {
  auto config = QKCalendarConfig::defaultConfig();
  EXPECT_EQ(config->selection(), 1);
  EXPECT_EQ(config->placeHolderType(), 1);
  EXPECT_EQ(config->dateRowHeight(), 40);
  // Each setter hands back a callable that takes the value and returns the configuration.
  // Comparing the pointers shows that the chain changes the one object and makes no copy.
  EXPECT_EQ(config->setSelection()(0)->setDateRowHeight()(50)->setFirstWeekday()(2), config);
  EXPECT_EQ(config->selection(), 0);
}

using platform::NSTimeZone;

// The states are 0 for nothing picked, 1 for a start alone and 2 for a complete range. The dates
// are d0, d1 one day later and d2 two days after that.
TEST(QKCalendarDateRangeTest, RangeTapsGoFromNoneToStartToComplete) {
  NSDate d1 = NSDate{} + std::chrono::hours(24 * 20000);
  NSDate d2 = d1 + std::chrono::hours(48), d0 = d1 - std::chrono::hours(24);
  QKCalendarDateRange range;
  EXPECT_EQ(range.state(), 0);
  range.recordDate(d1, QKCalendarSelectionRange);
  EXPECT_EQ(range.state(), 1);
  EXPECT_EQ(range.startDate(), d1);
  range.recordDate(d0, QKCalendarSelectionRange);  // earlier: the start moves
  EXPECT_EQ(range.state(), 1);
  EXPECT_EQ(range.startDate(), d0);
  range.recordDate(d2, QKCalendarSelectionRange);
  EXPECT_EQ(range.state(), 2);
  EXPECT_EQ(range.endDate(), d2);
  range.recordDate(d0 - std::chrono::hours(24), QKCalendarSelectionRange);  // begins anew
  EXPECT_EQ(range.state(), 1);
  EXPECT_EQ(range.endDate(), d2);  // kept until completed again
  range.recordDate(*range.startDate(), QKCalendarSelectionRange);  // a one-day range
  EXPECT_EQ(range.state(), 2);
  EXPECT_EQ(range.startDate(), range.endDate());

  // A single pick puts both ends on the same day and is complete at once, whatever range was there
  // before.
  range.recordDate(d1, QKCalendarSelectionSingle);
  EXPECT_EQ(range.state(), 2);
  EXPECT_EQ(range.startDate(), d1);
  EXPECT_EQ(range.endDate(), d1);
  range.recordDate(d2, 7);  // anything but range picks one day
  EXPECT_EQ(range.endDate(), d2);
  // A copy takes over the dates but starts in state 0.
  EXPECT_EQ(range.copy()->state(), 0);
  EXPECT_EQ(range.copy()->startDate(), d2);
}

// Kiritimati moved across the date line after 30 December 1994: the 31st
// never began there. The grid gives it no cell and shows each day once.
class QKCalendarSkippedDayTest : public ::testing::Test, public QKCalendarZoneFixture {
 protected:
  void SetUp() override { useZone("Pacific/Kiritimati"); }
  void TearDown() override { QKCalendarZoneFixture::TearDown(); }
};

TEST_F(QKCalendarSkippedDayTest, ADayTheZoneSkippedTakesNoCell) {
  // Years since 1970 times 12 plus the month counted from zero: 24 * 12 + 11 = 299. The two
  // assertions below check this before the cells are examined.
  long december = (1994 - 1970) * 12 + 11;
  auto month = parts(calc_->monthForSection(december));
  ASSERT_EQ(month.year, 1994);
  ASSERT_EQ(month.month, 12);
  // 1 December 1994 was a Thursday: four leading cells, then 30 days.
  EXPECT_EQ(calc_->numberOfHeadPlaceHoldersForMonth(calc_->monthForSection(december)), 4);
  // 4 leading cells and 30 days fill 34 of the 35 cells, which leaves item 34 for 1 January.
  EXPECT_EQ(calc_->numberOfRowsInSection(december), 5u);
  std::vector<std::pair<int64_t, int64_t>> shown;  // month and day of each cell
  for (long item = 0; item < 35; ++item) {
    auto p = parts(*calc_->dateAtIndexPath(NSIndexPath::indexPathForItem(item, december)));
    shown.emplace_back(*p.month, *p.day);
    EXPECT_EQ(p.hour, 0) << item;
  }
  EXPECT_EQ(shown[33], (std::pair<int64_t, int64_t>{12, 30}));
  EXPECT_EQ(shown[34], (std::pair<int64_t, int64_t>{1, 1}));
  // Resolving the missing 31st to a neighbouring day would show that day twice in a row.
  for (size_t i = 1; i < shown.size(); ++i) EXPECT_NE(shown[i], shown[i - 1]) << i;
  auto newYear = NSIndexPath::indexPathForItem(34, december);
  EXPECT_EQ(calc_->postionOfDayInMonthForIndexPath(newYear), QKCalendarDayPositionNextMonth);
  // Date -> cell -> date around the gap.
  for (int64_t d : {29, 30}) {
    auto path = calc_->indexPathForDate(day(1994, 12, d));
    ASSERT_TRUE(path.has_value());
    // Day 1 is item 4, so day d is item 3 + d: the 29th is item 32 and the 30th is item 33.
    EXPECT_EQ(path->item(), 3 + d) << d;
  }
  // A day after the gap must still lead to its own month's section and back to the same day.
  auto january = calc_->indexPathForDate(day(1995, 1, 2));
  ASSERT_TRUE(january.has_value());
  EXPECT_EQ(january->section, december + 1);
  EXPECT_EQ(parts(*calc_->dateAtIndexPath(*january)).day, 2);
}

// The start day counts, so three days from the 9th end on the 11th. The 23-hour 10th lies between
// them, and adding 48 hours to midnight would give 01:00. A length of 0 ends on the start day.
TEST(QKCalendarDateRangeTest, ALengthOfDaysCountsWholeDaysFromMidnight) {
  // This test has no fixture, so it sets the zone itself before taking the calendar and gives it
  // back on its last line.
  NSTimeZone::setSystemTimeZone(NSTimeZone::timeZoneWithName("America/New_York"));
  auto calendar = platform::NSCalendar::currentCalendar();
  NSDate start = *calendar->dateFromComponents({.year = 2024, .month = 3, .day = 9, .hour = 15});
  auto range = QKCalendarDateRange::rangeWithStartDateLengthOfDays(start, 3);
  EXPECT_EQ(range->startDate(), calendar->dateFromComponents({.year = 2024, .month = 3, .day = 9}));
  EXPECT_EQ(range->endDate(), calendar->dateFromComponents({.year = 2024, .month = 3, .day = 11}));
  EXPECT_EQ(QKCalendarDateRange::rangeWithStartDateLengthOfDays(start, 0)->endDate(),
            range->startDate());
  NSTimeZone::setSystemTimeZone(nullptr);
}

}  // namespace
