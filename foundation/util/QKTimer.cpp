#include "foundation/util/QKTimer.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

// The first firing's date, seconds from now; a delay that has passed (or is
// no number) fires at once.
platform::NSTimer::Date dateIn(double seconds) {
  constexpr double kMaximumSeconds = 1e9;  // as far as "never" needs to go
  if (!(seconds > 0)) seconds = 0;
  seconds = std::min(seconds, kMaximumSeconds);
  return std::chrono::system_clock::now() +
         std::chrono::duration_cast<std::chrono::system_clock::duration>(
             std::chrono::duration<double>(seconds));
}

}  // namespace

QKTimer::QKTimer(Passkey,
                 double interval,
                 std::weak_ptr<void> target,
                 Selector selector,
                 bool repeats)
    : timeInterval_(interval),
      repeats_(repeats),
      selector_(std::move(selector)),
      target_(std::move(target)) {}

QKTimer::~QKTimer() {
  invalidate();
}

std::shared_ptr<QKTimer> QKTimer::start(double fireTime,
                                        double interval,
                                        std::weak_ptr<void> target,
                                        Selector selector,
                                        bool repeats) {
  auto timer = std::make_shared<QKTimer>(Passkey{}, interval, std::move(target),
                                         std::move(selector), repeats);
  // The source holds the timer weakly: only the timer's owners keep it.
  std::weak_ptr<QKTimer> weak = timer;
  auto source = platform::NSTimer::initWithFireDate(dateIn(fireTime), interval, repeats,
                                                    [weak](platform::NSTimer&) {
                                                      if (auto strong = weak.lock()) strong->fire();
                                                    });
  std::lock_guard lock(timer->mutex_);
  if (timer->valid_) {
    timer->source_ = std::move(source);
  } else {
    source->invalidate();  // made off the main thread and done with before we got here
  }
  return timer;
}

void QKTimer::fire() {
  auto self = weak_from_this().lock();  // the target may drop the last other reference
  std::shared_ptr<void> target;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    target = target_.lock();
  }
  if (target && selector_) {
    selector_(target.get(), *this);
    if (repeats_) return;
  }
  invalidate();
}

void QKTimer::invalidate() {
  std::shared_ptr<platform::NSTimer> source;
  {
    std::lock_guard lock(mutex_);
    if (!valid_) return;
    valid_ = false;
    source = std::move(source_);
    target_.reset();
  }
  if (source) source->invalidate();
}

bool QKTimer::isValid() const {
  std::lock_guard lock(mutex_);
  return valid_;
}
