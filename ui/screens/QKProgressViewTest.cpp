/*
 * Runs the progress panel against a manual clock, partly through QKHUDHelper, which reuses one
 * panel across calls, and partly on a panel made directly. The tests read frames, texts and flags
 * between clock steps chosen around the panel's own times: 0.2 s for a fade and 1 s for a count.
 * As the helper's panel outlives a call, the fixture resets it before and after each test.
 */
#include "ui/screens/QKProgressView.h"

#include <gtest/gtest.h>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

class QKProgressViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    QKHUDHelper::resetProgressViewForTesting();
  }
  void TearDown() override {
    QKHUDHelper::resetProgressViewForTesting();
    qktest::UITest::TearDown();
  }

  // Looks at direct subviews only, so a panel nested deeper in the window does not count.
  static bool onWindow(const platform::UIWindow& window, const platform::UIView* view) {
    for (const auto& sub : window.subviews()) {
      if (sub.get() == view) return true;
    }
    return false;
  }
};

TEST_F(QKProgressViewTest, ThePanelCountsFromZeroToFortyTwoPercentOverASecond) {
  platform::ManualClock clock;
  auto window = show(controller("root"));
  QKHUDHelper::showProgressHUDWithProgress(0.42, "正在复制");
  auto panel = QKHUDHelper::progressViewForTesting();
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(QKHUDHelper::isProgressViewShown());
  EXPECT_TRUE(onWindow(*window, panel.get()));
  EXPECT_EQ(panel->frame(), window->bounds());
  EXPECT_EQ(panel->contentView()->frame().size, (platform::CGSize{250, 132}));
  EXPECT_EQ(panel->contentView()->center(), window->center());
  EXPECT_EQ(panel->titleLabel()->text(), "正在复制");
  // The bar takes the new value before any time passes; the percentage has to count up to it.
  EXPECT_FLOAT_EQ(panel->progressView()->progress(), 0.42f);
  clock.advance(std::chrono::milliseconds(34));  // the first refresh
  EXPECT_EQ(panel->progressLabel()->text(), "0 %");

  // The 34 ms already spent are taken off, so the label is read 0.5 s after the start, at half of
  // 42.
  clock.advanceSeconds(0.5 - 0.034);
  EXPECT_EQ(panel->progressLabel()->text(), "21 %");  // half way on the ease-in-out
  // At 0.7 s the curve stands at 0.892, and 0.892 x 42 = 37.46 prints as 37.
  clock.advanceSeconds(0.2);
  EXPECT_EQ(panel->progressLabel()->text(), "37 %");  // 0.5 x (2 - 0.6^3) of the way
  // Brings the total to 1.01 s, just past the end of the count.
  clock.advanceSeconds(0.31);
  EXPECT_EQ(panel->progressLabel()->text(), "42 %");
  std::string tree = window->describeTree();
  EXPECT_NE(tree.find("text=\"42 %\""), std::string::npos) << tree;
  EXPECT_NE(tree.find("progress=0.42"), std::string::npos) << tree;

  // A new title replaces the text at once; the panel is the same one.
  QKHUDHelper::showProgressHUDWithProgress(0.5, "正在移动");
  EXPECT_EQ(QKHUDHelper::progressViewForTesting(), panel);
  EXPECT_EQ(panel->titleLabel()->text(), "正在移动");
}

// A copy moves the bar a percent at a time, faster than a count of a
// second: the percentage keeps up with the bar, a percent behind at most.
TEST_F(QKProgressViewTest, ThePercentageKeepsUpWithABarUpdatedEveryFewFrames) {
  platform::ManualClock clock;
  auto window = show(controller("root"));
  // Forty updates 20 ms apart take 0.8 s, so each one-second count is cut short by the next
  // update.
  for (int percent = 1; percent <= 40; ++percent) {
    QKHUDHelper::showProgressHUDWithProgress(percent / 100.0, "Copying files, please wait...");
    clock.advance(std::chrono::milliseconds(20));
  }
  auto panel = QKHUDHelper::progressViewForTesting();
  ASSERT_NE(panel, nullptr);
  EXPECT_FLOAT_EQ(panel->progressView()->progress(), 0.40f);
  // The last count runs from 39 to 40 and has had 20 ms, too little to leave 39.
  EXPECT_EQ(panel->progressLabel()->text(), "39 %");
  clock.advanceSeconds(1);
  EXPECT_EQ(panel->progressLabel()->text(), "40 %");
}

TEST_F(QKProgressViewTest, HidingFinishesTheBarFadesOutAndTheNextShowStartsFromZero) {
  platform::ManualClock clock;
  auto window = show(controller("root"));
  QKHUDHelper::showProgressHUDWithProgress(0.3, "copy");
  auto panel = QKHUDHelper::progressViewForTesting();
  int completions = 0;
  QKHUDHelper::hideProgressHUDAnimated(true, [&] { ++completions; });
  EXPECT_FALSE(QKHUDHelper::isProgressViewShown());
  // Hiding fills the bar from 0.3 to 1 before the fade has moved at all.
  EXPECT_FLOAT_EQ(panel->progressView()->progress(), 1.0f);
  // 0.19 s is still inside the 0.2 s fade and the next step ends at 0.21 s, which ties the
  // completion and the removal to the end of the fade.
  clock.advanceSeconds(0.19);
  EXPECT_EQ(completions, 0);
  EXPECT_TRUE(onWindow(*window, panel.get()));
  clock.advanceSeconds(0.02);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(onWindow(*window, panel.get()));
  EXPECT_FLOAT_EQ(panel->progressView()->progress(), 0.0f);
  // Longer than the one-second count back to 0 that starts when the fade ends.
  clock.advanceSeconds(3);
  EXPECT_EQ(panel->progressLabel()->text(), "0 %");

  QKHUDHelper::showProgressHUDWithProgress(0.1, "again");
  EXPECT_EQ(QKHUDHelper::progressViewForTesting(), panel);
  // Read without a clock step: a new count writes its starting value at once.
  EXPECT_EQ(panel->progressLabel()->text(), "0 %");
  EXPECT_TRUE(onWindow(*window, panel.get()));
}

TEST_F(QKProgressViewTest, DismissingAHiddenPanelRunsNoCompletionAndTheBackdropObeysItsFlag) {
  platform::ManualClock clock;
  auto window = show(controller("root"));
  auto panel = QKProgressView::progressViewWithTitle("t");
  bool ran = false;
  // A new panel is not shown yet, so the dismissal returns early and drops the completion.
  panel->dismissWithCompletion([&] { ran = true; });
  clock.advanceSeconds(1);
  EXPECT_FALSE(ran);

  panel->show();
  ASSERT_TRUE(onWindow(*window, panel.get()));
  auto& taps = panel->blackBackgroundView()->gestureRecognizers();
  ASSERT_EQ(taps.size(), 1u);
  qktest::fireGesture(taps.front());
  EXPECT_TRUE(panel->isShown());  // a tap dismisses only when allowed
  panel->setCanTouchToDismiss(true);
  qktest::fireGesture(taps.front());
  // Needs no clock step, as the flag falls when the fade-out starts.
  EXPECT_FALSE(panel->isShown());
}

// Escape is a tap on the backdrop; either way the screen under the panel stays.
TEST_F(QKProgressViewTest, EscapeObeysTheBackdropsFlagAndNeverGoesBack) {
  platform::ManualClock clock;
  auto navigation = std::make_shared<platform::UINavigationController>(controller("files"));
  auto window = show(navigation);
  // With a second controller on the stack, an Escape that reached the navigation would show up as
  // a count of 1.
  navigation->pushViewController(controller("folder"), false);
  clock.advanceSeconds(0.5);
  auto panel = QKProgressView::progressViewWithTitle("t");
  panel->show();
  platform::UIInputRouter router;
  router.key(platform::UIInputRouter::Key::Escape);
  clock.advanceSeconds(0.5);
  EXPECT_TRUE(panel->isShown());
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
  panel->setCanTouchToDismiss(true);
  router.key(platform::UIInputRouter::Key::Escape);
  clock.advanceSeconds(0.5);
  EXPECT_FALSE(panel->isShown());
  // The Escape that closes the panel is used up by it and does not pop the folder screen as well.
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

TEST_F(QKProgressViewTest, HidingBeforeAnyPanelRunsTheCompletionAtOnce) {
  bool ran = false;
  // The fixture has just reset the helper, so there is no panel to fade and the completion has to
  // run within the call.
  QKHUDHelper::hideProgressHUDAnimated(true, [&] { ran = true; });
  EXPECT_TRUE(ran);
  QKHUDHelper::hideProgressHUD();  // nothing to hide
  EXPECT_FALSE(QKHUDHelper::isProgressViewShown());
}

}  // namespace
