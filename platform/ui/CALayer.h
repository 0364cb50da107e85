#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/ui/BackLink.h"

namespace platform {

class CABasicAnimation;
class CGContext;
class UIView;

// The decoration of a view: border, rounded corners, clipping and shadow.
// Every view has one for its whole life; the frame, background, alpha and
// hidden flag stay on the view. A layer may also hold sublayers of its own
// (drawn lines, shapes), which are drawn over the view's background and own
// content and under its subviews. Main thread only.
class CALayer : public Object {
  QK_OBJECT(CALayer)

 public:
  CALayer() = default;

  // The view this layer draws; none once the view is gone.
  UIView* delegate() const { return view_; }

  // A view's layer answers and changes the view's frame and background; a
  // layer of its own keeps them itself, the frame in its superlayer's
  // coordinates.
  CGRect frame() const;
  void setFrame(const CGRect& frame);
  std::optional<UIColor> backgroundColor() const;
  void setBackgroundColor(std::optional<UIColor> color);

  // Sublayers, the back first. Adding takes the layer from its old
  // superlayer; an index past the end adds on top.
  const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
  CALayer* superlayer() const { return superlayer_.get(); }
  void addSublayer(std::shared_ptr<CALayer> layer);
  void insertSublayer(std::shared_ptr<CALayer> layer, size_t index);
  void removeFromSuperlayer();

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
  // The shape the shadow follows (a rectangle here, as for shape layers);
  // none means the layer's own outline.
  const std::optional<CGRect>& shadowPath() const { return shadowPath_; }
  void setShadowPath(std::optional<CGRect> path) { shadowPath_ = path; }

  // A shape layer whose path (in this layer's bounds, offset by the mask's
  // frame origin) keeps what the view draws: the rest is not drawn.
  const std::shared_ptr<CALayer>& mask() const { return mask_; }
  void setMask(std::shared_ptr<CALayer> mask) { mask_ = std::move(mask); }

  bool shouldRasterize() const { return shouldRasterize_; }
  void setShouldRasterize(bool rasterize) { shouldRasterize_ = rasterize; }
  CGFloat rasterizationScale() const { return rasterizationScale_; }
  void setRasterizationScale(CGFloat scale) { rasterizationScale_ = scale; }

  // Animations by key: adding one under a key replaces the one there and
  // starts it now on the main queue's clock. One with a delegate is told,
  // on the main queue, when its duration is over (and is then taken off
  // unless it asks to stay), or when it was taken off before.
  void addAnimation(std::shared_ptr<CABasicAnimation> animation, const std::string& key);
  void removeAnimationForKey(const std::string& key);
  void removeAllAnimations() { animations_.clear(); }
  std::shared_ptr<CABasicAnimation> animationForKey(const std::string& key) const;
  std::vector<std::string> animationKeys() const;

  // Draws the view and its visible subviews into the context, in the view's
  // bounds coordinates: backgrounds, each view's own content
  // (UIView::drawRect), the sublayers of its layer, and borders. Hidden views
  // and views of alpha 0 draw nothing.
  void renderInContext(CGContext& context) const;
  // Draws this layer's own content, in its bounds coordinates: for a layer
  // of its own, its background; a view's layer leaves it to the view.
  virtual void drawInContext(CGContext& context) const;

 private:
  friend class UIView;

  // What a view's description adds: " radius=4 border=1#000000FF".
  std::string facts() const;

  UIView* view_ = nullptr;
  std::map<std::string, std::shared_ptr<CABasicAnimation>> animations_;
  std::shared_ptr<CALayer> mask_;
  CGRect frame_;
  std::optional<UIColor> backgroundColor_;
  std::vector<std::shared_ptr<CALayer>> sublayers_;
  BackLink<CALayer> superlayer_;
  BackLink<CALayer>::Anchor anchor_{this};
  std::optional<UIColor> borderColor_ = UIColor::blackColor();
  CGFloat borderWidth_ = 0;
  CGFloat cornerRadius_ = 0;
  bool masksToBounds_ = false;
  std::optional<UIColor> shadowColor_ = UIColor::blackColor();
  CGSize shadowOffset_{0, -3};
  CGFloat shadowRadius_ = 3;
  float shadowOpacity_ = 0;
  std::optional<CGRect> shadowPath_;
  bool shouldRasterize_ = false;
  CGFloat rasterizationScale_ = 1;
};

}  // namespace platform
