/*
 * Moves a panel into the key window, slides its content up and later takes it out again.
 * Subclasses supply the content, its height and slideOut(), and call enterKeyWindow() before
 * slideIn(). The raised_ flag tells layoutSubviews() where the content rests, so both animations
 * just flip it and force a layout. The hiding_ flag covers the time from the start of a slide-out
 * to its end.
 */
#include "share/panel/QKShareBottomPanel.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIWindow.h"

const std::shared_ptr<platform::UIView>& QKShareBottomPanel::dismissBackgroundView() {
  if (!dismissBackgroundView_) {
    dismissBackgroundView_ = std::make_shared<platform::UIView>();
    dismissBackgroundView_->setBackgroundColor(platform::UIColor::blackColor());
    dismissBackgroundView_->setAlpha(0);
    // The panel owns this view, which owns the recognizer and its closure; a strong pointer here
    // would keep the panel alive forever.
    std::weak_ptr<QKShareBottomPanel> weak = sharedAs<QKShareBottomPanel>();
    dismissBackgroundView_->addGestureRecognizer(
        std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
          if (auto panel = weak.lock()) panel->dismiss();
        }));
  }
  return dismissBackgroundView_;
}

bool QKShareBottomPanel::enterKeyWindow() {
  if (superview()) return true;
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window) return false;
  window->addSubview(sharedAs<QKShareBottomPanel>());
  // Order matters: the content is added last so that it lies above the dimming view and gets its
  // own taps.
  addSubview(dismissBackgroundView());
  addSubview(slidingContentView());
  return true;
}

void QKShareBottomPanel::slideIn(double duration, double alpha) {
  hiding_ = false;
  raised_ = false;
  // Settles the content below the edge before the animation block runs, so the slide has a
  // starting position to move from.
  setNeedsLayout();
  layoutIfNeeded();
  std::weak_ptr<QKShareBottomPanel> weak = sharedAs<QKShareBottomPanel>();
  platform::UIView::animateWithDuration(duration, [weak, alpha] {
    auto panel = weak.lock();
    if (!panel) return;
    panel->dismissBackgroundView()->setAlpha(alpha);
    panel->raised_ = true;
    panel->setNeedsLayout();
    panel->layoutIfNeeded();
  });
}

bool QKShareBottomPanel::accessibilityPerformEscape() {
  if (hiding_ || !superview()) return false;
  dismiss();
  return true;
}

void QKShareBottomPanel::slideOutOver(double duration, std::function<void()> completion) {
  // A second call during the slide is dropped together with its completion.
  if (hiding_) return;
  hiding_ = true;
  auto self = sharedAs<QKShareBottomPanel>();
  platform::UIView::animateWithDuration(
      duration,
      [self] {
        self->dismissBackgroundView()->setAlpha(0);
        self->raised_ = false;
        self->setNeedsLayout();
        self->layoutIfNeeded();
      },
      // Held until it has left the window; the completion runs after.
      [self, completion = std::move(completion)](bool) {
        self->hiding_ = false;
        // Removal comes before the completion, so a completion that looks through the window no
        // longer finds this panel.
        if (self->superview()) self->removeFromSuperview();
        if (completion) completion();
      });
}

void QKShareBottomPanel::layoutSubviews() {
  UIView::layoutSubviews();
  auto parent = superview();
  if (!parent) return;
  // Takes the parent's size first, because the frames below are computed from the panel's own
  // bounds. With a height of 800 and content of 300, the content's top is at 800 when lowered and
  // at 500 when raised.
  setFrame(parent->bounds());
  const platform::CGRect bounds = this->bounds();
  dismissBackgroundView()->setFrame(bounds);
  const double height = slidingContentHeight();
  slidingContentView()->setFrame(
      {0, raised_ ? bounds.size.height - height : bounds.size.height, bounds.size.width, height});
}
