#pragma once

#include <string>

namespace platform {

class UIImage;

// The name UIImage::imageNamed found the image by, as the accessibility tools
// read out a button that shows only a picture; empty for any other image (a
// decoded file, a drawn or tinted copy).
std::string UIImageNameOf(const UIImage& image);

}  // namespace platform
