#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/ui/UIViewControllerTransitioning.h"

namespace platform {
class UIPanGestureRecognizer;
}  // namespace platform

// Pull to close: while the user drags, the pictures follow the finger
// vertically and the dark background fades; on release the previewer goes
// (past 50 points of a 667-point height, in proportion) or springs back.
// Main thread only.
class QKPhotoPreviewViewControllerInteractiveTransitioning : public platform::Object,
                                                             public platform::UIViewControllerInteractiveTransitioning {
  QK_OBJECT(QKPhotoPreviewViewControllerInteractiveTransitioning)

 public:
  using Context = std::shared_ptr<platform::UIViewControllerContextTransitioning>;

  bool shouldAnimateUsingAnimator = false;
  std::shared_ptr<platform::UIViewControllerAnimatedTransitioning> animator;
  std::shared_ptr<platform::UIView> viewToHideWhenBeginningTransition;
  const Context& transitionContext() const { return transitionContext_; }

  void startInteractiveTransition(const Context& context) override;
  void didPanWithPanGestureRecognizer(platform::UIPanGestureRecognizer& pan,
                                      const std::shared_ptr<platform::UIView>& viewToPan,
                                      platform::CGPoint anchorPoint);
  static double _backgroundAlphaForPanningWithVerticalDelta(double delta, double height);
  // Whether a release after that drag closes the previewer.
  static bool dismissesWithVerticalDelta(double delta, double height);
  // How long the release's movement takes: to leave, distance over speed
  // (at most 0.45 s, 0.45 s without speed); back, 0.2 s plus 0.00007 s per
  // point per second.
  static double finishDuration(bool dismissing, double distance, double velocity);
  // What the last release did.
  double lastFinishDuration() const { return lastFinishDuration_; }

  // Systems before 8.3 lose the status bar's look of a modal presentation
  // when its interactive dismissal is cancelled; worked out once.
  static bool isRadar20070670Fixed();
  // After a cancelled pull on such a system: the presentation that keeps
  // its own status-bar look gives it back to the status bar.
  static void fixCancellationStatusBarAppearanceBug(const Context& context);

 private:
  void _finishPanWithPanGestureRecognizer(platform::UIPanGestureRecognizer& pan, double verticalDelta,
                                          const std::shared_ptr<platform::UIView>& viewToPan,
                                          platform::CGPoint anchorPoint);

  Context transitionContext_;
  double lastFinishDuration_ = 0;
};
