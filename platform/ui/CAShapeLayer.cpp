#include "platform/ui/CAShapeLayer.h"

#include "platform/graphics/CGContext.h"

namespace platform {

void CAShapeLayer::drawInContext(CGContext& context) const {
  CALayer::drawInContext(context);
  if (!path_ || !fillColor_) return;
  context.setFillColor(*fillColor_);
  context.beginPath();
  context.addRect(*path_);
  context.fillPath();
}

}  // namespace platform
