// The settings-style rows: the detail-switch, delete, multi-line and edit
// rows, placed in a window and driven as a user would.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "foundation/ui/QKStringDrawingHelper.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"
#include "platform/ui/UIScreen.h"
#include "testing/PixelTestSupport.h"
#include "testing/UITestSupport.h"
#include "ui/widgets/QKDetailDeleteTableViewCell.h"
#include "ui/widgets/QKDetailEditTableViewCell.h"
#include "ui/widgets/QKDetailMulitTableViewCell.h"
#include "ui/widgets/QKDetailSwitchTableViewCell.h"

namespace {

class QKSettingsRowsTest : public qktest::UITest {
 protected:
  // Puts a row on screen at the height it asks for at that moment. A later change of
  // displayViewHeight does not resize the frame, so tests read the height from the cell itself.
  template <class Cell>
  std::shared_ptr<Cell> place(std::shared_ptr<Cell> cell, platform::CGFloat width = 375) {
    // The window is made on the first call and shared by later rows of the same test.
    if (!window_) window_ = show(controller("root"));
    cell->setFrame({0, 0, width, cell->displayViewHeight()});
    window_->rootViewController()->view()->addSubview(cell);
    cell->layoutIfNeeded();
    return cell;
  }
  std::shared_ptr<platform::UIWindow> window_;
};

// Measures the expected subtitle height independently of the cell: 12-point text, the screen width
// less 32, and no height limit, so wrapping alone decides the result.
platform::CGFloat lineHeight12(const std::string& text) {
  platform::CGFloat width = platform::UIScreen::mainScreen().bounds().width() - 32;
  return qk_heightWithFont(text, platform::UIFont::systemFontOfSize(12),
                           {width, std::numeric_limits<platform::CGFloat>::max()});
}

TEST_F(QKSettingsRowsTest, TheDetailSwitchRowGrowsByItsShownSubtitle) {
  auto cell = place(std::make_shared<QKDetailSwitchTableViewCell>());
  EXPECT_EQ(cell->minHeight(), 50);
  cell->setSubtitle("Members may upload");
  // Setting the text is not enough: the row keeps its minimum height until the subtitle is
  // switched on.
  EXPECT_EQ(cell->displayViewHeight(), 50);  // not shown
  EXPECT_TRUE(cell->leftSubtitleLabel()->isHidden());
  cell->setShowSubTitle(true);
  EXPECT_FALSE(cell->leftSubtitleLabel()->isHidden());
  platform::CGFloat h = lineHeight12("Members may upload");
  // Guards the next check, which would prove little if the text measured as zero.
  ASSERT_GT(h, 0);
  EXPECT_EQ(cell->displayViewHeight(), h + 66);
  cell->setSubtitle("");
  // Showing is still on, but an empty subtitle adds neither text height nor the 66 points around
  // it.
  EXPECT_EQ(cell->displayViewHeight(), 50);
  cell->setSubtitle(std::nullopt);
  EXPECT_EQ(cell->subtitle(), std::nullopt);
  EXPECT_EQ(cell->displayViewHeight(), 50);
}

TEST_F(QKSettingsRowsTest, TheDetailSwitchRowTellsFlipsAndKeepsItsTitle) {
  auto cell = place(std::make_shared<QKDetailSwitchTableViewCell>());
  std::vector<bool> heard;
  cell->setSwitchStateChangedBlock([&](bool on) { heard.push_back(on); });
  cell->setTitle("Notify");
  // A missing title is ignored here, so the earlier text stays. The titled edit row below treats
  // nullopt differently and hides its label.
  cell->setTitle(std::nullopt);
  EXPECT_EQ(cell->leftTitleLabel()->text(), "Notify");
  cell->setSwitchOn(true);
  // Setting the switch from code is silent; the block hears only the user's flip.
  EXPECT_TRUE(heard.empty());
  ASSERT_TRUE(qktest::tapSwitch(cell->switchCtrol()));
  // The switch was on, so the tap turns it off and the block gets the new value, false.
  EXPECT_EQ(heard, std::vector<bool>{false});
  cell->setSwitchEnable(false);
  EXPECT_FALSE(qktest::tapSwitch(cell->switchCtrol()));
}

TEST_F(QKSettingsRowsTest, TheMultiLineRowMeasuresItsTextRoundedUpPlus55) {
  auto cell = place(std::make_shared<QKDetailMulitTableViewCell>());
  std::string text = "A description long enough to wrap onto a second line in a narrow row";
  platform::NSAttributes attributes;
  attributes.font = platform::UIFont::systemFontOfSize(14);
  auto r = platform::boundingRectWithSize(
      text, {cell->contentView()->bounds().width(), std::numeric_limits<platform::CGFloat>::max()},
      platform::NSStringDrawingUsesLineFragmentOrigin | platform::NSStringDrawingUsesFontLeading,
      attributes);
  // The height is rounded up before the 55 is added, so a measured 33.4 would give 34 + 55 = 89
  // and the last line is not cut.
  EXPECT_EQ(cell->cellHeightWithContent(text), std::ceil(r.height()) + 55);
  EXPECT_EQ(cell->displayViewHeight(), 50);

  cell->setTitle("Remark");
  cell->setContent(text);
  cell->layoutIfNeeded();
  // Left of the title 62 points are kept for the icon and right of it 52 for the arrow, leaving
  // 261 of 375. With both hidden, the margins shrink to 16 a side and the width grows to 343.
  EXPECT_EQ(cell->topTitleLabel()->frame(), (platform::CGRect{62, 16, 375 - 62 - 52, 18}));
  EXPECT_EQ(cell->contentLable()->frame().minY(), 39);
  cell->setIconImageHidden(true);
  cell->setArrowIndicatorHidden(true);
  cell->layoutIfNeeded();
  EXPECT_EQ(cell->topTitleLabel()->frame(), (platform::CGRect{16, 16, 375 - 32, 18}));
}

TEST_F(QKSettingsRowsTest, TheDeleteRowReportsTapsAndSitsOnTheArrowsPlace) {
  auto cell = place(std::make_shared<QKDetailDeleteTableViewCell>());
  int taps = 0;
  cell->setDeleteButtonTapedBlock([&](const auto& button) {
    // The block is handed the tapped button itself, not a copy or the cell.
    EXPECT_EQ(button, cell->deleteButton());
    ++taps;
  });
  ASSERT_TRUE(qktest::tap(cell->deleteButton()));
  EXPECT_EQ(taps, 1);
  EXPECT_EQ(cell->displayViewHeight(), 50);
  // x is 343 and the width 16, so the button ends at 359, 16 points from the edge; y is (50 - 16)
  // / 2 = 17.
  EXPECT_EQ(cell->deleteButton()->frame(), (platform::CGRect{375 - 32, 17, 16, 16}));
  EXPECT_EQ(cell->deleteButton()->frame().maxX(), cell->arrowImageView()->frame().maxX());
  cell->setDeleteIconHidden(true);
  EXPECT_FALSE(qktest::tap(cell->deleteButton()));
}

// Both edit rows share the typing rule; the length after the change counts.
template <class Cell>
void checkTypingLimit(QKSettingsRowsTest& test, std::shared_ptr<Cell> cell) {
  auto field = cell->textField();
  EXPECT_EQ(cell->maxTextLength(), 50);
  // One below the limit of 50, so the next single character fits exactly and the one after it does
  // not.
  cell->setText(std::string(49, 'a'));
  ASSERT_TRUE(qktest::typeText(*field, "b"));
  EXPECT_EQ(cell->text().size(), 50u);
  EXPECT_FALSE(field->insertText("c"));       // at the limit
  EXPECT_TRUE(field->deleteBackward());       // deleting is always allowed
  // 49 + 10 = 59 is over the limit. The paste is refused whole rather than cut to fit, which the
  // unchanged length of 49 confirms.
  EXPECT_FALSE(field->insertText("0123456789"));  // a paste past the limit is refused
  EXPECT_EQ(cell->text().size(), 49u);
  EXPECT_TRUE(field->insertText("d"));
  field->setSelectedRange({0, 10});
  EXPECT_TRUE(field->insertText("xy"));  // a shorter replacement at the limit
  // 50 - 10 + 2 = 42: the replaced text is subtracted before the limit is checked, so a full field
  // can still be edited.
  EXPECT_EQ(cell->text().size(), 42u);
  cell->setMaxTextLength(3);
  cell->setText("日本");
  // A range of length 0 is a caret, here after the second character. The third brings the text to
  // 3 units, the new limit, though it is 9 bytes in UTF-8.
  field->setSelectedRange({2, 0});
  EXPECT_TRUE(field->insertText("語"));  // UTF-16 units, not bytes
  EXPECT_FALSE(field->insertText("x"));
  (void)test;
}

TEST_F(QKSettingsRowsTest, TheTitledEditRowLimitsTypingAndPastes) {
  // The row is placed before typing, so its field is in a window as it would be for a user.
  auto cell = place(std::make_shared<QKDetailEditTableViewCell>());
  checkTypingLimit(*this, cell);
}

TEST_F(QKSettingsRowsTest, TheIconEditRowLimitsTypingAndPastes) {
  auto cell = place(std::make_shared<QKEditTextTableViewCell>());
  checkTypingLimit(*this, cell);
}

TEST_F(QKSettingsRowsTest, TheEditRowsMakeRoomForTheirTitleOrIcon) {
  auto titled = place(std::make_shared<QKDetailEditTableViewCell>());
  titled->setTitle("Name");
  titled->layoutIfNeeded();
  EXPECT_FALSE(titled->titleLabel()->isHidden());
  EXPECT_EQ(titled->textField()->frame().minX(), 132);
  EXPECT_EQ(titled->textField()->frame().maxX(), 375 - 16);
  titled->setTitle(std::nullopt);
  // Unlike the switch row, this row accepts nullopt as "no title": the label hides and the field
  // moves from 132 to the left margin of 16.
  EXPECT_TRUE(titled->titleLabel()->isHidden());
  EXPECT_EQ(titled->title(), std::nullopt);
  titled->layoutIfNeeded();
  EXPECT_EQ(titled->textField()->frame().minX(), 16);

  auto icon = place(std::make_shared<QKEditTextTableViewCell>());
  EXPECT_EQ(icon->textField()->frame().minX(), 16);
  auto image = qktest::solidImage({30, 30}, platform::UIColor::blackColor());
  icon->setIconImage(image);
  EXPECT_EQ(icon->iconImage(), image);
  // No layout call stands between setting the icon and this check, so setIconImage has to move the
  // field by itself. The same holds when the icon is removed below.
  EXPECT_EQ(icon->textField()->frame().minX(), 62);
  icon->setIconImage(nullptr);
  EXPECT_TRUE(icon->iconImageView()->isHidden());
  EXPECT_EQ(icon->iconImage(), nullptr);
  EXPECT_EQ(icon->textField()->frame().minX(), 16);
}

}  // namespace
