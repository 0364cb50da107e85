/*
 * Plays the move of a preview into or out of the floating ball by animating the path of a
 * shape-layer mask between two rounded rectangles while a black cover fades. animateTransition
 * stacks the views, sets the mask and starts both animations; animationDidStop completes the
 * context kept from that call, then takes the mask and the cover away. The direction comes from
 * push_, the one thing in which the push and pop classes differ.
 */
#include "preview/float/QKFloatBallTransition.h"

#include <algorithm>

#include "platform/graphics/UIBezierPath.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIWindow.h"
#include "preview/float/QKPreviewFloatManager.h"

QK_CLASS(QKFloatBallTransition, platform::Object);
QK_CLASS(QKTransitionPush, QKFloatBallTransition);
QK_CLASS(QKTransitionPop, QKFloatBallTransition);

const std::shared_ptr<platform::UIView>& QKFloatBallTransition::coverView() {
  if (coverView_) return coverView_;
  coverView_ = std::make_shared<platform::UIView>();
  coverView_->setFrame(platform::UIScreen::mainScreen().bounds());
  coverView_->setBackgroundColor(platform::UIColor::blackColor());
  // The cover starts at the value its fade leaves from: 0 on a push, which darkens to 0.5, and 0.5
  // on a pop, which clears to 0.
  coverView_->setAlpha(push_ ? 0 : 0.5);
  return coverView_;
}

void QKFloatBallTransition::animateTransition(
    const std::shared_ptr<platform::UIViewControllerContextTransitioning>& context) {
  // animationDidStop is not handed the context, so it is kept here for it.
  transitionContext_ = context;
  if (!context) return;
  auto container = context->containerView();
  auto fromView = context->fromView();
  auto toView = context->toView();
  auto cover = coverView();
  // No animation will run to reach animationDidStop, so the transition is completed here.
  if (!container || !fromView || !toView) {
    context->completeTransition(true);
    return;
  }
  // Back to front.
  for (const auto& view : push_ ? std::vector{fromView, cover, toView} : std::vector{toView, cover, fromView})
    container->addSubview(view);

  auto masked = push_ ? toView : fromView;
  auto ball = QKPreviewFloatManager::shareInstance()->floatBall();
  platform::CGRect ballRect = ball->frame();
  // The mask's path is in the masked view's coordinates, so the ball's rectangle is converted from
  // the window's.
  if (auto window = platform::UIApplication::sharedApplication().keyWindow())
    ballRect = window->convertRectToView(ballRect, masked.get());
  const platform::CGRect screen = platform::UIScreen::mainScreen().bounds();
  const platform::CGFloat longer = std::max(screen.width(), screen.height());
  using platform::UIBezierPath;
  // A pop starts from a square on the longer side: on a 400 by 800 screen it is 800 by 800, which
  // covers the screen in either orientation.
  const UIBezierPath start = push_ ? UIBezierPath::bezierPathWithRoundedRect(ballRect, ballRect.height() / 2)
                                   : UIBezierPath::bezierPathWithRoundedRect({0, 0, longer, longer},
                                                                             ballRect.height() / 2);
  const UIBezierPath end =
      push_ ? UIBezierPath::bezierPathWithRoundedRect({0, 0, screen.width(), screen.height()}, ballRect.width() / 2)
            : UIBezierPath::bezierPathWithRoundedRect(ballRect, ballRect.height() / 2);

  auto mask = std::make_shared<platform::CAShapeLayer>();
  // The layer holds the final path from the start; the animation overrides it only while it runs,
  // so the view does not jump back when it ends.
  mask->setBezierPath(end);
  masked->layer().setMask(mask);
  auto animation = platform::CABasicAnimation::animationWithKeyPath("path");
  animation->setFromPath(start);
  animation->setToPath(end);
  animation->setDuration(kDuration);
  animation->setTimingFunction(platform::CAMediaTimingFunctionName::EaseInEaseOut);
  animation->setDelegate(sharedAs<QKFloatBallTransition>());
  mask->addAnimation(animation, kPathAnimationKey);
  const double coverTo = push_ ? 0.5 : 0;
  platform::UIView::animateWithDuration(kDuration, [cover, coverTo] { cover->setAlpha(coverTo); });
}

void QKFloatBallTransition::animationDidStop(platform::CABasicAnimation&, bool) {
  auto context = transitionContext_;
  if (!context) return;
  context->completeTransition(true);
  if (auto view = context->fromView()) view->layer().setMask(nullptr);
  if (auto view = context->toView()) view->layer().setMask(nullptr);
  if (coverView_) coverView_->removeFromSuperview();
}
