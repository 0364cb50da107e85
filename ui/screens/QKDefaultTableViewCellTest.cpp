/*
 * Builds rows, lays them out at once and checks their texts and label frames, then the reuse
 * identifiers of the row classes.
 */
#include "ui/screens/QKDefaultTableViewCell.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The texts and the frame go in before layoutIfNeeded, so the frames a test reads afterwards
// already reflect them.
std::shared_ptr<QKDefaultTableViewCell> laidOutCell(const std::string& title,
                                                    const std::string& content,
                                                    platform::CGFloat width = 320) {
  auto cell = std::make_shared<QKDefaultTableViewCell>();
  cell->setTitle(title);
  cell->setContent(content);
  cell->setFrame({0, 0, width, 44});
  cell->layoutIfNeeded();
  return cell;
}

TEST(QKDefaultTableViewCellTest, NothingKeepsTheShownTexts) {
  auto cell = laidOutCell("Version", "1.0");
  cell->setTitle(std::nullopt);
  cell->setContent(std::nullopt);
  EXPECT_EQ(cell->title(), "Version");
  EXPECT_EQ(cell->leftTitleLabel()->text(), "Version");
  EXPECT_EQ(cell->contentLable()->text(), "1.0");
}

TEST(QKDefaultTableViewCellTest, TitleAtTheLeftValueAtTheRight) {
  auto cell = laidOutCell("Version", "1.0");
  auto title = cell->leftTitleLabel()->frame();
  auto value = cell->contentLable()->frame();
  EXPECT_EQ(title.minX(), 16);
  EXPECT_EQ(value.maxX(), cell->contentView()->bounds().width() - 16);
  // A gap of 5 points separates the two labels.
  EXPECT_EQ(value.minX(), title.maxX() + 5);
  EXPECT_EQ(cell->contentLable()->textAlignment(), platform::NSTextAlignment::kRight);
  EXPECT_EQ(title.midY(), cell->contentView()->bounds().midY());
}

TEST(QKDefaultTableViewCellTest, ALongValueGivesWayBeforeTheTitle) {
  const std::string title = "Current environment";
  // 200 letters cannot fit into the 208 points that 240 leaves between the margins, so one label
  // has to shrink.
  auto cell = laidOutCell(title, std::string(200, 'x'), 240);
  // The width the title asks for by itself; the row must grant it in full while the value gets
  // less than it asks for.
  auto titleFits = cell->leftTitleLabel()->sizeThatFits({0, 0}).width;
  EXPECT_EQ(cell->leftTitleLabel()->frame().width(), titleFits);
  auto value = cell->contentLable()->frame();
  EXPECT_LT(value.width(), cell->contentLable()->sizeThatFits({0, 0}).width);
  EXPECT_LE(value.maxX(), 240 - 16);
}

TEST(QKDefaultTableViewCellTest, EachRowClassHasItsOwnReuseIdentifier) {
  // The identifier follows the class, so a table that holds both kinds of row keeps their reused
  // cells apart.
  EXPECT_EQ(QKBaseTableViewCell::reuseIdentifierFor<QKDefaultTableViewCell>(),
            "QKDefaultTableViewCellReuseIdentifier");
  EXPECT_EQ(QKBaseTableViewCell::reuseIdentifierFor<QKBaseTableViewCell>(),
            "QKBaseTableViewCellReuseIdentifier");
}

}  // namespace
