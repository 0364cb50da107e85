#include "ui/guide/QKGuideTipPlacement.h"

#include <cmath>

namespace QKGuideTipLayout {

using platform::CGFloat;
using platform::CGPoint;
using platform::CGRect;
using platform::CGSize;

namespace {

bool isSideways(long position) {
  return position == QKGuideTipArrowPositionLeft || position == QKGuideTipArrowPositionRight;
}

// Overlap with a positive area; frames that only share an edge do not count.
bool overlaps(const CGRect& a, const CGRect& b) {
  return a.minX() < b.maxX() && b.minX() < a.maxX() && a.minY() < b.maxY() && b.minY() < a.maxY();
}

CGPoint arrowPointFor(const CGRect& frame, const CGRect& target, CGSize size,
                      const QKGuideTipViewConfig& config, long position) {
  const auto& insets = config.contentInsets();
  if (isSideways(position)) {
    CGFloat y = frame.height() >= target.height()
                    ? std::fabs(frame.minY() - target.minY()) + target.height() / 2
                    : size.height / 2;
    CGFloat x = position == QKGuideTipArrowPositionLeft ? insets.left : size.width - insets.right;
    return {x, y};
  }
  CGFloat x = frame.width() >= target.width()
                  ? std::fabs(frame.minX() - target.minX()) + target.width() / 2
                  : size.width / 2;
  CGFloat y = position == QKGuideTipArrowPositionBottom ? size.height - insets.bottom : insets.top;
  return {x, y};
}

}  // namespace

CGSize contentSize(CGSize textSize, const QKGuideTipViewConfig& config, long position) {
  const auto& c = config.contentInsets();
  const auto& t = config.textInsets();
  CGSize size{textSize.width + c.left + c.right + t.left + t.right,
              textSize.height + c.top + c.bottom + t.top + t.bottom};
  if (isSideways(position)) {
    size.width += config.arrowHeight();
  } else {
    size.height += config.arrowHeight();
  }
  return size;
}

CGRect candidateFrame(const CGRect& target, const CGRect& superFrame, CGSize size, long position) {
  CGFloat x = 0;
  CGFloat y = 0;
  switch (position) {
    case QKGuideTipArrowPositionLeft:
      x = target.maxX();
      y = target.midY() - size.height / 2;
      break;
    case QKGuideTipArrowPositionBottom:
      x = target.midX() - size.width / 2;
      y = target.minY() - size.height;
      break;
    case QKGuideTipArrowPositionRight:
      x = target.minX() - size.width;
      y = target.midY() - size.height / 2;
      break;
    default:
      x = target.midX() - size.width / 2;
      y = target.maxY();
      break;
  }
  if (x < 0) {
    x = 0;
  } else if (x + size.width > superFrame.width()) {
    x = superFrame.width() - size.width;
  }
  if (y < 0) {
    y = 0;
  } else if (y + size.height > superFrame.height()) {
    y = superFrame.height() - size.height;
  }
  return {x, y, size.width, size.height};
}

QKGuideTipPlacement place(const CGRect& target, const CGRect& superFrame, CGSize textSize,
                          const QKGuideTipViewConfig& config, long preferredPosition) {
  long chosen = preferredPosition;
  CGSize size = contentSize(textSize, config, chosen);
  CGRect frame = candidateFrame(target, superFrame, size, chosen);
  if (overlaps(frame, target)) {
    for (long side = QKGuideTipArrowPositionTop; side <= QKGuideTipArrowPositionRight; ++side) {
      CGSize sideSize = contentSize(textSize, config, side);
      CGRect sideFrame = candidateFrame(target, superFrame, sideSize, side);
      if (!overlaps(sideFrame, target)) {
        chosen = side;
        size = sideSize;
        frame = sideFrame;
        break;
      }
    }
  }
  QKGuideTipPlacement placement;
  placement.arrowPostion = chosen;
  placement.arrowPoint = arrowPointFor(frame, target, size, config, chosen);
  placement.frame = {frame.minX(), frame.minY() - kRaise, frame.width(), frame.height()};
  return placement;
}

CGRect bodyRect(CGSize size, const QKGuideTipViewConfig& config, long position) {
  const auto& i = config.contentInsets();
  const CGFloat ah = config.arrowHeight();
  const CGFloat w = size.width - i.left - i.right;
  const CGFloat h = size.height - i.top - i.bottom;
  switch (position) {
    case QKGuideTipArrowPositionBottom:
      return {i.left, i.top, w, h - ah};
    case QKGuideTipArrowPositionLeft:
      return {i.left + ah, i.top, w - ah, h};
    case QKGuideTipArrowPositionRight:
      return {i.left, i.top, w - ah, h};
    default:
      return {i.left, i.top + ah, w, h - ah};
  }
}

}  // namespace QKGuideTipLayout
