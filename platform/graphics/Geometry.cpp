#include "platform/graphics/Geometry.h"

#include <cstdio>
#include <initializer_list>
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

}  // namespace platform
