#pragma once

#include <optional>
#include <vector>

#include "platform/graphics/Geometry.h"

namespace platform {

class CGContext;

// The corners of a rectangle, as bits.
using UIRectCorner = unsigned long;
inline constexpr UIRectCorner UIRectCornerTopLeft = 1UL << 0;
inline constexpr UIRectCorner UIRectCornerTopRight = 1UL << 1;
inline constexpr UIRectCorner UIRectCornerBottomLeft = 1UL << 2;
inline constexpr UIRectCorner UIRectCornerBottomRight = 1UL << 3;
inline constexpr UIRectCorner UIRectCornerAllCorners = ~0UL;

// A path of lines and circular arcs, in the coordinates of whoever draws it.
// Arcs turn `clockwise` as a person sees the screen (y grows downwards).
// Two paths made the same way (the same elements, other numbers) can be
// blended, which is what a path animation shows between its two ends.
class UIBezierPath {
 public:
  struct Element {
    enum class Kind { Move, Line, Arc, Close };
    Kind kind = Kind::Move;
    CGPoint point;  // the end point, or the arc's centre
    CGFloat radius = 0;
    CGFloat startAngle = 0;
    CGFloat endAngle = 0;
    bool clockwise = true;
    bool operator==(const Element&) const = default;
  };

  UIBezierPath() = default;

  static UIBezierPath bezierPathWithRect(const CGRect& rect);
  // Every corner rounded by the radius (at most half the shorter side).
  static UIBezierPath bezierPathWithRoundedRect(const CGRect& rect, CGFloat cornerRadius);
  // Only the corners of the mask rounded, each by the radii's width (at most
  // half the shorter side).
  static UIBezierPath bezierPathWithRoundedRect(const CGRect& rect, UIRectCorner corners, const CGSize& radii);
  static UIBezierPath bezierPathWithArcCenter(const CGPoint& center, CGFloat radius, CGFloat startAngle,
                                              CGFloat endAngle, bool clockwise);

  void moveToPoint(const CGPoint& point);
  void addLineToPoint(const CGPoint& point);
  void addArcWithCenter(const CGPoint& center, CGFloat radius, CGFloat startAngle, CGFloat endAngle, bool clockwise);
  void closePath();

  const std::vector<Element>& elements() const { return elements_; }
  bool isEmpty() const { return elements_.empty(); }
  // The smallest rectangle around the points and the arcs' circles.
  CGRect bounds() const;

  // Adds the path to the context's current path.
  void addToContext(CGContext& context) const;

  // The path a fraction t of the way from a to b; nothing when the two are
  // not made the same way.
  static std::optional<UIBezierPath> blend(const UIBezierPath& a, const UIBezierPath& b, double t);

  bool operator==(const UIBezierPath&) const = default;

 private:
  std::vector<Element> elements_;
};

}  // namespace platform
