#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"

namespace platform {

class CGContext;
class UIView;

// The decoration of a view: border, rounded corners, clipping and shadow.
// Every view has one for its whole life; the frame, background, alpha and
// hidden flag stay on the view. Main thread only.
class CALayer : public Object {
  QK_OBJECT(CALayer)

 public:
  CALayer() = default;

  // The view this layer draws; none once the view is gone.
  UIView* delegate() const { return view_; }

  const std::optional<UIColor>& borderColor() const { return borderColor_; }
  void setBorderColor(std::optional<UIColor> color) { borderColor_ = color; }
  CGFloat borderWidth() const { return borderWidth_; }
  void setBorderWidth(CGFloat width) { borderWidth_ = width; }
  CGFloat cornerRadius() const { return cornerRadius_; }
  void setCornerRadius(CGFloat radius) { cornerRadius_ = radius; }
  // Clips the sublayers (the subviews) to the rounded bounds.
  bool masksToBounds() const { return masksToBounds_; }
  void setMasksToBounds(bool masks) { masksToBounds_ = masks; }

  const std::optional<UIColor>& shadowColor() const { return shadowColor_; }
  void setShadowColor(std::optional<UIColor> color) { shadowColor_ = color; }
  const CGSize& shadowOffset() const { return shadowOffset_; }
  void setShadowOffset(const CGSize& offset) { shadowOffset_ = offset; }
  CGFloat shadowRadius() const { return shadowRadius_; }
  void setShadowRadius(CGFloat radius) { shadowRadius_ = radius; }
  float shadowOpacity() const { return shadowOpacity_; }
  void setShadowOpacity(float opacity) { shadowOpacity_ = opacity; }

  bool shouldRasterize() const { return shouldRasterize_; }
  void setShouldRasterize(bool rasterize) { shouldRasterize_ = rasterize; }
  CGFloat rasterizationScale() const { return rasterizationScale_; }
  void setRasterizationScale(CGFloat scale) { rasterizationScale_ = scale; }

  // Draws the view and its visible subviews into the context, in the view's
  // bounds coordinates: backgrounds, borders and each view's own content
  // (UIView::drawRect). Hidden views and views of alpha 0 draw nothing.
  void renderInContext(CGContext& context) const;

 private:
  friend class UIView;

  // What a view's description adds: " radius=4 border=1#000000FF".
  std::string facts() const;

  UIView* view_ = nullptr;
  std::optional<UIColor> borderColor_ = UIColor::blackColor();
  CGFloat borderWidth_ = 0;
  CGFloat cornerRadius_ = 0;
  bool masksToBounds_ = false;
  std::optional<UIColor> shadowColor_ = UIColor::blackColor();
  CGSize shadowOffset_{0, -3};
  CGFloat shadowRadius_ = 3;
  float shadowOpacity_ = 0;
  bool shouldRasterize_ = false;
  CGFloat rasterizationScale_ = 1;
};

}  // namespace platform
