/*
 * Installs, drives and removes the refresh controls in a scroll view's header and footer slots.
 * These functions keep no state of their own: each reads the slot anew, so the control found there
 * decides what happens. Installing reuses a control already present and swaps its block, which
 * keeps a second call from stacking another one. The drive and query functions pass through to the
 * control and tolerate an empty slot. Removal ends the refresh before the slot is cleared.
 */
#include "ui/screens/QKScrollViewRefresh.h"

#include <memory>
#include <utility>

#include "platform/ui/RefreshControl.h"
#include "ui/screens/QKRefreshFooter.h"
#include "ui/screens/QKRefreshHeader.h"

using platform::UIScrollView;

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
  // The false is passed on even when a header already exists, so this form also turns the flag off
  // on a QKRefreshHeader that had it on.
  qk_useRefreshHeaderWithCustomTitleDictionary(scroll, titles, false, std::move(block));
}

void qk_useRefreshHeaderWithCustomTitleDictionary(UIScrollView& scroll,
                                                  const std::optional<platform::Dictionary>& titles,
                                                  bool compatibleWithLargeTitle,
                                                  QKRefreshingBlock block) {
  if (auto header = scroll.refreshHeader()) {
    header->setRefreshingBlock(std::move(block));
    // The slot can hold a header of another class, which has no titles or flag to set; the cast is
    // then null and only the block has changed.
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
  // With an empty slot the completion is dropped, not run, so callers can't rely on it for work
  // that must happen.
  if (auto header = scroll.refreshHeader())
    header->endRefreshingWithCompletion(std::move(completion));
}

bool qk_isHeaderRefreshing(const UIScrollView& scroll) {
  const auto& header = scroll.refreshHeader();
  return header && header->isRefreshing();
}

void qk_removeRefreshHeader(UIScrollView& scroll) {
  // This copy of the pointer keeps the header alive until the function returns, even when the slot
  // held the last reference.
  auto header = scroll.refreshHeader();
  if (!header) return;
  // Ending comes first, while the header still sits in the scroll view, so the top inset added for
  // refreshing is taken back.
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
  // Same order as for the header: the footer ends while attached, then leaves the slot.
  footer->endRefreshing();
  scroll.setRefreshFooter(nullptr);
}
