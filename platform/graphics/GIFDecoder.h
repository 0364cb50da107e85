#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/CGImage.h"
#include "platform/graphics/Geometry.h"

namespace platform {

class UIImage;

// Decodes GIF files (on giflib), animated ones frame by frame. Pure functions
// of their input; any thread.
class GIFDecoder {
 public:
  GIFDecoder() = delete;

  struct Frame {
    // The whole canvas as it shows while this frame is on screen: earlier
    // frames composed under it as their disposal methods leave them.
    std::shared_ptr<CGImage> image;
    // Seconds, from the frame's graphic control block. A delay under 0.02 s
    // (most often 0: none given) shows 0.1 s, as browsers do.
    double duration = 0;
  };

  enum class Frames {
    kAll,
    // The first frame only, for a still image: every record is still read and
    // every limit checked, so a file gives nothing exactly when kAll would,
    // but no later frame is composed.
    kFirst,
  };

  // Every frame in order; nothing for bytes that are not a complete GIF, for
  // one without frames or with more than kMaxFrames, for a screen or frame of
  // more than imagecodecs::kMaxPixels or of more pixels than the file could
  // hold, or for one whose decoded frames would need more than
  // kMaxDecodedBytes.
  static std::optional<std::vector<Frame>> decodeFrames(const std::vector<uint8_t>& data,
                                                        Frames which = Frames::kAll);

  // A GIF of one frame as a still image; a GIF of several as an animated
  // image whose loop lasts the sum of the frames' durations. An animated
  // image shows its frames for equal times, so each frame appears as many
  // times in a row as its duration holds the greatest common divisor of the
  // durations (unless that would make more than kMaxAnimationEntries
  // entries: then each frame appears once). Nothing when decodeFrames() gives
  // nothing.
  static std::shared_ptr<UIImage> animatedImageWithData(const std::vector<uint8_t>& data,
                                                        CGFloat scale = 1);

  static constexpr size_t kMaxDecodedBytes = size_t{256} * 1024 * 1024;
  static constexpr size_t kMaxFrames = 5000;
  static constexpr size_t kMaxAnimationEntries = 4096;
};

}  // namespace platform
