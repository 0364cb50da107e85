#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

// A rectangle of whole pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;

  bool operator==(const PixelRect&) const = default;
};

// Where two pictures of the same size differ (4 bytes a pixel, rows
// `bytesPerRow` apart): bands of rows that differ, each narrowed to the
// columns that differ in it, with every edge moved out to a multiple of
// `grid` pixels (within the picture), so that a band scaled down by `grid`
// covers whole pixels. Rows that differ with fewer than kFrameChangeGap equal
// rows between them share a band; past kMostFrameChanges bands, one
// rectangle around them all. None when the pictures are equal. A picture
// that could not be made (nullptr): before, all of after changed; after,
// nothing to show.
inline constexpr int kFrameChangeGap = 32;
inline constexpr size_t kMostFrameChanges = 8;
std::vector<PixelRect> changedRects(const uint8_t* before,
                                    const uint8_t* after,
                                    size_t bytesPerRow,
                                    int width,
                                    int height,
                                    int grid);

}  // namespace platform
