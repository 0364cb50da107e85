#pragma once

#include "platform/graphics/UIColor.h"

// An opaque (or given alpha) colour on the 0-255 scale the panels use.
inline platform::UIColor shareMenuRGB(int red, int green, int blue, double alpha = 1) {
  return platform::UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}
