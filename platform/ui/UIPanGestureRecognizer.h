#pragma once

#include "platform/ui/UIGestureRecognizer.h"

namespace platform {

// A continuous drag. The translation is in the recogniser's view's
// coordinates and counts from where the drag began (or was last reset).
class UIPanGestureRecognizer : public UIGestureRecognizer {
  QK_OBJECT(UIPanGestureRecognizer)

 public:
  using UIGestureRecognizer::UIGestureRecognizer;

  // In the given view's coordinates; the views' scales are all 1 here, so
  // every view reads the same.
  CGPoint translationInView(const UIView* view) const;
  void setTranslation(const CGPoint& translation, const UIView* view);
  // Points per second.
  CGPoint velocityInView(const UIView* view) const;
  void setVelocity(const CGPoint& velocity) { velocity_ = velocity; }

  unsigned long minimumNumberOfTouches() const { return minimumTouches_; }
  void setMinimumNumberOfTouches(unsigned long touches) { minimumTouches_ = touches; }
  unsigned long maximumNumberOfTouches() const { return maximumTouches_; }
  void setMaximumNumberOfTouches(unsigned long touches) { maximumTouches_ = touches; }

  const char* kind() const override { return "pan"; }

 protected:
  void reset() override;

 private:
  CGPoint translation_;
  CGPoint velocity_;
  unsigned long minimumTouches_ = 1;
  unsigned long maximumTouches_ = ~0UL;
};

}  // namespace platform
