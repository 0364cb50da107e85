#pragma once

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"

namespace platform {

// The device's screen, in points. Tests set its size and scale.
class UIScreen : public Object {
  QK_OBJECT(UIScreen)

 public:
  static UIScreen& mainScreen();

  const CGRect& bounds() const { return bounds_; }
  void setBounds(const CGRect& bounds) { bounds_ = bounds; }

  CGFloat scale() const { return scale_; }
  void setScale(CGFloat scale) { scale_ = scale; }

 private:
  UIScreen() = default;

  CGRect bounds_{0, 0, 375, 667};
  CGFloat scale_ = 2;
};

}  // namespace platform
