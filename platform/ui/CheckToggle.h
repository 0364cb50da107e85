#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/graphics/UIColor.h"
#include "platform/ui/UIView.h"

namespace platform {

class CheckToggle;

// How the mark comes and goes.
enum class CheckToggleAnimation : long {
  Stroke = 0,
  Fill = 1,
  Bounce = 2,
  Flat = 3,
  OneStroke = 4,
  Fade = 5,
};

// Every member is optional.
class CheckToggleDelegate {
 public:
  virtual ~CheckToggleDelegate() = default;
  virtual void didTapCheckBox(CheckToggle&) {}
  virtual void animationDidStopForCheckBox(CheckToggle&) {}
};

// The ready-made animated check-mark toggle: a box that shows a check mark
// when on. Headless: switching with animation marks it animating until the
// duration has passed on the main queue's clock (mainQueueNow), then it
// tells its delegate, so tests step the animation with a ManualClock.
// Main thread only.
class CheckToggle : public UIView {
  QK_OBJECT(CheckToggle)

 public:
  explicit CheckToggle(const CGRect& frame = {});

  bool on() const { return on_; }
  void setOn(bool on, bool animated);
  void setOn(bool on) { setOn(on, false); }
  // A tap when it takes touches: switches and tells the delegate.
  void tap();

  bool isAnimating() const { return animating_; }
  // How many animated switches were started, for telling a restart.
  long animationCount() const { return animationCount_; }

  CheckToggleAnimation onAnimationType() const { return onAnimationType_; }
  void setOnAnimationType(CheckToggleAnimation type) { onAnimationType_ = type; }
  CheckToggleAnimation offAnimationType() const { return offAnimationType_; }
  void setOffAnimationType(CheckToggleAnimation type) { offAnimationType_ = type; }
  double animationDuration() const { return animationDuration_; }
  void setAnimationDuration(double seconds) { animationDuration_ = seconds; }
  double lineWidth() const { return lineWidth_; }
  void setLineWidth(double width) { lineWidth_ = width; }

  // The outline while off.
  const UIColor& tintColor() const { return tintColor_; }
  void setTintColor(const UIColor& color) { tintColor_ = color; }
  const UIColor& onTintColor() const { return onTintColor_; }
  void setOnTintColor(const UIColor& color) { onTintColor_ = color; }
  const UIColor& onFillColor() const { return onFillColor_; }
  void setOnFillColor(const UIColor& color) { onFillColor_ = color; }
  const UIColor& offFillColor() const { return offFillColor_; }
  void setOffFillColor(const UIColor& color) { offFillColor_ = color; }
  const UIColor& onCheckColor() const { return onCheckColor_; }
  void setOnCheckColor(const UIColor& color) { onCheckColor_ = color; }

  CheckToggleDelegate* delegate() const { return delegate_.lock().get(); }
  // Held weakly.
  void setDelegate(const std::shared_ptr<CheckToggleDelegate>& delegate) { delegate_ = delegate; }

 protected:
  // A ring in the tint colour; on, a disc of the fill colour (the on tint
  // round it) with the check mark.
  void drawRect(const CGRect& rect) const override;
  // ` on`, ` animating`.
  std::string describeSelf() const override;

 private:
  bool on_ = false;
  bool animating_ = false;
  long animationCount_ = 0;
  CheckToggleAnimation onAnimationType_ = CheckToggleAnimation::Stroke;
  CheckToggleAnimation offAnimationType_ = CheckToggleAnimation::Stroke;
  double animationDuration_ = 0.5;
  double lineWidth_ = 2;
  UIColor tintColor_ = UIColor::colorWithWhite(2 / 3.0);
  UIColor onTintColor_ = UIColor::colorWithRed(0, 122 / 255.0, 1);
  UIColor onFillColor_ = UIColor::clearColor();
  UIColor offFillColor_ = UIColor::clearColor();
  UIColor onCheckColor_ = UIColor::colorWithRed(0, 122 / 255.0, 1);
  std::weak_ptr<CheckToggleDelegate> delegate_;
};

}  // namespace platform
