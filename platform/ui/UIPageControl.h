#pragma once

#include <optional>

#include "platform/ui/UIControl.h"

namespace platform {

// Dots for the pages of a pager: how many and which one is current, the
// current one in its own colour.
class UIPageControl : public UIControl {
  QK_OBJECT(UIPageControl)

 public:
  using UIControl::UIControl;

  long numberOfPages() const { return numberOfPages_; }
  void setNumberOfPages(long pages);
  // Kept within the pages.
  long currentPage() const { return currentPage_; }
  void setCurrentPage(long page);
  const std::optional<UIColor>& pageIndicatorTintColor() const { return tint_; }
  void setPageIndicatorTintColor(std::optional<UIColor> color) { tint_ = color; }
  const std::optional<UIColor>& currentPageIndicatorTintColor() const { return currentTint_; }
  void setCurrentPageIndicatorTintColor(std::optional<UIColor> color) { currentTint_ = color; }

  // A row of dots centred in the bounds.
  void drawRect(const CGRect& rect) const override;
  static constexpr CGFloat kDotSize = 7;
  static constexpr CGFloat kDotSpacing = 9;
  // Where the page's dot lies in the bounds; empty for no such page.
  CGRect rectForDot(long page) const;

 protected:
  // " pages=3 current=1".
  std::string describeSelf() const override;

 private:
  long numberOfPages_ = 0;
  long currentPage_ = 0;
  std::optional<UIColor> tint_;
  std::optional<UIColor> currentTint_;
};

}  // namespace platform
