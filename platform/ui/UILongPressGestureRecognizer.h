#pragma once

#include "platform/ui/UIGestureRecognizer.h"

namespace platform {

// A continuous gesture: Began once the finger stayed long enough, Changed as
// it moves, Ended when it lifts.
class UILongPressGestureRecognizer : public UIGestureRecognizer {
  QK_OBJECT(UILongPressGestureRecognizer)

 public:
  using UIGestureRecognizer::UIGestureRecognizer;

  // In seconds.
  double minimumPressDuration() const { return minimumPressDuration_; }
  void setMinimumPressDuration(double seconds) { minimumPressDuration_ = seconds; }
  CGFloat allowableMovement() const { return allowableMovement_; }
  void setAllowableMovement(CGFloat points) { allowableMovement_ = points; }

  const char* kind() const override { return "longPress"; }

 private:
  double minimumPressDuration_ = 0.5;
  CGFloat allowableMovement_ = 10;
};

}  // namespace platform
