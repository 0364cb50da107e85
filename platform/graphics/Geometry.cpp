/*
 * Builds, combines, inverts and applies affine transforms, and prints the geometry values as
 * compact text. The description methods hand their fields to describeGroups, which formats the
 * numbers with describeCGFloat, and the stream operators print that same text. The transform
 * functions work on plain values and share no state. They treat a point as a row vector with the
 * matrix on its right, which fixes the order of the products in CGAffineTransformConcat.
 */
#include "platform/graphics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <ostream>

namespace platform {

std::string describeCGFloat(CGFloat value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  // Finite numbers that fit the buffer carry three decimals here, so stripping zeros stops at the
  // point at the latest: "100.000" becomes "100." and then "100", not "1".
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  // -0.0001 is printed as "-0.000" and stripped to "-0"; the sign goes so that it reads like zero.
  return text == "-0" ? "0" : text;
}

namespace {

// Groups of numbers separated by spaces, the groups by "; ", between the
// brackets. Appended one piece after another: a literal followed by a
// temporary text ("(" + text) makes GCC 12 warn, wrongly, that the copy
// may overlap (-Wrestrict at -O2).
std::string describeGroups(char open,
                           std::initializer_list<std::initializer_list<CGFloat>> groups,
                           char close) {
  std::string text(1, open);
  const char* groupSeparator = "";
  for (const auto& group : groups) {
    text += groupSeparator;
    groupSeparator = "; ";
    const char* separator = "";
    for (CGFloat value : group) {
      text += separator;
      separator = " ";
      text += describeCGFloat(value);
    }
  }
  text += close;
  return text;
}

}  // namespace

std::string CGPoint::description() const {
  return describeGroups('(', {{x, y}}, ')');
}

std::string CGSize::description() const {
  return describeGroups('(', {{width, height}}, ')');
}

std::string CGRect::description() const {
  return describeGroups('(', {{origin.x, origin.y}, {size.width, size.height}}, ')');
}

std::string CGAffineTransform::description() const {
  return describeGroups('[', {{a, b, c, d, tx, ty}}, ']');
}

std::string UIEdgeInsets::description() const {
  return describeGroups('(', {{top, left, bottom, right}}, ')');
}

std::ostream& operator<<(std::ostream& out, const CGPoint& point) {
  return out << point.description();
}
std::ostream& operator<<(std::ostream& out, const CGSize& size) {
  return out << size.description();
}
std::ostream& operator<<(std::ostream& out, const CGRect& rect) {
  return out << rect.description();
}
std::ostream& operator<<(std::ostream& out, const CGAffineTransform& transform) {
  return out << transform.description();
}
std::ostream& operator<<(std::ostream& out, const UIEdgeInsets& insets) {
  return out << insets.description();
}

CGAffineTransform CGAffineTransformMakeTranslation(CGFloat tx, CGFloat ty) {
  return {1, 0, 0, 1, tx, ty};
}

CGAffineTransform CGAffineTransformMakeScale(CGFloat sx, CGFloat sy) {
  return {sx, 0, 0, sy, 0, 0};
}

CGAffineTransform CGAffineTransformMakeRotation(CGFloat angle) {
  // Quarter turns come out exact, so that turned views keep whole frames.
  auto snapped = [](CGFloat v) {
    // The cosine of a quarter turn comes out near 6e-17 instead of 0; a value within 1e-12 of -1,
    // 0 or 1 becomes that whole number.
    for (CGFloat whole : {-1.0, 0.0, 1.0})
      if (std::abs(v - whole) < 1e-12) return whole;
    return v;
  };
  CGFloat c = snapped(std::cos(angle)), s = snapped(std::sin(angle));
  return {c, s, -s, c, 0, 0};
}

CGAffineTransform CGAffineTransformConcat(const CGAffineTransform& t1,
                                          const CGAffineTransform& t2) {
  // The order matters: scaling by 2 and then moving by 10 gives tx = 10 and takes x = 3 to 16,
  // while moving first gives tx = 10 * 2 = 20 and takes it to 26.
  return {t1.a * t2.a + t1.b * t2.c,
          t1.a * t2.b + t1.b * t2.d,
          t1.c * t2.a + t1.d * t2.c,
          t1.c * t2.b + t1.d * t2.d,
          t1.tx * t2.a + t1.ty * t2.c + t2.tx,
          t1.tx * t2.b + t1.ty * t2.d + t2.ty};
}

CGAffineTransform CGAffineTransformInvert(const CGAffineTransform& t) {
  const CGFloat det = t.a * t.d - t.b * t.c;
  // Only a determinant of exactly 0 leaves here; the divisions below would turn it into infinities
  // or NaN.
  if (det == 0) return t;
  // With a = d = 2 and tx = 10 the determinant is 4, so the inverse has a = 0.5 and tx = -20 / 4 =
  // -5, and 12 maps back to 1.
  return {t.d / det,
          -t.b / det,
          -t.c / det,
          t.a / det,
          (t.c * t.ty - t.d * t.tx) / det,
          (t.b * t.tx - t.a * t.ty) / det};
}

CGPoint CGPointApplyAffineTransform(const CGPoint& p, const CGAffineTransform& t) {
  return {t.a * p.x + t.c * p.y + t.tx, t.b * p.x + t.d * p.y + t.ty};
}

CGRect CGRectApplyAffineTransform(const CGRect& rect, const CGAffineTransform& t) {
  // Going through the corners would compute the width as (x + w) - x, which rounding can change.
  if (t.a == 1 && t.b == 0 && t.c == 0 && t.d == 1)
    return {rect.origin.x + t.tx, rect.origin.y + t.ty, rect.size.width, rect.size.height};
  const CGPoint corners[] = {
      CGPointApplyAffineTransform({rect.minX(), rect.minY()}, t),
      CGPointApplyAffineTransform({rect.maxX(), rect.minY()}, t),
      CGPointApplyAffineTransform({rect.minX(), rect.maxY()}, t),
      CGPointApplyAffineTransform({rect.maxX(), rect.maxY()}, t)};
  // A quarter turn takes (0 0; 100 50) to corners with x from -50 to 0 and y from 0 to 100, hence
  // (-50 0; 50 100).
  CGFloat minX = corners[0].x, maxX = minX, minY = corners[0].y, maxY = minY;
  for (const auto& c : corners) {
    minX = std::min(minX, c.x);
    maxX = std::max(maxX, c.x);
    minY = std::min(minY, c.y);
    maxY = std::max(maxY, c.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

}  // namespace platform
