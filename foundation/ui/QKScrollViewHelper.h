#pragma once

#include <functional>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/UIScrollView.h"

// Single values of a scroll view's inset, offset and content size, scrolling
// to its edges, and the one place where lists install, drive and remove
// their pull-to-refresh header (QKRefreshHeader) and load-more footer
// (QKRefreshFooter) in the scroll view's two slots. Main thread only.

// Each setter replaces only the value it names; offsets move without
// animation.
platform::CGFloat qk_insetTop(const platform::UIScrollView& scroll);
void qk_setInsetTop(platform::UIScrollView& scroll, platform::CGFloat top);
platform::CGFloat qk_insetLeft(const platform::UIScrollView& scroll);
void qk_setInsetLeft(platform::UIScrollView& scroll, platform::CGFloat left);
platform::CGFloat qk_insetBottom(const platform::UIScrollView& scroll);
void qk_setInsetBottom(platform::UIScrollView& scroll, platform::CGFloat bottom);
platform::CGFloat qk_insetRight(const platform::UIScrollView& scroll);
void qk_setInsetRight(platform::UIScrollView& scroll, platform::CGFloat right);
platform::CGFloat qk_offsetX(const platform::UIScrollView& scroll);
void qk_setOffsetX(platform::UIScrollView& scroll, platform::CGFloat x);
platform::CGFloat qk_offsetY(const platform::UIScrollView& scroll);
void qk_setOffsetY(platform::UIScrollView& scroll, platform::CGFloat y);
platform::CGFloat qk_contentWidth(const platform::UIScrollView& scroll);
void qk_setContentWidth(platform::UIScrollView& scroll, platform::CGFloat width);
platform::CGFloat qk_contentHeight(const platform::UIScrollView& scroll);
void qk_setContentHeight(platform::UIScrollView& scroll, platform::CGFloat height);

// Each moves one coordinate of the offset and keeps the other.
// y = -(top inset).
void qk_scrollToTopAnimated(platform::UIScrollView& scroll, bool animated);
// y = content height - bounds height + bottom inset, never below 0.
void qk_scrollToBottomAnimated(platform::UIScrollView& scroll, bool animated);
// x = -(left inset).
void qk_scrollToLeftAnimated(platform::UIScrollView& scroll, bool animated);
// x = content width - bounds width + right inset, not limited: narrow
// content goes to a negative x.
void qk_scrollToRightAnimated(platform::UIScrollView& scroll, bool animated);
void qk_scrollToOffsetY(platform::UIScrollView& scroll, platform::CGFloat y, bool animated);
void qk_scrollToOffsetX(platform::UIScrollView& scroll, platform::CGFloat x, bool animated);

using QKRefreshingBlock = std::function<void()>;

// With a header in the slot only its refreshing block is replaced; else a
// new QKRefreshHeader with the block is installed.
void qk_useRefreshHeaderWithRefreshingBlock(platform::UIScrollView& scroll,
                                            QKRefreshingBlock block);
// As the next, large-title compatibility off.
void qk_useRefreshHeaderWithCustomTitleDictionary(platform::UIScrollView& scroll,
                                                  const std::optional<platform::Dictionary>& titles,
                                                  QKRefreshingBlock block);
// Titles by refresh-state number as decimal text ("1" idle, "2" pulling,
// "3" refreshing, "5" completed); states without a key keep their titles.
// An existing header gets the block, and the titles and the flag only when
// it is a QKRefreshHeader; without one a new QKRefreshHeader is installed.
void qk_useRefreshHeaderWithCustomTitleDictionary(platform::UIScrollView& scroll,
                                                  const std::optional<platform::Dictionary>& titles,
                                                  bool compatibleWithLargeTitle,
                                                  QKRefreshingBlock block);

// Without a header in the slot these do nothing and answer false.
void qk_beginHeaderRefresh(platform::UIScrollView& scroll);
void qk_endHeaderRefresh(platform::UIScrollView& scroll);
// The completion runs on the main queue once the ending is over.
void qk_endHeaderRefreshWithCompletion(platform::UIScrollView& scroll,
                                       std::function<void()> completion);
bool qk_isHeaderRefreshing(const platform::UIScrollView& scroll);
// Ends refreshing, then empties the slot.
void qk_removeRefreshHeader(platform::UIScrollView& scroll);

// With a footer in the slot only its refreshing block is replaced; else a
// new QKRefreshFooter with the block is installed.
void qk_useRefreshFooterWithRefreshingBlock(platform::UIScrollView& scroll,
                                            QKRefreshingBlock block);
// Without a footer in the slot these do nothing and answer false.
void qk_endFooterRefresh(platform::UIScrollView& scroll);
// Ends loading into the no-more-data state.
void qk_endFooterRefreshWithNoMoreData(platform::UIScrollView& scroll);
bool qk_isFooterRefreshing(const platform::UIScrollView& scroll);
// Ends loading, then empties the slot.
void qk_removeRefreshFooter(platform::UIScrollView& scroll);
