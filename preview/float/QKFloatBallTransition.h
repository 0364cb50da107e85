#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/UIViewControllerTransitioning.h"

// What the ball's push and pop share: a rounded mask between the ball's
// rectangle and the whole screen over a black cover that fades, 0.4 s. A new
// animator serves one transition and leaves no mask or cover behind.
class QKFloatBallTransition : public platform::Object,
                              public platform::CAAnimationDelegate,
                              public platform::UIViewControllerAnimatedTransitioning {
  QK_OBJECT(QKFloatBallTransition)

 public:
  static constexpr double kDuration = 0.4;
  static constexpr const char* kPathAnimationKey = "path";

  const std::shared_ptr<platform::UIViewControllerContextTransitioning>& transitionContext() const {
    return transitionContext_;
  }
  // Made on first use over the main screen.
  const std::shared_ptr<platform::UIView>& coverView();

  double transitionDuration(platform::UIViewControllerContextTransitioning*) override { return kDuration; }
  void animateTransition(const std::shared_ptr<platform::UIViewControllerContextTransitioning>& context) override;
  void animationDidStop(platform::CABasicAnimation& animation, bool finished) override;

 protected:
  explicit QKFloatBallTransition(bool push) : push_(push) {}

 private:
  bool push_;
  std::shared_ptr<platform::UIViewControllerContextTransitioning> transitionContext_;
  std::shared_ptr<platform::UIView> coverView_;
};

// A parked preview growing out of the ball.
class QKTransitionPush : public QKFloatBallTransition {
  QK_OBJECT(QKTransitionPush)

 public:
  QKTransitionPush() : QKFloatBallTransition(true) {}
};

// A parked preview shrinking into the ball.
class QKTransitionPop : public QKFloatBallTransition {
  QK_OBJECT(QKTransitionPop)

 public:
  QKTransitionPop() : QKFloatBallTransition(false) {}
};
