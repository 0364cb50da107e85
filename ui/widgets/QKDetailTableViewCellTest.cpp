/*
 * Checks the row's frames and setters through its public views: where the title starts with and
 * without the icon, where the detail ends, which text shrinks first, and that absent values change
 * nothing.
 */
#include "ui/widgets/QKDetailTableViewCell.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The frame is set before layoutIfNeeded, because the positions follow from the cell's width;
// without that pass the labels would have no frames to compare.
std::shared_ptr<QKDetailTableViewCell> makeCell(const std::string& title,
                                                const std::string& content,
                                                platform::CGFloat width = 320) {
  auto cell = std::make_shared<QKDetailTableViewCell>();
  cell->setTitle(title);
  cell->setContent(content);
  cell->setFrame({0, 0, width, cell->displayViewHeight()});
  cell->layoutIfNeeded();
  return cell;
}

TEST(QKDetailTableViewCellTest, TheTitleStartsAfterTheIconOnlyWhenItIsShown) {
  auto cell = makeCell("Limit", "10");
  EXPECT_EQ(cell->leftTitleLabel()->frame().minX(), 51);  // 16 + 30 + 5
  cell->setIconImageHidden(true);                         // laid out at once
  EXPECT_TRUE(cell->iconImageView()->isHidden());
  EXPECT_EQ(cell->leftTitleLabel()->frame().minX(), 16);
  cell->setIconImageHidden(false);
  EXPECT_EQ(cell->leftTitleLabel()->frame().minX(), 51);
}

TEST(QKDetailTableViewCellTest, TheDetailEndsBeforeTheArrow) {
  auto cell = makeCell("Limit", "10");
  // The arrow starts at 320 - 16 - 20 = 284, which puts the detail's right end at 279.
  auto arrow = cell->arrowImageView()->frame();
  EXPECT_EQ(arrow.size, (platform::CGSize{20, 20}));
  EXPECT_EQ(arrow.maxX(), 320 - 16);
  EXPECT_EQ(cell->contentLable()->frame().maxX(), arrow.minX() - 5);
  EXPECT_EQ(cell->displayViewHeight(), 55);
}

TEST(QKDetailTableViewCellTest, ALongDetailGivesWayBeforeTheTitle) {
  auto cell = makeCell("A rather long title", std::string(200, 'x'), 240);
  // With the icon gone the texts share the span from 16 to 240 - 16 - 20 - 5 = 199, far too little
  // for 200 characters beside the title.
  cell->setIconImageHidden(true);
  EXPECT_EQ(cell->leftTitleLabel()->frame().width(),
            cell->leftTitleLabel()->sizeThatFits({0, 0}).width);
  EXPECT_LT(cell->contentLable()->frame().width(),
            cell->contentLable()->sizeThatFits({0, 0}).width);
}

TEST(QKDetailTableViewCellTest, NothingKeepsTheShownTexts) {
  auto cell = makeCell("Limit", "10");
  // Each setter gets its absent value; both labels must still show what makeCell gave them.
  cell->setTitle(std::nullopt);
  cell->setContent(std::nullopt);
  cell->setIconImage(nullptr);
  EXPECT_EQ(cell->leftTitleLabel()->text(), "Limit");
  EXPECT_EQ(cell->contentLable()->text(), "10");
}

}  // namespace
