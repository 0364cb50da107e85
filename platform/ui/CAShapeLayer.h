#pragma once

#include <optional>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIBezierPath.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/CALayer.h"

namespace platform {

// A layer that fills a path: a rectangle in the layer's coordinates, or a
// path of lines and arcs (bezierPath, which wins when both are set). As a
// view's mask it keeps what lies inside its path; a running "path"
// animation shows its path of the moment.
class CAShapeLayer : public CALayer {
  QK_OBJECT(CAShapeLayer)

 public:
  CAShapeLayer() = default;

  const std::optional<CGRect>& path() const { return path_; }
  void setPath(std::optional<CGRect> path) { path_ = path; }
  const std::optional<UIBezierPath>& bezierPath() const { return bezierPath_; }
  void setBezierPath(std::optional<UIBezierPath> path) { bezierPath_ = std::move(path); }
  // The path shown now: the "path" animation's of the moment, else the
  // model's; a rectangle path as a path.
  std::optional<UIBezierPath> presentationPath() const;

  // Opaque black unless set; none fills nothing.
  const std::optional<UIColor>& fillColor() const { return fillColor_; }
  void setFillColor(std::optional<UIColor> color) { fillColor_ = color; }

  // The path's outline, drawn over the fill; none unless set.
  const std::optional<UIColor>& strokeColor() const { return strokeColor_; }
  void setStrokeColor(std::optional<UIColor> color) { strokeColor_ = color; }
  CGFloat lineWidth() const { return lineWidth_; }
  void setLineWidth(CGFloat width) { lineWidth_ = width; }

  // The background, then the path in the fill colour.
  void drawInContext(CGContext& context) const override;

 private:
  std::optional<CGRect> path_;
  std::optional<UIBezierPath> bezierPath_;
  std::optional<UIColor> fillColor_ = UIColor::blackColor();
  std::optional<UIColor> strokeColor_;
  CGFloat lineWidth_ = 1;
};

}  // namespace platform
