/*
 * Checks text measuring, attributed texts, tag stripping and highlighting against the real text
 * layout. Measured sizes are mostly compared with each other or with the font's line height
 * instead of fixed numbers, so the tests do not depend on exact glyph widths. The highlighting
 * tests read back the runs of the attributed text, whose ranges count UTF-16 units of the text
 * left after the tags are removed.
 */
#include "foundation/ui/QKStringDrawingHelper.h"

#include <cmath>
#include <string>

#include <gtest/gtest.h>

namespace {

using platform::CGSize;
using platform::NSRange;
using platform::UIColor;
using platform::UIFont;

// Has to stay long enough to take at least three lines at 15 points in a width of 120, and more
// than ten times the width of "Hello" on one line.
const std::string kLongText =
    "The quick brown fox jumps over the lazy dog while the cat watches from the fence";

// True for 12.0, false for 12.5; it tells whether a measure was rounded to a full point.
bool whole(double value) {
  return value == std::floor(value);
}

TEST(QKStringDrawingHelperTest, SizeWithinASize) {
  auto font = UIFont::systemFontOfSize(15);
  // An empty text returns a zero size before any layout, so not even one line height is reported.
  EXPECT_EQ(qk_sizeWithFont("", font, {100, 100}), (CGSize{}));

  // One word: its own width rounded up to a whole point, one line high.
  CGSize word = qk_sizeWithFont("Hello", font, {1000, 1000});
  EXPECT_GT(word.width, 0);
  EXPECT_TRUE(whole(word.width));
  EXPECT_TRUE(whole(word.height));
  // Together with the next check this pins the height to a single line without naming the exact
  // value, which depends on the font's metrics.
  EXPECT_LT(word.height, 2 * font->lineHeight());
  EXPECT_GE(word.height, font->lineHeight() - 1);
  EXPECT_LT(word.width, qk_sizeWithFont("Hello world", font, {1000, 1000}).width);
  EXPECT_EQ(qk_widthWithFont("Hello", font, {1000, 1000}), word.width);
  EXPECT_EQ(qk_heightWithFont("Hello", font, {1000, 1000}), word.height);

  // A long text wraps: several lines, never beyond the size.
  CGSize wrapped = qk_sizeWithFont(kLongText, font, {120, 1000});
  EXPECT_LE(wrapped.width, 120);
  EXPECT_GE(wrapped.height, 3 * word.height);
  // The cap is applied after rounding up: a width of 50.2 would become 51 and then be cut to 50.5.
  // A capped measure therefore need not be a whole number, and wholeness is not checked here.
  CGSize capped = qk_sizeWithFont(kLongText, font, {50.5, 30.5});
  EXPECT_LE(capped.width, 50.5);
  EXPECT_LE(capped.height, 30.5);
  EXPECT_GT(capped.height, 0);

  // A larger font measures larger.
  CGSize larger = qk_sizeWithFont("Hello", UIFont::systemFontOfSize(30), {1000, 1000});
  EXPECT_GT(larger.width, word.width);
  EXPECT_GT(larger.height, word.height);
}

TEST(QKStringDrawingHelperTest, SizeOnOneLine) {
  auto font = UIFont::systemFontOfSize(15);
  CGSize line = qk_sizeWithFont(kLongText, font);
  CGSize word = qk_sizeWithFont("Hello", font);
  EXPECT_EQ(line.height, word.height);  // never wrapped
  EXPECT_GT(line.width, 10 * word.width);
  // The width limit is the largest finite number, so the cap leaves the rounded width as it is.
  EXPECT_TRUE(whole(line.width));
  EXPECT_EQ(qk_sizeWithFont("", font), (CGSize{}));
}

// This overload measures in a shared label instead of calling the string layout directly, so its
// results are compared both among themselves and with the other overload.
TEST(QKStringDrawingHelperTest, SizeWithinLines) {
  auto font = UIFont::systemFontOfSize(15);
  const CGSize box{120, 1000};
  CGSize one = qk_sizeWithFont(kLongText, font, box, 1);
  CGSize any = qk_sizeWithFont(kLongText, font, box, 0);
  CGSize two = qk_sizeWithFont(kLongText, font, box, 2);
  CGSize shortOne = qk_sizeWithFont("Hi", font, box, 1);
  EXPECT_EQ(one.height, shortOne.height);
  EXPECT_GT(one.width, shortOne.width);
  EXPECT_LE(one.width, 120);
  // The tolerance of one point leaves room for rounding, since two lines rounded together can
  // differ from one rounded line doubled.
  EXPECT_NEAR(two.height, 2 * one.height, 1);
  EXPECT_GT(any.height, two.height);
  EXPECT_NEAR(any.height, qk_sizeWithFont(kLongText, font, box).height, 1);

  // Only lines that fit in the height count.
  CGSize low = qk_sizeWithFont(kLongText, font, {120, one.height * 2.5}, 0);
  EXPECT_EQ(low.height, two.height);

  // The shared label keeps nothing from one call to the next.
  EXPECT_EQ(qk_sizeWithFont("Hi", font, box, 1), shortOne);
  EXPECT_EQ(qk_sizeWithFont("", font, box, 0), (CGSize{}));
  // The literal text "(null)" counts as empty too, and the check for it comes before the label is
  // touched.
  EXPECT_EQ(qk_sizeWithFont("(null)", font, box, 0), (CGSize{}));
}

TEST(QKStringDrawingHelperTest, PlainAndHtmlAttributedTexts) {
  auto empty = qk_toAttributeString("");
  ASSERT_TRUE(empty);
  // An empty text still gives an object, of length 0, and not a null pointer.
  EXPECT_EQ(empty->length(), 0u);
  auto plain = qk_toAttributeString("a\u4E2D");
  EXPECT_EQ(plain->string(), "a\u4E2D");
  ASSERT_EQ(plain->runs().size(), 1u);
  EXPECT_TRUE(plain->runs()[0].attributes.empty());

  auto html = qk_toHTMLAttributeString("<b>bold</b> <a href=\"https://a.test/\">link</a>");
  ASSERT_TRUE(html);
  EXPECT_EQ(html->string(), "bold link");
  EXPECT_TRUE(html->attributesAtIndex(0).font->isBold());
  // "bold " takes the indexes 0 to 4, so 5 is the first letter of the link.
  EXPECT_EQ(html->attributesAtIndex(5).link, "https://a.test/");
  // The byte E9 at the end starts a UTF-8 sequence that is never completed, so the text cannot be
  // read and the result is null. The height function turns that null into 0 further down.
  EXPECT_FALSE(qk_toHTMLAttributeString("caf\xE9"));

  const CGSize box{200, 1000};
  const double one = qk_heightOfAttributedStringconstrainedToSize("<p>a</p>", box);
  const double three =
      qk_heightOfAttributedStringconstrainedToSize("<p>a</p><p>b</p><p>c</p>", box);
  EXPECT_GT(one, 0);
  EXPECT_GT(three, 1.5 * one);
  EXPECT_EQ(qk_heightOfAttributedStringconstrainedToSize("caf\xE9", box), 0);
}

// A tag is taken from a "<" to the next ">", whatever stands between, so attributes and
// self-closing tags go as well. A "<" without a later ">" and a lone ">" are kept as ordinary
// text.
TEST(QKStringDrawingHelperTest, FilterHtml) {
  struct Case {
    const char* text;
    const char* filtered;
  };
  const Case cases[] = {
      {"<b>bold</b> and <i>it</i>", "bold and it"},
      {"a < b", "a < b"},
      {"<p class=\"x\">one</p><br/>two<br/>", "onetwo"},
      {"x > y", "x > y"},
      {"no tags", "no tags"},
      {"", ""},
      {"<b>open", "open"},
      {"tail <", "tail <"},
  };
  for (const Case& c : cases) EXPECT_EQ(qk_filterHTML(c.text), c.filtered) << c.text;

  // A pass over the text per tag found made this take minutes.
  std::string many;
  // The numbers 0 to 99 give 100 distinct opening tags, which with the b tags makes 102 over 20000
  // rounds. One x per round is all that remains.
  for (int i = 0; i < 20000; ++i) many += "<b>x</b><p id=\"" + std::to_string(i % 100) + "\">";
  EXPECT_EQ(qk_filterHTML(many), std::string(20000, 'x'));
}

TEST(QKStringDrawingHelperTest, MarkedPartsAreColoured) {
  // Built with the same divisions as the default colour in the helper, so the components compare
  // equal exactly.
  const UIColor mark = UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0);
  auto text = qk_toMarkAttributeString("foo <mark>bar</mark> baz <mark>qux</mark>");
  ASSERT_TRUE(text);
  EXPECT_EQ(text->string(), "foo bar baz qux");
  NSRange range;
  // "foo " fills 0 to 3, so the first hit starts at 4. The call also reports the range of the run
  // holding the index, which shows where the colour begins and ends.
  auto bar = text->attributesAtIndex(4, &range);
  EXPECT_EQ(range, (NSRange{4, 3}));
  EXPECT_EQ(bar.foregroundColor, mark);
  EXPECT_EQ(bar.backgroundColor, UIColor::whiteColor());
  auto qux = text->attributesAtIndex(12, &range);
  EXPECT_EQ(range, (NSRange{12, 3}));
  EXPECT_EQ(qux.foregroundColor, mark);
  // Index 7 is the space after "bar"; the uncoloured run " baz " covers 7 to 11.
  auto between = text->attributesAtIndex(7, &range);
  EXPECT_EQ(range, (NSRange{7, 5}));
  EXPECT_FALSE(between.foregroundColor);
  EXPECT_FALSE(between.backgroundColor);

  // The whole text: the font and a paragraph broken by character.
  for (size_t index : {size_t(0), size_t(5), size_t(14)}) {
    auto attributes = text->attributesAtIndex(index);
    ASSERT_TRUE(attributes.font);
    EXPECT_EQ(attributes.font->pointSize(), 16);
    ASSERT_TRUE(attributes.paragraphStyle);
    EXPECT_EQ(attributes.paragraphStyle->lineBreakMode, platform::NSLineBreakMode::kByCharWrapping);
    EXPECT_EQ(attributes.paragraphStyle->alignment, platform::NSTextAlignment::kLeft);
  }
}

TEST(QKStringDrawingHelperTest, MarkEdgeCases) {
  const UIColor red = UIColor::colorWithRed(1, 0, 0);
  auto font = UIFont::systemFontOfSize(12);
  using platform::NSTextAlignment;

  // Directly repeated tags are collapsed to one before the spans are read, so this is handled as a
  // single marked x.
  auto doubled = qk_toMarkAttributeString("<mark><mark>x</mark></mark>");
  EXPECT_EQ(doubled->string(), "x");
  NSRange range;
  EXPECT_TRUE(doubled->attributesAtIndex(0, &range).foregroundColor);
  EXPECT_EQ(range, (NSRange{0, 1}));

  // Ranges count UTF-16 units: the emoji is two.
  auto wide = qk_toMarkAttributeStringWithColor("\u4E2D<mark>\u6587</mark>\U0001F600<mark>x</mark>",
                                                red, std::nullopt, font, NSTextAlignment::kCenter);
  // The units are 0 and 1 for the two Chinese characters, 2 and 3 for the emoji and 4 for x.
  // Counting bytes or code points would put the second hit elsewhere.
  EXPECT_EQ(wide->string(), "\u4E2D\u6587\U0001F600x");
  EXPECT_EQ(wide->attributesAtIndex(1, &range).foregroundColor, red);
  EXPECT_EQ(range, (NSRange{1, 1}));
  EXPECT_FALSE(wide->attributesAtIndex(2).foregroundColor);
  EXPECT_EQ(wide->attributesAtIndex(4, &range).foregroundColor, red);
  EXPECT_EQ(range, (NSRange{4, 1}));
  EXPECT_FALSE(wide->attributesAtIndex(4).backgroundColor);  // none given
  EXPECT_EQ(wide->attributesAtIndex(0).paragraphStyle->alignment, NSTextAlignment::kCenter);

  // Without tags: one run in the font and paragraph style.
  auto plain = qk_toMarkAttributeStringWithColor("nothing here", red, UIColor::whiteColor(), font,
                                                 NSTextAlignment::kRight);
  ASSERT_EQ(plain->runs().size(), 1u);
  EXPECT_FALSE(plain->runs()[0].attributes.foregroundColor);
  EXPECT_TRUE(plain->runs()[0].attributes.font->isEqual(*font));

  // A hit does not run over a line break; an empty hit colours nothing.
  auto lines = qk_toMarkAttributeString("<mark>a\nb</mark> <mark></mark>c");
  // The first span is dropped because it holds a line break, the second because it ends where it
  // opened. Their tags are removed all the same.
  EXPECT_EQ(lines->string(), "a\nb c");
  for (size_t index = 0; index < lines->length(); ++index) {
    EXPECT_FALSE(lines->attributesAtIndex(index).foregroundColor) << index;
  }
  // With no text the font and paragraph style are added over the range {0, 0}, which has to work
  // without a special case.
  EXPECT_EQ(qk_toMarkAttributeString("")->length(), 0u);
}


TEST(QKStringDrawingHelperTest, EachCallReadsItsOwnTagAndUnpairedTagsStayInside) {
  auto font = UIFont::systemFontOfSize(12);
  const UIColor red = UIColor::colorWithRed(1, 0, 0);
  auto mark = [&](const std::string& text, const std::string& tag) {
    return qk_toMarkAttributeStringWithPlaceHolder(text, tag, red, std::nullopt, font,
                                                   platform::NSTextAlignment::kNatural);
  };
  // Collects the ranges of runs that have a text colour, in text order, so one comparison covers
  // both the number of hits and their positions.
  auto coloured = [&](const std::shared_ptr<platform::NSAttributedString>& text) {
    std::vector<NSRange> found;
    for (const auto& run : text->runs()) {
      if (run.attributes.foregroundColor) found.push_back(run.range);
    }
    return found;
  };
  // One tag after another in the same process.
  EXPECT_EQ(coloured(mark("a <em>b</em>", "em")), (std::vector<NSRange>{{2, 1}}));
  EXPECT_EQ(coloured(mark("a <mark>b</mark>", "mark")), (std::vector<NSRange>{{2, 1}}));
  // An opening tag inside an open one: both go, one span is coloured, and it
  // stays inside the three shown letters.
  auto nested = mark("<em>a <em>b</em>", "em");
  EXPECT_EQ(nested->string(), "a b");
  // The span opens at 0, the inner opening tag is skipped without moving that start, and the
  // closing tag ends it at 3.
  EXPECT_EQ(coloured(nested), (std::vector<NSRange>{{0, 3}}));
  // Another letter case is no tag.
  EXPECT_EQ(mark("<EM>x</EM>", "em")->string(), "<EM>x</EM>");
  EXPECT_TRUE(coloured(mark("<EM>x</EM>", "em")).empty());
}

}  // namespace
