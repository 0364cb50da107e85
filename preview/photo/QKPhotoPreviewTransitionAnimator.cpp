/*
 * Runs a transition as a fade of the previewer's view, joined by a zoom when both a starting and
 * an ending view are set. The zoom moves temporary copies inside the container while the real
 * views are made transparent, then removes the copies and brings the real views back. Whichever of
 * the two animations is the last to end calls _completeTransitionWithTransitionContext, which
 * settles an interactive transition and reports the result to the context.
 */
#include "preview/photo/QKPhotoPreviewTransitionAnimator.h"

#include <algorithm>

#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UIViewSnapshot.h"

using namespace platform;

QK_CLASS(QKPhotoPreviewTransitionAnimator, platform::Object);

double QKPhotoPreviewTransitionAnimator::transitionDuration(UIViewControllerContextTransitioning*) {
  return shouldPerformZoomingAnimation() ? animationDurationWithZooming : animationDurationWithoutZooming;
}

double QKPhotoPreviewTransitionAnimator::_fadeDurationForTransitionContext(UIViewControllerContextTransitioning* context) {
  const double duration = transitionDuration(context);
  // Beside a zoom the fade takes just part of the time: with the defaults 0.5 * 4/9, about 0.22 s.
  // Alone it takes the whole 0.3 s.
  return shouldPerformZoomingAnimation() ? duration * fadeRatio_ : duration;
}

void QKPhotoPreviewTransitionAnimator::animateTransition(const Context& context) {
  if (!context) return;
  const auto& container = context->containerView();
  auto toView = context->toView();
  auto fromView = context->fromView();
  if (toView && container) {
    toView->setFrame(context->finalFrame());
    // During a dismissal the view underneath may already be in the container; adding it again
    // would move it to the front.
    if (!toView->isDescendantOfView(container.get())) container->addSubview(toView);
  }
  if (dismissing && fromView && container) container->addSubview(fromView);  // to the front
  const double duration = transitionDuration(context.get());
  const bool zooming = shouldPerformZoomingAnimation();
  auto faded = dismissing ? fromView : toView;
  // Copied, so the animation block uses the direction this transition began with, even if
  // dismissing is changed later.
  const bool dismissal = dismissing;
  // The starting value of the fade, set outside the animation block so that it applies at once.
  if (faded) faded->setAlpha(dismissal ? 1 : 0);
  std::weak_ptr<QKPhotoPreviewTransitionAnimator> weak = sharedAs<QKPhotoPreviewTransitionAnimator>();
  UIView::animateWithDuration(
      _fadeDurationForTransitionContext(context.get()),
      [faded, dismissal] {
        if (faded) faded->setAlpha(dismissal ? 0 : 1);
      },
      [weak, context, zooming](bool) {
        // Completes the transition just when there is no zoom. With one, the fade ends earlier and
        // performZoom completes it, so the context is told once.
        if (auto self = weak.lock(); self && !zooming) self->_completeTransitionWithTransitionContext(context);
      });
  if (zooming) performZoom(context, duration);
}

void QKPhotoPreviewTransitionAnimator::performZoom(const Context& context, double duration) {
  const auto& container = context->containerView();
  // A view supplied for the animation is used as it is; otherwise a copy is made of the real view.
  auto startingCopy = startingViewForAnimation ? startingViewForAnimation : animationViewFromView(startingView);
  auto endingCopy = endingViewForAnimation ? endingViewForAnimation : animationViewFromView(endingView);
  // Without a container or both copies there is nothing to move, so the transition is completed at
  // once instead of being left open.
  if (!container || !startingCopy || !endingCopy) return _completeTransitionWithTransitionContext(context);
  // The real views are used directly from here on; the caller enters only when both are set.
  const CGAffineTransform finalTransform = endingView->transform();
  const CGRect start = startingCopy->frame();
  const double scale = start.height() > start.width()
                           ? start.width() / std::max(1.0, endingCopy->frame().width())
                           : start.height() / std::max(1.0, endingCopy->frame().height());
  (void)scale;  // drawing applies no transforms: the ending copy starts at the starting copy's size
  const CGPoint startCentre = _centerPointForView(startingView, container);
  startingCopy->setCenter(startCentre);
  // Saved before the frame is changed below, as this is the size the copy has to grow to.
  const CGRect endingBounds = endingCopy->bounds();
  // Lays the ending copy exactly over the starting one: a size of 100 by 80 around the centre (60,
  // 50) gives the frame (10, 10, 100, 80).
  endingCopy->setFrame({startCentre.x - start.width() / 2, startCentre.y - start.height() / 2, start.width(),
                        start.height()});
  endingCopy->setAlpha(0);
  container->addSubview(startingCopy);
  container->addSubview(endingCopy);
  // Hides the originals once the copies have been taken, so the picture is not seen twice.
  endingView->setAlpha(0);
  startingView->setAlpha(0);
  const UIViewAnimationOptions options = UIViewAnimationOptionBeginFromCurrentState | UIViewAnimationOptionAllowAnimatedContent;
  // The ending copy fades in first and the starting copy fades out afterwards, so the background
  // does not show through between them. With the defaults this takes 0.5 * 0.1 = 0.05 s and then
  // 0.5 * 0.05 = 0.025 s.
  UIView::animateWithDuration(
      duration * endingFadeInRatio_, 0, options, [endingCopy] { endingCopy->setAlpha(1); },
      [startingCopy, duration, ratio = startingFadeOutRatio_](bool) {
        UIView::animateWithDuration(
            duration * ratio, 0, options, [startingCopy] { startingCopy->setAlpha(0); },
            [startingCopy](bool) { startingCopy->removeFromSuperview(); });
      });
  const CGPoint endCentre = _centerPointForView(endingView, container);
  std::weak_ptr<QKPhotoPreviewTransitionAnimator> weak = sharedAs<QKPhotoPreviewTransitionAnimator>();
  // Local copies for the completion block, so the views made transparent above are the ones
  // restored, even if the animator's members have been replaced or the animator is gone.
  auto endingView = this->endingView, startingView = this->startingView;
  UIView::animateWithDuration(
      duration, 0, options,
      [endingCopy, startingCopy, finalTransform, endCentre, endingBounds] {
        endingCopy->setTransform(finalTransform);
        endingCopy->setFrame({endCentre.x - endingBounds.width() / 2, endCentre.y - endingBounds.height() / 2,
                              endingBounds.width(), endingBounds.height()});
        // The starting copy follows the same path, keeping the two aligned while they cross-fade.
        startingCopy->setFrame(endingCopy->frame());
      },
      [weak, context, endingCopy, endingView, startingView](bool) {
        endingCopy->setHidden(true);
        endingCopy->removeFromSuperview();
        if (endingView) endingView->setAlpha(1);
        if (startingView) startingView->setAlpha(1);
        if (auto self = weak.lock()) self->_completeTransitionWithTransitionContext(context);
      });
}

QKPhotoPreviewTransitionAnimator::View QKPhotoPreviewTransitionAnimator::animationViewFromView(const View& view) {
  if (!view) return nullptr;
  View copy;
  // An image view gives its full image, which is laid out anew as the frame grows; other views,
  // and image views without an image, are captured as a snapshot.
  if (auto imageView = std::dynamic_pointer_cast<UIImageView>(view); imageView && imageView->image()) {
    auto image = std::make_shared<UIImageView>();
    image->setImage(imageView->image());
    image->setFrame(view->frame());
    copy = image;
  } else {
    auto snapshot = std::make_shared<UIImageView>();
    snapshot->setImage(snapshotView(*view));
    snapshot->setFrame(view->frame());
    copy = snapshot;
  }
  // Corners, clipping, content mode and transform are taken over so that the copy looks like the
  // view it replaces.
  copy->layer().setCornerRadius(view->layer().cornerRadius());
  copy->layer().setMasksToBounds(view->layer().masksToBounds());
  copy->setContentMode(view->contentMode());
  copy->setTransform(view->transform());
  return copy;
}

CGPoint QKPhotoPreviewTransitionAnimator::_centerPointForView(const View& view, const View& container) {
  if (!view) return {};
  CGPoint centre = view->center();
  auto superview = view->superview();
  if (auto scroll = std::dynamic_pointer_cast<UIScrollView>(superview); scroll && scroll->zoomScale() != 1.0) {
    // Moves the point by the distance between the middle of the visible area and the middle of the
    // content. With bounds 300, content 200 and offset 0 this adds 50, so a centre at 100 becomes
    // 150, the middle of the visible area.
    centre.x += (scroll->bounds().width() - scroll->contentSize().width) / 2 + scroll->contentOffset().x;
    centre.y += scroll->contentOffset().y + (scroll->bounds().height() - scroll->contentSize().height) / 2;
  }
  if (!superview || !container) return centre;
  // A view's centre is given in its superview's coordinates, so the conversion starts from the
  // superview.
  return superview->convertPointToView(centre, container.get());
}

void QKPhotoPreviewTransitionAnimator::_completeTransitionWithTransitionContext(const Context& context) {
  if (!context) return;
  // Read before the calls below, which all depend on the outcome.
  const bool cancelled = context->transitionWasCancelled();
  if (context->isInteractive()) {
    if (cancelled)
      context->cancelInteractiveTransition();
    else
      context->finishInteractiveTransition();
  }
  // A finished dismissal takes the previewer's view away.
  if (dismissing && !cancelled)
    if (auto from = context->fromView()) from->removeFromSuperview();
  // Comes last, since it tells UIKit that the view hierarchy is settled. A cancelled transition
  // reports false and leaves the previewer's view in place.
  context->completeTransition(!cancelled);
}
