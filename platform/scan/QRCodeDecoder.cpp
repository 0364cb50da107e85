/*
 * Converts a bitmap to an 8-bit grey plane, lets a zbar scanner restricted to QR codes search it,
 * and copies the text and corner points out of the symbols found. decode runs the same path and
 * keeps just the texts. The buffer, scanner and frame belong to one call, so calls share no state
 * here.
 */
#include "platform/scan/QRCodeDecoder.h"

#include <zbar.h>

#include <cstdint>
#include <memory>

namespace platform {

std::vector<std::string> QRCodeDecoder::decode(const CGImage& image) {
  std::vector<std::string> texts;
  for (auto& symbol : decodeSymbols(image)) texts.push_back(std::move(symbol.text));
  return texts;
}

std::vector<QRCodeDecoder::Symbol> QRCodeDecoder::decodeSymbols(const CGImage& image) {
  std::vector<Symbol> texts;
  const int width = image.width();
  const int height = image.height();
  // Also guards the size computation below, where a negative side cast to size_t would become
  // enormous.
  if (width <= 0 || height <= 0) return texts;
  // zbar reads 8-bit grey ("Y800"); the bitmap is premultiplied ARGB, so a
  // transparent pixel reads as white paper.
  std::vector<uint8_t> grey(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint32_t p = image.pixelAt(x, y);
      const uint32_t a = p >> 24;
      const uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // The weights add up to 1000, so white stays 255 and the result never exceeds the largest
      // channel.
      const uint32_t lum = (r * 299 + g * 587 + b * 114) / 1000;
      // Premultiplied channels are at most a, hence lum is too, and the sum stays within 255.
      // Black at alpha 128 gives 0 + 127 = 127; a fully transparent pixel gives 255.
      grey[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
          static_cast<uint8_t>(lum + (255 - a));
    }
  }
  std::unique_ptr<zbar::zbar_image_scanner_t, void (*)(zbar::zbar_image_scanner_t*)> scanner(
      zbar::zbar_image_scanner_create(), zbar::zbar_image_scanner_destroy);
  // ZBAR_NONE addresses all symbologies, so this must come before QR is enabled; the other way
  // round would switch QR off again.
  zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_NONE, zbar::ZBAR_CFG_ENABLE, 0);
  zbar::zbar_image_scanner_set_config(scanner.get(), zbar::ZBAR_QRCODE, zbar::ZBAR_CFG_ENABLE, 1);
  std::unique_ptr<zbar::zbar_image_t, void (*)(zbar::zbar_image_t*)> frame(zbar::zbar_image_create(),
                                                                          zbar::zbar_image_destroy);
  zbar::zbar_image_set_format(frame.get(), zbar_fourcc('Y', '8', '0', '0'));
  zbar::zbar_image_set_size(frame.get(), static_cast<unsigned>(width), static_cast<unsigned>(height));
  // With no cleanup handler zbar does not free the pixels. The vector keeps them and, being
  // declared before the frame, outlives it.
  zbar::zbar_image_set_data(frame.get(), grey.data(), grey.size(), nullptr);
  // Zero means no symbol and a negative result an error; callers get an empty list for both.
  if (zbar::zbar_scan_image(scanner.get(), frame.get()) <= 0) return texts;
  for (auto* symbol = zbar::zbar_image_first_symbol(frame.get()); symbol;
       symbol = zbar::zbar_symbol_next(symbol)) {
    if (zbar::zbar_symbol_get_type(symbol) != zbar::ZBAR_QRCODE) continue;
    // Copied by length, so zero bytes inside the text survive, and the copy stays valid once the
    // frame and its symbols are destroyed.
    Symbol found{std::string(zbar::zbar_symbol_get_data(symbol), zbar::zbar_symbol_get_data_length(symbol)), {}};
    const unsigned points = zbar::zbar_symbol_get_loc_size(symbol);
    for (unsigned i = 0; i < points; ++i) {
      found.corners.emplace_back(zbar::zbar_symbol_get_loc_x(symbol, i), zbar::zbar_symbol_get_loc_y(symbol, i));
    }
    texts.push_back(std::move(found));
  }
  return texts;
}

}  // namespace platform
