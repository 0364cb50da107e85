#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "foundation/util/QKUnity.h"
#include "platform/graphics/NSStringDrawing.h"
#include "platform/graphics/UIFont.h"

namespace {

using platform::CGFloat;

// The cases are set relative to the text's own height, so that they hold
// whatever the text engine measures.
TEST(QKUnityTextMeasureTest, FileNameHeightsByHowFarTheTextOutgrowsOneLine) {
  const std::string name = "Quarterly report of the storage team 2024.docx";
  const CGFloat fontSize = 16;
  const CGFloat width = 150;
  platform::NSAttributes attributes;
  attributes.font = platform::UIFont::systemFontOfSize(fontSize);
  const CGFloat h =
      platform::boundingRectWithSize(name, {width, std::numeric_limits<float>::max()},
                                     platform::NSStringDrawingUsesLineFragmentOrigin, attributes)
          .height();
  // Room for every case below.
  ASSERT_GT(h, 41);
  ASSERT_LT(h, 80);

  struct Case {
    CGFloat lineHeight;
    CGFloat expected;
  } cases[] = {
      {h - 41, 3 * (h - 41)},        // 41 over: three lines
      {h - 45, 3 * (h - 45)},        // more than 41 over
      {h / 2 - 1, 2 * (h / 2 - 1)},  // more than one line over, below 41
      {h / 2, h / 2 - 2},            // exactly one line over
      {h - 10, h - 10 - 2},          // less than one line over
      {h + 5, h + 5 - 2},            // shorter than one line
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(QKUnity::fileNameFontHeight(name, fontSize, width, c.lineHeight), c.expected)
        << "line height " << c.lineHeight << " of " << h;
  }
}

}  // namespace
