#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "platform/graphics/CGImage.h"
#include "platform/graphics/Geometry.h"

namespace platform {

// Decodes HEIC and HEIF pictures (on libheif) as they are meant to be seen:
// the primary image, cropped, turned and mirrored as its file's properties
// say (clap, irot, imir). An Exif orientation inside such a file repeats
// those properties for other readers and is not applied again. Pure
// functions of their input; any thread.
class HEIFDecoder {
 public:
  HEIFDecoder() = delete;

  // Whether the bytes open a HEIC or HEIF still picture, by its file-type
  // box (not an AVIF, not an image sequence).
  static bool isHEIF(const std::vector<uint8_t>& data);

  // The primary image's pixel size as shown, read without decoding; nothing
  // when the file's boxes cannot be read.
  static std::optional<CGSize> shownSize(const std::vector<uint8_t>& data);

  // The primary image as shown, alpha premultiplied; nothing for damaged or
  // cut short data, or for a picture of more than imagecodecs::kMaxPixels
  // (checked before its pixels are allocated). The coded size gives no bound
  // here: HEVC codes a plain area in almost no bytes.
  static std::shared_ptr<CGImage> decode(const std::vector<uint8_t>& data);
};

}  // namespace platform
