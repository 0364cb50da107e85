#pragma once

// Pixel checks and fixture images for the drawing tests.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

namespace qktest {

// The premultiplied 0xAARRGGBB pixels of the plain colours; a test takes them
// with `using namespace qktest::pixel;`.
namespace pixel {
inline constexpr uint32_t kClear = 0x00000000;
inline constexpr uint32_t kWhite = 0xFFFFFFFF;
inline constexpr uint32_t kRed = 0xFFFF0000;
inline constexpr uint32_t kGreen = 0xFF00FF00;
inline constexpr uint32_t kBlue = 0xFF0000FF;
}  // namespace pixel

// A bitmap of width x height pixels filled with the colour.
inline std::shared_ptr<platform::CGImage> solidCGImage(int width,
                                                       int height,
                                                       const platform::UIColor& color) {
  auto context = platform::CGBitmapContextCreate(width, height);
  context->setFillColor(color);
  context->fillRect(
      {0, 0, static_cast<platform::CGFloat>(width), static_cast<platform::CGFloat>(height)});
  return platform::CGBitmapContextCreateImage(*context);
}

// The same as an image of scale 1: a point a pixel.
inline std::shared_ptr<platform::UIImage> solidImage(platform::CGSize size,
                                                     const platform::UIColor& color) {
  return platform::UIImage::imageWithCGImage(
      solidCGImage(static_cast<int>(size.width), static_cast<int>(size.height), color));
}

// A transparent image of the size in points, at the scale.
inline std::shared_ptr<platform::UIImage> blankImage(platform::CGSize size,
                                                     platform::CGFloat scale = 1) {
  platform::UIGraphicsBeginImageContextWithOptions(size, false, scale);
  auto made = platform::UIGraphicsGetImageFromCurrentImageContext();
  platform::UIGraphicsEndImageContext();
  return made;
}

// 3 x 2 pixels with distinct corners, to tell orientations and mirrors apart:
// red top left, green top right, blue bottom left, white bottom right, black
// between.
inline std::shared_ptr<platform::CGImage> cornersCGImage() {
  using platform::UIColor;
  auto context = platform::CGBitmapContextCreate(3, 2);
  context->setFillColor(UIColor::blackColor());
  context->fillRect({0, 0, 3, 2});
  const std::pair<platform::CGPoint, UIColor> dots[] = {
      {{0, 0}, UIColor::colorWithRed(1, 0, 0)},
      {{2, 0}, UIColor::colorWithRed(0, 1, 0)},
      {{0, 1}, UIColor::colorWithRed(0, 0, 1)},
      {{2, 1}, UIColor::whiteColor()},
  };
  for (const auto& [point, color] : dots) {
    context->setFillColor(color);
    context->fillRect({point, {1, 1}});
  }
  return platform::CGBitmapContextCreateImage(*context);
}

// Puts the main screen's scale back as it was when made: a test fixture
// holds one so that a test may set the scale freely.
class SavedScreenScale {
 public:
  SavedScreenScale() = default;
  SavedScreenScale(const SavedScreenScale&) = delete;
  SavedScreenScale& operator=(const SavedScreenScale&) = delete;
  ~SavedScreenScale() { platform::setGraphicsMainScreenScale(saved_); }

 private:
  platform::CGFloat saved_ = platform::graphicsMainScreenScale();
};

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

// The pixels of the rectangle of pixels whose red is below `threshold`: a
// dark text's ink on a light page.
inline int darkPixels(const platform::CGImage& image, int x0, int y0, int x1, int y1, uint32_t threshold) {
  int dark = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      if (((image.pixelAt(x, y) >> 16) & 0xff) < threshold) ++dark;
    }
  }
  return dark;
}

}  // namespace qktest
