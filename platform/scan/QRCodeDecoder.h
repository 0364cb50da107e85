#pragma once

#include <string>
#include <vector>

#include "platform/graphics/CGImage.h"

namespace platform {

// The QR codes found in a picture, read through zbar: their texts in the
// order zbar reports them; none for a picture without one. Any thread.
class QRCodeDecoder {
 public:
  static std::vector<std::string> decode(const CGImage& image);
};

}  // namespace platform
