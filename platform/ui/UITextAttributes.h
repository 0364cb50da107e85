#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/NSShadow.h"

namespace platform {

// The text attributes bars and bar items take for their titles: the
// platform's dictionary with its three keys. A missing member is a key that
// is not set; no member set is the empty dictionary.
struct UITextAttributes {
  std::shared_ptr<UIFont> font;
  std::optional<UIColor> foregroundColor;
  std::optional<NSShadow> shadow;

  bool empty() const { return !font && !foregroundColor && !shadow; }

  // Fonts compare by value.
  bool operator==(const UITextAttributes& other) const {
    const bool sameFont = font == other.font || (font && other.font && font->isEqual(*other.font));
    return sameFont && foregroundColor == other.foregroundColor && shadow == other.shadow;
  }
};

}  // namespace platform
