/*
 * Wraps Cairo image surfaces as bitmaps that are ARGB32 and have no empty side. The factories
 * either allocate a surface through imageWithSize() and fill it, or adopt a suitable one; the
 * resulting object holds one reference until it is destroyed. Failures are answered with nullptr.
 */
#include "platform/graphics/CGImage.h"

#include <cstring>

namespace platform {

namespace {

// Cairo reports a failed creation through a non-null surface in an error state, so the status has
// to be asked as well.
bool usable(cairo_surface_t* surface) {
  return surface && cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
}

}  // namespace

// Adds no reference: the caller's own passes to the object, and the destructor releases it.
CGImage::CGImage(Passkey, cairo_surface_t* surface) : surface_(surface) {}

CGImage::~CGImage() {
  cairo_surface_destroy(surface_);
}

std::shared_ptr<CGImage> CGImage::imageWithSize(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  if (!usable(surface)) {
    cairo_surface_destroy(surface);
    return nullptr;
  }
  return std::make_shared<CGImage>(Passkey{}, surface);
}

std::shared_ptr<CGImage> CGImage::imageWithSurface(cairo_surface_t* source) {
  if (!usable(source) || cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE) return nullptr;
  auto image =
      imageWithSize(cairo_image_surface_get_width(source), cairo_image_surface_get_height(source));
  if (!image) return nullptr;
  // Finishes drawing still pending on the source before its pixels are read.
  cairo_surface_flush(source);
  cairo_t* cr = cairo_create(image->surface_);
  // SOURCE replaces the target's pixels, alpha included, instead of blending; painting also
  // converts other formats.
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(cr, source, 0, 0);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(image->surface_);
  return image;
}

// The caller's reference is used up on every path, failure included: kept by the image here, or
// released below once the copy is made.
std::shared_ptr<CGImage> CGImage::imageAdoptingSurface(cairo_surface_t* surface) {
  if (usable(surface) && cairo_surface_get_type(surface) == CAIRO_SURFACE_TYPE_IMAGE &&
      cairo_image_surface_get_format(surface) == CAIRO_FORMAT_ARGB32 &&
      cairo_image_surface_get_width(surface) > 0 && cairo_image_surface_get_height(surface) > 0) {
    cairo_surface_flush(surface);
    return std::make_shared<CGImage>(Passkey{}, surface);
  }
  auto image = imageWithSurface(surface);
  cairo_surface_destroy(surface);
  return image;
}

std::shared_ptr<CGImage> CGImage::imageWithPixels(int width,
                                                  int height,
                                                  const uint8_t* data,
                                                  size_t bytesPerRow) {
  // A negative width becomes a huge size_t and fails here; a width of 0 passes and is refused by
  // imageWithSize().
  if (!data || bytesPerRow < static_cast<size_t>(width) * 4) return nullptr;
  auto image = imageWithSize(width, height);
  if (!image) return nullptr;
  cairo_surface_flush(image->surface_);
  uint8_t* target = cairo_image_surface_get_data(image->surface_);
  const size_t targetStride = image->bytesPerRow();
  for (int row = 0; row < height; ++row) {
    // The strides may differ, so rows are copied one by one without padding: a width of 3 copies
    // 12 bytes even from rows of 16.
    std::memcpy(target + row * targetStride, data + row * bytesPerRow,
                static_cast<size_t>(width) * 4);
  }
  cairo_surface_mark_dirty(image->surface_);
  return image;
}

int CGImage::width() const {
  return cairo_image_surface_get_width(surface_);
}

int CGImage::height() const {
  return cairo_image_surface_get_height(surface_);
}

size_t CGImage::bytesPerRow() const {
  return static_cast<size_t>(cairo_image_surface_get_stride(surface_));
}

const uint8_t* CGImage::data() const {
  return cairo_image_surface_get_data(surface_);
}

uint32_t CGImage::pixelAt(int x, int y) const {
  if (x < 0 || y < 0 || x >= width() || y >= height()) return 0;
  uint32_t pixel;
  std::memcpy(&pixel, data() + y * bytesPerRow() + x * 4, sizeof pixel);
  return pixel;
}

UIColor CGImage::colorAt(int x, int y) const {
  const uint32_t pixel = pixelAt(x, y);
  const double alpha = (pixel >> 24) / 255.0;
  // Avoids dividing by zero below; a pixel outside the bitmap reads as 0 and ends here too.
  if (alpha == 0) return UIColor::clearColor();
  // For 0x80800000, red is 128 / 255 divided by an alpha of 128 / 255, which gives 1 again.
  auto component = [&](int shift) { return ((pixel >> shift) & 0xFF) / 255.0 / alpha; };
  return UIColor::colorWithRed(component(16), component(8), component(0), alpha);
}

}  // namespace platform
