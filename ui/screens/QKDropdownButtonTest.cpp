/*
 * Drives the in-screen selector through simulated taps, row picks and gestures, and checks its
 * title text, its frames and what it reports to its owner. The fixture puts a selector in a window
 * with a block that appends each reported index and title to one list, which the tests compare or
 * clear between steps. Opening and closing are animated, so a step that depends on the end state
 * first moves the manual clock on. The last test only reads the defaults of the two option
 * classes.
 */
#include "ui/screens/QKDropdownButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIWindow.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKPopoverMenuControllerConfig.h"

namespace {

using Reports = std::vector<std::pair<unsigned long, std::string>>;

class QKDropdownButtonTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window_ = show(controller("root"));
  }

  // A selector in the window at y 100, 44 high, loaded as owners load it.
  std::shared_ptr<QKDropdownButton> selector(size_t count, std::optional<std::string> prefix = {}) {
    auto made = QKDropdownButton::dropDownButtonWithConfigUseBlock(
        [&](const std::shared_ptr<QKDropdownButtonConfig>& config) { config->title = prefix; });
    made->setFrame({0, 100, 375, 44});
    std::vector<std::shared_ptr<QKDropdownButtonItem>> items;
    for (size_t i = 0; i < count; ++i)
      items.push_back(QKDropdownButtonItem::itemWithTitle("Category " + std::to_string(i)));
    // The entries go in before the selection below, since an index that names no entry is refused.
    made->setItems(items);
    // Set before the first selection, because that selection already reports and the tests count
    // it.
    made->setDismissMenuBlock(
        [this](unsigned long index, std::shared_ptr<QKDropdownButtonItem> item) {
          // A null item becomes a marker text, so it would fail a comparison rather than be
          // dereferenced.
          reports_.emplace_back(index, item ? item->title : "<none>");
        });
    window_->addSubview(made);
    made->setSelectedIndex(0);
    return made;
  }

  // A quarter second is the config's default animationDuration, so one call carries one opening or
  // closing to its end.
  void settle() { clock_.advanceSeconds(0.25); }

  platform::ManualClock clock_;
  std::shared_ptr<platform::UIWindow> window_;
  Reports reports_;
};

// The prefix is joined without a separator: "All" gives "AllCategory 0", so a caller that wants a
// gap puts it in the prefix, as "Type: " does.
TEST_F(QKDropdownButtonTest, ShowsThePrefixRightBeforeTheSelectedTitle) {
  EXPECT_EQ(selector(3, "Type: ")->titleLabel()->text(), "Type: Category 0");
  EXPECT_EQ(selector(3, "All")->titleLabel()->text(), "AllCategory 0");
  EXPECT_EQ(selector(3)->titleLabel()->text(), "Category 0");
}

TEST_F(QKDropdownButtonTest, EveryFaceUpdateReportsTheSelection) {
  auto menu = selector(3);
  // This one report comes from the setSelectedIndex(0) in selector().
  EXPECT_EQ(reports_, (Reports{{0, "Category 0"}}));
  menu->reloadData();
  EXPECT_EQ(reports_.size(), 2u);
  EXPECT_EQ(reports_.back(), (std::pair<unsigned long, std::string>{0, "Category 0"}));
  EXPECT_TRUE(menu->setSelectedIndex(2));
  EXPECT_EQ(reports_.back().first, 2u);
  // An index that names no entry is refused and reports nothing.
  EXPECT_FALSE(menu->setSelectedIndex(3));
  // Setup, reloadData and the move to index 2 make three; the refused index adds none.
  EXPECT_EQ(reports_.size(), 3u);
  EXPECT_EQ(menu->selectedIndex(), 2u);
}

// The list is as high as its entries, up to four, at 55 points each: 5 and 6 entries both give 4 x
// 55 = 220, while 3 give 165.
TEST_F(QKDropdownButtonTest, DropsFromTheControlsBottomEdgeAtMostFourRowsHigh) {
  struct Case {
    size_t entries;
    double height;
  };
  for (const Case& c : {Case{5, 220}, Case{6, 220}, Case{3, 165}}) {
    SCOPED_TRACE(c.entries);
    auto menu = selector(c.entries);
    ASSERT_TRUE(qktest::tap(menu));
    EXPECT_FALSE(menu->isEnabled());
    EXPECT_EQ(menu->contentView()->alpha(), 1);  // not faded in
    settle();
    EXPECT_TRUE(menu->isExpended());
    // The control ends at 100 + 44 = 144, and the content takes the rest of the 667-point height
    // below it.
    EXPECT_EQ(menu->contentView()->frame(), platform::CGRect(0, 144, 375, 667 - 144));
    EXPECT_EQ(menu->tableView()->frame(), platform::CGRect(0, 0, 375, c.height));
    EXPECT_EQ(menu->tableView()->rowHeight(), 55);
    ASSERT_TRUE(qktest::tap(menu));
    settle();
    EXPECT_FALSE(menu->isExpended());
    EXPECT_FALSE(menu->tableView()->superview());
    // Each case adds a selector at the same frame, so the old one leaves the window before the
    // next arrives.
    menu->removeFromSuperview();
  }
}

TEST_F(QKDropdownButtonTest, PicksReportOnceAfterClosingAndTapsOutsideReportNothing) {
  auto menu = selector(4);
  // Drops the report made while selector() set up the first entry.
  reports_.clear();
  ASSERT_TRUE(qktest::tap(menu));
  settle();
  qktest::tapRow(*menu->tableView(), {0, 0});  // the selected one
  settle();
  EXPECT_TRUE(reports_.empty());
  ASSERT_TRUE(qktest::tap(menu));
  settle();
  qktest::tapRow(*menu->tableView(), {0, 3});
  // A changed pick is held back until the list has closed, so nothing arrives before the clock
  // moves.
  EXPECT_TRUE(reports_.empty());
  settle();
  EXPECT_EQ(reports_, (Reports{{3, "Category 3"}}));
  EXPECT_EQ(menu->titleLabel()->text(), "Category 3");

  ASSERT_TRUE(qktest::tap(menu));
  settle();
  auto row = std::dynamic_pointer_cast<QKDropdownButtonItemCell>(
      menu->tableView()->cellForRowAtIndexPath({0, 3}));
  ASSERT_TRUE(row);
  EXPECT_FALSE(row->itemSelectImage()->isHidden());
  EXPECT_EQ(row->iconImage()->frame(), platform::CGRect(18, (55 - 25) / 2.0, 25, 25));
  ASSERT_TRUE(
      qktest::fireGesture(menu->contentDismissBackgroundView()->gestureRecognizers().at(0)));
  settle();
  EXPECT_FALSE(menu->isExpended());
  // Still the single report of entry 3: closing by a tap outside adds none.
  EXPECT_EQ(reports_.size(), 1u);
}

TEST_F(QKDropdownButtonTest, SetItemsKeepsTheSelectionOnAnEntry) {
  auto menu = selector(5);
  menu->setSelectedIndex(4);
  // Index 4 is past the single new entry, so the selection moves to the last one, which is index
  // 0.
  menu->setItems({QKDropdownButtonItem::itemWithTitle("Only")});
  EXPECT_EQ(menu->selectedIndex(), 0u);
  menu->reloadData();
  EXPECT_EQ(reports_.back(), (std::pair<unsigned long, std::string>{0, "Only"}));
}

TEST(QKDropDownConfigurationsTest, DefaultsOfTheSelectorAndThePopover) {
  auto config = QKDropdownButtonConfig::defaultConfing();
  EXPECT_EQ(config->maximumDisplayItemCount, 4u);
  EXPECT_EQ(config->itemHeight, 55);
  EXPECT_EQ(config->animationDuration, 0.25);
  EXPECT_EQ(config->itemTitleSelectedColor, platform::UIColor::colorWithRed(0, 0, 1));
  EXPECT_EQ(config->dismissBackgroundColor, platform::UIColor::clearColor());
  EXPECT_FALSE(config->title);
  EXPECT_EQ(config->paddingH, 10);
  QKDropdownButtonConfig plain;
  EXPECT_EQ(plain.itemHeight, config->itemHeight);

  auto popover = QKPopoverMenuControllerConfig::defaultConfig();
  EXPECT_TRUE(popover->canTapToDismiss);
  EXPECT_EQ(popover->defaultPreferredContentWidth, 190);
  EXPECT_EQ(popover->defaultItemHeight, 50);
  EXPECT_EQ(popover->menuItemTitleColor,
            platform::UIColor::colorWithRed(44.0 / 255, 125.0 / 255, 241.0 / 255));
  EXPECT_EQ(popover->menuItemSelectedBackgroudColor,
            platform::UIColor::colorWithRed(198.0 / 255, 205.0 / 255, 215.0 / 255, 0.4));
}

}  // namespace
