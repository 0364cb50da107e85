#include "preview/float/QKFloatShapeView.h"

#include <cmath>

#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKFloatShapeView, platform::UIView);

QKFloatShapeView::QKFloatShapeView() : UIView(layerClass()) {
  shapeLayer().setFillColor(platform::UIColor::colorWithRed(1, 1, 1, 1));
  // Layer shadows are not drawn here: a light grey edge stands in for the
  // light shadow, so that the white shape shows on a white screen.
  shapeLayer().setStrokeColor(platform::UIColor::colorWithWhite(0.82));
  shapeLayer().setLineWidth(1);
}

std::shared_ptr<platform::CALayer> QKFloatShapeView::layerClass() {
  return std::make_shared<platform::CAShapeLayer>();
}

void QKFloatShapeView::setBackgroundColor(std::optional<platform::UIColor> color) {
  shapeLayer().setFillColor(color);
}

void QKFloatShapeView::layoutSubviews() {
  UIView::layoutSubviews();
  const platform::CGRect own = bounds();
  if (rectCorner_ != platform::UIRectCornerAllCorners) {
    shapeLayer().setBezierPath(platform::UIBezierPath::bezierPathWithRoundedRect(own, rectCorner_, radioSize_));
    return;
  }
  // The circle is centred on the number of the view's centre, a point of
  // the host's, as it stands: the dragged ball's icons are placed for it.
  shapeLayer().setBezierPath(
      platform::UIBezierPath::bezierPathWithArcCenter(center(), own.height() / 2, 0, 2 * M_PI, true));
}
