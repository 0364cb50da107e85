/*
 * Adds pull-to-refresh at the top of a scroll view and load-more at its bottom. Changes of the
 * offset go through followPull(), which arms the control while the user drags past a threshold;
 * letting go while armed starts the refresh. setState() then widens the scroll view's inset to
 * make room for the control and runs the owner's block, and takes the room back when the refresh
 * ends. The base class keeps the state and the amount added, while header and footer work out
 * their own thresholds, insets and frames.
 */
#include "platform/ui/RefreshControl.h"

#include <algorithm>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIScrollView.h"

namespace platform {

namespace {

constexpr double kInsetAnimationDuration = 0.25;
constexpr CGFloat kHeaderHeight = 54;
constexpr CGFloat kFooterHeight = 44;

}  // namespace

void RefreshControl::setState(RefreshState state) {
  RefreshState old = std::exchange(state_, state);
  // Setting the same state again does nothing, so a second beginRefreshing() neither adds the
  // inset twice nor runs the block again.
  if (old == state) return;
  bool wasRefreshing = old == RefreshState::Refreshing;
  bool refreshing = state == RefreshState::Refreshing;
  // The block runs on a later turn or after the animation, when the control may be gone; the weak
  // reference then makes it do nothing.
  std::weak_ptr<Object> weak = weak_from_this();
  if (refreshing && !wasRefreshing) {
    auto callBlock = [weak] {
      if (auto self = std::static_pointer_cast<RefreshControl>(weak.lock())) {
        self->executeRefreshingCallback();
      }
    };
    if (loadsAtOnce()) {
      // The next page loads on the next turn of the main queue, while the
      // insets slide: each page of a long list would otherwise wait the
      // animation's quarter of a second.
      animateWithDuration(kInsetAnimationDuration, [this] { applyRefreshingInsets(true); });
      DispatchQueue::main().async(callBlock);
    } else {
      animateWithDuration(
          kInsetAnimationDuration, [this] { applyRefreshingInsets(true); },
          [callBlock](bool) { callBlock(); });
    }
  } else if (wasRefreshing && !refreshing) {
    // Taken out of the field before the animation, so that it belongs to this ending alone and
    // can't run again at the next.
    Block completion = std::exchange(endingCompletion_, nullptr);
    animateWithDuration(
        kInsetAnimationDuration, [this] { applyRefreshingInsets(false); },
        [completion = std::move(completion)](bool) {
          if (completion) completion();
        });
  }
  setNeedsLayout();
}

void RefreshControl::beginRefreshing() {
  setState(RefreshState::Refreshing);
}

void RefreshControl::endRefreshing() {
  setState(RefreshState::Idle);
}

void RefreshControl::endRefreshingWithCompletion(Block completion) {
  // Without a refresh in progress the completion is neither kept nor called.
  if (!isRefreshing()) return;
  endingCompletion_ = std::move(completion);
  endRefreshing();
}

bool RefreshControl::isRefreshing() const {
  return state_ == RefreshState::Refreshing || state_ == RefreshState::WillRefresh;
}

void RefreshControl::setIgnoredScrollViewContentInsetTop(CGFloat inset) {
  ignoredTop_ = inset;
  if (scrollView_) updateFrame();
}

void RefreshControl::setIgnoredScrollViewContentInsetBottom(CGFloat inset) {
  ignoredBottom_ = inset;
  if (scrollView_) updateFrame();
}

std::shared_ptr<UIScrollView> RefreshControl::scrollView() const {
  if (!scrollView_) return nullptr;
  // Goes through the view's own weak reference, so the result shares the existing ownership, and
  // is null once no owner is left.
  return std::static_pointer_cast<UIScrollView>(scrollView_->weak_from_this().lock());
}

void RefreshControl::layoutSubviews() {
  placeSubviews();
}

void RefreshControl::prepare() {}

void RefreshControl::setHeight(CGFloat height) {
  CGRect f = frame();
  f.size.height = height;
  setFrame(f);
  // The position depends on the height: a header of 54 starts at -54, one of 60 at -60.
  if (scrollView_) updateFrame();
}

void RefreshControl::scrollViewDidEndDragging() {
  // Letting go short of the threshold finds the state Idle and starts nothing.
  if (state_ == RefreshState::Pulling) beginRefreshing();
}

// Moves between Idle and Pulling alone, so dragging back before letting go calls the refresh off,
// and the other states are left as they are.
void RefreshControl::followPull(bool pulledPast) {
  if (state_ == RefreshState::Idle && pulledPast) {
    setState(RefreshState::Pulling);
  } else if (state_ == RefreshState::Pulling && !pulledPast) {
    setState(RefreshState::Idle);
  }
}

// Gives the change to add to the inset and remembers it. With a height of 54 it answers 54, then
// -54 at the end, even if the height has become 60 meanwhile; a further end answers 0. Taking the
// current height instead would leave the list shifted.
CGFloat RefreshControl::insetChange(bool refreshing) {
  if (!refreshing) return -std::exchange(insetDelta_, 0);
  insetDelta_ = height();
  return insetDelta_;
}

void RefreshControl::prepareOnce() {
  // A control attached to a second scroll view keeps what it set up at the first.
  if (std::exchange(prepared_, true)) return;
  prepare();
}

void RefreshControl::attach(UIScrollView* scrollView) {
  // Set before prepareOnce(), because setHeight() places the control only when it has a scroll
  // view. Null detaches it and leaves its frame alone.
  scrollView_ = scrollView;
  if (!scrollView_) return;
  prepareOnce();
  updateFrame();
}

void RefreshControl::executeRefreshingCallback() {
  // The block may replace itself.
  Block block = refreshingBlock_;
  if (block) block();
}

// RefreshHeader -------------------------------------------------------------

void RefreshHeader::prepare() {
  RefreshControl::prepare();
  setHeight(kHeaderHeight);
}

void RefreshHeader::scrollViewContentOffsetDidChange() {
  UIScrollView* scroll = slotScrollView();
  if (!scroll) return;
  updateFrame();
  // With an inset of 20, a height of 54 and nothing ignored the threshold is -74: an offset of -80
  // arms the header and -60 disarms it. During a refresh the inset already holds the header's
  // height, so the sum would count it twice.
  if (!scroll->isDragging() || state() == RefreshState::Refreshing) return;
  // Wholly in view once the content is pulled down past the header.
  followPull(scroll->contentOffset().y <
             -(scroll->contentInset().top + height() + ignoredScrollViewContentInsetTop()));
}

void RefreshHeader::applyRefreshingInsets(bool refreshing) {
  UIScrollView* scroll = slotScrollView();
  if (!scroll) return;
  UIEdgeInsets insets = scroll->contentInset();
  CGPoint offset = scroll->contentOffset();
  insets.top += insetChange(refreshing);
  scroll->setContentInset(insets);
  // At the start the list moves so that the header shows. At the end it moves only if it would
  // rest above its top: back at an inset of 20, an offset of -74 goes to -20, while a list
  // scrolled to 300 stays.
  if (refreshing || offset.y < -insets.top) scroll->setContentOffset({offset.x, -insets.top});
}

void RefreshHeader::updateFrame() {
  UIScrollView* scroll = slotScrollView();
  if (!scroll) return;
  CGRect f{0, -height() - ignoredScrollViewContentInsetTop(), scroll->bounds().width(), height()};
  // This runs at every move of the list, so an unchanged frame is not set again.
  if (f != frame()) setFrame(f);
}

// RefreshFooter -------------------------------------------------------------

void RefreshFooter::endRefreshingWithNoMoreData() {
  // Coming from Refreshing this also takes the inset back, as setState() treats any other state as
  // the end of the refresh. Pulls are then ignored until resetNoMoreData().
  setState(RefreshState::NoMoreData);
}

void RefreshFooter::resetNoMoreData() {
  if (state() == RefreshState::NoMoreData) setState(RefreshState::Idle);
}

void RefreshFooter::prepare() {
  RefreshControl::prepare();
  setHeight(kFooterHeight);
}

// Needs a scroll view; the caller has checked it. Content of 1000 in a view of 600 ends at 400, so
// with a height of 44 and no insets the footer arms past 444. Content of 200 would end at -400;
// the list rests at 0 instead, and the threshold is 44.
CGFloat RefreshFooter::pullingOffset() const {
  UIScrollView* scroll = slotScrollView();
  CGFloat end =
      scroll->contentSize().height + scroll->contentInset().bottom - scroll->bounds().height();
  return std::max(end, -scroll->contentInset().top) + height() +
         ignoredScrollViewContentInsetBottom();
}

void RefreshFooter::scrollViewContentOffsetDidChange() {
  UIScrollView* scroll = slotScrollView();
  if (!scroll) return;
  updateFrame();
  if (!scroll->isDragging() || state() == RefreshState::Refreshing ||
      state() == RefreshState::NoMoreData) {
    return;
  }
  followPull(scroll->contentOffset().y > pullingOffset());
}

void RefreshFooter::scrollViewContentSizeDidChange() {
  // Rows that were added move the end of the content, and the footer has to follow even if nobody
  // scrolls.
  if (slotScrollView()) updateFrame();
}

void RefreshFooter::applyRefreshingInsets(bool refreshing) {
  UIScrollView* scroll = slotScrollView();
  if (!scroll) return;
  UIEdgeInsets insets = scroll->contentInset();
  insets.bottom += insetChange(refreshing);
  scroll->setContentInset(insets);
  // Offset and maximum are read after the new inset is set, so that both belong to it. A list that
  // isn't past its end stays where it is when the refresh is over.
  CGPoint offset = scroll->contentOffset();
  CGFloat most = scroll->maximumContentOffset().y;
  if (refreshing || offset.y > most) scroll->setContentOffset({offset.x, most});
  // For a short list the frame depends on the bottom inset, which has just changed.
  updateFrame();
}

void RefreshFooter::updateFrame() {
  UIScrollView* scroll = slotScrollView();
  if (!scroll) return;
  // Below a list shorter than its view the footer waits at the view's
  // bottom, out of sight until the list is pulled up: at the content's end
  // it would stay in view under the rows.
  const UIEdgeInsets insets = scroll->contentInset();
  // Content of 200 in a view of 600 with a top inset of 20 puts the footer at 580, just below what
  // shows at rest. During a refresh the bottom inset of 44 raises it to 536, wholly into view.
  CGFloat top = std::max(scroll->contentSize().height,
                         scroll->bounds().height() - insets.top - insets.bottom);
  CGRect f{0, top + ignoredScrollViewContentInsetBottom(), scroll->bounds().width(), height()};
  if (f != frame()) setFrame(f);
}

}  // namespace platform
