#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"

// Colours to and from the forms the app carries them in: hex texts (profile
// colours from the server), packed integers, random colours and one-colour
// images. Pure functions; any thread.

// "#2C7DF1", "2c7df1", "0x2C7DF1", "#F80" (one digit per component),
// "#2C7DF180" (with alpha), spaces anywhere. Nothing for a missing text or one
// that is not 3, 4, 6 or 8 digits long after the prefix; a group that is no
// number reads as 0.
std::optional<platform::UIColor> qk_colorWithHexString(std::optional<std::string_view> hex);
// 0xRRGGBB with alpha 1, or with the given alpha.
platform::UIColor qk_colorWithRGB(uint32_t rgb);
platform::UIColor qk_colorWithRGB(uint32_t rgb, platform::CGFloat alpha);
// 0xRRGGBBAA.
platform::UIColor qk_colorWithRGBA(uint32_t rgba);
// An opaque colour of random hue with saturation and brightness of at least
// one half.
platform::UIColor qk_randomColor();

// "#RRGGBB", upper case, each component rounded; alpha is left out.
std::string qk_hexString(const platform::UIColor& color);
// Each component times 255 with the fraction cut off: 0xRRGGBB, 0xRRGGBBAA.
uint32_t rgbValue(const platform::UIColor& color);
uint32_t rgbaValue(const platform::UIColor& color);

// An image of 1 x 1 point (or of the size) at scale 1 filled with the colour;
// nothing for an empty size.
std::shared_ptr<platform::UIImage> qk_toImage(const platform::UIColor& color);
std::shared_ptr<platform::UIImage> qk_toImageWithSize(const platform::UIColor& color,
                                                      platform::CGSize size);
