/*
 * Gives UIKit one animator for both presenting and dismissing, and one interaction for a dismissal
 * driven by a pan. Asking for an animation controller sets the animator's direction, and asking
 * for the dismissal's interaction fills that interaction from the animator's views just before
 * returning it. Pans go to the same interaction object, so the gesture and the transition share
 * one state.
 */
#include "preview/photo/QKPhotoPreviewViewControllerTransitioning.h"

#include "platform/runtime/ClassBuilder.h"

using namespace platform;

QK_CLASS(QKPhotoPreviewViewControllerTransitioning, platform::Object);

const std::shared_ptr<QKPhotoPreviewTransitionAnimator>& QKPhotoPreviewViewControllerTransitioning::animator() {
  // Made on first use and then kept, so views stored in it before a transition are still there
  // when the transition runs.
  if (!animator_) animator_ = std::make_shared<QKPhotoPreviewTransitionAnimator>();
  return animator_;
}

const std::shared_ptr<QKPhotoPreviewViewControllerInteractiveTransitioning>&
QKPhotoPreviewViewControllerTransitioning::interactiveTransitioning() {
  if (!interactive_) interactive_ = std::make_shared<QKPhotoPreviewViewControllerInteractiveTransitioning>();
  return interactive_;
}

std::shared_ptr<UIViewControllerAnimatedTransitioning> QKPhotoPreviewViewControllerTransitioning::
    animationControllerForPresentedController(UIViewController&, UIViewController&, UIViewController&) {
  // Written on each request, because the same animator may have served a dismissal before and
  // would still have the flag true.
  animator()->dismissing = false;
  return animator();
}

std::shared_ptr<UIViewControllerAnimatedTransitioning> QKPhotoPreviewViewControllerTransitioning::
    animationControllerForDismissedController(UIViewController&) {
  animator()->dismissing = true;
  return animator();
}

void QKPhotoPreviewViewControllerTransitioning::prepareInteraction(
    QKPhotoPreviewTransitionAnimator& animator, const std::shared_ptr<UIViewControllerAnimatedTransitioning>& passed,
    QKPhotoPreviewViewControllerInteractiveTransitioning& interaction) {
  animator.endingViewForAnimation = QKPhotoPreviewTransitionAnimator::animationViewFromView(animator.endingView);
  interaction.animator = passed;
  // The flag follows the ending view alone, while hiding a view, set next, needs both ends.
  interaction.shouldAnimateUsingAnimator = animator.endingView != nullptr;
  interaction.viewToHideWhenBeginningTransition = animator.startingView ? animator.endingView : nullptr;
}

std::shared_ptr<UIViewControllerInteractiveTransitioning> QKPhotoPreviewViewControllerTransitioning::
    interactionControllerForDismissal(const std::shared_ptr<UIViewControllerAnimatedTransitioning>& passed) {
  // With null UIKit runs the dismissal without interaction. Nothing is prepared on this path, so
  // the interaction keeps its earlier values.
  if (forcesNonInteractiveDismissal_) return nullptr;
  prepareInteraction(*animator(), passed, *interactiveTransitioning());
  return interactiveTransitioning();
}

void QKPhotoPreviewViewControllerTransitioning::didPanWithPanGestureRecognizer(UIPanGestureRecognizer& pan,
                                                                               const std::shared_ptr<UIView>& viewToPan,
                                                                               CGPoint anchorPoint) {
  interactiveTransitioning()->didPanWithPanGestureRecognizer(pan, viewToPan, anchorPoint);
}
