/*
 * Builds ranges from given dates and moves a range through a picking, tap by tap. The factories
 * leave the state at 0, and recordDate reads the state to tell whether a tap ends a range or
 * begins one.
 */
#include "ui/widgets/QKCalendarDateRange.h"

#include <algorithm>

#include "ui/widgets/QKCalendarConfig.h"

std::shared_ptr<QKCalendarDateRange> QKCalendarDateRange::rangeWithOneDate(NSDate date) {
  return std::make_shared<QKCalendarDateRange>(date, date);
}

std::shared_ptr<QKCalendarDateRange> QKCalendarDateRange::rangeWithStartDate(
    std::optional<NSDate> start,
    std::optional<NSDate> end) {
  return std::make_shared<QKCalendarDateRange>(start, end);
}

std::shared_ptr<QKCalendarDateRange> QKCalendarDateRange::rangeWithStartDateLengthOfDays(
    NSDate start,
    long lengthOfDays) {
  auto calendar = platform::NSCalendar::currentCalendar();
  NSDate day = calendar->startOfDayForDate(start);
  // The first day counts, so 3 days from 4 March add 2 and end on 6 March; zero or a negative
  // length adds nothing.
  int64_t extra = std::max<long>(lengthOfDays, 1) - 1;
  NSDate end = calendar->dateByAddingComponents({.day = extra}, day).value_or(day);
  return rangeWithStartDate(day, end);
}

void QKCalendarDateRange::recordDate(NSDate date, long selection) {
  if (selection != QKCalendarSelectionRange) {
    startDate_ = endDate_ = date;
    state_ = QKCalendarDateRangeStateComplete;
    return;
  }
  // A range made from given dates is in state 0, so it fails this test and the tap begins anew.
  if (state_ == QKCalendarDateRangeStateStart && startDate_ && date >= *startDate_) {
    endDate_ = date;
    state_ = QKCalendarDateRangeStateComplete;
    return;
  }
  // The end stays as it was until the range is completed again.
  startDate_ = date;
  state_ = QKCalendarDateRangeStateStart;
}

std::shared_ptr<QKCalendarDateRange> QKCalendarDateRange::copy() const {
  return rangeWithStartDate(startDate_, endDate_);
}
