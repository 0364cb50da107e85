#include "platform/ui/UIPageControl.h"

#include <algorithm>
#include <string>

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UIPageControl, UIControl);

void UIPageControl::setNumberOfPages(long pages) {
  numberOfPages_ = std::max(0L, pages);
  setCurrentPage(currentPage_);
}

void UIPageControl::setCurrentPage(long page) {
  currentPage_ = std::clamp(page, 0L, std::max(0L, numberOfPages_ - 1));
}

std::string UIPageControl::describeSelf() const {
  return UIControl::describeSelf() + " pages=" + std::to_string(numberOfPages_) +
         " current=" + std::to_string(currentPage_);
}

}  // namespace platform
