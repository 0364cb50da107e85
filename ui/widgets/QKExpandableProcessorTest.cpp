/*
 * Opens and closes rows on a bare processor, without a table, and checks the numbering that
 * results. The paths are displayed ones unless read from originalIndexPath, so the expected
 * numbers depend on which rows are open at that moment. The last test watches a cell's marks
 * through key-value observing.
 */
#include "ui/widgets/QKExpandableProcessor.h"

#include <gtest/gtest.h>

#include "platform/runtime/KeyValueObserving.h"

using platform::NSIndexPath;
using platform::UITableViewCell;

namespace {

using Paths = std::vector<NSIndexPath>;

// Each cell is a separate object, so comparing pointers shows which one came back.
QKExpandableProcessor::Cells cells(size_t n) {
  QKExpandableProcessor::Cells out;
  for (size_t i = 0; i < n; ++i) out.push_back(std::make_shared<UITableViewCell>());
  return out;
}

NSIndexPath row(long r) {
  return {0, r};
}

// With both rows open the section reads: row 1 open, 2 and 3 under it, 4 plain, 5 open, 6 to 8
// under it, 9 plain. Row 5 is opened by its displayed number, two more than its number in the data
// source.
TEST(QKExpandableProcessorTest, TheWorkedExample) {
  QKExpandableProcessor p;
  auto a = cells(2), b = cells(3);
  p.insertExpandedCells(a, {44, 44}, true, row(1));
  p.insertExpandedCells(b, {30, 31, 32}, false, row(5));
  EXPECT_EQ(p.numberOfExpandedRowsInSection(0), 5);
  EXPECT_EQ(p.indexPathsWhereContainsIndexPath(row(1)), (Paths{row(2), row(3)}));
  EXPECT_EQ(p.indexPathsWhereContainsIndexPath(row(5)), (Paths{row(6), row(7), row(8)}));
  EXPECT_EQ(p.expandableDatasPerSection()[0][1]->originalIndexPath, row(3));
  // Both blocks lie above: 9 - 5 = 4.
  EXPECT_EQ(p.originalIndexPathWithIndexPath(row(9)), row(4));
  EXPECT_EQ(p.expandedCellAtIndexPath(row(7)), b[1]);
  EXPECT_EQ(p.expandedCellHeightAtIndexPath(row(8)), 32);

  auto marked = p.isExpandedCellAtIndexPath(row(6));
  EXPECT_EQ(marked, b[0]);
  EXPECT_TRUE(qk_isExpandedCell(*marked));
  EXPECT_EQ(qk_expadedIndex(*b[0]), 0);
  EXPECT_EQ(qk_expadableCellIndexPath(*b[0]), row(5));
  // Row 4 lies between the blocks and is a data-source row, so a fresh unmarked cell comes back.
  EXPECT_FALSE(qk_isExpandedCell(*p.isExpandedCellAtIndexPath(row(4))));

  // Closing row 1 takes two rows away above the other open row, which moves from 5 to 3 and its
  // extra rows to 4, 5 and 6.
  p.deleteExpandedCellsAtIndexPath(row(1));
  EXPECT_EQ(p.willRemovedIndexPaths(), (Paths{row(2), row(3)}));
  EXPECT_EQ(p.indexPathsWhereContainsIndexPath(row(3)), (Paths{row(4), row(5), row(6)}));
  // Only the block of three ending at row 6 is left above: 7 - 3 = 4.
  EXPECT_EQ(p.originalIndexPathWithIndexPath(row(7)), row(4));
  EXPECT_FALSE(p.isExpandableAtIndexPath(row(3)));
  EXPECT_TRUE(p.isExpandableAtIndexPath(row(1)));
}

// The lower row is opened first, so that its record has to move when the upper one opens.
TEST(QKExpandableProcessorTest, OpeningAboveAnOpenRowMovesItAndClosingMovesItBack) {
  QKExpandableProcessor p;
  p.insertExpandedCells(cells(2), {}, false, row(3));
  p.insertExpandedCells(cells(1), {}, false, row(1));
  EXPECT_EQ(p.indexPathsWhereContainsIndexPath(row(4)), (Paths{row(5), row(6)}));
  // The first record is the one opened first. It is displayed at row 4 by now, but its data-source
  // row stays 3.
  EXPECT_EQ(p.expandableDatasPerSection()[0][0]->originalIndexPath, row(3));
  p.deleteExpandedCellsAtIndexPath(row(1));
  EXPECT_EQ(p.indexPathsWhereContainsIndexPath(row(3)), (Paths{row(4), row(5)}));
  // No heights: the extra rows answer none.
  EXPECT_EQ(p.expandedCellHeightAtIndexPath(row(4)), std::nullopt);
}

TEST(QKExpandableProcessorTest, ASectionWithoutRecords) {
  QKExpandableProcessor p;
  EXPECT_EQ(p.numberOfExpandedRowsInSection(2), 0);
  EXPECT_TRUE(p.isExpandableAtIndexPath({2, 4}));
  EXPECT_EQ(p.originalIndexPathWithIndexPath({2, 4}), (NSIndexPath{2, 4}));
  EXPECT_FALSE(qk_isExpandedCell(*p.isExpandedCellAtIndexPath({2, 4})));
  EXPECT_EQ(p.correctedIndexPathWithIndexPath({2, 4}), (NSIndexPath{0, 0}));
  EXPECT_TRUE(p.isSelectableAtIndexPath({2, 4}, true));
  // Closing where nothing is open does nothing and leaves the list of removed rows empty.
  p.deleteExpandedCellsAtIndexPath({2, 4});
  EXPECT_TRUE(p.willRemovedIndexPaths().empty());
}

// Being open depends on the record, not on the number of extra rows, and the record's selectable
// flag wins over the default.
TEST(QKExpandableProcessorTest, ARowOpenedWithoutCellsStillCountsAsOpen) {
  QKExpandableProcessor p;
  p.insertExpandedCells({}, {}, true, row(2));
  EXPECT_FALSE(p.isExpandableAtIndexPath(row(2)));
  EXPECT_EQ(p.numberOfExpandedRowsInSection(0), 0);
  EXPECT_TRUE(p.isSelectableAtIndexPath(row(2), false));
}

TEST(QKExpandableProcessorTest, ClosingAllAnswersTheOpenRowsAndTheirExtraRows) {
  QKExpandableProcessor p;
  p.insertExpandedCells(cells(1), {}, false, row(0));
  p.insertExpandedCells(cells(2), {}, false, {1, 0});
  // Only section 1 closes; the open row in section 0 must still be there for the call that closes
  // the rest.
  auto group = p.deleteAllIndexPathsInSection(1);
  EXPECT_EQ(group->indexPaths, (Paths{{1, 0}}));
  EXPECT_EQ(group->expandedIndexPaths, (Paths{{1, 1}, {1, 2}}));
  group = p.deleteAllIndexPaths();
  EXPECT_EQ(group->indexPaths, (Paths{row(0)}));
  EXPECT_EQ(p.numberOfExpandedRowsInSection(0), 0);
  EXPECT_TRUE(p.deleteAllIndexPaths()->indexPaths.empty());
}

}  // namespace

namespace {

// Writes each change down as one line of key, old value and new value, in the order heard.
class FlagWatcher : public platform::KeyValueObserver {
 public:
  void observeValueForKeyPath(const std::string& key, platform::Object&,
                              const platform::KeyValueChange& change, void*) override {
    heard.push_back(key + " " + change.oldValue.description() + " -> " +
                    change.newValue.description());
  }
  std::vector<std::string> heard;
};

TEST(QKExpandableProcessorTest, MarkingACellTellsItsObservers) {
  QKExpandableProcessor p;
  auto extra = cells(2);
  p.insertExpandedCells(extra, {44, 44}, true, row(1));
  auto watcher = std::make_shared<FlagWatcher>();
  for (const char* key : {"isExpandedCell", "qk_expadedIndex", "qk_expadableCellIndexPath"}) {
    platform::addObserver(*extra[1], watcher, key,
                          platform::KeyValueObservingOptions::Old |
                              platform::KeyValueObservingOptions::New);
  }
  // Called only for the marks it leaves: row 3 is the second extra row under row 1, so the watched
  // cell gets position 1.
  p.isExpandedCellAtIndexPath(row(3));
  ASSERT_EQ(watcher->heard.size(), 3u);
  EXPECT_EQ(watcher->heard[0], "isExpandedCell 0 -> 1");
  EXPECT_EQ(watcher->heard[1], "qk_expadedIndex 0 -> 1");
  // Only the start of the line is compared, so the test does not depend on how a path is written
  // out.
  EXPECT_EQ(watcher->heard[2].rfind("qk_expadableCellIndexPath ", 0), 0u) << watcher->heard[2];
  EXPECT_EQ(qk_expadableCellIndexPath(*extra[1]), row(1));
}

}  // namespace
