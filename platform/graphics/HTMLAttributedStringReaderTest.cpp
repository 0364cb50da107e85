/*
 * Checks the reader from outside, by the string it returns and the attributes at chosen
 * characters. The fixture's read() does the parsing and at() finds the attributes by a piece of
 * text, so most cases name a snippet and what it should look like. The later tests cover line
 * breaks and white space, positions in UTF-16 units, input that is empty or not UTF-8, and the
 * promise that parsing opens no connection.
 */
#include "platform/graphics/HTMLAttributedStringReader.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/Listener.h"

namespace platform {
namespace {

class HTMLAttributedStringReaderTest : public ::testing::Test {
 protected:
  static std::shared_ptr<NSAttributedString> read(const std::string& html) {
    auto text = HTMLAttributedStringReader::read(html);
    EXPECT_TRUE(text) << html;
    // After a failure the test goes on with an empty text, so callers may dereference the result
    // without a check.
    return text ? text : NSAttributedString::make("");
  }

  // The attributes of the first character of `part` in the text.
  static NSAttributes at(const NSAttributedString& text, const std::string& part) {
    // find() counts UTF-8 bytes while attributes are looked up by UTF-16 index, so the loop below
    // converts: after one Chinese character, byte 3 is index 1. Only the first occurrence counts,
    // so the part must not appear earlier in the text.
    size_t byte = text.string().find(part);
    EXPECT_NE(byte, std::string::npos) << part;
    size_t index = 0;
    while (text.byteOffsetOfIndex(index) < byte) ++index;
    return text.attributesAtIndex(index);
  }
};

TEST_F(HTMLAttributedStringReaderTest, PlainTextIsTheSystemFontOfTwelvePointsInBlack) {
  auto text = read("<html><body><p>Hello &amp; good&#x4E2D;</p></body></html>");
  // Both entities are decoded, and the line break at the end comes from closing the paragraph.
  EXPECT_EQ(text->string(), "Hello & good\u4E2D\n");
  NSAttributes attributes = text->attributesAtIndex(0);
  ASSERT_TRUE(attributes.font);
  EXPECT_EQ(attributes.font->familyName(), UIFont::kSystemFamily);
  EXPECT_EQ(attributes.font->pointSize(), 12);
  EXPECT_FALSE(attributes.font->isBold());
  EXPECT_FALSE(attributes.font->isItalic());
  EXPECT_EQ(attributes.foregroundColor, UIColor::blackColor());
  EXPECT_FALSE(attributes.link);
  EXPECT_FALSE(attributes.backgroundColor);
}

TEST_F(HTMLAttributedStringReaderTest, BoldAndItalicElementsChooseTheFont) {
  // Each element holds a different letter, so that at() can find its run. None of them is a block,
  // so no line breaks appear.
  auto text = read("r<b>b</b><strong>s</strong><i>i</i><em>e</em><b><em>x</em></b>");
  EXPECT_EQ(text->string(), "rbsiex");
  struct Case {
    const char* part;
    bool bold;
    bool italic;
  };
  for (const Case& c : {Case{"r", false, false}, Case{"b", true, false}, Case{"s", true, false},
                        Case{"i", false, true}, Case{"e", false, true}, Case{"x", true, true}}) {
    SCOPED_TRACE(c.part);
    auto font = at(*text, c.part).font;
    ASSERT_TRUE(font);
    EXPECT_EQ(font->isBold(), c.bold);
    EXPECT_EQ(font->isItalic(), c.italic);
    EXPECT_EQ(font->pointSize(), 12);
  }
}

TEST_F(HTMLAttributedStringReaderTest, ColoursOfFontElementsAndStyles) {
  const UIColor red = UIColor::colorWithRed(1, 0, 0);
  const UIColor green = UIColor::colorWithRed(0, 1, 0);
  const UIColor blue = UIColor::colorWithRed(0, 0, 1);
  struct Case {
    const char* html;
    std::optional<UIColor> color;
    std::optional<UIColor> background;
  };
  // Black as the expected colour means that the value was refused or that none was given; empty
  // braces mean no background.
  const Case cases[] = {
      {"<font color=\"#ff0000\">x</font>", red, {}},
      {"<font color=\"#0F0\">x</font>", green, {}},
      {"<font color=\"Blue\">x</font>", blue, {}},
      {"<font color=\"00ff00\">x</font>", green, {}},  // bare digits, as browsers take them
      {"<span style=\"color: rgb(0, 0, 255)\">x</span>", blue, {}},
      {"<span style=\"color:rgba(255,0,0,0.5)\">x</span>", UIColor::colorWithRed(1, 0, 0, 0.5), {}},
      {"<span style=\"COLOR: red; background-color: #0000ff\">x</span>", red, blue},
      {"<p style=\"background: lime\">x</p>", UIColor::blackColor(), green},
      {"<font color=\"nonsense\">x</font>", UIColor::blackColor(), {}},
      {"<span style=\"color: 00ff00\">x</span>", UIColor::blackColor(), {}},  // CSS wants the #
      {"<font color=\"red\"><span style=\"color:#00f\">x</span></font>",
       blue,
       {}},  // innermost wins
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.html);
    auto text = read(c.html);
    NSAttributes attributes = at(*text, "x");
    EXPECT_EQ(attributes.foregroundColor, c.color);
    EXPECT_EQ(attributes.backgroundColor, c.background);
  }
}

TEST_F(HTMLAttributedStringReaderTest, LinksCarryTheirAddress) {
  auto text = read(
      "see <a href=\"https://host.test/a?b=1&amp;c=2\">this</a> and "
      "<a href=\"x\"><font color=\"red\">that</font></a> <a name=\"n\">here</a>");
  EXPECT_EQ(text->string(), "see this and that here");
  // The address is expected with its &amp; decoded to a plain &.
  NSAttributes link = at(*text, "this");
  EXPECT_EQ(link.link, "https://host.test/a?b=1&c=2");
  EXPECT_EQ(link.underlineStyle, 1);
  EXPECT_EQ(link.foregroundColor, UIColor::colorWithRed(0, 0, 238 / 255.0));
  // The <font> inside the link replaces the blue, while the address stays with the text.
  EXPECT_EQ(at(*text, "that").foregroundColor, UIColor::colorWithRed(1, 0, 0));
  EXPECT_EQ(at(*text, "that").link, "x");
  EXPECT_FALSE(at(*text, "see").link);
  EXPECT_FALSE(at(*text, "here").link);  // an anchor without an address
  // The space after </a> belongs to the text outside the link, so it must not be underlined or
  // clickable.
  EXPECT_FALSE(at(*text, " and").link);
}

TEST_F(HTMLAttributedStringReaderTest, LineBreaksAndWhiteSpace) {
  struct Case {
    const char* html;
    const char* text;
  };
  // In "lead<p>para</p>tail" the paragraph breaks the line on both sides, but nothing follows
  // "tail" because <body> is not among the blocks. With <div><p> the two closing tags give one
  // break, as the second finds itself at the start of a line.
  const Case cases[] = {
      {"a<br>b<br/><br>c", "a\nb\n\nc"},
      {"<p>one</p><p>two</p>", "one\ntwo\n"},
      {"lead<p>para</p>tail", "lead\npara\ntail"},
      {"<div><p>nested</p></div><ul><li>x</li><li>y</li></ul>", "nested\nx\ny\n"},
      {"  a \n\t b  ", "a b"},
      {"<p>  a  </p>  <p> b</p>", "a\nb\n"},
      {"a<b> b </b>c", "a b c"},
      {"x&nbsp;&nbsp;y", "x\u00A0\u00A0y"},
      {"<html><head><title>T</title><style>p{color:red}</style></head>"
       "<body>x<script>var y = 1;</script></body></html>",
       "x"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(read(c.html)->string(), c.text) << c.html;
  }
}

TEST_F(HTMLAttributedStringReaderTest, RangesCountUTF16Units) {
  auto text = read("\u4E2D\U0001F600<b>b</b>");
  // The string takes 3 + 4 + 1 = 8 bytes, so a length counted in bytes would fail here, and one
  // counted in characters would give 3.
  ASSERT_EQ(text->length(), 4u);  // one, two (a surrogate pair), one
  // Index 2 is the second half of the pair and still belongs to the plain text; the bold letter
  // starts at 3.
  EXPECT_FALSE(text->attributesAtIndex(2).font->isBold());
  EXPECT_TRUE(text->attributesAtIndex(3).font->isBold());
}

TEST_F(HTMLAttributedStringReaderTest, EmptyReadsEmptyAndBytesThatAreNotUTF8ReadNothing) {
  auto empty = HTMLAttributedStringReader::read("");
  // Empty input gives a text of length 0, which callers can tell from the null returned for bytes
  // that cannot be read.
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->length(), 0u);
  // E9 opens a three-byte sequence in UTF-8, but the string ends there.
  EXPECT_FALSE(HTMLAttributedStringReader::read("caf\xE9"));
  EXPECT_FALSE(HTMLAttributedStringReader::read("\xED\xA0\x80"));  // a lone surrogate
}

TEST_F(HTMLAttributedStringReaderTest, NothingIsLoadedFromOutside) {
  // A listener that every reference of the document names: a connection
  // attempt would wait in its backlog.
  qktest::Listener listener;
  // Without a port nothing could connect, and the check at the end would pass without proving
  // anything.
  ASSERT_NE(listener.port(), 0);
  const std::string url = listener.url("/x");

  // The same address stands in the document type, a style sheet, a script, an image, a frame and a
  // CSS background, so one listener watches all of them. The undefined entity must not stop the
  // parse either.
  auto text = HTMLAttributedStringReader::read(
      "<!DOCTYPE html PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"" + url +
      "\">"
      "<html><head><link rel=\"stylesheet\" href=\"" +
      url +
      "\">"
      "<script src=\"" +
      url +
      "\"></script></head><body>"
      "<img src=\"" +
      url + "\"><iframe src=\"" + url +
      "\"></iframe>"
      "<p style=\"background: url(" +
      url + ")\">x &ent; y</p></body></html>");
  ASSERT_TRUE(text);
  // Finding the body text shows that the document was really parsed, so the silence of the
  // listener means something.
  EXPECT_NE(text->string().find("x"), std::string::npos);

  EXPECT_FALSE(listener.wasContacted()) << "something connected";
}

}  // namespace
}  // namespace platform
