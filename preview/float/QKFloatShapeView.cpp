#include "preview/float/QKFloatShapeView.h"

#include <cmath>

#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKFloatShapeView, platform::UIView);

QKFloatShapeView::QKFloatShapeView() {
  shapeLayer_->setFillColor(platform::UIColor::colorWithRed(1, 1, 1, 1));
  // Layer shadows are not drawn here: a light grey edge stands in for the
  // light shadow, so that the white shape shows on a white screen.
  shapeLayer_->setStrokeColor(platform::UIColor::colorWithWhite(0.82));
  shapeLayer_->setLineWidth(1);
  layer().addSublayer(shapeLayer_);
}

void QKFloatShapeView::setBackgroundColor(std::optional<platform::UIColor> color) {
  shapeLayer_->setFillColor(color);
}

void QKFloatShapeView::layoutSubviews() {
  UIView::layoutSubviews();
  const platform::CGRect own = bounds();
  shapeLayer_->setFrame({{0, 0}, own.size});
  if (rectCorner_ != platform::UIRectCornerAllCorners) {
    shapeLayer_->setBezierPath(platform::UIBezierPath::bezierPathWithRoundedRect(own, rectCorner_, radioSize_));
    return;
  }
  // The circle is centred on the number of the view's centre, a point of
  // the host's, as it stands: the dragged ball's icons are placed for it.
  shapeLayer_->setBezierPath(
      platform::UIBezierPath::bezierPathWithArcCenter(center(), own.height() / 2, 0, 2 * M_PI, true));
}
