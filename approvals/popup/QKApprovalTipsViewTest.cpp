/*
 * Drives the approval tips popup in a test window: its height for a number of steps, its timeline
 * of rows, and the ways it closes. The fixture shows a popup with three localized steps, moves a
 * manual clock past the slide, and counts calls of the dismissed block. The switch writes a
 * setting that outlives the popup, so the preferences are cleared before and after each test.
 */
#include "approvals/popup/QKApprovalTipsView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/Preferences.h"
#include "testing/UITestSupport.h"

namespace approval_tips_view_test {

// The setting as the preferences would keep it.
class QKApprovalTipsViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window = show(controller("root"));
    // With nothing stored the switch is expected to start on, so a value left by an earlier test
    // would break the checks below.
    qktest::clearStandardPreferences();
  }
  void TearDown() override {
    qktest::clearStandardPreferences();
    qktest::UITest::TearDown();
  }

  std::shared_ptr<QKApprovalTipsView> shown() {
    auto view = QKApprovalTipsView::approvalTipsViewWithTips(
        {QKUnity::getLocalizedString("File transfer succeeded"),
         QKUnity::getLocalizedString("Submit approval"),
         QKUnity::getLocalizedString("Approved, the file is displayed in the directory")},
        QKSettingsStore::shared());
    // The block is set before show(), and the same counter serves each popup a test opens.
    view->setDidDismissedBlock([this] { ++dismissed; });
    view->show();
    // Lets the slide-in finish before layout, so the frame and the rows can be read at their final
    // place.
    clock.advanceSeconds(0.3);
    window->layoutIfNeeded();
    return view;
  }

  // Gives null when the row has no cell or one of another class, so callers assert before they use
  // it.
  std::shared_ptr<QKApprovalTipsTableViewCell> step(QKApprovalTipsView& view, long row) {
    return std::dynamic_pointer_cast<QKApprovalTipsTableViewCell>(
        view.tipsTableView()->cellForRowAtIndexPath({0, row}));
  }

  platform::ManualClock clock;
  std::shared_ptr<platform::UIWindow> window;
  int dismissed = 0;
};

TEST_F(QKApprovalTipsViewTest, ItsHeightFollowsTheSteps) {
  // Pairs of step count and expected height. One step gives 291.5 and three give 391.5; five give
  // the same 391.5, so the height has stopped growing by then.
  const std::vector<std::pair<size_t, double>> rows = {{0, 0}, {1, 291.5}, {3, 391.5}, {5, 391.5}};
  for (const auto& [steps, height] : rows) {
    SCOPED_TRACE(steps);
    auto view = QKApprovalTipsView::initWithTips(std::vector<std::string>(steps, "step"),
                                                 QKSettingsStore::shared());
    EXPECT_EQ(view->frame().height(), height);
    EXPECT_EQ(view->frame().minY(), platform::UIScreen::mainScreen().bounds().height());
  }
}

TEST_F(QKApprovalTipsViewTest, TheThreeStepsFormOneTimelineUnderTheMessage) {
  auto view = shown();
  EXPECT_EQ(view->frame().maxY(), platform::UIScreen::mainScreen().bounds().height());
  EXPECT_EQ(view->titleLabel()->text(), "Notice");
  EXPECT_EQ(view->messageLabel()->text(), "Files uploaded to this folder take effect after approval");
  EXPECT_EQ(view->alwaysDisplayLabel()->text(), "Always show");
  EXPECT_EQ(view->confirmButton()->titleForState(platform::UIControlStateNormal), "Continue");
  EXPECT_TRUE(view->alwaysDisplaySwitch()->isOn());
  const std::vector<std::string> numbers = {"1", "2", "3"};
  for (long row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    auto cell = step(*view, row);
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->numberLabel()->text(), numbers[static_cast<size_t>(row)]);
    // The first row has no line above it and the last none below; row 1 shows both, which joins
    // the three numbers.
    EXPECT_EQ(cell->topLineView()->isHidden(), row == 0);
    EXPECT_EQ(cell->bottomLineView()->isHidden(), row == 2);
  }
  // The step was given as the key "Submit approval"; the row shows its localized text.
  EXPECT_EQ(step(*view, 1)->contentLabel()->text(), "Submit for approval");
  EXPECT_FALSE(view->tipsTableView()->allowsSelection());
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/approval-tips.png"),
            std::nullopt);
}

TEST_F(QKApprovalTipsViewTest, TheSwitchWritesAtOnceAndContinueAloneCallsTheBlock) {
  auto view = shown();
  ASSERT_TRUE(qktest::tapSwitch(view->alwaysDisplaySwitch()));
  EXPECT_FALSE(QKSettingsStore::shared().isDisplayUploadApprovalTips());
  // Reads the value back through the popup class too, which must agree with the store.
  EXPECT_FALSE(QKApprovalTipsView::isDisplayUploadApprovalTips(QKSettingsStore::shared()));
  ASSERT_TRUE(qktest::tap(view->confirmButton()));
  EXPECT_EQ(dismissed, 0);  // not before it has left the window
  clock.advanceSeconds(0.3);
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(view->superview());

  // A new popup starts from the setting; a tap beside it ends the flow.
  auto again = shown();
  EXPECT_FALSE(again->alwaysDisplaySwitch()->isOn());
  ASSERT_TRUE(qktest::fireGesture(again->dismissBackgroundView()->gestureRecognizers().front()));
  clock.advanceSeconds(0.3);
  // Still 1 from the Continue tap, so this close did not call the block.
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(again->superview());
  EXPECT_FALSE(again->dismissBackgroundView()->superview());

  // So does Escape.
  auto third = shown();
  platform::UIInputRouter().key(platform::UIInputRouter::Key::Escape);
  clock.advanceSeconds(0.3);
  EXPECT_EQ(dismissed, 1);
  EXPECT_FALSE(third->superview());
  EXPECT_FALSE(third->dismissBackgroundView()->superview());
}

}  // namespace approval_tips_view_test
