/*
 * Drives the older share sheet through views in a window: a sheet is built, shown, then tapped or
 * sent a gesture or key, and the strings its blocks put into heard_ are compared. The fixture sets
 * the account as authenticated and the language to English, so heights and texts are predictable.
 * fullSheet() fills in the title, description, settings, channel and function rows, and a test
 * then changes parts of it before show(). Channel taps report only after the slide-out, so the run
 * loop is pumped until the sheet has no superview. The last tests check setters, grid sizes and
 * row texts without showing a sheet.
 */
#include "share/sheet/QKShareActionSheet.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/session/QKLoginUserState.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDelivery.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/foundation/NSLocale.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"

namespace share_action_sheet_test {

std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

// The blocks set in fullSheet() capture the fixture, so a sheet must not report after its test has
// ended.
class QKShareActionSheetTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    // The status lives in a shared instance. An unauthenticated account would add a table header
    // to the sheet and change its height.
    QKLoginUserState::sharedInstance().accountAuthStatus = true;
    window_ = show(controller("root"));
  }
  void TearDown() override {
    // Put back before the base class tears down, so the status does not leak into the next test.
    QKLoginUserState::sharedInstance().accountAuthStatus = false;
    qktest::UITest::TearDown();
  }

  std::shared_ptr<QKShareActionSheet> fullSheet() {
    // No config block is given, so the sheet keeps the default heights that the expected totals
    // are built from.
    auto sheet = QKShareActionSheet::shareActionSheetWithConfigUseBlock(nullptr);
    sheet->titleItem = std::make_shared<QKShareActionSheetTitleItem>();
    sheet->titleItem->title = text("Share Link");
    sheet->titleItem->subtitle = text("Inuse");
    sheet->descriptionItem = std::make_shared<QKShareActionSheetDescriptionItem>();
    sheet->descriptionItem->delivery = std::make_shared<QKDelivery>();
    sheet->descriptionItem->delivery->mode = "r";
    sheet->setItem = std::make_shared<QKShareActionSheetSetItem>();
    sheet->shareItems = QKShareActionSheetItem::defaultShareItems();
    sheet->functionItems = QKShareActionSheetItem::defaultFunctionItems();
    // Writes the index and the title, as in "share 4 Copy link". A missing item leaves the title
    // empty instead of being dereferenced.
    sheet->dismissedWithShareItemTapedBlock = [this](const auto& item, long index) {
      heard("share " + std::to_string(index) + " " + (item ? item->title.value_or("") : ""));
    };
    sheet->dismissedWithCancelButtonTapedBlock = [this](const auto& item) {
      heard(std::string("cancel") + (item ? " item" : " none"));
    };
    sheet->dismissedWithDescriptionTapedBlock = [this](const auto&) { heard("description"); };
    // Tells a null item from a real one, because the settings row's buttons report without an
    // item.
    sheet->setUpWithSetCellTapedBlock = [this](const auto& item) { heard(item ? "set item" : "set none"); };
    return sheet;
  }

  // A sheet counts as gone once it has left its superview, which happens at the end of the
  // slide-out, not at the tap.
  bool shown(const QKShareActionSheet& sheet) const { return sheet.superview() != nullptr; }
  void heard(const std::string& what) { heard_.push_back(what); }

  std::shared_ptr<platform::UIWindow> window_;
  std::vector<std::string> heard_;

 private:
  // The preferred languages, English for the test.
  qktest::ScopedOverride<std::vector<std::string>> languages_{
      &platform::NSLocale::preferredLanguages, &platform::NSLocale::setPreferredLanguages, {"en"}};
};

// The full height is the sum of the default parts: title 44, description 64.5, settings 60,
// channels 200, functions 120 and cancel 50 give 538.5. The cancel button is not a table row,
// hence five rows.
TEST_F(QKShareActionSheetTest, HeightsByTheItemsGiven) {
  struct Case {
    const char* name;
    bool authenticated;
    bool title;
    bool emptyChannels;
    double height;
    size_t rows;
  } cases[] = {
      {"everything, authenticated", true, true, false, 538.5, 5},
      {"everything, not authenticated", false, true, false, 582.5, 5},
      // Without a title row no blank strip is left for it.
      {"no title", true, false, false, 494.5, 4},
      {"an empty channel list", true, true, true, 338.5, 4},
  };
  for (const auto& c : cases) {
    // Set before the sheet is built and shown. Without authentication a table header adds 44, so
    // 538.5 becomes 582.5 while the row count stays at 5.
    QKLoginUserState::sharedInstance().accountAuthStatus = c.authenticated;
    auto sheet = fullSheet();
    // Dropping the item takes away the row and its height: 538.5 - 44 = 494.5.
    if (!c.title) sheet->titleItem.reset();
    // An empty list removes the whole channel row, not just its contents: 538.5 - 200 = 338.5.
    if (c.emptyChannels) sheet->shareItems.clear();
    sheet->show();
    EXPECT_EQ(sheet->sheetContentView()->viewHeight(), c.height) << c.name;
    EXPECT_EQ(sheet->sheetContentView()->cells().size(), c.rows) << c.name;
    EXPECT_EQ(sheet->sheetContentView()->tableView()->tableHeaderView() != nullptr, !c.authenticated) << c.name;
    // Takes the sheet out of the window so the next case does not lie on top of it.
    sheet->removeFromSuperview();
  }
}

// With no item set, the height is the cancel button's default 50 alone. The button still has its
// localized title, and its block runs with a null item.
TEST_F(QKShareActionSheetTest, WithoutItemsOnlyCancelShowsAndReportsNoItem) {
  auto sheet = QKShareActionSheet::shareActionSheetWithConfig(nullptr);
  sheet->dismissedWithCancelButtonTapedBlock = [this](const auto& item) { heard(item ? "item" : "none"); };
  sheet->show();
  window_->layoutIfNeeded();
  EXPECT_EQ(sheet->sheetContentView()->viewHeight(), 50);
  EXPECT_EQ(sheet->sheetContentView()->cancelButton()->titleForState(platform::UIControlStateNormal),
            text("cancel"));
  ASSERT_TRUE(qktest::tap(sheet->sheetContentView()->cancelButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !shown(*sheet); }));
  EXPECT_EQ(heard_, std::vector<std::string>{"none"});
}

// The choice between the title row and the statistics row is made at the first show() and kept.
// Changing redazEvudeShow on a sheet that was already shown has no effect, so the second half
// needs a new sheet.
TEST_F(QKShareActionSheetTest, TheLinkKindIsReadAtTheFirstShowOnly) {
  auto sheet = fullSheet();
  sheet->deliverySelectType = 2;
  sheet->redazEvudeShow = false;
  sheet->show();
  EXPECT_EQ(sheet->sheetContentView()->cells().front(), sheet->sheetContentView()->titleCell());
  sheet->removeFromSuperview();
  sheet->redazEvudeShow = true;
  sheet->show();
  EXPECT_EQ(sheet->sheetContentView()->cells().front(), sheet->sheetContentView()->titleCell());
  sheet->removeFromSuperview();

  auto statistics = fullSheet();
  statistics->deliverySelectType = 2;
  statistics->redazEvudeShow = true;
  statistics->show();
  const auto& rows = statistics->sheetContentView()->cells();
  EXPECT_EQ(rows.front(), statistics->sheetContentView()->redazEvudeCell());
  // The statistics row replaces the title row; the two are not shown together.
  EXPECT_EQ(std::count(rows.begin(), rows.end(), statistics->sheetContentView()->titleCell()), 0);
  // No statistics were supplied, so the viewing time falls back to zeros instead of an empty
  // label.
  EXPECT_EQ(statistics->sheetContentView()->redazEvudeCell()->timePersonDetailLabel()->text(), "00:00:00");
  // The key contains a no-break space. Typed with an ordinary space it would be a different key.
  EXPECT_EQ(statistics->sheetContentView()->redazEvudeCell()->redazEvudeItems()[1]->nameLabel()->text(),
            text("View\u00a0times"));
  statistics->removeFromSuperview();
}

TEST_F(QKShareActionSheetTest, TapsReportAfterTheSlideOutButTheSettingsRowAtOnce) {
  auto sheet = fullSheet();
  // Disabled before show(); the touch on index 1 below depends on it.
  sheet->shareItems[1]->enabled = false;
  sheet->show();
  // Lays the window out first, so the buttons have their frames before they are tapped.
  window_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/share-older-sheet.png"), std::nullopt);
  // The more-settings button, twice: the sheet stays.
  auto setCell = sheet->sheetContentView()->setCell();
  ASSERT_TRUE(qktest::tap(setCell->moreSetButton()));
  ASSERT_TRUE(qktest::tap(setCell->moreSetButton()));
  // This button takes the tap but reports nothing, so heard_ still holds just the two entries of
  // the other button.
  EXPECT_TRUE(qktest::tap(setCell->encrySetButton()));
  EXPECT_EQ(heard_, (std::vector<std::string>{"set none", "set none"}));
  EXPECT_TRUE(shown(*sheet));
  heard_.clear();
  // A disabled channel takes no tap; an enabled one reports after the sheet went.
  auto grid = sheet->sheetContentView()->shareCell()->collectionView();
  // The grid's items must be laid out before a touch can select one by index path.
  grid->layoutIfNeeded();
  EXPECT_FALSE(grid->selectItemByTouch(platform::NSIndexPath::indexPathForItem(1, 0)));
  ASSERT_TRUE(grid->selectItemByTouch(platform::NSIndexPath::indexPathForItem(4, 0)));
  // Nothing may be heard yet: the report waits until the sheet has slid out, so a caller can put
  // up its own screen then.
  EXPECT_TRUE(heard_.empty());
  ASSERT_TRUE(qktest::pumpUntil([&] { return !shown(*sheet); }));
  EXPECT_EQ(heard_, std::vector<std::string>{"share 4 " + text("Copy link")});
  // The dimmed area: closed, nothing reported.
  heard_.clear();
  // The same sheet can be shown again after it was dismissed, with its blocks still in place.
  sheet->show();
  ASSERT_TRUE(qktest::fireGesture(sheet->dismissBackgroundView()->gestureRecognizers().front()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !shown(*sheet); }));
  // Drains the run loop after the sheet is gone, so that a late report would still be caught by
  // the check below.
  qktest::pumpUntilIdle();
  EXPECT_TRUE(heard_.empty());
  // Escape: as the dimmed area.
  sheet->show();
  // Lets the work started by show() finish before the key arrives.
  qktest::pumpUntilIdle();
  platform::UIInputRouter().key(platform::UIInputRouter::Key::Escape);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !shown(*sheet); }));
  qktest::pumpUntilIdle();
  EXPECT_TRUE(heard_.empty());
}

TEST_F(QKShareActionSheetTest, TheConfigurationsSetters) {
  auto config = QKShareActionSheetConfig::defaultConfig();
  EXPECT_EQ(config->setDismissBackgroundViewAlpha()(1.5)->dismissBackgroundViewAlpha(), 1);
  EXPECT_EQ(config->setDismissBackgroundViewAlpha()(-0.2)->dismissBackgroundViewAlpha(), 0);
  EXPECT_EQ(config->setShareItemAlignment()(1.9)->shareItemAlignment(), 1);
  EXPECT_EQ(config->setMaximumItemCountPerPage()(3.7)->maximumItemCountPerPage(), 3u);
  EXPECT_EQ(config->setCancelButtonHeihgt()(44)->setTitlePanelHeight()(30), config);
  EXPECT_EQ(config->cancelButtonHeihgt(), 44);
}

// The grid is 375 by 200, and each non-empty case gives items 100 high. Alignment 1 divides by the
// items, 375 / 3 = 125; alignment 2 divides by the page count, 375 / 4 = 93.75. No items give a
// zero size, and a page count of 0 gives squares.
TEST_F(QKShareActionSheetTest, GridItemSizes) {
  struct Case {
    long alignment;
    size_t items;
    unsigned long perPage;
    platform::CGSize size;
  } cases[] = {
      {1, 3, 4, {125, 100}}, {0, 3, 4, {100, 100}}, {2, 6, 4, {93.75, 100}},
      {2, 0, 4, {0, 0}},     {2, 2, 0, {100, 100}},
  };
  for (const auto& c : cases) {
    auto grid = QKShareActionSheetTableViewCell::gridCell();
    auto config = QKShareActionSheetConfig::defaultConfig();
    config->setMaximumItemCountPerPage()(static_cast<double>(c.perPage));
    grid->setConfig(config);
    grid->setFrame({0, 0, 375, 200});
    grid->layoutIfNeeded();
    auto items = QKShareActionSheetItem::defaultShareItems();
    // The defaults hold six items and no case asks for more, so the resize only cuts the list and
    // adds no null entries.
    items.resize(c.items);
    grid->setItems(items);
    EXPECT_EQ(grid->itemSizeWithAlignment(c.alignment), c.size) << c.alignment << " " << c.items;
  }
}

// Follows one row through its states: no item, an item without a delivery, then two deliveries.
// Without a delivery the row describes an unencrypted link that is open to everyone.
TEST_F(QKShareActionSheetTest, TheDescriptionRowsLines) {
  auto row = std::dynamic_pointer_cast<QKShareActionSheetDescriptionTableViewCell>(
      QKShareMenuActionTableViewCell::makeCell<QKShareActionSheetDescriptionTableViewCell>({}));
  EXPECT_EQ(row->encryLabel()->text(), text("Extraction code"));
  auto item = std::make_shared<QKShareActionSheetDescriptionItem>();
  row->setItem(item);
  EXPECT_EQ(row->encryLabel()->text(), text("Do not encrypt"));
  EXPECT_EQ(row->describeLabel()->text(), text("Everyone available") + " / " + text("allow"));
  item->delivery = std::make_shared<QKDelivery>();
  item->delivery->secure = true;
  item->delivery->mode = "rp";
  // The literal text "(null)" counts as no password, so the label keeps saying that the link is
  // not encrypted.
  item->delivery->password = "(null)";
  row->setItem(item);
  EXPECT_EQ(row->encryLabel()->text(), text("Do not encrypt"));
  EXPECT_EQ(row->describeLabel()->text(),
            text("allow") + text("Preview") + "/" + text("Unlimited downloads") + text("Local control"));
  item->delivery->secure = false;
  item->delivery->mode = "r";
  // The same item object is passed again after its delivery changed, so setItem() has to rebuild
  // the texts even when the pointer is equal.
  row->setItem(item);
  EXPECT_EQ(row->describeLabel()->text(), text("Everyone available") + " / " + text("allow") + text("download"));
  EXPECT_EQ(row->accessoryType(), platform::UITableViewCellAccessoryType::DisclosureIndicator);
}

}  // namespace share_action_sheet_test
