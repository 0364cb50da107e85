#include "platform/graphics/pdfworker/PDFSplashDrawing.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <PDFDoc.h>
#include <Page.h>
#include <SplashOutputDev.h>
#include <splash/SplashBitmap.h>

namespace platform {

namespace {

// Offsets within this of a whole pixel are taken as on it.
constexpr double kOnPixel = 1.0 / 256;

bool whole(double value, long& rounded) {
  rounded = std::lround(value);
  return std::fabs(value - static_cast<double>(rounded)) <= kOnPixel;
}

}  // namespace

bool drawWithSplash(PDFDoc& document, int index, const double matrix[6], int width, int height,
                    unsigned char* into, int stride) {
  const double xx = matrix[0], yx = matrix[1], xy = matrix[2], yy = matrix[3];
  long x0 = 0, y0 = 0;
  if (!(xx > 0 && yy > 0 && yx == 0 && xy == 0) || !whole(matrix[4], x0) || !whole(matrix[5], y0)) return false;
  // The picture lies within the page drawn at that scale: the rasteriser
  // draws slices of its page, not around it.
  if (x0 > 0 || y0 > 0 || index < 0 || index >= document.getNumPages()) return false;
  Page* page = document.getPage(index + 1);
  if (!page) return false;
  const bool turned = page->getRotate() % 180 != 0;
  const double pageWidth = turned ? page->getCropHeight() : page->getCropWidth();
  const double pageHeight = turned ? page->getCropWidth() : page->getCropHeight();
  if (-x0 + width > std::ceil(pageWidth * xx) + 1 || -y0 + height > std::ceil(pageHeight * yy) + 1) return false;

  // No paper: the bitmap keeps the page's coverage as its alpha.
  SplashOutputDev output(splashModeXBGR8, 4, false, nullptr, true);
  output.setFontAntialias(true);
  output.setVectorAntialias(true);
  output.setFreeTypeHinting(false, false);
  output.startDoc(&document);
  document.displayPageSlice(&output, index + 1, 72.0 * xx, 72.0 * yy, 0, false, true, false, static_cast<int>(-x0),
                            static_cast<int>(-y0), width, height);
  SplashBitmap* bitmap = output.getBitmap();
  if (!bitmap || bitmap->getWidth() != width || bitmap->getHeight() != height || !bitmap->getAlphaPtr())
    return false;
  // Each pixel is B, G, R, X, not multiplied by its coverage, which is the
  // bitmap's alpha.
  const unsigned char* data = bitmap->getDataPtr();
  const unsigned char* alpha = bitmap->getAlphaPtr();
  const int rowSize = bitmap->getRowSize();
  for (int y = 0; y < height; ++y) {
    const unsigned char* from = data + static_cast<size_t>(y) * static_cast<size_t>(rowSize);
    const unsigned char* cover = alpha + static_cast<size_t>(y) * static_cast<size_t>(width);
    auto* to = reinterpret_cast<uint32_t*>(into + static_cast<size_t>(y) * static_cast<size_t>(stride));
    for (int x = 0; x < width; ++x, from += 4) {
      const uint32_t a = cover[x];
      if (a == 0xFF) {
        to[x] = 0xFF000000u | (uint32_t(from[2]) << 16) | (uint32_t(from[1]) << 8) | from[0];
      } else if (a == 0) {
        to[x] = 0;
      } else {
        const auto scaled = [a](uint32_t c) { return (c * a + 127) / 255; };
        to[x] = (a << 24) | (scaled(from[2]) << 16) | (scaled(from[1]) << 8) | scaled(from[0]);
      }
    }
  }
  return true;
}

}  // namespace platform
