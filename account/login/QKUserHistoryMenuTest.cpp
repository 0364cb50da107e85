/*
 * Drives the drop-down menu in a key window through taps, a gesture and the Escape key, and checks
 * its frames, rows and delegate calls. The fixture puts a target view at a known place and clears
 * the standard preferences around each test, so remembered names do not carry over. Opening and
 * closing are animated, so the tests pump the run loop before they check a final state.
 */
#include "account/login/QKUserHistoryMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "account/session/QKUserHistory.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UITableView.h"
#include "platform/ui/UIWindow.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"

namespace user_menu_test {

// Records the calls and never dismisses the menu, so one showing can take a choice and several
// cancels in a row.
struct MenuRecorder : QKUserHistoryMenuDelegate {
  std::vector<std::string> chosen;
  int cancels = 0;
  void menuDidSelectedUserName(QKUserHistoryMenu&, const std::string& name) override {
    chosen.push_back(name);
  }
  void didCanceledInMenu(QKUserHistoryMenu&) override { ++cancels; }
};

class QKUserHistoryMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qktest::clearStandardPreferences();
    window_ = std::make_shared<platform::UIWindow>(platform::CGRect{0, 0, 375, 667});
    // The login screen under the menu, as in the app.
    window_->setRootViewController(std::make_shared<platform::UIViewController>());
    window_->makeKeyAndVisible();
    // In the window the target spans y 100 to 144, as its holder starts at y 90; the expected
    // table frame rests on these numbers.
    target_ = std::make_shared<platform::UIView>(platform::CGRect{20, 10, 300, 44});
    auto holder = std::make_shared<platform::UIView>(platform::CGRect{0, 90, 375, 200});
    holder->addSubview(target_);
    window_->addSubview(holder);
  }
  void TearDown() override {
    // Lets running animations finish while the window is still visible, before the stored names
    // are cleared.
    qktest::pumpUntilIdle();
    window_->setHidden(true);
    qktest::clearStandardPreferences();
  }

  // Records user1 up to the given count, each with an empty string as its value.
  void remember(long count) {
    Json names = Json::object();
    for (long i = 1; i <= count; ++i) names["user" + std::to_string(i)] = "";
    QKUserHistory::recordHistoryForUser(names);
  }

  // Asks the data source directly, so the cell reflects the current names but need not be the one
  // on screen. Its delete button still works, since the block acts on the menu and not on the
  // cell's position.
  std::shared_ptr<QKUserHistoryMenuCell> row(QKUserListMenuBase& menu, long index) {
    return std::dynamic_pointer_cast<QKUserHistoryMenuCell>(
        menu.tableView()->dataSource()->tableViewCellForRowAtIndexPath(*menu.tableView(), {0, index}));
  }

  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIView> target_;
};

// The list hangs right under its target in the window, five rows of 40 at
// most; its delete button forgets a name, its rows choose one, the cover
// cancels; with no name left one row says so and takes no taps.
TEST_F(QKUserHistoryMenuTest, DropsDownUnderTheTargetAndForgetsNames) {
  // Seven names exceed the five visible rows: the table reports all 7 rows but is only 5 * 40 =
  // 200 high.
  remember(7);
  auto recorder = std::make_shared<MenuRecorder>();
  auto menu = QKUserHistoryMenu::menuWithTarget(target_);
  menu->setDelegate(recorder);
  menu->show();
  qktest::pumpUntilIdle();
  EXPECT_EQ(menu->superview().get(), window_.get());
  EXPECT_EQ(menu->tableView()->frame(), (platform::CGRect{20, 144, 300, 200}));
  ASSERT_EQ(menu->tableView()->numberOfRowsInSection(0), 7);

  // Read from the menu, so the test does not depend on the order in which the history returns
  // names.
  const std::string second = menu->userNames()[1];
  ASSERT_TRUE(qktest::tapRow(*menu->tableView(), {0, 1}));
  EXPECT_EQ(recorder->chosen, (std::vector<std::string>{second}));
  ASSERT_EQ(menu->tapView()->gestureRecognizers().size(), 1u);
  EXPECT_TRUE(qktest::fireGesture(menu->tapView()->gestureRecognizers().front()));
  EXPECT_EQ(recorder->cancels, 1);
  // Escape is the same cancel.
  platform::UIInputRouter().key(platform::UIInputRouter::Key::Escape);
  EXPECT_EQ(recorder->cancels, 2);

  // Deleting down to two rows shrinks the list to fit them.
  for (int deleted = 0; deleted < 5; ++deleted) {
    // Each deletion reloads the list, so row 0 is fetched again on every pass; its name is copied
    // before the tap changes anything.
    auto first = row(*menu, 0);
    ASSERT_TRUE(first);
    const std::string name = *first->title();
    ASSERT_TRUE(qktest::tap(first->deleteButton()));
    auto names = QKUserHistory::allUserNames();
    EXPECT_EQ(std::count(names.begin(), names.end(), name), 0) << name;
  }
  EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 2);
  EXPECT_EQ(menu->tableView()->frame().size.height, 80);
  ASSERT_TRUE(qktest::tap(row(*menu, 0)->deleteButton()));
  ASSERT_TRUE(qktest::tap(row(*menu, 0)->deleteButton()));

  // The last name is gone, yet one row of 40 remains for the no-data text.
  ASSERT_EQ(menu->tableView()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(menu->tableView()->frame().size.height, 40);
  auto empty = row(*menu, 0);
  EXPECT_EQ(empty->title(), QKUnity::getLocalizedString("No Data"));
  EXPECT_FALSE(empty->noDataLabel()->isHidden());
  EXPECT_TRUE(empty->deleteButton()->isHidden());
  EXPECT_FALSE(empty->isUserInteractionEnabled());
  (void)qktest::tapRow(*menu->tableView(), {0, 0});
  // The tap's own result does not matter; the list still holds just the one choice made earlier.
  EXPECT_EQ(recorder->chosen.size(), 1u);

  menu->dismiss();
  // The menu leaves its superview only in the closing animation's completion, so the test has to
  // wait for it.
  EXPECT_TRUE(qktest::pumpUntil([&] { return !menu->superview(); }));
}

// A menu shown again before its dismissal ends stays on screen.
TEST_F(QKUserHistoryMenuTest, ShownAgainWhileClosingItStays) {
  remember(2);
  auto menu = QKUserHistoryMenu::menuWithTarget(target_);
  menu->show();
  qktest::pumpUntilIdle();
  menu->dismiss();
  menu->show();
  // Longer than the dismissal's animation.
  qktest::pumpFor(std::chrono::milliseconds(400));
  EXPECT_EQ(menu->superview().get(), window_.get());
  // By now the opening animation's 0.25 seconds are over too, so the height is the final one: two
  // rows of 40.
  EXPECT_EQ(menu->tableView()->frame().size.height, 80);
}

}  // namespace user_menu_test
