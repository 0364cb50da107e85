/*
 * Runs the share panel, its row container, its configuration, the channel grid and the channel
 * cell through GoogleTest cases. The fixture shows a test window, offers a ready-made panel of
 * four rows and gathers in heard_ what the rows' blocks report. A report gets the suffix " while
 * shown" if a panel is still up when the block runs, so an expected text without the suffix also
 * proves that the panel had gone first. Panel tests build a menu, show it, tap something, then
 * wait or move a clock before comparing heard_. The grid and cell tests work on actions and cells
 * directly, with no panel.
 */
#include "share/panel/QKShareMenu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDelivery.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSLocale.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "share/panel/QKShareMenuActionCells.h"
#include "share/panel/QKShareMenuActionDeliveryCell.h"
#include "share/panel/QKShareMenuActionSubItemsCell.h"
#include "share/panel/QKShareMenuColors.h"
#include "testing/ScopedOverride.h"
#include "testing/share/ShareMenuTesting.h"
#include "testing/UITestSupport.h"

namespace share_menu_test {

// Expected texts go through the same lookup as the panel's own, so a changed translation does not
// break a comparison.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

class QKShareMenuTest : public qktest::UITest {
 protected:
  // The base set-up comes first, then device and helper cache are reset before the window is made,
  // so nothing set by an earlier test is in force when it is shown.
  void SetUp() override {
    qktest::UITest::SetUp();
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    window_ = show(controller("root"));
  }
  // A test may end with its panel still up, so that is taken down first. The rows' blocks hold a
  // bare pointer to this fixture and must not run once it is gone.
  void TearDown() override {
    if (auto menu = QKShareMenu::shownMenu()) menu->removeFromSuperview();
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    qktest::UITest::TearDown();
  }

  // A phone whose app window has a bottom safe-area margin.
  void useHomeIndicatorDevice() {
    // The delegate is kept in a member so that it lives as long as the test. SetUp leaves it null;
    // only tests that call this method have one.
    appDelegate_ = std::make_shared<QKMAppDelegate>();
    // Order is top, left, bottom, right. The bottom 34 is what raises the expected panel height
    // from 254 to 288.
    window_->setSafeAreaInsets({44, 0, 34, 0});
    appDelegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
    // SetUp cleared the cache before these insets existed; clearing it again makes the helper look
    // at the window anew.
    resetDeviceHelperCacheForTesting();
  }

  // The private panel's rows: title, four channels, settings, cancel.
  std::shared_ptr<QKShareMenu> privatePanel() {
    // The block changes nothing, so the panel runs on the default configuration: 0.25 seconds of
    // animation and a dimming of 0.3.
    auto menu = QKShareMenu::shareMenuWithConfigUseBlock([](QKShareMenuConfig&) {});
    auto title = std::make_shared<QKShareMenuTitleAction>();
    title->title = text("Share Link");
    title->subtitle = text("Inuse");
    title->subtitleColor = shareMenuRGB(123, 223, 146);
    menu->addAction(title);
    channels_ = std::make_shared<QKShareMenuSubItemsAction>();
    channels_->subItemsAlignment = 3;
    // The order gives the indexes the tests tap: 0 is Wechat, 1 is QQ, 2 is Email and 3 is Copy
    // link.
    for (long type : {1, 0, 5, 4}) {
      channels_->subItems.push_back(QKShareMenuActionSubItem::defaultSubItemWithType(type, true));
    }
    // Records index and title together, so a test sees both that the right channel was reported
    // and that its position was passed on. For index 2 the entry is "item 2 " and the localised
    // "Email".
    channels_->didTapedSubItemBlock = [this](const std::shared_ptr<QKShareMenuActionSubItem>& item,
                                             long index) {
      heard_.push_back("item " + std::to_string(index) + " " + item->title.value_or("") +
                       (QKShareMenu::shownMenu() ? " while shown" : ""));
    };
    menu->addAction(channels_);
    auto settings = std::make_shared<QKShareMenuDescriptionAction>();
    settings->subTitle = "Allow downloading / No extraction code";
    settings->didTapedBlock = [this] { heard("settings"); };
    menu->addAction(settings);
    auto cancel = std::make_shared<QKShareMenuCancelAction>();
    cancel->title = text("cancel");
    cancel->didTapedBlock = [this] { heard("cancel"); };
    menu->addAction(cancel);
    return menu;
  }

  // The panel is looked up when the block runs, not when the row is tapped; that is how an entry
  // tells whether the block came before or after the panel left.
  void heard(const std::string& what) {
    heard_.push_back(what + (QKShareMenu::shownMenu() ? " while shown" : ""));
  }

  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKMAppDelegate> appDelegate_;
  // Kept so that a test can change single channels after privatePanel() and before show(), as the
  // disabled-channel test does.
  std::shared_ptr<QKShareMenuSubItemsAction> channels_;
  // Entries stand in the order the blocks ran. Tests that loop over cases clear it between them,
  // or one case's entry would fail the next.
  std::vector<std::string> heard_;

 private:
  // The preferred languages, English for the test.
  qktest::ScopedOverride<std::vector<std::string>> languages_{
      &platform::NSLocale::preferredLanguages, &platform::NSLocale::setPreferredLanguages, {"en"}};
};

// A higher priority stands nearer the top, and equal ones keep the order of adding. With
// priorities 5, 0, 5 the rows 0 and 2 rise above row 1 but do not change places, giving 0, 2, 1.
TEST_F(QKShareMenuTest, RowsStandByPriorityThenInTheOrderOfAdding) {
  struct Case {
    const char* name;
    std::vector<int64_t> priorities;
    std::vector<int64_t> order;  // the tags, top to bottom
  } cases[] = {
      {"all default", {0, 0, 0}, {0, 1, 2}},
      {"one raised", {0, 5, 0}, {1, 0, 2}},
      {"two raised equally", {5, 0, 5}, {0, 2, 1}},
      {"lowered", {-1, 0, 3}, {2, 1, 0}},
  };
  for (const auto& c : cases) {
    auto content = QKShareMenuContentView::contentViewWithConfig(QKShareMenuConfig::defaultConfig());
    for (size_t i = 0; i < c.priorities.size(); ++i) {
      auto action = std::make_shared<QKShareMenuCancelAction>();
      // The tag records the position of adding, so the order of the tags read back shows how the
      // rows were moved.
      action->tag = static_cast<int64_t>(i);
      // Set before the action is added; the test says nothing about a priority changed afterwards.
      action->positionPriority = c.priorities[i];
      content->addAction(action);
    }
    std::vector<int64_t> order;
    for (const auto& action : content->actions()) order.push_back(action->tag);
    EXPECT_EQ(order, c.order) << c.name;
  }
}

TEST_F(QKShareMenuTest, WhatIsNotARowIsIgnored) {
  // A null configuration is accepted here, so the container has to fall back on one of its own.
  auto content = QKShareMenuContentView::contentViewWithConfig(nullptr);
  content->addAction(nullptr);
  content->addAction(std::make_shared<platform::Object>());
  // A bare action has no row to show it with.
  content->addAction(std::make_shared<QKShareMenuAction>());
  EXPECT_TRUE(content->actions().empty());
  auto cancel = std::make_shared<QKShareMenuCancelAction>();
  content->addAction(cancel);
  // The same action added twice makes two rows: the list does not weed out duplicates.
  content->addAction(cancel);
  EXPECT_EQ(content->actions().size(), 2u);
}

TEST_F(QKShareMenuTest, TheConfigurationChainsAndClampsTheDimming) {
  auto config = QKShareMenuConfig::defaultConfig();
  EXPECT_EQ(config->dismissBackgroundViewAlpha(), 0.3);
  EXPECT_EQ(config->animationDuration(), 0.25);
  struct Case {
    double given;
    double stored;
  } cases[] = {{1.7, 1}, {-0.2, 0}, {0.5, 0.5}};
  for (const auto& c : cases) {
    // Each setter takes no argument itself but returns a function that takes the value and gives
    // the configuration back, hence the two pairs of brackets. Values are held to 0 through 1: 1.7
    // is stored as 1 and -0.2 as 0.
    EXPECT_EQ(config->setDismissBackgroundViewAlpha()(c.given)->dismissBackgroundViewAlpha(), c.stored)
        << c.given;
  }
  // The chain must end in the very object it started from. Comparing the pointers would catch a
  // setter that returned a copy.
  auto same = config->setMargin()(8)->setCancelButtonTopMargin()(4)->setAnimationDuration()(0.5);
  EXPECT_EQ(same, config);
  EXPECT_EQ(config->margin(), 8);
  EXPECT_EQ(config->cancelButtonTopMargin(), 4);
  EXPECT_EQ(config->animationDuration(), 0.5);
}

TEST_F(QKShareMenuTest, ThePanelSlidesUpToItsRowsHeight) {
  struct Case {
    const char* name;
    bool homeIndicator;
    double height;
  } cases[] = {{"plain", false, 254}, {"home indicator", true, 288}};
  // The order of the cases matters: useHomeIndicatorDevice() changes the fixture for good, so the
  // plain case has to run before it.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.homeIndicator) useHomeIndicatorDevice();
    // Made before the panel is shown, so that the animations run on this clock and the steps below
    // do not depend on the speed of the machine.
    platform::ManualClock clock;
    auto menu = privatePanel();
    menu->show();
    EXPECT_EQ(QKShareMenu::shownMenu(), menu);
    window_->layoutIfNeeded();
    EXPECT_EQ(menu->frame(), window_->bounds());
    EXPECT_EQ(menu->contentView()->viewHeight(), c.height);
    // The panel stands on the bottom edge of the window: its top lies exactly its own height above
    // that edge.
    EXPECT_EQ(menu->contentView()->frame().origin.y, window_->bounds().size.height - c.height);
    EXPECT_EQ(menu->dismissBackgroundView()->alpha(), 0.3);
    // The table ends above the blank strip.
    EXPECT_EQ(menu->contentView()->tableView()->frame().size.height, c.height);
    // Row 3 is cancel, 50 high, so it starts at 204 and ends at 254 in both cases. The extra 34 of
    // the second case lies below it.
    EXPECT_EQ(qktest::shareMenuRow(*menu, 3)->frame().origin.y + 50, 254);

    // Cancel: the block waits for the slide-out to end.
    ASSERT_TRUE(qktest::tapShareMenuRow(*menu, 3));
    // 0.2 seconds is short of the 0.25 the slide-out takes, so the panel must still be there and
    // the block silent. The further 0.06 brings the total to 0.26, just past the end.
    clock.advanceSeconds(0.2);
    EXPECT_TRUE(QKShareMenu::shownMenu());
    EXPECT_TRUE(heard_.empty());
    clock.advanceSeconds(0.06);
    EXPECT_FALSE(QKShareMenu::shownMenu());
    EXPECT_EQ(heard_, std::vector<std::string>{"cancel"});
    heard_.clear();
  }
}

// One row of each kind is put in a panel of its own and tapped. A row that closes the panel must
// also run its block; one that does not must leave the block unrun.
TEST_F(QKShareMenuTest, TapsCloseThePanelOnlyWhereTheRowAllowsIt) {
  auto delivery = std::make_shared<QKDelivery>();
  auto title = std::make_shared<QKShareMenuTitleAction>();
  auto tips = std::make_shared<QKShareMenuTipsAction>();
  auto statistics = std::make_shared<QKShareMenuRedazEvudeAction>();
  auto summary = std::make_shared<QKShareMenuDeliveryAction>();
  summary->delivery = delivery;
  auto enabledDescription = std::make_shared<QKShareMenuDescriptionAction>();
  auto disabledDescription = std::make_shared<QKShareMenuDescriptionAction>();
  disabledDescription->enable = false;
  auto cancel = std::make_shared<QKShareMenuCancelAction>();
  struct Case {
    const char* name;
    std::shared_ptr<QKShareMenuAction> action;
    bool closes;
  } cases[] = {
      {"title", title, false},          {"tips", tips, false},
      {"statistics", statistics, false}, {"link summary", summary, true},
      {"enabled description", enabledDescription, true},
      {"disabled description", disabledDescription, false},
      {"cancel", cancel, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    heard_.clear();
    // The name is captured by value. It points to a string literal, so it stays valid whenever the
    // block runs.
    c.action->didTapedBlock = [this, name = c.name] { heard(name); };
    auto menu = QKShareMenu::shareMenuWithConfigUseBlock(nullptr);
    menu->addAction(c.action);
    menu->show();
    // A row that takes no touches cannot be tapped; one that does may
    // still leave the panel open.
    qktest::tapShareMenuRow(*menu, 0);
    if (c.closes) {
      ASSERT_TRUE(qktest::waitForShareMenuToLeave());
      EXPECT_EQ(heard_, std::vector<std::string>{c.name});
    } else {
      // 300 ms is longer than the default slide-out of 0.25 seconds, so a panel that had wrongly
      // begun to close would be gone by now.
      qktest::pumpFor(std::chrono::milliseconds(300));
      EXPECT_EQ(QKShareMenu::shownMenu(), menu);
      EXPECT_TRUE(heard_.empty());
      // Takes the open panel away so that the next case starts with none shown.
      menu->removeFromSuperview();
    }
  }
}

TEST_F(QKShareMenuTest, TheDimmedAreaClosesWithoutABlock) {
  auto menu = privatePanel();
  menu->show();
  ASSERT_TRUE(qktest::fireGesture(menu->dismissBackgroundView()->gestureRecognizers().front()));
  ASSERT_TRUE(qktest::waitForShareMenuToLeave());
  // Lets work that is still queued run first; otherwise a block that came late would escape the
  // check for an empty heard_.
  qktest::pumpUntilIdle();
  EXPECT_TRUE(heard_.empty());
  // Shown again, and twice: one panel in the window.
  menu->show();
  menu->show();
  size_t panels = 0;
  // Counts the panels among the window's direct subviews by their class, so a second show() that
  // added another one would give 2.
  for (const auto& view : window_->subviews()) panels += std::dynamic_pointer_cast<QKShareMenu>(view) ? 1 : 0;
  EXPECT_EQ(panels, 1u);
  // The slide-out took the dimming away, so showing the same panel again has to bring it back to
  // 0.3.
  EXPECT_EQ(menu->dismissBackgroundView()->alpha(), 0.3);
}

TEST_F(QKShareMenuTest, AChannelRunsItsBlockAfterThePanelHasGone) {
  auto menu = privatePanel();
  // Index 1 is the QQ channel. It is switched off before show(), so the row is filled with the
  // item already disabled.
  channels_->subItems[1]->enabled = false;
  menu->show();
  // The rows need their frames before the picture is taken and before a channel can be tapped by
  // position.
  window_->layoutIfNeeded();
  // Only the writing is checked, not the pixels: the picture in the temporary directory is for a
  // person to look at.
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/share-panel-private.png"), std::nullopt);
  // The disabled one ignores the tap; the panel stays.
  EXPECT_FALSE(qktest::tapShareMenuChannel(*menu, 1));
  EXPECT_EQ(QKShareMenu::shownMenu(), menu);
  ASSERT_TRUE(qktest::tapShareMenuChannel(*menu, 2));
  ASSERT_TRUE(qktest::waitForShareMenuToLeave());
  // The missing " while shown" is the point here: the channel's block ran only after the panel had
  // left.
  EXPECT_EQ(heard_, std::vector<std::string>{"item 2 " + text("Email")});
}

// Layout 3 puts four items on a line: 375 / 4 = 93.75 wide, and every line begun adds 100, so five
// items take 200 and nine take 300. The other layouts keep to one line of 100 however many items
// there are. Layout 1 is given three items of 125 across the same 375, and an unknown layout falls
// back on the size of layout 0.
TEST_F(QKShareMenuTest, TheChannelGridBySizeAndLayout) {
  struct Case {
    const char* name;
    int64_t alignment;
    size_t items;
    double rowHeight;
    platform::CGSize item;
  } cases[] = {
      {"layout 3, none", 3, 0, 0, {0, 0}},
      {"layout 3, one line", 3, 4, 100, {93.75, 100}},
      {"layout 3, five", 3, 5, 200, {93.75, 100}},
      {"layout 3, eight", 3, 8, 200, {93.75, 100}},
      {"layout 3, nine", 3, 9, 300, {93.75, 100}},
      {"layout 0", 0, 9, 100, {100, 100}},
      {"layout 1", 1, 3, 100, {125, 100}},
      {"layout 2", 2, 2, 100, {93.75, 100}},
      {"unknown layout", 7, 2, 100, {100, 100}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto action = std::make_shared<QKShareMenuSubItemsAction>();
    action->subItemsAlignment = c.alignment;
    for (size_t i = 0; i < c.items; ++i)
      action->subItems.push_back(QKShareMenuActionSubItem::defaultSubItemWithType(static_cast<int64_t>(i % 6), true));
    EXPECT_EQ(action->actionMenuHeight(), c.rowHeight);
    // What callers set is kept aside: the height and the tap rule stay computed.
    action->setItemLines(7);
    action->setCanTapToDismissMenu(true);
    EXPECT_EQ(action->actionMenuHeight(), c.rowHeight);
    EXPECT_FALSE(action->canTapToDismissMenu());
    auto cell = std::dynamic_pointer_cast<QKShareMenuActionSubItemsCell>(
        action->menuCellClass().make(action->menuCellClass().reuseIdentifier));
    ASSERT_TRUE(cell);
    // The width of 375 is what the expected item sizes are worked out from, so it is set before
    // the cell gets its action.
    cell->setFrame({0, 0, 375, c.rowHeight});
    cell->layoutIfNeeded();
    cell->updateCellWithAction(action);
    // The items have no frames to ask for until the collection view has been laid out with the new
    // contents.
    cell->collectionView()->layoutIfNeeded();
    EXPECT_EQ(cell->flowLayout()->scrollDirection,
              c.alignment == 3 ? platform::UICollectionViewScrollDirection::Vertical
                               : platform::UICollectionViewScrollDirection::Horizontal);
    // Without items the row is 0 high and there is no second item to measure, so the case ends
    // here.
    if (c.items == 0) {
      EXPECT_EQ(cell->collectionView()->numberOfItemsInSection(0), 0);
      continue;
    }
    // Measures the second item; every case that gets this far has at least two.
    const auto frame = cell->collectionView()->frameForItemAtIndexPath(platform::NSIndexPath::indexPathForItem(1, 0));
    EXPECT_EQ(frame.size, c.item);
  }
}

TEST_F(QKShareMenuTest, DefaultChannelItems) {
  struct Case {
    int64_t type;
    bool enable;
    std::optional<std::string> title;
    std::optional<std::string> icon;
    bool enabled;
  } cases[] = {
      {0, true, "QQ", "qk_share_action_sheet_qq", true},
      {1, false, text("Wechat"), "qk_share_action_sheet_wechat", false},
      {2, true, text("WWork"), "qk_share_action_sheet_wework", true},
      {3, true, text("DingTalk"), "qk_share_action_sheet_dingtalk", true},
      {4, true, text("Copy link"), "qk_share_action_sheet_copy", true},
      {5, true, text("Email"), "qk_share_action_sheet_email", true},
      // Any other type: a bare item, enabled whatever was asked.
      {7, false, std::nullopt, std::nullopt, true},
      {-1, false, std::nullopt, std::nullopt, true},
  };
  for (const auto& c : cases) {
    auto item = QKShareMenuActionSubItem::defaultSubItemWithType(c.type, c.enable);
    EXPECT_EQ(item->title, c.title) << c.type;
    EXPECT_EQ(item->icon, c.icon) << c.type;
    // The highlighted icon is the normal one, while the disabled icon adds "_disable" to its name,
    // as in "qk_share_action_sheet_qq_disable". An item without an icon has neither.
    EXPECT_EQ(item->HighlightIcon, c.icon) << c.type;
    EXPECT_EQ(item->disableIcon, c.icon ? std::optional<std::string>(*c.icon + "_disable") : std::nullopt);
    EXPECT_EQ(item->isEnabled(), c.enabled) << c.type;
  }
  // "QQ" is the same in every language.
  platform::NSLocale::setPreferredLanguages({"zh-Hans"});
  EXPECT_EQ(QKShareMenuActionSubItem::defaultSubItemWithType(0, true)->title, "QQ");
}

TEST_F(QKShareMenuTest, ADisabledItemShowsItsDisabledLook) {
  auto item = QKShareMenuActionSubItem::defaultSubItemWithType(4, false);
  // The cell is used on its own, without a collection view, so only updateCellWithSubItem() and
  // setHighlighted() can change its look.
  QKShareMenuSubItemCollectionViewCell cell({0, 0, 93.75, 100});
  cell.updateCellWithSubItem(item);
  EXPECT_FALSE(cell.isUserInteractionEnabled());
  EXPECT_EQ(cell.titleLabel()->textColor(), shareMenuRGB(146, 156, 169));
  EXPECT_EQ(cell.imageView()->image(), platform::UIImage::imageNamed("qk_share_action_sheet_copy_disable"));
  item->enabled = true;
  // The same cell is filled again, as happens when cells are reused: the update has to undo the
  // disabled look, not only set it.
  cell.updateCellWithSubItem(item);
  EXPECT_TRUE(cell.isUserInteractionEnabled());
  EXPECT_EQ(cell.imageView()->image(), platform::UIImage::imageNamed("qk_share_action_sheet_copy"));
  cell.setHighlighted(true);
  EXPECT_EQ(cell.imageView()->backgroundColor(), shareMenuRGB(198, 205, 215, 0.4));
  cell.setHighlighted(false);
  EXPECT_EQ(cell.imageView()->backgroundColor(), platform::UIColor::whiteColor());
}

}  // namespace share_menu_test
