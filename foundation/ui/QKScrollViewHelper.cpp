/*
 * Reads and writes single numbers of a scroll view's geometry, and scrolls it to an edge or to a
 * given coordinate. The platform view hands over inset, offset and content size as whole structs,
 * so a setter goes through one of three templates that read the struct, let a lambda change one
 * member and write the struct back. The edge functions compute a target from the inset, content
 * size and bounds as they are at the call, then pass it to the two offset functions.
 */
#include "foundation/ui/QKScrollViewHelper.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/ui/RefreshControl.h"

using platform::CGFloat;
using platform::CGPoint;
using platform::CGSize;
using platform::UIEdgeInsets;
using platform::UIScrollView;

namespace {

// The lambda edits a local copy, so nothing reaches the view until the set call; the three members
// it leaves alone are written back as they were read.
template <class Change>
void changeInsets(UIScrollView& scroll, Change change) {
  UIEdgeInsets insets = scroll.contentInset();
  change(insets);
  scroll.setContentInset(insets);
}

// The coordinate that the lambda leaves alone is written back as it stood at the call, so a
// vertical scroll keeps the horizontal position.
template <class Change>
void changeOffset(UIScrollView& scroll, bool animated, Change change) {
  CGPoint offset = scroll.contentOffset();
  change(offset);
  scroll.setContentOffset(offset, animated);
}

template <class Change>
void changeContentSize(UIScrollView& scroll, Change change) {
  CGSize size = scroll.contentSize();
  change(size);
  scroll.setContentSize(size);
}

}  // namespace

CGFloat qk_insetTop(const UIScrollView& scroll) {
  return scroll.contentInset().top;
}
void qk_setInsetTop(UIScrollView& scroll, CGFloat top) {
  changeInsets(scroll, [&](UIEdgeInsets& i) { i.top = top; });
}
CGFloat qk_insetLeft(const UIScrollView& scroll) {
  return scroll.contentInset().left;
}
void qk_setInsetLeft(UIScrollView& scroll, CGFloat left) {
  changeInsets(scroll, [&](UIEdgeInsets& i) { i.left = left; });
}
CGFloat qk_insetBottom(const UIScrollView& scroll) {
  return scroll.contentInset().bottom;
}
void qk_setInsetBottom(UIScrollView& scroll, CGFloat bottom) {
  changeInsets(scroll, [&](UIEdgeInsets& i) { i.bottom = bottom; });
}
CGFloat qk_insetRight(const UIScrollView& scroll) {
  return scroll.contentInset().right;
}
void qk_setInsetRight(UIScrollView& scroll, CGFloat right) {
  changeInsets(scroll, [&](UIEdgeInsets& i) { i.right = right; });
}
CGFloat qk_offsetX(const UIScrollView& scroll) {
  return scroll.contentOffset().x;
}
void qk_setOffsetX(UIScrollView& scroll, CGFloat x) {
  changeOffset(scroll, false, [&](CGPoint& o) { o.x = x; });
}
CGFloat qk_offsetY(const UIScrollView& scroll) {
  return scroll.contentOffset().y;
}
void qk_setOffsetY(UIScrollView& scroll, CGFloat y) {
  changeOffset(scroll, false, [&](CGPoint& o) { o.y = y; });
}
CGFloat qk_contentWidth(const UIScrollView& scroll) {
  return scroll.contentSize().width;
}
void qk_setContentWidth(UIScrollView& scroll, CGFloat width) {
  changeContentSize(scroll, [&](CGSize& s) { s.width = width; });
}
CGFloat qk_contentHeight(const UIScrollView& scroll) {
  return scroll.contentSize().height;
}
void qk_setContentHeight(UIScrollView& scroll, CGFloat height) {
  changeContentSize(scroll, [&](CGSize& s) { s.height = height; });
}

// With a top inset of 10 the target is -10, which puts the start of the content just below the
// inset.
void qk_scrollToTopAnimated(UIScrollView& scroll, bool animated) {
  qk_scrollToOffsetY(scroll, -qk_insetTop(scroll), animated);
}

void qk_scrollToBottomAnimated(UIScrollView& scroll, bool animated) {
  // Content 500 high in bounds of 200 with a bottom inset of 30 gives 330. Content 50 high gives
  // -120, which the floor below turns into 0. That floor ignores the top inset, so short content
  // rests at 0 here but at -10 after a scroll to the top with a top inset of 10.
  CGFloat y = qk_contentHeight(scroll) - scroll.bounds().height() + qk_insetBottom(scroll);
  qk_scrollToOffsetY(scroll, std::max<CGFloat>(y, 0), animated);
}

void qk_scrollToLeftAnimated(UIScrollView& scroll, bool animated) {
  qk_scrollToOffsetX(scroll, -qk_insetLeft(scroll), animated);
}

void qk_scrollToRightAnimated(UIScrollView& scroll, bool animated) {
  qk_scrollToOffsetX(
      scroll, qk_contentWidth(scroll) - scroll.bounds().width() + qk_insetRight(scroll), animated);
}

void qk_scrollToOffsetY(UIScrollView& scroll, CGFloat y, bool animated) {
  changeOffset(scroll, animated, [&](CGPoint& o) { o.y = y; });
}

void qk_scrollToOffsetX(UIScrollView& scroll, CGFloat x, bool animated) {
  changeOffset(scroll, animated, [&](CGPoint& o) { o.x = x; });
}
