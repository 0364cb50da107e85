#include "foundation/ui/QKTabBarControllerHelper.h"

#include <gtest/gtest.h>

#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UIInterfaceOrientation;
using platform::UIStatusBarStyle;
using platform::UITabBarController;
using platform::UIViewController;
using platform::UIViewControllerQuestion;

// Wishes for the status bar and rotation other than the defaults.
class LandscapeScreen : public UIViewController {
 public:
  UIStatusBarStyle preferredStatusBarStyle() const override {
    return UIStatusBarStyle::LightContent;
  }
  bool prefersStatusBarHidden() const override { return true; }
  bool shouldAutorotate() const override { return false; }
  platform::UIInterfaceOrientationMask supportedInterfaceOrientations() const override {
    return platform::UIInterfaceOrientationMaskLandscape;
  }
  UIInterfaceOrientation preferredInterfaceOrientationForPresentation() const override {
    return UIInterfaceOrientation::LandscapeRight;
  }
};

class QKTabBarControllerHelperTest : public qktest::UITest {};

TEST_F(QKTabBarControllerHelperTest, TheStatusBarStyleAndRotationFollowTheSelectedTab) {
  auto landscape = std::make_shared<LandscapeScreen>();
  auto plain = std::make_shared<UIViewController>();
  // The tab's own top answers through its navigation controller.
  auto tabs = std::make_shared<UITabBarController>();
  tabs->setViewControllers({std::make_shared<platform::UINavigationController>(landscape), plain});
  show(tabs);

  EXPECT_EQ(tabs->preferredStatusBarStyle(), UIStatusBarStyle::LightContent);
  EXPECT_FALSE(tabs->shouldAutorotate());
  EXPECT_EQ(tabs->supportedInterfaceOrientations(), platform::UIInterfaceOrientationMaskLandscape);
  EXPECT_EQ(tabs->preferredInterfaceOrientationForPresentation(),
            UIInterfaceOrientation::LandscapeRight);
  // Whether the bar hides is the tab bar controller's own say.
  EXPECT_FALSE(tabs->prefersStatusBarHidden());

  tabs->setSelectedIndex(1);
  for (auto question : {UIViewControllerQuestion::PreferredStatusBarStyle,
                        UIViewControllerQuestion::ShouldAutorotate,
                        UIViewControllerQuestion::SupportedInterfaceOrientations,
                        UIViewControllerQuestion::PreferredInterfaceOrientationForPresentation}) {
    EXPECT_EQ(tabs->answer(question), plain->answer(question)) << static_cast<int>(question);
  }

  auto empty = std::make_shared<UITabBarController>();
  EXPECT_EQ(empty->preferredStatusBarStyle(), UIStatusBarStyle::Default);
  EXPECT_FALSE(empty->shouldAutorotate());
  EXPECT_EQ(empty->supportedInterfaceOrientations(), 0u);
  EXPECT_EQ(empty->preferredInterfaceOrientationForPresentation(), UIInterfaceOrientation::Unknown);
}

}  // namespace
