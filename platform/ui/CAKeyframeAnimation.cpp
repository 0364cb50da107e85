/*
 * Finds the pair of neighbouring values around the elapsed fraction of the duration and
 * interpolates linearly between them; repeat count and accumulation play no part here.
 */
#include "platform/ui/CAKeyframeAnimation.h"

#include <algorithm>
#include <chrono>

namespace platform {

std::shared_ptr<CAKeyframeAnimation> CAKeyframeAnimation::animationWithKeyPath(
    std::string keyPath) {
  auto animation = std::make_shared<CAKeyframeAnimation>();
  animation->setKeyPath(std::move(keyPath));
  return animation;
}

double CAKeyframeAnimation::valueAt(Clock::time_point time) const {
  if (values_.empty()) return 0;
  // A single value must leave here, as the even spread below divides by size - 1.
  if (values_.size() == 1 || duration() <= 0) {
    return time <= beginTime() ? values_.front() : values_.back();
  }
  double fraction = std::chrono::duration<double>(time - beginTime()).count() / duration();
  fraction = std::clamp(fraction, 0.0, 1.0);
  // Key times that do not fit the values are ignored, as the platform does.
  std::vector<double> times = keyTimes_;
  if (times.size() != values_.size()) {
    times.clear();
    for (size_t i = 0; i < values_.size(); ++i)
      times.push_back(static_cast<double>(i) / static_cast<double>(values_.size() - 1));
  }
  if (fraction <= times.front()) return values_.front();
  // Values 0, 10, 0 without key times get the times 0, 0.5, 1. At fraction 0.75 the second segment
  // matches with part 0.5, which gives 5.
  for (size_t i = 1; i < times.size(); ++i) {
    if (fraction <= times[i]) {
      double span = times[i] - times[i - 1];
      double part = span > 0 ? (fraction - times[i - 1]) / span : 1;
      return values_[i - 1] + part * (values_[i] - values_[i - 1]);
    }
  }
  // Reached when the last key time lies before the fraction: the last value holds.
  return values_.back();
}

}  // namespace platform
