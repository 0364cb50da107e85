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

  const platform::CGSize& radioSize() const { return radioSize_; }
  void setRadioSize(const platform::CGSize& size) { radioSize_ = size; }
  platform::UIRectCorner rectCorner() const { return rectCorner_; }
  void setRectCorner(platform::UIRectCorner corners) { rectCorner_ = corners; }

  // The shape that stands for the view's own layer; drawn under the subviews.
  const std::shared_ptr<platform::CAShapeLayer>& shapeLayer() const { return shapeLayer_; }

  void layoutSubviews() override;
  // The colour fills the shape; the view itself stays clear.
  void setBackgroundColor(std::optional<platform::UIColor> color);

 private:
  std::shared_ptr<platform::CAShapeLayer> shapeLayer_ = std::make_shared<platform::CAShapeLayer>();
  platform::CGSize radioSize_;
  platform::UIRectCorner rectCorner_ = 0;
};
