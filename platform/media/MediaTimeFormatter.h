#pragma once

#include <memory>
#include <string>

namespace platform {

// A whole number of seconds as the player shows it: "00:ss" under a minute,
// "mm:ss" under an hour, "hh:mm:ss" from an hour on (hours not capped).
std::string mediaConvertTimeSecond(long seconds);

// The player's own images, by the names of the app's artwork table.
namespace media_images {
inline constexpr const char* kPlay = "media_play";
inline constexpr const char* kPause = "media_pause";
inline constexpr const char* kSmallPlay = "media_play_small";
inline constexpr const char* kSmallPause = "media_pause_small";
inline constexpr const char* kFullScreen = "media_fullscreen";
inline constexpr const char* kFullScreenBack = "media_fullscreen_back";
inline constexpr const char* kLock = "media_lock";
inline constexpr const char* kUnlock = "media_unlock";
inline constexpr const char* kThumb = "media_slider_thumb";
inline constexpr const char* kFastForward = "media_fast_forward";
inline constexpr const char* kFastBackward = "media_fast_backward";
inline constexpr const char* kVolume = "media_volume";
inline constexpr const char* kBrightness = "media_brightness";
}  // namespace media_images

class UIImage;

// The shadows behind the control bars: black, darkest at the picture's edge
// and clear towards its middle, to be stretched over a bar.
std::shared_ptr<UIImage> mediaTopShadowImage();
std::shared_ptr<UIImage> mediaBottomShadowImage();

}  // namespace platform
