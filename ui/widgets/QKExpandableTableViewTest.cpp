/*
 * Drives an expandable table through taps, direct calls and reloads, then checks row counts, cell
 * identity, arrow state, row animations and drawn pixels. One object serves as both data source
 * and delegate, and the fixture owns it because the table keeps only weak references. Taps and
 * cell lookups use displayed rows, while the lists of rows and extra cells are keyed by
 * data-source row, so the two numberings part once a row is open. Each expected count is five rows
 * plus the extra rows open at that moment.
 */
#include "ui/widgets/QKExpandableTableView.h"

#include <gtest/gtest.h>

#include "foundation/ui/QKTableViewHelper.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/PixelTestSupport.h"
#include "testing/UITestSupport.h"

using platform::NSIndexPath;
using platform::UITableViewCell;

namespace {

using CellList = std::vector<std::shared_ptr<UITableViewCell>>;

// Keeps the cells it hands out, so a test can tell which cell sits at a displayed row by comparing
// pointers. Data-source rows 1 and 3 can open, with two and three extra cells; tests replace these
// lists to change what the next query returns.
class Options : public QKExpandableTableViewDataSource, public QKExpandableTableViewDelegate {
 public:
  Options() {
    for (int i = 0; i < 5; ++i) rows.push_back(std::make_shared<QKExpandableTableViewCell>());
    extra[1] = make(2);
    extra[3] = make(3);
  }
  static CellList make(size_t n) {
    CellList out;
    for (size_t i = 0; i < n; ++i) out.push_back(std::make_shared<UITableViewCell>());
    return out;
  }
  std::shared_ptr<UITableViewCell> expandableTableViewCellForRowAtIndexPath(
      QKExpandableTableView&,
      const NSIndexPath& path) override {
    return rows.at(static_cast<size_t>(path.row));
  }
  long expandableTableViewNumberOfRowsInSection(QKExpandableTableView&, long) override {
    return static_cast<long>(rows.size());
  }
  std::optional<CellList> expandableTableViewExpandedCellsForRowAtIndexPath(
      QKExpandableTableView&,
      const NSIndexPath& path) override {
    auto it = extra.find(path.row);
    // A row without an entry answers none rather than an empty list, which is what marks it as
    // unable to open.
    if (it == extra.end()) return std::nullopt;
    return it->second;
  }
  double expandableTableViewHeightForRowAtIndexPath(QKExpandableTableView&,
                                                    const NSIndexPath&) override {
    return 50;
  }
  std::optional<std::vector<double>> expandableTableViewHeightsForExpandedRowAtIndexPath(
      QKExpandableTableView&,
      const NSIndexPath& path) override {
    auto it = extra.find(path.row);
    if (it == extra.end()) return std::nullopt;
    // The heights are sized from the same list as the cells, so the two counts still agree after a
    // test swaps the list.
    return std::vector<double>(it->second.size(), 30);
  }
  void expandableTableViewDidSelectRowAtIndexPath(QKExpandableTableView&,
                                                  const NSIndexPath& path) override {
    // Records the displayed row: with row 1 open, a tap on data-source row 3 is logged as "row 5".
    taps.push_back("row " + std::to_string(path.row));
  }
  void expandableTableViewDidSelectExpandedRowAtIndexPathWithExpandedCell(
      QKExpandableTableView&,
      const std::optional<NSIndexPath>& parent,
      UITableViewCell&,
      long index) override {
    // A missing parent is logged as -1, so it shows up as a failed comparison instead of
    // dereferencing an empty optional.
    taps.push_back("extra " + std::to_string(parent ? parent->row : -1) + "." +
                   std::to_string(index));
  }

  CellList rows;
  std::map<long, CellList> extra;
  std::vector<std::string> taps;
};

class QKExpandableTableViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window = show(controller("root"));
    table->setFrame({0, 0, 375, 600});
    table->setQk_dataSource(options);
    table->setQk_delegate(options);
    window->rootViewController()->view()->addSubview(table);
    // Lays the table out before the test body runs, so the first tap meets a table that already
    // has its rows.
    table->layoutIfNeeded();
  }
  bool tap(long r) { return qktest::tapRow(*table, {0, r}).has_value(); }
  std::shared_ptr<UITableViewCell> at(long r) { return table->cellForRowAtIndexPath({0, r}); }
  QKExpandableTableViewCell& row(size_t i) {
    // Takes a data-source row, unlike tap and at. The cast holds because the constructor fills the
    // list with expandable cells only.
    return static_cast<QKExpandableTableViewCell&>(*options->rows[i]);
  }

  std::shared_ptr<platform::UIWindow> window;
  std::shared_ptr<Options> options = std::make_shared<Options>();
  std::shared_ptr<QKExpandableTableView> table = std::make_shared<QKExpandableTableView>();
};

TEST_F(QKExpandableTableViewTest, RowsOpenBelowTheirRowAndCloseAgain) {
  // Style 0 is neither 1 nor 2, so opening a row leaves the others open.
  table->setExpansionStyle(0);
  ASSERT_TRUE(tap(1));
  // Displayed row 5 is data-source row 3, pushed down by the two extra rows at 2 and 3.
  ASSERT_TRUE(tap(5));
  // 5 rows + 2 extra + 3 extra = 10.
  EXPECT_EQ(table->numberOfRowsInSection(0), 10);
  EXPECT_EQ(at(2), options->extra[1][0]);
  EXPECT_EQ(at(3), options->extra[1][1]);
  EXPECT_EQ(at(6), options->extra[3][0]);
  EXPECT_EQ(at(8), options->extra[3][2]);
  EXPECT_EQ(at(9), options->rows[4]);
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).height(), 30);
  EXPECT_TRUE(row(1).isExpanded());
  // In a rotation matrix b is the sine of the angle, so 1 means a quarter turn.
  EXPECT_EQ(row(1).arrorImageView()->transform().b, 1);

  ASSERT_TRUE(tap(1));
  // Closing row 1 takes out its two rows only: 10 - 2 = 8. Row 3 moves from displayed row 5 to 3
  // and keeps its extra rows at 4 to 6.
  EXPECT_EQ(table->numberOfRowsInSection(0), 8);
  EXPECT_EQ(at(3), options->rows[3]);
  EXPECT_EQ(at(4), options->extra[3][0]);
  EXPECT_EQ(at(6), options->extra[3][2]);
  EXPECT_EQ(at(7), options->rows[4]);
  EXPECT_FALSE(row(1).isExpanded());
  EXPECT_TRUE(row(1).arrorImageView()->transform().isIdentity());
  EXPECT_EQ(options->taps, (std::vector<std::string>{"row 1", "row 5", "row 1"}));
}

TEST_F(QKExpandableTableViewTest, OpeningARowClosesTheOneOpenElsewhereFirst) {
  ASSERT_TRUE(tap(1));
  // Under the default style 1, this tap names a row by its position before row 1 closes. The table
  // must still open data-source row 3, although that row has moved up to 3 by the time its extra
  // rows go in.
  ASSERT_TRUE(tap(5));
  EXPECT_EQ(table->numberOfRowsInSection(0), 8);
  EXPECT_EQ(at(3), options->rows[3]);
  EXPECT_EQ(at(4), options->extra[3][0]);
  EXPECT_FALSE(row(1).isExpanded());
  EXPECT_TRUE(row(3).isExpanded());
}

TEST_F(QKExpandableTableViewTest, ATapOnAnExtraRowTellsItsParentAndPosition) {
  ASSERT_TRUE(tap(3));
  // With row 3 open its extra rows are displayed at 4, 5 and 6, so this hits the second one,
  // position 1. The tap is reported through the extra-row callback alone and closes nothing.
  ASSERT_TRUE(tap(5));
  EXPECT_EQ(options->taps, (std::vector<std::string>{"row 3", "extra 3.1"}));
  EXPECT_EQ(table->numberOfRowsInSection(0), 8);
  EXPECT_TRUE(row(3).isExpanded());
}

TEST_F(QKExpandableTableViewTest, AReloadWithAnotherCountOfExtraCellsKeepsTheRowsRight) {
  table->setExpansionStyle(0);
  ASSERT_TRUE(tap(1));
  ASSERT_TRUE(tap(5));
  // One extra cell fewer while both rows are open, so everything below row 1 must shift up by one:
  // 5 + 1 + 3 = 9.
  options->extra[1] = Options::make(1);
  table->reloadData();
  table->layoutIfNeeded();
  EXPECT_EQ(table->numberOfRowsInSection(0), 9);
  EXPECT_EQ(at(2), options->extra[1][0]);
  EXPECT_EQ(at(3), options->rows[2]);
  EXPECT_EQ(at(4), options->rows[3]);
  EXPECT_EQ(at(5), options->extra[3][0]);
  EXPECT_EQ(at(8), options->rows[4]);
  // Still closes by its own extra rows only.
  ASSERT_TRUE(tap(4));
  // 9 - 3 = 6: row 3's own three rows go, and row 1's single extra row stays at displayed row 2.
  EXPECT_EQ(table->numberOfRowsInSection(0), 6);
  EXPECT_EQ(at(5), options->rows[4]);
}

TEST_F(QKExpandableTableViewTest, ReloadingAnOpenRowAsksForItsExtraRowsAnew) {
  ASSERT_TRUE(tap(1));
  // The open row still shows its two old cells here; the new list counts only once the table asks
  // again.
  options->extra[1] = Options::make(3);
  // Row 4 (data-source row 2) is closed: passed over.
  table->reloadExpandableExpandedCellsWithIndexPaths({{0, 1}, {0, 4}});
  EXPECT_EQ(table->numberOfRowsInSection(0), 8);
  EXPECT_EQ(at(2), options->extra[1][0]);
  EXPECT_EQ(at(4), options->extra[1][2]);
  EXPECT_EQ(at(5), options->rows[2]);
  // Displayed row 4 is the third extra row, which did not exist before, so its height must have
  // been asked anew along with its cell.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 4}).height(), 30);
  EXPECT_TRUE(row(1).isExpanded());
  EXPECT_EQ(row(1).arrorImageView()->transform().b, 1);
  EXPECT_EQ(table->lastRowAnimation(), platform::UITableViewRowAnimation::Top);
  // Closed cells and cells of no row change nothing.
  auto closed = std::static_pointer_cast<QKExpandableTableViewCell>(options->rows[3]);
  auto stray = std::make_shared<QKExpandableTableViewCell>();
  // Covers three cases in one call: a closed row, a cell that no row uses, and a null pointer.
  table->reloadExpandableExpandedCells({closed, stray, nullptr});
  EXPECT_EQ(table->numberOfRowsInSection(0), 8);
  EXPECT_EQ(at(4), options->extra[1][2]);
}

TEST_F(QKExpandableTableViewTest, ExtraRowsComeAndGoWithTheExpansionAnimation) {
  using Animation = platform::UITableViewRowAnimation;
  EXPECT_EQ(table->expansionAnimation(), 3);
  ASSERT_TRUE(tap(1));
  EXPECT_EQ(table->lastRowAnimation(), Animation::Top);
  table->setExpansionAnimation(static_cast<long>(Animation::Fade));
  // Row 1 is open, so this second tap closes it, which shows that removal uses the chosen
  // animation as well as insertion.
  ASSERT_TRUE(tap(1));
  EXPECT_EQ(table->lastRowAnimation(), Animation::Fade);
  // Without animation the table must report None even though Fade is still set.
  table->expandCellAtIndexPath({0, 3}, false);
  EXPECT_EQ(table->numberOfRowsInSection(0), 8);
  EXPECT_EQ(table->lastRowAnimation(), Animation::None);
  // Row 1 lies above row 3, so its displayed and data-source paths are the same even while row 3
  // is open.
  table->expandCellAtIndexPath({0, 1}, true);
  EXPECT_EQ(table->lastRowAnimation(), Animation::Fade);
  EXPECT_EQ(table->collapseAllIndexPaths(false).size(), 2u);
  EXPECT_EQ(table->lastRowAnimation(), Animation::None);
  EXPECT_EQ(table->numberOfRowsInSection(0), 5);
}

TEST_F(QKExpandableTableViewTest, RowsWithoutExtraCellsNeverOpen) {
  ASSERT_TRUE(tap(0));
  EXPECT_EQ(table->numberOfRowsInSection(0), 5);
  EXPECT_TRUE(table->collapseAllIndexPaths().empty());
  // The tap is still reported although nothing opens.
  EXPECT_EQ(options->taps, (std::vector<std::string>{"row 0"}));
}

TEST_F(QKExpandableTableViewTest, ExpandAllNeedsTheSectionCount) {
  // Options leaves the section count at its default of none. The table then still shows one
  // section, but expanding all finds no section to go through.
  table->expandAll();
  EXPECT_EQ(table->numberOfRowsInSection(0), 5);
}

}  // namespace

namespace {

// The x and colour of each line the cell carries.
std::vector<std::pair<double, std::string>> linesOf(const UITableViewCell& cell) {
  std::vector<std::pair<double, std::string>> out;
  auto layer = qk_lineLayer(cell);
  // A cell without a line layer gives an empty list, so callers must check for that before
  // looping.
  if (!layer) return out;
  for (const auto& line : layer->sublayers()) {
    auto color = line->backgroundColor();
    out.emplace_back(line->frame().minX(), color ? color->description() : "none");
  }
  return out;
}

TEST_F(QKExpandableTableViewTest, ExtraRowsTakeIndentedLinesAndOtherRowsFullOnes) {
  const std::string grey =
      platform::UIColor::colorWithRed(198 / 255.0, 205 / 255.0, 215 / 255.0, 0.4).description();
  ASSERT_TRUE(tap(1));
  table->layoutIfNeeded();
  auto data = linesOf(*at(1)), extra = linesOf(*at(2));
  // Without these two checks the loops below would pass on cells that carry no lines at all.
  ASSERT_FALSE(data.empty());
  ASSERT_FALSE(extra.empty());
  for (const auto& [x, color] : data) {
    EXPECT_EQ(x, 0);
    EXPECT_EQ(color, grey);
  }
  for (const auto& [x, color] : extra) {
    EXPECT_EQ(x, 15);
    EXPECT_EQ(color, grey);
  }
}

// As drawn: each row's arrow 15 points in from the right, the line under a
// row across its width and under an extra row from 15 points in.
TEST_F(QKExpandableTableViewTest, TheArrowsAndTheLinesAreDrawn) {
  using namespace qktest::pixel;
  for (size_t i = 0; i < options->rows.size(); ++i) {
    // A solid red image makes the arrow's place readable from single pixels.
    row(i).arrorImageView()->setImage(qktest::solidImage({8, 8}, platform::UIColor::colorWithRed(1, 0, 0)));
  }
  table->setBackgroundColor(platform::UIColor::whiteColor());
  ASSERT_TRUE(tap(1));
  table->layoutIfNeeded();
  // At scale 2 each point is two pixels, hence the factor 2 in the coordinates below.
  auto picture = platform::snapshotView(*table, 2);
  ASSERT_NE(picture, nullptr);
  const auto& image = *picture->cgImage();
  // Row 0: the arrow's middle, 15 + 7.5 points from the right, and the
  // space left of it.
  EXPECT_TRUE(qktest::pixelIs(image, 2 * (375 - 22), 2 * 25, kRed));
  // The arrow spans 15 to 30 points from the right edge, so 40 points falls left of it and 5
  // points falls in the margin.
  EXPECT_TRUE(qktest::pixelIs(image, 2 * (375 - 40), 2 * 25, kWhite));
  EXPECT_TRUE(qktest::pixelIs(image, 2 * (375 - 5), 2 * 25, kWhite));
  // The grey line at 40 % on white, along the bottom of row 0 (50 points)
  // and of the first extra row (50 + 50 + 30 points) from 15 points in.
  constexpr uint32_t kLine = 0xFFE8EBEF;
  // Each channel is 0.4 of the grey plus 0.6 of 255: 198 gives 232 (E8), 205 gives 235 (EB) and
  // 215 gives 239 (EF). Pixel row 99 is the last one of the 50-point row.
  EXPECT_TRUE(qktest::pixelIs(image, 4, 2 * 50 - 1, kLine, 3));
  // Pixel 4 is 2 points from the left, inside the 15-point indent, while pixel 40 below is 20
  // points in and on the line.
  EXPECT_TRUE(qktest::pixelIs(image, 4, 2 * 130 - 1, kWhite));
  EXPECT_TRUE(qktest::pixelIs(image, 2 * 20, 2 * 130 - 1, kLine, 3));
  EXPECT_EQ(platform::writeViewPNG(*table, ::testing::TempDir() + "/expandable.png", 2),
            std::nullopt);
}

// Adds a header view, a footer title and their heights to the same five rows, and notes which
// scroll view reports scrolling.
class Sections : public Options {
 public:
  std::optional<std::string> expandableTableViewTitleForFooterInSection(QKExpandableTableView&,
                                                                        long s) override {
    return "footer " + std::to_string(s);
  }
  std::shared_ptr<platform::UIView> expandableTableViewViewForHeaderInSection(
      QKExpandableTableView&,
      long) override {
    return header;
  }
  double expandableTableViewHeightForHeaderInSection(QKExpandableTableView&, long) override {
    return 40;
  }
  double expandableTableViewHeightForFooterInSection(QKExpandableTableView&, long) override {
    return 20;
  }
  void scrollViewDidScroll(platform::UIScrollView& view) override { scrolled = &view; }

  std::shared_ptr<platform::UIView> header = std::make_shared<platform::UIView>();
  platform::UIScrollView* scrolled = nullptr;
};

TEST_F(QKExpandableTableViewTest, HeadersFootersAndScrollingReachTheScreen) {
  // This local pointer must outlive the checks, since the table does not keep its data source or
  // delegate alive.
  auto sections = std::make_shared<Sections>();
  table->setQk_dataSource(sections);
  table->setQk_delegate(sections);
  table->reloadData();
  table->layoutIfNeeded();
  EXPECT_EQ(table->tableViewViewForHeaderInSection(*table, 0), sections->header);
  EXPECT_EQ(table->tableViewHeightForHeaderInSection(*table, 0), 40);
  EXPECT_EQ(table->tableViewHeightForFooterInSection(*table, 0), 20);
  EXPECT_EQ(table->tableViewTitleForFooterInSection(*table, 0), "footer 0");
  // The first row starts right below the 40-point header.
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).minY(), 40);
  table->setContentOffset({0, 10});
  // Compares addresses: the delegate must be handed the table itself as the scroll view.
  EXPECT_EQ(sections->scrolled, table.get());
}

}  // namespace
