/*
 * Compares two pictures row by row and gathers differing rows into an open band, which grows in
 * height and width until enough equal rows follow or the picture ends. Closing a band moves its
 * edges out to the grid.
 */
#include "platform/ui/display/FrameChanges.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

// Copied with memcpy because the bytes need not be aligned for a 32-bit read.
uint32_t framePixelAt(const uint8_t* row, int x) {
  uint32_t pixel;
  std::memcpy(&pixel, row + static_cast<size_t>(x) * 4, sizeof pixel);
  return pixel;
}

int frameFloorTo(int value, int grid) {
  return value / grid * grid;
}

// Rounds up but not past the picture: 101 on a grid of 2 gives 102, cut to a limit of 101.
int frameCeilTo(int value, int grid, int limit) {
  return std::min(limit, (value + grid - 1) / grid * grid);
}

}  // namespace

std::vector<PixelRect> changedRects(const uint8_t* before,
                                    const uint8_t* after,
                                    size_t bytesPerRow,
                                    int width,
                                    int height,
                                    int grid) {
  std::vector<PixelRect> bands;
  if (width <= 0 || height <= 0 || !after) return bands;
  if (!before) return {{0, 0, width, height}};
  grid = std::max(1, grid);
  const size_t rowBytes = static_cast<size_t>(width) * 4;
  // `top` is -1 while no band is open; `bottom` and `right` are exclusive.
  int top = -1, bottom = 0, left = 0, right = 0;
  auto close = [&] {
    if (top < 0) return;
    const int x = frameFloorTo(left, grid);
    const int y = frameFloorTo(top, grid);
    bands.push_back(
        {x, y, frameCeilTo(right, grid, width) - x, frameCeilTo(bottom, grid, height) - y});
    top = -1;
  };
  for (int y = 0; y < height; ++y) {
    const uint8_t* was = before + static_cast<size_t>(y) * bytesPerRow;
    const uint8_t* is = after + static_cast<size_t>(y) * bytesPerRow;
    if (std::memcmp(was, is, rowBytes) == 0) {
      // After a band ending at row 0, `bottom` is 1 and row 32 closes it, as the 32nd equal row.
      if (top >= 0 && y + 1 - bottom >= kFrameChangeGap) close();
      continue;
    }
    // Neither scan needs a bound: memcmp has just found a differing pixel in this row.
    int first = 0;
    while (framePixelAt(was, first) == framePixelAt(is, first)) ++first;
    int last = width - 1;
    while (framePixelAt(was, last) == framePixelAt(is, last)) --last;
    if (top < 0) {
      top = y;
      left = first;
      right = last + 1;
    } else {
      left = std::min(left, first);
      right = std::max(right, last + 1);
    }
    bottom = y + 1;
  }
  close();
  if (bands.size() > kMostFrameChanges) {
    PixelRect all = bands.front();
    int allRight = all.x + all.width;
    for (const auto& band : bands) {
      all.x = std::min(all.x, band.x);
      allRight = std::max(allRight, band.x + band.width);
    }
    all.width = allRight - all.x;
    all.height = bands.back().y + bands.back().height - all.y;
    bands = {all};
  }
  return bands;
}

}  // namespace platform
