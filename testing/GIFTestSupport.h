/*
 * Builds GIF files in memory, so that image tests can set each frame's place, delay, disposal,
 * transparency and row order. A test describes frames as rectangles of palette indices, and
 * makeGif passes them to giflib, whose output callback appends to a byte vector. The index
 * constants, the palette in makeGif and the expected pixels share one order and must change
 * together.
 */
#pragma once

// GIF files for the image tests, written with giflib.

#include <cstdint>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "testing/PixelTestSupport.h"

namespace qktest::gif {

// Palette indices of the fixtures.
constexpr uint8_t kRedIndex = 0;
constexpr uint8_t kGreenIndex = 1;
constexpr uint8_t kBlueIndex = 2;
constexpr uint8_t kWhiteIndex = 3;

// What the palette's colours decode to.
constexpr uint32_t kRedPixel = pixel::kRed;
constexpr uint32_t kGreenPixel = pixel::kGreen;
constexpr uint32_t kBluePixel = pixel::kBlue;

// indices must hold width x height entries, as makeGif reads them row by row without checking the
// size.
struct FrameData {
  int left = 0, top = 0, width = 0, height = 0;
  std::vector<uint8_t> indices;  // width x height, row by row
  int delay = 10;                // hundredths of a second
  int disposal = DISPOSE_DO_NOT;
  int transparent = NO_TRANSPARENT_COLOR;
  bool interlace = false;
};

inline FrameData filled(int left, int top, int width, int height, uint8_t index) {
  return {left, top, width, height, std::vector<uint8_t>(size_t(width) * height, index)};
}

// UserData is the vector given to EGifOpen. Giflib takes a count other than length as a failed
// write.
inline int writeBytes(GifFileType* gif, const GifByteType* bytes, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + length);
  return length;
}

// A GIF89a of the frames on a canvas of the size, written with giflib.
inline std::vector<uint8_t> makeGif(int width, int height, const std::vector<FrameData>& frames) {
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, writeBytes, &error);
  EXPECT_TRUE(gif);
  const GifColorType colors[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 255}};
  ColorMapObject* map = GifMakeMapObject(4, colors);
  EGifSetGifVersion(gif, true);
  EXPECT_EQ(EGifPutScreenDesc(gif, width, height, 2, kWhiteIndex, map), GIF_OK);
  for (const FrameData& frame : frames) {
    GraphicsControlBlock control{frame.disposal, false, frame.delay, frame.transparent};
    GifByteType extension[4];
    size_t length = EGifGCBToExtension(&control, extension);
    EXPECT_EQ(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, int(length), extension), GIF_OK);
    EXPECT_EQ(EGifPutImageDesc(gif, frame.left, frame.top, frame.width, frame.height,
                               frame.interlace, nullptr),
              GIF_OK);
    // EGifPutLine takes a writable row and may mask its pixels in place, so it works on a copy.
    std::vector<uint8_t> rows = frame.indices;
    auto row = [&](int y) { return rows.data() + size_t(y) * frame.width; };
    if (frame.interlace) {
      // Giflib stores rows in the order they come, so the interlacing is done here: a height of 8
      // goes out as rows 0, 4, 2, 6, 1, 3, 5, 7.
      const int start[] = {0, 4, 2, 1}, step[] = {8, 8, 4, 2};
      for (int pass = 0; pass < 4; ++pass) {
        for (int y = start[pass]; y < frame.height; y += step[pass]) {
          EXPECT_EQ(EGifPutLine(gif, row(y), frame.width), GIF_OK);
        }
      }
    } else {
      for (int y = 0; y < frame.height; ++y)
        EXPECT_EQ(EGifPutLine(gif, row(y), frame.width), GIF_OK);
    }
  }
  // Closing writes the trailer and frees gif, so out is complete only after it.
  EXPECT_EQ(EGifCloseFile(gif, &error), GIF_OK);
  GifFreeMapObject(map);
  return out;
}

}  // namespace qktest::gif
