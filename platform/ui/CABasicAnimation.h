#pragma once

#include <limits>
#include <optional>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/UIBezierPath.h"

namespace platform {

class CABasicAnimation;

// Told on the main queue when an animation with a delegate has run its
// duration (finished) or was taken off its layer before (not finished).
class CAAnimationDelegate {
 public:
  virtual ~CAAnimationDelegate() = default;
  virtual void animationDidStart(CABasicAnimation&) {}
  virtual void animationDidStop(CABasicAnimation&, bool /*finished*/) {}
};

enum class CAMediaTimingFunctionName { Linear, EaseIn, EaseOut, EaseInEaseOut };

// An animation of one numeric key path of a layer ("transform.rotation.z",
// "opacity") from a value to a value over a duration, repeated; a layer
// keeps it by key until it is removed (CALayer::addAnimation). The view
// tree keeps its model values: what the animation shows at a time is asked
// of it (valueAt), on the main queue's clock, so tests step a spinner.
class CABasicAnimation : public Object {
  QK_OBJECT(CABasicAnimation)

 public:
  static std::shared_ptr<CABasicAnimation> animationWithKeyPath(std::string keyPath);

  const std::string& keyPath() const { return keyPath_; }
  double fromValue() const { return fromValue_; }
  void setFromValue(double value) { fromValue_ = value; }
  double toValue() const { return toValue_; }
  void setToValue(double value) { toValue_ = value; }
  double duration() const { return duration_; }
  void setDuration(double seconds) { duration_ = seconds; }
  // Each repetition goes on from where the last ended.
  bool isCumulative() const { return cumulative_; }
  void setCumulative(bool cumulative) { cumulative_ = cumulative; }
  // The largest float repeats for ever.
  float repeatCount() const { return repeatCount_; }
  void setRepeatCount(float count) { repeatCount_ = count; }

  // A "path" animation goes between two paths instead of two numbers.
  const std::optional<UIBezierPath>& fromPath() const { return fromPath_; }
  void setFromPath(std::optional<UIBezierPath> path) { fromPath_ = std::move(path); }
  const std::optional<UIBezierPath>& toPath() const { return toPath_; }
  void setToPath(std::optional<UIBezierPath> path) { toPath_ = std::move(path); }
  // The path shown at the time: the blend of the two ends at the timed
  // fraction, the end path once over; nothing without both ends or when
  // they do not blend.
  std::optional<UIBezierPath> pathAt(Clock::time_point time) const;

  // Shapes the path's progress (numbers keep linear timing).
  CAMediaTimingFunctionName timingFunction() const { return timing_; }
  void setTimingFunction(CAMediaTimingFunctionName timing) { timing_ = timing; }

  // Held strongly, as the platform does, until the animation stops.
  const std::shared_ptr<CAAnimationDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<CAAnimationDelegate> delegate) { delegate_ = std::move(delegate); }
  // Taken off its layer once over (the default), or kept showing its end.
  bool isRemovedOnCompletion() const { return removedOnCompletion_; }
  void setRemovedOnCompletion(bool removed) { removedOnCompletion_ = removed; }

  // Set by the layer when the animation is added.
  Clock::time_point beginTime() const { return beginTime_; }
  void setBeginTime(Clock::time_point time) { beginTime_ = time; }

  // The value shown at the time (linear timing); the end value once over.
  virtual double valueAt(Clock::time_point time) const;

 protected:
  void setKeyPath(std::string keyPath) { keyPath_ = std::move(keyPath); }

 private:
  std::string keyPath_;
  double fromValue_ = 0;
  double toValue_ = 0;
  double duration_ = 0.25;
  bool cumulative_ = false;
  float repeatCount_ = 0;
  Clock::time_point beginTime_{};
  std::optional<UIBezierPath> fromPath_;
  std::optional<UIBezierPath> toPath_;
  CAMediaTimingFunctionName timing_ = CAMediaTimingFunctionName::Linear;
  std::shared_ptr<CAAnimationDelegate> delegate_;
  bool removedOnCompletion_ = true;
};

}  // namespace platform
