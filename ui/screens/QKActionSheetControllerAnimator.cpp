/*
 * Runs the slide and fade of a sheet in the direction that style selects. Presenting puts the
 * backdrop into the container first and the animated view over it, then animates from a lowered
 * start; dismissing animates to the lowered place and takes both views out. The backdrop is kept
 * and reused between transitions, while the animated view is held weakly and may be gone, hence
 * the null checks.
 */
#include "ui/screens/QKActionSheetControllerAnimator.h"

#include "platform/graphics/Geometry.h"

namespace {

constexpr double kAnimatorPresentSeconds = 0.3;
constexpr double kAnimatorDismissSeconds = 0.25;

// Adds the view's height to its present offset: from ty 0 and a height of 667 it gives 667. The
// shift accumulates, so a view that is already lowered would go down further.
platform::CGAffineTransform animatorMovedDown(const platform::UIView& view) {
  auto t = view.transform();
  t.ty += view.bounds().height();
  return t;
}

}  // namespace

const std::shared_ptr<platform::UIView>& QKActionSheetControllerAnimator::backgroundView() {
  if (!backgroundView_) {
    backgroundView_ = std::make_shared<platform::UIView>();
    backgroundView_->setBackgroundColor(platform::UIColor::colorWithWhite(0, 0.4));
  }
  return backgroundView_;
}

double QKActionSheetControllerAnimator::transitionDuration(
    platform::UIViewControllerContextTransitioning*) {
  return style == kStylePresenting ? kAnimatorPresentSeconds : kAnimatorDismissSeconds;
}

void QKActionSheetControllerAnimator::animateTransition(
    const std::shared_ptr<platform::UIViewControllerContextTransitioning>& context) {
  if (!context) return;
  auto container = context->containerView();
  auto backdrop = backgroundView();
  auto view = animationView();
  if (style == kStylePresenting) {
    backdrop->setAlpha(0);
    if (container) {
      container->addSubview(backdrop);
      backdrop->setFrame(container->bounds());
    }
    if (view) {
      if (container) {
        container->addSubview(view);
        // The frame is set before the transform because the shift is taken from the bounds height.
        view->setFrame(container->bounds());
      }
      view->setTransform(animatorMovedDown(*view));
    }
    platform::UIView::animateWithDuration(
        kAnimatorPresentSeconds, 0,
        platform::UIViewAnimationOptionAllowUserInteraction |
            platform::UIViewAnimationOptionBeginFromCurrentState,
        [backdrop, view] {
          backdrop->setAlpha(1);
          if (view) view->setTransform(platform::CGAffineTransform{});
        },
        [context](bool finished) { context->completeTransition(finished); });
  } else if (style == kStyleDismissing) {
    platform::UIView::animateWithDuration(
        kAnimatorDismissSeconds, 0, platform::UIViewAnimationOptionBeginFromCurrentState,
        [backdrop, view] {
          backdrop->setAlpha(0);
          if (view) view->setTransform(animatorMovedDown(*view));
        },
        [context, backdrop, view](bool finished) {
          // Both views leave the hierarchy before the context completes, so code run on completion
          // finds them gone.
          backdrop->removeFromSuperview();
          if (view) view->removeFromSuperview();
          context->completeTransition(finished);
        });
  }
}
