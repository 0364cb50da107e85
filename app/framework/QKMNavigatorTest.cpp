#include "app/framework/QKMNavigator.h"

#include <gtest/gtest.h>

#include "app/framework/QKMAppDelegate.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIWindow.h"
#include "testing/ProgrammingErrors.h"
#include "testing/RunLoop.h"

namespace {

using platform::UINavigationController;
using platform::UITabBarController;
using platform::UIViewController;

// Remembers how it was last asked to push.
class RecordingNavigationController : public UINavigationController {
 public:
  using UINavigationController::UINavigationController;
  void pushViewController(std::shared_ptr<UIViewController> controller, bool animated) override {
    lastPushAnimated = animated;
    UINavigationController::pushViewController(std::move(controller), animated);
  }
  std::optional<bool> lastPushAnimated;
};

class QKMNavigatorTest : public testing::Test {
 protected:
  void SetUp() override {
    reset();
    delegate_ = std::make_shared<QKMAppDelegate>();
    delegate_->setWindow(std::make_shared<platform::UIWindow>());
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
  }
  void TearDown() override { reset(); }

  static void reset() {
    qktest::pumpUntilIdle();
    platform::UIApplication::resetForTesting();
  }

  void show(std::shared_ptr<UIViewController> root) {
    delegate_->window()->setRootViewController(std::move(root));
    delegate_->window()->makeKeyAndVisible();
  }

  static std::shared_ptr<UIViewController> screen() { return std::make_shared<UIViewController>(); }

  QKMNavigator& navigator_ = QKMNavigator::sharedInstance();
  std::shared_ptr<QKMAppDelegate> delegate_;
};

TEST_F(QKMNavigatorTest, TopmostFollowsTabsStacksAndPresentedStacks) {
  auto pushed = screen();
  auto tabStack = std::make_shared<UINavigationController>(screen());
  tabStack->pushViewController(pushed, false);
  auto tabs = std::make_shared<UITabBarController>();
  tabs->setViewControllers({screen(), tabStack}, false);
  tabs->setSelectedIndex(1);
  show(tabs);
  EXPECT_EQ(navigator_.topmostNavigationController(), pushed);

  auto presentedTop = screen();
  auto presentedStack = std::make_shared<UINavigationController>(screen());
  presentedStack->pushViewController(presentedTop, false);
  pushed->presentViewController(presentedStack, false);
  EXPECT_EQ(navigator_.topmostNavigationController(), presentedTop);
}

TEST_F(QKMNavigatorTest, APresentedPlainScreenIsOnTop) {
  auto root = screen();
  show(std::make_shared<UINavigationController>(root));
  auto modal = screen();
  root->presentViewController(modal, false);
  EXPECT_EQ(navigator_.topmostNavigationController(), modal);
}

TEST_F(QKMNavigatorTest, APlainSelectedTabIsTopmostAndCannotBePushedOn) {
  auto plain = screen();
  auto tabs = std::make_shared<UITabBarController>();
  tabs->setViewControllers({plain}, false);
  show(tabs);
  EXPECT_EQ(navigator_.topmostNavigationController(), plain);
  auto next = screen();
  navigator_.pushServiceWithAnimated(next, false);
  EXPECT_EQ(next->parentViewController(), nullptr);
}

TEST_F(QKMNavigatorTest, APlainRootHasNoTopmostScreenAndPresentsNothing) {
  auto root = screen();
  show(root);
  EXPECT_EQ(navigator_.topmostNavigationController(), nullptr);
  navigator_.presentServiceWithAnimated(screen(), false);
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(QKMNavigatorTest, PushingSetsTheBottomBarFlagAndTheAnimation) {
  auto stack = std::make_shared<RecordingNavigationController>(screen());
  show(stack);
  struct Case {
    bool animated;
    bool hide;
  };
  for (const Case c : {Case{false, true}, Case{true, false}}) {
    auto next = screen();
    navigator_.pushServiceWithAnimated(next, c.animated, c.hide);
    EXPECT_EQ(stack->topViewController(), next);
    EXPECT_EQ(stack->lastPushAnimated, c.animated);
    EXPECT_EQ(next->hidesBottomBarWhenPushed(), c.hide);
  }
  // The short forms: hidden bar, and animated.
  auto hidden = screen();
  navigator_.pushServiceWithAnimated(hidden, false);
  EXPECT_TRUE(hidden->hidesBottomBarWhenPushed());
  auto animated = screen();
  navigator_.pushServiceWithHideBottomBarWhenPushed(animated, false);
  EXPECT_EQ(stack->lastPushAnimated, true);
  EXPECT_FALSE(animated->hidesBottomBarWhenPushed());
}

TEST_F(QKMNavigatorTest, PushingOntoAGivenStackUsesIt) {
  auto shown = std::make_shared<UINavigationController>(screen());
  show(shown);
  auto other = std::make_shared<UINavigationController>(screen());
  auto next = screen();
  navigator_.pushService(next, other, false, false);
  EXPECT_EQ(other->topViewController(), next);
  EXPECT_EQ(shown->viewControllers().size(), 1u);
}

TEST_F(QKMNavigatorTest, PresentingWrapsTheScreenInANavigationController) {
  auto root = screen();
  show(std::make_shared<UINavigationController>(root));
  auto modal = screen();
  bool completed = false;
  navigator_.presentServiceWithAnimated(modal, true, [&] { completed = true; });
  auto presented =
      std::dynamic_pointer_cast<UINavigationController>(root->presentedViewController());
  ASSERT_NE(presented, nullptr);
  EXPECT_EQ(presented->topViewController(), modal);
  EXPECT_TRUE(qktest::pumpUntil([&] { return completed; }));
}

TEST_F(QKMNavigatorTest, PresentingUnwrappedOrFromAGivenScreen) {
  auto root = screen();
  show(std::make_shared<UINavigationController>(root));
  auto modal = screen();
  navigator_.presentService(modal, root, false, false, nullptr);
  EXPECT_EQ(root->presentedViewController(), modal);
}

TEST_F(QKMNavigatorTest, WhatIsNotAScreenIsIgnored) {
  auto root = screen();
  auto stack = std::make_shared<UINavigationController>(root);
  show(stack);
  auto notAScreen = std::make_shared<platform::Object>();
  navigator_.pushServiceWithAnimated(notAScreen, false);
  navigator_.presentServiceWithAnimated(notAScreen, false);
  navigator_.replaceAppWindowRootViewControllerWithService(notAScreen);
  EXPECT_EQ(stack->viewControllers().size(), 1u);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_EQ(delegate_->window()->rootViewController(), stack);
}

TEST_F(QKMNavigatorTest, ReplacingTheRootWrapsItAtOnce) {
  show(screen());
  auto next = screen();
  navigator_.replaceAppWindowRootViewControllerWithService(next);
  auto root =
      std::dynamic_pointer_cast<UINavigationController>(delegate_->window()->rootViewController());
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->topViewController(), next);
}

TEST_F(QKMNavigatorTest, AnAnimatedReplacementEndsWithTheNewRootAlone) {
  auto old = screen();
  show(old);
  auto oldView = old->view();
  auto next = screen();
  bool finished = false;
  navigator_.replaceAppWindowRootViewControllerWithService(next, false, true, 0.3,
                                                           QKMNavigator::kCurlDownTransition,
                                                           [&](bool done) { finished = done; });
  EXPECT_EQ(delegate_->window()->rootViewController(), next);
  EXPECT_EQ(oldView->superview(), nullptr);
  EXPECT_EQ(next->view()->superview(), delegate_->window());
  EXPECT_TRUE(qktest::pumpUntil([&] { return finished; }));
}

TEST_F(QKMNavigatorTest, WithoutAWindowNothingHappens) {
  delegate_->setWindow(nullptr);
  EXPECT_EQ(navigator_.appWindow(), nullptr);
  EXPECT_EQ(navigator_.topmostNavigationController(), nullptr);
  navigator_.replaceAppWindowRootViewControllerWithService(screen());  // no crash
}

TEST(QKMNavigatorDeathTest, AScreenInsideANavigationControllerIsPresentedItself) {
  // Not wrapped again: the platform then refuses a screen that has a parent.
  auto delegate = std::make_shared<QKMAppDelegate>();
  delegate->setWindow(std::make_shared<platform::UIWindow>());
  platform::UIApplication::sharedApplication().setDelegate(delegate);
  auto root = std::make_shared<UIViewController>();
  delegate->window()->setRootViewController(std::make_shared<UINavigationController>(root));
  auto inStack = std::make_shared<UIViewController>();
  auto stack = std::make_shared<UINavigationController>(inStack);
  QK_EXPECT_PROGRAMMING_ERROR(
      QKMNavigator::sharedInstance().presentServiceWithAnimated(inStack, false), "not shown yet");
  platform::UIApplication::resetForTesting();
}

}  // namespace
