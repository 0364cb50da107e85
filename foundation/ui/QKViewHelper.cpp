/*
 * Turns short layout requests into whole-frame, center, layer or constraint changes on a view.
 * Edge setters read the current frame, replace one part and write the frame back in a single
 * assignment, while the center functions work on the view's center directly. The plain-named
 * family forwards to the qk_ one, so a change of meaning belongs in the qk_ function. The
 * auto-layout steps build their constraints with two small factories and hand them to one
 * installer, after checking that there is a superview.
 */
#include "foundation/ui/QKViewHelper.h"

#include "platform/foundation/Check.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIScreen.h"

using platform::CGFloat;
using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;
using platform::NSLayoutAttribute;
using platform::NSLayoutConstraint;
using platform::UIView;

namespace {

// The numbers arrive by value, so callers may take them from a reference to the view's own frame:
// they have been read before the frame is written.
void setFrame(UIView& view, CGFloat x, CGFloat y, CGFloat w, CGFloat h) {
  view.setFrame({x, y, w, h});
}

// Ties the same attribute of two views together, with the view as the first item and the other as
// the second.
std::shared_ptr<NSLayoutConstraint> equal(const std::shared_ptr<UIView>& view,
                                          NSLayoutAttribute attribute,
                                          const std::shared_ptr<UIView>& other) {
  return NSLayoutConstraint::constraintWithItem(
      {.view1 = view, .attribute1 = attribute, .view2 = other, .attribute2 = attribute});
}

// Has no second item, so the constant is the size itself; this suits width and height, not edges.
std::shared_ptr<NSLayoutConstraint> fixed(const std::shared_ptr<UIView>& view,
                                          NSLayoutAttribute attribute,
                                          CGFloat constant) {
  return NSLayoutConstraint::constraintWithItem({.view1 = view, .attribute1 = attribute, .constant = constant});
}

// What the constraint builder does: the view leaves its frame to the
// constraints, which go on the nearest view holding both items.
void install(UIView& view, const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
  // Has to be off before the constraints are activated, or the platform would add constraints made
  // from the old frame that can conflict with these.
  view.setTranslatesAutoresizingMaskIntoConstraints(false);
  NSLayoutConstraint::activateConstraints(constraints);
}

// A null view is treated like one without a superview. The error call may return, so callers still
// have to test the result for null.
std::shared_ptr<UIView> superviewOf(const std::shared_ptr<UIView>& view) {
  auto superview = view ? view->superview() : nullptr;
  if (!superview) platform::programmingError("constraints to a superview need one");
  return superview;
}

}  // namespace

CGPoint qk_origin(const UIView& view) {
  return view.frame().origin;
}
void qk_setOrigin(UIView& view, CGPoint origin) {
  view.setFrame({origin, view.frame().size});
}
CGSize qk_size(const UIView& view) {
  return view.frame().size;
}
void qk_setSize(UIView& view, CGSize size) {
  view.setFrame({view.frame().origin, size});
}
CGFloat qk_left(const UIView& view) {
  return view.frame().minX();
}
void qk_setLeft(UIView& view, CGFloat left) {
  const CGRect& f = view.frame();
  setFrame(view, left, f.minY(), f.width(), f.height());
}
CGFloat qk_top(const UIView& view) {
  return view.frame().minY();
}
void qk_setTop(UIView& view, CGFloat top) {
  const CGRect& f = view.frame();
  setFrame(view, f.minX(), top, f.width(), f.height());
}
CGFloat qk_width(const UIView& view) {
  return view.frame().width();
}
void qk_setWidth(UIView& view, CGFloat width) {
  const CGRect& f = view.frame();
  setFrame(view, f.minX(), f.minY(), width, f.height());
}
CGFloat qk_height(const UIView& view) {
  return view.frame().height();
}
// The top edge stays, so the bottom edge moves: at y 20, a height going from 50 to 80 takes the
// bottom from 70 to 100.
void qk_setHeight(UIView& view, CGFloat height) {
  const CGRect& f = view.frame();
  setFrame(view, f.minX(), f.minY(), f.width(), height);
}
CGFloat qk_right(const UIView& view) {
  return view.frame().maxX();
}
// Solves x + width = right for x: with a width of 100, a right edge of 300 puts x at 200.
void qk_setRight(UIView& view, CGFloat right) {
  const CGRect& f = view.frame();
  setFrame(view, right - f.width(), f.minY(), f.width(), f.height());
}
CGFloat qk_bottom(const UIView& view) {
  return view.frame().maxY();
}
// Works like the right edge, on y: with a height of 50, a bottom of 400 puts y at 350.
void qk_setBottom(UIView& view, CGFloat bottom) {
  const CGRect& f = view.frame();
  setFrame(view, f.minX(), bottom - f.height(), f.width(), f.height());
}
// The three corner readers have no setters; a frame at (10, 20) of size 100 by 50 gives (110, 20)
// here.
CGPoint qk_topRight(const UIView& view) {
  return {view.frame().maxX(), view.frame().minY()};
}
CGPoint qk_bottomLeft(const UIView& view) {
  return {view.frame().minX(), view.frame().maxY()};
}
CGPoint qk_bottomRight(const UIView& view) {
  return {view.frame().maxX(), view.frame().maxY()};
}
CGFloat qk_centerX(const UIView& view) {
  return view.center().x;
}
// Writes the center with its other coordinate read back, so the view moves along one axis and its
// size is not touched.
void qk_setCenterX(UIView& view, CGFloat centerX) {
  view.setCenter({centerX, view.center().y});
}
CGFloat qk_centerY(const UIView& view) {
  return view.center().y;
}
void qk_setCenterY(UIView& view, CGFloat centerY) {
  view.setCenter({view.center().x, centerY});
}
CGPoint qk_center(const UIView& view) {
  return view.center();
}
void qk_setCenter(UIView& view, CGPoint center) {
  view.setCenter(center);
}

CGPoint origin(const UIView& view) {
  return qk_origin(view);
}
// In this family a parameter often hides the function of the same name inside the body, as origin
// does here; calling the qk_ function avoids the clash.
void setOrigin(UIView& view, CGPoint origin) {
  qk_setOrigin(view, origin);
}
CGSize size(const UIView& view) {
  return qk_size(view);
}
void setSize(UIView& view, CGSize size) {
  qk_setSize(view, size);
}
CGFloat left(const UIView& view) {
  return qk_left(view);
}
void setLeft(UIView& view, CGFloat left) {
  qk_setLeft(view, left);
}
CGFloat top(const UIView& view) {
  return qk_top(view);
}
void setTop(UIView& view, CGFloat top) {
  qk_setTop(view, top);
}
CGFloat width(const UIView& view) {
  return qk_width(view);
}
void setWidth(UIView& view, CGFloat width) {
  qk_setWidth(view, width);
}
CGFloat height(const UIView& view) {
  return qk_height(view);
}
void setHeight(UIView& view, CGFloat height) {
  qk_setHeight(view, height);
}
CGFloat right(const UIView& view) {
  return qk_right(view);
}
void setRight(UIView& view, CGFloat right) {
  qk_setRight(view, right);
}
CGFloat bottom(const UIView& view) {
  return qk_bottom(view);
}
void setBottom(UIView& view, CGFloat bottom) {
  qk_setBottom(view, bottom);
}
CGPoint topRight(const UIView& view) {
  return qk_topRight(view);
}
CGPoint bottomLeft(const UIView& view) {
  return qk_bottomLeft(view);
}
CGPoint bottomRight(const UIView& view) {
  return qk_bottomRight(view);
}

// Moving through the center leaves the size alone: a center of (60, 45) and a delta of (5, -10)
// give (65, 35).
void moveBy(UIView& view, CGPoint delta) {
  CGPoint c = view.center();
  view.setCenter({c.x + delta.x, c.y + delta.y});
}

// Because the origin is fixed, the center shifts: 100 by 50 at (10, 20) with a factor of 2 becomes
// 200 by 100, and the center goes from (60, 45) to (110, 70).
void scaleBy(UIView& view, CGFloat factor) {
  const CGRect& f = view.frame();
  setFrame(view, f.minX(), f.minY(), f.width() * factor, f.height() * factor);
}

// For example, 400 by 200 into 100 by 100: the height step gives 200 by 100, then the width step
// gives 100 by 50.
void fitInSize(UIView& view, CGSize size) {
  const CGRect& f = view.frame();
  CGFloat w = f.width(), h = f.height();
  if (h != 0 && h > size.height) {
    // The width is scaled first, because the ratio needs the old height that the next line
    // overwrites.
    w *= size.height / h;
    h = size.height;
  }
  // Tests the width left by the height step. This step can only lower the height further, so the
  // first limit still holds. The zero test matters when both widths are 0, where the ratio would
  // be 0 / 0.
  if (w != 0 && w >= size.width) {
    h *= size.width / w;
    w = size.width;
  }
  setFrame(view, f.minX(), f.minY(), w, h);
}

std::shared_ptr<UIView> viewWithColor(const std::optional<platform::UIColor>& color) {
  auto view = std::make_shared<UIView>();
  view->setBackgroundColor(color.value_or(platform::UIColor::clearColor()));
  return view;
}

// The list is read afresh in each round, since every removal changes it; an iterator kept across
// removals could become invalid.
void qk_removeAllSubviews(UIView& view) {
  while (!view.subviews().empty()) view.subviews().back()->removeFromSuperview();
}

void qk_setBorderWithColor(UIView& view,
                           const std::optional<platform::UIColor>& color,
                           CGFloat width) {
  view.layer().setBorderColor(color);
  view.layer().setBorderWidth(width);
}

void qk_setCornerRadius(UIView& view, CGFloat radius) {
  view.layer().setCornerRadius(radius);
  // Without masking, the radius would round the layer's own background and border but not the
  // content of its sublayers.
  view.layer().setMasksToBounds(true);
}

void qk_setShadowWithColor(UIView& view,
                           const std::optional<platform::UIColor>& color,
                           CGSize offset,
                           CGFloat radius,
                           float opacity) {
  platform::CALayer& layer = view.layer();
  layer.setShadowColor(color);
  layer.setShadowOffset(offset);
  layer.setShadowRadius(radius);
  layer.setShadowOpacity(opacity);
  layer.setShouldRasterize(true);
  // A rasterised layer is cached as a bitmap at scale 1 by default, which would look blurred on a
  // screen of higher density.
  layer.setRasterizationScale(platform::UIScreen::mainScreen().scale());
}

platform::UIViewAnimationOptions qk_animationOptionsForCurve(long curve) {
  // The curve sits in the options from bit 16 up, so 1 becomes 65536 and 3 becomes 196608. The
  // range check keeps other numbers from setting unrelated option bits; 0 needs no case, as the
  // default has the same value.
  if (curve >= 1 && curve <= 3) return static_cast<platform::UIViewAnimationOptions>(curve) << 16;
  return platform::UIViewAnimationOptionCurveEaseInOut;
}

// Takes the size from the bounds and not the frame, because the layer draws in its own
// coordinates, without the view's transform.
std::shared_ptr<platform::UIImage> qk_snapshotImage(const UIView& view) {
  return platform::UIGraphicsImageWithDrawing(
      view.bounds().size, view.isOpaque(), platform::UIScreen::mainScreen().scale(),
      [&](platform::CGContext& context) { view.layer().renderInContext(context); });
}

void Constraints_BoundBySuperView(const std::shared_ptr<UIView>& view) {
  auto superview = superviewOf(view);
  if (!superview) return;
  // The superview's size is read once and becomes a constant, so the superview must have its size
  // before this call.
  float w = static_cast<float>(width(*superview));
  float h = static_cast<float>(height(*superview));
  install(*view,
          {equal(view, NSLayoutAttribute::Left, superview),
           equal(view, NSLayoutAttribute::Right, superview),
           fixed(view, NSLayoutAttribute::Width, w), fixed(view, NSLayoutAttribute::Height, h)});
}

void Constraints_Fixed_Height_AutoLaoytOther(const std::shared_ptr<UIView>& view) {
  auto superview = superviewOf(view);
  if (!superview) return;
  // Taken before install gives the frame over to the constraints, so the view must already have
  // the height it is to keep.
  float h = static_cast<float>(view->frame().height());
  // The top follows from bottom and height: a view 50 high in a superview 800 high starts at 750.
  install(*view, {equal(view, NSLayoutAttribute::Left, superview),
                  equal(view, NSLayoutAttribute::Right, superview),
                  equal(view, NSLayoutAttribute::Bottom, superview),
                  fixed(view, NSLayoutAttribute::Height, h)});
}

std::shared_ptr<NSLayoutConstraint> equallyRelatedConstraintWithView(
    const std::shared_ptr<UIView>& view,
    const std::shared_ptr<UIView>& other,
    NSLayoutAttribute attribute) {
  // The arguments are swapped on purpose: `other` becomes the first item, the one that a constant
  // added later would offset. Activating the constraint, and freeing the view from its
  // autoresizing mask, is left to the caller.
  return equal(other, attribute, view);
}
