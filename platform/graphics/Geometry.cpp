#include "platform/graphics/Geometry.h"

#include <cstdio>
#include <ostream>

namespace platform {

std::string describeCGFloat(CGFloat value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.3f", value);
  std::string text = buffer;
  while (text.back() == '0') text.pop_back();
  if (text.back() == '.') text.pop_back();
  return text == "-0" ? "0" : text;
}

std::string CGPoint::description() const {
  return "(" + describeCGFloat(x) + " " + describeCGFloat(y) + ")";
}

std::string CGSize::description() const {
  return "(" + describeCGFloat(width) + " " + describeCGFloat(height) + ")";
}

std::string CGRect::description() const {
  return "(" + describeCGFloat(origin.x) + " " + describeCGFloat(origin.y) + "; " +
         describeCGFloat(size.width) + " " + describeCGFloat(size.height) + ")";
}

std::string CGAffineTransform::description() const {
  return "[" + describeCGFloat(a) + " " + describeCGFloat(b) + " " + describeCGFloat(c) + " " +
         describeCGFloat(d) + " " + describeCGFloat(tx) + " " + describeCGFloat(ty) + "]";
}

std::string UIEdgeInsets::description() const {
  return "(" + describeCGFloat(top) + " " + describeCGFloat(left) + " " + describeCGFloat(bottom) +
         " " + describeCGFloat(right) + ")";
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

}  // namespace platform
