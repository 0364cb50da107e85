/*
 * Works out what an animation shows at a given time. No progress is stored: both answers are
 * computed from the time since beginTime_, so asking out of order is fine. Numbers take repeats
 * and accumulation into account, while paths run through once along an easing curve.
 */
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
  // At the very end floor() would open a new cycle at part 0 and show fromValue_ again, so the end
  // counts as the last cycle run in full.
  if (cycles == repeats) {
    whole = repeats - 1;
    part = 1;
  }
  double span = toValue_ - fromValue_;
  // From 0 to 10 over 2 s, cumulative, 3 repeats: at 5 s cycles is 2.5, which gives 20 + 5 = 25;
  // from 6 s on it stays at 30.
  double base = cumulative_ ? whole * span : 0;
  return fromValue_ + base + part * span;
}

std::optional<UIBezierPath> CABasicAnimation::pathAt(Clock::time_point time) const {
  if (!fromPath_ || !toPath_) return std::nullopt;
  double elapsed = std::chrono::duration<double>(time - beginTime_).count();
  double t = duration_ <= 0 ? 1 : std::clamp(elapsed / duration_, 0.0, 1.0);
  switch (timing_) {
    case CAMediaTimingFunctionName::Linear:
      break;
    case CAMediaTimingFunctionName::EaseIn:
      t = t * t;
      break;
    case CAMediaTimingFunctionName::EaseOut:
      t = 1 - (1 - t) * (1 - t);
      break;
    case CAMediaTimingFunctionName::EaseInEaseOut:
      t = t * t * (3 - 2 * t);
      break;
  }
  return UIBezierPath::blend(*fromPath_, *toPath_, t);
}

}  // namespace platform
