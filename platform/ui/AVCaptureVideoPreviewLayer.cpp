/*
 * Draws the session's current picture centred on black and converts layer points to camera points.
 */
#include "platform/ui/AVCaptureVideoPreviewLayer.h"

#include <algorithm>

#include "platform/graphics/CGContext.h"

namespace platform {

CGPoint AVCaptureVideoPreviewLayer::captureDevicePointOfInterestForPoint(const CGPoint& point) const {
  const auto bounds = frame();
  // A layer without area gives the centre and avoids dividing by zero.
  if (bounds.width() <= 0 || bounds.height() <= 0) return {0.5, 0.5};
  // The quarter turn swaps the axes: in a 100x200 layer, (25, 50) becomes (0.25, 0.75).
  return {std::clamp<CGFloat>(point.y / bounds.height(), 0, 1),
          std::clamp<CGFloat>(1 - point.x / bounds.width(), 0, 1)};
}

void AVCaptureVideoPreviewLayer::drawInContext(CGContext& context) const {
  CALayer::drawInContext(context);
  const auto bounds = frame();
  context.setFillColor(UIColor::blackColor());
  context.fillRect({0, 0, bounds.width(), bounds.height()});
  auto picture = session_ ? session_->currentFrame() : nullptr;
  if (!picture || picture->width() <= 0 || picture->height() <= 0) return;
  const CGFloat sx = bounds.width() / picture->width(), sy = bounds.height() / picture->height();
  // For a 400x400 picture in a 100x200 layer, fill takes 0.5 and draws 200x200, clipped; any other
  // gravity takes 0.25 and draws 100x100.
  const CGFloat fit = videoGravity_ == AVLayerVideoGravityResizeAspectFill ? std::max(sx, sy) : std::min(sx, sy);
  // Only the transform's `a` is used, for both axes.
  const CGFloat zoom = std::max<CGFloat>(affineTransform_.a, 0.01);
  const CGFloat w = picture->width() * fit * zoom, h = picture->height() * fit * zoom;
  context.saveGState();
  context.clipToRect({0, 0, bounds.width(), bounds.height()});
  context.drawImage({(bounds.width() - w) / 2, (bounds.height() - h) / 2, w, h}, *picture);
  context.restoreGState();
}

}  // namespace platform
