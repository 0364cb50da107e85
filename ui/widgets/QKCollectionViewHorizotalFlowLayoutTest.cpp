/*
 * Builds a small strip of pages and checks where the layout puts them, first with room to spare
 * and then with more pages than fit. strip() sets up whatever layout the fixture holds at that
 * moment, so a test that wants another layout or alignment sets it before the call. The last test
 * swaps in a delegate to see whose section values win.
 */
#include "ui/widgets/QKCollectionViewHorizotalFlowLayout.h"

#include <gtest/gtest.h>

#include "testing/UITestSupport.h"

using platform::CGRect;
using platform::UICollectionView;
using platform::UICollectionViewCell;

namespace {

class Thumbnails : public platform::UICollectionViewDataSource {
 public:
  explicit Thumbnails(long count) : count_(count) {}
  long collectionViewNumberOfItemsInSection(UICollectionView&, long) override { return count_; }
  std::shared_ptr<UICollectionViewCell> collectionViewCellForItemAtIndexPath(
      UICollectionView& view,
      const platform::NSIndexPath& path) override {
    // The name has to match the one strip() registers the cell class under.
    return view.dequeueReusableCellWithReuseIdentifier("page", path);
  }

 private:
  long count_;
};

// The document viewer's page strip: 38 x 62 thumbnails, 10 apart, 10 in from
// each end, in a strip one thumbnail high.
class QKCollectionViewHorizotalFlowLayoutTest : public qktest::UITest {
 protected:
  std::shared_ptr<UICollectionView> strip(long pages) {
    layout->itemSize = {38, 62};
    // In a horizontal flow a line is a column, and one thumbnail fills the height, so this is the
    // gap between neighbours.
    layout->minimumLineSpacing = 10;
    layout->minimumInteritemSpacing = 0;
    layout->sectionInset = {0, 10, 0, 10};
    auto view = std::make_shared<UICollectionView>(CGRect{0, 0, 320, 62}, layout);
    view->registerClass([] { return std::make_shared<UICollectionViewCell>(); }, "page");
    // Held by the fixture, so that the source lives on after this function returns.
    source = std::make_shared<Thumbnails>(pages);
    view->setDataSource(source);
    window->rootViewController()->view()->addSubview(view);
    view->layoutIfNeeded();
    return view;
  }

  std::shared_ptr<platform::UIWindow> window = show(controller("root"));
  std::shared_ptr<QKCollectionViewHorizotalFlowLayout> layout =
      std::make_shared<QKCollectionViewHorizotalFlowLayout>();
  std::shared_ptr<Thumbnails> source;
};

TEST_F(QKCollectionViewHorizotalFlowLayoutTest, AStripThatFitsIsCentredAsAGroup) {
  auto view = strip(3);
  // The flow needs 10 + 3 x 38 + 2 x 10 + 10 = 154 of 320: 83 free on each side.
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 0}), (CGRect{93, 0, 38, 62}));
  // Two steps of 38 + 10 = 48 from the first: 93 + 96 = 189.
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 2}), (CGRect{189, 0, 38, 62}));
  EXPECT_EQ(view->contentSize().width, 320);
  // The cell itself is checked as well, to show that the shift reaches the views and not just the
  // attributes.
  EXPECT_EQ(view->cellForItemAtIndexPath({0, 1})->frame(), (CGRect{141, 0, 38, 62}));
  ASSERT_EQ(layout->allAttributes().size(), 3u);
  // The one-point rectangle touches no thumbnail, yet all three come back.
  EXPECT_EQ(layout->layoutAttributesForElementsInRect({0, 0, 1, 1}).size(), 3u);
}

TEST_F(QKCollectionViewHorizotalFlowLayoutTest, AlignmentMovesTheGroup) {
  struct Case {
    long alignment;
    double firstX;
  } cases[] = {{QKCollectionViewHorizotalFlowLayout::Centred, 93},
               {QKCollectionViewHorizotalFlowLayout::Left, 10},
               {QKCollectionViewHorizotalFlowLayout::Right, 176}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alignment);
    // A new layout for each case, so nothing prepared for the last alignment carries over.
    layout = std::make_shared<QKCollectionViewHorizotalFlowLayout>();
    layout->setAlignment(c.alignment);
    auto view = strip(3);
    EXPECT_EQ(view->frameForItemAtIndexPath({0, 0}).minX(), c.firstX);
  }
}

TEST_F(QKCollectionViewHorizotalFlowLayoutTest, AWiderStripLaysOutAndScrollsAsThePlainFlow) {
  auto view = strip(10);
  // 10 + 10 x 38 + 9 x 10 + 10 = 490.
  EXPECT_EQ(view->contentSize().width, 490);
  for (long i = 0; i < 10; ++i) {
    // No shift here: the items start at the inset of 10 and follow every 48 points.
    EXPECT_EQ(view->frameForItemAtIndexPath({0, i}), (CGRect{10 + 48.0 * i, 0, 38, 62}));
  }
  // 490 - 320 = 170 is the far end of the scroll. The last item, from 442 to 480, shows; the first
  // ends at 48 and is gone.
  view->setContentOffset({170, 0});
  EXPECT_TRUE(view->cellForItemAtIndexPath({0, 9}));
  EXPECT_FALSE(view->cellForItemAtIndexPath({0, 0}));
}

TEST_F(QKCollectionViewHorizotalFlowLayoutTest, ItAlwaysScrollsHorizontally) {
  layout->setScrollDirection(platform::UICollectionViewScrollDirection::Vertical);
  EXPECT_EQ(layout->scrollDirection, platform::UICollectionViewScrollDirection::Horizontal);
  auto view = strip(3);
  EXPECT_EQ(view->frameForItemAtIndexPath({0, 1}).minY(), 0);
}

// Answers for the insets of section 0 only, so that one delegate shows both its own values and the
// fallback.
class Spacing : public platform::UICollectionViewDelegate {
 public:
  std::optional<platform::UIEdgeInsets> collectionViewLayoutInsetForSectionAtIndex(
      UICollectionView&,
      long section) override {
    if (section == 0) return platform::UIEdgeInsets{1, 2, 3, 4};
    return std::nullopt;
  }
};

TEST_F(QKCollectionViewHorizotalFlowLayoutTest, SectionValuesComeFromTheDelegateFirst) {
  auto view = strip(3);
  // No delegate is set yet, so these are the layout's own insets.
  EXPECT_EQ(layout->evaluatedInsetForSectionAtIndex(0), (platform::UIEdgeInsets{0, 10, 0, 10}));
  auto spacing = std::make_shared<Spacing>();
  view->setDelegate(spacing);
  EXPECT_EQ(layout->evaluatedInsetForSectionAtIndex(0), (platform::UIEdgeInsets{1, 2, 3, 4}));
  EXPECT_EQ(layout->evaluatedInsetForSectionAtIndex(1), (platform::UIEdgeInsets{0, 10, 0, 10}));
  // This delegate says nothing about spacing, so the values set in strip() remain.
  EXPECT_EQ(layout->evaluatedMinimumLineSpacingForSectionAtIndex(0), 10);
  EXPECT_EQ(layout->evaluatedMinimumInteritemSpacingForSectionAtIndex(0), 0);
}

}  // namespace
