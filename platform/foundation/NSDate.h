#pragma once

#include <chrono>
#include <cstdint>

namespace platform {

// A date is an instant, independent of any time zone.
using NSDate = std::chrono::system_clock::time_point;

// Seconds, with fractions.
using NSTimeInterval = double;

inline NSTimeInterval timeIntervalSince1970(NSDate date) {
  return std::chrono::duration<double>(date.time_since_epoch()).count();
}

// The date moved by a duration; clamped to the range of NSDate rather than
// overflowing.
inline NSDate dateByAdding(NSDate date, NSDate::duration offset) {
  NSDate::duration::rep result;
  if (__builtin_add_overflow(date.time_since_epoch().count(), offset.count(), &result)) {
    return offset.count() > 0 ? NSDate::max() : NSDate::min();
  }
  return NSDate(NSDate::duration(result));
}

// The date moved by whole seconds, clamped the same way.
inline NSDate dateByAddingSeconds(NSDate date, int64_t seconds) {
  constexpr int64_t kPerSecond = NSDate::period::den / NSDate::period::num;
  NSDate::duration::rep ticks;
  if (__builtin_mul_overflow(seconds, kPerSecond, &ticks)) {
    return seconds > 0 ? NSDate::max() : NSDate::min();
  }
  return dateByAdding(date, NSDate::duration(ticks));
}

}  // namespace platform
