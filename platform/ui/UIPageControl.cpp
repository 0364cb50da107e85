/*
 * Draws a centred row of round dots, one per page, with the current page's dot in its own tint.
 * Both setters clamp into the two counters that the drawing reads, so a stored page has a dot
 * whenever there are pages.
 */
#include "platform/ui/UIPageControl.h"

#include <algorithm>
#include <string>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/ControlColors.h"

namespace platform {

QK_CLASS(UIPageControl, UIControl);

void UIPageControl::setNumberOfPages(long pages) {
  numberOfPages_ = std::max(0L, pages);
  // Clamps the old page again, since a smaller count may have left it past the end: going from 5
  // pages to 2 moves page 4 to page 1.
  setCurrentPage(currentPage_);
}

void UIPageControl::setCurrentPage(long page) {
  // The inner max keeps the upper bound at 0 when there are no pages; std::clamp needs its bounds
  // in order.
  currentPage_ = std::clamp(page, 0L, std::max(0L, numberOfPages_ - 1));
}

CGRect UIPageControl::rectForDot(long page) const {
  if (page < 0 || page >= numberOfPages_) return {};
  const CGRect area = bounds();
  const CGFloat row = numberOfPages_ * kDotSize + (numberOfPages_ - 1) * kDotSpacing;
  // Three pages make a row of 3 * 7 + 2 * 9 = 39, so in bounds 100 wide the dots start at 30.5,
  // 46.5 and 62.5.
  return {area.midX() - row / 2 + page * (kDotSize + kDotSpacing), area.midY() - kDotSize / 2,
          kDotSize, kDotSize};
}

void UIPageControl::drawRect(const CGRect&) const {
  auto context = UIGraphicsGetCurrentContext();
  if (!context) return;
  for (long page = 0; page < numberOfPages_; ++page) {
    context->setFillColor(page == currentPage_
                              ? currentTint_.value_or(controlcolors::currentPageDot())
                              : tint_.value_or(controlcolors::pageDot()));
    context->fillEllipseInRect(rectForDot(page));
  }
}

std::string UIPageControl::describeSelf() const {
  return UIControl::describeSelf() + " pages=" + std::to_string(numberOfPages_) +
         " current=" + std::to_string(currentPage_);
}

}  // namespace platform
