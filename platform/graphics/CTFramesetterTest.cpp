/*
 * Checks how text is laid out into lines, and which part of the source string each line covers. A
 * helper lays text out in a frame of a given size and cuts the source by the lines' ranges, so
 * most checks compare plain strings. The UTF-16 check builds its own frame to look at the ranges
 * themselves.
 */
#include "platform/graphics/CTFramesetter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

// A height of 0 sets no limit: the four-line text below comes back whole with it.
std::vector<std::string> lineTexts(const std::string& text, CGFloat width, CGFloat height = 0) {
  NSAttributes attributes;
  attributes.font = UIFont::systemFontOfSize(16);
  auto source = NSAttributedString::make(text, attributes);
  auto frame =
      CTFramesetter::createWithAttributedString(source)->createFrame({0, 0}, {0, 0, width, height});
  std::vector<std::string> lines;
  for (const auto& line : frame->lines()) lines.push_back(source->substring(line.stringRange));
  return lines;
}

TEST(CTFramesetterTest, LinesKeepTheirBreaksAndCoverTheText) {
  EXPECT_EQ(lineTexts("one\ntwo\n\nfour", 500),
            (std::vector<std::string>{"one\n", "two\n", "\n", "four"}));
  EXPECT_TRUE(lineTexts("", 500).empty());
  // Wrapping breaks between words, and the pieces join back into the text.
  std::string text = "alpha beta gamma delta epsilon zeta eta theta iota kappa";
  auto wrapped = lineTexts(text, 80);
  ASSERT_GT(wrapped.size(), 2u);
  std::string joined;
  for (const auto& line : wrapped) joined += line;
  EXPECT_EQ(joined, text);
  EXPECT_EQ(lineTexts(text, 0).size(), 1u);  // no width: one line
}

TEST(CTFramesetterTest, RangesCountUtf16UnitsAndTheHeightLimitsTheLines) {
  NSAttributes attributes;
  attributes.font = UIFont::systemFontOfSize(16);
  auto source = NSAttributedString::make("\xF0\x9F\x98\x80\nb", attributes);
  auto frame =
      CTFramesetter::createWithAttributedString(source)->createFrame({0, 0}, {0, 0, 300, 0});
  ASSERT_EQ(frame->lines().size(), 2u);
  // The emoji takes four bytes in UTF-8 but two UTF-16 units; with the newline the first line is 3
  // long.
  EXPECT_EQ(frame->lines()[0].stringRange, NSMakeRange(0, 3));
  EXPECT_EQ(frame->lines()[1].stringRange, NSMakeRange(3, 1));
  double lineHeight = UIFont::systemFontOfSize(16)->lineHeight();
  // Room for two lines and one point more, so the third is left out.
  EXPECT_EQ(lineTexts("a\nb\nc", 300, lineHeight * 2 + 1).size(), 2u);
}

}  // namespace
}  // namespace platform
