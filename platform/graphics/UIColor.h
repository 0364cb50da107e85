/*
 * Holds a colour as four numbers that are set once, by a private constructor reached through the
 * static factories, and can then be read, compared or printed.
 */
#pragma once

#include <iosfwd>
#include <string>

#include "platform/graphics/Geometry.h"

namespace platform {

// An immutable RGBA colour, each component in 0..1.
class UIColor {
 public:
  static UIColor colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha = 1);
  static UIColor colorWithWhite(CGFloat white, CGFloat alpha = 1);
  static UIColor whiteColor() { return colorWithWhite(1); }
  static UIColor blackColor() { return colorWithWhite(0); }
  static UIColor clearColor() { return colorWithWhite(0, 0); }

  CGFloat red() const { return red_; }
  CGFloat green() const { return green_; }
  CGFloat blue() const { return blue_; }
  CGFloat alpha() const { return alpha_; }

  // Compares the stored numbers exactly, so two colours with the same description can still be
  // unequal, for example reds of 0.5 and 0.501.
  bool operator==(const UIColor&) const = default;
  // "#RRGGBBAA".
  std::string description() const;

 private:
  UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);

  CGFloat red_, green_, blue_, alpha_;
};

std::ostream& operator<<(std::ostream& out, const UIColor& color);

}  // namespace platform
