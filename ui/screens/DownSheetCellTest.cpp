#include "ui/screens/DownSheetCell.h"

#include <gtest/gtest.h>

#include "platform/graphics/UIImage.h"
#include "testing/FixtureBundle.h"
#include "testing/Images.h"
#include "testing/UITestSupport.h"

namespace {

class DownSheetCellTest : public qktest::UITest {};

TEST_F(DownSheetCellTest, ARowLaysOutItsIconTitleAndLineAndTurnsBlueWhenSelected) {
  qktest::FixtureBundle bundle{
      {"plain.png", qktest::asText(qktest::solidPNG(2, 2, platform::UIColor::blackColor()))},
      {"lit.png", qktest::asText(qktest::solidPNG(2, 2, platform::UIColor::whiteColor()))}};
  auto model = std::make_shared<DownSheetModel>();
  model->icon = "plain";
  model->icon_on = "lit";
  model->title = "Offline";
  DownSheetCell cell;
  cell.setData(model);
  EXPECT_EQ(cell.selectionStyle(), platform::UITableViewCellSelectionStyle::None);
  EXPECT_EQ(cell.InfoLabel()->text(), "Offline");
  EXPECT_EQ(cell.leftView()->image(), platform::UIImage::imageNamed("plain"));

  cell.setFrame({0, 0, 375, 55});
  cell.layoutIfNeeded();
  EXPECT_EQ(cell.leftView()->frame(), (platform::CGRect{21, 19.5, 16, 16}));
  EXPECT_EQ(cell.InfoLabel()->frame(), (platform::CGRect{52, 17.5, 140, 20}));
  EXPECT_EQ(cell.lineView()->frame(), (platform::CGRect{52, 54, 375, 0.5}));

  cell.setSelected(true, false);
  EXPECT_EQ(cell.backgroundColor(),
            platform::UIColor::colorWithRed(12 / 255.0, 102 / 255.0, 188 / 255.0));
  EXPECT_EQ(cell.leftView()->image(), platform::UIImage::imageNamed("lit"));
  cell.setSelected(false, false);
  EXPECT_EQ(cell.backgroundColor(), platform::UIColor::whiteColor());
  EXPECT_EQ(cell.leftView()->image(), platform::UIImage::imageNamed("plain"));
  EXPECT_EQ(cell.InfoLabel()->textColor(), platform::UIColor::blackColor());
}

}  // namespace
