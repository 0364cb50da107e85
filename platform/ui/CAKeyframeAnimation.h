#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/CABasicAnimation.h"

namespace platform {

// An animation of one numeric key path through a list of values, each
// reached at its key time (a fraction of the duration). Only the linear
// calculation mode is played; what the layer shows is asked through valueAt
// on the main queue's clock, as with CABasicAnimation.
class CAKeyframeAnimation : public CABasicAnimation {
  QK_OBJECT(CAKeyframeAnimation)

 public:
  static std::shared_ptr<CAKeyframeAnimation> animationWithKeyPath(std::string keyPath);

  const std::vector<double>& values() const { return values_; }
  void setValues(std::vector<double> values) { values_ = std::move(values); }
  // Empty: the values are spread evenly over the duration.
  const std::vector<double>& keyTimes() const { return keyTimes_; }
  void setKeyTimes(std::vector<double> keyTimes) { keyTimes_ = std::move(keyTimes); }
  const std::string& calculationMode() const { return calculationMode_; }
  void setCalculationMode(std::string mode) { calculationMode_ = std::move(mode); }

  double valueAt(Clock::time_point time) const override;

 private:
  std::vector<double> values_;
  std::vector<double> keyTimes_;
  std::string calculationMode_ = "linear";
};

inline constexpr const char* kCAAnimationLinear = "linear";

}  // namespace platform
