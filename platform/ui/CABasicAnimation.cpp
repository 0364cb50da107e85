#include "platform/ui/CABasicAnimation.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace platform {

std::shared_ptr<CABasicAnimation> CABasicAnimation::animationWithKeyPath(std::string keyPath) {
  auto animation = std::make_shared<CABasicAnimation>();
  animation->keyPath_ = std::move(keyPath);
  return animation;
}

double CABasicAnimation::valueAt(Clock::time_point time) const {
  double elapsed = std::chrono::duration<double>(time - beginTime_).count();
  if (elapsed <= 0 || duration_ <= 0) return elapsed <= 0 ? fromValue_ : toValue_;
  double cycles = elapsed / duration_;
  double repeats = std::max<double>(1, repeatCount_);
  if (repeatCount_ < std::numeric_limits<float>::max() && cycles >= repeats) cycles = repeats;
  double whole = std::floor(cycles);
  double part = cycles - whole;
  if (cycles == repeats) {
    whole = repeats - 1;
    part = 1;
  }
  double span = toValue_ - fromValue_;
  double base = cumulative_ ? whole * span : 0;
  return fromValue_ + base + part * span;
}

}  // namespace platform
