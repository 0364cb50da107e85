/*
 * Checks the popover list menu from showing to closing, with one fake owner acting as both data
 * source and delegate. A test fills the owner's items, shows the menu from a root controller in a
 * test window, taps rows or the area outside, and compares the lines the owner noted. Time stands
 * still until a test advances the manual clock, which separates what happens at the tap from what
 * happens once the closing is over. The last test needs no menu: it reads the ready-made entries
 * by type.
 */
#include "ui/screens/QKPopoverMenuController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UILabel.h"
#include "testing/UITestSupport.h"
#include "foundation/values/QKLocalizedString.h"

namespace {

// A sort button's owner: its entries, optional sizes, and what it heard.
class PopoverMenuOwner : public QKPopoverMenuControllerDataSource, public QKPopoverMenuControllerDelegate {
 public:
  // Asked for again at each showing, so a test can change the list between two showings.
  std::vector<std::shared_ptr<QKPopoverMenuItem>> items;
  // Left empty, the row height comes from the menu's config, 50 by default.
  std::optional<double> rowHeight;
  // One line per delegate call in the order received, so a single comparison covers the calls,
  // their arguments and their order.
  std::vector<std::string> heard;

  std::vector<std::shared_ptr<QKPopoverMenuItem>> menuItemsForPopoverMenuController(
      QKPopoverMenuController&) override {
    return items;
  }
  void popoverMenuControllerDidSelectMenuItem(QKPopoverMenuController&,
                                              const std::shared_ptr<QKPopoverMenuItem>& item,
                                              long index) override {
    heard.push_back("select " + std::to_string(index) + " " + item->title.value_or(""));
  }
  // Adds "while shown" if the menu still has a presenter, so an expected line without these words
  // also proves that the call came after the closing.
  void popoverMenuControllerDidDismissedWithSelectMenuItem(
      QKPopoverMenuController& menu,
      const std::shared_ptr<QKPopoverMenuItem>& item,
      long index) override {
    heard.push_back("closed " + std::to_string(index) + " " + item->title.value_or("") +
                    (menu.presentingViewController() ? " while shown" : ""));
  }
  std::optional<double> popoverMenuControllerHeightForItemAtIndex(QKPopoverMenuController&,
                                                                  long) override {
    return rowHeight;
  }
};

class QKPopoverMenuControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    root = controller("files");
    window = show(root);
    for (const char* title : {"Sort by Name", "Chronological", "Sort by Size", "Other"}) {
      auto item = std::make_shared<QKPopoverMenuItem>();
      item->title = title;
      owner->items.push_back(item);
    }
  }

  // With no block the menu keeps the default config: 190 wide, rows of 50.
  std::shared_ptr<QKPopoverMenuController> makeMenu(
      const std::function<void(QKPopoverMenuControllerConfig&)>& block = nullptr) {
    auto menu = QKPopoverMenuController::popoverMenuControllerUsingConfigBlock(block);
    menu->setDataSource(owner);
    menu->setDelegate(owner);
    return menu;
  }

  // Built with the fixture, thus before SetUp() shows the window.
  platform::ManualClock clock;
  std::shared_ptr<qktest::RecordingViewController> root;
  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<PopoverMenuOwner> owner = std::make_shared<PopoverMenuOwner>();
};

TEST_F(QKPopoverMenuControllerTest, TheMenuIsAsTallAsItsRows) {
  owner->items.pop_back();
  auto menu = makeMenu();
  menu->showMenuFromViewController(root);
  // Three rows of 50 make 150; the width is the config's 190.
  EXPECT_EQ(menu->preferredContentSize(), (platform::CGSize{190, 150}));
  EXPECT_EQ(root->presentedViewController(), menu);
  EXPECT_EQ(menu->modalPresentationStyle(), platform::UIModalPresentationStyle::Popover);
  EXPECT_TRUE(menu->popoverController()->staysPopoverWhenCompact());
  EXPECT_EQ(menu->popoverController()->backgroundColor(), platform::UIColor::whiteColor());
  auto& table = *menu->tableView();
  EXPECT_EQ(table.numberOfRowsInSection(0), 3);
  // A table has cells just for rows it has laid out; without this the lookup below could return
  // null.
  table.layoutIfNeeded();
  auto cell = table.cellForRowAtIndexPath({0, 1});
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->textLabel()->text(), "Chronological");
  EXPECT_EQ(cell->textLabel()->font()->pointSize(), 15);
  EXPECT_EQ(cell->textLabel()->textColor(),
            platform::UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0));
  menu->dismiss();
  // Lets the dismissal finish, so that the root can present the same menu again.
  clock.advanceSeconds(0.1);

  // Every showing asks again, and a delegate's row height counts.
  owner->items.push_back(std::make_shared<QKPopoverMenuItem>());
  owner->rowHeight = 44;
  menu->showMenuFromViewController(root);
  // Four rows at the delegate's 44 make 176, where the default 50 would give 200.
  EXPECT_EQ(menu->preferredContentSize(), (platform::CGSize{190, 176}));
  EXPECT_EQ(table.rectForRowAtIndexPath({0, 3}).height(), 44);
}

TEST_F(QKPopoverMenuControllerTest, ARowIsReportedAtOnceAndAgainOnceTheMenuHasClosed) {
  auto menu = makeMenu();
  bool shownCalled = false;
  menu->showMenuFromViewController(root, true, [&] { shownCalled = true; });
  clock.advanceSeconds(0.1);
  EXPECT_TRUE(shownCalled);
  ASSERT_TRUE(qktest::tapRow(*menu->tableView(), {0, 2}));
  // The menu is already closing, so this second tap must leave no trace in the owner's list.
  qktest::tapRow(*menu->tableView(), {0, 0});
  EXPECT_EQ(owner->heard, (qktest::Calls{"select 2 Sort by Size"}));
  // The root has let go of the menu before the clock moves, yet "closed" is heard only after it
  // has moved.
  EXPECT_EQ(root->presentedViewController(), nullptr);
  clock.advanceSeconds(0.1);
  EXPECT_EQ(owner->heard, (qktest::Calls{"select 2 Sort by Size", "closed 2 Sort by Size"}));
}

TEST_F(QKPopoverMenuControllerTest, ATapOutsideClosesOnlyWhenAllowedAndTellsNothing) {
  auto stays = makeMenu([](QKPopoverMenuControllerConfig& c) { c.canTapToDismiss = false; });
  stays->showMenuFromViewController(root);
  EXPECT_FALSE(stays->popoverController()->tapOutside());
  EXPECT_EQ(root->presentedViewController(), stays);
  // The tap left this menu up, so it is closed by code to free the root for the next one.
  stays->dismissMenuControllerAnimated(false);
  clock.advanceSeconds(0.1);

  auto closes = makeMenu();
  closes->showMenuFromViewController(root);
  EXPECT_TRUE(closes->popoverController()->tapOutside());
  clock.advanceSeconds(0.1);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  // Covers both closings, by code and by the outside tap: neither reaches the delegate.
  EXPECT_TRUE(owner->heard.empty());
}

TEST_F(QKPopoverMenuControllerTest, NoPresenterOrNoDataSourceGiveNothingToShow) {
  auto menu = QKPopoverMenuController::popoverMenuControllerWithConfig(nullptr);
  menu->showMenuFromViewController(nullptr);
  EXPECT_EQ(root->presentedViewController(), nullptr);
  menu->showMenuFromViewController(root);
  // Without a data source there are no rows, hence a height of 0; the width is still the default
  // 190 although a null config was passed.
  EXPECT_EQ(menu->preferredContentSize(), (platform::CGSize{190, 0}));
  EXPECT_EQ(menu->tableView()->numberOfRowsInSection(0), 0);
}

TEST_F(QKPopoverMenuControllerTest, DefaultEntriesCarryTheirType) {
  auto folder = QKPopoverMenuItem::defaultItemWithType(4);
  // Compared with a lookup instead of a literal, so it holds in whatever language the test runs.
  EXPECT_EQ(folder->title, QKUnity::getLocalizedString(std::string("new folder")));
  EXPECT_EQ(folder->tag, 4);
  EXPECT_EQ(QKPopoverMenuItem::defaultItemWithType(0)->title, QKUnity::getLocalizedString(std::string("upload photos")));
  EXPECT_EQ(QKPopoverMenuItem::defaultItemWithType(7)->title, "New Text");
  // These lie just outside the types 0 to 7 sampled above. The entry comes back blank, with tag 0
  // and not the type asked for.
  for (long type : {8L, -1L}) {
    auto empty = QKPopoverMenuItem::defaultItemWithType(type);
    EXPECT_EQ(empty->title, std::nullopt);
    EXPECT_EQ(empty->icon, nullptr);
    EXPECT_EQ(empty->tag, 0);
  }
}

}  // namespace
