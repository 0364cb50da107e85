/*
 * Tests measuring and drawing by comparing results with each other and with the system font's own
 * metrics, rather than with fixed sizes that would depend on the installed fonts. The measuring
 * tests use 15 point text and count heights in multiples of the fixture's line_. The drawing tests
 * render into an image context and look for ink or compare pixels. Tests that depend on the main
 * screen's scale set it themselves before measuring.
 */
#include "platform/graphics/NSStringDrawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "testing/PixelTestSupport.h"

namespace platform {
namespace {

constexpr unsigned kLines = NSStringDrawingUsesLineFragmentOrigin;
constexpr unsigned kTruncated =
    NSStringDrawingUsesLineFragmentOrigin | NSStringDrawingTruncatesLastVisibleLine;
// Wide enough that no text here wraps, yet a real limit, unlike 0, which is turned into infinity.
constexpr CGFloat kWide = 100000;

const std::string kLong =
    "The quick brown fox jumps over the lazy dog and keeps running far beyond the page";

NSAttributes font(CGFloat size) {
  return {.font = UIFont::systemFontOfSize(size)};
}

// Defaults to wrapped measuring at 15 points, the size line_ is taken from, so heights can be
// compared with line_ directly.
CGSize measure(const std::string& text,
               CGSize size,
               unsigned options = kLines,
               CGFloat points = 15) {
  return boundingRectWithSize(text, size, options, font(points)).size;
}

NSAttributedString styled(const std::string& text, NSLineBreakMode mode, CGFloat points = 15) {
  return NSAttributedString(text, {.font = UIFont::systemFontOfSize(points),
                                   .paragraphStyle = NSParagraphStyle{.lineBreakMode = mode}});
}

// The scale of 1 makes a pixel of the image equal to a point, so tests can use the rectangle's
// coordinates as pixel positions. The context is ended before returning, which leaves none current
// for later tests.
std::shared_ptr<CGImage> drawText(const NSAttributedString& text, CGRect rect, CGSize canvas) {
  UIGraphicsBeginImageContextWithOptions(canvas, false, 1);
  drawInRect(text, rect);
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return image->cgImage();
}

class NSStringDrawingTest : public ::testing::Test {
 protected:
  qktest::SavedScreenScale savedScale_;
  const CGFloat line_ = UIFont::systemFontOfSize(15)->lineHeight();
};

// The cache draws the pixels the plain drawing draws: first, from what it
// kept, for a text changed in place of the same length, for another size of
// the rectangle and at another scale.
TEST_F(NSStringDrawingTest, TheDrawingCacheDrawsWhatThePlainDrawingDraws) {
  // One cache serves all the cases below, so each case meets what the previous one left in it, and
  // their order matters.
  TextDrawingCache cache;
  auto drawn = [&](const NSAttributedString& text, CGRect rect, CGFloat scale, bool cached) {
    UIGraphicsBeginImageContextWithOptions({160, 60}, false, scale);
    auto context = UIGraphicsGetCurrentContext();
    if (cached) {
      cache.drawInRect(*context, text, rect, 2);
    } else {
      drawInRect(*context, text, rect, 2);
    }
    auto image = UIGraphicsGetImageFromCurrentImageContext()->cgImage();
    UIGraphicsEndImageContext();
    return image;
  };
  // The dimensions are compared first, so that memcmp is reached only for images of the same width
  // and height.
  auto same = [](const std::shared_ptr<CGImage>& a, const std::shared_ptr<CGImage>& b) {
    return a->width() == b->width() && a->height() == b->height() &&
           std::memcmp(a->data(), b->data(), a->bytesPerRow() * a->height()) == 0;
  };
  const NSAttributedString first = styled(kLong, NSLineBreakMode::kByTruncatingTail);
  // Replaces the five characters at index 4, "quick", with five others. The length stays the same,
  // so a cache that compared lengths alone would wrongly draw the first text again.
  const NSAttributedString second =
      styled(std::string(kLong).replace(4, 5, "QUICK"), NSLineBreakMode::kByTruncatingTail);
  struct Case {
    const char* name;
    const NSAttributedString* text;
    CGRect rect;
    CGFloat scale;
  };
  // Each row after the first changes at most one thing from the row before: nothing, the origin,
  // the text, the width, then the scale. The first two of those can reuse the kept layout, the
  // other three must replace it.
  const Case cases[] = {
      {"first", &first, {4, 6, 150, 40}, 1},     {"kept", &first, {4, 6, 150, 40}, 1},
      {"moved", &first, {8, 12, 150, 40}, 1},    {"changed text", &second, {8, 12, 150, 40}, 1},
      {"narrower", &second, {8, 12, 90, 40}, 1}, {"another scale", &second, {8, 12, 90, 40}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto plain = drawn(*c.text, c.rect, c.scale, false);
    const auto cached = drawn(*c.text, c.rect, c.scale, true);
    ASSERT_TRUE(plain && cached);
    EXPECT_TRUE(same(plain, cached));
  }
  // Shows that same() can tell the two texts apart; if both drew alike, the "changed text" case
  // would pass even with a stale layout.
  EXPECT_FALSE(
      same(drawn(first, {4, 6, 150, 40}, 1, true), drawn(second, {4, 6, 150, 40}, 1, true)));
}

TEST_F(NSStringDrawingTest, LongerTextIsWiderOnOneLine) {
  const CGSize a = measure("abc", {kWide, kWide});
  const CGSize b = measure("abcdef", {kWide, kWide});
  EXPECT_GT(a.width, 0);
  EXPECT_GT(b.width, a.width);
  // Both texts must be exactly one line high, which also shows that kWide does not wrap them.
  EXPECT_NEAR(a.height, line_, 1e-6);
  EXPECT_NEAR(b.height, line_, 1e-6);
}

TEST_F(NSStringDrawingTest, ChineseAndEmojiMeasure) {
  for (const std::string text : {"中文", "文件名称.pdf"}) {
    // The height must stay the system font's line height even where the characters may come from
    // another font.
    const CGSize size = measure(text, {kWide, kWide});
    EXPECT_GT(size.width, 0) << text;
    EXPECT_NEAR(size.height, line_, 1e-6) << text;
  }
  // The emoji comes from whatever font has it, with that font's line height.
  const CGSize emoji = measure("😀", {kWide, kWide});
  EXPECT_GT(emoji.width, 0);
  EXPECT_GT(emoji.height, 0);
  // Chinese characters are full width: about one em each.
  EXPECT_NEAR(measure("中文中文", {kWide, kWide}).width, 60, 6);
}

TEST_F(NSStringDrawingTest, StrayBytesMeasureAsReplacementCharacters) {
  // The literal is split because "b" is a hexadecimal digit: written together, "\xFFb" would be
  // read as one escape.
  NSMutableAttributedString text(
      "a\xFF"
      "b",
      font(15));
  text.addAttributes(font(30), {2, 1});  // the "b", after the stray byte
  NSMutableAttributedString replaced(
      "a\uFFFD"
      "b",
      font(15));
  // Index 2 is the "b" here as well, after the "a" and one replacement character. The sizes agree
  // only if the stray byte also counted as one unit, leaving the larger font on the same letter.
  replaced.addAttributes(font(30), {2, 1});
  EXPECT_EQ(sizeOfAttributedString(text), sizeOfAttributedString(replaced));
}

// A character that is not well-formed counts as one replacement character per
// UTF-16 unit, and draws as that many: the coloured run after it stays on its
// own characters, measured and drawn.
TEST_F(NSStringDrawingTest, MalformedCharactersKeepTheRunsAfterThemInPlace) {
  struct Case {
    const char* bytes;
    const char* replacement;
  };
  // The third case has two replacement characters because a value past U+FFFF takes two UTF-16
  // units.
  for (const Case& c : {Case{"\xC0\x80", "\uFFFD"},                   // an overlong NUL
                        Case{"\xED\xA0\x80", "\uFFFD"},               // a surrogate
                        Case{"\xF4\x90\x80\x80", "\uFFFD\uFFFD"}}) {  // past U+10FFFF
    auto make = [](const std::string& inner) {
      auto text = NSMutableAttributedString::make("a" + inner + "bc", font(15));
      // The run starts after the "a" and the inner units: at 2 for the first two cases and at 3
      // for the third. Its length of 2 covers "bc".
      const size_t runStart = 1 + utf16Length(inner);
      text->addAttributes(
          {.font = UIFont::systemFontOfSize(30), .foregroundColor = UIColor::colorWithRed(1, 0, 0)},
          {runStart, 2});
      return text;
    };
    const auto text = make(c.bytes);
    const auto replaced = make(c.replacement);
    // Checked first, because with different lengths the run would sit elsewhere and the later
    // comparisons would say little.
    ASSERT_EQ(text->length(), replaced->length()) << c.replacement;
    EXPECT_EQ(sizeOfAttributedString(*text), sizeOfAttributedString(*replaced)) << c.replacement;
    auto drawn = drawText(*text, {0, 0, 120, 40}, {120, 40});
    auto expected = drawText(*replaced, {0, 0, 120, 40}, {120, 40});
    // The size alone would not reveal a colour that slid onto a neighbouring character, so every
    // pixel of the canvas is compared too.
    int differing = 0;
    for (int y = 0; y < 40; ++y) {
      for (int x = 0; x < 120; ++x) differing += drawn->pixelAt(x, y) != expected->pixelAt(x, y);
    }
    EXPECT_EQ(differing, 0) << c.replacement;
  }
}

TEST_F(NSStringDrawingTest, WrappingWithinAWidthMakesItTaller) {
  const CGSize oneLine = measure(kLong, {kWide, kWide});
  const CGSize wrapped = measure(kLong, {120, kWide});
  EXPECT_LE(wrapped.width, 120);
  EXPECT_GT(wrapped.height, 2 * line_);
  // fmod leaves what exceeds whole lines, so a height that is a multiple of line_ gives about 0.
  EXPECT_NEAR(std::fmod(wrapped.height, line_), 0, 1e-6) << "whole lines";
  EXPECT_GT(oneLine.width, 120);

  // Chinese wraps between any two characters.
  const CGSize chinese = measure("这是一个很长的中文句子需要换行显示出来", {60, kWide});
  EXPECT_LE(chinese.width, 60);
  EXPECT_GT(chinese.height, 2 * line_);
}

TEST_F(NSStringDrawingTest, TruncatingKeepsTheLinesThatFit) {
  const CGSize all = measure(kLong, {120, kWide}, kTruncated);
  // Two and a half lines of room hold two whole lines; the half line is not used.
  const CGSize two = measure(kLong, {120, 2.5 * line_}, kTruncated);
  // A height of 1 is less than any line, but a positive limit still leaves one line.
  const CGSize tiny = measure(kLong, {120, 1}, kTruncated);
  EXPECT_NEAR(two.height, 2 * line_, 1e-6);
  EXPECT_NEAR(tiny.height, line_, 1e-6) << "at least one line";
  EXPECT_GT(all.height, two.height);
  // Without the truncating option the height is no limit.
  EXPECT_EQ(measure(kLong, {120, 2.5 * line_}, kLines), all);
}

TEST_F(NSStringDrawingTest, ZeroSizeIsNoLimit) {
  // Both sides at 0 become no limit, which must equal a width that is merely too large to matter.
  EXPECT_EQ(measure(kLong, {0, 0}), measure(kLong, {kWide, kWide}));
}

TEST_F(NSStringDrawingTest, EmptyTextHasNoSize) {
  EXPECT_EQ(boundingRectWithSize("", {100, 100}, kLines, font(15)), CGRect());
  EXPECT_EQ(sizeWithAttributes("", font(15)), CGSize());
  // An empty text keeps the origin of the bounds, (5, 5), and loses only the size, whereas
  // boundingRectWithSize above gives an all-zero rectangle.
  EXPECT_EQ(textRectForBounds(NSAttributedString(""), {5, 5, 100, 100}, 0), CGRect(5, 5, 0, 0));
}

TEST_F(NSStringDrawingTest, WithoutLineFragmentOriginOneLineFromTheBaseline) {
  // Options of 0 select the single-line branch, so the width of 120 must not wrap the text; the
  // last check expects a wider result.
  const CGRect rect = boundingRectWithSize(kLong, {120, kWide}, 0, font(15));
  EXPECT_NEAR(rect.origin.y, -UIFont::systemFontOfSize(15)->ascender(), 1e-6);
  EXPECT_NEAR(rect.size.height, line_, 1e-6);
  EXPECT_GT(rect.size.width, 120);
}

TEST_F(NSStringDrawingTest, LinesBreakOnlyAtLineBreaksWithoutAWidth) {
  const CGSize size = sizeWithAttributes("one\ntwo\nthree", font(15));
  EXPECT_NEAR(size.height, 3 * line_, 1e-6);
  // The width is that of the widest line, "three", not the sum of the lines.
  EXPECT_NEAR(size.width, sizeWithAttributes("three", font(15)).width, 1e-6);
}

TEST_F(NSStringDrawingTest, MeasuresDoNotDependOnTheScreenScale) {
  setGraphicsMainScreenScale(1);
  const CGSize atOne = measure(kLong, {120, kWide});
  setGraphicsMainScreenScale(3);
  // Exact equality is expected because boundingRectWithSize neither reads the screen scale nor
  // rounds to pixels.
  EXPECT_EQ(measure(kLong, {120, kWide}), atOne);
}

TEST_F(NSStringDrawingTest, BiggerFontsAndAttributedRunsMeasureLarger) {
  EXPECT_GT(measure("abc", {kWide, kWide}, kLines, 30).width, measure("abc", {kWide, kWide}).width);
  NSMutableAttributedString mixed("abcabc", font(15));
  const CGSize plain = sizeOfAttributedString(mixed);
  // Enlarges the second "abc" alone. The line grows in height as well, since its tallest run
  // decides it.
  mixed.addAttributes(font(30), {3, 3});
  const CGSize bigger = sizeOfAttributedString(mixed);
  EXPECT_GT(bigger.width, plain.width);
  EXPECT_GT(bigger.height, plain.height);
}

TEST_F(NSStringDrawingTest, TruncatingParagraphStylesStayOnOneLine) {
  for (NSLineBreakMode mode :
       {NSLineBreakMode::kByTruncatingTail, NSLineBreakMode::kByTruncatingHead,
        NSLineBreakMode::kByTruncatingMiddle, NSLineBreakMode::kByClipping}) {
    // boundingRectWithSize follows the paragraph's own mode, so these four modes stay on one line
    // despite the unlimited height. Character wrapping, checked after the loop, does break the
    // same text.
    const CGRect rect = boundingRectWithSize(styled(kLong, mode), {120, kWide}, kLines);
    EXPECT_NEAR(rect.size.height, line_, 1e-6) << static_cast<int>(mode);
    EXPECT_LE(rect.size.width, 120) << static_cast<int>(mode);
  }
  const CGRect chars =
      boundingRectWithSize(styled(kLong, NSLineBreakMode::kByCharWrapping), {120, kWide}, kLines);
  EXPECT_GT(chars.size.height, line_);
}

TEST_F(NSStringDrawingTest, LabelRectHonoursTheLineCount) {
  setGraphicsMainScreenScale(2);
  const NSAttributedString text = styled(kLong, NSLineBreakMode::kByTruncatingTail);
  // The height of 1000 is far more than the text needs, which leaves the line count as the limit
  // under test.
  const CGRect bounds{10, 20, 120, 1000};
  const CGRect one = textRectForBounds(text, bounds, 1);
  const CGRect two = textRectForBounds(text, bounds, 2);
  const CGRect any = textRectForBounds(text, bounds, 0);
  EXPECT_EQ(one.origin, CGPointMake(10, 20));
  // At scale 2 pixels are half points, so the height is rounded up to the next half: 17.2 would
  // become ceil(34.4) / 2 = 17.5.
  EXPECT_NEAR(one.size.height, std::ceil(line_ * 2) / 2, 1e-9) << "rounded up to pixels";
  EXPECT_GT(two.size.height, one.size.height);
  EXPECT_GT(any.size.height, two.size.height);
  EXPECT_LE(any.size.width, 120);
  // The label wraps although the style truncates: only its last line is cut.
  EXPECT_EQ(textRectForBounds(text, bounds, 100), any);
}

TEST_F(NSStringDrawingTest, LabelRectKeepsToWholeLinesOfTheBounds) {
  setGraphicsMainScreenScale(1);
  const NSAttributedString text(kLong, font(15));
  // Room for two and a half lines gives two lines, and the result is then rounded up to a whole
  // pixel at scale 1.
  const CGRect fits = textRectForBounds(text, {0, 0, 120, 2.5 * line_}, 0);
  EXPECT_EQ(fits.size.height, std::ceil(2 * line_));
  const CGRect tooLow = textRectForBounds(text, {0, 0, 120, 5}, 0);
  EXPECT_EQ(tooLow.size.height, 5) << "one line, capped at the bounds";
  // The whole-pixel rounding of the width, too.
  const CGRect word = textRectForBounds(NSAttributedString("word", font(15)), {0, 0, 200, 200}, 1);
  // The word is far narrower than 200, so the cap does not apply and the rounding is seen by
  // itself.
  EXPECT_EQ(word.size.width, std::ceil(sizeWithAttributes("word", font(15)).width));
}

TEST_F(NSStringDrawingTest, DrawingInksInsideTheRectOnly) {
  const NSAttributedString text(kLong, {.font = UIFont::systemFontOfSize(15),
                                        .foregroundColor = UIColor::colorWithRed(1, 0, 0)});
  // Spans x from 10 to 90 and two lines from y = 10, leaving a margin on all four sides of the
  // canvas where stray ink would show.
  const CGRect rect{10, 10, 80, 2 * line_};
  auto image = drawText(text, rect, {120, 120});
  EXPECT_TRUE(qktest::anyInk(*image, 10, 10, 90, 10 + static_cast<int>(line_)));
  EXPECT_TRUE(
      qktest::anyInk(*image, 10, 10 + static_cast<int>(line_), 90, static_cast<int>(rect.maxY())));
  EXPECT_FALSE(qktest::anyInk(*image, 0, 0, 120, 10));
  EXPECT_FALSE(qktest::anyInk(*image, 0, 0, 10, 120));
  EXPECT_FALSE(qktest::anyInk(*image, 90, 0, 120, 120));
  // Starts at the rounded-up bottom edge, since a pixel row that the rectangle covers in part may
  // still hold ink.
  EXPECT_FALSE(qktest::anyInk(*image, 0, static_cast<int>(std::ceil(rect.maxY())), 120, 120));

  // The ink has the text's colour.
  bool red = false;
  for (int y = 10; y < 30 && !red; ++y) {
    // Looks for one fully covered pixel of opaque red; glyph edges are blended with the background
    // and would not match exactly.
    for (int x = 10; x < 90 && !red; ++x) red = image->pixelAt(x, y) == 0xFFFF0000;
  }
  EXPECT_TRUE(red);
}

TEST_F(NSStringDrawingTest, ChineseTextDrawsInk) {
  auto image = drawText(NSAttributedString("中文", font(20)), {0, 0, 60, 30}, {60, 30});
  EXPECT_TRUE(qktest::anyInk(*image, 0, 0, 60, 30));
}

TEST_F(NSStringDrawingTest, AttachmentsTakeTheirBoundsAndDrawTheirImage) {
  auto attachment = std::make_shared<NSTextAttachment>();
  attachment->image = qktest::solidImage({20, 10}, UIColor::colorWithRed(0, 0, 1));
  // The bounds differ from the image's 20 by 10, so the added width of 24 shows that the bounds,
  // not the image, set the space taken.
  attachment->bounds = {0, 0, 24, 12};
  auto text = NSMutableAttributedString::make("ab", font(15));
  const CGFloat plainWidth = boundingRectWithSize(*text, {kWide, kWide}, kLines).size.width;
  text->appendAttributedString(*NSAttributedString::attributedStringWithAttachment(attachment));
  const CGSize size = boundingRectWithSize(*text, {kWide, kWide}, kLines).size;
  EXPECT_NEAR(size.width, plainWidth + 24, 0.5);

  // Alone, the image sits on the baseline, scaled to the bounds.
  auto alone = NSAttributedString::attributedStringWithAttachment(attachment);
  auto image = drawText(*alone, {0, 0, 60, 40}, {60, 40});
  bool blue = false;
  for (int y = 0; y < 40 && !blue; ++y) {
    for (int x = 0; x < 24 && !blue; ++x) blue = image->pixelAt(x, y) == 0xFF0000FF;
  }
  EXPECT_TRUE(blue);
  // Starts one pixel past the 24 point width, so a blended right edge does not count as ink
  // outside the bounds.
  EXPECT_FALSE(qktest::anyInk(*image, 25, 0, 60, 40));
}

TEST_F(NSStringDrawingTest, DrawingWithoutContextDoesNothing) {
  // Makes sure no earlier test left a context open, as the calls below would then draw into it.
  // They have nothing to check beyond returning normally.
  ASSERT_FALSE(UIGraphicsGetCurrentContext());
  drawInRect("text", {0, 0, 10, 10}, font(15));
  drawAtPoint("text", {0, 0}, font(15));
}

}  // namespace
}  // namespace platform
