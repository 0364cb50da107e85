/*
 * Drives the grid action sheet on a manual clock in a test window and checks its sizes, paging,
 * drawing, touches and messages. One owner object serves as data source and delegate and records
 * what it hears as short strings, so a test can compare a whole sequence at once. A typical test
 * fills the owner, shows a sheet, advances the clock by the 0.3 seconds of the slide, acts, and
 * advances again before it looks for the closing message. The sheets of one test share the owner,
 * so its items and record have to be cleared between rounds that compare them.
 */
#include "ui/screens/QKActionSheet.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/FixtureBundle.h"
#include "testing/Images.h"
#include "testing/PixelTestSupport.h"
#include "testing/UITestSupport.h"

namespace {

// An owner's side of the sheet: its items and what it heard, in order.
class GridSheetOwner : public QKActionSheetDataSource, public QKActionSheetDelegate {
 public:
  std::vector<std::shared_ptr<QKActionSheetItem>> items;
  std::vector<std::string> heard;
  // Counts the requests for the number of items, which shows how often a sheet reloads.
  int asked = 0;
  // Run on each closing message, to look at the sheet then.
  std::function<void(QKActionSheet&)> onClosed;

  void add(int count) {
    for (int i = 0; i < count; ++i) {
      auto item = QKActionSheetItem::defaultItem();
      // The title carries the position at the time of adding, so it still tells which item was
      // meant once a gap has shifted the positions in the sheet.
      item->title = "item " + std::to_string(items.size());
      items.push_back(item);
    }
  }
  long numberOfItemsAtActionSheet(QKActionSheet&) override {
    ++asked;
    return static_cast<long>(items.size());
  }
  std::shared_ptr<QKActionSheetItem> actionSheetItemAtIndex(QKActionSheet&, long index) override {
    // at() throws for an index outside the list, and a negative one turns into a huge size_t, so a
    // sheet that asks beyond the count fails the test instead of reading past the end.
    return items.at(static_cast<size_t>(index));
  }
  void actionSheetTapItem(QKActionSheet&,
                          const std::shared_ptr<QKActionSheetItem>& item,
                          long index) override {
    heard.push_back("tap " + std::to_string(index) + " " + item->title.value_or(""));
  }
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet,
                                           const std::shared_ptr<QKActionSheetItem>& item,
                                           long index) override {
    heard.push_back("closed after " + std::to_string(index) + " " + item->title.value_or(""));
    // The hook runs inside the message, so it sees the sheet as it is at that moment and not after
    // the clock call has returned.
    if (onClosed) onClosed(sheet);
  }
  void didCanceledForActionSheet(QKActionSheet&) override { heard.push_back("cancel"); }
  void didDismissedAfterCancelForActionSheet(QKActionSheet& sheet) override {
    heard.push_back("closed after cancel");
    if (onClosed) onClosed(sheet);
  }
};

class QKActionSheetTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    // Device settings and the helper's cached answers outlive a single test, so both are reset
    // before the window is made and again in TearDown.
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    window = show(controller("root"));
    owner = std::make_shared<GridSheetOwner>();
  }
  void TearDown() override {
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    qktest::UITest::TearDown();
  }

  void useFullScreenDevice() {
    auto delegate = std::make_shared<QKMAppDelegate>();
    // The insets are set and the delegate is installed before the cache is cleared, so the next
    // question about the device is answered from this window and not from an earlier result.
    window->setSafeAreaInsets({44, 0, 34, 0});
    delegate->setWindow(window);
    appDelegate = delegate;
    platform::UIApplication::sharedApplication().setDelegate(delegate);
    resetDeviceHelperCacheForTesting();
  }

  // Wires the sheet without showing it, so a test can still change its titles. A null block leaves
  // the default configuration.
  std::shared_ptr<QKActionSheet> makeSheet(
      const std::function<void(QKActionSheetConfig&)>& block = nullptr) {
    auto sheet = QKActionSheet::actionSheetWithConfigUseBlock(block);
    sheet->setDataSource(owner);
    sheet->setDelegate(owner);
    sheet->setTitle("Title");
    return sheet;
  }

  // Shown and slid in, as the user sees it.
  std::shared_ptr<QKActionSheet> shownSheet(
      const std::function<void(QKActionSheetConfig&)>& block = nullptr) {
    auto sheet = makeSheet(block);
    sheet->show();
    // The clock finishes the slide first; the layout pass then settles the frames and cells that
    // the tests read.
    clock.advanceSeconds(0.3);
    window->layoutIfNeeded();
    return sheet;
  }

  static std::shared_ptr<QKActionSheetCollectionViewCell> itemCell(QKActionSheet& sheet, long i) {
    // The cast gives null for a cell of another type, so the index has to be that of a real item.
    return std::dynamic_pointer_cast<QKActionSheetCollectionViewCell>(
        sheet.collectionView()->cellForItemAtIndexPath({0, i}));
  }

  platform::ManualClock clock;
  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<QKMAppDelegate> appDelegate;
  std::shared_ptr<GridSheetOwner> owner;
};

TEST_F(QKActionSheetTest, TheConfigurationsAndItemsDefaults) {
  auto config = QKActionSheetConfig::defaultConfig();
  EXPECT_EQ(config->itemHeight(), 80);
  EXPECT_EQ(config->itemImageSize(), 40);
  EXPECT_EQ(config->itemLineSpace(), 10);
  EXPECT_EQ(config->numberOfLines(), 2u);
  EXPECT_EQ(config->titleFont()->pointSize(), 17);
  EXPECT_EQ(config->cancelTitleFont()->pointSize(), 16);
  EXPECT_TRUE(config->displayTitle());
  // Asked of the class and not of this object: the column count is the same for every
  // configuration.
  EXPECT_EQ(QKActionSheetConfig::itemCountPerLine(), 4u);
  // One chain sets several options.
  config->setItemHeight()(100)->setDisplayTitle()(false)->setItemLineSpace()(0);
  EXPECT_EQ(config->itemHeight(), 100);
  EXPECT_FALSE(config->displayTitle());
  config->setDisplayTitle(true);
  EXPECT_TRUE(config->displayTitle());

  auto item = QKActionSheetItem::defaultItem();
  EXPECT_EQ(item->iconName, "pdf_single_page");
  EXPECT_EQ(item->titleColor, platform::UIColor::blackColor());
  EXPECT_EQ(item->titleFont->pointSize(), 14);
  EXPECT_TRUE(item->isEnabled());
}

// Items are filled up with blank cells to a row of four, to a page of eight once they need a
// second row, and to whole pages after that: 3 items give 4 cells, 5 give 8, and 9 give 16 on two
// pages.
TEST_F(QKActionSheetTest, GridsOfOneOrTwoRowsPageByEightWithTheirHeights) {
  struct Case {
    int items;
    bool title;
    std::function<void(QKActionSheetConfig&)> block;
    long cells;
    long pages;
    double height;
  };
  auto fileScreens = [](bool title) {
    return [title](QKActionSheetConfig& c) {
      c.setItemHeight()(100)->setItemImageSize()(56)->setItemSpaceBetweenImageAndTitle()(8)
          ->setItemLineSpace()(0)->setDisplayTitle()(title);
    };
  };
  // The heights differ by their parts. A title adds 44.5 (186.5 against 142). A second row adds
  // the item height plus the line space: 80 + 10 with the defaults (276.5) and 100 + 0 with the
  // larger items (312.5 against 212.5). A sheet with no items still takes the height of one row.
  const Case cases[] = {
      {0, true, nullptr, 0, 0, 186.5},
      {3, true, nullptr, 4, 1, 186.5},
      {5, true, nullptr, 8, 1, 276.5},
      {9, true, nullptr, 16, 2, 276.5},
      {3, false, [](QKActionSheetConfig& c) { c.setDisplayTitle()(false); }, 4, 1, 142},
      {3, true, fileScreens(true), 4, 1, 212.5},
      {6, true, fileScreens(true), 8, 1, 312.5},
      {3, false, fileScreens(false), 4, 1, 168},
      {6, false, fileScreens(false), 8, 1, 268},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.items) + (c.title ? " titled" : " untitled") + " " +
                 std::to_string(c.height));
    owner->items.clear();
    owner->add(c.items);
    auto sheet = shownSheet(c.block);
    auto panel = sheet->contentView();
    EXPECT_EQ(panel->viewHeight(), c.height);
    // Slid in: the panel's bottom on the window's.
    EXPECT_EQ(panel->frame().maxY(), window->bounds().height());
    EXPECT_EQ(panel->frame().height(), c.height);
    EXPECT_EQ(sheet->collectionView()->numberOfItemsInSection(0), c.cells);
    EXPECT_EQ(panel->pageControl()->numberOfPages(), c.pages);
    EXPECT_EQ(panel->pageControl()->isHidden(), c.pages < 2);
    EXPECT_EQ(panel->titleLabel()->superview() != nullptr, c.title);
    // Each sheet slides out before the next case starts, so the window holds one sheet at a time.
    sheet->dismiss();
    clock.advanceSeconds(0.3);
  }
}

// A title wider than the screen runs out 15 points before each side, over
// its own background; the separator line, the grid and the cancel row draw
// below it.
TEST_F(QKActionSheetTest, TheTitleKeepsFifteenPointsClearAtEachSide) {
  using namespace qktest::pixel;
  owner->add(3);
  auto sheet = makeSheet([](QKActionSheetConfig& c) {
    // A blue ground lets the loop below count any other colour in the title row as ink.
    c.setTitleBackgroundColor()(platform::UIColor::colorWithRed(0, 0, 1));
  });
  sheet->setTitle(std::string(120, 'W'));
  sheet->setCancelTitle("Cancel");
  sheet->show();
  clock.advanceSeconds(0.3);
  window->layoutIfNeeded();
  auto panel = sheet->contentView();
  EXPECT_EQ(panel->titleLabel()->textContainerInset(), (platform::UIEdgeInsets{0, 15, 0, 15}));
  auto picture = platform::snapshotView(*panel, 2);
  ASSERT_NE(picture, nullptr);
  const auto& image = *picture->cgImage();
  // The snapshot has two pixels per point, so 15 points are 30 pixels and the title's 44 points
  // are pixel rows 0 to 87, with the separator line in row 88.
  const int width = static_cast<int>(panel->bounds().width()) * 2;
  bool clearSides = true, inkBetween = false;
  for (int y = 0; y < 88; ++y) {
    for (int x = 0; x < width; ++x) {
      bool blue = qktest::pixelIs(image, x, y, kBlue, 8);
      if (x < 30 || x >= width - 30) {
        clearSides = clearSides && blue;
      } else {
        inkBetween = inkBetween || !blue;
      }
    }
  }
  EXPECT_TRUE(clearSides);
  EXPECT_TRUE(inkBetween);
  EXPECT_TRUE(qktest::pixelIs(image, 10, 88, 0xFF000000));  // the half-point line
  EXPECT_TRUE(qktest::pixelIs(image, 10, 100, kWhite));     // the grid's background
  // The button sits inside a container, so its top is converted to the panel's coordinates before
  // it is doubled to pixels.
  const int cancelTop = static_cast<int>(panel->cancelButton()->convertRectToView(
                            panel->cancelButton()->bounds(), panel.get()).minY()) * 2;
  EXPECT_TRUE(qktest::pixelIs(image, 10, cancelTop + 10, kWhite));
  bool cancelTitle = false;
  // Any pixel that is not white, within 30 points of the centre and over the button's 44 points,
  // counts as the cancel title.
  for (int y = cancelTop; y < cancelTop + 88; ++y) {
    for (int x = width / 2 - 60; x < width / 2 + 60; ++x) {
      cancelTitle = cancelTitle || !qktest::pixelIs(image, x, y, kWhite, 8);
    }
  }
  EXPECT_TRUE(cancelTitle);
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/grid-sheet.png"),
            std::nullopt);
}

TEST_F(QKActionSheetTest, AFullScreenDeviceAddsRoomUnderTheCancelButton) {
  useFullScreenDevice();
  for (int count : {3, 5}) {
    SCOPED_TRACE(count);
    owner->items.clear();
    owner->add(count);
    auto sheet = shownSheet();
    auto panel = sheet->contentView();
    // The bottom inset of 34 is added to the usual heights: 186.5 + 34 = 220.5 for three items and
    // 276.5 + 34 = 310.5 for five.
    EXPECT_EQ(panel->viewHeight(), (count > 4 ? 276.5 : 186.5) + 34);
    // The container takes the extra room, 44 + 34 = 78, while the button keeps its 44 points.
    EXPECT_EQ(panel->cancelButtonContainer()->frame().height(), 78);
    EXPECT_EQ(panel->cancelButton()->frame().height(), 44);
    EXPECT_EQ(panel->cancelButtonContainer()->frame().maxY(), panel->bounds().height());
    sheet->dismiss();
    clock.advanceSeconds(0.3);
  }
}

TEST_F(QKActionSheetTest, ATapReportsTheItemAtOnceAndAgainOnceTheSheetHasSlidOut) {
  owner->add(9);
  auto sheet = shownSheet();
  ASSERT_TRUE(sheet->isShown());
  EXPECT_EQ(sheet->superview(), window);
  // The grid pages by eight: the ninth entry waits on the second page.
  EXPECT_EQ(sheet->collectionView()->frameForItemAtIndexPath({0, 8}).minX(),
            sheet->collectionView()->bounds().width());
  bool attachedWhenClosed = false;
  // Noted during the message, because the sheet has already left its superview when the clock call
  // returns.
  owner->onClosed = [&](QKActionSheet& s) { attachedWhenClosed = s.superview() != nullptr; };

  ASSERT_TRUE(sheet->collectionView()->selectItemByTouch({0, 2}));
  EXPECT_EQ(owner->heard, (qktest::Calls{"tap 2 item 2"}));
  EXPECT_FALSE(sheet->isShown());
  // A second finger while it slides away is no second choice.
  EXPECT_TRUE(sheet->collectionView()->selectItemByTouch({0, 3}));
  EXPECT_TRUE(qktest::tap(sheet->cancelButton()));
  clock.advanceSeconds(0.2);
  EXPECT_EQ(sheet->superview(), window);
  // The grid accepted the late touch, but the sheet reported neither it nor the tap on cancel. The
  // closing message waits for the full 0.3 seconds.
  EXPECT_EQ(owner->heard.size(), 1u);
  clock.advanceSeconds(0.1);
  EXPECT_EQ(owner->heard, (qktest::Calls{"tap 2 item 2", "closed after 2 item 2"}));
  EXPECT_TRUE(attachedWhenClosed);
  EXPECT_EQ(sheet->superview(), nullptr);
}

TEST_F(QKActionSheetTest, CancelAndATapOnTheBackdropAreReportedAsACancel) {
  owner->add(2);
  auto sheet = shownSheet();
  EXPECT_EQ(sheet->backgroundView()->alpha(), 0.4);
  EXPECT_TRUE(qktest::tap(sheet->cancelButton()));
  EXPECT_EQ(owner->heard, (qktest::Calls{"cancel"}));
  clock.advanceSeconds(0.3);
  EXPECT_EQ(owner->heard, (qktest::Calls{"cancel", "closed after cancel"}));
  EXPECT_EQ(sheet->superview(), nullptr);

  owner->heard.clear();
  // The same sheet is shown again, so this also checks that a closed sheet can be reused.
  sheet->show();
  clock.advanceSeconds(0.3);
  auto tap = sheet->backgroundView()->gestureRecognizers().at(0);
  EXPECT_TRUE(qktest::fireGesture(tap));
  EXPECT_FALSE(sheet->isShown());
  EXPECT_EQ(owner->heard, (qktest::Calls{"cancel"}));
  clock.advanceSeconds(0.3);
  EXPECT_EQ(sheet->superview(), nullptr);
  EXPECT_EQ(owner->heard, (qktest::Calls{"cancel", "closed after cancel"}));

  owner->heard.clear();  // closing from code reports nothing
  sheet->show();
  clock.advanceSeconds(0.3);
  sheet->dismiss();
  clock.advanceSeconds(0.3);
  EXPECT_TRUE(owner->heard.empty());
}

// Escape over a folder's screen is the sheet's cancel: the folder stays.
TEST_F(QKActionSheetTest, EscapeIsACancelAndLeavesTheScreenUnderIt) {
  auto navigation = std::make_shared<platform::UINavigationController>(controller("files"));
  // This replaces the fixture's window; shownSheet lays out whichever window the field holds.
  window = show(navigation);
  // With two controllers on the stack, Escape would have something to pop if the sheet did not
  // take the key.
  navigation->pushViewController(controller("folder"), false);
  clock.advanceSeconds(0.3);
  owner->add(2);
  auto sheet = shownSheet();
  platform::UIInputRouter router;
  router.key(platform::UIInputRouter::Key::Escape);
  EXPECT_FALSE(sheet->isShown());
  clock.advanceSeconds(0.3);
  EXPECT_EQ(owner->heard, (qktest::Calls{"cancel", "closed after cancel"}));
  EXPECT_EQ(sheet->superview(), nullptr);
  EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the folder stays";
}

TEST_F(QKActionSheetTest, MissingItemsAreSkippedAndBlankCellsTakeNoTaps) {
  owner->add(5);
  owner->items[2] = nullptr;
  auto sheet = shownSheet();
  EXPECT_EQ(sheet->contentView()->items().size(), 4u);
  // Four items fit one row.
  EXPECT_EQ(sheet->collectionView()->numberOfItemsInSection(0), 4);
  // The gap closes up, so the sheet's position 2 holds the owner's item 3. The owner hears the
  // position in the sheet, not the index in its own list.
  ASSERT_TRUE(sheet->collectionView()->selectItemByTouch({0, 2}));
  clock.advanceSeconds(0.3);
  EXPECT_EQ(owner->heard, (qktest::Calls{"tap 2 item 3", "closed after 2 item 3"}));

  // Shown again, the sheet asks again: two items, then blank cells.
  owner->heard.clear();
  // Items 0 and 1 and the gap remain: two real items, filled up to a row of four, so position 3 is
  // blank.
  owner->items.resize(3);
  sheet->show();
  clock.advanceSeconds(0.3);
  window->layoutIfNeeded();
  EXPECT_EQ(owner->asked, 2);
  EXPECT_EQ(sheet->contentView()->items().size(), 2u);
  ASSERT_NE(std::dynamic_pointer_cast<QKActionSheetCollectionViewBlankCell>(
                sheet->collectionView()->cellForItemAtIndexPath({0, 3})),
            nullptr);
  EXPECT_FALSE(sheet->collectionView()->selectItemByTouch({0, 3}));
  // A full second is well past the slide, so a closing that had been started would have shown by
  // now.
  clock.advanceSeconds(1);
  EXPECT_TRUE(sheet->isShown());
  EXPECT_TRUE(owner->heard.empty());
}

TEST_F(QKActionSheetTest, WithoutADataSourceThePanelStillSlidesUp) {
  // Made without makeSheet, which would install the owner as data source and delegate.
  auto sheet = QKActionSheet::actionSheetWithConfigUseBlock(nullptr);
  sheet->show();
  clock.advanceSeconds(0.3);
  EXPECT_EQ(sheet->superview(), window);
  EXPECT_EQ(sheet->collectionView()->numberOfItemsInSection(0), 0);
  EXPECT_TRUE(sheet->contentView()->pageControl()->isHidden());
  EXPECT_EQ(sheet->contentView()->viewHeight(), 186.5);
  // Showing twice does nothing more; dismissing needs no delegate.
  sheet->show();
  EXPECT_TRUE(qktest::tap(sheet->cancelButton()));
  clock.advanceSeconds(0.3);
  EXPECT_EQ(sheet->superview(), nullptr);
}

TEST_F(QKActionSheetTest, ThePageDotsFollowTheOffsetAndEveryShowStartsOnPageOne) {
  // Twelve items are filled up to 16 cells, which makes two pages.
  owner->add(12);
  auto sheet = shownSheet();
  auto& grid = *sheet->collectionView();
  auto dots = sheet->contentView()->pageControl();
  double width = grid.bounds().width();
  // The dots turn at half a page: in a grid 320 wide, offset 159 is still page 0 and 160 is page
  // 1.
  grid.setContentOffset({width / 2 - 1, 0});
  EXPECT_EQ(dots->currentPage(), 0);
  grid.setContentOffset({width / 2, 0});
  EXPECT_EQ(dots->currentPage(), 1);
  // Dismissed while on the second page, so that the next show has an old offset to discard.
  sheet->dismiss();
  clock.advanceSeconds(0.3);
  sheet->show();
  // The clock has not moved since show, so the reset has to be done by show itself and not at the
  // end of the slide.
  EXPECT_EQ(grid.contentOffset().x, 0);
  EXPECT_EQ(dots->currentPage(), 0);
}

TEST_F(QKActionSheetTest, CellsShowTheirItemDisabledPressedAndReused) {
  // These three pictures stand behind the icon names used below. The bundle object stays alive to
  // the end of the test.
  qktest::FixtureBundle bundle{
      {"on.png", qktest::asText(qktest::solidPNG(4, 4, platform::UIColor::blackColor()))},
      {"off.png", qktest::asText(qktest::solidPNG(4, 4, platform::UIColor::whiteColor()))},
      {"down.png", qktest::asText(qktest::solidPNG(4, 4, platform::UIColor::clearColor()))}};
  auto on = platform::UIImage::imageNamed("on");
  auto off = platform::UIImage::imageNamed("off");
  auto down = platform::UIImage::imageNamed("down");
  // Stops here if a picture is missing, since the comparisons below could otherwise hold between
  // two nulls.
  ASSERT_TRUE(on && off && down);

  owner->add(3);
  owner->items[0]->iconName = "on";
  owner->items[0]->enabled = false;
  owner->items[0]->disableIconName = "";
  owner->items[1]->iconName = "on";
  owner->items[1]->disableIconName = "off";
  owner->items[1]->enabled = false;
  owner->items[2]->iconName = "on";
  owner->items[2]->selectedIconName = "down";
  auto sheet = shownSheet();
  auto first = itemCell(*sheet, 0), second = itemCell(*sheet, 1), third = itemCell(*sheet, 2);
  EXPECT_EQ(first->imageView()->image(), on);
  EXPECT_EQ(first->titleLabel()->textColor(), owner->items[0]->disableTitleColor);
  EXPECT_EQ(second->imageView()->image(), off);
  EXPECT_FALSE(sheet->collectionView()->selectItemByTouch({0, 0}));
  // The icon block sits in the middle of the cell.
  EXPECT_EQ(third->imageView()->frame().width(), 40);
  EXPECT_NEAR(third->centerView()->frame().midY(), third->contentView()->bounds().midY(), 1e-9);

  third->setHighlighted(true);
  EXPECT_EQ(third->imageView()->image(), down);
  third->setHighlighted(false);
  EXPECT_EQ(third->imageView()->image(), on);
  owner->items[2]->selectedIconName.reset();
  // The item is handed over again after the edit, so the check does not depend on the cell
  // noticing a changed field.
  third->setItem(owner->items[2]);
  third->setHighlighted(true);
  EXPECT_EQ(third->imageView()->image(), on);

  first->prepareForReuse();
  EXPECT_TRUE(first->isUserInteractionEnabled());
  EXPECT_EQ(first->imageView()->image(), nullptr);
  EXPECT_EQ(first->titleLabel()->text(), "");
}

}  // namespace
