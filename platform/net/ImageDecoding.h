#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class UIImage;

// The image of downloaded or cached bytes: a GIF of several frames as an
// animated image, PNG, JPEG, HEIC, HEIF and other GIFs as still ones, turned
// as their files say; nothing for bytes that are no image. Any thread.
std::shared_ptr<UIImage> decodeImageData(const std::vector<uint8_t>& data);

}  // namespace platform
