#pragma once

// Pixel checks for the drawing tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/graphics/CGImage.h"

namespace qktest {

inline std::string hexPixel(uint32_t pixel) {
  char text[16];
  std::snprintf(text, sizeof text, "%08X", pixel);
  return text;
}

// Whether the premultiplied pixel at (x, y) is `expected` (0xAARRGGBB), each
// channel within `tolerance`.
inline ::testing::AssertionResult pixelIs(const platform::CGImage& image,
                                          int x,
                                          int y,
                                          uint32_t expected,
                                          int tolerance = 0) {
  const uint32_t actual = image.pixelAt(x, y);
  for (int shift = 0; shift < 32; shift += 8) {
    const int a = static_cast<int>((actual >> shift) & 0xFF);
    const int e = static_cast<int>((expected >> shift) & 0xFF);
    if (a - e > tolerance || e - a > tolerance) {
      return ::testing::AssertionFailure()
             << "pixel (" << x << ", " << y << ") is " << hexPixel(actual) << ", expected "
             << hexPixel(expected);
    }
  }
  return ::testing::AssertionSuccess();
}

// Whether any pixel of the rectangle of pixels is not fully transparent.
inline bool anyInk(const platform::CGImage& image, int x0, int y0, int x1, int y1) {
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (image.pixelAt(x, y) >> 24) return true;
    }
  }
  return false;
}

}  // namespace qktest
