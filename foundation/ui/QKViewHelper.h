#pragma once

#include <memory>
#include <optional>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/NSLayoutConstraint.h"
#include "platform/ui/UIView.h"

// Hand layout of views edge by edge, plain views, layer decoration, the
// animation options of a keyboard curve, snapshots and three small
// auto-layout steps. Main thread only, as all view work; nothing here keeps
// state of its own. A setter changes only the part of the frame it names.

// The qk_ family ---------------------------------------------------------

platform::CGPoint qk_origin(const platform::UIView& view);
void qk_setOrigin(platform::UIView& view, platform::CGPoint origin);
platform::CGSize qk_size(const platform::UIView& view);
void qk_setSize(platform::UIView& view, platform::CGSize size);
platform::CGFloat qk_left(const platform::UIView& view);
void qk_setLeft(platform::UIView& view, platform::CGFloat left);
platform::CGFloat qk_top(const platform::UIView& view);
void qk_setTop(platform::UIView& view, platform::CGFloat top);
platform::CGFloat qk_width(const platform::UIView& view);
void qk_setWidth(platform::UIView& view, platform::CGFloat width);
platform::CGFloat qk_height(const platform::UIView& view);
void qk_setHeight(platform::UIView& view, platform::CGFloat height);
// x + width; setting it moves the view and keeps the width.
platform::CGFloat qk_right(const platform::UIView& view);
void qk_setRight(platform::UIView& view, platform::CGFloat right);
// y + height; setting it moves the view and keeps the height.
platform::CGFloat qk_bottom(const platform::UIView& view);
void qk_setBottom(platform::UIView& view, platform::CGFloat bottom);
platform::CGPoint qk_topRight(const platform::UIView& view);
platform::CGPoint qk_bottomLeft(const platform::UIView& view);
platform::CGPoint qk_bottomRight(const platform::UIView& view);
platform::CGFloat qk_centerX(const platform::UIView& view);
void qk_setCenterX(platform::UIView& view, platform::CGFloat centerX);
platform::CGFloat qk_centerY(const platform::UIView& view);
void qk_setCenterY(platform::UIView& view, platform::CGFloat centerY);
platform::CGPoint qk_center(const platform::UIView& view);
void qk_setCenter(platform::UIView& view, platform::CGPoint center);

// The plain family: the same meanings, and three changes of their own ------

platform::CGPoint origin(const platform::UIView& view);
void setOrigin(platform::UIView& view, platform::CGPoint origin);
platform::CGSize size(const platform::UIView& view);
void setSize(platform::UIView& view, platform::CGSize size);
platform::CGFloat left(const platform::UIView& view);
void setLeft(platform::UIView& view, platform::CGFloat left);
platform::CGFloat top(const platform::UIView& view);
void setTop(platform::UIView& view, platform::CGFloat top);
platform::CGFloat width(const platform::UIView& view);
void setWidth(platform::UIView& view, platform::CGFloat width);
platform::CGFloat height(const platform::UIView& view);
void setHeight(platform::UIView& view, platform::CGFloat height);
platform::CGFloat right(const platform::UIView& view);
void setRight(platform::UIView& view, platform::CGFloat right);
platform::CGFloat bottom(const platform::UIView& view);
void setBottom(platform::UIView& view, platform::CGFloat bottom);
platform::CGPoint topRight(const platform::UIView& view);
platform::CGPoint bottomLeft(const platform::UIView& view);
platform::CGPoint bottomRight(const platform::UIView& view);
// Moves the center by the delta.
void moveBy(platform::UIView& view, platform::CGPoint delta);
// Width and height times the factor; the origin stays.
void scaleBy(platform::UIView& view, platform::CGFloat factor);
// Shrinks the view proportionally until it fits the size: first to the
// height (when taller), then to the width (when as wide or wider); never
// enlarges it, and a side of 0 skips its step. The origin stays.
void fitInSize(platform::UIView& view, platform::CGSize size);

// Other operations ----------------------------------------------------------

// A new plain view of that background colour (clear without one).
std::shared_ptr<platform::UIView> viewWithColor(const std::optional<platform::UIColor>& color);

// Removes the subviews one at a time, the last one first.
void qk_removeAllSubviews(platform::UIView& view);

// The layer's border colour (none without one) and width.
void qk_setBorderWithColor(platform::UIView& view,
                           const std::optional<platform::UIColor>& color,
                           platform::CGFloat width);
// The layer's corner radius, with masking to the bounds.
void qk_setCornerRadius(platform::UIView& view, platform::CGFloat radius);
// The layer's shadow colour, offset, radius and opacity in that order, then
// rasterisation at the main screen's scale.
void qk_setShadowWithColor(platform::UIView& view,
                           const std::optional<platform::UIColor>& color,
                           platform::CGSize offset,
                           platform::CGFloat radius,
                           float opacity);

// The animation options of a keyboard notification's curve: 1 ease-in, 2
// ease-out, 3 linear; anything else (the keyboard's own 7 among them) the
// ease-in-out default, 0.
platform::UIViewAnimationOptions qk_animationOptionsForCurve(long curve);

// The view as an image: its bounds' size at the main screen's scale, opaque
// when the view is; nothing for an empty size.
std::shared_ptr<platform::UIImage> qk_snapshotImage(const platform::UIView& view);

// Auto layout. Both installing steps need the view to have a superview (a
// programming error without one), read sizes at single precision and leave
// the view's frame to the constraints, which go where the platform puts
// them: relations on the superview, fixed sizes on the view.
//
// Left and right edges to the superview's, width and height fixed at the
// superview's current ones; no top or bottom.
void Constraints_BoundBySuperView(const std::shared_ptr<platform::UIView>& view);
// Left, right and bottom edges to the superview's, the height fixed at the
// view's current one.
void Constraints_Fixed_Height_AutoLaoytOther(const std::shared_ptr<platform::UIView>& view);
// Not installed: `other`'s attribute equals the view's same attribute,
// multiplier 1, constant 0.
std::shared_ptr<platform::NSLayoutConstraint> equallyRelatedConstraintWithView(
    const std::shared_ptr<platform::UIView>& view,
    const std::shared_ptr<platform::UIView>& other,
    platform::NSLayoutAttribute attribute);
