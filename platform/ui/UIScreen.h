#pragma once

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIGraphics.h"

namespace platform {

// The device's screen, in points. Tests set its size and scale.
class UIScreen : public Object {
  QK_OBJECT(UIScreen)

 public:
  static UIScreen& mainScreen();

  const CGRect& bounds() const { return bounds_; }
  void setBounds(const CGRect& bounds) { bounds_ = bounds; }

  // Kept by the graphics layer, so that image contexts follow it.
  CGFloat scale() const { return graphicsMainScreenScale(); }
  void setScale(CGFloat scale) { setGraphicsMainScreenScale(scale); }

 private:
  UIScreen() = default;

  CGRect bounds_{0, 0, 375, 667};
};

}  // namespace platform
