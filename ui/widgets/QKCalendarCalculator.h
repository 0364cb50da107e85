#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/ui/NSIndexPath.h"
#include "ui/widgets/QKCalendarConfig.h"

// Where a cell's day lies against its section's month.
enum QKCalendarDayPosition : long {
  QKCalendarDayPositionPreviousMonth = 0,
  QKCalendarDayPositionCurrentMonth = 1,
  QKCalendarDayPositionNextMonth = 2,
};

// The row and weekday column of a cell inside its month.
struct QKCalendarCoordinate {
  long row = 0;
  long column = 0;
  bool operator==(const QKCalendarCoordinate&) const = default;
};

// The arithmetic of the month-list grid: one section per month from the
// configuration's minimum date to its maximum, seven cells a row, and the
// days at day granularity in the configuration's time zone. Memoises months
// and row counts; the configuration is not expected to change under it.
// Main thread only.
class QKCalendarCalculator : public platform::Object {
  QK_OBJECT(QKCalendarCalculator)

 public:
  using NSDate = platform::NSDate;
  using NSIndexPath = platform::NSIndexPath;

  explicit QKCalendarCalculator(QKCalendarConfig::Ptr config);
  static std::shared_ptr<QKCalendarCalculator> calculatorWithConfig(QKCalendarConfig::Ptr config);

  const QKCalendarConfig::Ptr& config() const { return config_; }
  const std::shared_ptr<platform::NSCalendar>& calendar() const { return calendar_; }
  // Offered to users of the calculator; nothing here reads it.
  const std::shared_ptr<platform::NSDateFormatter>& formatter();

  long numberOfSections() const { return numberOfMonths_; }
  // The first day of the month `section` months after the minimum's month.
  NSDate monthForSection(long section);
  // The day shown by the section's first cell.
  NSDate monthHeadForSection(long section);
  long numberOfHeadPlaceHoldersForMonth(NSDate month) const;
  long numberOfRowsInMonth(std::optional<NSDate> month);
  unsigned long numberOfRowsInSection(unsigned long section);
  std::optional<NSDate> dateAtIndexPath(const std::optional<NSIndexPath>& path);
  static QKCalendarCoordinate coordinateForIndexPath(const NSIndexPath& path);
  // The largest long for no index path.
  long postionOfDayInMonthForIndexPath(const std::optional<NSIndexPath>& path);
  // The date clamped to the configuration's range, by day.
  NSDate safeDateForDate(NSDate date) const;
  std::optional<NSIndexPath> indexPathForDate(std::optional<NSDate> date);
  // Position 2 looks the date up as a trailing day of the month before, 0 as
  // a leading day of the month after. None when it falls before the grid.
  std::optional<NSIndexPath> indexPathForDate(std::optional<NSDate> date, long position);

  // Day 1 of the date's month, at the date's hour.
  std::optional<NSDate> firstDayOfMonth(std::optional<NSDate> date) const;
  // The last day of the date's month, at the date's hour.
  std::optional<NSDate> lastDayOfMonth(std::optional<NSDate> date) const;
  // The week's first and last day (by the first weekday), at 00:00.
  std::optional<NSDate> firstDayOfWeek(std::optional<NSDate> date) const;
  std::optional<NSDate> lastDayOfWeek(std::optional<NSDate> date) const;
  // The Wednesday of the date's week when weeks begin on Sunday; the hour kept.
  std::optional<NSDate> middleDayOfWeek(std::optional<NSDate> date) const;
  unsigned long numberOfDaysInMonth(std::optional<NSDate> date) const;
  NSDate dayWithDate(NSDate date) const;
  bool dayIsSameDayWithOtherDay(NSDate day, NSDate other) const;
  bool dayIsBeforeOtherDay(NSDate day, NSDate other) const;
  bool dayIsAfterOtherDay(NSDate day, NSDate other) const;
  // Strictly between the two days; the ends are not inside.
  bool dayIsInRangeOfStartDay(NSDate day, NSDate start, NSDate end) const;

 private:
  int64_t weekdayOf(NSDate date) const;
  NSDate addingDays(NSDate date, int64_t days) const;
  NSDate addingMonths(NSDate date, int64_t months) const;
  // The month and head of a section, memoised together.
  void fillSection(long section);
  // The section's cells' days, one for each day that exists in the zone:
  // a day the zone skipped whole takes no cell.
  const std::vector<NSDate>& daysOfSection(long section);
  // The days of the month that exist in the zone.
  long existingDaysInMonth(NSDate month) const;

  QKCalendarConfig::Ptr config_;
  std::shared_ptr<platform::NSCalendar> calendar_;
  std::shared_ptr<platform::NSDateFormatter> formatter_;
  long numberOfMonths_ = 0;
  std::map<long, NSDate> months_;
  std::map<long, NSDate> monthHeads_;
  std::map<NSDate, long> rowCounts_;
  std::map<long, std::vector<NSDate>> sectionDays_;
};
