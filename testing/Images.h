#pragma once

// Pictures for tests to serve, store or show.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"

namespace qktest {

// The PNG bytes of a width x height picture of one colour, at scale 1.
inline std::vector<uint8_t> solidPNG(int width, int height, const platform::UIColor& color) {
  platform::UIGraphicsBeginImageContextWithOptions(
      {static_cast<platform::CGFloat>(width), static_cast<platform::CGFloat>(height)}, true, 1);
  auto context = platform::UIGraphicsGetCurrentContext();
  context->setFillColor(color);
  context->fillRect(
      {{0, 0}, {static_cast<platform::CGFloat>(width), static_cast<platform::CGFloat>(height)}});
  auto image = platform::UIGraphicsGetImageFromCurrentImageContext();
  platform::UIGraphicsEndImageContext();
  return platform::UIImagePNGRepresentation(*image);
}

// Bytes as a server body or a file's content.
inline std::string asText(const std::vector<uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace qktest
