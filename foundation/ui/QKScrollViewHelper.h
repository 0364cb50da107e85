#pragma once

#include <functional>
#include <optional>

#include "platform/foundation/Value.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/UIScrollView.h"

// Single values of a scroll view's inset, offset and content size, and
// scrolling to its edges (the refresh controls: ui/screens/QKScrollViewRefresh.h).
// Main thread only.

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
