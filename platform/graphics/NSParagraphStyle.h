#pragma once

#include <string>

#include "platform/graphics/Geometry.h"

namespace platform {

// The platform's numeric values.
enum class NSTextAlignment { kLeft = 0, kCenter = 1, kRight = 2, kJustified = 3, kNatural = 4 };

enum class NSLineBreakMode {
  kByWordWrapping = 0,
  kByCharWrapping = 1,
  kByClipping = 2,
  kByTruncatingHead = 3,
  kByTruncatingTail = 4,
  kByTruncatingMiddle = 5,
};

// How the lines of a paragraph are laid out; a plain value (the mutable
// platform variant is the same type).
struct NSParagraphStyle {
  NSTextAlignment alignment = NSTextAlignment::kNatural;
  NSLineBreakMode lineBreakMode = NSLineBreakMode::kByWordWrapping;
  // Extra space between the lines of a paragraph, in points.
  CGFloat lineSpacing = 0;

  static NSParagraphStyle defaultParagraphStyle() { return {}; }

  bool operator==(const NSParagraphStyle&) const = default;
  std::string description() const;  // "alignment=1 lineBreakMode=4 ..."
};

using NSMutableParagraphStyle = NSParagraphStyle;

}  // namespace platform
