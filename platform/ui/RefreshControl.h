#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/UIView.h"

namespace platform {

class UIScrollView;

// The states of a pull-to-refresh header or load-more footer. The numbers
// are what callers key per-state titles by.
enum class RefreshState {
  Idle = 1,
  // Released now, it would start refreshing.
  Pulling = 2,
  Refreshing = 3,
  // Kept for the numbering: this control goes straight to Refreshing.
  WillRefresh = 4,
  // A footer with nothing more to load.
  NoMoreData = 5,
};

// The base of a scroll view's pull-to-refresh header and load-more footer: a
// view in one of the scroll view's two slots (UIScrollView::setRefreshHeader,
// setRefreshFooter) that follows the user's drag and runs its refreshing
// block each time a refresh starts, by a pull or from code. Entering and
// leaving Refreshing change the scroll view's insets at once, like an
// animation that ends at once; the refreshing block, and the completion of
// an ending, run afterwards on the main queue, as animation completions do.
//
// Make controls with the factories of RefreshHeader and RefreshFooter (or of
// their subclasses): they run prepare() once the control exists. Main thread
// only.
class RefreshControl : public UIView {
  QK_OBJECT(RefreshControl)

 public:
  using Block = std::function<void()>;

  RefreshState state() const { return state_; }
  // Overrides return at once when the state stays, then call this first.
  virtual void setState(RefreshState state);

  const Block& refreshingBlock() const { return refreshingBlock_; }
  void setRefreshingBlock(Block block) { refreshingBlock_ = std::move(block); }

  void beginRefreshing();
  // Back to Idle, from any state.
  void endRefreshing();
  // As endRefreshing, and the completion runs once the ending is over. When
  // nothing is refreshing nothing ends and the completion is dropped.
  void endRefreshingWithCompletion(Block completion);
  bool isRefreshing() const;

  // Room of the scroll view's insets that the control does not count: the
  // header sits that much lower (a negative value: higher), the footer that
  // much further below the content, and a pull must reach it.
  CGFloat ignoredScrollViewContentInsetTop() const { return ignoredTop_; }
  void setIgnoredScrollViewContentInsetTop(CGFloat inset);
  CGFloat ignoredScrollViewContentInsetBottom() const { return ignoredBottom_; }
  void setIgnoredScrollViewContentInsetBottom(CGFloat inset);

  // The scroll view whose slot holds this control, if any.
  std::shared_ptr<UIScrollView> scrollView() const;

  // Runs placeSubviews().
  void layoutSubviews() override;

 protected:
  RefreshControl() = default;

  template <class Control>
  static std::shared_ptr<Control> make(Block block) {
    auto control = std::make_shared<Control>();
    control->refreshingBlock_ = std::move(block);
    control->prepareOnce();
    return control;
  }

  // Builds the subviews and sets the height, once; overrides call the base
  // first.
  virtual void prepare();
  // Lays the subviews out; overrides call the base first.
  virtual void placeSubviews() {}

  // The control's height; the frame follows the scroll view.
  CGFloat height() const { return frame().size.height; }
  void setHeight(CGFloat height);

  // What the scroll view tells the control in its slot.
  virtual void scrollViewContentOffsetDidChange() {}
  virtual void scrollViewContentSizeDidChange() {}
  // Letting go while Pulling starts refreshing.
  virtual void scrollViewDidEndDragging();
  // Adds to the insets the room the refreshing control shows in, or takes
  // it back (with insetChange).
  virtual void applyRefreshingInsets(bool refreshing) = 0;
  // What the drag does outside Refreshing: Idle turns Pulling once the
  // content is pulled past the control, Pulling back to Idle when not.
  void followPull(bool pulledPast);
  // What entering Refreshing adds to the inset on the control's side (its
  // height, kept), or leaving takes back (what was added).
  CGFloat insetChange(bool refreshing);
  // Places the control in the scroll view.
  virtual void updateFrame() = 0;
  // Whether the refreshing block runs at once rather than once the insets
  // have slid: a pulled header waits for its room, a page of more rows
  // should not wait at all.
  virtual bool loadsAtOnce() const { return false; }

  // The scroll view of the slot; none outside one.
  UIScrollView* slotScrollView() const { return scrollView_; }

 private:
  friend class UIScrollView;

  void prepareOnce();
  // Called by the scroll view when the control enters (or, with nullptr,
  // leaves) a slot.
  void attach(UIScrollView* scrollView);
  void executeRefreshingCallback();

  RefreshState state_ = RefreshState::Idle;
  Block refreshingBlock_;
  Block endingCompletion_;
  UIScrollView* scrollView_ = nullptr;
  CGFloat insetDelta_ = 0;
  CGFloat ignoredTop_ = 0;
  CGFloat ignoredBottom_ = 0;
  bool prepared_ = false;
};

// Sits above the content's top, in the room above the top inset; pulling
// the content down past it and letting go starts refreshing, which keeps
// it in view by adding its height to the top inset.
class RefreshHeader : public RefreshControl {
  QK_OBJECT(RefreshHeader)

 public:
  RefreshHeader() = default;

  template <class Header = RefreshHeader>
  static std::shared_ptr<Header> headerWithRefreshingBlock(Block block) {
    return make<Header>(std::move(block));
  }

 protected:
  // 54 points high.
  void prepare() override;
  void scrollViewContentOffsetDidChange() override;
  void applyRefreshingInsets(bool refreshing) override;
  void updateFrame() override;
};

// Sits just below the content's end; pulling the content up past it and
// letting go starts loading, which keeps it in view by adding its height to
// the bottom inset. In NoMoreData a pull starts nothing.
class RefreshFooter : public RefreshControl {
  QK_OBJECT(RefreshFooter)

 public:
  RefreshFooter() = default;

  template <class Footer = RefreshFooter>
  static std::shared_ptr<Footer> footerWithRefreshingBlock(Block block) {
    return make<Footer>(std::move(block));
  }

  // Ends loading into NoMoreData.
  void endRefreshingWithNoMoreData();
  // Back to Idle from NoMoreData.
  void resetNoMoreData();

 protected:
  // 44 points high.
  void prepare() override;
  void scrollViewContentOffsetDidChange() override;
  void scrollViewContentSizeDidChange() override;
  void applyRefreshingInsets(bool refreshing) override;
  void updateFrame() override;
  bool loadsAtOnce() const override { return true; }

 private:
  // The offset past which the footer is wholly in view.
  CGFloat pullingOffset() const;
};

}  // namespace platform
