#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include <cairo.h>

#include "platform/foundation/Object.h"
#include "platform/graphics/UIColor.h"

namespace platform {

// An immutable bitmap: 32-bit pixels, premultiplied alpha first, in the host's
// byte order (Cairo's ARGB32: a pixel read as uint32_t is 0xAARRGGBB). Rows may
// be padded, so step through them by bytesPerRow(). Any thread may read it.
class CGImage : public Object {
  QK_OBJECT(CGImage)

 private:
  struct Passkey {};

 public:
  CGImage(Passkey, cairo_surface_t* surface);
  ~CGImage() override;

  // Takes over a copy of the pixels of an image surface of Cairo (any format;
  // converted to ARGB32). Nothing for a surface that is not an image or has no
  // pixels.
  static std::shared_ptr<CGImage> imageWithSurface(cairo_surface_t* surface);
  // The same, but takes over the caller's reference: an ARGB32 image surface
  // becomes the bitmap as it is, with no copy (for decoders that fill a fresh
  // surface); any other is copied and released.
  static std::shared_ptr<CGImage> imageAdoptingSurface(cairo_surface_t* surface);
  // A transparent bitmap of the pixel size; nothing when a side is 0 or less or
  // the bitmap cannot be allocated.
  static std::shared_ptr<CGImage> imageWithSize(int width, int height);
  // Copies tightly packed or padded ARGB32 rows.
  static std::shared_ptr<CGImage> imageWithPixels(int width,
                                                  int height,
                                                  const uint8_t* data,
                                                  size_t bytesPerRow);

  int width() const;
  int height() const;
  size_t bytesPerRow() const;
  size_t bitsPerComponent() const { return 8; }
  size_t bitsPerPixel() const { return 32; }
  const uint8_t* data() const;

  // The premultiplied 0xAARRGGBB value at (x, y), the origin at the top left; 0
  // outside the bitmap.
  uint32_t pixelAt(int x, int y) const;
  // The same as a colour with its alpha taken out again (for tests).
  UIColor colorAt(int x, int y) const;

  // For drawing code of this layer; the surface must not be written to.
  cairo_surface_t* surface() const { return surface_; }

 private:
  cairo_surface_t* surface_;
};

using CGImageRef = std::shared_ptr<CGImage>;

}  // namespace platform
