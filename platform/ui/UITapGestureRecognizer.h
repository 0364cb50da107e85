/*
 * Adds two settings to the base recognizer, the number of taps and the number of touches, both 1
 * until set; the setters store what they get, and the class itself does no recognizing.
 */
#pragma once

#include "platform/ui/UIGestureRecognizer.h"

namespace platform {

// A discrete gesture: reports once, at Ended.
class UITapGestureRecognizer : public UIGestureRecognizer {
  QK_OBJECT(UITapGestureRecognizer)

 public:
  using UIGestureRecognizer::UIGestureRecognizer;

  unsigned long numberOfTapsRequired() const { return taps_; }
  void setNumberOfTapsRequired(unsigned long taps) { taps_ = taps; }
  unsigned long numberOfTouchesRequired() const { return touches_; }
  void setNumberOfTouchesRequired(unsigned long touches) { touches_ = touches; }

  const char* kind() const override { return "tap"; }

 private:
  unsigned long taps_ = 1;
  unsigned long touches_ = 1;
};

}  // namespace platform
