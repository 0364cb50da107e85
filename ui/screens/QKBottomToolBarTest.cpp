#include "ui/screens/QKBottomToolBar.h"

#include <gtest/gtest.h>

#include "platform/ui/UIInputRouter.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "foundation/ui/QKColorHelper.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIDevice.h"
#include "testing/TextFit.h"
#include "testing/UITestSupport.h"

namespace {

// A screen's side of the bar: its items and what it heard.
class ToolBarScreen : public QKBottomToolBarDataSource, public QKBottomToolBarDelegate {
 public:
  std::vector<std::shared_ptr<QKBottomToolBarItem>> items;
  // Item and index are kept together so that a test can check that they still belong to each
  // other, above all for entries chosen in the More sheet.
  std::vector<std::pair<std::shared_ptr<QKBottomToolBarItem>, long>> taps;
  // The answer given to a tap on the More slot: true means the screen deals with the tap itself,
  // false lets the bar open its sheet.
  bool takeMoreTap = false;
  int moreTaps = 0;
  // Indexes the bar has requested, in order, until a test clears the list.
  std::vector<long> asked;
  // Widths by item index. An index without an entry answers nullopt, which leaves the width to the
  // bar.
  std::map<long, double> widths;

  long numberOfItemsAtBottomToolBar(QKBottomToolBar&) override {
    return static_cast<long>(items.size());
  }
  std::shared_ptr<QKBottomToolBarItem> bottomToolBarItemAtIndex(QKBottomToolBar&,
                                                                long index) override {
    asked.push_back(index);
    return items.at(static_cast<size_t>(index));  // throws on an index past the list
  }
  void bottomToolBarTapItem(QKBottomToolBar&,
                            const std::shared_ptr<QKBottomToolBarItem>& item,
                            long index) override {
    taps.emplace_back(item, index);
  }
  std::optional<double> widthOfItemAtIndex(long index) override {
    auto it = widths.find(index);
    if (it == widths.end()) return std::nullopt;
    return it->second;
  }
  bool bottomToolBarTapMoreItem(QKBottomToolBar&) override {
    ++moreTaps;
    return takeMoreTap;
  }
};

// Fixture with a fresh window, clock and screen per test. Bars are not made in SetUp, because
// tests configure them differently and some show several in turn.
class QKBottomToolBarTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    // Device state and the cached device measures outlive a single test, so they are cleared
    // before the window is built. Otherwise the safe area set by the home indicator test could
    // reach the tests that expect a bar of 49 points.
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    root = controller("list");
    window = show(root);
    screen = std::make_shared<ToolBarScreen>();
  }
  void TearDown() override {
    platform::UIDevice::resetForTesting();
    resetDeviceHelperCacheForTesting();
    qktest::UITest::TearDown();
  }

  // Appends to the list, so a second call in one test needs a clear first. Types run from 1 to 11
  // and then start again: item 0 is type 1, item 10 is type 11, item 11 is type 1 once more. The
  // type More (12) is never made here, so a More slot must come from the bar itself.
  void addItems(long count) {
    for (long i = 0; i < count; ++i) {
      auto item = QKBottomToolBarItem::itemWithCommonType(1 + i % 11);
      item->tag = i;
      screen->items.push_back(item);
    }
  }

  // Gives a bar with both roles filled by the same screen, but not yet in the window. Tests of the
  // showing steps start from here, the others from shownBar().
  std::shared_ptr<QKBottomToolBar> makeBar(
      const std::function<void(QKBottomToolBarConfig&)>& block = nullptr) {
    auto bar = QKBottomToolBar::bottomToolBarWithConfigUseBlock(block);
    bar->setDataSource(screen);
    bar->setDelegate(screen);
    return bar;
  }

  // The bar as the user sees it once shown.
  std::shared_ptr<QKBottomToolBar> shownBar(
      const std::function<void(QKBottomToolBarConfig&)>& block = nullptr) {
    auto bar = makeBar(block);
    bar->prepareToShow();
    bar->showAnimated(false);
    // Showing takes effect 50 ms after the call even without animation, so 100 ms is enough to get
    // past it. The layout pass that follows must come after the clock, when the bar is in its
    // place.
    clock.advanceSeconds(0.1);
    window->layoutIfNeeded();
    return bar;
  }

  // Goes by index path, so the result is in display order and as long as the strip. An entry is
  // null where there is no cell or the cell has another class, and callers that read an entry rely
  // on it being there.
  static std::vector<std::shared_ptr<QKBottomToolBarItemCollectionViewCell>> cells(
      QKBottomToolBar& bar) {
    std::vector<std::shared_ptr<QKBottomToolBarItemCollectionViewCell>> found;
    auto& strip = *bar.contentCollectionView();
    for (long i = 0; i < strip.numberOfItemsInSection(0); ++i) {
      found.push_back(std::dynamic_pointer_cast<QKBottomToolBarItemCollectionViewCell>(
          strip.cellForItemAtIndexPath({0, i})));
    }
    return found;
  }

  // The "?" for a missing cell makes a comparison fail with a readable value instead of a crash.
  static std::string title(const std::shared_ptr<QKActionSheetCollectionViewCell>& cell) {
    return cell ? cell->titleLabel()->text() : "?";
  }

  // Declared before the other members and so destroyed after them: the window and the screen are
  // let go while the clock still exists.
  platform::ManualClock clock;
  std::shared_ptr<qktest::RecordingViewController> root;
  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<ToolBarScreen> screen;
};

TEST_F(QKBottomToolBarTest, SevenItemsShowFiveAndMoreAndTheSheetListsTheRest) {
  // With a limit of five, seven items give five slots of their own plus More, which is six cells.
  // Items 5 and 6 are left for the sheet.
  addItems(7);
  auto bar = shownBar();
  auto slots = cells(*bar);
  // An ASSERT, because the lines below index up to slots[5] and must not run on a shorter list.
  ASSERT_EQ(slots.size(), 6u);
  for (size_t i = 0; i < 5; ++i) EXPECT_EQ(slots[i]->item(), screen->items[i]);
  ASSERT_NE(slots[5]->item(), nullptr);
  EXPECT_EQ(slots[5]->item()->type, QKBottomToolBarItemTypeMore);
  EXPECT_TRUE(bar->isMoreItemDisplay());

  // The More slot opens the sheet once the screen lets it.
  EXPECT_TRUE(qktest::tap(slots[5]->iconButton()));
  // The screen is asked first, and its default answer of false is what lets the sheet open.
  EXPECT_EQ(screen->moreTaps, 1);
  auto sheet = bar->moreActionSheet();
  ASSERT_TRUE(sheet->isShown());
  EXPECT_EQ(sheet->superview(), window);
  ASSERT_EQ(bar->moreActionItems().size(), 2u);
  // The sheet has just been added to the window, so it is laid out before its cells are read.
  window->layoutIfNeeded();
  auto& grid = *sheet->collectionView();
  // A full row: the two entries, then blank fillers.
  ASSERT_EQ(grid.numberOfItemsInSection(0), 4);
  EXPECT_NE(std::dynamic_pointer_cast<QKActionSheetCollectionViewBlankCell>(
                grid.cellForItemAtIndexPath({0, 2})),
            nullptr);
  auto first = std::dynamic_pointer_cast<QKActionSheetCollectionViewCell>(
      grid.cellForItemAtIndexPath({0, 0}));
  auto second = std::dynamic_pointer_cast<QKActionSheetCollectionViewCell>(
      grid.cellForItemAtIndexPath({0, 1}));
  EXPECT_EQ(title(first), *screen->items[5]->normalTitle);
  EXPECT_EQ(title(second), *screen->items[6]->normalTitle);
  EXPECT_EQ(bar->moreActionItems()[1]->iconName, screen->items[6]->bigImageName);

  // A tap on the second entry reaches the screen once the sheet has gone.
  EXPECT_TRUE(grid.selectItemByTouch({0, 1}));
  // Nothing is reported at the moment of the touch. The report waits until the sheet has left the
  // window, so a screen that reacts by presenting something does not do so under the sheet.
  EXPECT_TRUE(screen->taps.empty());
  clock.advanceSeconds(0.3);
  EXPECT_EQ(sheet->superview(), nullptr);
  ASSERT_EQ(screen->taps.size(), 1u);
  EXPECT_EQ(screen->taps[0].first, screen->items[6]);
  // The index is the one in the screen's own list: entry 1 of the sheet comes after the five slots
  // of the bar, and 5 + 1 = 6.
  EXPECT_EQ(screen->taps[0].second, 6);

  // A tap on a bar slot reports the item with its index.
  EXPECT_TRUE(qktest::tap(slots[2]->iconButton()));
  ASSERT_EQ(screen->taps.size(), 2u);
  EXPECT_EQ(screen->taps[1].second, 2);
}

// The sheet's first entry has the index of the More slot on the bar: a tap
// on it (by the window's pointer, on its picture or its title) chooses the
// entry, not the More slot again.
TEST_F(QKBottomToolBarTest, TheSheetsFirstEntryIsChosenNotTheMoreSlot) {
  addItems(7);
  screen->items[5]->normalTitle = "Open in another app";
  for (bool onTitle : {false, true}) {
    SCOPED_TRACE(onTitle ? "title" : "picture");
    // The recorder outlives the round, so it is emptied for the count of exactly one tap below.
    screen->taps.clear();
    auto bar = shownBar();
    bar->showMoreItems();
    // Gives the sheet time to come in, so that the entry is measured where it will rest.
    clock.advanceSeconds(0.3);
    window->layoutIfNeeded();
    auto entry = std::dynamic_pointer_cast<QKActionSheetCollectionViewCell>(
        bar->moreActionSheet()->collectionView()->cellForItemAtIndexPath({0, 0}));
    ASSERT_NE(entry, nullptr);
    // Wrapped at a word, not cut inside one.
    EXPECT_EQ(entry->titleLabel()->text(), "Open in another app");
    EXPECT_TRUE(qktest::showsWholeText(*entry->titleLabel()));
    const auto& part = onTitle ? static_cast<const platform::UIView&>(*entry->titleLabel())
                               : static_cast<const platform::UIView&>(*entry->imageView());
    // The router takes points of the window, while the label and the picture know their bounds
    // only in their own coordinates. Without the conversion the press would land near the window's
    // corner.
    const auto rect = part.convertRectToView(part.bounds(), window.get());
    const platform::CGPoint middle{rect.midX(), rect.midY()};
    // Pressing through the router, not on the cell directly, tests which view really lies under
    // the point.
    platform::UIInputRouter router;
    router.press(middle);
    router.release(middle);
    clock.advanceSeconds(0.5);
    ASSERT_EQ(screen->taps.size(), 1u);
    EXPECT_EQ(screen->taps[0].first, screen->items[5]);
    // Takes this round's bar away so that the next round does not press into two bars.
    bar->prepareToDispose();
  }
}

TEST_F(QKBottomToolBarTest, SlotCountsAroundTheLimit) {
  struct Case {
    long items;
    size_t cells;
    bool more;
  };
  // The step is at six: five items fill five slots without More, while six items give five slots
  // plus More. Six cells would also result from showing all six items, so the flag and the single
  // sheet entry are what tell the two apart.
  for (const Case& c : {Case{0, 0, false}, Case{5, 5, false}, Case{6, 6, true}}) {
    SCOPED_TRACE(c.items);
    screen->items.clear();
    addItems(c.items);
    auto bar = shownBar();
    EXPECT_EQ(cells(*bar).size(), c.cells);
    EXPECT_EQ(bar->isMoreItemDisplay(), c.more);
    if (c.more) {
      bar->showMoreItems();
      EXPECT_EQ(bar->moreActionItems().size(), 1u);
    }
    bar->prepareToDispose();
  }
}

// The tap is counted but the sheet stays closed, since the screen has claimed it. A direct call of
// showMoreItems() does not ask the screen and opens the sheet all the same, which is how such a
// screen can open it later.
TEST_F(QKBottomToolBarTest, ADelegateThatTakesTheMoreTapOpensTheSheetItself) {
  addItems(7);
  screen->takeMoreTap = true;
  auto bar = shownBar();
  EXPECT_TRUE(qktest::tap(cells(*bar)[5]->iconButton()));
  EXPECT_EQ(screen->moreTaps, 1);
  EXPECT_FALSE(bar->moreActionSheet()->isShown());
  bar->showMoreItems();
  EXPECT_TRUE(bar->moreActionSheet()->isShown());
}

TEST_F(QKBottomToolBarTest, ADisabledItemCannotBeTappedOnTheBarOrInTheSheet) {
  addItems(7);
  screen->items[1]->enable = false;
  // Item 6 is entry 1 of the sheet, so one disabled item is on the bar and the other in the sheet.
  screen->items[6]->enable = false;
  auto bar = shownBar();
  auto slots = cells(*bar);
  EXPECT_FALSE(slots[1]->iconButton()->isEnabled());
  EXPECT_FALSE(qktest::tap(slots[1]->iconButton()));
  bar->showMoreItems();
  EXPECT_FALSE(bar->moreActionItems()[1]->enabled);
  window->layoutIfNeeded();
  EXPECT_FALSE(bar->moreActionSheet()->collectionView()->selectItemByTouch({0, 1}));
  // Reports from the sheet come late, so an empty list means something only after waiting well
  // past that delay.
  clock.advanceSeconds(1);
  EXPECT_TRUE(screen->taps.empty());
}

TEST_F(QKBottomToolBarTest, OnADeviceWithAHomeIndicatorTheBarIs83PointsAndItsItems48) {
  auto delegate = std::make_shared<QKMAppDelegate>();
  window->setSafeAreaInsets({44, 0, 34, 0});
  delegate->setWindow(window);
  platform::UIApplication::sharedApplication().setDelegate(delegate);
  // Must come after the insets and the app delegate are set: a measure cached earlier would still
  // describe a device without a home indicator.
  resetDeviceHelperCacheForTesting();
  addItems(3);
  auto bar = shownBar();
  // The 83 points are the plain bar's 49 plus the bottom inset of 34. The items stay at 48, so
  // they do not reach into the inset.
  EXPECT_EQ(bar->frame().height(), 83);
  EXPECT_EQ(bar->frame().maxY(), window->bounds().height());
  auto slot = cells(*bar)[0];
  EXPECT_EQ(slot->frame().height(), 48);
  // A third of the width need not be an exact double, hence the small tolerance.
  EXPECT_NEAR(slot->frame().width(), window->bounds().width() / 3, 1e-9);
}

TEST_F(QKBottomToolBarTest, EqualSlotsShareTheWidthAndLeftAlignedOnesTakeTheirWidth) {
  addItems(6);
  window->setFrame({0, 0, 375, 667});
  // Raising the limit to six removes the More slot, so six items share 375 points: 375 / 6 = 62.5.
  auto bar = shownBar([](QKBottomToolBarConfig& c) { c.setMaxDisplayItemCount(6); });
  for (const auto& slot : cells(*bar)) EXPECT_DOUBLE_EQ(slot->frame().width(), 62.5);
  bar->prepareToDispose();
  auto left = shownBar(
      [](QKBottomToolBarConfig& c) { c.setItemAlignment()(QKBottomToolBarItemAlignmentLeft); });
  // No width has been given for item 0 yet, so this is the bar's own width for left-aligned slots.
  EXPECT_EQ(cells(*left)[0]->frame().width(), 50);
  left->prepareToDispose();
  screen->widths[1] = 80;
  auto asked = shownBar(
      [](QKBottomToolBarConfig& c) { c.setItemAlignment()(QKBottomToolBarItemAlignmentLeft); });
  EXPECT_EQ(cells(*asked)[1]->frame().width(), 80);
  // Slot 2 starts where the two before it end: 50 for slot 0 and the requested 80 for slot 1 make
  // 130.
  EXPECT_EQ(cells(*asked)[2]->frame().minX(), 130);
}

TEST_F(QKBottomToolBarTest, TitlesShowOnlyWhenTheBarDisplaysThem) {
  addItems(2);
  auto plain = shownBar();
  auto button = cells(*plain)[0]->iconButton();
  EXPECT_EQ(button->titleForState(platform::UIControlStateNormal), std::nullopt);
  plain->prepareToDispose();
  auto titled = shownBar([](QKBottomToolBarConfig& c) { c.setDisplayTitle()(true); });
  button = cells(*titled)[0]->iconButton();
  EXPECT_EQ(button->titleForState(platform::UIControlStateNormal), screen->items[0]->normalTitle);
  // The title is also looked for in the window's tree, because a title set on the button could
  // still fail to be displayed.
  EXPECT_NE(window->describeTree().find(*screen->items[0]->normalTitle), std::string::npos);
  // A selected item shows its button selected.
  screen->items[1]->selected = true;
  // The flag is a plain field that notifies nobody, so the bar has to be told to read its items
  // again. The cells are fetched anew afterwards.
  titled->reloadData();
  EXPECT_TRUE(cells(*titled)[1]->iconButton()->isSelected());
}

TEST_F(QKBottomToolBarTest, ASlotIsNeverNegativeWhileTheFrameIsEmpty) {
  auto bar = makeBar();
  bar->setFrame({0, 0, 0, 0});
  EXPECT_EQ(bar->slotHeight(), 0);  // not -0.5 rounded down to -1
  bar->setFrame({0, 0, 320, 49});
  // 49 less half a point is 48.5, which rounds down to 48.
  EXPECT_EQ(bar->slotHeight(), 48);
}

TEST_F(QKBottomToolBarTest, ShowAndDismissTakeEffectFiftyMillisecondsLater) {
  addItems(2);
  auto bar = makeBar();
  bar->prepareToShow();
  double bottom = window->bounds().height();
  EXPECT_EQ(bar->superview(), window);
  EXPECT_EQ(bar->frame().minY(), bottom);  // below the edge
  EXPECT_FALSE(bar->isShown());

  bar->showAnimated(true);
  bar->showAnimated(true);  // already shown: nothing more
  // The state changes at the call, the frame only 50 ms later. Code that needs the position must
  // not go by isShown().
  EXPECT_TRUE(bar->isShown());
  clock.advance(std::chrono::milliseconds(49));
  EXPECT_EQ(bar->frame().minY(), bottom);
  clock.advance(std::chrono::milliseconds(1));
  // The frame already has its final value at 50 ms although this show is animated: the animation
  // starts then, with the model frame at its target.
  EXPECT_EQ(bar->frame().minY(), bottom - 49);

  bar->dismissAnimated(false);
  EXPECT_FALSE(bar->isShown());
  clock.advance(std::chrono::milliseconds(49));
  // Leaving without animation has the same 50 ms wait as showing, so the bar has not moved after
  // 49 ms.
  EXPECT_EQ(bar->frame().minY(), bottom - 49);
  clock.advance(std::chrono::milliseconds(1));
  EXPECT_EQ(bar->frame().minY(), bottom);
  EXPECT_EQ(bar->superview(), window);  // dismissed, still in its parent
  bar->dismissAnimated(true);           // not shown: nothing
  clock.advanceSeconds(1);
  EXPECT_EQ(bar->frame().minY(), bottom);

  // Removal from the window is a separate step, which a plain dismissal leaves out so that the bar
  // can be shown again.
  bar->prepareToDispose();
  EXPECT_EQ(bar->superview(), nullptr);
}

TEST_F(QKBottomToolBarTest, AlwaysDisplayedBarsJumpBelowTheEdgeBeforeSlidingUp) {
  auto bar = makeBar([](QKBottomToolBarConfig& c) { c.setAlwaysDisplay()(true); });
  bar->prepareToShow();
  double bottom = window->bounds().height();
  // Such a bar is in place as soon as it is prepared, unlike the default bar, which waits below
  // the edge. It therefore has to be moved down at once for the slide to have a start.
  EXPECT_EQ(bar->frame().minY(), bottom - 49);
  bar->showAnimated(true);
  EXPECT_EQ(bar->frame().minY(), bottom);
  clock.advanceSeconds(0.05);
  EXPECT_EQ(bar->frame().minY(), bottom - 49);
}

TEST_F(QKBottomToolBarTest, AFadingBarStaysInPlaceAndTurnsTransparent) {
  auto bar = makeBar([](QKBottomToolBarConfig& c) {
    // Each setter returns a function, and calling that returns the config again, which is why the
    // calls can be chained with an arrow.
    c.setShowAnimation()(QKBottomToolBarAnimationFade)
        ->setDismissAnimation()(QKBottomToolBarAnimationFade);
  });
  bar->prepareToShow();
  bar->showAnimated(true);
  // The fade starts from transparent at the call itself; only the way up to 1 waits for the clock.
  EXPECT_EQ(bar->alpha(), 0);
  clock.advanceSeconds(0.3);
  EXPECT_EQ(bar->alpha(), 1);
  bar->dismissAnimated(true);
  clock.advanceSeconds(0.3);
  EXPECT_EQ(bar->alpha(), 0);
  // The frame still stands 49 points above the edge, so after a fade the alpha alone tells that
  // the bar is hidden.
  EXPECT_EQ(bar->frame().minY(), window->bounds().height() - 49);
}

TEST_F(QKBottomToolBarTest, ATapOnASlotPastTheShrunkListIsNotRead) {
  addItems(4);
  auto bar = shownBar();
  auto slots = cells(*bar);
  screen->items.resize(2);  // the screen's list changed before a reload
  // The first load asked for indexes 0 to 3, which would fail the check at the end.
  screen->asked.clear();
  // The tap itself lands, as the old cell is still on screen. The bar has to compare index 3 with
  // the new count of 2 before asking, because the screen's at() would throw.
  EXPECT_TRUE(qktest::tap(slots[3]->iconButton()));
  EXPECT_TRUE(screen->taps.empty());
  for (long index : screen->asked) EXPECT_LT(index, 2);
}

TEST_F(QKBottomToolBarTest, WithoutADataSourceTheStripIsEmpty) {
  // A null config is accepted here, and neither data source nor delegate is set.
  auto bar = QKBottomToolBar::bottomToolBarWithConfig(nullptr);
  bar->prepareToShow();
  bar->showAnimated(false);
  clock.advanceSeconds(0.1);
  window->layoutIfNeeded();
  EXPECT_TRUE(cells(*bar).empty());
  // Nothing is left over to list, so the request is ignored and no empty sheet appears.
  bar->showMoreItems();
  EXPECT_FALSE(bar->moreActionSheet()->isShown());
}

TEST(QKBottomToolBarItemTest, CommonTypesCarryTheirTitlesAndSheetIcons) {
  auto more = QKBottomToolBarItem::itemWithCommonType(QKBottomToolBarItemTypeMore);
  EXPECT_EQ(more->normalTitle, "More");
  // More is the button that opens the sheet and has no icon for use inside it.
  EXPECT_EQ(more->bigImageName, std::nullopt);
  EXPECT_EQ(more->selectedBigImageName, std::nullopt);
  EXPECT_STREQ(QKBottomToolBarItem::commonType(3)->selected, "qk_bottom_bar_uncollect_normal");
  for (long type : {10L, 11L, 13L}) {
    const auto* common = QKBottomToolBarItem::commonType(type);
    EXPECT_STREQ(common->normal, common->disable);
    EXPECT_EQ(common->selected, nullptr);  // the normal image
  }
  // These types have icons for the sheet but no image for a slot on the bar.
  for (long type : {15L, 16L, 17L}) {
    auto item = QKBottomToolBarItem::itemWithCommonType(type);
    EXPECT_EQ(item->normolImage, nullptr);
    EXPECT_TRUE(item->bigImageName.has_value());
  }
  // The values just outside 1 to 19 and the custom type 0: the item keeps the number it was given
  // and gets the default colours, but no title or icon.
  for (long type : {0L, 20L, -1L}) {
    auto item = QKBottomToolBarItem::itemWithCommonType(type);
    EXPECT_EQ(item->type, type);
    EXPECT_TRUE(item->enable);
    EXPECT_FALSE(item->selected);
    EXPECT_EQ(item->normalTitle, std::nullopt);
    EXPECT_EQ(item->bigImageName, std::nullopt);
    EXPECT_EQ(item->normolBackgroundColor, platform::UIColor::whiteColor());
    // Stops the test before the optionals are dereferenced below.
    ASSERT_TRUE(item->normalTitleColor && item->disableTitleColor);
    EXPECT_EQ(qk_hexString(*item->normalTitleColor), "#586777");
    EXPECT_EQ(qk_hexString(*item->disableTitleColor), "#B9C0C6");
  }
  // Every common type has a title.
  for (long type = 1; type <= 19; ++type) {
    EXPECT_TRUE(QKBottomToolBarItem::itemWithCommonType(type)->normalTitle.has_value()) << type;
  }
}

}  // namespace
