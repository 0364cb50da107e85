// Images from files and replies: PNG, JPEG, HEIF and GIF, still and animated.
#include "fuzz/FuzzTarget.h"
#include "platform/graphics/GIFDecoder.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/JPEGEighthDecoder.h"
#include "platform/graphics/UIImage.h"

namespace qk_fuzz::image {

using platform::GIFDecoder;
namespace imagecodecs = platform::imagecodecs;

void checkSize(const platform::CGImage& image) {
  // Both factors are widened before multiplying: in 32 bits, 65536 by 65536 would wrap to 0 and
  // slip under the limit.
  if (static_cast<uint64_t>(image.width()) * static_cast<uint64_t>(image.height()) > imagecodecs::kMaxPixels) {
    fail("an image past the pixel limit was decoded");
  }
}

void fuzzOne(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  imagecodecs::Decoded decoded = imagecodecs::decode(bytes);
  if (decoded.image) checkSize(*decoded.image);
  // This depends on the sniffed format alone, so JPEG data that the full decode above refused
  // still reaches the eighth decoder.
  if (imagecodecs::sniff(bytes) == imagecodecs::Format::kJPEG) {
    // The threaded decode at an eighth, in one share and in several.
    for (int threads : {1, 3}) {
      const imagecodecs::JPEGEighth eighth = imagecodecs::decodeJPEGEighth(data, size, threads);
      // The surface belongs to this loop, so each turn must release its own or the run leaks.
      if (eighth.surface) cairo_surface_destroy(eighth.surface);
    }
  }
  if (imagecodecs::sniff(bytes) != imagecodecs::Format::kGIF) return;
  auto frames = GIFDecoder::decodeFrames(bytes);
  auto first = GIFDecoder::decodeFrames(bytes, GIFDecoder::Frames::kFirst);
  // Both modes must accept or refuse the same input, even when the damage lies after the first
  // frame.
  if (frames.has_value() != first.has_value()) fail("the first frame and all frames disagree");
  // The general decoder must agree with the GIF decoder on whether the input is readable.
  if (frames.has_value() != (decoded.image != nullptr)) fail("a GIF decodes and does not");
  if (frames) {
    // A present but empty list counts as broken too: success means 1 to kMaxFrames frames.
    if (frames->empty() || frames->size() > GIFDecoder::kMaxFrames) fail("a frame count out of range");
    for (const auto& frame : *frames) checkSize(*frame.image);
  }
  (void)GIFDecoder::animatedImageWithData(bytes);
}

}  // namespace qk_fuzz::image

QK_FUZZ_TARGET(image, qk_fuzz::image::fuzzOne)
