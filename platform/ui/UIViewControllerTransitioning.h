#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/foundation/Object.h"
#include "platform/ui/UIView.h"

namespace platform {

class UIViewController;

// What an animator of a custom presentation works in: the container view
// that holds the moving views, and the call that ends the transition.
class UIViewControllerContextTransitioning : public Object {
  QK_OBJECT(UIViewControllerContextTransitioning)

 public:
  UIViewControllerContextTransitioning(std::shared_ptr<UIView> container,
                                       std::function<void(bool)> completion)
      : container_(std::move(container)), completion_(std::move(completion)) {}

  const std::shared_ptr<UIView>& containerView() const { return container_; }
  // Ends the transition; only the first call counts.
  void completeTransition(bool didComplete) {
    if (complete_) return;
    complete_ = true;
    if (auto completion = std::exchange(completion_, nullptr)) completion(didComplete);
  }
  bool isComplete() const { return complete_; }

  // The controller leaving and the one arriving, and their views (none
  // where the platform gives none: the presenter's view stays put).
  std::shared_ptr<UIViewController> fromViewController() const { return from_.lock(); }
  std::shared_ptr<UIViewController> toViewController() const { return to_.lock(); }
  std::shared_ptr<UIView> fromView() const { return fromView_.lock(); }
  std::shared_ptr<UIView> toView() const { return toView_.lock(); }
  void setControllers(const std::shared_ptr<UIViewController>& from, const std::shared_ptr<UIView>& fromView,
                      const std::shared_ptr<UIViewController>& to, const std::shared_ptr<UIView>& toView) {
    from_ = from;
    fromView_ = fromView;
    to_ = to;
    toView_ = toView;
  }
  // Where a controller's view ends: the container's bounds.
  CGRect finalFrame() const { return container_ ? container_->bounds() : CGRect{}; }

  // An interactive transition is finished or cancelled by its interaction
  // controller before it is completed.
  bool isInteractive() const { return interactive_; }
  void setInteractive(bool interactive) { interactive_ = interactive; }
  bool transitionWasCancelled() const { return cancelled_; }
  void updateInteractiveTransition(double percent) { percent_ = percent; }
  double percentComplete() const { return percent_; }
  void finishInteractiveTransition() { cancelled_ = false; }
  void cancelInteractiveTransition() { cancelled_ = true; }

 private:
  std::shared_ptr<UIView> container_;
  std::function<void(bool)> completion_;
  bool complete_ = false;
  std::weak_ptr<UIViewController> from_;
  std::weak_ptr<UIViewController> to_;
  std::weak_ptr<UIView> fromView_;
  std::weak_ptr<UIView> toView_;
  bool interactive_ = false;
  bool cancelled_ = false;
  double percent_ = 0;
};

// Moves the views of a custom presentation or dismissal, then completes
// the context. The defaults take no time and move nothing.
class UIViewControllerAnimatedTransitioning {
 public:
  virtual ~UIViewControllerAnimatedTransitioning() = default;
  virtual double transitionDuration(UIViewControllerContextTransitioning* /*context*/) {
    return 0;
  }
  virtual void animateTransition(
      const std::shared_ptr<UIViewControllerContextTransitioning>& context) {
    if (context) context->completeTransition(true);
  }
};

// Drives a change of screens by the user's gesture (a navigation
// controller only asks for it); it finishes or cancels the
// context, then completes it. A cancelled dismissal leaves the controller
// presented.
class UIViewControllerInteractiveTransitioning {
 public:
  virtual ~UIViewControllerInteractiveTransitioning() = default;
  virtual void startInteractiveTransition(
      const std::shared_ptr<UIViewControllerContextTransitioning>& /*context*/) {}
};

// Hands out the animators of a controller presented in the custom style;
// none leaves the platform's own transition.
class UIViewControllerTransitioningDelegate {
 public:
  virtual ~UIViewControllerTransitioningDelegate() = default;
  virtual std::shared_ptr<UIViewControllerAnimatedTransitioning>
  animationControllerForPresentedController(UIViewController& /*presented*/,
                                            UIViewController& /*presenting*/,
                                            UIViewController& /*source*/) {
    return nullptr;
  }
  virtual std::shared_ptr<UIViewControllerAnimatedTransitioning>
  animationControllerForDismissedController(UIViewController& /*dismissed*/) {
    return nullptr;
  }
  virtual std::shared_ptr<UIViewControllerInteractiveTransitioning> interactionControllerForDismissal(
      const std::shared_ptr<UIViewControllerAnimatedTransitioning>& /*animator*/) {
    return nullptr;
  }
};

}  // namespace platform
