#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"

namespace platform {

// How a navigation bar draws its background and the hairline under it. A
// value: a bar keeps its own copy. The defaults are the platform's: its
// translucent background (no colour, no image) and a faint shadow line.
struct UINavigationBarAppearance {
  std::optional<UIColor> backgroundColor;
  std::shared_ptr<UIImage> backgroundImage;
  // The line's colour; none draws no line, unless there is a shadow image.
  std::optional<UIColor> shadowColor = UIColor::colorWithWhite(0, 0.3);
  // Drawn in place of the line when set; a blank image hides it.
  std::shared_ptr<UIImage> shadowImage;

  bool operator==(const UINavigationBarAppearance&) const = default;
};

}  // namespace platform
