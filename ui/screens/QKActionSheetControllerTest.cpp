/*
 * Exercises action groups, the sheet's cell, its table height and its opening and closing in a
 * test window, with a clock moved by hand. The fixture gives each test a root controller to
 * present from, and rows whose handlers note their run in a shared list. Tests tap a row, the
 * cancel button or the backdrop, advance the clock through the slide, then compare that list and
 * the view hierarchy. Times matter: the slide in takes 0.3 s and the slide out 0.25 s.
 */
#include "ui/screens/QKActionSheetController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/ui/QKTableViewHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/UIDevice.h"
#include "testing/UITestSupport.h"

namespace {

class QKActionSheetControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    // Device state and the helper's cache are reset together, before and after each test, so that
    // an answer kept from one screen setup does not reach the next test.
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    root = controller("root");
    window = show(root);
  }
  void TearDown() override {
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    qktest::UITest::TearDown();
  }

  // The handler captures the fixture, so it must not run after the test has ended. It notes the
  // title, adds " grouped" if the action's group is still alive, and " while shown" if root is
  // still presenting; a bare "Move" therefore also proves that the dismissal was over.
  std::shared_ptr<QKActionSheetControllerAction> action(const std::string& title) {
    return QKActionSheetControllerAction::actionWithStyle(
        0, title, nullptr, [this](QKActionSheetControllerAction& a) {
          ran.push_back(*a.title + (a.actionGroup() ? " grouped" : "") +
                        (root->presentedViewController() ? " while shown" : ""));
        });
  }

  std::shared_ptr<QKActionSheetController> presented(
      const std::shared_ptr<QKActionSheetController>& sheet) {
    root->presentViewController(sheet, true);
    // Longer than the 0.3 s slide in, so the transition has completed before the layout pass and
    // any tap.
    clock.advanceSeconds(0.4);
    window->layoutIfNeeded();
    return sheet;
  }

  platform::ManualClock clock;
  std::shared_ptr<qktest::RecordingViewController> root;
  std::shared_ptr<platform::UIWindow> window;
  // Handler runs in the order they happened; empty means that no row was chosen.
  std::vector<std::string> ran;
};

TEST_F(QKActionSheetControllerTest, AGroupKnowsItsFirstAndLastActions) {
  auto group = std::make_shared<QKActionSheetControllerActionGroup>();
  auto only = action("only");
  group->addAction(only);
  // A null action is dropped, so the count stays at 1 and the real action is still both first and
  // last.
  group->addAction(nullptr);
  EXPECT_EQ(group->actionsCount(), 1);
  EXPECT_TRUE(group->isFirstAction(only));
  EXPECT_TRUE(group->isLastAction(only));
  EXPECT_EQ(only->actionGroup(), group);

  auto stranger = action("stranger");
  EXPECT_FALSE(group->isFirstAction(stranger));
  EXPECT_FALSE(group->isLastAction(stranger));
  EXPECT_EQ(group->indexOfAction(stranger), -1);
  // Index 1 is one past the end of a group of one.
  EXPECT_EQ(group->actionAtIndex(1), nullptr);
  auto second = action("second");
  group->addAction(second);
  // Appending moves the end: the action that was last a moment ago no longer is.
  EXPECT_FALSE(group->isLastAction(only));
  EXPECT_TRUE(group->isLastAction(second));
  EXPECT_EQ(group->allActions().size(), 2u);
}

TEST_F(QKActionSheetControllerTest, ARowKeepsItsContentWhenGivenNoAction) {
  QKActionSheetTableViewCell cell;
  cell.updateContentWithAction(action("Share"));
  // Null must leave both the text and the stored action from the call before.
  cell.updateContentWithAction(nullptr);
  EXPECT_EQ(cell.titleLabel()->text(), "Share");
  ASSERT_NE(cell.action(), nullptr);
  cell.setFrame({0, 0, 375, 50});
  cell.layoutIfNeeded();
  // The icon is centred in the 50 point row, (50 - 30) / 2 = 10. The title starts 20 points after
  // the icon's right edge at 50 and stops 20 short of the row's width of 375.
  EXPECT_EQ(cell.iconImageView()->frame(), (platform::CGRect{20, 10, 30, 30}));
  EXPECT_EQ(cell.titleLabel()->frame().minX(), 70);
  EXPECT_EQ(cell.titleLabel()->frame().maxX(), 355);
}

TEST_F(QKActionSheetControllerTest, TheTableIsAsTallAsItsRowsUpToHalfTheScreen) {
  struct Case {
    int actions;
    bool fullScreen;
    double height;
  };
  // Rows are 50 high, so three give 150. Twenty would need 1000 and are cut to half of the 667
  // point screen, 333.5. On a full screen device the bottom inset of 34 is added, giving 184 for
  // three rows and 34 for none.
  for (const Case& c : {Case{3, false, 150}, Case{20, false, 333.5}, Case{3, true, 184},
                        Case{0, false, 0}, Case{0, true, 34}}) {
    SCOPED_TRACE(std::to_string(c.actions) + (c.fullScreen ? " full screen" : ""));
    std::shared_ptr<QKMAppDelegate> delegate;
    if (c.fullScreen) {
      delegate = std::make_shared<QKMAppDelegate>();
      window->setSafeAreaInsets({44, 0, 34, 0});
      delegate->setWindow(window);
      platform::UIApplication::sharedApplication().setDelegate(delegate);
    } else {
      window->setSafeAreaInsets({});
    }
    // The safe area has just changed, so answers cached for the previous case must go before the
    // sheet is built.
    resetDeviceHelperCacheForTesting();
    auto sheet = QKActionSheetController::actionSheetControllerWithTitle("ignored", nullptr);
    sheet->addAction(action("one"));
    // The row added and removed here must leave no trace in the height.
    sheet->removeAllActions();
    for (int i = 0; i < c.actions; ++i) sheet->addAction(action("row " + std::to_string(i)));
    presented(sheet);
    EXPECT_EQ(sheet->tableView()->frame().height(), c.height);
    auto bar = sheet->cancelToolbar()->frame();
    EXPECT_EQ(bar.height(), 49);
    EXPECT_EQ(bar.maxY(), window->bounds().height() - window->safeAreaInsets().bottom);
    EXPECT_EQ(sheet->tableView()->frame().maxY(), bar.minY());
    sheet->dismissViewControllerAnimated(false);
    // Lets the dismissal finish, so that root can present the next case's sheet.
    clock.advanceSeconds(0.4);
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
  }
}

TEST_F(QKActionSheetControllerTest, ARowRunsItsHandlerOnlyAfterTheSheetHasSlidAway) {
  auto sheet = QKActionSheetController::actionSheetControllerWithTitle(std::nullopt, nullptr);
  sheet->addAction(action("Copy"));
  sheet->addAction(action("Move"));
  root->presentViewController(sheet, true);
  // Presenting slides the view up over the backdrop in 0.3 s.
  auto backdrop = sheet->animator()->backgroundView();
  EXPECT_EQ(backdrop->superview(), window);
  // The end values are on the views as soon as the animation starts; what waits for the clock is
  // the completion.
  EXPECT_EQ(backdrop->alpha(), 1);
  EXPECT_TRUE(sheet->view()->transform().isIdentity());
  clock.advanceSeconds(0.4);

  ASSERT_TRUE(qktest::tapRow(*sheet->tableView(), {0, 1}));
  // A second tap while it goes is no second choice.
  qktest::tapRow(*sheet->tableView(), {0, 0});
  // At 0.2 s the 0.25 s slide out is still under way, so the handler has not run and the view is
  // still in the window. The next 0.1 s takes it past the end.
  clock.advanceSeconds(0.2);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(sheet->view()->superview(), window);
  clock.advanceSeconds(0.1);
  EXPECT_EQ(ran, (qktest::Calls{"Move"}));
  EXPECT_EQ(sheet->view()->superview(), nullptr);
  EXPECT_EQ(backdrop->superview(), nullptr);
}

TEST_F(QKActionSheetControllerTest, CancelAndTheBackdropCloseWithoutRunningAnything) {
  auto sheet = QKActionSheetController::actionSheetControllerWithTitle(std::nullopt, nullptr);
  sheet->addAction(action("Copy"));
  presented(sheet);
  EXPECT_TRUE(qktest::tap(sheet->cancelToolbar()->cancelButton()));
  clock.advanceSeconds(0.3);
  EXPECT_EQ(root->presentedViewController(), nullptr);

  // The same sheet is shown a second time, which also checks that a dismissal leaves it fit to be
  // presented again.
  presented(sheet);
  ASSERT_EQ(root->presentedViewController(), sheet);
  EXPECT_TRUE(qktest::fireGesture(sheet->backgroundView()->gestureRecognizers().at(0)));
  clock.advanceSeconds(0.3);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  EXPECT_TRUE(ran.empty());
}

TEST_F(QKActionSheetControllerTest, AGroupsRowsAreFramedByLinesAndItsMiddleRowHasNone) {
  auto sheet = QKActionSheetController::actionSheetControllerWithTitle(std::nullopt, nullptr);
  auto group = std::make_shared<QKActionSheetControllerActionGroup>();
  for (const char* title : {"first", "middle", "last"}) group->addAction(action(title));
  sheet->addAction(action("alone"));
  sheet->addActionGroup(group);
  sheet->addActionGroup(nullptr);
  // One single action and three grouped ones; the null group adds nothing.
  EXPECT_EQ(sheet->actionsCount(), 4);
  presented(sheet);
  auto& table = *sheet->tableView();
  std::vector<bool> lined;
  // Rows are numbered through all groups in one section: 0 is "alone" and 1 to 3 are the group.
  for (long row = 0; row < 4; ++row) {
    auto cell = sheet->tableViewCellForRowAtIndexPath(table, {0, row});
    lined.push_back(qk_lineLayer(*cell) != nullptr);
  }
  // Only "middle" is neither first nor last in its group. The single action has lines too.
  EXPECT_EQ(lined, (std::vector<bool>{true, true, false, true}));
  // Reused for the middle row, a cell drops the lines it had.
  auto reused = sheet->tableViewCellForRowAtIndexPath(table, {0, 1});
  ASSERT_NE(qk_lineLayer(*reused), nullptr);
  EXPECT_EQ(reused->reuseIdentifier(), "QKActionSheetTableViewCell");
  table.reloadData();
  table.layoutIfNeeded();
  auto middle = table.cellForRowAtIndexPath({0, 2});
  ASSERT_NE(middle, nullptr);
  EXPECT_EQ(qk_lineLayer(*middle), nullptr);

  ASSERT_TRUE(qktest::tapRow(table, {0, 2}));
  clock.advanceSeconds(0.3);
  // The local pointer keeps the group alive, so the action still finds it when the handler runs.
  EXPECT_EQ(ran, (qktest::Calls{"middle grouped"}));
}

}  // namespace
