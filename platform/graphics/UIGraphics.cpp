/*
 * Keeps a stack of drawing contexts for each thread, whose top is the current context. Image
 * contexts and pushed contexts share the stack but are marked apart, so each kind is removed by
 * its own call, and begin/end and push/pop pairs must nest. The main screen's scale is shared by
 * all threads and is used when an image context gets no usable scale.
 */
#include "platform/graphics/UIGraphics.h"

#include <atomic>
#include <cmath>
#include <utility>
#include <vector>

#include "platform/graphics/UIImage.h"

namespace platform {

namespace {

std::atomic<CGFloat> mainScreenScale{2};

struct Entry {
  std::shared_ptr<CGContext> context;
  bool imageContext = false;
  CGFloat scale = 1;
};

std::vector<Entry>& stack() {
  thread_local std::vector<Entry> entries;
  return entries;
}

// Sides are rounded up, so that no point of the size is lost; the epsilon
// keeps 0.5 pt x 2 from becoming 2 px through rounding noise.
int pixels(CGFloat points, CGFloat scale) {
  return static_cast<int>(std::ceil(points * scale - 1e-9));
}

}  // namespace

CGFloat graphicsMainScreenScale() {
  return mainScreenScale.load();
}

void setGraphicsMainScreenScale(CGFloat scale) {
  // Zero, negative, infinite and NaN scales are ignored and the previous value stays.
  if (scale > 0 && std::isfinite(scale)) mainScreenScale.store(scale);
}

void UIGraphicsBeginImageContextWithOptions(CGSize size, bool opaque, CGFloat scale) {
  (void)opaque;
  // Written as !(scale > 0) so that NaN also takes the screen's scale.
  if (!(scale > 0) || !std::isfinite(scale)) scale = graphicsMainScreenScale();
  Entry entry{nullptr, true, scale};
  if (size.width > 0 && size.height > 0 && std::isfinite(size.width) &&
      std::isfinite(size.height)) {
    entry.context = CGBitmapContextCreate(pixels(size.width, scale), pixels(size.height, scale));
    // Lets callers draw in points: at scale 2, a 10.2 point side has 21 pixels and one unit covers
    // two of them.
    if (entry.context) entry.context->scaleCTM(scale, scale);
  }
  // An entry is pushed even when the size gave no context, so that the matching end call removes
  // this entry and not an outer one.
  stack().push_back(std::move(entry));
}

void UIGraphicsBeginImageContext(CGSize size) {
  UIGraphicsBeginImageContextWithOptions(size, false, 1);
}

std::shared_ptr<CGContext> UIGraphicsGetCurrentContext() {
  auto& entries = stack();
  return entries.empty() ? nullptr : entries.back().context;
}

std::shared_ptr<UIImage> UIGraphicsGetImageFromCurrentImageContext() {
  auto& entries = stack();
  // A pushed context on top gives no image, even with an image context beneath it.
  if (entries.empty() || !entries.back().imageContext || !entries.back().context) return nullptr;
  return UIImage::imageWithCGImage(CGBitmapContextCreateImage(*entries.back().context),
                                   entries.back().scale);
}

void UIGraphicsEndImageContext() {
  auto& entries = stack();
  if (!entries.empty() && entries.back().imageContext) entries.pop_back();
}

std::shared_ptr<UIImage> UIGraphicsImageWithDrawing(CGSize size,
                                                    bool opaque,
                                                    CGFloat scale,
                                                    const std::function<void(CGContext&)>& draw) {
  UIGraphicsBeginImageContextWithOptions(size, opaque, scale);
  std::shared_ptr<UIImage> image;
  if (auto context = UIGraphicsGetCurrentContext()) {
    // The drawing must remove whatever it pushes, because the image is taken from the top of the
    // stack.
    draw(*context);
    image = UIGraphicsGetImageFromCurrentImageContext();
  }
  UIGraphicsEndImageContext();
  return image;
}

void UIGraphicsPushContext(std::shared_ptr<CGContext> context) {
  stack().push_back(Entry{std::move(context), false, 1});
}

void UIGraphicsPopContext() {
  auto& entries = stack();
  // Does nothing while an image context is on top; that one has to be ended instead.
  if (!entries.empty() && !entries.back().imageContext) entries.pop_back();
}

}  // namespace platform
