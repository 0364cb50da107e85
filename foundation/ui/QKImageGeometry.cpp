/*
 * Works out where content lands in a rectangle for a content mode, and builds new images by
 * drawing or by moving pixels. Drawing and resizing by mode both take their rectangle from
 * qkRectFitWithContentMode, so they place content alike. Flips and the half turn copy the bitmap
 * into a fresh context and swap whole pixels there, while other angles redraw it through a rotated
 * context with interpolation. These pixel operations work on the stored bitmap and hand the
 * image's scale and orientation on to the result.
 */
#include "foundation/ui/QKImageGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"

using platform::CGFloat;
using platform::CGRect;
using platform::CGSize;
using platform::UIImage;
using platform::UIViewContentMode;

namespace {

// Describes the same area with non-negative sides by moving the origin to the opposite edge: x 200
// with width -200 becomes x 0 with width 200. The size thresholds and ratios of the aspect modes
// rely on it.
CGRect standardized(CGRect rect) {
  if (rect.size.width < 0) {
    rect.origin.x += rect.size.width;
    rect.size.width = -rect.size.width;
  }
  if (rect.size.height < 0) {
    rect.origin.y += rect.size.height;
    rect.size.height = -rect.size.height;
  }
  return rect;
}

// A null `mode` stretches the image over the whole canvas. The drawing block holds references to
// the parameters and to `canvas`, so it has to run before this function returns.
std::shared_ptr<UIImage> resized(const UIImage& image, CGSize size, const UIViewContentMode* mode) {
  if (size.width <= 0 || size.height <= 0) return nullptr;
  const CGRect canvas{0, 0, size.width, size.height};
  return platform::UIGraphicsImageWithDrawing(size, false, image.scale(),
                                              [&](platform::CGContext&) {
                                                if (mode) {
                                                  // No clip is needed here, since whatever hangs over
                                                  // the canvas has no pixels to land on.
                                                  qk_drawInRect(image, canvas, *mode, false);
                                                } else {
                                                  image.drawInRect(canvas);
                                                }
                                              });
}

// Reflects the rows (vertical) and then each row's pixels (horizontal) of a
// 32-bit bitmap in place.
void reflect(uint8_t* data,
             int width,
             int height,
             size_t bytesPerRow,
             bool horizontal,
             bool vertical) {
  // Rows are stepped by `bytesPerRow`, which may be larger than this, but only the pixel bytes are
  // moved, so padding at the row ends stays as it is.
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  if (vertical) {
    std::vector<uint8_t> row(rowBytes);
    // Swaps rows in pairs from the outside in. With height 3, rows 0 and 2 change places and row 1
    // stays; a height of 0 or 1 does nothing.
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
      uint8_t* a = data + top * bytesPerRow;
      uint8_t* b = data + bottom * bytesPerRow;
      std::memcpy(row.data(), a, rowBytes);
      std::memcpy(a, b, rowBytes);
      std::memcpy(b, row.data(), rowBytes);
    }
  }
  if (horizontal) {
    for (int y = 0; y < height; ++y) {
      // Reversing 32-bit units keeps the four bytes of each pixel in order; reversing single bytes
      // would also swap the colour channels.
      auto* pixels = reinterpret_cast<uint32_t*>(data + y * bytesPerRow);
      std::reverse(pixels, pixels + width);
    }
  }
}

std::shared_ptr<UIImage> flipped(const UIImage& image, bool horizontal, bool vertical) {
  const auto& source = image.cgImage();
  if (!source) return nullptr;
  const int width = source->width();
  const int height = source->height();
  auto context = platform::CGBitmapContextCreate(width, height);
  if (!context) return nullptr;
  // The swaps happen in this copy, so the source image keeps its pixels.
  context->drawImage({0, 0, static_cast<CGFloat>(width), static_cast<CGFloat>(height)}, *source);
  uint8_t* data = context->bitmapData();
  if (!data) return nullptr;
  reflect(data, width, height, context->bitmapBytesPerRow(), horizontal, vertical);
  // The pixels were changed through the raw pointer and not by drawing calls, so the context is
  // told before an image is made from it.
  context->markDirty();
  return UIImage::imageWithCGImage(platform::CGBitmapContextCreateImage(*context), image.scale(),
                                   image.imageOrientation());
}

}  // namespace

CGRect qkRectFitWithContentMode(CGRect rect, CGSize size, UIViewContentMode mode) {
  rect = standardized(rect);
  size.width = std::abs(size.width);
  size.height = std::abs(size.height);
  const platform::CGPoint center{rect.midX(), rect.midY()};
  auto placed = [&](CGFloat x, CGFloat y) { return CGRect{x, y, size.width, size.height}; };
  switch (mode) {
    case UIViewContentMode::ScaleAspectFit:
    case UIViewContentMode::ScaleAspectFill: {
      // Guards the divisions below against sides at or near zero. The other modes don't divide, so
      // they place even very thin content.
      if (rect.size.width < 0.01 || rect.size.height < 0.01 || size.width < 0.01 ||
          size.height < 0.01) {
        return {center, {0, 0}};
      }
      const CGFloat content = size.width / size.height;
      const CGFloat frame = rect.size.width / rect.size.height;
      const bool fit = mode == UIViewContentMode::ScaleAspectFit;
      // Fit takes the smaller of the two side ratios and fill the larger. For 100 x 50 content in
      // a 200 x 200 rectangle the ratios are 2 and 1, so fit scales by width, 200 / 100 = 2, to
      // 200 x 100, and fill scales by height, 200 / 50 = 4, to 400 x 200. When the ratios are
      // equal both scales agree.
      const CGFloat scale =
          (content < frame) == fit ? rect.size.height / size.height : rect.size.width / size.width;
      const CGSize scaled{size.width * scale, size.height * scale};
      return {{center.x - scaled.width / 2, center.y - scaled.height / 2}, scaled};
    }
    // From here on the content keeps its size and only moves, so content larger than the rectangle
    // hangs over the edges it isn't aligned to.
    case UIViewContentMode::Center:
      return placed(center.x - size.width / 2, center.y - size.height / 2);
    case UIViewContentMode::Top:
      return placed(center.x - size.width / 2, rect.minY());
    case UIViewContentMode::Bottom:
      return placed(center.x - size.width / 2, rect.maxY() - size.height);
    case UIViewContentMode::Left:
      return placed(rect.minX(), center.y - size.height / 2);
    case UIViewContentMode::Right:
      return placed(rect.maxX() - size.width, center.y - size.height / 2);
    case UIViewContentMode::TopLeft:
      return placed(rect.minX(), rect.minY());
    case UIViewContentMode::TopRight:
      return placed(rect.maxX() - size.width, rect.minY());
    case UIViewContentMode::BottomLeft:
      return placed(rect.minX(), rect.maxY() - size.height);
    case UIViewContentMode::BottomRight:
      return placed(rect.maxX() - size.width, rect.maxY() - size.height);
    default:
      return rect;
  }
}

void qk_drawInRect(const UIImage& image, CGRect rect, UIViewContentMode mode, bool clipsToBounds) {
  const CGRect target = qkRectFitWithContentMode(rect, image.size(), mode);
  if (target.size.width == 0 || target.size.height == 0) return;
  if (!clipsToBounds) {
    image.drawInRect(target);
    return;
  }
  auto context = platform::UIGraphicsGetCurrentContext();
  if (!context) return;
  // The clip stays in the graphics state, so without the save and restore the caller's later
  // drawing would be cut to `rect` too.
  context->saveGState();
  context->clipToRect(rect);
  image.drawInRect(target);
  context->restoreGState();
}

std::shared_ptr<UIImage> qk_imageByResizeToSize(const UIImage& image, CGSize size) {
  return resized(image, size, nullptr);
}

std::shared_ptr<UIImage> qk_imageByResizeToSize(const UIImage& image,
                                                CGSize size,
                                                UIViewContentMode mode) {
  return resized(image, size, &mode);
}

std::shared_ptr<UIImage> qk_imageByRotate(const UIImage& image, CGFloat radians, bool fitSize) {
  const auto& source = image.cgImage();
  if (!source) return nullptr;
  const CGFloat w = source->width();
  const CGFloat h = source->height();
  CGFloat newWidth = w;
  CGFloat newHeight = h;
  // Cosine and sine are negative for some angles, hence the absolute values. For 300 x 200 at a
  // quarter of pi both sides come to 500 / sqrt(2), about 353.55.
  if (fitSize) {
    // The upright box around the turned rectangle.
    const CGFloat c = std::abs(std::cos(radians));
    const CGFloat s = std::abs(std::sin(radians));
    newWidth = w * c + h * s;
    newHeight = w * s + h * c;
  }
  // Sizes are cut to whole pixels, 353.55 to 353. In a quarter turn the tiny remainder of cos(pi /
  // 2) is added, never subtracted, so 200 doesn't drop to 199.
  auto context =
      platform::CGBitmapContextCreate(static_cast<int>(newWidth), static_cast<int>(newHeight));
  if (!context) return nullptr;
  context->setAllowsAntialiasing(true);
  context->setShouldAntialias(true);
  context->setInterpolationQuality(platform::CGInterpolationQuality::kHigh);
  // Moving before turning puts the pivot at the canvas's middle; in the other order the shift
  // itself would be turned. It uses the cut size, so the picture is centred on the real canvas.
  context->translateCTM(static_cast<int>(newWidth) / 2.0, static_cast<int>(newHeight) / 2.0);
  // Our contexts have y pointing down, where a positive turn is clockwise.
  context->rotateCTM(-radians);
  context->drawImage({-w / 2, -h / 2, w, h}, *source);
  return UIImage::imageWithCGImage(platform::CGBitmapContextCreateImage(*context), image.scale(),
                                   image.imageOrientation());
}

std::shared_ptr<UIImage> qk_imageByRotateLeft90(const UIImage& image) {
  return qk_imageByRotate(image, std::numbers::pi / 2, true);
}

std::shared_ptr<UIImage> qk_imageByRotateRight90(const UIImage& image) {
  return qk_imageByRotate(image, -std::numbers::pi / 2, true);
}

// Swaps pixels instead of turning by pi, so nothing is interpolated and the pixel size stays the
// same.
std::shared_ptr<UIImage> qk_imageByRotate180(const UIImage& image) {
  return flipped(image, true, true);
}

std::shared_ptr<UIImage> qk_imageByFlipVertical(const UIImage& image) {
  return flipped(image, false, true);
}

std::shared_ptr<UIImage> qk_imageByFlipHorizontal(const UIImage& image) {
  return flipped(image, true, false);
}
