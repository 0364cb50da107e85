/*
 * Checks the paging layout through a real collection view fed by a small in-memory data source. A
 * helper builds the view, layout and data source together and runs a first layout pass, so tests
 * can read frames and page counts straight away. Tests that change a setting afterwards reload the
 * view and lay it out again before reading. Most use a width of 375 with items 93.75 wide, of
 * which exactly four fit side by side.
 */
#include "ui/screens/QKActionSheetHorizontalFlowLauyout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "testing/UITestSupport.h"
#include "ui/screens/QKPublishPopoverMenuHorizontalFlowLayout.h"

namespace {

// PagedSections of the given sizes, blank cells, and the delegate's own insets
// and spacings when a test sets them.
class PagedSections : public platform::UICollectionViewDataSource,
                 public platform::UICollectionViewDelegate {
 public:
  // One entry per section, holding its number of items.
  std::vector<long> counts;
  // While unset, the delegate gives no answer and the layout falls back to its own value; the same
  // goes for the spacing below.
  std::optional<platform::UIEdgeInsets> inset;
  std::optional<double> interitem;

  long numberOfSectionsInCollectionView(platform::UICollectionView&) override {
    return static_cast<long>(counts.size());
  }
  long collectionViewNumberOfItemsInSection(platform::UICollectionView&, long section) override {
    // at() throws for a section that does not exist, so a wrong request from the layout does not
    // pass unnoticed.
    return counts.at(static_cast<size_t>(section));
  }
  std::shared_ptr<platform::UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      platform::UICollectionView&,
      const platform::NSIndexPath&) override {
    return std::make_shared<platform::UICollectionViewCell>();
  }
  std::optional<platform::UIEdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
      platform::UICollectionView&,
      long) override {
    return inset;
  }
  std::optional<platform::CGFloat> collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(
      platform::UICollectionView&,
      long) override {
    return interitem;
  }
};

// Keeps the data source alive as long as the view and layout that use it.
struct PagedGrid {
  std::shared_ptr<QKActionSheetHorizontalFlowLauyout> layout;
  std::shared_ptr<platform::UICollectionView> view;
  std::shared_ptr<PagedSections> sections = std::make_shared<PagedSections>();

  // Looks the item up by index path instead of by position in the list. A missing item fails the
  // test and yields an empty rectangle.
  platform::CGRect frame(long section, long item) const {
    for (const auto& a : layout->allAttributes()) {
      if (a.indexPath == platform::NSIndexPath{section, item}) return a.frame;
    }
    ADD_FAILURE() << "no attributes for " << section << "/" << item;
    return {};
  }
  long pages(long section) const {
    auto it = layout->sectionPageDictionary().find(std::to_string(section));
    // -1 tells a section without an entry from one recorded with 0 pages.
    return it == layout->sectionPageDictionary().end() ? -1 : it->second;
  }
};

PagedGrid makePagedGrid(double width,
              double height,
              platform::CGSize item,
              double interitem,
              double line,
              std::vector<long> counts,
              std::shared_ptr<QKActionSheetHorizontalFlowLauyout> layout = nullptr) {
  PagedGrid grid;
  // A caller can pass another layout derived from this one and have it set up the same way.
  grid.layout = layout ? layout : std::make_shared<QKActionSheetHorizontalFlowLauyout>();
  grid.layout->scrollDirection = platform::UICollectionViewScrollDirection::Horizontal;
  grid.layout->itemSize = item;
  grid.layout->minimumInteritemSpacing = interitem;
  grid.layout->minimumLineSpacing = line;
  // No margins, so the expected positions are made up of item sizes and gaps alone.
  grid.layout->sectionInset = {};
  grid.sections->counts = std::move(counts);
  grid.view = std::make_shared<platform::UICollectionView>(platform::CGRect{0, 0, width, height},
                                                           grid.layout);
  grid.view->setDataSource(grid.sections);
  grid.view->setDelegate(grid.sections);
  // Runs the layout pass; before it the attributes and page counts are empty.
  grid.view->layoutIfNeeded();
  return grid;
}

class QKActionSheetHorizontalFlowLauyoutTest : public qktest::UITest {};

TEST_F(QKActionSheetHorizontalFlowLauyoutTest, PagesHoldAsManyColumnsAndRowsAsFit) {
  struct Case {
    const char* name;
    double height;
    platform::CGSize item;
    double interitem;
    long perPage;
    double columnGap;
    double rowGap;
  };
  // Each case has two rows. In the second, 170 less two rows of 80 leaves a row gap of 10; in the
  // third, the height of 188.5 leaves 1.
  const Case cases[] = {
      {"four by two, flush", 200, {93.75, 100}, 0, 8, 0, 0},
      // Four columns with gaps of 10 need 405 points: three, spread out.
      {"three by two, spread", 170, {93.75, 80}, 10, 6, 46.875, 10},
      // The publish menu: two rows a point apart.
      {"publish grid", 2 * 93.75 + 1, {93.75, 93.75}, 0, 8, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // One item more than a page holds, so exactly one lands on the second page.
    auto grid = makePagedGrid(375, c.height, c.item, c.interitem, 0, {c.perPage + 1});
    EXPECT_EQ(grid.frame(0, 1).minX(), c.item.width + c.columnGap);
    // With two rows to a page, half of its items is the number of columns, and also the index of
    // the first item in the second row.
    long columns = c.perPage / 2;
    // The first item of the second row, then the first of the next page.
    EXPECT_EQ(grid.frame(0, columns).minX(), 0);
    EXPECT_EQ(grid.frame(0, columns).minY(), c.item.height + c.rowGap);
    EXPECT_EQ(grid.frame(0, c.perPage).minX(), 375);
    EXPECT_EQ(grid.frame(0, c.perPage).minY(), 0);
    EXPECT_EQ(grid.pages(0), 2);
    // Two pages of 375.
    EXPECT_EQ(grid.view->contentSize().width, 750);
    // The view puts its cells where the layout says.
    EXPECT_EQ(grid.view->frameForItemAtIndexPath({0, c.perPage}), grid.frame(0, c.perPage));
  }
}

TEST_F(QKActionSheetHorizontalFlowLauyoutTest, EmptySectionsCountNoPagesAndTheContentIsEmpty) {
  auto grid = makePagedGrid(375, 200, {93.75, 100}, 0, 0, {0, 0});
  EXPECT_EQ(grid.pages(0), 0);
  EXPECT_EQ(grid.pages(1), 0);
  EXPECT_TRUE(grid.layout->allAttributes().empty());
  EXPECT_EQ(grid.view->contentSize().width, 0);

  // The publish menu's layout leaves such sections out.
  auto publish = makePagedGrid(375, 200, {93.75, 100}, 0, 0, {0, 9},
                          std::make_shared<QKPublishPopoverMenuHorizontalFlowLayout>());
  EXPECT_EQ(publish.pages(0), -1);
  // Nine items at eight a page take two pages. The empty section before them has no entry and
  // takes up no width, so this one starts at 0.
  EXPECT_EQ(publish.pages(1), 2);
  EXPECT_EQ(publish.frame(1, 0).minX(), 0);
  EXPECT_EQ(publish.view->contentSize().width, 750);
}

TEST_F(QKActionSheetHorizontalFlowLauyoutTest, LaterSectionsStartAfterThePagesOfEarlierOnes) {
  auto grid = makePagedGrid(375, 200, {93.75, 100}, 0, 0, {9, 3});
  // Nine items fill one page and start a second, so section 1 begins at 2 * 375.
  EXPECT_EQ(grid.frame(1, 0).minX(), 750);
  // Item 2 sits in the third column, two item widths further on.
  EXPECT_EQ(grid.frame(1, 2).minX(), 750 + 2 * 93.75);
  EXPECT_EQ(grid.view->contentSize().width, 3 * 375);

  // Vertically, each section starts one view height lower.
  grid.layout->scrollDirection = platform::UICollectionViewScrollDirection::Vertical;
  grid.sections->inset = platform::UIEdgeInsets{5, 0, 5, 0};
  // The new direction and insets show up only after another layout pass.
  grid.view->reloadData();
  grid.view->layoutIfNeeded();
  // The top inset of 5 plus one view height of 200 for the section before.
  EXPECT_EQ(grid.frame(1, 0).minY(), 5 + 200);
  EXPECT_EQ(grid.frame(1, 0).minX(), 0);
}

TEST_F(QKActionSheetHorizontalFlowLauyoutTest, TheDelegatesSpacingComesBeforeTheLayouts) {
  auto grid = makePagedGrid(375, 200, {93.75, 100}, 0, 0, {8});
  grid.sections->interitem = 10;
  grid.view->reloadData();
  grid.view->layoutIfNeeded();
  // A gap of 10 lets only three columns fit, and the 93.75 points left over are shared by two gaps
  // of 46.875.
  EXPECT_EQ(grid.frame(0, 1).minX(), 93.75 + 46.875);
  // Six items now fit on a page, so eight need two; with the layout's own spacing of 0 they would
  // fill just one.
  EXPECT_EQ(grid.pages(0), 2);
}

TEST_F(QKActionSheetHorizontalFlowLauyoutTest, AViewTooSmallForOneItemDividesByNothing) {
  struct Case {
    const char* name;
    double width, height;
    platform::CGSize item;
  };
  // In each case no row fits: the view has no height, 50 is less than an item's 100, or the item
  // height is zero and is not divided by. The layout then puts all six items on a single page.
  const Case cases[] = {
      {"no size yet", 0, 0, {93.75, 100}},
      {"shorter than a row", 375, 50, {93.75, 100}},
      {"items of no size", 375, 200, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto grid = makePagedGrid(c.width, c.height, c.item, 0, 0, {6});
    ASSERT_EQ(grid.layout->allAttributes().size(), 6u);
    EXPECT_EQ(grid.pages(0), 1);
    for (const auto& a : grid.layout->allAttributes()) {
      EXPECT_TRUE(std::isfinite(a.frame.minX()) && std::isfinite(a.frame.minY()));
    }
  }
  // Rows run on below the view on the one page.
  auto grid = makePagedGrid(375, 50, {93.75, 100}, 0, 0, {6});
  // Four columns still fit across, so item 5 is in column 5 % 4 = 1 and row 5 / 4 = 1, one item
  // height down and below the view's 50 points.
  EXPECT_EQ(grid.frame(0, 5).minX(), 93.75);
  EXPECT_EQ(grid.frame(0, 5).minY(), 100);
}

}  // namespace
