/*
 * Exercises the alert controller through its described view tree, its button frames and simulated
 * taps. Most tests present an alert over a root controller and then let the helpers find it and
 * choose an action by index. Dismissal and handlers involve the main queue, so checks on them
 * depend on pending work having run first. The popover and cancel-button tests need no
 * presentation, since construction and addAction() settle those cases.
 */
#include "platform/ui/UIAlertController.h"

#include <gtest/gtest.h>

#include "platform/ui/UIDevice.h"
#include "testing/AlertTesting.h"
#include "testing/ProgrammingErrors.h"
#include "testing/UITestSupport.h"

namespace {

using platform::UIAlertAction;
using platform::UIAlertActionStyle;
using platform::UIAlertController;
using platform::UIAlertControllerStyle;

class UIAlertControllerTest : public qktest::UITest {
 protected:
  // The current device is shared between tests, so an idiom set by one would otherwise carry over
  // to the next.
  void TearDown() override {
    platform::UIDevice::resetForTesting();
    qktest::UITest::TearDown();
  }
};

TEST_F(UIAlertControllerTest, ItsViewShowsTheTextsAndOneButtonPerAction) {
  auto alert = UIAlertController::alertControllerWithTitle("Delete?", "It cannot be undone",
                                                           UIAlertControllerStyle::Alert);
  alert->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::Cancel, nullptr));
  alert->addAction(
      UIAlertAction::actionWithTitle("Delete", UIAlertActionStyle::Destructive, nullptr));
  auto later = UIAlertAction::actionWithTitle("Later", UIAlertActionStyle::Default, nullptr);
  // Disabled before it is added, so the first description of the button already shows it.
  later->setEnabled(false);
  alert->addAction(later);
  auto root = controller("root");
  show(root);
  root->presentViewController(alert, false);

  const std::string tree = alert->view()->describeTree();
  EXPECT_NE(tree.find("UIAlertControllerView frame=(0 0; 375 667) style=alert "
                      "title=\"Delete?\" message=\"It cannot be undone\""),
            std::string::npos)
      << tree;
  const auto cancel = tree.find("title=\"Cancel\" style=cancel");
  const auto destructive = tree.find("title=\"Delete\" style=destructive");
  const auto disabled = tree.find("title=\"Later\" disabled");
  // These must stop the test: a missing text gives npos, the largest size_t, and a comparison such
  // as cancel < npos would pass for the wrong reason.
  ASSERT_NE(cancel, std::string::npos) << tree;
  ASSERT_NE(destructive, std::string::npos) << tree;
  ASSERT_NE(disabled, std::string::npos) << tree;
  // The tree lists buttons in the order they were added, whatever their place on screen.
  EXPECT_LT(cancel, destructive);
  EXPECT_LT(destructive, disabled);
  // More than two stack one under the other, the cancel one at the bottom.
  const auto& buttons = alert->view()->subviews();
  // Indices follow the adding order: 0 is Cancel, 1 Delete, 2 Later. From the top the screen shows
  // Delete, Later, Cancel, so Later starts where Delete ends and Cancel where Later ends.
  ASSERT_EQ(buttons.size(), 3u);
  EXPECT_EQ(buttons[2]->frame().minY(), buttons[1]->frame().maxY());
  EXPECT_EQ(buttons[0]->frame().minY(), buttons[2]->frame().maxY());

  // An action added while shown gets its button too.
  alert->addAction(UIAlertAction::actionWithTitle("More", UIAlertActionStyle::Default, nullptr));
  EXPECT_NE(alert->view()->describeTree().find("title=\"More\""), std::string::npos);
}

TEST_F(UIAlertControllerTest, ATapDismissesFirstAndRunsTheHandlerAfter) {
  auto root = controller("root");
  show(root);
  // The handler reaches the alert through this weak pointer. A strong one stored in the handler
  // would form a cycle from alert to action to handler and back, and the last check would fail.
  std::weak_ptr<UIAlertController> weakAlert;
  std::vector<std::string> seen;
  {
    auto alert =
        UIAlertController::alertControllerWithTitle("T", "", UIAlertControllerStyle::Alert);
    weakAlert = alert;
    alert->addAction(UIAlertAction::actionWithTitle(
        "OK", UIAlertActionStyle::Default, [&](const std::shared_ptr<UIAlertAction>& action) {
          seen.push_back(action->title());
          // The alert is gone from the screen, but still alive.
          EXPECT_EQ(root->presentedViewController(), nullptr);
          EXPECT_NE(weakAlert.lock(), nullptr);
        }));
    root->presentViewController(alert, false);
  }
  // The block above has dropped the test's own reference, so from here the alert lives on through
  // its presentation.
  ASSERT_EQ(qktest::presentedAlertController(), weakAlert.lock());

  ASSERT_TRUE(qktest::chooseAlertAction(0));
  EXPECT_EQ(seen, std::vector<std::string>{"OK"});
  EXPECT_EQ(qktest::presentedAlertController(), nullptr);
  // With nothing presented there is no action to choose.
  EXPECT_FALSE(qktest::chooseAlertAction(0));
  // The completion held the last references; once it has run and been released, the alert is
  // freed.
  EXPECT_EQ(weakAlert.lock(), nullptr);
}

TEST_F(UIAlertControllerTest, DisabledAndForeignActionsDoNothing) {
  auto root = controller("root");
  show(root);
  auto alert = UIAlertController::alertControllerWithTitle("T", "", UIAlertControllerStyle::Alert);
  int runs = 0;
  auto disabled = UIAlertAction::actionWithTitle("Off", UIAlertActionStyle::Default,
                                                 [&](const auto&) { ++runs; });
  disabled->setEnabled(false);
  alert->addAction(disabled);
  root->presentViewController(alert, false);

  // True here means that a button was found at the index, not that its handler ran.
  ASSERT_TRUE(qktest::chooseAlertAction(0));
  // This action is enabled, so it's the membership test in tapAction() that must turn it away.
  alert->tapAction(UIAlertAction::actionWithTitle("Other", UIAlertActionStyle::Default,
                                                  [&](const auto&) { ++runs; }));
  // Runs whatever was queued, so a handler posted by mistake would be counted before the check for
  // zero.
  qktest::pumpUntilIdle();
  EXPECT_EQ(runs, 0);
  EXPECT_EQ(qktest::presentedAlertController(), alert);
}

TEST_F(UIAlertControllerTest, OnlyAnActionSheetOnAPadIsAPopover) {
  struct Case {
    platform::UIUserInterfaceIdiom idiom;
    UIAlertControllerStyle style;
    bool popover;
  } cases[] = {
      {platform::UIUserInterfaceIdiom::Pad, UIAlertControllerStyle::ActionSheet, true},
      {platform::UIUserInterfaceIdiom::Pad, UIAlertControllerStyle::Alert, false},
      {platform::UIUserInterfaceIdiom::Phone, UIAlertControllerStyle::ActionSheet, false},
  };
  for (const auto& c : cases) {
    // Set before the alert is made, because the constructor is what reads the idiom.
    platform::UIDevice::currentDevice().setUserInterfaceIdiom(c.idiom);
    auto alert = UIAlertController::alertControllerWithTitle("T", "", c.style);
    EXPECT_EQ(alert->popoverPresentationController() != nullptr, c.popover)
        << static_cast<long>(c.idiom) << " " << static_cast<long>(c.style);
  }
}

TEST_F(UIAlertControllerTest, ASecondCancelActionIsAProgrammingError) {
  auto alert = UIAlertController::alertControllerWithTitle("T", "", UIAlertControllerStyle::Alert);
  alert->addAction(UIAlertAction::actionWithTitle("A", UIAlertActionStyle::Cancel, nullptr));
  // The second argument is a part of the reported message, which starts with "an alert controller
  // can have".
  QK_EXPECT_PROGRAMMING_ERROR(
      alert->addAction(UIAlertAction::actionWithTitle("B", UIAlertActionStyle::Cancel, nullptr)),
      "only one action of the cancel style");
}

}  // namespace
