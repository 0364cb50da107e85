/*
 * Moves a view with the finger during a vertical pull, fades the background with the distance, and
 * on release either completes or cancels the transition. startInteractiveTransition stores the
 * context that the pan calls depend on, so pans before it, or after the context has been cleared,
 * do nothing. On release the distance alone decides between closing and returning, while the speed
 * affects just the duration. Closing can also be handed to a separate animator.
 */
#include "preview/photo/QKPhotoPreviewViewControllerInteractiveTransitioning.h"

#include <algorithm>
#include <cmath>

#include "foundation/ui/QKDeviceHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "preview/photo/QKPhotoPreviewNavigationController.h"

using namespace platform;

namespace {
UIColor withAlpha(const UIColor& colour, double alpha) {
  return UIColor::colorWithRed(colour.red(), colour.green(), colour.blue(), alpha);
}
}  // namespace

QK_CLASS(QKPhotoPreviewViewControllerInteractiveTransitioning, platform::Object);

void QKPhotoPreviewViewControllerInteractiveTransitioning::startInteractiveTransition(const Context& context) {
  // Hidden so that it does not show behind the moving picture; the closing animation's completion
  // sets it back to 1.
  if (viewToHideWhenBeginningTransition) viewToHideWhenBeginningTransition->setAlpha(0);
  transitionContext_ = context;
}

double QKPhotoPreviewViewControllerInteractiveTransitioning::_backgroundAlphaForPanningWithVerticalDelta(double delta,
                                                                                                         double height) {
  // Avoids a division by zero for a view that has no height yet.
  if (height <= 0) return 1;
  // Falls evenly to 0.1 at half the height and stays there. At height 667, a pull of 100 gives 1 -
  // 0.9 * 100 / 333.5, about 0.73.
  return 1 - 0.9 * std::min(std::fabs(delta) / (height / 2), 1.0);
}

bool QKPhotoPreviewViewControllerInteractiveTransitioning::dismissesWithVerticalDelta(double delta, double height) {
  // The threshold scales with the height: 50 points at 667, about 60 at 800. Up and down count
  // alike, and a pull of exactly the threshold returns.
  return std::fabs(delta) > height * 50 / 667;
}

double QKPhotoPreviewViewControllerInteractiveTransitioning::finishDuration(bool dismissing, double distance,
                                                                            double velocity) {
  // Returning takes slightly longer after a fast release: 0.27 s at 1000 points per second.
  if (!dismissing) return 0.2 + velocity * 0.00007;
  if (velocity <= 0) return 0.45;
  // Continues at the finger's speed, capped at 0.45 s: 300 points at 1000 per second take 0.3 s,
  // but at 500 they would take 0.6 and get 0.45. The check above keeps the divisor positive.
  return std::min(distance / velocity, 0.45);
}

bool QKPhotoPreviewViewControllerInteractiveTransitioning::isRadar20070670Fixed() {
  static const bool fixed = systemVersion() >= 8.3;
  return fixed;
}

// After a cancelled dismissal the previewer is still on screen, so its own status bar style and
// visibility are applied again. This concerns only a container that captures the status bar
// appearance.
void QKPhotoPreviewViewControllerInteractiveTransitioning::fixCancellationStatusBarAppearanceBug(
    const Context& context) {
  if (!context) return;
  auto to = context->toViewController();
  auto from = std::dynamic_pointer_cast<QKPhotoPreviewNavigationController>(context->fromViewController());
  if (!to || !from || !from->modalPresentationCapturesStatusBarAppearance()) return;
  auto& application = UIApplication::sharedApplication();
  application.setStatusBarStyle(from->preferredStatusBarStyle());
  application.setStatusBarHidden(from->prefersStatusBarHidden(), UIStatusBarAnimation::None);
}

void QKPhotoPreviewViewControllerInteractiveTransitioning::didPanWithPanGestureRecognizer(
    UIPanGestureRecognizer& pan, const std::shared_ptr<UIView>& viewToPan, CGPoint anchorPoint) {
  auto context = transitionContext_;
  auto fromView = context ? context->fromView() : nullptr;
  if (!fromView || !viewToPan) return;
  const CGPoint translation = pan.translationInView(fromView.get());
  // Only the vertical part of the drag is used; the view stays on the anchor's x.
  viewToPan->setCenter({anchorPoint.x, anchorPoint.y + translation.y});
  const double delta = viewToPan->center().y - anchorPoint.y;
  const UIColor background = fromView->backgroundColor().value_or(UIColor::blackColor());
  // withAlpha replaces the old alpha instead of multiplying it, so repeated calls do not darken or
  // fade the colour step by step.
  fromView->setBackgroundColor(
      withAlpha(background, _backgroundAlphaForPanningWithVerticalDelta(delta, fromView->bounds().height())));
  if (pan.state() == UIGestureRecognizerState::Ended) _finishPanWithPanGestureRecognizer(pan, delta, viewToPan, anchorPoint);
}

void QKPhotoPreviewViewControllerInteractiveTransitioning::_finishPanWithPanGestureRecognizer(
    UIPanGestureRecognizer& pan, double delta, const std::shared_ptr<UIView>& viewToPan, CGPoint anchorPoint) {
  auto context = transitionContext_;
  auto fromView = context->fromView();
  const double height = fromView->bounds().height();
  const double velocity = std::fabs(pan.velocityInView(pan.view().get()).y);
  const bool dismiss = dismissesWithVerticalDelta(delta, height);
  if (dismiss && shouldAnimateUsingAnimator && animator) {
    // Cleared first, so that further pan events find no context and leave the view to the
    // animator. The local copy keeps the context alive for the call.
    transitionContext_.reset();
    animator->animateTransition(context);
    return;
  }
  CGPoint target = anchorPoint;
  if (dismiss) {
    const CGRect frame = fromView->frame();
    // One full height from the centre in the direction of the pull: with height 667 and a downward
    // pull, y goes from 333.5 to 1000.5, past the edge.
    target = {frame.midX(), frame.midY() + (delta >= 0 ? height : -height)};
  }
  const double distance = std::fabs(target.y - viewToPan->center().y);
  lastFinishDuration_ = finishDuration(dismiss, distance, velocity);
  const UIColor background = fromView->backgroundColor().value_or(UIColor::blackColor());
  // The completion holds the context strongly but this object weakly, so the transition is still
  // completed if this object goes away first.
  std::weak_ptr<QKPhotoPreviewViewControllerInteractiveTransitioning> weak =
      sharedAs<QKPhotoPreviewViewControllerInteractiveTransitioning>();
  UIView::animateWithDuration(
      lastFinishDuration_, 0, UIViewAnimationOptionCurveEaseOut,
      [viewToPan, fromView, target, background, dismiss] {
        viewToPan->setCenter(target);
        fromView->setBackgroundColor(withAlpha(background, dismiss ? 0 : 1));
      },
      [weak, context, dismiss](bool) {
        auto self = weak.lock();
        if (dismiss) {
          context->finishInteractiveTransition();
        } else {
          context->cancelInteractiveTransition();
          if (!isRadar20070670Fixed()) fixCancellationStatusBarAppearanceBug(context);
        }
        // Restored whether the pull closed the previewer or not.
        if (self && self->viewToHideWhenBeginningTransition) self->viewToHideWhenBeginningTransition->setAlpha(1);
        if (dismiss)
          if (auto from = context->fromView()) from->removeFromSuperview();
        // Reports success only if the pull closed the previewer and the context was not cancelled
        // in the meantime.
        context->completeTransition(dismiss && !context->transitionWasCancelled());
        // The comparison keeps a newer transition's context from being cleared by the end of an
        // older one.
        if (self && self->transitionContext_ == context) self->transitionContext_.reset();
      });
}
