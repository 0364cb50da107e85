#pragma once

#include <iosfwd>
#include <string>

namespace platform {

using CGFloat = double;

// A number as view descriptions print it: at most three decimals, no
// trailing zeros ("375", "0.5", "33.333").
std::string describeCGFloat(CGFloat value);

struct CGPoint {
  CGFloat x = 0;
  CGFloat y = 0;

  bool operator==(const CGPoint&) const = default;
  std::string description() const;  // "(x y)"
};

struct CGSize {
  CGFloat width = 0;
  CGFloat height = 0;

  bool operator==(const CGSize&) const = default;
  std::string description() const;  // "(w h)"
};

struct CGRect {
  CGPoint origin;
  CGSize size;

  CGRect() = default;
  CGRect(CGPoint o, CGSize s) : origin(o), size(s) {}
  CGRect(CGFloat x, CGFloat y, CGFloat width, CGFloat height) : origin{x, y}, size{width, height} {}

  CGFloat minX() const { return origin.x; }
  CGFloat midX() const { return origin.x + size.width / 2; }
  CGFloat maxX() const { return origin.x + size.width; }
  CGFloat minY() const { return origin.y; }
  CGFloat midY() const { return origin.y + size.height / 2; }
  CGFloat maxY() const { return origin.y + size.height; }
  CGFloat width() const { return size.width; }
  CGFloat height() const { return size.height; }

  bool operator==(const CGRect&) const = default;
  std::string description() const;  // "(x y; w h)"
};

inline CGPoint CGPointMake(CGFloat x, CGFloat y) {
  return {x, y};
}
inline CGSize CGSizeMake(CGFloat width, CGFloat height) {
  return {width, height};
}
inline CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
  return {x, y, width, height};
}

// The identity unless made otherwise.
struct CGAffineTransform {
  CGFloat a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  static CGAffineTransform identity() { return {}; }
  bool isIdentity() const { return *this == CGAffineTransform(); }

  bool operator==(const CGAffineTransform&) const = default;
  std::string description() const;  // "[a b c d tx ty]"
};

// Points map as x' = a x + c y + tx, y' = b x + d y + ty.
CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty);
CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy);
// Positive angles turn from x towards y (clockwise on a screen, y down).
CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle);
// first, then second.
CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& first,
                                          const CGAffineTransform& second);
// The transform itself when it cannot be inverted.
CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& transform);
CGPoint CGPointApplyAffineTransform(const CGPoint& point, const CGAffineTransform& transform);
// The smallest rectangle holding the transformed corners; a translation
// keeps the size exactly.
CGRect CGRectApplyAffineTransform(const CGRect& rect, const CGAffineTransform& transform);

struct UIEdgeInsets {
  CGFloat top = 0, left = 0, bottom = 0, right = 0;

  bool operator==(const UIEdgeInsets&) const = default;
  std::string description() const;  // "(top left bottom right)"
};

inline UIEdgeInsets UIEdgeInsetsMake(CGFloat top, CGFloat left, CGFloat bottom, CGFloat right) {
  return {top, left, bottom, right};
}

// The rectangle with the insets taken off its sides.
inline CGRect UIEdgeInsetsInsetRect(const CGRect& rect, const UIEdgeInsets& insets) {
  return {rect.origin.x + insets.left, rect.origin.y + insets.top,
          rect.size.width - insets.left - insets.right,
          rect.size.height - insets.top - insets.bottom};
}

// For test failure messages.
std::ostream& operator<<(std::ostream& out, const CGPoint& point);
std::ostream& operator<<(std::ostream& out, const CGSize& size);
std::ostream& operator<<(std::ostream& out, const CGRect& rect);
std::ostream& operator<<(std::ostream& out, const CGAffineTransform& transform);
std::ostream& operator<<(std::ostream& out, const UIEdgeInsets& insets);

}  // namespace platform
