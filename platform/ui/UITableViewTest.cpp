/*
 * Checks a table's geometry, cell reuse, selection and scrolling against a small recording data
 * source that is also the delegate. Most expected numbers follow from one layout: three rows of
 * 44, 100 and 44 points, a 28 point title header at 188, then twenty rows of 44 from 216, ending
 * at 1096. The table is 200 points tall, so changing the offset decides which rows need cells. The
 * source counts the cells it makes and logs the rows asked for, which shows reuse from outside.
 */
#include "platform/ui/UITableView.h"

#include <gtest/gtest.h>

#include "platform/ui/UILabel.h"
#include "testing/UITestSupport.h"

namespace {

using platform::CGRect;
using platform::NSIndexPath;
using platform::UITableView;
using platform::UITableViewCell;

// SectionRows named "s.r", in cells of the identifier "row"; records what the
// table asks.
class SectionRows : public platform::UITableViewDataSource, public platform::UITableViewDelegate {
 public:
  explicit SectionRows(std::vector<long> counts) : counts(std::move(counts)) {}

  long numberOfSectionsInTableView(UITableView&) override {
    return static_cast<long>(counts.size());
  }
  long tableViewNumberOfRowsInSection(UITableView&, long section) override {
    // Unchecked indexing: the table must not ask about a section beyond the count it was given.
    return counts[static_cast<size_t>(section)];
  }
  std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(
      UITableView& table,
      const NSIndexPath& path) override {
    // This overload gives null when no cell is free, so the source makes its own and counts it.
    auto cell = table.dequeueReusableCellWithIdentifier("row");
    if (!cell) {
      cell = std::make_shared<UITableViewCell>(platform::UITableViewCellStyle::Default, "row");
      ++made;
    }
    // Set on reused cells too, which still carry the text of their former row.
    cell->textLabel()->setText(std::to_string(path.section) + "." + std::to_string(path.row));
    asked.push_back(path);
    return cell;
  }
  std::optional<std::string> tableViewTitleForHeaderInSection(UITableView&, long section) override {
    if (section != 1) return std::nullopt;
    return "Second";
  }
  platform::CGFloat tableViewHeightForRowAtIndexPath(UITableView& table,
                                                     const NSIndexPath& path) override {
    // One odd height, so that a position worked out as row times 44 would be wrong from the next
    // row on.
    if (path == NSIndexPath{0, 1}) return 100;
    return platform::UITableViewDelegate::tableViewHeightForRowAtIndexPath(table, path);
  }
  std::optional<NSIndexPath> tableViewWillSelectRowAtIndexPath(UITableView&,
                                                               const NSIndexPath& path) override {
    if (path.row == 2) return std::nullopt;  // row 2 cannot be chosen
    return path;
  }
  void tableViewDidSelectRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
    events.push_back("select " + path.description());
  }
  void tableViewDidDeselectRowAtIndexPath(UITableView&, const NSIndexPath& path) override {
    events.push_back("deselect " + path.description());
  }

  std::vector<long> counts;
  std::vector<NSIndexPath> asked;
  std::vector<std::string> events;
  int made = 0;
};

class UITableViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    table->setDataSource(rows);
    table->setDelegate(rows);
    // This first layout already makes cells, so the counters are not at zero when a test begins.
    table->layoutIfNeeded();
  }

  std::vector<std::string> visibleTexts() {
    std::vector<std::string> texts;
    for (const auto& cell : table->visibleCells()) texts.push_back(cell->textLabel()->text());
    return texts;
  }

  // Owned here because the table keeps its data source and delegate weakly.
  std::shared_ptr<SectionRows> rows = std::make_shared<SectionRows>(std::vector<long>{3, 20});
  std::shared_ptr<UITableView> table = std::make_shared<UITableView>(CGRect{0, 0, 320, 200});
};

TEST_F(UITableViewTest, GeometryComesFromTheDelegateAndTheDefaults) {
  EXPECT_EQ(table->numberOfSections(), 2);
  EXPECT_EQ(table->numberOfRowsInSection(1), 20);
  // There is no section 5; the answer is 0 and the source's vector is not consulted.
  EXPECT_EQ(table->numberOfRowsInSection(5), 0);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), CGRect(0, 0, 320, 44));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}), CGRect(0, 44, 320, 100));
  // A plain table shows no header without a title; a title gets 28 points.
  EXPECT_EQ(table->rectForHeaderInSection(0), CGRect(0, 0, 320, 0));
  // The first section's rows end at 44 + 100 + 44 = 188, and it has no footer height.
  EXPECT_EQ(table->rectForHeaderInSection(1), CGRect(0, 188, 320, 28));
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), CGRect(0, 216, 320, 44));
  // Rows count from 0, so 20 is one past the last.
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 20}), CGRect());
  EXPECT_EQ(table->contentSize(), (platform::CGSize{320, 216 + 20 * 44}));
  // Row 2 covers 144 to 188. The point at 200 below falls in the header, from 188 to 216, and so
  // belongs to no row.
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 150}), (NSIndexPath{0, 2}));
  EXPECT_EQ(table->indexPathForRowAtPoint({10, 200}), std::nullopt);  // the header
}

TEST_F(UITableViewTest, OnlyTheRowsOnShowHaveCells) {
  EXPECT_EQ(visibleTexts(), (qktest::Calls{"0.0", "0.1", "0.2"}));
  // Its row starts at 216, below the 200 points on show, and asking does not make a cell for it.
  EXPECT_EQ(table->cellForRowAtIndexPath({1, 0}), nullptr);
  auto cell = table->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->frame(), CGRect(0, 44, 320, 100));
  EXPECT_EQ(cell->superview(), table);
  EXPECT_EQ(table->indexPathForCell(*cell), (NSIndexPath{0, 1}));
  // The second section's header starts at 188, inside the first 200 points.
  auto header = table->headerViewForSection(1);
  ASSERT_TRUE(header);
  EXPECT_EQ(header->frame(), CGRect(0, 188, 320, 28));
  EXPECT_NE(table->describeTree().find("text=\"Second\""), std::string::npos);

  // Shows 150 to 350. Row 1.3 starts at 348, so two visible points are enough to give it a cell.
  table->setContentOffset({0, 150});
  EXPECT_EQ(visibleTexts(), (qktest::Calls{"0.2", "1.0", "1.1", "1.2", "1.3"}));
  // Past the header's end at 216, so it leaves the table; the local pointer keeps it alive for the
  // check of its superview.
  table->setContentOffset({0, 250});
  EXPECT_EQ(table->headerViewForSection(1), nullptr);
  EXPECT_EQ(header->superview(), nullptr);
}

TEST_F(UITableViewTest, CellsThatScrollOutAreReused) {
  table->visibleCells();
  EXPECT_EQ(rows->made, 3);
  // Forgets the rows asked for during setup, so that the log holds just what the scroll causes.
  rows->asked.clear();
  table->setContentOffset({0, 600});
  table->layoutIfNeeded();
  auto shown = table->indexPathsForVisibleRows();
  ASSERT_FALSE(shown.empty());
  // (600 - 216) / 44 is a little under 8.73, so row 8 is the first one cut by the top edge. The
  // bottom edge at 800 falls in row 13, giving six rows.
  EXPECT_EQ(shown.front(), (NSIndexPath{1, 8}));
  // One request per row, in order, and none for the rows jumped over.
  EXPECT_EQ(rows->asked, shown);
  // The three cells that left were used again.
  EXPECT_EQ(rows->made, static_cast<int>(shown.size()));
  // Neither the old cells nor the header may stay behind as children.
  EXPECT_EQ(table->subviews().size(), shown.size());

  // A reload asks again for the rows on show, with the same cells.
  auto before = table->visibleCells();
  rows->asked.clear();
  // Unchanged after the reload, as the cells on show go to the pool before rows are asked for
  // again.
  int made = rows->made;
  table->reloadData();
  EXPECT_EQ(table->visibleCells().size(), before.size());
  EXPECT_EQ(rows->asked, shown);
  EXPECT_EQ(rows->made, made);
}

TEST_F(UITableViewTest, ReloadPicksUpNewCounts) {
  // The second section, and with it the titled header, is gone, which leaves a single 44 point
  // row.
  rows->counts = {1};
  table->reloadData();
  EXPECT_EQ(table->numberOfSections(), 1);
  EXPECT_EQ(visibleTexts(), (qktest::Calls{"0.0"}));
  EXPECT_EQ(table->contentSize().height, 44);
}

TEST_F(UITableViewTest, TappingARowSelectsItAsTheDelegateAllows) {
  EXPECT_EQ(qktest::tapRow(*table, {0, 0}), (NSIndexPath{0, 0}));
  EXPECT_TRUE(table->cellForRowAtIndexPath({0, 0})->isSelected());
  EXPECT_EQ(qktest::tapRow(*table, {0, 1}), (NSIndexPath{0, 1}));
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0})->isSelected());
  // A refusal comes before the old row is deselected, so row 0.1 stays selected and no event is
  // logged.
  EXPECT_EQ(qktest::tapRow(*table, {0, 2}), std::nullopt);  // refused
  EXPECT_EQ(qktest::tapRow(*table, {3, 0}), std::nullopt);  // no such row
  // The old row's deselection is reported before the new row's selection.
  EXPECT_EQ(rows->events, (qktest::Calls{"select [0 0]", "deselect [0 0]", "select [0 1]"}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (NSIndexPath{0, 1}));

  table->deselectRowAtIndexPath({0, 1}, false);
  EXPECT_EQ(table->indexPathForSelectedRow(), std::nullopt);
  table->setAllowsSelection(false);
  EXPECT_EQ(qktest::tapRow(*table, {0, 0}), std::nullopt);
}

TEST_F(UITableViewTest, ScrollToRowPlacesItAndStaysInTheContent) {
  // Expected offsets, from a row 1.5 that spans 436 to 480: top 436, middle 458 - 100 = 358,
  // bottom 480 - 200 = 280. The last two cases would leave the content and are held to its ends:
  // 1052 becomes 1096 - 200 = 896, and -156 becomes 0.
  struct Case {
    NSIndexPath path;
    platform::UITableViewScrollPosition position;
    platform::CGFloat offset;
  } cases[] = {
      {{1, 5}, platform::UITableViewScrollPosition::Top, 216 + 5 * 44},
      {{1, 5}, platform::UITableViewScrollPosition::Middle, 216 + 5 * 44 + 22 - 100},
      {{1, 5}, platform::UITableViewScrollPosition::Bottom, 216 + 6 * 44 - 200},
      {{1, 19}, platform::UITableViewScrollPosition::Top, 216 + 20 * 44 - 200},
      {{0, 0}, platform::UITableViewScrollPosition::Bottom, 0},
  };
  // The cases run on one table, so each starts from the offset the one before it left.
  for (const auto& c : cases) {
    table->scrollToRowAtIndexPath(c.path, c.position, false);
    EXPECT_EQ(table->contentOffset().y, c.offset) << c.path << static_cast<int>(c.position);
  }
}

TEST_F(UITableViewTest, RegisteredCellsAreMadeWhenNoneIsFree) {
  class Cell : public UITableViewCell {
   public:
    using UITableViewCell::UITableViewCell;
  };
  table->registerClassForCellReuseIdentifier<Cell>("made");
  // The overload with a path falls back on the factory when the pool is empty.
  auto first = table->dequeueReusableCellWithIdentifier("made", {0, 0});
  ASSERT_TRUE(std::dynamic_pointer_cast<Cell>(first));
  EXPECT_EQ(first->reuseIdentifier(), "made");
  // The cell just made is in use, not in the pool, and without a path the factory is not tried.
  EXPECT_EQ(table->dequeueReusableCellWithIdentifier("made"), nullptr);
}

TEST_F(UITableViewTest, HeaderAndFooterViewsFrameTheSections) {
  // The width of 1 is there to be overridden: the table stretches both views to 320 and keeps
  // their heights.
  auto header = std::make_shared<platform::UIView>(CGRect{0, 0, 1, 30});
  auto footer = std::make_shared<platform::UIView>(CGRect{0, 0, 1, 10});
  table->setTableHeaderView(header);
  table->setTableFooterView(footer);
  table->layoutIfNeeded();
  EXPECT_EQ(header->frame(), CGRect(0, 0, 320, 30));
  // The table header pushes the whole content down by its 30 points.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).minY(), 30);
  EXPECT_EQ(footer->frame(), CGRect(0, 30 + 216 + 20 * 44, 320, 10));
  EXPECT_EQ(table->contentSize().height, 30 + 216 + 20 * 44 + 10);
}

TEST_F(UITableViewTest, AGroupedTableKeepsGapsBetweenSections) {
  auto grouped =
      std::make_shared<UITableView>(CGRect{0, 0, 320, 200}, platform::UITableViewStyle::Grouped);
  // No delegate is set, so the heights come from the table's own settings; the title still comes
  // from the data source.
  grouped->setDataSource(rows);
  EXPECT_EQ(grouped->rectForHeaderInSection(0).height(), 18);
  EXPECT_EQ(grouped->rectForFooterInSection(0).height(), 18);
  EXPECT_EQ(grouped->rectForHeaderInSection(1).height(), 28);
  // A height set on the table replaces the automatic one, even the 28 points of a title.
  grouped->setSectionHeaderHeight(5);
  EXPECT_EQ(grouped->rectForHeaderInSection(1).height(), 5);
}

}  // namespace

namespace {

// A cell that sets its selection again in its layout, as the app's
// selectable cells do.
class SelectionKeepingCell : public platform::UITableViewCell {
 public:
  SelectionKeepingCell() : UITableViewCell(platform::UITableViewCellStyle::Default, "keeping") {}
  void layoutSubviews() override {
    ++layouts;
    UITableViewCell::layoutSubviews();
    // Passes the value the cell already has. If that asked for a layout, each pass would cause the
    // next one.
    setSelected(isSelected(), false);
  }
  int layouts = 0;
};

TEST(UITableViewCellLayoutTest, TheSameSelectionSetAgainLaysNothingOutButAChangeDoes) {
  auto cell = std::make_shared<SelectionKeepingCell>();
  // Held but not attached while the cell is unselected, so selecting it later changes the subviews
  // as well as the flag.
  cell->setSelectedBackgroundView(std::make_shared<platform::UIView>());
  cell->setFrame({0, 0, 320, 44});
  cell->layoutIfNeeded();
  const int first = cell->layouts;
  EXPECT_EQ(first, 1);
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->layouts, first)
      << "a layout that sets the same selection must not ask for another";
  // Both the changed flag and the arriving background ask for a layout, yet one pass serves them.
  cell->setSelected(true, false);
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->layouts, first + 1) << "the selected background came";
  // The background is already in place from the selection, so this layout comes from the changed
  // flag alone.
  cell->setHighlighted(true, false);
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->layouts, first + 2) << "a changed state lays the cell out";
  // Asks for a layout whatever the state was, and takes the selected background out again.
  cell->prepareForReuse();
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->layouts, first + 3) << "a reused cell is laid out for its new content";
}

}  // namespace
