#include "foundation/ui/QKScrollViewHelper.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "platform/ui/RefreshControl.h"
#include "ui/screens/QKRefreshFooter.h"
#include "ui/screens/QKRefreshHeader.h"

using platform::CGFloat;
using platform::CGPoint;
using platform::CGSize;
using platform::UIEdgeInsets;
using platform::UIScrollView;

namespace {

template <class Change>
void changeInsets(UIScrollView& scroll, Change change) {
  UIEdgeInsets insets = scroll.contentInset();
  change(insets);
  scroll.setContentInset(insets);
}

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

void qk_scrollToTopAnimated(UIScrollView& scroll, bool animated) {
  qk_scrollToOffsetY(scroll, -qk_insetTop(scroll), animated);
}

void qk_scrollToBottomAnimated(UIScrollView& scroll, bool animated) {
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

// Header ---------------------------------------------------------------------

void qk_useRefreshHeaderWithRefreshingBlock(UIScrollView& scroll, QKRefreshingBlock block) {
  if (const auto& header = scroll.refreshHeader()) {
    header->setRefreshingBlock(std::move(block));
    return;
  }
  scroll.setRefreshHeader(QKRefreshHeader::headerWithRefreshingBlock(std::move(block)));
}

void qk_useRefreshHeaderWithCustomTitleDictionary(UIScrollView& scroll,
                                                  const std::optional<platform::Dictionary>& titles,
                                                  QKRefreshingBlock block) {
  qk_useRefreshHeaderWithCustomTitleDictionary(scroll, titles, false, std::move(block));
}

void qk_useRefreshHeaderWithCustomTitleDictionary(UIScrollView& scroll,
                                                  const std::optional<platform::Dictionary>& titles,
                                                  bool compatibleWithLargeTitle,
                                                  QKRefreshingBlock block) {
  if (auto header = scroll.refreshHeader()) {
    header->setRefreshingBlock(std::move(block));
    if (auto own = std::dynamic_pointer_cast<QKRefreshHeader>(header)) {
      own->setTitleDictionary(titles);
      own->setCompatibleWithLargeTitle(compatibleWithLargeTitle);
    }
    return;
  }
  auto header = QKRefreshHeader::headerWithRefreshingBlock(std::move(block));
  header->setTitleDictionary(titles);
  header->setCompatibleWithLargeTitle(compatibleWithLargeTitle);
  scroll.setRefreshHeader(std::move(header));
}

void qk_beginHeaderRefresh(UIScrollView& scroll) {
  if (auto header = scroll.refreshHeader()) header->beginRefreshing();
}

void qk_endHeaderRefresh(UIScrollView& scroll) {
  if (auto header = scroll.refreshHeader()) header->endRefreshing();
}

void qk_endHeaderRefreshWithCompletion(UIScrollView& scroll, std::function<void()> completion) {
  if (auto header = scroll.refreshHeader())
    header->endRefreshingWithCompletion(std::move(completion));
}

bool qk_isHeaderRefreshing(const UIScrollView& scroll) {
  const auto& header = scroll.refreshHeader();
  return header && header->isRefreshing();
}

void qk_removeRefreshHeader(UIScrollView& scroll) {
  auto header = scroll.refreshHeader();
  if (!header) return;
  header->endRefreshing();
  scroll.setRefreshHeader(nullptr);
}

// Footer ---------------------------------------------------------------------

void qk_useRefreshFooterWithRefreshingBlock(UIScrollView& scroll, QKRefreshingBlock block) {
  if (const auto& footer = scroll.refreshFooter()) {
    footer->setRefreshingBlock(std::move(block));
    return;
  }
  scroll.setRefreshFooter(QKRefreshFooter::footerWithRefreshingBlock(std::move(block)));
}

void qk_endFooterRefresh(UIScrollView& scroll) {
  if (auto footer = scroll.refreshFooter()) footer->endRefreshing();
}

void qk_endFooterRefreshWithNoMoreData(UIScrollView& scroll) {
  if (auto footer = scroll.refreshFooter()) footer->endRefreshingWithNoMoreData();
}

bool qk_isFooterRefreshing(const UIScrollView& scroll) {
  const auto& footer = scroll.refreshFooter();
  return footer && footer->isRefreshing();
}

void qk_removeRefreshFooter(UIScrollView& scroll) {
  auto footer = scroll.refreshFooter();
  if (!footer) return;
  footer->endRefreshing();
  scroll.setRefreshFooter(nullptr);
}
