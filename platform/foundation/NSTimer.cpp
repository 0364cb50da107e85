#include "platform/foundation/NSTimer.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Shorter periods would only flood the main queue.
constexpr double kMinimumInterval = 0.0001;
// About 31 years: far enough to mean "never" without overflowing the clock.
constexpr double kMaximumSeconds = 1e9;

Clock::duration durationOf(double seconds) {
  if (std::isnan(seconds) || seconds < 0) seconds = 0;
  seconds = std::min(seconds, kMaximumSeconds);
  return std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

Clock::duration intervalOf(double seconds) {
  return durationOf(seconds >= kMinimumInterval ? seconds : kMinimumInterval);
}

}  // namespace

NSTimer::NSTimer(Passkey, double interval, bool repeats, Block block)
    : interval_(intervalOf(interval)),
      repeats_(repeats),
      block_(std::make_shared<const Block>(std::move(block))) {}

std::shared_ptr<NSTimer> NSTimer::scheduledTimerWithTimeInterval(double interval,
                                                                 bool repeats,
                                                                 Block block) {
  auto timer = std::make_shared<NSTimer>(Passkey{}, interval, repeats, std::move(block));
  std::lock_guard lock(timer->mutex_);
  timer->schedule(mainQueueNow() + timer->interval_);
  return timer;
}

std::shared_ptr<NSTimer> NSTimer::initWithFireDate(Date date,
                                                   double interval,
                                                   bool repeats,
                                                   Block block) {
  auto timer = std::make_shared<NSTimer>(Passkey{}, interval, repeats, std::move(block));
  auto now = std::chrono::system_clock::now();
  Clock::duration delay{0};
  if (date > now) {
    delay = std::min(std::chrono::duration_cast<Clock::duration>(date - now),
                     durationOf(kMaximumSeconds));
  }
  std::lock_guard lock(timer->mutex_);
  timer->schedule(mainQueueNow() + delay);
  return timer;
}

// Called with mutex_ held. The queued firing holds the timer, as a run loop
// holds the timers scheduled on it.
void NSTimer::schedule(Clock::time_point when) {
  fireTime_ = when;
  DispatchQueue::main().after(when - mainQueueNow(),
                              [self = sharedAs<NSTimer>()] { self->scheduledFire(); });
}

void NSTimer::scheduledFire() {
  std::shared_ptr<const Block> block;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    block = block_;
  }
  if (*block) (*block)(*this);
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    if (repeats_) {
      auto now = mainQueueNow();
      auto next = fireTime_ + interval_;
      if (next <= now) next += ((now - next) / interval_ + 1) * interval_;
      schedule(next);
      return;
    }
  }
  invalidate();
}

void NSTimer::fire() {
  std::shared_ptr<const Block> block;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    block = block_;
  }
  auto self = weak_from_this().lock();  // the block may drop the last other reference
  if (*block) (*block)(*this);
  if (!repeats_) invalidate();
}

void NSTimer::invalidate() {
  std::shared_ptr<const Block> released;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    valid_ = false;
    released = std::move(block_);
  }
  // Released outside the lock: what the block holds may call back into the
  // timer as it goes.
}

bool NSTimer::isValid() const {
  std::lock_guard lock(mutex_);
  return valid_;
}

NSTimer::Date NSTimer::fireDate() const {
  std::lock_guard lock(mutex_);
  auto remaining = fireTime_ - mainQueueNow();
  return std::chrono::system_clock::now() +
         std::chrono::duration_cast<std::chrono::system_clock::duration>(remaining);
}

}  // namespace platform
