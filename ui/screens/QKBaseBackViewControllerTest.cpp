#include "ui/screens/QKBaseBackViewController.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/ui/QKColorHelper.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITextField.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UINavigationController;

class Screen : public QKBaseBackViewController {
  QK_OBJECT(Screen)

 public:
  bool shouldTapToGoBack() const override { return canGoBack; }
  bool canGoBack = true;
};

class QKBaseBackViewControllerTest : public qktest::UITest {
 protected:
  std::shared_ptr<Screen> screen_ = std::make_shared<Screen>();
};

TEST_F(QKBaseBackViewControllerTest, APushedScreenHasTheBackArrowThatPops) {
  auto root = std::make_shared<Screen>();
  auto navigation = std::make_shared<UINavigationController>(root);
  show(navigation);
  navigation->pushViewController(screen_, false);
  screen_->view();

  EXPECT_EQ(root->navigationItem()->leftBarButtonItem(), nullptr);  // the root has none
  auto back = screen_->navigationItem()->leftBarButtonItem();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back, screen_->backButton());
  auto button = std::dynamic_pointer_cast<platform::UIControl>(back->customView());
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->frame().size, (platform::CGSize{21, 21}));

  ASSERT_TRUE(qktest::tap(button));
  qktest::pumpUntilIdle();
  EXPECT_EQ(navigation->topViewController(), root);
}

TEST_F(QKBaseBackViewControllerTest, ThePresentedOnlyScreenClosesTheWholeStack) {
  auto root = controller("root");
  show(root);
  auto navigation = std::make_shared<UINavigationController>(screen_);
  root->presentViewController(navigation, false);
  screen_->view();
  auto close = screen_->navigationItem()->leftBarButtonItem();
  ASSERT_NE(close, nullptr);
  EXPECT_EQ(close->customView(), nullptr);  // the plain close item

  close->sendAction();
  qktest::pumpUntilIdle();
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(QKBaseBackViewControllerTest, GoingBackMayBeRefused) {
  auto root = std::make_shared<Screen>();
  auto navigation = std::make_shared<UINavigationController>(root);
  auto window = show(navigation);
  navigation->pushViewController(screen_, false);
  auto field = std::make_shared<platform::UITextField>();
  window->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());

  screen_->canGoBack = false;
  screen_->naviPopBack();
  qktest::pumpUntilIdle();
  EXPECT_EQ(navigation->topViewController(), screen_);
  EXPECT_TRUE(field->isFirstResponder());  // the keyboard stays

  screen_->canGoBack = true;
  screen_->naviPopBack();
  qktest::pumpUntilIdle();
  EXPECT_EQ(navigation->topViewController(), root);
  EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(QKBaseBackViewControllerTest, OutsideANavigationControllerNothingHappens) {
  auto root = controller("root");
  show(root);
  root->presentViewController(screen_, false);
  screen_->naviPopBack();
  qktest::pumpUntilIdle();
  EXPECT_EQ(root->presentedViewController(), screen_);
  EXPECT_EQ(screen_->navigationItem()->leftBarButtonItem(), nullptr);
}

TEST_F(QKBaseBackViewControllerTest, ShowsTheNavigationBarAndTheGreyBackground) {
  auto navigation = std::make_shared<UINavigationController>(screen_);
  navigation->setNavigationBarHidden(true);
  show(navigation);
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  EXPECT_EQ(screen_->view()->backgroundColor(), qk_colorWithRGB(0xF3F3F3));
}

TEST_F(QKBaseBackViewControllerTest, PushesAndPresentsFromAnotherScreen) {
  auto root = std::make_shared<Screen>();
  auto navigation = std::make_shared<UINavigationController>(root);
  show(navigation);
  screen_->pushFromViewController(nullptr);
  screen_->pushFromViewController(root, true);
  qktest::pumpUntilIdle();
  EXPECT_EQ(navigation->topViewController(), screen_);
  EXPECT_TRUE(screen_->hidesBottomBarWhenPushed());

  auto presented = std::make_shared<Screen>();
  presented->presentFromViewController(root, false, false);
  ASSERT_TRUE(navigation->presentedViewController());
  presented->view();
  // The only screen of a presented stack gets the close cross all the same.
  EXPECT_NE(presented->navigationItem()->leftBarButtonItem(), nullptr);
  bool gone = false;
  presented->naviPopBackAnimated(false, [&] { gone = true; });
  EXPECT_TRUE(qktest::pumpUntil([&] { return gone; }));
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(QKBaseBackViewControllerTest, ShadowStylesOutsideTheThreeChangeNothing) {
  show(std::make_shared<UINavigationController>(screen_));
  EXPECT_EQ(screen_->navigationBarShadowStyle(), 0);
  screen_->setNavigationBarShadowStyle(2);
  screen_->setNavigationBarShadowStyle(3);
  EXPECT_EQ(screen_->navigationBarShadowStyle(), 2);
  EXPECT_EQ(screen_->preferredStatusBarStyle(), platform::UIStatusBarStyle::DarkContent);
  screen_->setStatusBarHidden(true, 1);
  EXPECT_TRUE(screen_->prefersStatusBarHidden());
  EXPECT_EQ(screen_->supportedInterfaceOrientations(),
            platform::UIInterfaceOrientationMaskPortrait);
}

}  // namespace
