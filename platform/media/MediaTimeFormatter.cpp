/*
 * Picks the clock layout by the size of the count and shows a negative count as zero.
 */
#include "platform/media/MediaTimeFormatter.h"

#include <cstdio>

namespace platform {

std::string mediaConvertTimeSecond(long seconds) {
  if (seconds < 0) seconds = 0;
  char text[32];
  if (seconds < 60) {
    std::snprintf(text, sizeof text, "00:%02ld", seconds);
  } else if (seconds < 3600) {
    std::snprintf(text, sizeof text, "%02ld:%02ld", seconds / 60, seconds % 60);
  } else {
    // For 3725: 3725 / 3600 = 1, 125 / 60 = 2, 5 left, so "01:02:05".
    std::snprintf(text, sizeof text, "%02ld:%02ld:%02ld", seconds / 3600, seconds % 3600 / 60, seconds % 60);
  }
  return text;
}

}  // namespace platform
