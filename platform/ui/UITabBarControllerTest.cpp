#include "platform/ui/UITabBarController.h"

#include <gtest/gtest.h>

#include "platform/ui/UINavigationController.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGRect;
using platform::UINavigationController;
using platform::UITabBarController;
using platform::UIViewController;
using qktest::Calls;

class UITabBarControllerTest : public qktest::UITest {};

TEST_F(UITabBarControllerTest, SelectingATabSwapsTheShownControllerWithAppearanceCalls) {
  auto first = controller("first"), second = controller("second");
  auto tabs = std::make_shared<UITabBarController>();
  tabs->setViewControllers({first, second});
  EXPECT_EQ(tabs->selectedViewController(), first);
  show(tabs);

  tabs->setSelectedIndex(1);
  EXPECT_EQ(calls(), (Calls{"first willDisappear", "second viewDidLoad", "second willAppear",
                            "first didDisappear", "second didAppear"}));
  EXPECT_EQ(tabs->view()->describeTree(),
            "UIView frame=(0 0; 375 667)\n"
            "  UIView frame=(0 0; 375 618)\n"
            "  UITabBar frame=(0 618; 375 49)\n");
  EXPECT_EQ(tabs->view()->subviews()[0], second->view());

  tabs->setSelectedIndex(1);
  tabs->setSelectedIndex(7);  // past the end
  EXPECT_EQ(calls(), Calls{});
  tabs->setSelectedViewController(first);
  EXPECT_EQ(tabs->selectedIndex(), 0u);
  EXPECT_EQ(calls(), (Calls{"second willDisappear", "first willAppear", "second didDisappear",
                            "first didAppear"}));

  // The selection stays with the controller when the tabs change around it.
  auto third = controller("third");
  tabs->setViewControllers({third, first});
  EXPECT_EQ(tabs->selectedViewController(), first);
  EXPECT_EQ(second->tabBarController(), nullptr);
  EXPECT_EQ(calls(), Calls{});
}

TEST_F(UITabBarControllerTest, AppearanceReachesTheTopOfTheSelectedNavigationStack) {
  auto root = controller("root");
  auto tabs = std::make_shared<UITabBarController>();
  tabs->setViewControllers({std::make_shared<UINavigationController>(root), controller("other")});
  show(nullptr)->setRootViewController(tabs);
  EXPECT_EQ(calls(), (Calls{"root viewDidLoad", "root willAppear", "root didAppear"}));
}

TEST_F(UITabBarControllerTest, TheTabBarHidesWhileThePushedTopAsksForIt) {
  auto root = controller("root");
  root->setHidesBottomBarWhenPushed(true);  // the root never hides the bar
  auto navigation = std::make_shared<UINavigationController>(root);
  auto tabs = std::make_shared<UITabBarController>();
  tabs->setViewControllers({navigation});
  show(tabs);
  auto hiding = controller("hiding"), plain = controller("plain");
  hiding->setHidesBottomBarWhenPushed(true);

  struct Step {
    const char* what;
    std::function<void()> change;
    bool barHidden;
  } steps[] = {
      {"root", [] {}, false},
      {"push hiding", [&] { navigation->pushViewController(hiding, false); }, true},
      {"push plain", [&] { navigation->pushViewController(plain, false); }, false},
      {"pop to hiding", [&] { navigation->popViewControllerAnimated(false); }, true},
      {"pop to root", [&] { navigation->popToRootViewControllerAnimated(false); }, false},
  };
  for (const auto& step : steps) {
    step.change();
    EXPECT_EQ(tabs->tabBar()->isHidden(), step.barHidden) << step.what;
    EXPECT_EQ(navigation->view()->frame(), CGRect(0, 0, 375, step.barHidden ? 667 : 618))
        << step.what;
    // The navigation controller lays its top out in the new height.
    EXPECT_EQ(navigation->topViewController()->view()->frame().maxY(),
              navigation->view()->frame().height())
        << step.what;
  }
}

}  // namespace
