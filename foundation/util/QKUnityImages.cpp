/*
 * Draws and reshapes images in an off-screen graphics context and builds an image view that plays
 * a series of frames. The image functions pass a drawing lambda to UIGraphicsImageWithDrawing, and
 * those that need a source return null when there is none.
 */
#include <algorithm>
#include <numbers>

#include "foundation/util/QKUnity.h"
#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"

namespace {

using platform::CGFloat;
using platform::CGRect;
using platform::CGSize;
using platform::UIImage;

}  // namespace

std::shared_ptr<UIImage> QKUnity::createImageColor(const platform::UIColor& color,
                                                   CGFloat width,
                                                   CGFloat height) {
  // Scale 0 takes the main screen's scale, so a 20 by 20 disc has 40 by 40 pixels at scale 2. The
  // false keeps the area around the disc transparent.
  return platform::UIGraphicsImageWithDrawing(
      {width, height}, false, 0, [&](platform::CGContext& context) {
        context.setFillColor(color);
        context.setStrokeColor(color);
        // The width alone sets the disc: callers pass squares.
        context.addArc(width / 2, width / 2, width / 2, 0, 2 * std::numbers::pi, false);
        context.drawPath(platform::CGPathDrawingMode::kFill);
      });
}

std::shared_ptr<UIImage> QKUnity::scaleToSize(const std::shared_ptr<UIImage>& image, CGSize size) {
  if (!image) return nullptr;
  // At scale 1 a point is a pixel. The image is stretched to fill the size, whatever its
  // proportions.
  return platform::UIGraphicsImageWithDrawing(size, false, 1, [&](platform::CGContext&) {
    image->drawInRect(CGRect{0, 0, size.width, size.height});
  });
}

std::shared_ptr<UIImage> QKUnity::image(const std::string& path, CGSize size) {
  std::shared_ptr<UIImage> source = UIImage::imageWithContentsOfFile(path);
  if (!source) return nullptr;
  CGSize sourceSize = source->size();
  // Both sides are divisors below.
  if (sourceSize.width <= 0 || sourceSize.height <= 0) return nullptr;
  // The larger ratio makes the image cover the whole size: 40 by 20 into 80 by 80 gives max(2, 4)
  // = 4, drawn as 160 by 80.
  CGFloat scale = std::max(size.width / sourceSize.width, size.height / sourceSize.height);
  CGSize drawn{sourceSize.width * scale, sourceSize.height * scale};
  return platform::UIGraphicsImageWithDrawing(size, false, 1, [&](platform::CGContext&) {
    // Centres the image; the longer side starts at a negative offset, here (80 - 160) / 2 = -40,
    // and its overhang is cut off.
    source->drawInRect(CGRect{(size.width - drawn.width) / 2, (size.height - drawn.height) / 2,
                              drawn.width, drawn.height});
  });
}

std::shared_ptr<platform::UIImageView> QKUnity::animatedImageViewWithFrame(
    const CGRect& frame,
    double duration,
    std::vector<std::shared_ptr<UIImage>> images,
    int64_t repeatCount) {
  auto view = std::make_shared<platform::UIImageView>(frame);
  view->setAnimationDuration(duration);
  view->setAnimationImages(std::move(images));
  view->setAnimationRepeatCount(static_cast<long>(repeatCount));
  view->startAnimating();
  return view;
}
