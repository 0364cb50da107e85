/*
 * Moves, zooms and bounds the content of a view whose bounds origin is the scroll offset. Fingers
 * come in through the pan and pinch handlers, tests through dragBy; these end in setContentOffset
 * or setZoomScale, which tell the refresh controls and the delegate. Those calls run code of
 * others in the middle of a method, so longer methods hold the view alive and read delegate,
 * insets and limits again afterwards. setContentOffset itself does not clamp: callers that must
 * stay within the content clamp first.
 */
#include "platform/ui/UIScrollView.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIPinchGestureRecognizer.h"

namespace platform {

QK_CLASS(UIScrollView, UIView);

// The controls may be held elsewhere and outlive the view, so their pointer back to it is cleared
// here.
UIScrollView::~UIScrollView() {
  if (refreshHeader_) static_cast<RefreshControl&>(*refreshHeader_).attach(nullptr);
  if (refreshFooter_) static_cast<RefreshControl&>(*refreshFooter_).attach(nullptr);
}

// Keeps the rule that a control sits in one slot at a time and that its scrollView_ names the view
// whose slot holds it. `take` is the setter of the same kind of slot, so that the other view
// empties it by this same path.
template <class Control>
void UIScrollView::fillRefreshSlot(std::shared_ptr<Control>& slot,
                                   std::shared_ptr<Control> control,
                                   void (UIScrollView::*take)(std::shared_ptr<Control>)) {
  // Also ends the case of emptying an empty slot, and keeps a control set twice from being
  // detached.
  if (slot == control) return;
  if (control) {
    if (RefreshControl& base = *control; base.scrollView_ && base.scrollView_ != this) {
      (base.scrollView_->*take)(nullptr);
    }
  }
  // The slot gets its new value before the old control is detached, so code run by the detaching
  // already finds the new one there.
  if (auto old = std::exchange(slot, control)) {
    static_cast<RefreshControl&>(*old).attach(nullptr);
    old->removeFromSuperview();
  }
  if (control) {
    // Index 0 puts the control behind the content; it is a subview by the time it is attached.
    insertSubview(control, 0);
    static_cast<RefreshControl&>(*control).attach(this);
  }
}

void UIScrollView::setRefreshHeader(std::shared_ptr<RefreshHeader> header) {
  // A list shorter than its view can still be pulled down to refresh.
  if (header) setAlwaysBounceVertical(true);
  fillRefreshSlot(refreshHeader_, std::move(header), &UIScrollView::setRefreshHeader);
}

void UIScrollView::setRefreshFooter(std::shared_ptr<RefreshFooter> footer) {
  fillRefreshSlot(refreshFooter_, std::move(footer), &UIScrollView::setRefreshFooter);
}

void UIScrollView::layoutSubviews() {
  if (auto header = refreshHeader_) static_cast<RefreshControl&>(*header).updateFrame();
  if (auto footer = refreshFooter_) static_cast<RefreshControl&>(*footer).updateFrame();
}

// Leaves the offset alone, even where smaller content puts it past the new maximum.
void UIScrollView::setContentSize(const CGSize& size) {
  if (contentSize_ == size) return;
  contentSize_ = size;
  setNeedsLayout();
  if (auto footer = refreshFooter_) {
    static_cast<RefreshControl&>(*footer).scrollViewContentSizeDidChange();
  }
}

// The order matters: the bounds move first, then the subclass hook, the refresh controls, the
// delegate and the subclass layout follow, so each sees the new offset. An unchanged offset
// returns at once, which also stops a delegate that sets the same offset again from looping.
void UIScrollView::setContentOffset(const CGPoint& offset) {
  if (offset == contentOffset()) return;
  setBounds({offset, bounds().size});
  contentOffsetDidChange();
  // Held: a control's state change may run code that empties its slot.
  if (auto header = refreshHeader_) {
    static_cast<RefreshControl&>(*header).scrollViewContentOffsetDidChange();
  }
  if (auto footer = refreshFooter_) {
    static_cast<RefreshControl&>(*footer).scrollViewContentOffsetDidChange();
  }
  if (auto* d = delegate()) d->scrollViewDidScroll(*this);
  layoutAfterScroll();
}

void UIScrollView::setContentOffset(const CGPoint& offset, bool animated) {
  // Asked before the move, as afterwards the offsets are equal. An animated call that moves
  // nothing reports no end.
  bool moves = offset != contentOffset();
  setContentOffset(offset);
  if (!animated || !moves) return;
  std::weak_ptr<Object> weak = weak_from_this();
  // The block holds the view weakly: a view gone before the queue gets to it reports nothing.
  DispatchQueue::main().async([weak] {
    auto self = std::static_pointer_cast<UIScrollView>(weak.lock());
    if (!self) return;
    if (auto* d = self->delegate()) d->scrollViewDidEndScrollingAnimation(*self);
  });
}

CGPoint UIScrollView::minimumContentOffset() const {
  return {-contentInset_.left, -contentInset_.top};
}

// Content of height 500 with a bottom inset of 30 in a view 200 high gives 330. Content shorter
// than the view would give less than the minimum, so the minimum is taken instead; std::clamp
// needs its limits in that order.
CGPoint UIScrollView::maximumContentOffset() const {
  CGPoint least = minimumContentOffset();
  CGSize size = bounds().size;
  return {std::max(least.x, contentSize_.width + contentInset_.right - size.width),
          std::max(least.y, contentSize_.height + contentInset_.bottom - size.height)};
}

namespace {

CGPoint clampOffset(const CGPoint& offset, const CGPoint& least, const CGPoint& most) {
  return {std::clamp(offset.x, least.x, most.x), std::clamp(offset.y, least.y, most.y)};
}

}  // namespace

void UIScrollView::scrollRectToVisible(const CGRect& rect, bool animated) {
  CGPoint offset = contentOffset();
  CGSize size = bounds().size;
  // The far edges go first and the near ones last, so a rectangle larger than the view ends with
  // its top left in sight: at offset 0 in a view 200 high, one from 100 to 400 gives 200, then
  // 100.
  if (rect.maxX() > offset.x + size.width) offset.x = rect.maxX() - size.width;
  if (rect.minX() < offset.x) offset.x = rect.minX();
  if (rect.maxY() > offset.y + size.height) offset.y = rect.maxY() - size.height;
  if (rect.minY() < offset.y) offset.y = rect.minY();
  setContentOffset(clampOffset(offset, minimumContentOffset(), maximumContentOffset()), animated);
}

// The lock ends on return, so the pointer does not keep the delegate alive.
UIScrollViewDelegate* UIScrollView::delegate() const {
  return delegate_.lock().get();
}

void UIScrollView::dragBy(const CGPoint& delta) {
  if (!scrollEnabled_) return;
  // Keeps the view alive to the end, should a callback drop its last owner.
  auto keep = weak_from_this().lock();
  dragging_ = true;
  if (auto* d = delegate()) d->scrollViewWillBeginDragging(*this);
  // Read after the delegate's call, which may have changed the insets.
  CGPoint least = minimumContentOffset(), most = maximumContentOffset();
  CGPoint offset{contentOffset().x + delta.x, contentOffset().y + delta.y};
  setContentOffset(bounces_ ? offset : clampOffset(offset, least, most));
  dragging_ = false;
  // Letting go of a pulled header or footer starts its refresh.
  if (auto header = refreshHeader_)
    static_cast<RefreshControl&>(*header).scrollViewDidEndDragging();
  if (auto footer = refreshFooter_)
    static_cast<RefreshControl&>(*footer).scrollViewDidEndDragging();
  if (auto* d = delegate()) d->scrollViewDidEndDragging(*this, false);
  // Past the edges the content springs back once the finger lifts, to the
  // insets as the delegate may have changed them.
  setContentOffset(clampOffset(contentOffset(), minimumContentOffset(), maximumContentOffset()));
}

const std::shared_ptr<UIPanGestureRecognizer>& UIScrollView::panGestureRecognizer() {
  if (!pan_) {
    // The view owns the recogniser, so a strong pointer in its action would make a cycle and
    // neither would be freed.
    std::weak_ptr<Object> weak = weak_from_this();
    pan_ = std::make_shared<UIPanGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
      if (auto self = std::static_pointer_cast<UIScrollView>(weak.lock())) {
        self->handlePan(static_cast<UIPanGestureRecognizer&>(recognizer));
      }
    });
    addGestureRecognizer(pan_);
  }
  return pan_;
}

void UIScrollView::setZoomScale(CGFloat scale, bool /*animated*/) {
  auto* d = delegate();
  auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
  if (!view) return;
  // A maximum below the minimum counts as the minimum. With both at their default of 1 the scale
  // stays 1.
  scale = std::clamp(scale, minimumZoomScale_, std::max(minimumZoomScale_, maximumZoomScale_));
  // A scale of 0 would make the next call divide by zero when it works out the unzoomed size.
  if (scale <= 0) return;
  auto keep = weak_from_this().lock();
  // The size at scale 1 is worked out from the present frame: a view 200 wide at scale 2 has a
  // base of 100, and scale 3 makes it 300.
  const CGSize base{view->frame().width() / zoomScale_, view->frame().height() / zoomScale_};
  zoomScale_ = scale;
  const CGSize zoomed{base.width * scale, base.height * scale};
  view->setFrame({view->frame().origin, zoomed});
  setContentSize(zoomed);
  // The offset stays within the new content.
  const CGPoint least = minimumContentOffset(), most = maximumContentOffset();
  const CGPoint offset = contentOffset();
  setContentOffset({std::clamp(offset.x, least.x, std::max(least.x, most.x)),
                    std::clamp(offset.y, least.y, std::max(least.y, most.y))});
  // Fetched again, since the scroll above may have changed the delegate. It is told even when the
  // scale came out the same.
  if (auto* again = delegate()) again->scrollViewDidZoom(*this);
}

void UIScrollView::zoomToRect(const CGRect& rect, bool animated) {
  if (rect.width() <= 0 || rect.height() <= 0) return;
  const CGRect area = bounds();
  // The smaller ratio lets the whole rectangle fit: 50 by 50 in bounds of 100 by 200 gives 2, not
  // 4.
  setZoomScale(std::min(area.width() / rect.width(), area.height() / rect.height()), animated);
  // Uses the scale as setZoomScale left it, which its limits may have kept from the one asked for.
  const CGRect seen{{rect.minX() * zoomScale_, rect.minY() * zoomScale_},
                    {rect.width() * zoomScale_, rect.height() * zoomScale_}};
  scrollRectToVisible(seen, animated);
}

const std::shared_ptr<UIPinchGestureRecognizer>& UIScrollView::pinchGestureRecognizer() {
  if (!pinch_) {
    std::weak_ptr<Object> weak = weak_from_this();
    pinch_ = std::make_shared<UIPinchGestureRecognizer>([weak](UIGestureRecognizer& recognizer) {
      if (auto self = std::static_pointer_cast<UIScrollView>(weak.lock())) {
        self->handlePinch(static_cast<UIPinchGestureRecognizer&>(recognizer));
      }
    });
    addGestureRecognizer(pinch_);
  }
  return pinch_;
}

void UIScrollView::handlePinch(UIPinchGestureRecognizer& pinch) {
  auto* d = delegate();
  auto view = d ? d->viewForZoomingInScrollView(*this) : nullptr;
  if (!view) return;
  auto keep = weak_from_this().lock();
  switch (pinch.state()) {
    case UIGestureRecognizerState::Began:
      zooming_ = true;
      pinchStartScale_ = zoomScale_;
      d->scrollViewWillBeginZooming(*this, view.get());
      break;
    case UIGestureRecognizerState::Changed:
      // The pinch's scale counts from its start, so it multiplies the scale kept then: 2 times 1.5
      // is 3. Multiplying the current scale would compound with every change.
      setZoomScale(pinchStartScale_ * pinch.scale(), false);
      break;
    case UIGestureRecognizerState::Ended:
    case UIGestureRecognizerState::Cancelled:
      zooming_ = false;
      if (auto* again = delegate()) again->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
      break;
    default:
      break;
  }
}

void UIScrollView::handlePan(UIPanGestureRecognizer& pan) {
  if (!scrollEnabled_) return;
  auto keep = weak_from_this().lock();
  CGPoint least = minimumContentOffset(), most = maximumContentOffset();
  switch (pan.state()) {
    case UIGestureRecognizerState::Began:
      dragging_ = true;
      panStart_ = contentOffset();
      if (auto* d = delegate()) d->scrollViewWillBeginDragging(*this);
      break;
    case UIGestureRecognizerState::Changed: {
      // The translation is the whole way since the start, hence panStart_. A finger 30 down lowers
      // the offset by 30, the opposite sign to dragBy's delta.
      CGPoint t = pan.translationInView(this);
      CGPoint offset{panStart_.x - t.x, panStart_.y - t.y};
      setContentOffset(bounces_ ? offset : clampOffset(offset, least, most));
      break;
    }
    case UIGestureRecognizerState::Ended:
    case UIGestureRecognizerState::Cancelled: {
      dragging_ = false;
      // Letting go of a pulled header or footer starts its refresh, as
      // dragBy does; a cancelled drag was never let go.
      if (pan.state() == UIGestureRecognizerState::Ended) {
        if (auto header = refreshHeader_)
          static_cast<RefreshControl&>(*header).scrollViewDidEndDragging();
        if (auto footer = refreshFooter_)
          static_cast<RefreshControl&>(*footer).scrollViewDidEndDragging();
      }
      // Only a paging view says it will decelerate, and only it reports the end of that below.
      if (auto* d = delegate()) d->scrollViewDidEndDragging(*this, pagingEnabled_);
      // The insets as a starting refresh may have changed them.
      least = minimumContentOffset();
      most = maximumContentOffset();
      CGPoint rest = clampOffset(contentOffset(), least, most);
      CGSize page = bounds().size;
      if (pagingEnabled_ && page.width > 0 && page.height > 0) {
        // With pages 100 wide, an offset of 160 rounds to 200. Clamping again covers a last page
        // that is not full: content 250 wide rests at 150.
        rest = clampOffset({std::round(rest.x / page.width) * page.width,
                            std::round(rest.y / page.height) * page.height},
                           least, most);
      }
      setContentOffset(rest);
      if (pagingEnabled_) {
        if (auto* d = delegate()) d->scrollViewDidEndDecelerating(*this);
      }
      break;
    }
    default:
      break;
  }
}

std::string UIScrollView::describeSelf() const {
  std::string out;
  if (contentSize_ != CGSize{}) out += " content=" + contentSize_.description();
  if (contentOffset() != CGPoint{}) out += " offset=" + contentOffset().description();
  return out;
}

}  // namespace platform
