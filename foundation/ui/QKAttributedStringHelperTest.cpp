#include "foundation/ui/QKAttributedStringHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/graphics/UIColor.h"

namespace {

using platform::CGSize;
using platform::NSAttributedString;
using platform::UIFont;

const std::string kLong =
    "Quarterly report of the storage team with every chart and table of the year, "
    "the notes of each meeting and the plans for the next quarter";

std::shared_ptr<NSAttributedString> plain(const std::string& text) {
  return NSAttributedString::make(text);
}

std::shared_ptr<NSAttributedString> inFont(const std::string& text, std::shared_ptr<UIFont> font) {
  platform::NSAttributes attributes;
  attributes.font = std::move(font);
  return NSAttributedString::make(text, attributes);
}

TEST(QKAttributedStringHelperTest, TheEmptyTextTakesNoRoom) {
  auto empty = plain("");
  for (unsigned long lines : {0ul, 1ul, 3ul}) {
    EXPECT_EQ(qk_sizeConstrainedToSize(*empty, {200, 400}, lines), CGSize());
    EXPECT_EQ(qk_sizeConstrainedToSize(*empty, {200, 400}, UIFont::systemFontOfSize(30), lines),
              CGSize());
  }
}

TEST(QKAttributedStringHelperTest, LinesAndWidthLimitTheRoom) {
  auto text = plain(kLong);
  const CGSize box{120, 10000};
  const CGSize oneLine = qk_sizeConstrainedToSize(*text, box, 1);
  const CGSize twoLines = qk_sizeConstrainedToSize(*text, box, 2);
  const CGSize allLines = qk_sizeConstrainedToSize(*text, box, 0);
  // A short word on its own line is as tall as the cut long text.
  EXPECT_EQ(oneLine.height, qk_sizeConstrainedToSize(*plain("Hi"), {1000, 1000}, 1).height);
  EXPECT_GT(oneLine.height, 0);
  EXPECT_GT(twoLines.height, oneLine.height);
  EXPECT_GT(allLines.height, twoLines.height);
  for (const CGSize& size : {oneLine, twoLines, allLines}) {
    EXPECT_GT(size.width, 0);
    EXPECT_LE(size.width, box.width);
  }
  EXPECT_EQ(qk_heightConstrainedToSize(*text, box, 2), twoLines.height);
  EXPECT_EQ(qk_widthConstrainedToSize(*text, box, 2), twoLines.width);

  // A low box shows the whole lines that fit, never more than its height.
  EXPECT_EQ(qk_sizeConstrainedToSize(*text, {120, twoLines.height + 1}, 0).height, twoLines.height);
  EXPECT_EQ(qk_sizeConstrainedToSize(*text, {120, oneLine.height * 1.5}, 0).height, oneLine.height);
  EXPECT_LE(qk_sizeConstrainedToSize(*text, {120, 5}, 0).height, 5);
}

TEST(QKAttributedStringHelperTest, FontsOfTheTextAndOfTheLabel) {
  auto small = UIFont::systemFontOfSize(10);
  auto large = UIFont::systemFontOfSize(30);
  const CGSize box{150, 10000};
  const CGSize inLarge = qk_sizeConstrainedToSize(*plain(kLong), box, large, 0);
  const CGSize inSmall = qk_sizeConstrainedToSize(*plain(kLong), box, small, 0);
  EXPECT_GT(inLarge.height, inSmall.height);
  EXPECT_EQ(qk_heightConstrainedToSize(*plain(kLong), box, large, 0), inLarge.height);
  EXPECT_EQ(qk_widthConstrainedToSize(*plain(kLong), box, large, 0), inLarge.width);

  // A text's own font wins over the label's.
  EXPECT_EQ(qk_sizeConstrainedToSize(*inFont(kLong, large), box, small, 0), inLarge);

  // Without a font the label's own 17 points count, whatever the other
  // family measured before.
  EXPECT_EQ(qk_sizeConstrainedToSize(*plain(kLong), box, 0),
            qk_sizeConstrainedToSize(*plain(kLong), box, UIFont::systemFontOfSize(17), 0));
  EXPECT_EQ(qk_sizeConstrainedToSize(*inFont(kLong, small), box, 0), inSmall);
}

TEST(QKAttributedStringHelperTest, TheEmptyListTipStyleCoversTheWholeText) {
  auto tip = qk_noDataStyleTipWithString("暂无数据 here");
  ASSERT_TRUE(tip);
  EXPECT_STREQ(tip->className(), "NSAttributedString");
  EXPECT_EQ(tip->string(), "暂无数据 here");
  ASSERT_EQ(tip->runs().size(), 1u);
  const auto& attributes = tip->runs().front().attributes;
  ASSERT_TRUE(attributes.font);
  EXPECT_TRUE(attributes.font->isEqual(*UIFont::systemFontOfSize(16)));
  EXPECT_EQ(attributes.foregroundColor,
            platform::UIColor::colorWithRed(27 / 255.0, 39 / 255.0, 51 / 255.0));
  EXPECT_EQ(tip->runs().front().range, platform::NSMakeRange(0, tip->length()));
  EXPECT_EQ(qk_noDataStyleTipWithString("")->length(), 0u);
}

}  // namespace
