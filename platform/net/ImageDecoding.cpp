/*
 * Looks at the bytes' own format, not a name or type, and sends GIFs to the decoder that can
 * animate them.
 */
#include "platform/net/ImageDecoding.h"

#include "platform/graphics/GIFDecoder.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/UIImage.h"

namespace platform {

std::shared_ptr<UIImage> decodeImageData(const std::vector<uint8_t>& data) {
  if (imagecodecs::sniff(data) == imagecodecs::Format::kGIF) {
    return GIFDecoder::animatedImageWithData(data);
  }
  return UIImage::imageWithData(data);
}

}  // namespace platform
