#pragma once

#include <optional>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/CALayer.h"

namespace platform {

// A layer that fills a path. The only paths drawn here are rectangles, so
// the path is one rectangle in the layer's coordinates, or none.
class CAShapeLayer : public CALayer {
  QK_OBJECT(CAShapeLayer)

 public:
  CAShapeLayer() = default;

  const std::optional<CGRect>& path() const { return path_; }
  void setPath(std::optional<CGRect> path) { path_ = path; }
  // Opaque black unless set; none fills nothing.
  const std::optional<UIColor>& fillColor() const { return fillColor_; }
  void setFillColor(std::optional<UIColor> color) { fillColor_ = color; }

  // The background, then the path in the fill colour.
  void drawInContext(CGContext& context) const override;

 private:
  std::optional<CGRect> path_;
  std::optional<UIColor> fillColor_ = UIColor::blackColor();
};

}  // namespace platform
