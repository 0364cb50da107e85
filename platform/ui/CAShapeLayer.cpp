/*
 * Picks the path a shape layer shows at this moment and paints it over what CALayer draws, the
 * fill first and the stroke on top.
 */
#include "platform/ui/CAShapeLayer.h"

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/CABasicAnimation.h"

namespace platform {

std::optional<UIBezierPath> CAShapeLayer::presentationPath() const {
  std::optional<UIBezierPath> model = bezierPath_;
  if (!model && path_) model = UIBezierPath::bezierPathWithRect(*path_);
  // The key is only the name an animation was added under; its keyPath tells whether it animates
  // the path.
  if (auto animation = animationForKey("path"); animation && animation->keyPath() == "path") {
    if (auto shown = animation->pathAt(mainQueueNow())) return shown;
  }
  return model;
}

void CAShapeLayer::drawInContext(CGContext& context) const {
  CALayer::drawInContext(context);
  if (bezierPath_ || animationForKey("path")) {
    auto path = presentationPath();
    if (!path) return;
    if (fillColor_) {
      context.setFillColor(*fillColor_);
      context.beginPath();
      path->addToContext(context);
      context.fillPath();
    }
    if (strokeColor_ && lineWidth_ > 0) {
      context.setStrokeColor(*strokeColor_);
      context.setLineWidth(lineWidth_);
      // beginPath starts from an empty path, so the outline is added again for the stroke.
      context.beginPath();
      path->addToContext(context);
      context.strokePath();
    }
    return;
  }
  if (!fillColor_) return;
  if (!path_) return;
  context.setFillColor(*fillColor_);
  context.beginPath();
  context.addRect(*path_);
  context.fillPath();
}

}  // namespace platform
