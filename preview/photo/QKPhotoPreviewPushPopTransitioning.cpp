/*
 * Supplies a navigation controller with the zoom animator and, for pops, the interactive
 * controller driven by a pan. One animator and one interactive controller serve all transitions,
 * so the views set on them carry over. The direction recorded when the animation is requested
 * decides whether the later interaction request gets an answer.
 */
#include "preview/photo/QKPhotoPreviewPushPopTransitioning.h"

#include "platform/runtime/ClassBuilder.h"
#include "preview/photo/QKPhotoPreviewViewControllerTransitioning.h"

using namespace platform;

QK_CLASS(QKPhotoPreviewPushPopTransitioning, platform::Object);

const std::shared_ptr<QKPhotoPreviewTransitionAnimator>& QKPhotoPreviewPushPopTransitioning::animator() {
  if (!animator_) animator_ = std::make_shared<QKPhotoPreviewTransitionAnimator>();
  return animator_;
}

const std::shared_ptr<QKPhotoPreviewViewControllerInteractiveTransitioning>&
QKPhotoPreviewPushPopTransitioning::interactiveTransitioning() {
  if (!interactive_) interactive_ = std::make_shared<QKPhotoPreviewViewControllerInteractiveTransitioning>();
  return interactive_;
}

std::shared_ptr<UIViewControllerAnimatedTransitioning>
QKPhotoPreviewPushPopTransitioning::navigationControllerAnimationControllerForOperation(
    UINavigationController&, UINavigationControllerOperation operation, UIViewController&, UIViewController&) {
  // Anything other than a push counts as dismissing. The value stays on the shared animator until
  // the next operation.
  animator()->dismissing = operation != UINavigationControllerOperation::Push;
  return animator();
}

std::shared_ptr<UIViewControllerInteractiveTransitioning>
QKPhotoPreviewPushPopTransitioning::navigationControllerInteractionControllerForAnimationController(
    UINavigationController&, const std::shared_ptr<UIViewControllerAnimatedTransitioning>& passed) {
  // Relies on the animation request having come first, as UIKit does it. A null answer lets a push
  // run without interaction.
  if (!animator()->dismissing) return nullptr;
  // Links the animator and the controller for this pop before the controller is handed out.
  QKPhotoPreviewViewControllerTransitioning::prepareInteraction(*animator(), passed, *interactiveTransitioning());
  return interactiveTransitioning();
}

void QKPhotoPreviewPushPopTransitioning::didPanWithPanGestureRecognizer(UIPanGestureRecognizer& pan,
                                                                        const std::shared_ptr<UIView>& viewToPan,
                                                                        CGPoint anchorPoint) {
  // May arrive before any pop was requested; the getter then creates the controller, and the later
  // pop receives that same one.
  interactiveTransitioning()->didPanWithPanGestureRecognizer(pan, viewToPan, anchorPoint);
}
