/*
 * Shows child pages side by side in a paging collection view and tells the children and the
 * delegate as pages come, go and move. A change starts in scrollToIndex or with a drag, and both
 * record the page being left in oldIndex_ and the target in currentIndex_. The collection view's
 * display callbacks turn these into appear and disappear notices, sent through dispatch.
 * forbidTouch_ separates the two origins: scrollToIndex sets it, the start of a drag clears it,
 * and while it is set no scroll progress is reported.
 */
#include "ui/widgets/QKScrollPageContentView.h"

#include <cmath>
#include <cstdlib>

#include "platform/foundation/Dispatch.h"
#include "platform/runtime/AssociatedObjects.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIViewController.h"

using namespace platform;

QK_CLASS(QKScrollPageCollectionView, UICollectionView);
QK_CLASS(QKScrollPageContentView, UIView);

bool QKScrollPageCollectionView::gestureRecognizerShouldBegin(UIGestureRecognizer& recognizer) {
  auto* pan = dynamic_cast<UIPanGestureRecognizer*>(&recognizer);
  if (!pan) return false;
  // On the first page a rightward pan from the left 50 points is refused, which leaves it free for
  // a go-back gesture. At offset 0 content and visible coordinates agree, so x is the distance
  // from the visible edge. On later pages the offset is above 0 and the pan scrolls as usual.
  bool backSwipe = pan->velocityInView(this).x > 0 && contentOffset().x <= 0 &&
                   pan->locationInView(this).x <= 50 && canPanToGoBack_;
  return !backSwipe;
}

namespace {
// Only the address serves as the key; the value is not read.
const char kLoadedKey = 0;
}  // namespace

bool qk_isLoaded(const Object& child) {
  return getAssociatedObject(child, &kLoadedKey).as<bool>();
}

// The mark sits on the child and not on this view, so it survives a reload with the same children.
void qk_setLoaded(const Object& child, bool loaded) {
  setAssociatedObject(child, &kLoadedKey, loaded);
}

// A missing style is replaced by a default one, so style_ can be read without a check. The
// delegate is not owned and has to be locked at each use.
QKScrollPageContentView::QKScrollPageContentView(
    const CGRect& frame,
    std::shared_ptr<QKScrollPageStyle> style,
    const std::shared_ptr<QKScrollPageContentViewDelegate>& delegate)
    : UIView(frame),
      style_(style ? std::move(style) : std::make_shared<QKScrollPageStyle>()),
      delegate_(delegate) {}

const std::shared_ptr<QKScrollPageCollectionView>& QKScrollPageContentView::collectionView() {
  // Built at first use and not in the constructor, because shared_from_this works only once a
  // shared_ptr owns the view.
  if (!collectionView_) {
    layout_ = std::make_shared<UICollectionViewFlowLayout>();
    layout_->itemSize = bounds().size;
    // With no spacing, page n starts at exactly n times the width, which the offset arithmetic in
    // this class relies on.
    layout_->minimumLineSpacing = 0;
    layout_->minimumInteritemSpacing = 0;
    layout_->scrollDirection = UICollectionViewScrollDirection::Horizontal;
    collectionView_ = std::make_shared<QKScrollPageCollectionView>(bounds(), layout_);
    auto& c = *collectionView_;
    c.setBackgroundColor(UIColor::clearColor());
    c.setPagingEnabled(true);
    c.setScrollsToTop(false);
    c.setShowsHorizontalScrollIndicator(false);
    c.setBounces(style_->contentViewBounces);
    c.setScrollEnabled(style_->scrollContentView);
    c.setCanPanToGoBack(style_->canSlideToGoBack);
    c.registerClass([] { return std::make_shared<UICollectionViewCell>(); }, kCellIdentifier);
    c.panGestureRecognizer();
    addSubview(collectionView_);
    auto self = std::static_pointer_cast<QKScrollPageContentView>(shared_from_this());
    c.setDelegate(self);
    c.setDataSource(self);
  }
  return collectionView_;
}

void QKScrollPageContentView::layoutSubviews() {
  auto& c = *collectionView();
  c.setFrame(bounds());
  // Cell sizes come from bounds(), so a new size needs a reload to reach the pages.
  c.reloadData();
}

void QKScrollPageContentView::reloadDataWithChildViewControllers(
    const std::vector<QKScrollPageChild>& children) {
  reloadDataWithChildViewControllers(children, 0);
}

void QKScrollPageContentView::reloadDataWithChildViewControllers(
    const std::vector<QKScrollPageChild>& children,
    unsigned long defaultIndex) {
  for (auto& child : children_) {
    if (auto controller = std::dynamic_pointer_cast<UIViewController>(child)) {
      // Asking for view() would create it, so a controller whose view was not loaded is left
      // alone.
      if (controller->isViewLoaded()) controller->view()->removeFromSuperview();
    } else if (auto view = std::dynamic_pointer_cast<UIView>(child)) {
      view->removeFromSuperview();
    }
  }
  children_ = children;
  collectionView()->reloadData();
  scrollToIndex(defaultIndex, false);
}

void QKScrollPageContentView::scrollToIndex(unsigned long index, bool animated) {
  forbidTouch_ = true;
  // The old index must be saved before the new one overwrites it; the display callbacks need both.
  oldIndex_ = currentIndex_;
  currentIndex_ = index;
  // Stays true for the immediate move as well. Only the jump over two or more pages clears it, and
  // the display callbacks branch on that.
  changeAnimated_ = true;
  auto& c = *collectionView();
  CGPoint target{c.bounds().width() * static_cast<double>(index), 0};
  if (!animated) {
    c.setContentOffset(target, false);
    return;
  }
  double width = c.bounds().width();
  // Whole pages between the present offset and the target. At width 320, going from page 0 to 3
  // gives 960 / 320 = 3 and jumps, while going to page 1 gives 1 and scrolls with animation. A
  // zero width counts as 0 pages and avoids the division.
  double pages = width > 0 ? std::trunc(std::abs(target.x - c.contentOffset().x) / width) : 0;
  if (pages >= 2) {
    changeAnimated_ = false;
    std::weak_ptr<QKScrollPageContentView> weak =
        std::static_pointer_cast<QKScrollPageContentView>(shared_from_this());
    // The jump runs in a later turn of the main queue, when the view may be gone, so the block
    // holds only a weak pointer.
    DispatchQueue::main().async([weak, target] {
      if (auto self = weak.lock()) self->collectionView()->setContentOffset(target, false);
    });
    return;
  }
  c.setContentOffset(target, true);
}

void QKScrollPageContentView::dispatch(unsigned long index, Notice notice, Report report) {
  // Stored indices may lie beyond the children after a reload with fewer.
  if (index >= children_.size() || !children_[index]) return;
  // The copy keeps the child alive if a notice replaces the list of children.
  auto child = children_[index];
  if (auto* sub = dynamic_cast<QKScrollPageControllerContentSubViewControllerDelegate*>(child.get())) {
    (sub->*notice)(index);
  }
  // The delegate is told even when the child does not take notices itself. The first argument is
  // null here, so the delegate must not rely on it.
  if (auto d = delegate_.lock()) ((*d).*report)(nullptr, *child, index);
}

void QKScrollPageContentView::willAppearWithIndex(unsigned long index) {
  dispatch(index, &QKScrollPageControllerContentSubViewControllerDelegate::viewWillAppearForIndex,
           &QKScrollPageControllerDelegate::scrollPageControllerChildViewControllerWillAppearForIndex);
}

void QKScrollPageContentView::didAppearWithIndex(unsigned long index) {
  dispatch(index, &QKScrollPageControllerContentSubViewControllerDelegate::viewDidAppearForIndex,
           &QKScrollPageControllerDelegate::scrollPageControllerChildViewControllerDidAppearForIndex);
}

void QKScrollPageContentView::willDisappearWithIndex(unsigned long index) {
  dispatch(
      index, &QKScrollPageControllerContentSubViewControllerDelegate::viewWillDisappearForIndex,
      &QKScrollPageControllerDelegate::scrollPageControllerChildViewControllerWillDisappearForIndex);
}

void QKScrollPageContentView::didDisappearWithIndex(unsigned long index) {
  dispatch(
      index, &QKScrollPageControllerContentSubViewControllerDelegate::viewDidDisappearForIndex,
      &QKScrollPageControllerDelegate::scrollPageControllerChildViewControllerDidDisappearForIndex);
}

void QKScrollPageContentView::contentViewDidMove(unsigned long from,
                                                 unsigned long to,
                                                 double progress) {
  if (auto d = delegate_.lock()) d->scrollWithProgress(progress, from, to);
}

long QKScrollPageContentView::collectionViewNumberOfItemsInSection(UICollectionView&, long) {
  return static_cast<long>(children_.size());
}

std::shared_ptr<UICollectionViewCell> QKScrollPageContentView::collectionViewCellForItemAtIndexPath(
    UICollectionView& view,
    const NSIndexPath& path) {
  auto cell = view.dequeueReusableCellWithReuseIdentifier(kCellIdentifier, path);
  if (cell) {
    // The list is copied because removing a view changes the original during the loop. The page
    // itself is added later, when the cell is about to be displayed.
    auto inside = cell->contentView()->subviews();
    for (auto& v : inside) v->removeFromSuperview();
  }
  return cell;
}

std::optional<CGSize> QKScrollPageContentView::collectionViewLayoutSizeForItemAtIndexPath(
    UICollectionView&,
    const NSIndexPath&) {
  return bounds().size;
}

// The row must be valid and its child must implement the notice interface; the caller checks both.
// The mark is set only if the child returns true, so a child that returns false is asked again at
// its next display.
void QKScrollPageContentView::firstDisplay(unsigned long row) {
  auto* sub = dynamic_cast<QKScrollPageControllerContentSubViewControllerDelegate*>(
      children_[row].get());
  if (!qk_isLoaded(*children_[row]) && sub->viewDidLoadedForIndex(row)) {
    qk_setLoaded(*children_[row], true);
  }
}

void QKScrollPageContentView::collectionViewWillDisplayCell(UICollectionView&,
                                                            UICollectionViewCell& cell,
                                                            const NSIndexPath& path) {
  auto row = static_cast<unsigned long>(path.row);
  currentChild_ = row < children_.size() ? children_[row] : nullptr;
  auto child = currentChild_;
  auto* sub = dynamic_cast<QKScrollPageControllerContentSubViewControllerDelegate*>(child.get());
  // A child without the notice interface ends here: its view is not added and no notices follow.
  if (!sub) return;
  if (auto d = delegate_.lock()) d->childViewController(*sub, row);
  std::shared_ptr<UIView> page;
  if (auto controller = std::dynamic_pointer_cast<UIViewController>(child)) {
    page = controller->view();
  } else {
    page = std::dynamic_pointer_cast<UIView>(child);
  }
  if (page) {
    page->setFrame(bounds());
    cell.contentView()->addSubview(page);
  }
  // Dragging, animated scrolling and the immediate move come through here; the jump over several
  // pages takes the other branch.
  if (!forbidTouch_ || changeAnimated_) {
    willAppearWithIndex(row);
    firstDisplay(row);
    // At the start both indices are 0 and no other page leaves, so didAppear, which otherwise
    // comes when a cell ends its display, is sent here.
    if (currentIndex_ == 0 && oldIndex_ == 0) didAppearWithIndex(0);
    willDisappearWithIndex(oldIndex_);
  } else {
    willAppearWithIndex(currentIndex_);
    firstDisplay(row);
    // After a jump the callback for the old page sends only its disappear notices, so the new
    // page's didAppear has to come from here.
    didAppearWithIndex(currentIndex_);
  }
}

void QKScrollPageContentView::collectionViewDidEndDisplayingCell(UICollectionView&,
                                                                 UICollectionViewCell&,
                                                                 const NSIndexPath& path) {
  auto row = static_cast<unsigned long>(path.row);
  // The target itself left the screen, so the drag was turned back. Dragging from page 1 towards 2
  // and letting go early reports that 1 appeared and 2 disappeared.
  if (row == currentIndex_) {
    didAppearWithIndex(oldIndex_);
    didDisappearWithIndex(row);
  } else if (row == oldIndex_) {
    if (forbidTouch_ && !changeAnimated_) {
      // The jump did not announce the old page's leaving when the new cell came up, so both
      // notices are sent now.
      willDisappearWithIndex(oldIndex_);
      didDisappearWithIndex(oldIndex_);
    } else {
      didAppearWithIndex(currentIndex_);
      didDisappearWithIndex(row);
    }
  } else {
    didAppearWithIndex(oldIndex_);
    didDisappearWithIndex(row);
  }
}

void QKScrollPageContentView::scrollViewWillBeginDragging(UIScrollView& view) {
  // Later offsets are compared with this one to tell the direction of the drag.
  oldOffSetX_ = view.contentOffset().x;
  forbidTouch_ = false;
}

void QKScrollPageContentView::scrollViewDidScroll(UIScrollView& view) {
  if (forbidTouch_) return;
  double x = view.contentOffset().x, w = bounds().width();
  // Nothing is reported at or beyond either end, where bouncing would give pages that do not
  // exist.
  if (x <= 0 || x >= view.contentSize().width - view.bounds().width() || w <= 0) return;
  double t = x / w, p = std::floor(t), f = t - p;
  auto page = static_cast<unsigned long>(p);
  double progress = 0;
  // At width 320 a drag from 320 to 400 gives t = 1.25, so old 1, current 2 and progress 0.25. A
  // drag from 320 to 240 gives t = 0.75, so old 1, current 0 and progress 1 - 0.75 = 0.25.
  if (x > oldOffSetX_) {
    // Exactly on a page boundary, page + 1 would name the page after the one reached: at 640 that
    // is 3 and not 2.
    if (f == 0) return;
    currentIndex_ = page + 1;
    oldIndex_ = page;
    progress = f;
  } else if (x < oldOffSetX_) {
    oldIndex_ = page + 1;
    currentIndex_ = page;
    progress = 1 - f;
  } else {
    return;
  }
  contentViewDidMove(oldIndex_, currentIndex_, progress);
}

void QKScrollPageContentView::scrollViewDidEndDecelerating(UIScrollView& view) {
  double w = bounds().width();
  if (w <= 0) return;
  auto page = static_cast<unsigned long>(std::trunc(view.contentOffset().x / w));
  // The same page as source and target with progress 1 marks the end of the movement.
  contentViewDidMove(page, page, 1.0);
  if (auto d = delegate_.lock()) d->scrolToIndex(page);
}
