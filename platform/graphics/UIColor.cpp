/*
 * Builds colours through two factories that end in the one constructor, where each component is
 * clamped, so the accessors, comparison and text form work on values already in range.
 */
#include "platform/graphics/UIColor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ostream>

namespace platform {

namespace {

CGFloat clamped(CGFloat component) {
  return std::clamp(component, 0.0, 1.0);
}

// Rounds to the nearest step: 0.5 * 255 = 127.5 becomes 128, printed as 80.
unsigned byte(CGFloat component) {
  return static_cast<unsigned>(std::lround(component * 255));
}

}  // namespace

UIColor::UIColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha)
    : red_(clamped(red)), green_(clamped(green)), blue_(clamped(blue)), alpha_(clamped(alpha)) {}

UIColor UIColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
  return UIColor(red, green, blue, alpha);
}

UIColor UIColor::colorWithWhite(CGFloat white, CGFloat alpha) {
  return UIColor(white, white, white, alpha);
}

std::string UIColor::description() const {
  // Nine characters and the terminator fit, as clamping keeps each byte to two digits.
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02X%02X%02X%02X", byte(red_), byte(green_), byte(blue_),
                byte(alpha_));
  return buffer;
}

std::ostream& operator<<(std::ostream& out, const UIColor& color) {
  return out << color.description();
}

}  // namespace platform
