#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace qktest {

// The demo video: `seconds` seconds of 320x240 H.264 at 25 frames a second
// with an AAC tone, in MP4 with its index first (so that a stream can start
// at once); every second filled with its own colour (refDemoVideoColour)
// and its number drawn large in white. Empty when the encoders are missing.
std::string refDemoVideo(int seconds = 6);
// The colour (0xRRGGBB) of the video's second `second`.
uint32_t refDemoVideoColour(int second);
// A display matrix as an MP4 track header holds it: row by row, 16.16
// fixed point, the last column 2.30 ({1 << 16, 0, 0, 0, 1 << 16, 0, 0, 0,
// 1 << 30} shows the picture as it is stored).
using RefDisplayMatrix = std::array<int32_t, 9>;
// What a phone filming held upright writes: its picture stored lying, turned
// a quarter clockwise to be shown.
inline constexpr RefDisplayMatrix kRefPortraitMatrix = {0, 1 << 16, 0, -(1 << 16), 0, 0, 0, 0, 1 << 30};
// `seconds` of 320x240 H.264 in MP4 (with the demo's tone) whose picture is
// four quarters of their own colours (refQuarterColour: top left, top
// right, bottom left, bottom right), shown through the display matrix, as
// a phone writes a video it filmed turned. Empty when the encoders are
// missing.
std::string refTurnedVideo(const RefDisplayMatrix& matrix, int seconds = 1);
// The colour (0xRRGGBB) of the quarter: 0 top left, 1 top right, 2 bottom
// left, 3 bottom right.
uint32_t refQuarterColour(int quarter);
// What a probe of a video file reads (as the usual command-line probe
// prints it): the stored size, the pixels' aspect and the rotation of its
// display matrix, in degrees counterclockwise.
struct RefVideoProbe {
  int width = 0;
  int height = 0;
  double pixelAspect = 1;
  double rotation = 0;
};
RefVideoProbe refProbeVideo(const std::string& file);
// The demo sound: `seconds` seconds of a 440 Hz tone as MP3.
std::string refDemoSound(int seconds = 6);

}  // namespace qktest
