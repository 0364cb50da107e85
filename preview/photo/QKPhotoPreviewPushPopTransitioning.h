/*
 * Declares a navigation delegate that owns one animator and one interactive controller and hands
 * them to the navigation controller as base-class pointers. The views to zoom between are kept on
 * the animator, not here, so setting them through this class or on the animator itself comes to
 * the same thing.
 */
#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/ui/UINavigationController.h"
#include "preview/photo/QKPhotoPreviewTransitionAnimator.h"
#include "preview/photo/QKPhotoPreviewViewControllerInteractiveTransitioning.h"

namespace platform {
// A forward declaration is enough, as the recognizer is only taken by reference here.
class UIPanGestureRecognizer;
}  // namespace platform

// The same zoom for a previewer that is pushed and popped: every pop is
// offered the pull to close. Main thread only.
class QKPhotoPreviewPushPopTransitioning : public platform::Object, public platform::UINavigationControllerDelegate {
  QK_OBJECT(QKPhotoPreviewPushPopTransitioning)

 public:
  // Creates the animator on first call and returns the same one from then on, so settings such as
  // durations survive between transitions.
  const std::shared_ptr<QKPhotoPreviewTransitionAnimator>& animator();
  const std::shared_ptr<QKPhotoPreviewViewControllerInteractiveTransitioning>& interactiveTransitioning();
  std::shared_ptr<platform::UIView> startingView() { return animator()->startingView; }
  // Either view may be null; the animator then fades without zooming. Set both before the
  // transition starts, since the animator reads them when it begins.
  void setStartingView(std::shared_ptr<platform::UIView> view) { animator()->startingView = std::move(view); }
  std::shared_ptr<platform::UIView> endingView() { return animator()->endingView; }
  void setEndingView(std::shared_ptr<platform::UIView> view) { animator()->endingView = std::move(view); }

  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning> navigationControllerAnimationControllerForOperation(
      platform::UINavigationController&, platform::UINavigationControllerOperation operation, platform::UIViewController&,
      platform::UIViewController&) override;
  std::shared_ptr<platform::UIViewControllerInteractiveTransitioning>
  navigationControllerInteractionControllerForAnimationController(
      platform::UINavigationController&, const std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>&) override;
  void didPanWithPanGestureRecognizer(platform::UIPanGestureRecognizer& pan,
                                      const std::shared_ptr<platform::UIView>& viewToPan, platform::CGPoint anchorPoint);

 private:
  // Null until the getter is first called; use animator() rather than this member, also inside the
  // class.
  std::shared_ptr<QKPhotoPreviewTransitionAnimator> animator_;
  std::shared_ptr<QKPhotoPreviewViewControllerInteractiveTransitioning> interactive_;
};
