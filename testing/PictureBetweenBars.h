#pragma once

// Where a video's fitted picture lies in a rendered frame.

#include <cstdint>

#include "platform/graphics/CGImage.h"

namespace qktest {

// Where a fitted picture lies in a frame between black bars: its edges on the
// frame's middle row and column (right and bottom exclusive). Empty when the
// frame is black there.
struct PictureBetweenBars {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  // The pixel (0xRRGGBB) at the middle of a quarter: 0 top left, 1 top
  // right, 2 bottom left, 3 bottom right.
  uint32_t quarterColour(const platform::CGImage& image, int quarter) const {
    return image.pixelAt(left + width() * (1 + 2 * (quarter % 2)) / 4, top + height() * (1 + 2 * (quarter / 2)) / 4) &
           0xFFFFFF;
  }
};

inline PictureBetweenBars pictureBetweenBars(const platform::CGImage& image) {
  const auto dark = [](uint32_t pixel) {
    return ((pixel >> 16) & 0xFF) < 40 && ((pixel >> 8) & 0xFF) < 40 && (pixel & 0xFF) < 40;
  };
  PictureBetweenBars at;
  const int w = image.width();
  const int h = image.height();
  const auto inRow = [&](int x) { return !dark(image.pixelAt(x, h / 2)); };
  const auto inColumn = [&](int y) { return !dark(image.pixelAt(w / 2, y)); };
  while (at.left < w && !inRow(at.left)) ++at.left;
  at.right = w;
  while (at.right > at.left && !inRow(at.right - 1)) --at.right;
  while (at.top < h && !inColumn(at.top)) ++at.top;
  at.bottom = h;
  while (at.bottom > at.top && !inColumn(at.bottom - 1)) --at.bottom;
  return at;
}

}  // namespace qktest
