#pragma once

// A valid document that the file reader takes long to open (far more pages
// than a window may stay still for while their facts are read), and how a
// test sees that a page of it came on screen.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/PDFFixtures.h"

namespace qktest {

constexpr size_t kSlowToOpenPages = 8000;

// Made once per process: making it takes a while too.
inline const std::string& slowToOpenPdf() {
  static const std::string bytes = makePdfFixture(pdfFixtureOfPages(kSlowToOpenPages));
  return bytes;
}

// Whether the window shows a fixture page of 612 x 792 drawn fitted into
// the view: the band at the top of each fixture page is coloured, a page
// not drawn yet is white.
inline bool showsDrawnPage(platform::UIWindow& window, platform::UIView& view) {
  const auto frame = view.convertRectToView(view.bounds(), nullptr);
  const double scale = std::min(frame.width() / 612, frame.height() / 792);
  const double top = frame.midY() - 792 * scale / 2;
  auto shot = platform::snapshotView(window);
  if (!shot || !shot->cgImage()) return false;
  const uint32_t pixel = shot->cgImage()->pixelAt(static_cast<int>(frame.midX()),
                                                  static_cast<int>(top + 792 * scale * 0.1));
  return (pixel & 0xFFFFFF) != 0xFFFFFF;
}

}  // namespace qktest
