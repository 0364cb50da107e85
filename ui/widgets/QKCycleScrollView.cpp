/*
 * Pages round in an endless circle with just three slots: the page before, the current one and the
 * next, with the scroll view resting on the middle. When a scroll reaches an outer slot,
 * scrollViewDidScroll changes the page, tells the delegate and calls loadData, which refills the
 * slots and jumps back to the middle. Setting the data source starts this off, and the scroller
 * must by then be owned by a shared_ptr.
 */
#include "ui/widgets/QKCycleScrollView.h"

#include <cstdint>

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UITapGestureRecognizer.h"

using namespace platform;

QK_CLASS(QKCycleScrollView, UIView);

namespace {
// Marks the tap recogniser this scroller gave a page view, so that a view
// handed out again is not given a second one.
class QKCyclePageTap : public UITapGestureRecognizer {
 public:
  using UITapGestureRecognizer::UITapGestureRecognizer;
};
}  // namespace

QKCycleScrollView::QKCycleScrollView(const CGRect& frame) : UIView(frame) {
  setUpViewWithFrame();
}

void QKCycleScrollView::setUpViewWithFrame() {
  // The bounds, not the frame: a scroller away from its superview's origin
  // keeps its pages inside itself.
  CGRect b = bounds();
  scrollView_ = std::make_shared<UIScrollView>(b);
  // Room for three slots side by side; the zero height leaves nothing to scroll up or down.
  scrollView_->setContentSize({3 * b.width(), 0});
  scrollView_->setShowsHorizontalScrollIndicator(false);
  scrollView_->setContentOffset({b.width(), 0});
  scrollView_->setPagingEnabled(true);
  scrollView_->setBackgroundColor(UIColor::colorWithRed(243 / 255.0, 243 / 255.0, 243 / 255.0));
  scrollView_->panGestureRecognizer();
  addSubview(scrollView_);
  pageControl_ = std::make_shared<UIPageControl>(CGRect{0, b.height() - 30, b.width(), 30});
  pageControl_->setUserInteractionEnabled(false);
  pageControl_->setHidden(true);
  currentPage_ = 0;
}

void QKCycleScrollView::setGSDataSource(const std::shared_ptr<QKCycleScrollViewDataSource>& s) {
  dataSource_ = s;
  // Done here and not in the constructor, where shared_from_this can't be used yet. A delegate set
  // by someone else is left alone.
  if (!scrollView_->delegate()) {
    scrollView_->setDelegate(std::static_pointer_cast<QKCycleScrollView>(shared_from_this()));
  }
  reloadData();
}

void QKCycleScrollView::reloadData() {
  auto* source = dataSource();
  if (!source) return;
  totalPages_ = source->numberOfPagesInScrollView(*this);
  if (totalPages_ <= 0) return;
  // A single page would be its own neighbour on both sides, so there is nothing to scroll to.
  scrollView_->setScrollEnabled(totalPages_ > 1);
  pageControl_->setNumberOfPages(totalPages_);
  loadData();
}

// Wraps one step past either end: with 5 pages, -1 becomes 4 and 5 becomes 0. Other values come
// back unchanged, so it doesn't serve for longer jumps.
long QKCycleScrollView::validPageValue(long index) const {
  if (index == -1) return totalPages_ - 1;
  if (index == totalPages_) return 0;
  return index;
}

void QKCycleScrollView::getDisplayImagesWithCurpage(long page) {
  auto* source = dataSource();
  curViews_.clear();
  if (!source) return;
  // The order is the slot order that placeViews relies on: page 0 of 5 gives 4, 0, 1.
  for (long p : {validPageValue(page - 1), page, validPageValue(page + 1)}) {
    curViews_.push_back(source->scrollViewPageAtIndex(*this, p));
  }
}

void QKCycleScrollView::placeViews() {
  // The scroller holds the page views, and they hold the tap with its block; a strong pointer in
  // the block would close the circle and keep all of them alive.
  std::weak_ptr<QKCycleScrollView> weak =
      std::static_pointer_cast<QKCycleScrollView>(shared_from_this());
  double width = scrollView_->bounds().width();
  for (size_t i = 0; i < curViews_.size(); ++i) {
    auto& view = curViews_[i];
    // A data source that gives no view leaves that slot empty.
    if (!view) continue;
    view->setUserInteractionEnabled(true);
    bool tapped = false;
    for (const auto& r : view->gestureRecognizers()) {
      tapped = tapped || dynamic_cast<QKCyclePageTap*>(r.get());
    }
    if (!tapped) {
      view->addGestureRecognizer(std::make_shared<QKCyclePageTap>([weak](UIGestureRecognizer&) {
        auto self = weak.lock();
        if (!self) return;
        // The page is read when the tap comes, so a view used again for another page reports the
        // one then current.
        if (auto* d = self->delegate()) d->didClickPage(*self, self->currentPage_);
      }));
    }
    // The page slot, whatever the view held before: the same view may fill
    // another slot after a page change.
    CGRect f = view->frame();
    view->setFrame({width * static_cast<double>(i), f.minY(), f.width(), f.height()});
    scrollView_->addSubview(view);
  }
}

void QKCycleScrollView::loadData() {
  pageControl_->setCurrentPage(currentPage_);
  // A copy of the list, since removing views changes the scroll view's own.
  auto old = scrollView_->subviews();
  for (auto& view : old) view->removeFromSuperview();
  getDisplayImagesWithCurpage(currentPage_);
  placeViews();
  // If this reports a scroll, the offset of one width lies between the two limits in
  // scrollViewDidScroll, so no further page change follows.
  scrollView_->setContentOffset({scrollView_->bounds().width(), 0}, false);
  scrollView_->setContentSize({scrollView_->contentSize().width, 0});
}

void QKCycleScrollView::setViewContent(std::shared_ptr<UIView> view, long index) {
  // Only the middle slot can be replaced, and only once all three have been filled.
  if (index != currentPage_ || curViews_.size() != 3) return;
  curViews_[1] = std::move(view);
  placeViews();
}

void QKCycleScrollView::reloadTintColor() {
  pageControl_->setPageIndicatorTintColor(pageIndicatorTintColor);
  pageControl_->setCurrentPageIndicatorTintColor(currentPageIndicatorTintColor);
}

void QKCycleScrollView::scrollViewDidScroll(UIScrollView& scroll) {
  // Fractions are cut: at a width of 320, 639.8 counts as 639 and doesn't turn the page yet, while
  // 0.6 counts as 0 and does.
  auto x = static_cast<int32_t>(scroll.contentOffset().x);
  double w = bounds().width();
  long next;
  if (x >= 2 * w) {
    next = validPageValue(currentPage_ + 1);
  } else if (x <= 0) {
    next = validPageValue(currentPage_ - 1);
  } else {
    return;
  }
  // Set before the two calls below, because loadData fills the slots around it and the delegate
  // may ask for it.
  currentPage_ = next;
  if (auto* d = delegate()) d->didScrollerToPage(currentPage_);
  loadData();
}

// Glides back to the middle slot if the scroll came to rest between two pages.
void QKCycleScrollView::scrollViewDidEndDecelerating(UIScrollView& scroll) {
  scroll.setContentOffset({scroll.bounds().width(), 0}, true);
}
