/*
 * Describes a swipe by the directions it accepts and the number of touches it needs; it only
 * stores these settings and holds no code that tracks touches.
 */
#pragma once

#include "platform/ui/UIGestureRecognizer.h"

namespace platform {

using UISwipeGestureRecognizerDirection = unsigned long;
// Each direction is a bit of its own, so that several can be joined with |: right and left
// together are 1 | 2 = 3.
inline constexpr UISwipeGestureRecognizerDirection UISwipeGestureRecognizerDirectionRight = 1 << 0;
inline constexpr UISwipeGestureRecognizerDirection UISwipeGestureRecognizerDirectionLeft = 1 << 1;
inline constexpr UISwipeGestureRecognizerDirection UISwipeGestureRecognizerDirectionUp = 1 << 2;
inline constexpr UISwipeGestureRecognizerDirection UISwipeGestureRecognizerDirectionDown = 1 << 3;

// A discrete gesture: a quick stroke in one of the permitted directions.
class UISwipeGestureRecognizer : public UIGestureRecognizer {
  QK_OBJECT(UISwipeGestureRecognizer)

 public:
  using UIGestureRecognizer::UIGestureRecognizer;

  // The directions that count; right unless set.
  UISwipeGestureRecognizerDirection direction() const { return direction_; }
  // Replaces the whole mask, so a caller adding a direction must pass the earlier ones too.
  void setDirection(UISwipeGestureRecognizerDirection direction) { direction_ = direction; }
  unsigned long numberOfTouchesRequired() const { return touches_; }
  void setNumberOfTouchesRequired(unsigned long touches) { touches_ = touches; }

  const char* kind() const override { return "swipe"; }

 private:
  UISwipeGestureRecognizerDirection direction_ = UISwipeGestureRecognizerDirectionRight;
  unsigned long touches_ = 1;
};

}  // namespace platform
