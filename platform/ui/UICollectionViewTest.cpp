/*
 * Checks where a collection view places items and headers, how it pins and reuses headers, and how
 * little it asks for and lays out on a long list. One object acts as data source and delegate: it
 * dequeues views from the asking view's pools and counts the calls, so tests can check traffic as
 * well as geometry. With that delegate a section is a 30-point header and two rows of 40, 110 in
 * all, so section s starts at 110 * s. Without it the layout's own sizes apply and a section is
 * 170 high. Cells and headers can be looked up only after a layout, so tests lay out or scroll
 * first.
 */
#include "platform/ui/UICollectionView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "testing/UITestSupport.h"

namespace {

using platform::CGRect;
using platform::CGSize;
using platform::NSIndexPath;
using platform::UICollectionElementKindSectionHeader;
using platform::UICollectionView;
using platform::UICollectionViewFlowLayout;
using platform::UICollectionViewScrollPosition;

// CollectionMonths of a calendar-like grid: sections of 14 items 375/7 wide, a header
// of 30 points above each, the headers from the view's reuse pool.
class CollectionMonths : public platform::UICollectionViewDataSource,
               public platform::UICollectionViewDelegate {
 public:
  long numberOfSectionsInCollectionView(UICollectionView&) override { return sections; }
  long collectionViewNumberOfItemsInSection(UICollectionView&, long) override {
    ++countsAsked;
    return 14;
  }
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      UICollectionView& view,
      const NSIndexPath& path) override {
    return view.dequeueReusableCellWithReuseIdentifier("day", path);
  }
  std::shared_ptr<platform::UIView> collectionViewViewForSupplementaryElementOfKind(
      UICollectionView& view,
      const std::string& kind,
      const NSIndexPath& path) override {
    // Counts each request, whether the view then comes from the pool or is made new.
    ++headersAsked;
    return view.dequeueReusableSupplementaryViewOfKind(kind, "month", path);
  }
  std::optional<CGSize> collectionViewLayoutSizeForItemAtIndexPath(UICollectionView& view,
                                                                   const NSIndexPath&) override {
    // Taken from the bounds, so seven items span whatever width the view has; at 375 each is about
    // 53.57 wide.
    return CGSize{view.bounds().width() / 7, 40};
  }
  std::optional<CGSize> collectionViewLayoutReferenceSizeForHeaderInSection(UICollectionView& view,
                                                                            long) override {
    return CGSize{view.bounds().width(), 30};
  }
  void collectionViewDidSelectItemAtIndexPath(UICollectionView&, const NSIndexPath& p) override {
    picked.push_back(p);
  }

  long sections = 20;
  int headersAsked = 0;
  long countsAsked = 0;
  std::vector<NSIndexPath> picked;
};

// Shows a 375 by 200 view in a window, already laid out, so a test can look up cells and headers
// at once. At offset 0 the bounds hold section 0 and most of section 1.
class UICollectionViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    // Seven items already take the full 375 points, so the default spacing of 10 would push the
    // seventh to the next row. Zero line spacing keeps a section at 30 + 2 * 40 = 110.
    layout->minimumInteritemSpacing = 0;
    layout->minimumLineSpacing = 0;
    layout->sectionHeadersPinToVisibleBounds = true;
    // Registered before the first layout, because dequeuing an unregistered identifier gives
    // nullptr.
    view->registerClass([] { return std::make_shared<platform::UICollectionViewCell>(); }, "day");
    view->registerClassForSupplementaryViewOfKind(
        [] { return std::make_shared<platform::UIView>(); }, UICollectionElementKindSectionHeader,
        "month");
    auto screen = std::make_shared<platform::UIViewController>();
    screen->view()->addSubview(view);
    window = show(screen);
    view->setDataSource(months);
    view->setDelegate(months);
    view->layoutIfNeeded();
  }
  // A section's header is filed under item 0 of that section; the result is null when the header
  // is not on show.
  std::shared_ptr<platform::UIView> header(long section) {
    return view->supplementaryViewForElementKind(UICollectionElementKindSectionHeader,
                                                 {section, 0});
  }

  // The view holds its data source and delegate weakly, so this member is what keeps them alive
  // during a test.
  std::shared_ptr<CollectionMonths> months = std::make_shared<CollectionMonths>();
  std::shared_ptr<UICollectionViewFlowLayout> layout =
      std::make_shared<UICollectionViewFlowLayout>();
  // Must stay declared after the layout, since members are initialised in order and this one uses
  // it.
  std::shared_ptr<UICollectionView> view =
      std::make_shared<UICollectionView>(CGRect{0, 0, 375, 200}, layout);
  std::shared_ptr<platform::UIWindow> window;
};

TEST_F(UICollectionViewTest, AVerticalFlowOfOwnSizesFillsRowsUnderEachHeader) {
  // Seven cells of 375/7 make a row, though their sum may pass 375 by a hair.
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 6}).minY(), 30);
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 7}).minY(), 70);
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 7}).minX(), 0);
  EXPECT_EQ(view->frameForItemAtIndexPath({1, 0}).minY(), 140);  // 30 + 2 rows, then 30
  EXPECT_EQ(view->contentSize(), (CGSize{375, 20 * 110}));
  ASSERT_NE(header(0), nullptr);
  EXPECT_EQ(header(0)->frame(), (CGRect{0, 0, 375, 30}));
  ASSERT_NE(header(1), nullptr);
  EXPECT_EQ(header(1)->frame(), (CGRect{0, 110, 375, 30}));
  // Section 2 starts at 220, below the 200-point bounds.
  EXPECT_EQ(header(2), nullptr);  // off screen
}

TEST_F(UICollectionViewTest, APinnedHeaderStaysOnTopUntilItsSectionEnds) {
  view->setContentOffset({0, 50});
  ASSERT_NE(header(0), nullptr);
  EXPECT_EQ(header(0)->frame().minY(), 50);
  // The section ends at 110: its header is pushed up by the next one.
  view->setContentOffset({0, 95});
  // Pinning would put it at 95, but it must end with its section: 110 - 30 = 80.
  EXPECT_EQ(header(0)->frame().minY(), 80);
  EXPECT_EQ(header(1)->frame().minY(), 110);
  // The header lies above the cells that scroll under it.
  const auto& subviews = view->subviews();
  // The index in the subview order, where later views are drawn on top; a view that is not there
  // gives the number of subviews.
  auto at = [&](const platform::UIView* v) {
    return std::find_if(subviews.begin(), subviews.end(),
                        [&](const auto& s) { return s.get() == v; }) -
           subviews.begin();
  };
  for (const auto& cell : view->visibleCells()) {
    EXPECT_LT(at(cell.get()), at(header(0).get()));
    EXPECT_LT(at(cell.get()), at(header(1).get()));
  }
  view->setContentOffset({0, 500});
  EXPECT_EQ(header(0), nullptr);
}

TEST_F(UICollectionViewTest, HeadersAreReusedAndReloadedWithTheirSections) {
  // Holding the pointer keeps the view alive, so a new header cannot get the same address and pass
  // for it.
  auto first = header(0);
  view->setContentOffset({0, 1000});
  view->setContentOffset({0, 0});
  // A header that left came back from the pool, not made anew.
  EXPECT_EQ(header(0) == first || header(1) == first, true);
  // Read after the scrolling, so the increase checked below comes from the reload alone.
  int asked = months->headersAsked;
  view->reloadData();
  view->layoutIfNeeded();
  EXPECT_GT(months->headersAsked, asked);
  EXPECT_NE(header(0), nullptr);
  EXPECT_EQ(header(0)->superview(), view);
}

TEST_F(UICollectionViewTest, ScrollsToAnItemAtAVerticalPosition) {
  struct Case {
    UICollectionViewScrollPosition position;
    platform::CGFloat y;
  } cases[] = {
      {UICollectionViewScrollPosition::Top, 5 * 110 + 70},
      {UICollectionViewScrollPosition::CenteredVertically, 5 * 110 + 90 - 100},
      {UICollectionViewScrollPosition::Bottom, 5 * 110 + 110 - 200},
  };
  for (const auto& c : cases) {
    // Item 8 is in the second row, from 70 to 110 within its section, so its centre is at 90. The
    // three offsets come to 620, 540 and 460.
    view->scrollToItemAtIndexPath({5, 8}, c.position, false);
    EXPECT_EQ(view->contentOffset().y, c.y);
  }
  // Never past the content's end.
  view->scrollToItemAtIndexPath({19, 13}, UICollectionViewScrollPosition::Top, false);
  // Putting the item on top would need 19 * 110 + 70 = 2160, but the last offset that still fills
  // the bounds is 2000.
  EXPECT_EQ(view->contentOffset().y, 20 * 110 - 200);
  // Works only because the scroll brought the item's cell on show.
  ASSERT_TRUE(view->selectItemByTouch({19, 13}));
  EXPECT_EQ(months->picked, (std::vector<NSIndexPath>{{19, 13}}));
}

TEST_F(UICollectionViewTest, AFlowWithoutOwnSizesOrHeadersKeepsItsEvenRows) {
  // No delegate is set and no cell class registered, so only frames are checked here, not cells.
  auto plain = std::make_shared<UICollectionView>(CGRect{0, 0, 320, 200}, nullptr);
  auto source = std::make_shared<CollectionMonths>();
  plain->setDataSource(source);
  plain->layoutIfNeeded();
  // 50-point items, 10 apart at least: six a row, the room left spread.
  EXPECT_EQ(plain->frameForItemAtIndexPath({0, 6}).minY(), 60);
  EXPECT_EQ(plain->supplementaryViewForElementKind(UICollectionElementKindSectionHeader, {0, 0}),
            nullptr);
}

// Counts the items it hands the view.
class CountingFlowLayout : public UICollectionViewFlowLayout {
 public:
  std::vector<platform::UICollectionViewLayoutAttributes> layoutAttributesForElementsInRect(
      const CGRect& rect) const override {
    auto found = UICollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
    // Headers carry an element kind and are left out, so only cells count.
    for (const auto& element : found) items += element.representedElementKind ? 0 : 1;
    return found;
  }
  // Mutable because the overridden method is const.
  mutable size_t items = 0;
};

// A reload of a long list works out the places of what reaches the bounds
// only, whichever layout places the items.
TEST_F(UICollectionViewTest, AReloadLaysOutOnlyWhatReachesTheBounds) {
  months->sections = 1000;
  auto counting = std::make_shared<CountingFlowLayout>();
  counting->minimumInteritemSpacing = 0;
  counting->minimumLineSpacing = 0;
  counting->sectionHeadersPinToVisibleBounds = true;
  for (const auto& flow : {layout, std::shared_ptr<UICollectionViewFlowLayout>(counting)}) {
    SCOPED_TRACE(flow == layout ? "flow" : "subclass");
    auto list = std::make_shared<UICollectionView>(CGRect{0, 0, 375, 200}, flow);
    list->registerClass([] { return std::make_shared<platform::UICollectionViewCell>(); }, "day");
    list->registerClassForSupplementaryViewOfKind(
        [] { return std::make_shared<platform::UIView>(); }, UICollectionElementKindSectionHeader,
        "month");
    window->addSubview(list);
    list->setDataSource(months);
    list->setDelegate(months);
    list->layoutIfNeeded();
    list->setContentOffset({0, 500 * 110 + 50});
    // Drops what the first layout and the scroll added, leaving only the reload's share.
    counting->items = 0;
    list->reloadData();
    list->layoutIfNeeded();
    EXPECT_EQ(list->contentSize(), (CGSize{375, 1000 * 110}));
    // Sections 500 and 501 on show, and the header of 502.
    EXPECT_EQ(list->visibleCells().size(), 28u);
    ASSERT_NE(list->cellForItemAtIndexPath({500, 13}), nullptr);
    EXPECT_EQ(list->cellForItemAtIndexPath({500, 13})->frame().minY(), 500 * 110 + 70);
    EXPECT_EQ(list->supplementaryViewForElementKind(UICollectionElementKindSectionHeader, {500, 0})
                  ->frame()
                  .minY(),
              500 * 110 + 50);  // pinned
    // The bounds run from 55050 to 55250. The items of section 502 start right at 55250, so none
    // show, yet its header does, and frames are worked out a whole section at a time.
    EXPECT_EQ(list->flowItemsLaidOut(), 3 * 14u);
    if (flow == counting) {
      EXPECT_LE(counting->items, 3 * 14u);
    }
    // A far item is placed when asked for, with the sections before it
    // measured, not laid out.
    EXPECT_EQ(list->frameForItemAtIndexPath({900, 7}), (CGRect{0, 900 * 110 + 70, 375.0 / 7, 40}));
    // Only section 900 adds its 14 items; the sections skipped over add none.
    EXPECT_EQ(list->flowItemsLaidOut(), 4 * 14u);
    list->removeFromSuperview();
  }
}

TEST_F(UICollectionViewTest, AnEvenFlowAsksEachSectionsCountOncePerLayout) {
  auto plain = std::make_shared<UICollectionView>(CGRect{0, 0, 320, 200}, nullptr);
  auto source = std::make_shared<CollectionMonths>();
  source->sections = 300;
  plain->setDataSource(source);
  plain->layoutIfNeeded();
  source->countsAsked = 0;
  plain->reloadData();
  plain->layoutIfNeeded();
  // Checked before any frame is asked for, so only the reload and its layout are counted.
  EXPECT_EQ(source->countsAsked, 300);
  // 14 items six a row: 3 rows of 50, 10 apart, 170 a section.
  EXPECT_EQ(plain->contentSize().height, 300 * 170);
  // The last item is in the third row, which starts at 2 * (50 + 10) = 120 within its section.
  EXPECT_EQ(plain->frameForItemAtIndexPath({299, 13}).minY(), 299 * 170 + 120);
}

}  // namespace
