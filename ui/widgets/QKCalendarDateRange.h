#pragma once

#include <memory>
#include <optional>

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"

enum QKCalendarDateRangeState : long {
  QKCalendarDateRangeStateNone = 0,      // made from given dates, or empty
  QKCalendarDateRangeStateStart = 1,     // a start is picked, the end awaited
  QKCalendarDateRangeStateComplete = 2,  // both picked
};

// The picked days: a start, an end and how far a picking has come. In range
// mode the first tap picks the start, a tap on the same or a later day
// completes the range, an earlier one moves the start; a tap after
// completion begins anew. Main thread only.
class QKCalendarDateRange : public platform::Object {
  QK_OBJECT(QKCalendarDateRange)

 public:
  using NSDate = platform::NSDate;

  QKCalendarDateRange() = default;
  QKCalendarDateRange(std::optional<NSDate> startDate, std::optional<NSDate> endDate)
      : startDate_(startDate), endDate_(endDate) {}
  static std::shared_ptr<QKCalendarDateRange> rangeWithOneDate(NSDate date);
  static std::shared_ptr<QKCalendarDateRange> rangeWithStartDate(std::optional<NSDate> start,
                                                                 std::optional<NSDate> end);
  // From the start of the date's day (device's zone and locale), at least
  // one day long.
  static std::shared_ptr<QKCalendarDateRange> rangeWithStartDateLengthOfDays(NSDate start,
                                                                             long lengthOfDays);

  const std::optional<NSDate>& startDate() const { return startDate_; }
  const std::optional<NSDate>& endDate() const { return endDate_; }
  long state() const { return state_; }
  void setState(long state) { state_ = state; }

  // Records a tapped date; a selection other than range picks one day.
  void recordDate(NSDate date, long selection);
  // The same two dates, state 0.
  std::shared_ptr<QKCalendarDateRange> copy() const;

 private:
  std::shared_ptr<platform::NSCalendar> gregorian();

  std::optional<NSDate> startDate_;
  std::optional<NSDate> endDate_;
  long state_ = QKCalendarDateRangeStateNone;
};
