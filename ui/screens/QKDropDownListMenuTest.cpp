/*
 * Drives the menu through its public calls, gestures and row taps, with a fake owner that supplies
 * the rows and logs every message except the questions about count, title, height and style. The
 * fixture puts a target view inside a form in a window, and each test moves a manual clock past
 * the folding animation before it looks at the end state. The order of the log entries, and
 * whether the menu was still in a window at each one, carry most of the checks. The last test
 * needs no menu and checks the row cell alone.
 */
#include "ui/screens/QKDropDownListMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIWindow.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKDropDownListMenuItemTableViewCell.h"

namespace {

constexpr unsigned long kNotFound = QKDropDownListMenu::kNotFound;

// The login screen's part: the domains, which rows are notices, and what it
// was told.
class Owner : public QKDropDownListMenuDataSource, public QKDropDownListMenuDelegate {
 public:
  unsigned long numberOfItemsAtDropDownListMenu(QKDropDownListMenu&) override {
    return titles.size();
  }
  // The checked at() throws if the menu asks for a row beyond the count it was given.
  std::string dropDownListMenuTitleOfItemAtIndex(QKDropDownListMenu&, unsigned long i) override {
    return titles.at(i);
  }
  // Logged before answering, so a refused request can be told from one that was never asked.
  bool dropDownListMenuShouldDeleteItemAtIndex(QKDropDownListMenu&, unsigned long i) override {
    log.push_back("should delete " + std::to_string(i));
    return allowDelete;
  }
  void dropDownListMenuDeleteItemAtIndex(QKDropDownListMenu&, unsigned long i) override {
    log.push_back("delete " + std::to_string(i));
  }
  // The suffix records whether the menu still has a superview at the moment of the call. That is
  // how "will none shown" followed by "did none" proves that the second message comes after the
  // removal.
  void dropDownListMenuWillDismissWithItemAtIndex(QKDropDownListMenu& menu,
                                                  unsigned long i) override {
    log.push_back("will " + index(i) + (menu.superview() ? " shown" : ""));
  }
  void dropDownListMenuDidDismissWithItemAtIndex(QKDropDownListMenu& menu,
                                                 unsigned long i) override {
    log.push_back("did " + index(i) + (menu.superview() ? " shown" : ""));
  }
  // Rows beyond the end of the vector get 40, the delegate's own default, so a test need list
  // heights only when they matter.
  double dropDownListMenuHeightForItemAtIndex(QKDropDownListMenu&, unsigned long i) override {
    return i < heights.size() ? heights[i] : 40;
  }
  long dropDownListMenuStyleForItemAtIndex(QKDropDownListMenu&, unsigned long i) override {
    return i < styles.size() ? styles[i] : 0;
  }

  static std::string index(unsigned long i) { return i == kNotFound ? "none" : std::to_string(i); }

  std::vector<std::string> titles;
  std::vector<double> heights;
  std::vector<long> styles;
  bool allowDelete = true;
  std::vector<std::string> log;
};

// Answers only the rows: every delegate question takes its default.
class RowsOnly : public QKDropDownListMenuDataSource {
 public:
  unsigned long numberOfItemsAtDropDownListMenu(QKDropDownListMenu&) override { return 3; }
};

class QKDropDownListMenuTest : public qktest::UITest {
 protected:
  // The field lies at y 30 in a form at y 100 and is 44 high, so its bottom edge is at 174 in the
  // window. The position tests rely on that sum, and the nesting makes them fail if the menu takes
  // the field's frame without converting it.
  void SetUp() override {
    qktest::UITest::SetUp();
    window_ = show(controller("login"));
    field_ = std::make_shared<platform::UIView>(platform::CGRect{20, 30, 300, 44});
    auto form = std::make_shared<platform::UIView>(platform::CGRect{0, 100, 375, 300});
    form->addSubview(field_);
    window_->addSubview(form);
    // An arbitrary frame that must not survive: the first test expects the window's bounds
    // instead.
    menu_ = QKDropDownListMenu::menuWithFrame({1, 2, 3, 4});
    menu_->setDataSource(owner_);
    menu_->setDelegate(owner_);
  }

  void rows(size_t count) {
    owner_->titles.clear();
    for (size_t i = 0; i < count; ++i) owner_->titles.push_back("domain" + std::to_string(i));
  }
  // Equal to the menu's kAnimationDuration; if that grows, this step must grow with it or the
  // folds will not have ended when the tests look.
  void settle() { clock_.advanceSeconds(0.25); }

  platform::ManualClock clock_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIView> field_;
  // The menu holds its data source and delegate weakly, so this member is what keeps the owner
  // alive during a test.
  std::shared_ptr<Owner> owner_ = std::make_shared<Owner>();
  std::shared_ptr<QKDropDownListMenu> menu_;
};

TEST_F(QKDropDownListMenuTest, UnfoldsUnderTheTargetAtMostFiveRowsHigh) {
  struct Case {
    size_t rows;
    std::vector<double> heights;
    double height;
  };
  // Seven rows of 40 stop at five, giving 200. Three uneven rows add up to 30 + 50 + 60 = 140, and
  // no rows give 0. In the last case the sixth row, 99 high, must not count, which leaves 50.
  for (const Case& c : {Case{7, {}, 200}, Case{3, {30, 50, 60}, 140}, Case{0, {}, 0},
                        Case{6, {10, 10, 10, 10, 10, 99}, 50}}) {
    SCOPED_TRACE(c.rows);
    rows(c.rows);
    owner_->heights = c.heights;
    menu_->showWithTargetView(field_);
    EXPECT_EQ(menu_->frame(), window_->bounds());
    EXPECT_EQ(menu_->superview(), window_);
    EXPECT_EQ(menu_->tableDisplayHeight(), c.height);
    settle();
    EXPECT_EQ(menu_->tableView()->frame(), platform::CGRect(20, 174, 300, c.height));
    EXPECT_EQ(menu_->tableView()->alpha(), 1);
    // The limit applies to the height alone: the table still has all the rows, and the rest are
    // reached by scrolling.
    EXPECT_EQ(menu_->tableView()->numberOfRowsInSection(0), static_cast<long>(c.rows));
    // The same menu serves all the cases, so it has to be closed and out of the window before the
    // next one opens it.
    ASSERT_TRUE(qktest::fireGesture(menu_->dismissBackgroundView()->gestureRecognizers().at(0)));
    settle();
    EXPECT_FALSE(menu_->superview());
  }
}

// Escape is a tap outside: told alike, and the screen under it stays.
TEST_F(QKDropDownListMenuTest, EscapeIsATapOutsideAndLeavesTheScreenUnderIt) {
  // Two screens are stacked so that an Escape which got past the menu would have one to pop; the
  // count of two at the end shows that none was.
  auto navigation = std::make_shared<platform::UINavigationController>(controller("servers"));
  window_->setRootViewController(navigation);
  navigation->pushViewController(controller("login"), false);
  settle();
  rows(2);
  menu_->showWithTargetView(field_);
  settle();
  platform::UIInputRouter router;
  router.key(platform::UIInputRouter::Key::Escape);
  EXPECT_FALSE(menu_->isShown());
  settle();
  EXPECT_EQ(owner_->log, (std::vector<std::string>{"will none shown", "did none"}));
  EXPECT_FALSE(menu_->superview());
  EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the login stays";
}

TEST_F(QKDropDownListMenuTest, ATapOutsideTellsBeforeFoldingAndAfterLeavingTheWindow) {
  rows(2);
  menu_->showWithTargetView(field_);
  settle();
  ASSERT_TRUE(qktest::fireGesture(menu_->dismissBackgroundView()->gestureRecognizers().at(0)));
  // The flag falls as soon as the fold starts, while the menu stays in the window until the clock
  // has run.
  EXPECT_FALSE(menu_->isShown());
  EXPECT_EQ(owner_->log, (std::vector<std::string>{"will none shown"}));
  settle();
  EXPECT_EQ(owner_->log, (std::vector<std::string>{"will none shown", "did none"}));
  EXPECT_EQ(menu_->tableView()->frame().height(), 0);
}

TEST_F(QKDropDownListMenuTest, ARowTapDismissesWithItsIndexAndANoticeRowCannotBeChosen) {
  rows(3);
  owner_->styles = {0, 2, 1};
  menu_->showWithTargetView(field_);
  settle();
  // Row 1 has style 2, so the tap is refused and nothing is logged. Row 2 has a delete button, yet
  // a tap on the row itself still chooses it.
  EXPECT_FALSE(qktest::tapRow(*menu_->tableView(), {0, 1}));
  EXPECT_TRUE(menu_->isShown());
  EXPECT_TRUE(owner_->log.empty());
  EXPECT_TRUE(qktest::tapRow(*menu_->tableView(), {0, 2}));
  settle();
  EXPECT_EQ(owner_->log, (std::vector<std::string>{"will 2 shown", "did 2"}));
  // Shown again, the menu reads its rows afresh.
  rows(1);
  owner_->log.clear();
  // No target is passed this time; the one from the first call is still set. The count is read
  // without waiting, so the rows must be fresh when the menu opens, not when the animation ends.
  menu_->show();
  EXPECT_EQ(menu_->tableView()->numberOfRowsInSection(0), 1);
}

TEST_F(QKDropDownListMenuTest, DismissTellsOnlyThatItWill) {
  rows(2);
  menu_->showWithTargetView(field_);
  settle();
  // Unlike a tap outside, this logs no "did" entry even after the fold has ended. The second call
  // must not add another "will".
  menu_->dismiss();
  menu_->dismiss();  // no longer shown: nothing
  settle();
  EXPECT_EQ(owner_->log, (std::vector<std::string>{"will none shown"}));
  EXPECT_FALSE(menu_->superview());
}

TEST_F(QKDropDownListMenuTest, WithoutATargetNothingShowsAndNothingIsTold) {
  rows(2);
  menu_->show();
  // The flag follows the call, not the window: it is true here although the menu has no superview.
  // Closing from this state clears it without telling the delegate.
  EXPECT_TRUE(menu_->isShown());
  EXPECT_FALSE(menu_->superview());
  menu_->dismiss();
  EXPECT_FALSE(menu_->isShown());
  EXPECT_TRUE(owner_->log.empty());
}

TEST_F(QKDropDownListMenuTest, DeleteRequestsAskTheOwnerAndLeaveTheMenuOpen) {
  rows(3);
  owner_->styles = {1, 1, 1};
  menu_->showWithTargetView(field_);
  settle();
  auto row = std::dynamic_pointer_cast<QKDropDownListMenuItemTableViewCell>(
      menu_->tableView()->cellForRowAtIndexPath({0, 1}));
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->deleteButton()->isHidden());
  // A refusal ends with the question: no "delete 1" may follow in the log.
  owner_->allowDelete = false;
  ASSERT_TRUE(qktest::tap(row->deleteButton()));
  EXPECT_EQ(owner_->log, (std::vector<std::string>{"should delete 1"}));
  owner_->allowDelete = true;
  ASSERT_TRUE(qktest::tap(row->deleteButton()));
  EXPECT_EQ(owner_->log.back(), "delete 1");
  EXPECT_TRUE(menu_->isShown());
  // The owner drops the row and reloads: the list shrinks.
  owner_->titles.erase(owner_->titles.begin() + 1);
  menu_->reloadData();
  // Two rows of 40 are left. The height is worked out again on reload, while the menu is open.
  EXPECT_EQ(menu_->tableDisplayHeight(), 80);
}

TEST_F(QKDropDownListMenuTest, ASilentDelegateGetsTheDefaults) {
  // Both objects stay in local variables because the menu's own references to them are weak.
  auto rowsOnly = std::make_shared<RowsOnly>();
  auto silent = std::make_shared<QKDropDownListMenuDelegate>();
  menu_->setDataSource(rowsOnly);
  menu_->setDelegate(silent);
  menu_->showWithTargetView(field_);
  settle();
  // Three rows at the default height of 40.
  EXPECT_EQ(menu_->tableDisplayHeight(), 120);
  auto row = std::dynamic_pointer_cast<QKDropDownListMenuItemTableViewCell>(
      menu_->tableView()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(row);
  EXPECT_EQ(row->style(), 0);
  EXPECT_EQ(row->title(), "");
}

TEST(QKDropDownListMenuItemTableViewCellTest, EachStyleShowsItsParts) {
  struct Case {
    long style;
    bool title, notice, remove, touches;
  };
  for (const Case& c : {Case{0, true, false, false, true}, Case{1, true, false, true, true},
                        Case{2, false, true, false, false}}) {
    SCOPED_TRACE(c.style);
    auto row = std::make_shared<QKDropDownListMenuItemTableViewCell>();
    row->setFrame({0, 0, 300, 40});
    row->setStyle(c.style);
    // Set after the style on purpose: the text must reach the notice label even in the styles that
    // hide it.
    row->setTitle("corp.example");
    EXPECT_EQ(row->titleLabel()->isHidden(), !c.title);
    EXPECT_EQ(row->noDataLabel()->isHidden(), !c.notice);
    EXPECT_EQ(row->deleteButton()->isHidden(), !c.remove);
    EXPECT_EQ(row->isUserInteractionEnabled(), c.touches);
    EXPECT_EQ(row->noDataLabel()->text(), "corp.example");
    // A further style changes nothing.
    row->setStyle(3);
    EXPECT_EQ(row->titleLabel()->isHidden(), !c.title);
    EXPECT_EQ(row->deleteButton()->isHidden(), !c.remove);
  }
  auto row = std::make_shared<QKDropDownListMenuItemTableViewCell>();
  row->setFrame({0, 0, 300, 40});
  row->setStyle(1);
  // The button is flush with the right edge, 300 - 30, and centred in height, (40 - 30) / 2.
  EXPECT_EQ(row->deleteButton()->frame(), platform::CGRect(270, 5, 30, 30));
  EXPECT_EQ(row->titleLabel()->frame(), platform::CGRect(10, 0, 250, 40));
  int taps = 0;
  // The tap itself succeeds because the button is there and enabled; only the later one, with a
  // block set, is counted.
  EXPECT_TRUE(qktest::tap(row->deleteButton()));  // no block: nothing
  row->setDeleteButtonTapedBlock([&] { ++taps; });
  EXPECT_TRUE(qktest::tap(row->deleteButton()));
  EXPECT_EQ(taps, 1);
}

}  // namespace
