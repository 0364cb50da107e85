/*
 * Maps between calendar days and the cells of a month grid, with a section per month and seven
 * cells a row. The constructor sets up a Gregorian calendar from the configuration and counts the
 * sections; the later arithmetic goes through that calendar, so zone and first weekday apply
 * throughout. A section leads to its month, then to its head (the day in cell 0), then to a list
 * of 42 days that serves both cell-to-date and date-to-cell lookups. Months, heads, day lists and
 * row counts are worked out on first request and kept in unguarded maps. The remaining methods
 * answer month, week and day questions about single dates.
 */
#include "ui/widgets/QKCalendarCalculator.h"

#include <limits>

#include "platform/runtime/ClassBuilder.h"

using platform::NSCalendarUnitDay;
using platform::NSCalendarUnitHour;
using platform::NSCalendarUnitMonth;
using platform::NSCalendarUnitYear;
using platform::NSDateComponents;

QKCalendarCalculator::QKCalendarCalculator(QKCalendarConfig::Ptr config)
    : config_(std::move(config)),
      calendar_(platform::NSCalendar::calendarWithIdentifier(platform::NSCalendarIdentifierGregorian)) {
  // The zone has to be in place before the months are counted below, because it decides which day
  // and month an instant belongs to.
  if (config_->timeZone()) calendar_->setTimeZone(config_->timeZone());
  if (config_->local()) calendar_->setLocale(config_->local());
  calendar_->setFirstWeekday(static_cast<int64_t>(config_->firstWeekday()));
  // Counting from day 1 keeps a partly covered last month: from 15 March to 2 June only two whole
  // months pass, but from 1 March it is three, and the added one gives four sections, March to
  // June.
  auto first = firstDayOfMonth(config_->minimumDate());
  auto months = calendar_->components(NSCalendarUnitMonth, *first, config_->maximumDate()).month;
  numberOfMonths_ = static_cast<long>(months.value_or(0)) + 1;
  // A maximum well before the minimum gives a negative count, which becomes an empty grid.
  if (numberOfMonths_ < 0) numberOfMonths_ = 0;
}

std::shared_ptr<QKCalendarCalculator> QKCalendarCalculator::calculatorWithConfig(
    QKCalendarConfig::Ptr config) {
  return std::make_shared<QKCalendarCalculator>(std::move(config));
}

const std::shared_ptr<platform::NSDateFormatter>& QKCalendarCalculator::formatter() {
  // Built on first use, so format, zone and locale are read from the configuration at that moment
  // and not again.
  if (!formatter_) {
    formatter_ = std::make_shared<platform::NSDateFormatter>();
    formatter_->setDateFormat(config_->dateFormat());
    if (config_->timeZone()) formatter_->setTimeZone(config_->timeZone());
    if (config_->local()) formatter_->setLocale(config_->local());
  }
  return formatter_;
}

int64_t QKCalendarCalculator::weekdayOf(NSDate date) const {
  // Weekdays run from 1 for Sunday to 7 for Saturday, the same scale as the first weekday they are
  // subtracted from.
  return calendar_->components(platform::NSCalendarUnitWeekday, date).weekday.value_or(1);
}

platform::NSDate QKCalendarCalculator::addingDays(NSDate date, int64_t days) const {
  // By calendar days, so that the wall-clock time survives daylight saving.
  return calendar_->dateByAddingComponents({.day = days}, date).value_or(date);
}

platform::NSDate QKCalendarCalculator::addingMonths(NSDate date, int64_t months) const {
  return calendar_->dateByAddingComponents({.month = months}, date).value_or(date);
}

void QKCalendarCalculator::fillSection(long section) {
  // Both maps are filled in the same call, so finding the month proves the head is there too; the
  // two getters below rely on this when they index the maps directly.
  if (months_.count(section)) return;
  // Each section is counted from the first month, not from its neighbour, so sections may be asked
  // for in any order.
  NSDate month = addingMonths(*firstDayOfMonth(config_->minimumDate()), section);
  months_[section] = month;
  monthHeads_[section] = addingDays(month, -numberOfHeadPlaceHoldersForMonth(month));
}

platform::NSDate QKCalendarCalculator::monthForSection(long section) {
  fillSection(section);
  return months_[section];
}

platform::NSDate QKCalendarCalculator::monthHeadForSection(long section) {
  fillSection(section);
  return monthHeads_[section];
}

long QKCalendarCalculator::numberOfHeadPlaceHoldersForMonth(NSDate month) const {
  long w = static_cast<long>(weekdayOf(month));
  long f = static_cast<long>(config_->firstWeekday());
  // The second remainder keeps the result in 0 to 6 when the difference is negative: a month
  // starting on Sunday (1) with weeks from Monday (2) gives -1, then 6 leading cells.
  long n = ((w - f) % 7 + 7) % 7;
  // Under placeholder type 2 a month that starts on the first weekday still gets a full row of the
  // previous month. At most 7 + 31 = 38 cells are then needed, which fits the fixed six rows.
  if (n == 0 && config_->placeHolderType() == 2) n = 7;
  return n;
}

long QKCalendarCalculator::numberOfRowsInMonth(std::optional<NSDate> month) {
  if (!month) return 0;
  if (config_->placeHolderType() == 2) return 6;
  // The key is the exact instant passed in, so two times within one month are stored as separate
  // entries.
  if (auto it = rowCounts_.find(*month); it != rowCounts_.end()) return it->second;
  long w = static_cast<long>(weekdayOf(*firstDayOfMonth(month)));
  long f = static_cast<long>(config_->firstWeekday());
  long lead = ((w - f) % 7 + 7) % 7;
  long cells = lead + existingDaysInMonth(*firstDayOfMonth(month));
  // A started row counts as a whole one: 6 leading cells and 30 days make 36 cells, so 6 rows,
  // while 28 days with no lead fill exactly 4.
  long rows = cells / 7 + (cells % 7 ? 1 : 0);
  rowCounts_[*month] = rows;
  return rows;
}

unsigned long QKCalendarCalculator::numberOfRowsInSection(unsigned long section) {
  return static_cast<unsigned long>(numberOfRowsInMonth(monthForSection(static_cast<long>(section))));
}

long QKCalendarCalculator::existingDaysInMonth(NSDate first) const {
  long length = static_cast<long>(numberOfDaysInMonth(first));
  auto monthOf = [&](NSDate d) {
    return calendar_->components(NSCalendarUnitYear | NSCalendarUnitMonth, d).month;
  };
  auto month = monthOf(first);
  NSDate last = addingDays(first, length - 1);
  if (monthOf(last) == month && calendar_->components(NSCalendarUnitDay, last).day == length) {
    return length;
  }
  // A day the zone skipped lands on the next one: count each day once.
  long count = 0;
  std::optional<NSDate> previous;
  for (long i = 0; i < length; ++i) {
    NSDate d = addingDays(first, i);
    if (monthOf(d) != month) break;
    if (!previous || !dayIsSameDayWithOtherDay(d, *previous)) ++count;
    previous = d;
  }
  return count;
}

const std::vector<platform::NSDate>& QKCalendarCalculator::daysOfSection(long section) {
  auto it = sectionDays_.find(section);
  if (it != sectionDays_.end()) return it->second;
  NSDate head = monthHeadForSection(section);
  std::vector<NSDate> days;
  days.reserve(42);
  // Each from the head, so the time of day survives daylight saving; a
  // skipped day resolves to the day after, which then moves one on.
  long skipped = 0;
  for (long i = 0; i < 42; ++i) {
    NSDate d = addingDays(head, i + skipped);
    // Suppose day 10 from the head is skipped and cell 10 shows day 11. Cell 11 would repeat it,
    // so skipped becomes 1 and cell 11 takes day 12, as do later cells one further on. The limit
    // of 7 guarantees that the loop ends.
    while (!days.empty() && dayIsSameDayWithOtherDay(d, days.back()) && skipped < 7) {
      ++skipped;
      d = addingDays(head, i + skipped);
    }
    days.push_back(d);
  }
  // Entries are not erased and map nodes do not move, so the returned reference stays valid while
  // the calculator lives.
  return sectionDays_[section] = std::move(days);
}

std::optional<platform::NSDate> QKCalendarCalculator::dateAtIndexPath(
    const std::optional<NSIndexPath>& path) {
  if (!path) return std::nullopt;
  if (path->item() >= 0 && path->item() < 42) {
    return daysOfSection(path->section)[static_cast<size_t>(path->item())];
  }
  // Items outside the 42 cells are plain day offsets from the head, without the shift for skipped
  // days.
  return addingDays(monthHeadForSection(path->section), path->item());
}

QKCalendarCoordinate QKCalendarCalculator::coordinateForIndexPath(const NSIndexPath& path) {
  // Item 17 is row 2, column 3.
  return {path.item() / 7, path.item() % 7};
}

long QKCalendarCalculator::postionOfDayInMonthForIndexPath(const std::optional<NSIndexPath>& path) {
  if (!path) return std::numeric_limits<long>::max();
  auto date = *dateAtIndexPath(path);
  auto month = monthForSection(path->section);
  auto a = calendar_->components(NSCalendarUnitYear | NSCalendarUnitMonth, date);
  auto b = calendar_->components(NSCalendarUnitYear | NSCalendarUnitMonth, month);
  // Year and month merge into one number so that order holds across New Year: December 2023 is
  // 24288 and January 2024 is 24289, whereas the month alone would put January first.
  auto key = [](const NSDateComponents& c) { return *c.year * 12 + *c.month; };
  if (key(a) < key(b)) return QKCalendarDayPositionPreviousMonth;
  if (key(a) > key(b)) return QKCalendarDayPositionNextMonth;
  return QKCalendarDayPositionCurrentMonth;
}

platform::NSDate QKCalendarCalculator::safeDateForDate(NSDate date) const {
  // Comparison is by day, so a date on the bound's own day is returned with its time untouched; a
  // date outside comes back as the bound itself, including the bound's time.
  if (dayIsBeforeOtherDay(date, config_->minimumDate())) return config_->minimumDate();
  if (dayIsAfterOtherDay(date, config_->maximumDate())) return config_->maximumDate();
  return date;
}

std::optional<platform::NSIndexPath> QKCalendarCalculator::indexPathForDate(
    std::optional<NSDate> date) {
  return indexPathForDate(date, QKCalendarDayPositionCurrentMonth);
}

std::optional<platform::NSIndexPath> QKCalendarCalculator::indexPathForDate(
    std::optional<NSDate> date,
    long position) {
  if (!date) return std::nullopt;
  auto m = calendar_
               ->components(NSCalendarUnitMonth, *firstDayOfMonth(config_->minimumDate()),
                            *firstDayOfMonth(date))
               .month.value_or(0);
  long section = static_cast<long>(m);
  // A date in May looked up as a next-month day belongs to April's grid, hence one section back; a
  // previous-month day belongs to the section after.
  if (position == QKCalendarDayPositionNextMonth) section -= 1;
  if (position == QKCalendarDayPositionPreviousMonth) section += 1;
  // Only the lower end is checked: a date after the last month yields a section beyond
  // numberOfSections.
  if (section < 0) return std::nullopt;
  auto item = calendar_->components(NSCalendarUnitDay, monthHeadForSection(section), *date).day;
  if (!item || *item < 0) return std::nullopt;
  // The grid gives no cell to a skipped day: find the day among the cells.
  if (*item < 42) {
    const auto& days = daysOfSection(section);
    // Matching by day also evens out the time of day. With a head at 12:00, a date ten days later
    // at 08:00 counts as 9 whole days, yet the search returns cell 10.
    for (size_t i = 0; i < days.size(); ++i) {
      if (dayIsSameDayWithOtherDay(days[i], *date)) {
        return NSIndexPath::indexPathForItem(static_cast<long>(i), section);
      }
    }
  }
  return NSIndexPath::indexPathForItem(static_cast<long>(*item), section);
}

std::optional<platform::NSDate> QKCalendarCalculator::firstDayOfMonth(std::optional<NSDate> date) const {
  if (!date) return std::nullopt;
  auto c = calendar_->components(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay |
                                     NSCalendarUnitHour,
                                 *date);
  // Minutes and seconds were not requested, so they drop to zero: 17 March 14:35 becomes 1 March
  // 14:00.
  c.day = 1;
  return calendar_->dateFromComponents(c);
}

std::optional<platform::NSDate> QKCalendarCalculator::lastDayOfMonth(std::optional<NSDate> date) const {
  if (!date) return std::nullopt;
  auto c = calendar_->components(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay |
                                     NSCalendarUnitHour,
                                 *date);
  // Month 13 is fine in December, since the calendar carries it into January of the next year and
  // day 0 then steps back to 31 December.
  c.month = *c.month + 1;
  c.day = 0;  // rolls back to the last day of the date's month
  return calendar_->dateFromComponents(c);
}

std::optional<platform::NSDate> QKCalendarCalculator::firstDayOfWeek(std::optional<NSDate> date) const {
  if (!date) return std::nullopt;
  // Subtracting 7 keeps the dividend negative, so the remainder never points forward. With weeks
  // from Monday (2), a Wednesday (4) gives -9 % 7 = -2, and a Monday gives 0.
  int64_t offset = (calendar_->firstWeekday() - weekdayOf(*date) - 7) % 7;  // -6 to 0
  return calendar_->startOfDayForDate(addingDays(*date, offset));
}

std::optional<platform::NSDate> QKCalendarCalculator::lastDayOfWeek(std::optional<NSDate> date) const {
  if (!date) return std::nullopt;
  // Six days after the week's first day, so 0 to 6: the same Wednesday gets 4 and lands on Sunday.
  int64_t offset = (calendar_->firstWeekday() - weekdayOf(*date) - 7) % 7 + 6;
  return calendar_->startOfDayForDate(addingDays(*date, offset));
}

std::optional<platform::NSDate> QKCalendarCalculator::middleDayOfWeek(std::optional<NSDate> date) const {
  if (!date) return std::nullopt;
  // Three days after the week's first day, so -3 to 3; with weeks from Monday this is the
  // Thursday.
  int64_t offset = (calendar_->firstWeekday() - weekdayOf(*date) - 7) % 7 + 3;
  NSDate shifted = addingDays(*date, offset);
  auto c = calendar_->components(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay |
                                     NSCalendarUnitHour,
                                 shifted);
  return calendar_->dateFromComponents(c);
}

unsigned long QKCalendarCalculator::numberOfDaysInMonth(std::optional<NSDate> date) const {
  if (!date) return 0;
  auto range = calendar_->rangeOfUnit(NSCalendarUnitDay, NSCalendarUnitMonth, *date);
  return range ? static_cast<unsigned long>(range->length) : 0;
}

platform::NSDate QKCalendarCalculator::dayWithDate(NSDate date) const {
  return calendar_->startOfDayForDate(date);
}

bool QKCalendarCalculator::dayIsSameDayWithOtherDay(NSDate day, NSDate other) const {
  return calendar_->isDateInSameDayAsDate(day, other);
}

bool QKCalendarCalculator::dayIsBeforeOtherDay(NSDate day, NSDate other) const {
  // Comparing starts of day means two times on one day are neither before nor after each other.
  return dayWithDate(day) < dayWithDate(other);
}

bool QKCalendarCalculator::dayIsAfterOtherDay(NSDate day, NSDate other) const {
  return dayWithDate(day) > dayWithDate(other);
}

bool QKCalendarCalculator::dayIsInRangeOfStartDay(NSDate day, NSDate start, NSDate end) const {
  // From the 10th to the 13th only the 11th and 12th are inside; equal or reversed ends contain no
  // day.
  return dayIsAfterOtherDay(day, start) && dayIsBeforeOtherDay(day, end);
}
