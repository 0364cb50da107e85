/*
 * Fixed colours, each built anew on every call from constants, with no state shared between
 * callers.
 */
#pragma once

#include "platform/graphics/UIColor.h"

namespace platform {

// The platform's own colours of the controls that draw themselves, where the
// app set none.
namespace controlcolors {
inline UIColor tint() {
  // The divisor must stay floating: 122 / 255.0 is about 0.478, while integer division would give
  // 0.
  return UIColor::colorWithRed(0, 122 / 255.0, 1);
}
inline UIColor switchOn() {
  return UIColor::colorWithRed(52 / 255.0, 199 / 255.0, 89 / 255.0);
}
// Equal to progressTrack today but separate, so either can change alone.
inline UIColor switchTrack() {
  return UIColor::colorWithRed(229 / 255.0, 229 / 255.0, 234 / 255.0);
}
inline UIColor progressTrack() {
  return UIColor::colorWithRed(229 / 255.0, 229 / 255.0, 234 / 255.0);
}
inline UIColor spinner() {
  return UIColor::colorWithRed(142 / 255.0, 142 / 255.0, 147 / 255.0);
}
inline UIColor pageDot() {
  // A grey from 0 to 1, not a fraction of 255: 0.78 comes to about 199 in 8 bits.
  return UIColor::colorWithWhite(0.78);
}
inline UIColor currentPageDot() {
  return UIColor::colorWithWhite(0.4);
}
inline UIColor groupedBackground() {
  return UIColor::colorWithRed(242 / 255.0, 242 / 255.0, 247 / 255.0);
}
inline UIColor cellSelection() {
  return UIColor::colorWithRed(209 / 255.0, 209 / 255.0, 214 / 255.0);
}
inline UIColor disclosure() {
  return UIColor::colorWithRed(196 / 255.0, 196 / 255.0, 199 / 255.0);
}
}  // namespace controlcolors

}  // namespace platform
