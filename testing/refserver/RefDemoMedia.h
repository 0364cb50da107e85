#pragma once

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
// The demo sound: `seconds` seconds of a 440 Hz tone as MP3.
std::string refDemoSound(int seconds = 6);

}  // namespace qktest
