#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace qktest {

// A JPEG of the size filled with a diagonal blend of the two colours
// (0xRRGGBB), as the demo tree's photos are.
std::string refDemoJPEG(int width, int height, uint32_t from, uint32_t to);
// The PNG or JPEG picture as a JPEG that fits the box (its sides' ratio
// kept, never enlarged); none for anything else or a damaged picture.
std::optional<std::string> refScaledJPEG(const std::string& picture, int width, int height);

}  // namespace qktest
