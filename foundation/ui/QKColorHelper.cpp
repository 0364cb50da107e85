#include "foundation/ui/QKColorHelper.h"

#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIGraphics.h"

using platform::CGFloat;
using platform::UIColor;

namespace {

// Byte to component, in single precision as the platform's colour makers do.
CGFloat component(uint32_t byte) {
  return static_cast<float>(byte & 0xFF) / 255.0f;
}

// The UTF-16 units of the text, each as its UTF-8 text, so that positions
// count as the platform's texts do.
std::vector<std::string> units(const std::string& text) {
  std::vector<std::string> result;
  for (char16_t unit : qk_utf8ToUTF16(text)) {
    result.push_back(qk_utf16ToUTF8(std::u16string(1, unit)));
  }
  return result;
}

// The C library's "%X" over the text: white space skipped, then the digits;
// 0 when no number is there.
unsigned scanHex(const std::string& text) {
  unsigned value = 0;
  if (std::sscanf(text.c_str(), "%X", &value) != 1) return 0;
  return value;
}

std::string upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The platform's hue-saturation-brightness conversion.
UIColor colorWithHue(CGFloat hue, CGFloat saturation, CGFloat brightness) {
  const CGFloat h = std::fmod(hue, 1.0) * 6;
  const int sector = static_cast<int>(h);
  const CGFloat f = h - sector;
  const CGFloat p = brightness * (1 - saturation);
  const CGFloat q = brightness * (1 - saturation * f);
  const CGFloat t = brightness * (1 - saturation * (1 - f));
  const CGFloat v = brightness;
  switch (sector) {
    case 0:
      return UIColor::colorWithRed(v, t, p);
    case 1:
      return UIColor::colorWithRed(q, v, p);
    case 2:
      return UIColor::colorWithRed(p, v, t);
    case 3:
      return UIColor::colorWithRed(p, q, v);
    case 4:
      return UIColor::colorWithRed(t, p, v);
    default:
      return UIColor::colorWithRed(v, p, q);
  }
}

}  // namespace

std::optional<UIColor> qk_colorWithHexString(std::optional<std::string_view> hex) {
  if (!hex) return std::nullopt;
  std::string text = upper(qk_trimAll(*hex));
  if (text.starts_with("#")) {
    text.erase(0, 1);
  } else if (text.starts_with("0X")) {
    text.erase(0, 2);
  }
  const std::vector<std::string> digits = units(text);
  const size_t length = digits.size();
  if (length != 3 && length != 4 && length != 6 && length != 8) return std::nullopt;
  const bool single = length <= 4;
  auto group = [&](size_t index) -> float {
    // A single digit stands for itself twice: "F" for "FF".
    const std::string part =
        single ? digits[index] + digits[index] : digits[2 * index] + digits[2 * index + 1];
    return static_cast<float>(scanHex(part)) / 255.0f;
  };
  const bool hasAlpha = length == 4 || length == 8;
  return UIColor::colorWithRed(group(0), group(1), group(2), hasAlpha ? group(3) : 1.0f);
}

UIColor qk_colorWithRGB(uint32_t rgb) {
  return qk_colorWithRGB(rgb, 1);
}

UIColor qk_colorWithRGB(uint32_t rgb, CGFloat alpha) {
  return UIColor::colorWithRed(component(rgb >> 16), component(rgb >> 8), component(rgb), alpha);
}

UIColor qk_colorWithRGBA(uint32_t rgba) {
  return UIColor::colorWithRed(component(rgba >> 24), component(rgba >> 16), component(rgba >> 8),
                               component(rgba));
}

UIColor qk_randomColor() {
  thread_local std::mt19937 random{std::random_device{}()};
  const uint32_t r1 = random(), r2 = random(), r3 = random();
  return colorWithHue((r1 & 0xFF) / 256.0, (r2 & 0x7F) / 256.0 + 0.5, (r3 & 0x7F) / 256.0 + 0.5);
}

std::string qk_hexString(const UIColor& color) {
  auto byte = [](CGFloat c) { return std::lroundf(static_cast<float>(c) * 255.0f); };
  char text[16];
  std::snprintf(text, sizeof text, "#%02lX%02lX%02lX", byte(color.red()), byte(color.green()),
                byte(color.blue()));
  return text;
}

uint32_t rgbValue(const UIColor& color) {
  auto byte = [](CGFloat c) { return static_cast<uint32_t>(c * 255); };
  return byte(color.red()) << 16 | byte(color.green()) << 8 | byte(color.blue());
}

uint32_t rgbaValue(const UIColor& color) {
  return rgbValue(color) << 8 | static_cast<uint32_t>(color.alpha() * 255);
}

std::shared_ptr<platform::UIImage> qk_toImage(const UIColor& color) {
  return qk_toImageWithSize(color, {1, 1});
}

std::shared_ptr<platform::UIImage> qk_toImageWithSize(const UIColor& color, platform::CGSize size) {
  return platform::UIGraphicsImageWithDrawing(size, false, 1, [&](platform::CGContext& context) {
    context.setFillColor(color);
    context.fillRect({0, 0, size.width, size.height});
  });
}
