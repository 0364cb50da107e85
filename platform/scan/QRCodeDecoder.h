#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/graphics/CGImage.h"

namespace platform {

// The QR codes found in a picture, read through zbar: their texts in the
// order zbar reports them; none for a picture without one. Any thread.
class QRCodeDecoder {
 public:
  static std::vector<std::string> decode(const CGImage& image);

  // The same with where each code lies: the corner points zbar located, in
  // pixels of the picture.
  struct Symbol {
    std::string text;
    std::vector<std::pair<int, int>> corners;
  };
  static std::vector<Symbol> decodeSymbols(const CGImage& image);
};

}  // namespace platform
