#include "ui/widgets/QKCalendarCollectionViewLayout.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSTimeZone.h"
#include "ui/widgets/QKCalendar.h"

namespace {

using platform::CGRect;
using platform::NSIndexPath;

// The grid under a calendar's months, in UTC: January 1970 has five rows,
// February 1970 four (it begins on a Sunday and has 28 days).
class QKCalendarCollectionViewLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::NSTimeZone::setSystemTimeZone(platform::NSTimeZone::timeZoneWithName("UTC"));
    // Two years are enough for the tables.
    calendar = QKCalendar::calendarWithFrame({0, 0, 375, 600}, [](const auto& config) {
      auto utc = platform::NSCalendar::currentCalendar();
      config->setMaximumDate()(*utc->dateFromComponents({.year = 1971, .month = 12, .day = 31}));
    });
    layout = QKCalendarCollectionViewLayout::layoutWithConfig(calendar->config());
    layout->setCalendar(calendar);
    view = std::make_shared<platform::UICollectionView>(CGRect{0, 0, 375, 600}, layout);
    view->setDataSource(calendar);
    view->setDelegate(calendar);
    view->layoutIfNeeded();
  }
  void TearDown() override { platform::NSTimeZone::setSystemTimeZone(nullptr); }

  std::shared_ptr<QKCalendar> calendar;
  std::shared_ptr<QKCalendarCollectionViewLayout> layout;
  std::shared_ptr<platform::UICollectionView> view;
};

TEST_F(QKCalendarCollectionViewLayoutTest, ColumnsRowsAndMonthsAreTabled) {
  EXPECT_EQ(layout->widths(), (std::vector<double>{53.5, 53.5, 53.5, 53.5, 53.5, 54.0, 53.5}));
  EXPECT_EQ(layout->lefts()[6], 375 - 53.5);
  EXPECT_EQ(layout->tops()[0], 5);  // the top inset
  EXPECT_EQ(layout->tops()[1], 45);
  ASSERT_EQ(layout->numberOfSections(), 24);
  EXPECT_EQ(layout->sectionRowCounts()[0], 5);
  EXPECT_EQ(layout->sectionRowCounts()[1], 4);
  EXPECT_EQ(layout->sectionHeights()[0], 34 + 5 * 40);
  EXPECT_EQ(layout->sectionTops()[1], layout->sectionBottoms()[0]);
  EXPECT_EQ(layout->collectionViewContentSize().height, layout->sectionBottoms().back());
  EXPECT_EQ(view->contentSize(), layout->collectionViewContentSize());
  // An item under its header and row; its separator below the row.
  auto item = layout->layoutAttributesForItemAtIndexPath({1, 9});
  ASSERT_TRUE(item.has_value());
  EXPECT_EQ(item->frame, (CGRect{53.5 * 2, 234 + 34 + 45, 53.5, 40}));
  auto line = layout->layoutAttributesForDecorationViewOfKind(
      QKCalendarCollectionViewLayout::separatorKind(), {1, 9});
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->frame, (CGRect{0, 234 + 34 + 85, 375, 0.5}));
  // None under a month's last row, nor outside the tables.
  EXPECT_FALSE(layout
                   ->layoutAttributesForDecorationViewOfKind(
                       QKCalendarCollectionViewLayout::separatorKind(), {1, 21})
                   .has_value());
  EXPECT_FALSE(layout->layoutAttributesForItemAtIndexPath({1, 28}).has_value());
  EXPECT_FALSE(layout->layoutAttributesForItemAtIndexPath({24, 0}).has_value());
  EXPECT_FALSE(layout->layoutAttributesForSupplementaryViewOfKind("other", {0, 0}).has_value());
}

TEST_F(QKCalendarCollectionViewLayoutTest, ARectangleGivesItsHeadersRowsAndSeparators) {
  // From inside January's last row to inside February's first.
  auto found = layout->layoutAttributesForElementsInRect({0, 200, 375, 100});
  ASSERT_FALSE(found.empty());
  EXPECT_EQ(found[0].representedElementKind, platform::UICollectionElementKindSectionHeader);
  EXPECT_EQ(found[0].indexPath.section, 0);
  long januaryItems = 0, februaryItems = 0, separators = 0, headers = 0;
  for (const auto& a : found) {
    if (a.isDecoration) {
      ++separators;
    } else if (a.representedElementKind) {
      ++headers;
    } else {
      EXPECT_LT(a.frame.minY(), 300);
      EXPECT_GT(a.frame.maxY(), 200);
      (a.indexPath.section == 0 ? januaryItems : februaryItems)++;
    }
  }
  EXPECT_EQ(headers, 2);
  EXPECT_EQ(januaryItems, 7);   // the last row, cut by the top edge
  EXPECT_EQ(februaryItems, 7);  // the first row, cut by the bottom edge
  EXPECT_EQ(separators, 7);     // under February's first row; none under January's last
  EXPECT_TRUE(layout->layoutAttributesForElementsInRect({0, -100, 375, 50}).empty());
  // The view placed the cells where the table says.
  EXPECT_EQ(view->frameForItemAtIndexPath({1, 9}),
            layout->layoutAttributesForItemAtIndexPath({1, 9})->frame);
}

}  // namespace
