#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/UIBezierPath.h"
#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/UIView.h"

// The white backdrop of the floating ball and of the list's rows: a shape
// filled in its colour, rounded on the corners of its mask, or a full circle
// while every corner is asked (the ball being dragged). Main thread only.
class QKFloatShapeView : public platform::UIView {
  QK_OBJECT(QKFloatShapeView)

 public:
  QKFloatShapeView();

  // Backed by a shape layer: the view is its shape.
  static std::shared_ptr<platform::CALayer> layerClass();

  const platform::CGSize& radioSize() const { return radioSize_; }
  void setRadioSize(const platform::CGSize& size) { radioSize_ = size; }
  platform::UIRectCorner rectCorner() const { return rectCorner_; }
  void setRectCorner(platform::UIRectCorner corners) { rectCorner_ = corners; }

  // The view's own layer, drawn under the subviews.
  platform::CAShapeLayer& shapeLayer() const { return static_cast<platform::CAShapeLayer&>(layer()); }

  void layoutSubviews() override;
  // The colour fills the shape; the view itself stays clear.
  void setBackgroundColor(std::optional<platform::UIColor> color);

 private:
  platform::CGSize radioSize_;
  platform::UIRectCorner rectCorner_ = 0;
};
