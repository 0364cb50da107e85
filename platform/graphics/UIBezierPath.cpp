/*
 * Records a path as an ordered list of elements and replays it into a drawing context on demand.
 * The factories and the append methods push onto elements_, and addToContext later walks that list
 * in the same order, so nothing is drawn while a path is being built. Bounds and blending read the
 * same list: blending pairs elements by index, which makes the order and number of pushes in a
 * factory part of what callers rely on.
 */
#include "platform/graphics/UIBezierPath.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/graphics/CGContext.h"

namespace platform {

namespace {

constexpr CGFloat kHalfPi = M_PI / 2;

// Linear mix: a at t = 0, and mixed(10, 20, 0.25) is 12.5.
CGFloat mixed(CGFloat a, CGFloat b, double t) { return a + (b - a) * t; }

}  // namespace

UIBezierPath UIBezierPath::bezierPathWithRect(const CGRect& rect) {
  UIBezierPath path;
  path.moveToPoint({rect.minX(), rect.minY()});
  path.addLineToPoint({rect.maxX(), rect.minY()});
  path.addLineToPoint({rect.maxX(), rect.maxY()});
  path.addLineToPoint({rect.minX(), rect.maxY()});
  path.closePath();
  return path;
}

UIBezierPath UIBezierPath::bezierPathWithRoundedRect(const CGRect& rect, CGFloat cornerRadius) {
  return bezierPathWithRoundedRect(rect, UIRectCornerAllCorners, {cornerRadius, cornerRadius});
}

UIBezierPath UIBezierPath::bezierPathWithRoundedRect(const CGRect& rect, UIRectCorner corners, const CGSize& radii) {
  // Half the shorter side, so that two corners on one side can't overlap: a 100 x 20 rectangle
  // asked for 15 gets 10. The outer max keeps the limit from going below 0, since std::clamp needs
  // its upper bound to be no less than its lower one.
  const CGFloat limit = std::max<CGFloat>(0, std::min(rect.width(), rect.height()) / 2);
  const CGFloat r = std::clamp<CGFloat>(radii.width, 0, limit);
  auto radiusOf = [&](UIRectCorner corner) { return (corners & corner) ? r : 0; };
  const CGFloat tl = radiusOf(UIRectCornerTopLeft), tr = radiusOf(UIRectCornerTopRight);
  const CGFloat br = radiusOf(UIRectCornerBottomRight), bl = radiusOf(UIRectCornerBottomLeft);
  // Every corner is an arc (of radius 0 when square), so that any two
  // rounded rectangles blend.
  UIBezierPath path;
  path.moveToPoint({rect.minX() + tl, rect.minY()});
  path.addLineToPoint({rect.maxX() - tr, rect.minY()});
  // Each line ends where the next arc starts. With a 100 wide rectangle at the origin and tr = 10,
  // the line stops at (90, 0), and the arc around (90, 10) runs from there at -90 degrees to (100,
  // 10) at 0 degrees.
  path.addArcWithCenter({rect.maxX() - tr, rect.minY() + tr}, tr, -kHalfPi, 0, true);
  path.addLineToPoint({rect.maxX(), rect.maxY() - br});
  path.addArcWithCenter({rect.maxX() - br, rect.maxY() - br}, br, 0, kHalfPi, true);
  path.addLineToPoint({rect.minX() + bl, rect.maxY()});
  path.addArcWithCenter({rect.minX() + bl, rect.maxY() - bl}, bl, kHalfPi, M_PI, true);
  path.addLineToPoint({rect.minX(), rect.minY() + tl});
  path.addArcWithCenter({rect.minX() + tl, rect.minY() + tl}, tl, M_PI, M_PI + kHalfPi, true);
  path.closePath();
  return path;
}

UIBezierPath UIBezierPath::bezierPathWithArcCenter(const CGPoint& center, CGFloat radius, CGFloat startAngle,
                                                   CGFloat endAngle, bool clockwise) {
  UIBezierPath path;
  path.addArcWithCenter(center, radius, startAngle, endAngle, clockwise);
  return path;
}

void UIBezierPath::moveToPoint(const CGPoint& point) {
  elements_.push_back({.kind = Element::Kind::Move, .point = point});
}

void UIBezierPath::addLineToPoint(const CGPoint& point) {
  elements_.push_back({.kind = Element::Kind::Line, .point = point});
}

void UIBezierPath::addArcWithCenter(const CGPoint& center, CGFloat radius, CGFloat startAngle, CGFloat endAngle,
                                    bool clockwise) {
  // A negative radius is stored as 0, so bounds() can subtract and add it without turning the box
  // inside out.
  elements_.push_back({.kind = Element::Kind::Arc,
                       .point = center,
                       .radius = std::max<CGFloat>(0, radius),
                       .startAngle = startAngle,
                       .endAngle = endAngle,
                       .clockwise = clockwise});
}

void UIBezierPath::closePath() { elements_.push_back({.kind = Element::Kind::Close}); }

CGRect UIBezierPath::bounds() const {
  CGFloat minX = std::numeric_limits<CGFloat>::max(), minY = minX;
  CGFloat maxX = std::numeric_limits<CGFloat>::lowest(), maxY = maxX;
  auto take = [&](CGFloat x, CGFloat y, CGFloat r) {
    minX = std::min(minX, x - r);
    minY = std::min(minY, y - r);
    maxX = std::max(maxX, x + r);
    maxY = std::max(maxY, y + r);
  };
  for (const auto& e : elements_) {
    // A Close element carries the default point, which would wrongly stretch the box to the
    // origin.
    if (e.kind == Element::Kind::Close) continue;
    take(e.point.x, e.point.y, e.kind == Element::Kind::Arc ? e.radius : 0);
  }
  // The limits are still crossed when no element gave a point, as in an empty path; the result is
  // then the default rectangle.
  if (minX > maxX) return {};
  return {minX, minY, maxX - minX, maxY - minY};
}

void UIBezierPath::addToContext(CGContext& context) const {
  for (const auto& e : elements_) {
    switch (e.kind) {
      case Element::Kind::Move:
        context.moveToPoint(e.point.x, e.point.y);
        break;
      case Element::Kind::Line:
        context.addLineToPoint(e.point.x, e.point.y);
        break;
      case Element::Kind::Arc:
        // The context speaks of the unflipped space: on screen it turns the
        // other way.
        context.addArc(e.point.x, e.point.y, e.radius, e.startAngle, e.endAngle, !e.clockwise);
        break;
      case Element::Kind::Close:
        context.closePath();
        break;
    }
  }
}

std::optional<UIBezierPath> UIBezierPath::blend(const UIBezierPath& a, const UIBezierPath& b, double t) {
  // Elements are paired by index, so the counts must match. A path from bezierPathWithRect has 5
  // elements and a rounded one 10, so those two don't blend, while a rounded rectangle of radius 0
  // does blend with one of radius 10.
  if (a.elements_.size() != b.elements_.size()) return std::nullopt;
  t = std::clamp(t, 0.0, 1.0);
  UIBezierPath out;
  for (size_t i = 0; i < a.elements_.size(); ++i) {
    const Element& x = a.elements_[i];
    const Element& y = b.elements_[i];
    // A kind or a direction of turn has no halfway state, so a single mismatch gives up the whole
    // blend.
    if (x.kind != y.kind || x.clockwise != y.clockwise) return std::nullopt;
    Element e = x;
    e.point = {mixed(x.point.x, y.point.x, t), mixed(x.point.y, y.point.y, t)};
    e.radius = mixed(x.radius, y.radius, t);
    // Angles are mixed as plain numbers, not along the shorter way round: halfway from 0 to 2 pi
    // is pi.
    e.startAngle = mixed(x.startAngle, y.startAngle, t);
    e.endAngle = mixed(x.endAngle, y.endAngle, t);
    out.elements_.push_back(e);
  }
  return out;
}

}  // namespace platform
