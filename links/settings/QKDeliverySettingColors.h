#pragma once

#include "platform/graphics/UIColor.h"

// The settings screens' palette, 0 to 255 per channel.
inline platform::UIColor qk_deliverySettingRGB(int red, int green, int blue, double alpha = 1) {
  return platform::UIColor::colorWithRed(red / 255.0, green / 255.0, blue / 255.0, alpha);
}
