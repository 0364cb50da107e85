/*
 * Joins a title bar and a paged content view that know nothing of each other. A tap runs the bar's
 * callback, which scrolls the pages; a drag comes back from the pages as progress and is passed to
 * the bar. Titles and children are fetched from the data source at a reload, which reaches the
 * screen only once both views have been made.
 */
#include "ui/widgets/QKScrollPageController.h"

#include "platform/runtime/ClassBuilder.h"

using namespace platform;

QK_CLASS(QKScrollPageController, Object);

// A null style is replaced by a default one, so style_ is dereferenced elsewhere without a check.
// The data source and the delegate are held weakly, so the caller must keep them alive.
QKScrollPageController::QKScrollPageController(
    std::shared_ptr<QKScrollPageStyle> style,
    const std::shared_ptr<QKScrollPageControllerDataSource>& dataSource,
    const std::shared_ptr<QKScrollPageControllerDelegate>& delegate)
    : style_(style ? std::move(style) : std::make_shared<QKScrollPageStyle>()),
      dataSource_(dataSource),
      delegate_(delegate) {}

std::shared_ptr<QKScrollPageController> QKScrollPageController::scrollPageControllerWithStyle(
    std::shared_ptr<QKScrollPageStyle> style,
    const std::shared_ptr<QKScrollPageControllerDataSource>& dataSource,
    const std::shared_ptr<QKScrollPageControllerDelegate>& delegate) {
  return std::make_shared<QKScrollPageController>(std::move(style), dataSource, delegate);
}

// The controller must already be owned by a shared_ptr, because shared_from_this() is used here.
// The bar starts without titles and takes the delegate that is set at this moment.
const std::shared_ptr<QKScrollPageSegmentView>& QKScrollPageController::segmentViewWithFrame(
    const CGRect& frame) {
  if (!segmentView_) {
    // Weak: the title bar is ours, and a screen that drops us without
    // dispose() would otherwise keep us, both views and every page alive.
    std::weak_ptr<QKScrollPageController> weak =
        std::static_pointer_cast<QKScrollPageController>(shared_from_this());
    segmentView_ = std::make_shared<QKScrollPageSegmentView>(
        frame, style_, std::vector<std::string>{}, delegate_.lock(),
        [weak](QKScrollPageSegmentTitleView*, unsigned long index) {
          auto self = weak.lock();
          if (!self) return;
          // The copy keeps the content view alive through the scroll, even if dispose() is reached
          // meanwhile.
          if (auto content = self->contentView_) {
            content->scrollToIndex(index, self->style_->animatedWhenTapToChangePage);
          }
        });
  }
  return segmentView_;
}

const std::shared_ptr<QKScrollPageContentView>& QKScrollPageController::contentViewWithFrame(
    const CGRect& frame) {
  if (!contentView_) {
    // The content view stores this pointer weakly, so owning the view here makes no cycle.
    auto self = std::static_pointer_cast<QKScrollPageController>(shared_from_this());
    contentView_ = std::make_shared<QKScrollPageContentView>(frame, style_, self);
    contentView_->collectionView();
  }
  return contentView_;
}

void QKScrollPageController::reloadData() {
  reloadDataWithDefaultIndex(0);
}

void QKScrollPageController::reloadDataWithDefaultIndex(unsigned long index) {
  // If the data source is gone, the titles and children of the last fetch are used again.
  if (auto source = dataSource_.lock()) {
    titles_ = source->titlesOfSegmentView();
    children_ = source->childViewControllersOfContentView();
  }
  // Empty lists fail here too, since even index 0 is not below a size of 0. The fields hold the
  // new data by now, though the screen keeps the old.
  if (!titles_ || !children_ || titles_->size() != children_->size() || index >= titles_->size() ||
      !segmentView_ || !contentView_) {
    return;
  }
  segmentView_->reloadWithNewTitles(*titles_, index);
  contentView_->reloadDataWithChildViewControllers(*children_, index);
}

void QKScrollPageController::setContentViewCanScroll(bool canScroll) {
  if (contentView_) contentView_->collectionView()->setScrollEnabled(canScroll);
}

// Selecting a title this way does not run the bar's tap callback, so the pages have to be moved by
// a call of their own.
void QKScrollPageController::scrollToIndex(unsigned long index, bool animated) {
  if (segmentView_) segmentView_->setSelectedIndex(static_cast<long>(index), animated);
  if (contentView_) contentView_->scrollToIndex(index, animated);
}

// Gives up only the controller's own references; a superview may keep the views longer. Asking for
// a view afterwards makes a new one.
void QKScrollPageController::dispose() {
  segmentView_.reset();
  contentView_.reset();
}

// An index of kNoIndex becomes -1 in the cast, which the bar ignores.
void QKScrollPageController::scrollWithProgress(double progress,
                                                unsigned long from,
                                                unsigned long to) {
  if (segmentView_) {
    segmentView_->adjustUIWithProgress(progress, static_cast<long>(from), static_cast<long>(to));
  }
}

void QKScrollPageController::scrolToIndex(unsigned long index) {
  if (segmentView_) segmentView_->adjustTitleOffSetToCurrentIndex(static_cast<long>(index));
}

void QKScrollPageController::generatedTitleView(QKScrollPageSegmentTitleView& view,
                                                unsigned long index) {
  if (auto d = delegate_.lock()) d->generatedTitleView(view, index);
}

void QKScrollPageController::childViewController(
    QKScrollPageControllerContentSubViewControllerDelegate& child,
    unsigned long index) {
  if (auto d = delegate_.lock()) d->childViewController(child, index);
}

// The four page notices go on with their arguments unchanged, and are dropped when the delegate is
// gone.
void QKScrollPageController::scrollPageControllerChildViewControllerWillAppearForIndex(
    QKScrollPageController* c,
    Object& child,
    unsigned long index) {
  if (auto d = delegate_.lock()) d->scrollPageControllerChildViewControllerWillAppearForIndex(c, child, index);
}

void QKScrollPageController::scrollPageControllerChildViewControllerDidAppearForIndex(
    QKScrollPageController* c,
    Object& child,
    unsigned long index) {
  if (auto d = delegate_.lock()) d->scrollPageControllerChildViewControllerDidAppearForIndex(c, child, index);
}

void QKScrollPageController::scrollPageControllerChildViewControllerWillDisappearForIndex(
    QKScrollPageController* c,
    Object& child,
    unsigned long index) {
  if (auto d = delegate_.lock()) {
    d->scrollPageControllerChildViewControllerWillDisappearForIndex(c, child, index);
  }
}

void QKScrollPageController::scrollPageControllerChildViewControllerDidDisappearForIndex(
    QKScrollPageController* c,
    Object& child,
    unsigned long index) {
  if (auto d = delegate_.lock()) {
    d->scrollPageControllerChildViewControllerDidDisappearForIndex(c, child, index);
  }
}
