#include "platform/ui/display/FrameChanges.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::PixelRect;

// A picture of `width` x `height` pixels, rows padded as Cairo pads them.
struct FramePicture {
  FramePicture(int width, int height)
      : width(width), height(height), pixels(stride() * height, 0) {}
  size_t stride() const { return static_cast<size_t>(width) * 4 + 16; }
  void set(int x, int y, uint32_t value) {
    std::memcpy(pixels.data() + static_cast<size_t>(y) * stride() + static_cast<size_t>(x) * 4,
                &value, 4);
  }
  int width, height;
  std::vector<uint8_t> pixels;
};

TEST(FrameChangesTest, FindsTheChangedBandsOnTheGrid) {
  struct Case {
    const char* name;
    int grid;
    std::vector<std::pair<int, int>> changed;  // pixels set in the second picture
    std::vector<PixelRect> expected;
  };
  const Case cases[] = {
      {"equal pictures", 2, {}, {}},
      {"one pixel, out to the grid", 2, {{5, 7}}, {{4, 6, 2, 2}}},
      {"one pixel on a grid of one", 1, {{5, 7}}, {{5, 7, 1, 1}}},
      {"the last column and row of an odd size", 2, {{100, 60}}, {{100, 60, 1, 1}}},
      {"the first pixel", 3, {{0, 0}}, {{0, 0, 3, 3}}},
      {"close rows share a band as wide as both", 2, {{10, 0}, {40, 20}}, {{10, 0, 32, 22}}},
      {"rows a gap apart are bands of their own",
       2,
       {{10, 0}, {40, 40}},
       {{10, 0, 2, 2}, {40, 40, 2, 2}}},
      {"changes a row apart in one row", 2, {{3, 9}, {90, 9}}, {{2, 8, 90, 2}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    FramePicture before(101, 61), after(101, 61);
    // Padding past the row's pixels differs too: it is not part of the picture.
    std::memset(after.pixels.data() + after.width * 4, 0xAB, 16);
    for (auto [x, y] : c.changed) after.set(x, y, 0xFF00FF00);
    EXPECT_EQ(platform::changedRects(before.pixels.data(), after.pixels.data(), before.stride(),
                                     before.width, before.height, c.grid),
              c.expected);
  }
}

TEST(FrameChangesTest, ManyBandsBecomeOneRectangleAroundThem) {
  const int bands = static_cast<int>(platform::kMostFrameChanges) + 1;
  const int gap = platform::kFrameChangeGap;
  FramePicture before(64, bands * (gap + 1)), after(64, bands * (gap + 1));
  for (int i = 0; i < bands; ++i) after.set(8 + i, i * (gap + 1), 0xFFFFFFFF);
  EXPECT_EQ(platform::changedRects(before.pixels.data(), after.pixels.data(), before.stride(),
                                   before.width, before.height, 1),
            (std::vector<PixelRect>{{8, 0, bands, (bands - 1) * (gap + 1) + 1}}));
  // One band fewer stays apart.
  after.set(8 + bands - 1, (bands - 1) * (gap + 1), 0);
  EXPECT_EQ(platform::changedRects(before.pixels.data(), after.pixels.data(), before.stride(),
                                   before.width, before.height, 1)
                .size(),
            platform::kMostFrameChanges);
}

// A picture that could not be made: with none on the window, all of the
// new one changed; with no new one, there is nothing to send.
TEST(FrameChangesTest, APictureThatCouldNotBeMadeIsReadAsNoneAndNeverTouched) {
  FramePicture picture(20, 10);
  EXPECT_EQ(platform::changedRects(nullptr, picture.pixels.data(), picture.stride(), 20, 10, 2),
            (std::vector<PixelRect>{{0, 0, 20, 10}}));
  EXPECT_TRUE(
      platform::changedRects(picture.pixels.data(), nullptr, picture.stride(), 20, 10, 2).empty());
  EXPECT_TRUE(platform::changedRects(nullptr, nullptr, 0, 20, 10, 2).empty());
}

}  // namespace
