#pragma once

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIBezierPath.h"
#include "platform/ui/UIView.h"

// The shapes of the floating window and the screen sizes it works in.
class QKFloatTools {
 public:
  QKFloatTools() = delete;

  // The tag of the shaped backdrop a view gets.
  static constexpr long kShapeViewTag = 100011;

  // Gives the view a white backdrop behind its other subviews, rounded on
  // the corners of the mask, 5 points narrower on the side away from the
  // edge it touches, with a light shadow (always: the flag changes nothing).
  static void setView(platform::UIView& view, const platform::CGSize& radii, platform::UIRectCorner corners,
                      bool shadow);
  static bool isLandscapeWithSize(const platform::CGSize& size);
  // The main screen's size turned the way of the given size.
  static platform::CGSize screenSizeWithSize(const platform::CGSize& size);
};
