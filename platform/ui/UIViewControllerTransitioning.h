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

 private:
  std::shared_ptr<UIView> container_;
  std::function<void(bool)> completion_;
  bool complete_ = false;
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
};

}  // namespace platform
