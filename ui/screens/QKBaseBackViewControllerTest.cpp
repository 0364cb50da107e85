/*
 * Puts screens into real navigation controllers and windows and follows them through pushing,
 * presenting, going back and bar set-up. The usual path is to host a stack, add the screen under
 * test, ask for its view so that the load code has run, then act and pump the run loop until the
 * transition has settled before looking at the stack. Left bar items depend on the stack at load
 * time, so a screen is pushed or presented before its view is requested. The large title test also
 * renders the window and looks at pixels.
 */
#include "ui/screens/QKBaseBackViewController.h"

#include <gtest/gtest.h>

#include <memory>

#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKViewControllerHelper.h"
#include "platform/ui/UINavigationBar.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/PixelTestSupport.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UINavigationController;

class Screen : public QKBaseBackViewController {
  QK_OBJECT(Screen)

 public:
  bool shouldTapToGoBack() const override { return canGoBack; }
  // Can be switched in the middle of a test, so the same screen first refuses to go back and then
  // agrees.
  bool canGoBack = true;
};

class LargeTitleScreen : public QKBaseBackViewController {
  QK_OBJECT(LargeTitleScreen)

 public:
  bool displayLargeTitle() const override { return true; }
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
  // Makes sure the view has loaded, since the left item is only set by then.
  screen_->view();

  // The root is alone in its stack and nobody presented it, so neither branch for a left item
  // applies.
  EXPECT_EQ(root->navigationItem()->leftBarButtonItem(), nullptr);  // the root has none
  auto back = screen_->navigationItem()->leftBarButtonItem();
  ASSERT_NE(back, nullptr);
  // The load stored its arrow item, so backButton() must return that one and not make a second.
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
  // Presented before view() is called, because the load asks for the presenting controller when it
  // picks the close cross.
  root->presentViewController(navigation, false);
  screen_->view();
  auto close = screen_->navigationItem()->leftBarButtonItem();
  ASSERT_NE(close, nullptr);
  // The cross is built from an image and not from a button, so there is no control to tap and the
  // item's action is sent directly below.
  EXPECT_EQ(close->customView(), nullptr);  // the plain close item

  close->sendAction();
  qktest::pumpUntilIdle();
  // The screen was the only one in its stack, so the whole navigation controller has to be gone
  // from root.
  EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(QKBaseBackViewControllerTest, GoingBackMayBeRefused) {
  auto root = std::make_shared<Screen>();
  auto navigation = std::make_shared<UINavigationController>(root);
  auto window = show(navigation);
  navigation->pushViewController(screen_, false);
  auto field = std::make_shared<platform::UITextField>();
  // The field sits in the window and not in the screen, which shows that editing ends for the
  // whole key window.
  window->addSubview(field);
  ASSERT_TRUE(field->becomeFirstResponder());

  // A refusal must return before anything else happens, so both the stack and the first responder
  // are expected unchanged.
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
  // Presented bare, without a navigation controller around it: naviPopBack finds no stack and
  // returns, and the load has no bar to give a left item to.
  root->presentViewController(screen_, false);
  screen_->naviPopBack();
  qktest::pumpUntilIdle();
  EXPECT_EQ(root->presentedViewController(), screen_);
  EXPECT_EQ(screen_->navigationItem()->leftBarButtonItem(), nullptr);
}

TEST_F(QKBaseBackViewControllerTest, ShowsTheNavigationBarAndTheGreyBackground) {
  auto navigation = std::make_shared<UINavigationController>(screen_);
  // Hidden before the first appearance, so a visible bar afterwards can only come from
  // viewWillAppear.
  navigation->setNavigationBarHidden(true);
  show(navigation);
  EXPECT_FALSE(navigation->isNavigationBarHidden());
  EXPECT_EQ(screen_->view()->backgroundColor(), qk_colorWithRGB(0xF3F3F3));
}

TEST_F(QKBaseBackViewControllerTest, PushesAndPresentsFromAnotherScreen) {
  auto root = std::make_shared<Screen>();
  auto navigation = std::make_shared<UINavigationController>(root);
  show(navigation);
  // A null `from` is accepted and ignored; the next call does the real push.
  screen_->pushFromViewController(nullptr);
  // root is an ordinary screen, so the push has to find its way to the navigation controller
  // around it.
  screen_->pushFromViewController(root, true);
  qktest::pumpUntilIdle();
  EXPECT_EQ(navigation->topViewController(), screen_);
  EXPECT_TRUE(screen_->hidesBottomBarWhenPushed());

  auto presented = std::make_shared<Screen>();
  presented->presentFromViewController(root, false, false);
  // The presentation was asked of root but is carried out by its navigation controller.
  ASSERT_TRUE(navigation->presentedViewController());
  presented->view();
  // The only screen of a presented stack gets the close cross all the same.
  EXPECT_NE(presented->navigationItem()->leftBarButtonItem(), nullptr);
  bool gone = false;
  // The wrapper holds one screen, so this takes the dismissing branch and hands the completion on.
  // The flag is captured by reference and outlives the wait below.
  presented->naviPopBackAnimated(false, [&] { gone = true; });
  EXPECT_TRUE(qktest::pumpUntil([&] { return gone; }));
  EXPECT_EQ(navigation->presentedViewController(), nullptr);
}

TEST_F(QKBaseBackViewControllerTest, ShadowStylesOutsideTheThreeChangeNothing) {
  show(std::make_shared<UINavigationController>(screen_));
  EXPECT_EQ(screen_->navigationBarShadowStyle(), 0);
  // 2 is accepted and 3 ignored. Starting from 2 and not from 0 tells a kept value from a reset to
  // the default.
  screen_->setNavigationBarShadowStyle(2);
  screen_->setNavigationBarShadowStyle(3);
  EXPECT_EQ(screen_->navigationBarShadowStyle(), 2);
  EXPECT_EQ(screen_->preferredStatusBarStyle(), platform::UIStatusBarStyle::DarkContent);
  screen_->setStatusBarHidden(true, 1);
  EXPECT_TRUE(screen_->prefersStatusBarHidden());
  EXPECT_EQ(screen_->supportedInterfaceOrientations(),
            platform::UIInterfaceOrientationMaskPortrait);
}


// A screen that displays the large title wants it, and lies from the top of
// the translucent bar, which draws the title large at its left below the
// row of the buttons; the screen pushed above it starts below the bar of
// the buttons' height.
TEST_F(QKBaseBackViewControllerTest, ALargeTitleScreenLiesUnderItsTallBar) {
  auto large = std::make_shared<LargeTitleScreen>();
  large->navigationItem()->setTitle("Documents");
  auto navigation = std::make_shared<UINavigationController>(large);
  auto window = show(navigation);
  qktest::pumpUntilIdle();
  // Frames are compared from here on, so pending layout has to be done first.
  window->layoutIfNeeded();
  auto bar = navigation->navigationBar();
  EXPECT_TRUE(qk_prefersLargeTitles(*large));
  EXPECT_EQ(large->navigationItem()->largeTitleDisplayMode(),
            platform::UINavigationItemLargeTitleDisplayMode::Always);
  EXPECT_TRUE(bar->isTranslucent());
  EXPECT_EQ(bar->backgroundImage(), nullptr);
  EXPECT_EQ(large->edgesForExtendedLayout(), platform::UIRectEdgeTop);
  EXPECT_EQ(bar->frame().height(), platform::UINavigationBar::kLargeTitleHeight);
  // With the top edge extended the view covers the full bounds and begins beneath the bar, not
  // below it.
  EXPECT_EQ(large->view()->frame(), navigation->view()->bounds());

  auto picture = platform::snapshotView(*window, 1);
  ASSERT_NE(picture, nullptr);
  const auto& image = *picture->cgImage();
  // The background 0xF3F3F3 set at load, with a full FF byte in front.
  constexpr uint32_t kGrey = 0xFFF3F3F3;
  using qktest::pixel::kWhite;
  EXPECT_TRUE(qktest::pixelIs(image, 10, 300, kGrey));  // the screen
  // The bar's own white (the app's bar look) over the screen's top.
  EXPECT_TRUE(qktest::pixelIs(image, 8, 70, kWhite));
  // Looks for non-white pixels in columns 16 to 199. Rows 0 to 43, the button row, count towards
  // topRowInk and rows 44 to 95 towards titleInk, so a title drawn at the usual height would fail
  // the second check.
  bool titleInk = false, topRowInk = false;
  for (int y = 0; y < 96; ++y) {
    for (int x = 16; x < 200; ++x) {
      bool ink = !qktest::pixelIs(image, x, y, kWhite, 8);
      (y < 44 ? topRowInk : titleInk) |= ink;
    }
  }
  EXPECT_TRUE(titleInk);
  EXPECT_FALSE(topRowInk);
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/large-title.png"),
            std::nullopt);

  // An ordinary screen on the same stack must bring the shared bar back to its normal height, with
  // its own view starting where the bar ends.
  navigation->pushViewController(screen_, false);
  qktest::pumpUntilIdle();
  window->layoutIfNeeded();
  EXPECT_FALSE(qk_prefersLargeTitles(*screen_));
  EXPECT_EQ(screen_->edgesForExtendedLayout(), platform::UIRectEdgeNone);
  EXPECT_EQ(bar->frame().height(), platform::UINavigationBar::kHeight);
  EXPECT_EQ(screen_->view()->frame().minY(), platform::UINavigationBar::kHeight);
}

}  // namespace
