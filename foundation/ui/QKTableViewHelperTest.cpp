#include "foundation/ui/QKTableViewHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/CALayer.h"

namespace {

using platform::CGRect;
using platform::NSIndexPath;
using platform::UIColor;
using platform::UITableView;
using platform::UITableViewCell;

// Sections of the given row counts; rows 50 points high.
class Rows : public platform::UITableViewDataSource {
 public:
  explicit Rows(std::vector<long> counts) : counts_(std::move(counts)) {}
  long numberOfSectionsInTableView(UITableView&) override {
    return static_cast<long>(counts_.size());
  }
  long tableViewNumberOfRowsInSection(UITableView&, long section) override {
    return counts_[static_cast<size_t>(section)];
  }
  std::shared_ptr<UITableViewCell> tableViewCellForRowAtIndexPath(UITableView&,
                                                                  const NSIndexPath&) override {
    return std::make_shared<UITableViewCell>();
  }

 private:
  std::vector<long> counts_;
};

// A line as "frame colour", for comparing whole sets of lines.
std::vector<std::string> linesOf(const UITableViewCell& cell) {
  std::vector<std::string> out;
  auto layer = qk_lineLayer(cell);
  if (!layer) return out;
  for (const auto& line : layer->sublayers()) {
    auto color = line->backgroundColor();
    out.push_back(line->frame().description() + " " + (color ? color->description() : "none"));
  }
  return out;
}

const UIColor kLine = UIColor::colorWithRed(1, 0, 0);
const UIColor kEdge = UIColor::colorWithRed(0, 0, 1);

class QKTableViewHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Sections of 1, 2 and 4 rows.
    table->setDataSource(rows);
    table->setRowHeight(50);
  }

  std::shared_ptr<UITableView> table = std::make_shared<UITableView>(CGRect{0, 0, 320, 600});
  std::shared_ptr<Rows> rows = std::make_shared<Rows>(std::vector<long>{1, 2, 4});
};

TEST_F(QKTableViewHelperTest, LinesByTheRowsPlaceInItsSection) {
  using Add = std::function<void(UITableView&, UITableViewCell&, const NSIndexPath&)>;
  const std::string red = kLine.description(), blue = kEdge.description();
  const std::string grey = table->separatorColor()->description();
  // Full-width lines span the row; inset ones leave 15 left and 10 right.
  const std::string fullTop = "(0 0; 320 0.5) ", fullBottom = "(0 49.5; 320 0.5) ";
  const std::string insetTop = "(15 0; 295 0.5) ", insetBottom = "(15 49.5; 295 0.5) ";
  auto general = [](long position, bool header, bool footer) -> Add {
    return [=](UITableView& t, UITableViewCell& c, const NSIndexPath& p) {
      qk_addLinesForCell(t, c, p,
                         QKCellLines{.leftMargin = 15,
                                     .rightMargin = 10,
                                     .lineColor = kLine,
                                     .linePosition = position,
                                     .needHeaderLine = header,
                                     .needFooterLine = footer,
                                     .headerLineOrFooterLineColor = kEdge});
    };
  };
  struct Case {
    const char* name;
    NSIndexPath path;
    Add add;
    std::vector<std::string> lines;
  } cases[] = {
      {"only row, no edge lines", {0, 0}, general(1, false, false), {}},
      {"only row, both edge lines",
       {0, 0},
       general(1, true, true),
       {fullTop + blue, fullBottom + blue}},
      {"only row, footer line", {0, 0}, general(2, false, true), {fullBottom + blue}},
      {"first row", {1, 0}, general(1, false, false), {insetBottom + red}},
      {"first row with a header line",
       {1, 0},
       general(5, true, true),
       {fullTop + blue, insetBottom + red}},
      {"last row", {1, 1}, general(2, true, false), {}},
      {"last row with a footer line", {2, 3}, general(0, false, true), {fullBottom + blue}},
      {"middle row, position 0", {2, 1}, general(0, true, true), {insetTop + red}},
      {"middle row, position 1", {2, 1}, general(1, true, true), {insetBottom + red}},
      {"middle row, position 2",
       {2, 2},
       general(2, false, false),
       {insetTop + red, insetBottom + red}},
      {"middle row, position 5", {2, 2}, general(5, true, true), {}},
      {"without a position: bottom",
       {2, 1},
       [](UITableView& t, UITableViewCell& c, const NSIndexPath& p) {
         qk_addLinesForCell(t, c, p,
                            QKCellLines{.leftMargin = 15,
                                        .rightMargin = 10,
                                        .lineColor = kLine,
                                        .needHeaderLine = true,
                                        .needFooterLine = true,
                                        .headerLineOrFooterLineColor = kEdge});
       },
       {insetBottom + red}},
      {"no colours: the table's separator colour everywhere",
       {1, 0},
       [](UITableView& t, UITableViewCell& c, const NSIndexPath& p) {
         qk_addLinesForCell(
             t, c, p, QKCellLines{.leftMargin = 15, .rightMargin = 10, .needHeaderLine = true});
       },
       {fullTop + grey, "(15 49.5; 295 0.5) " + grey}},
      {"no edge colour: edge lines take the line colour",
       {0, 0},
       [](UITableView& t, UITableViewCell& c, const NSIndexPath& p) {
         qk_addLinesForCell(t, c, p,
                            QKCellLines{.leftMargin = 15,
                                        .lineColor = kLine,
                                        .needHeaderLine = true,
                                        .needFooterLine = true});
       },
       {fullTop + red, fullBottom + red}},
      {"short form: no margin at the right",
       {1, 0},
       [](UITableView& t, UITableViewCell& c, const NSIndexPath& p) {
         qk_addLinesForCell(t, c, p, 15, kLine);
       },
       {"(15 49.5; 305 0.5) " + red}},
      {"shortest form: no edge lines, separator colour",
       {0, 0},
       [](UITableView& t, UITableViewCell& c, const NSIndexPath& p) {
         qk_addLinesForCell(t, c, p, 15);
       },
       {}},
      {"edge colour given with the line colour",
       {0, 0},
       [](UITableView& t, UITableViewCell& c, const NSIndexPath& p) {
         qk_addLinesForCell(t, c, p,
                            QKCellLines{.leftMargin = 15,
                                        .lineColor = kLine,
                                        .needFooterLine = true,
                                        .headerLineOrFooterLineColor = kEdge});
       },
       {fullBottom + blue}},
  };
  for (const auto& c : cases) {
    UITableViewCell cell;
    c.add(*table, cell, c.path);
    EXPECT_EQ(linesOf(cell), c.lines) << c.name;
  }
}

TEST_F(QKTableViewHelperTest, TheLayerSitsBehindTheBackgroundViewsContent) {
  // A cell without a background view gets a plain one with the row's size.
  auto cell = std::make_shared<UITableViewCell>();
  cell->setFrame({0, 0, 320, 44});
  qk_addLinesForCell(*table, *cell, {2, 1}, 15);
  auto layer = qk_lineLayer(*cell);
  ASSERT_TRUE(layer);
  ASSERT_TRUE(cell->backgroundView());
  EXPECT_EQ(cell->backgroundView()->frame(), CGRect(0, 0, 320, 50));
  EXPECT_EQ(layer->path(), CGRect(0, 0, 320, 50));
  EXPECT_EQ(layer->fillColor(), UIColor::clearColor());
  EXPECT_EQ(layer->superlayer(), &cell->backgroundView()->layer());

  // Called again (a reused cell): one layer, the old one gone from the view.
  auto sublayer = std::make_shared<platform::CALayer>();
  cell->backgroundView()->layer().addSublayer(sublayer);
  qk_addLinesForCell(*table, *cell, {2, 1}, 15);
  auto again = qk_lineLayer(*cell);
  EXPECT_NE(again, layer);
  EXPECT_EQ(layer->superlayer(), nullptr);
  const auto& sublayers = cell->backgroundView()->layer().sublayers();
  ASSERT_EQ(sublayers.size(), 2u);
  EXPECT_EQ(sublayers[0], again);  // at the back
  EXPECT_EQ(sublayers[1], sublayer);
}

TEST_F(QKTableViewHelperTest, TheFillTakesTheCellsBackgroundFirst) {
  const UIColor white = UIColor::whiteColor(), green = UIColor::colorWithRed(0, 1, 0);
  struct Case {
    const char* name;
    std::optional<UIColor> cellColor;
    bool backgroundView;
    std::optional<UIColor> backgroundViewColor;
    UIColor fill;
  } cases[] = {
      {"the cell's colour", white, true, green, white},
      {"the background view's colour", std::nullopt, true, green, green},
      {"a background view without colour", std::nullopt, true, std::nullopt, UIColor::clearColor()},
      {"nothing", std::nullopt, false, std::nullopt, UIColor::clearColor()},
  };
  for (const auto& c : cases) {
    UITableViewCell cell;
    cell.setBackgroundColor(c.cellColor);
    if (c.backgroundView) {
      auto view = std::make_shared<platform::UIView>();
      view->setBackgroundColor(c.backgroundViewColor);
      cell.setBackgroundView(view);
    }
    qk_addLinesForCell(*table, cell, {0, 0}, 0);
    EXPECT_EQ(qk_lineLayer(cell)->fillColor(), c.fill) << c.name;
    if (c.backgroundView) {
      EXPECT_EQ(qk_lineLayer(cell)->superlayer(), &cell.backgroundView()->layer()) << c.name;
    }
  }
}

}  // namespace
