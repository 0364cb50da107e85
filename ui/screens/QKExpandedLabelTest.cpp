/*
 * Checks folding, unfolding and height reports on a label 300 points wide with a delegate that
 * records what it hears. Expected heights and line breaks are computed with the same toolkit calls
 * the label uses, so the tests do not depend on particular font metrics.
 */
#include "ui/screens/QKExpandedLabel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "foundation/values/QKLocalizedString.h"
#include "platform/graphics/CTFramesetter.h"
#include "platform/graphics/NSStringDrawing.h"
#include "testing/UITestSupport.h"

namespace {

// Keeps reported heights in order, so tests can check both their values and how many arrived.
class Row : public QKExpandedLabelProtocol {
 public:
  void expandedLabelDidChangeHeight(QKExpandedLabel&, double height) override {
    heights.push_back(height);
  }
  std::vector<double> heights;
};

class QKExpandedLabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The frame has to come before any setText, because lines are split at the width the view has
    // at that moment.
    label_->setFrame({0, 0, 300, 100});
    label_->setDelegate(row_);
  }

  // What the label reports for a shown text: its height in the label's font.
  double heightOf(const std::string& shown) const {
    // Repeats the measurement in loadTextToLabel, including the rounding and the added 3. The
    // width of 300 must match the frame given in SetUp.
    platform::NSAttributes attributes;
    attributes.font = label_->font();
    auto rect = platform::boundingRectWithSize(
        shown, {300, 0},
        platform::NSStringDrawingUsesLineFragmentOrigin | platform::NSStringDrawingUsesFontLeading,
        attributes);
    return std::ceil(rect.height()) + 3;
  }

  std::shared_ptr<QKExpandedLabel> label_ = std::make_shared<QKExpandedLabel>();
  // The label holds its delegate weakly, so the fixture must own it or the reports would stop.
  std::shared_ptr<Row> row_ = std::make_shared<Row>();
};

// Covers both sides of the limit: four lines stay whole, a fifth causes folding.
TEST_F(QKExpandedLabelTest, FoldsPastFourLinesAndLeavesRoomForTheButton) {
  const std::string four = "first line\nsecond line\nthird line\nfourth line";
  label_->setText(four);
  EXPECT_EQ(label_->linesStringCache().size(), 4u);
  EXPECT_EQ(label_->textLabel()->text(), four);
  EXPECT_TRUE(label_->extendButton()->isHidden());

  // The break after the fourth line now counts among the ten dropped characters: "fourth line" and
  // its break make 12, which leaves "fo".
  const std::string five = four + "\nfifth line";
  label_->setText(five);
  EXPECT_EQ(label_->linesStringCache().size(), 5u);
  EXPECT_FALSE(label_->isExtended());
  EXPECT_FALSE(label_->extendButton()->isHidden());
  EXPECT_EQ(label_->extendButton()->titleForState(platform::UIControlStateNormal),
            QKUnity::getLocalizedString("Unfold"));
  // The first four lines, line breaks kept, less ten characters, and "...".
  EXPECT_EQ(label_->textLabel()->text(), "first line\nsecond line\nthird line\nfo...");
}

TEST_F(QKExpandedLabelTest, WrappedTextIsCutWhereTheToolkitBreaksItsLines) {
  std::string text;
  // There are no line breaks in this text, so every split comes from wrapping.
  for (int i = 0; i < 40; ++i) text += "word" + std::to_string(i) + " ";
  label_->setText(text);
  const auto& lines = label_->linesStringCache();
  // Stops here if the text did not wrap far enough, as the folded result checked below needs more
  // than four lines.
  ASSERT_GT(lines.size(), 4u);
  // The lines are the toolkit's own layout of the text at the view's width.
  platform::NSAttributes attributes;
  attributes.font = label_->textLabel()->font();
  auto laid = platform::CTFramesetter::createWithAttributedString(
                  platform::NSAttributedString::make(text, attributes))
                  ->createFrame({0, 0}, {0, 0, 300, 1e30});
  ASSERT_EQ(laid->lines().size(), lines.size());
  std::string joined, firstFour;
  for (size_t i = 0; i < lines.size(); ++i) {
    joined += lines[i];
    if (i < 4) firstFour += lines[i];
  }
  // Nothing is lost or repeated where the lines are split.
  EXPECT_EQ(joined, text);
  EXPECT_EQ(label_->textLabel()->text(), QKExpandedLabel::truncateString(firstFour));
  EXPECT_EQ(label_->textLabel()->text().substr(label_->textLabel()->text().size() - 3), "...");
  // Exactly one report for one setText, carrying the height of the folded text and not of the
  // whole.
  EXPECT_EQ(row_->heights, (std::vector<double>{heightOf(label_->textLabel()->text())}));
}

TEST_F(QKExpandedLabelTest, UnfoldingAndFoldingReportTheTwoHeightsInTurn) {
  // The first four lines hold 19 characters, so folding keeps 9 and shows three lines against five
  // unfolded. The two heights must differ, or the label would not report each switch.
  const std::string five = "one\ntwo\nthree\nfour\nfive five five";
  label_->setText(five);
  double folded = heightOf(label_->textLabel()->text());
  ASSERT_TRUE(qktest::tap(label_->extendButton()));
  EXPECT_TRUE(label_->isExtended());
  EXPECT_EQ(label_->textLabel()->text(), five);
  EXPECT_EQ(label_->extendButton()->titleForState(platform::UIControlStateNormal),
            QKUnity::getLocalizedString("Put away"));
  double unfolded = heightOf(five);
  ASSERT_TRUE(qktest::tap(label_->extendButton()));
  // The first entry comes from setText, the other two from the taps.
  EXPECT_EQ(row_->heights, (std::vector<double>{folded, unfolded, folded}));
  EXPECT_EQ(label_->heightCache(), folded);

  // The same text keeps the state; another one folds again.
  ASSERT_TRUE(qktest::tap(label_->extendButton()));
  // Returns early in setText, so the text stays unfolded.
  label_->setText(five);
  EXPECT_TRUE(label_->isExtended());
  label_->setText(five + "\nsix");
  EXPECT_FALSE(label_->isExtended());
}

// One line skips measuring altogether, which is why the cached height is still 0. For longer texts
// a report needs a height different from the cached one.
TEST_F(QKExpandedLabelTest, OneLineNeverReportsAndSeveralReportOncePerChange) {
  label_->setText("just one line");
  EXPECT_TRUE(row_->heights.empty());
  EXPECT_EQ(label_->heightCache(), 0);
  EXPECT_TRUE(label_->extendButton()->isHidden());
  label_->setText("two\nlines");
  label_->setText("two\nlinez");  // the same height
  EXPECT_EQ(row_->heights.size(), 1u);
}

TEST_F(QKExpandedLabelTest, FoldingShortLinesDropsNoMoreThanTheyHold) {
  // The first four lines hold 8 characters: all go, the "..." stays.
  label_->setText("a\nb\nc\nd\ne");
  EXPECT_EQ(label_->textLabel()->text(), "...");
  EXPECT_EQ(QKExpandedLabel::truncateString(""), "...");
  // Twelve characters less ten leave two. In the next case the emoji takes two UTF-16 units,
  // making 13 in total; keeping 3 would cut it in half, so it is dropped whole and "xx" remains.
  EXPECT_EQ(QKExpandedLabel::truncateString("0123456789ab"), "01...");
  // Characters outside the basic plane are never split.
  EXPECT_EQ(QKExpandedLabel::truncateString("xx\xF0\x9F\x98\x80"
                                            "123456789"),
            "xx...");
}

}  // namespace
