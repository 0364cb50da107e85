#pragma once

#include "platform/ui/UIGestureRecognizer.h"

namespace platform {

// Two fingers moving apart or together. The scale counts from where the
// pinch began (1: no change).
class UIPinchGestureRecognizer : public UIGestureRecognizer {
  QK_OBJECT(UIPinchGestureRecognizer)

 public:
  using UIGestureRecognizer::UIGestureRecognizer;

  CGFloat scale() const { return scale_; }
  void setScale(CGFloat scale) { scale_ = scale; }
  CGFloat velocity() const { return velocity_; }
  void setVelocity(CGFloat velocity) { velocity_ = velocity; }

  const char* kind() const override { return "pinch"; }

 protected:
  void reset() override {
    scale_ = 1;
    velocity_ = 0;
  }

 private:
  CGFloat scale_ = 1;
  CGFloat velocity_ = 0;
};

}  // namespace platform
