/*
 * Builds the tab strips' starting colours, inline so that several sources can include them.
 */
#pragma once

#include "platform/graphics/UIColor.h"

// The named colours the tab strips start with.
namespace qk_segment_colors {

inline platform::UIColor lightGray() {
  // A grey of 170 out of 255; in integers 2 / 3 would be 0, which is black.
  return platform::UIColor::colorWithWhite(2.0 / 3.0);
}
inline platform::UIColor red() {
  return platform::UIColor::colorWithRed(1, 0, 0);
}
inline platform::UIColor white() {
  return platform::UIColor::whiteColor();
}
inline platform::UIColor black() {
  return platform::UIColor::blackColor();
}
inline platform::UIColor separator() {
  return platform::UIColor::colorWithRed(240 / 255.0, 240 / 255.0, 240 / 255.0);
}

}  // namespace qk_segment_colors
