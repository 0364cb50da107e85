#include "platform/ui/CALayer.h"

#include <algorithm>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIView.h"

namespace platform {

namespace {

void addBoundsPath(CGContext& context, const CGRect& rect, CGFloat radius) {
  context.beginPath();
  if (radius > 0) {
    context.addRoundedRect(rect, std::min(radius, std::min(rect.width(), rect.height()) / 2));
  } else {
    context.addRect(rect);
  }
}

void render(const UIView& view, CGContext& context, CGFloat alpha) {
  if (view.isHidden() || view.alpha() <= 0) return;
  alpha *= view.alpha();
  const CALayer& layer = view.layer();
  CGRect bounds = view.bounds();
  context.saveGState();
  context.setAlpha(alpha);

  if (view.backgroundColor()) {
    context.setFillColor(*view.backgroundColor());
    addBoundsPath(context, bounds, layer.cornerRadius());
    context.fillPath();
  }

  // The view's own drawing goes through the current context, as drawRect
  // expects.
  if (auto shared = std::dynamic_pointer_cast<CGContext>(context.weak_from_this().lock())) {
    UIGraphicsPushContext(shared);
    context.saveGState();
    view.drawRect(bounds);
    context.restoreGState();
    UIGraphicsPopContext();
  }

  context.saveGState();
  if (layer.masksToBounds()) {
    addBoundsPath(context, bounds, layer.cornerRadius());
    context.clip();
  }
  for (const auto& subview : view.subviews()) {
    context.saveGState();
    context.translateCTM(subview->frame().origin.x - subview->bounds().origin.x,
                         subview->frame().origin.y - subview->bounds().origin.y);
    render(*subview, context, alpha);
    context.restoreGState();
  }
  context.restoreGState();

  // The border lies inside the bounds, over the content.
  CGFloat width = layer.borderWidth();
  if (width > 0 && layer.borderColor()) {
    CGRect inner{bounds.minX() + width / 2, bounds.minY() + width / 2, bounds.width() - width,
                 bounds.height() - width};
    context.setStrokeColor(*layer.borderColor());
    context.setLineWidth(width);
    addBoundsPath(context, inner, std::max<CGFloat>(0, layer.cornerRadius() - width / 2));
    context.strokePath();
  }
  context.restoreGState();
}

}  // namespace

void CALayer::renderInContext(CGContext& context) const {
  if (!view_) return;
  context.saveGState();
  CGPoint origin = view_->bounds().origin;
  context.translateCTM(-origin.x, -origin.y);
  render(*view_, context, 1);
  context.restoreGState();
}

std::string CALayer::facts() const {
  std::string out;
  if (cornerRadius_ != 0) out += " radius=" + describeCGFloat(cornerRadius_);
  if (borderWidth_ > 0) {
    out += " border=" + describeCGFloat(borderWidth_);
    if (borderColor_) out += borderColor_->description();
  }
  if (masksToBounds_) out += " clips";
  if (shadowOpacity_ > 0) out += " shadow=" + describeCGFloat(shadowOpacity_);
  return out;
}

}  // namespace platform
