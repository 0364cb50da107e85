/*
 * Paints the two bar shadows, each on its first request, and hands the same image out on later
 * calls. One painter serves both and is told only which end is dark.
 */
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/media/MediaTimeFormatter.h"

namespace platform {

namespace {

constexpr CGFloat kShadowHeight = 64;
constexpr CGFloat kShadowDarkest = 0.6;

// One row per point, fading from the darkest row to clear.
std::shared_ptr<UIImage> mediaShadowFading(bool darkAtTop) {
  return UIGraphicsImageWithDrawing({4, kShadowHeight}, false, 1, [darkAtTop](CGContext& context) {
    for (int row = 0; row < static_cast<int>(kShadowHeight); ++row) {
      const CGFloat fromDark = darkAtTop ? row : kShadowHeight - 1 - row;
      // Dividing by 63, not 64, lets the clear end reach exactly 0: with the dark end on top, row
      // 0 gets 0.6, row 21 gets 0.4 and row 63 gets 0.
      const CGFloat alpha = kShadowDarkest * (1 - fromDark / (kShadowHeight - 1));
      context.setFillColor(UIColor::colorWithWhite(0, alpha));
      context.fillRect({0, static_cast<CGFloat>(row), 4, 1});
    }
  });
}

}  // namespace

std::shared_ptr<UIImage> mediaTopShadowImage() {
  static const std::shared_ptr<UIImage> image = mediaShadowFading(true);
  return image;
}

std::shared_ptr<UIImage> mediaBottomShadowImage() {
  static const std::shared_ptr<UIImage> image = mediaShadowFading(false);
  return image;
}

}  // namespace platform
