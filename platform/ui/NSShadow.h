#pragma once

#include <optional>
#include <string>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"

namespace platform {

// The shadow of a text: a colour (none draws the platform's black at a third
// of opacity), an offset in points and a blur radius.
struct NSShadow {
  std::optional<UIColor> shadowColor;
  CGSize shadowOffset;
  CGFloat shadowBlurRadius = 0;

  bool operator==(const NSShadow&) const = default;
};

}  // namespace platform
