/*
 * These tests build small controller trees, show them in a window and check three answers
 * together: the topmost controller and the navigation and tab bar controllers around it. They run
 * from no window at all, through a plain root and nested containers, to containers that are
 * presented over another screen.
 */
#include "foundation/util/QKCurrentViewController.h"

#include <gtest/gtest.h>

#include "testing/UITestSupport.h"

namespace {

using platform::UINavigationController;
using platform::UITabBarController;
using platform::UIViewController;

class QKCurrentViewControllerTest : public qktest::UITest {};

TEST_F(QKCurrentViewControllerTest, NoKeyWindowOrRootMeansNone) {
  // Asked before anything is shown, then again once a null root has been shown.
  EXPECT_EQ(qk_currentViewController(), nullptr);
  show(nullptr);
  EXPECT_EQ(qk_currentViewController(), nullptr);
  EXPECT_EQ(qk_currentNavigationController(), nullptr);
  EXPECT_EQ(qk_currentTabBarController(), nullptr);
}

TEST_F(QKCurrentViewControllerTest, APlainRootThatPresentsNothingIsTheAnswer) {
  auto root = controller("root");
  show(root);
  EXPECT_EQ(qk_currentViewController(), root);
  EXPECT_EQ(qk_currentNavigationController(), nullptr);
  EXPECT_EQ(qk_currentTabBarController(), nullptr);
}

TEST_F(QKCurrentViewControllerTest, TheSelectedTabsNavigationStackGivesItsTop) {
  auto first = controller("first");
  auto second = controller("second");
  auto navigation = std::make_shared<UINavigationController>(first);
  navigation->pushViewController(second, false);
  auto tabs = std::make_shared<UITabBarController>();
  tabs->setViewControllers({controller("other"), navigation});
  // The navigation controller is the second tab, so a walk that took the first one would end at
  // "other".
  tabs->setSelectedIndex(1);
  show(tabs);

  EXPECT_EQ(qk_currentViewController(), second);
  EXPECT_EQ(qk_currentNavigationController(), navigation);
  EXPECT_EQ(qk_currentTabBarController(), tabs);
}

TEST_F(QKCurrentViewControllerTest, APresentedNavigationControllerGivesItsScreenOutsideTheTabs) {
  auto tabs = std::make_shared<UITabBarController>();
  tabs->setViewControllers({controller("tab")});
  show(tabs);
  auto screen = controller("screen");
  auto presented = std::make_shared<UINavigationController>(screen);
  // The tab bar controller presents, yet the walk has already gone down to its tab when it asks
  // for a presentation.
  tabs->presentViewController(presented, false);

  EXPECT_EQ(qk_currentViewController(), screen);
  EXPECT_EQ(qk_currentNavigationController(), presented);
  // The presented stack lies over the tabs and not inside them, so it has no tab bar controller.
  EXPECT_EQ(qk_currentTabBarController(), nullptr);
}

TEST_F(QKCurrentViewControllerTest, APresentedTabBarControllerIsDescendedIntoLikeARoot) {
  auto root = controller("root");
  show(root);
  auto top = controller("top");
  auto navigation = std::make_shared<UINavigationController>(controller("bottom"));
  navigation->pushViewController(top, false);
  auto tabs = std::make_shared<UITabBarController>();
  tabs->setViewControllers({navigation});
  // Needs a second pass of the walk: root, presented tabs, navigation, top.
  root->presentViewController(tabs, false);

  EXPECT_EQ(qk_currentViewController(), top);
  EXPECT_EQ(qk_currentNavigationController(), navigation);
  EXPECT_EQ(qk_currentTabBarController(), tabs);
}

}  // namespace
