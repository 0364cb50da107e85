#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Object.h"

namespace platform {

// A timer of the main queue, the one run loop of this layer: it calls its
// block there at its fire date and, when it repeats, every interval after,
// on the schedule of the first firing (a late firing does not shift the
// ones after it; firings missed altogether are dropped).
//
// Like the platform's run-loop timers, a valid timer is held by the run loop
// and holds its block strongly until it is invalidated, which releases the
// block. Intervals under 0.1 ms (zero or less among them) become 0.1 ms.
//
// Thread-safe: timers may be made, invalidated and read on any thread; the
// block always runs on the main thread.
class NSTimer : public Object {
  QK_OBJECT(NSTimer)

  struct Passkey {};

 public:
  using Block = std::function<void(NSTimer& timer)>;
  using Date = std::chrono::system_clock::time_point;

  NSTimer(Passkey, double interval, bool repeats, Block block);

  // A timer whose first firing is one interval from now.
  static std::shared_ptr<NSTimer> scheduledTimerWithTimeInterval(double interval,
                                                                 bool repeats,
                                                                 Block block);
  // A timer whose first firing is at the date (at once when it has passed).
  // The platform schedules such a timer separately; here it is scheduled on
  // the main queue at once.
  static std::shared_ptr<NSTimer> initWithFireDate(Date date,
                                                   double interval,
                                                   bool repeats,
                                                   Block block);

  // Calls the block now, leaving the schedule of a repeating timer as it is;
  // a timer that does not repeat is invalidated after. An invalid timer does
  // nothing.
  void fire();
  // Stops the timer for good and releases its block; callable from the block.
  void invalidate();
  bool isValid() const;
  // The next firing.
  Date fireDate() const;

 private:
  void schedule(Clock::time_point when);
  void scheduledFire();

  const Clock::duration interval_;
  const bool repeats_;

  mutable std::mutex mutex_;
  bool valid_ = true;
  // Shared so that a block invalidating its own timer is not destroyed while
  // it runs.
  std::shared_ptr<const Block> block_;
  Clock::time_point fireTime_;
};

}  // namespace platform
