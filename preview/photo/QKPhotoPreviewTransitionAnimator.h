#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/ui/UIViewControllerTransitioning.h"

// The previewer's presentation and dismissal: its view fades, and when
// both ends are known the picture zooms from the starting view to the
// ending one. Main thread only.
class QKPhotoPreviewTransitionAnimator : public platform::Object, public platform::UIViewControllerAnimatedTransitioning {
  QK_OBJECT(QKPhotoPreviewTransitionAnimator)

 public:
  using View = std::shared_ptr<platform::UIView>;
  using Context = std::shared_ptr<platform::UIViewControllerContextTransitioning>;

  bool shouldPerformZoomingAnimation() const { return startingView && endingView; }
  View startingView;
  View endingView;
  bool dismissing = false;
  bool isDismissing() const { return dismissing; }
  View startingViewForAnimation;
  View endingViewForAnimation;
  double animationDurationWithZooming = 0.5;
  double animationDurationWithoutZooming = 0.3;
  double animationDurationFadeRatio() const { return fadeRatio_; }
  void setAnimationDurationFadeRatio(double ratio) { fadeRatio_ = std::min(ratio, 1.0); }
  double animationDurationEndingViewFadeInRatio() const { return endingFadeInRatio_; }
  void setAnimationDurationEndingViewFadeInRatio(double ratio) { endingFadeInRatio_ = std::min(ratio, 1.0); }
  double animationDurationStartingViewFadeOutRatio() const { return startingFadeOutRatio_; }
  void setAnimationDurationStartingViewFadeOutRatio(double ratio) { startingFadeOutRatio_ = std::min(ratio, 1.0); }
  double zoomingAnimationSpringDamping = 0.9;

  double transitionDuration(platform::UIViewControllerContextTransitioning* context) override;
  void animateTransition(const Context& context) override;
  double _fadeDurationForTransitionContext(platform::UIViewControllerContextTransitioning* context);
  // A copy of the view to move during the zoom: an image view's image, else
  // a snapshot; none for no view.
  static View animationViewFromView(const View& view);
  // The view's centre in the container, corrected inside a zoomed scroll view.
  static platform::CGPoint _centerPointForView(const View& view, const View& container);
  void _completeTransitionWithTransitionContext(const Context& context);

 private:
  void performZoom(const Context& context, double duration);

  double fadeRatio_ = 4.0 / 9.0;
  double endingFadeInRatio_ = 0.1;
  double startingFadeOutRatio_ = 0.05;
};
