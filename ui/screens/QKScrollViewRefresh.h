#pragma once

#include <functional>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/ui/UIScrollView.h"

// The one place where lists install, drive and remove their pull-to-refresh
// header (QKRefreshHeader) and load-more footer (QKRefreshFooter) in the
// scroll view's two slots. Main thread only.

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
