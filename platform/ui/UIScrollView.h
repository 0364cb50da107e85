#pragma once

#include <memory>

#include "platform/ui/UIView.h"

namespace platform {

class RefreshFooter;
class RefreshHeader;
class UIPanGestureRecognizer;
class UIPinchGestureRecognizer;
class UIScrollView;

// Every member is optional.
class UIScrollViewDelegate {
 public:
  virtual ~UIScrollViewDelegate() = default;
  virtual void scrollViewDidScroll(UIScrollView&) {}
  virtual void scrollViewWillBeginDragging(UIScrollView&) {}
  virtual void scrollViewDidEndDragging(UIScrollView&, bool /*willDecelerate*/) {}
  virtual void scrollViewDidEndDecelerating(UIScrollView&) {}
  virtual void scrollViewDidEndScrollingAnimation(UIScrollView&) {}
  // The view that zooms; none: the scroll view does not zoom.
  virtual std::shared_ptr<UIView> viewForZoomingInScrollView(UIScrollView&) { return nullptr; }
  virtual void scrollViewWillBeginZooming(UIScrollView&, UIView* /*view*/) {}
  virtual void scrollViewDidZoom(UIScrollView&) {}
  virtual void scrollViewDidEndZooming(UIScrollView&, UIView* /*view*/, CGFloat /*scale*/) {}
};

// A view whose bounds origin is the content offset: moving the offset moves
// the subviews the other way. Scrolling is immediate; an animated offset
// change still reports its end on the main queue, like an animation.
class UIScrollView : public UIView {
  QK_OBJECT(UIScrollView)

 public:
  using UIView::UIView;
  ~UIScrollView() override;

  const CGSize& contentSize() const { return contentSize_; }
  void setContentSize(const CGSize& size);
  CGPoint contentOffset() const { return bounds().origin; }
  // Tells the delegate it scrolled, when the offset changed.
  void setContentOffset(const CGPoint& offset);
  void setContentOffset(const CGPoint& offset, bool animated);
  const UIEdgeInsets& contentInset() const { return contentInset_; }
  void setContentInset(const UIEdgeInsets& insets) { contentInset_ = insets; }
  const UIEdgeInsets& scrollIndicatorInsets() const { return indicatorInsets_; }
  void setScrollIndicatorInsets(const UIEdgeInsets& insets) { indicatorInsets_ = insets; }

  // The smallest and largest offsets that show only content (and insets).
  CGPoint minimumContentOffset() const;
  CGPoint maximumContentOffset() const;
  // Scrolls the least so that the rectangle (in content coordinates) is seen.
  void scrollRectToVisible(const CGRect& rect, bool animated);

  bool isScrollEnabled() const { return scrollEnabled_; }
  void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
  bool isPagingEnabled() const { return pagingEnabled_; }
  void setPagingEnabled(bool enabled) { pagingEnabled_ = enabled; }
  bool bounces() const { return bounces_; }
  void setBounces(bool bounces) { bounces_ = bounces; }
  bool alwaysBounceVertical() const { return alwaysBounceVertical_; }
  void setAlwaysBounceVertical(bool bounce) { alwaysBounceVertical_ = bounce; }
  bool alwaysBounceHorizontal() const { return alwaysBounceHorizontal_; }
  void setAlwaysBounceHorizontal(bool bounce) { alwaysBounceHorizontal_ = bounce; }
  bool showsVerticalScrollIndicator() const { return showsVertical_; }
  void setShowsVerticalScrollIndicator(bool shows) { showsVertical_ = shows; }
  bool showsHorizontalScrollIndicator() const { return showsHorizontal_; }
  void setShowsHorizontalScrollIndicator(bool shows) { showsHorizontal_ = shows; }
  bool scrollsToTop() const { return scrollsToTop_; }
  void setScrollsToTop(bool scrolls) { scrollsToTop_ = scrolls; }
  // Whether a touch waits to see if it becomes a drag before the content
  // gets it; kept for the views that set it.
  bool delaysContentTouches() const { return delaysContentTouches_; }
  void setDelaysContentTouches(bool delays) { delaysContentTouches_ = delays; }

  // Zooming resizes the delegate's zooming view (drawing applies no
  // transforms): its frame is its size at scale 1 times the scale, at the
  // content's origin, and the content size follows it.
  CGFloat zoomScale() const { return zoomScale_; }
  void setZoomScale(CGFloat scale) { setZoomScale(scale, false); }
  void setZoomScale(CGFloat scale, bool animated);
  CGFloat minimumZoomScale() const { return minimumZoomScale_; }
  void setMinimumZoomScale(CGFloat scale) { minimumZoomScale_ = scale; }
  CGFloat maximumZoomScale() const { return maximumZoomScale_; }
  void setMaximumZoomScale(CGFloat scale) { maximumZoomScale_ = scale; }
  // Zooms so that the rectangle (in the zooming view's unzoomed
  // coordinates) fills the bounds, and scrolls it into view.
  void zoomToRect(const CGRect& rect, bool animated);
  bool isZooming() const { return zooming_; }
  // Two fingers zoom, made on first use.
  const std::shared_ptr<UIPinchGestureRecognizer>& pinchGestureRecognizer();

  bool isDragging() const { return dragging_; }
  bool isTracking() const { return dragging_; }
  bool isDecelerating() const { return false; }

  UIScrollViewDelegate* delegate() const;
  // Held weakly.
  void setDelegate(const std::shared_ptr<UIScrollViewDelegate>& delegate) { delegate_ = delegate; }

  // The slots of the pull-to-refresh header and the load-more footer (see
  // RefreshControl.h): a control put in a slot becomes a subview at the
  // back, leaves the slot it was in before, and follows the offset and the
  // content size; the one it replaces leaves the view. nullptr empties the
  // slot.
  const std::shared_ptr<RefreshHeader>& refreshHeader() const { return refreshHeader_; }
  void setRefreshHeader(std::shared_ptr<RefreshHeader> header);
  const std::shared_ptr<RefreshFooter>& refreshFooter() const { return refreshFooter_; }
  void setRefreshFooter(std::shared_ptr<RefreshFooter> footer);

  // Keeps the refresh controls as wide as the view.
  void layoutSubviews() override;
  // Content scrolled out of the bounds is not drawn.
  bool clipsSubviewsWhenDrawn() const override { return true; }

  // A drag by the user, for tests: begins dragging, moves the content by
  // `delta` (a drag up is a positive y), ends without deceleration. Clamped
  // to the content unless the view bounces.
  void dragBy(const CGPoint& delta);

  // The finger's drag, made on first use: while it moves the content follows
  // it; when it lifts, a paging view comes to rest on the nearest page (and
  // tells the delegate its deceleration ended), any other springs back.
  const std::shared_ptr<UIPanGestureRecognizer>& panGestureRecognizer();

 protected:
  // " content=(w h)" and " offset=(x y)" when not zero.
  std::string describeSelf() const override;
  // Called after the offset changed, before the delegate hears of it.
  virtual void contentOffsetDidChange() {}
  // Called once the delegate has heard of the scroll: where a subclass lays
  // out what scrolled in, as the platform does at its next layout.
  virtual void layoutAfterScroll() {}

 private:
  // Puts the control in the slot, taking it from another scroll view's slot
  // first (`take` empties that one).
  void handlePan(UIPanGestureRecognizer& pan);
  void handlePinch(UIPinchGestureRecognizer& pinch);
  template <class Control>
  void fillRefreshSlot(std::shared_ptr<Control>& slot,
                       std::shared_ptr<Control> control,
                       void (UIScrollView::*take)(std::shared_ptr<Control>));

  CGSize contentSize_;
  UIEdgeInsets contentInset_;
  UIEdgeInsets indicatorInsets_;
  std::weak_ptr<UIScrollViewDelegate> delegate_;
  bool scrollEnabled_ = true;
  bool pagingEnabled_ = false;
  bool bounces_ = true;
  bool alwaysBounceVertical_ = false;
  bool alwaysBounceHorizontal_ = false;
  bool showsVertical_ = true;
  bool showsHorizontal_ = true;
  bool scrollsToTop_ = true;
  bool delaysContentTouches_ = true;
  bool dragging_ = false;
  CGPoint panStart_;
  std::shared_ptr<UIPanGestureRecognizer> pan_;
  std::shared_ptr<UIPinchGestureRecognizer> pinch_;
  CGFloat zoomScale_ = 1;
  CGFloat minimumZoomScale_ = 1;
  CGFloat maximumZoomScale_ = 1;
  CGFloat pinchStartScale_ = 1;
  bool zooming_ = false;
  std::shared_ptr<RefreshHeader> refreshHeader_;
  std::shared_ptr<RefreshFooter> refreshFooter_;
};

}  // namespace platform
