/*
 * Declares the object that UIKit asks how a previewer is to appear and disappear. The starting and
 * ending views handed to it are stored in the animator, not here, and are read from there when a
 * dismissal's interaction is prepared. Set them before the transition begins, and set the forced
 * non-interactive flag before UIKit asks for the interaction.
 */
#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/ui/UIViewControllerTransitioning.h"
#include "preview/photo/QKPhotoPreviewTransitionAnimator.h"
#include "preview/photo/QKPhotoPreviewViewControllerInteractiveTransitioning.h"

namespace platform {
class UIPanGestureRecognizer;
}  // namespace platform

// The previewer's transitioning delegate for its modal presentation: the
// one animator both ways, and the pull to close as the dismissal's
// interaction unless a dismissal in code forced it off. Main thread only.
class QKPhotoPreviewViewControllerTransitioning : public platform::Object,
                                                  public platform::UIViewControllerTransitioningDelegate {
  QK_OBJECT(QKPhotoPreviewViewControllerTransitioning)

 public:
  // Returns a reference to the member itself, so it is valid only as long as this object lives.
  const std::shared_ptr<QKPhotoPreviewTransitionAnimator>& animator();
  const std::shared_ptr<QKPhotoPreviewViewControllerInteractiveTransitioning>& interactiveTransitioning();
  // Goes through animator(), so even reading a view creates the animator if there is none yet.
  std::shared_ptr<platform::UIView> startingView() { return animator()->startingView; }
  void setStartingView(std::shared_ptr<platform::UIView> view) { animator()->startingView = std::move(view); }
  std::shared_ptr<platform::UIView> endingView() { return animator()->endingView; }
  void setEndingView(std::shared_ptr<platform::UIView> view) { animator()->endingView = std::move(view); }
  bool forcesNonInteractiveDismissal() const { return forcesNonInteractiveDismissal_; }
  // Stays as set until the next call; nothing in this class resets it after a dismissal.
  void setForcesNonInteractiveDismissal(bool forces) { forcesNonInteractiveDismissal_ = forces; }

  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning> animationControllerForPresentedController(
      platform::UIViewController&, platform::UIViewController&, platform::UIViewController&) override;
  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning> animationControllerForDismissedController(
      platform::UIViewController&) override;
  // The animator passed in becomes the interaction's animator, but the views are taken from this
  // object's own animator().
  std::shared_ptr<platform::UIViewControllerInteractiveTransitioning> interactionControllerForDismissal(
      const std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>& animator) override;
  // May come before UIKit has asked for an interaction, in which case this call creates it.
  void didPanWithPanGestureRecognizer(platform::UIPanGestureRecognizer& pan,
                                      const std::shared_ptr<platform::UIView>& viewToPan, platform::CGPoint anchorPoint);

  // Both delegates prepare the interaction the same way.
  static void prepareInteraction(QKPhotoPreviewTransitionAnimator& animator,
                                 const std::shared_ptr<platform::UIViewControllerAnimatedTransitioning>& passed,
                                 QKPhotoPreviewViewControllerInteractiveTransitioning& interaction);

 private:
  std::shared_ptr<QKPhotoPreviewTransitionAnimator> animator_;
  std::shared_ptr<QKPhotoPreviewViewControllerInteractiveTransitioning> interactive_;
  // False by default, so a dismissal gets the interaction unless a caller asks otherwise.
  bool forcesNonInteractiveDismissal_ = false;
};
