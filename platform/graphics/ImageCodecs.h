#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/graphics/CGImage.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIImage.h"

namespace platform {

// The file formats images are read from and written to. Pure functions; any
// thread.
namespace imagecodecs {

enum class Format { kUnknown, kPNG, kJPEG, kGIF, kHEIF };

// By the first bytes, not by a file name.
Format sniff(const std::vector<uint8_t>& data);

struct Decoded {
  std::shared_ptr<CGImage> image;
  // From the Exif orientation of a JPEG (APP1) or a PNG (eXIf); up for
  // everything else (a HEIF picture comes already turned).
  UIImageOrientation orientation = UIImageOrientation::kUp;
};

// PNG, JPEG, HEIC and HEIF (HEIFDecoder.h), and a GIF's first frame. No
// image for anything else, for damaged or cut short data, for more than
// kMaxPixels pixels, or (PNG, JPEG, GIF) for more pixels than the data could
// hold; all of these are refused before the image's pixels are allocated.
Decoded decode(const std::vector<uint8_t>& data);

// The same, no larger than the box (in pixels, as shown: after the Exif
// turn), the sides' ratio kept, never enlarged. A JPEG is decoded at the
// strongest of libjpeg's reductions that still covers that size, then
// scaled (a large one shown at 1/8 on several threads: JPEGEighthDecoder.h);
// any other format is decoded whole, then scaled.
Decoded decodeFitting(const std::vector<uint8_t>& data, CGSize box);
// The image's size aspect-fitted into the box, never enlarged.
CGSize fittedPixelSize(CGSize image, CGSize box);

std::vector<uint8_t> encodePNG(const CGImage& image);
// Quality 0 to 1; transparent pixels are laid on white.
std::vector<uint8_t> encodeJPEG(const CGImage& image, CGFloat quality);

// Every decoder's limit: a little over the largest photos a phone takes.
inline constexpr uint64_t kMaxPixels = 50'000'000;

}  // namespace imagecodecs
}  // namespace platform
