/*
 * Checks attributed strings through their public methods, mostly with texts that mix 1-, 3- and
 * 4-byte characters, so that byte offsets and UTF-16 indices differ. The cases follow lengths and
 * cuts first, then how runs split, join and move under edits, and last how fonts and named objects
 * compare. Many checks look at the number of runs, because a wrong comparison or a missed join
 * shows there first. Within a test the edits build on one another, so a changed step shifts the
 * indices expected after it.
 */
#include "platform/graphics/NSAttributedString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

const UIColor textRed = UIColor::colorWithRed(1, 0, 0);
const UIColor textBlue = UIColor::colorWithRed(0, 0, 1);

// "中文" is 2 units, the emoji 2 (a surrogate pair), the letters 1 each.
const std::string kMixed = "中文😀ab";

// Copies ranges and printed attributes out of the text, so the result does not change with later
// edits.
std::vector<std::pair<NSRange, std::string>> runsOf(const NSAttributedString& text) {
  std::vector<std::pair<NSRange, std::string>> runs;
  for (const auto& run : text.runs()) runs.push_back({run.range, run.attributes.description()});
  return runs;
}

TEST(NSAttributedStringTest, LengthsCountUTF16Units) {
  struct Case {
    std::string text;
    size_t length;
  };
  // The stray byte and the letter are separate literals because a hex escape takes every hex digit
  // that follows, and "a" is one.
  for (const Case& c : {Case{"", 0}, Case{"abc", 3}, Case{"中文", 2}, Case{"😀", 2}, Case{kMixed, 6},
                        Case{"\xFF"
                             "a",
                             2}}) {  // a stray byte counts as one replacement character
    EXPECT_EQ(NSAttributedString(c.text).length(), c.length) << c.text;
  }
}

TEST(NSAttributedStringTest, SubstringsCutAtUnitRanges) {
  // The string holds 12 bytes for its 6 units: three for each of the first two characters, four
  // for the emoji and one for each letter.
  NSAttributedString text(kMixed);
  struct Case {
    NSRange range;
    std::string part;
  };
  const Case cases[] = {
      {{0, 1}, "中"},   {{1, 1}, "文"}, {{2, 2}, "😀"}, {{4, 2}, "ab"},
      {{0, 6}, kMixed}, {{5, 10}, "b"}, {{9, 2}, ""},  {{2, 1}, ""},  // half a pair is none of it
  };
  // For {2, 1} both ends resolve to the emoji's first byte, so nothing lies between them; {5, 10}
  // is cut to {5, 1} and {9, 2} to the empty range at 6.
  for (const Case& c : cases) EXPECT_EQ(text.substring(c.range), c.part) << c.range.description();
}

TEST(NSAttributedStringTest, AddAttributesSplitsAndMergesRuns) {
  NSMutableAttributedString text(kMixed, {.font = UIFont::systemFontOfSize(12)});
  text.addAttributes({.foregroundColor = textRed}, {2, 2});  // the emoji
  ASSERT_EQ(text.runs().size(), 3u);
  EXPECT_EQ(text.runs()[0].range, NSMakeRange(0, 2));
  EXPECT_EQ(text.runs()[1].range, NSMakeRange(2, 2));
  EXPECT_EQ(text.runs()[2].range, NSMakeRange(4, 2));
  EXPECT_TRUE(text.runs()[1].attributes.font) << "adding keeps the font";
  EXPECT_EQ(text.runs()[1].attributes.foregroundColor, textRed);

  // The same colour over the rest joins the runs again.
  text.addAttributes({.foregroundColor = textRed}, {0, 2});
  // The red now covers {0, 2}, {2, 2} and {4, 2} with the same font, so nothing tells the three
  // runs apart.
  text.addAttributes({.foregroundColor = textRed}, {4, 2});
  ASSERT_EQ(text.runs().size(), 1u);
  EXPECT_EQ(text.runs()[0].range, NSMakeRange(0, 6));

  // Ranges past the end are cut to it.
  text.addAttributes({.link = "https://example.com"}, {5, 100});
  EXPECT_EQ(text.runs().back().range, NSMakeRange(5, 1));
}

TEST(NSAttributedStringTest, AttributesAtIndexGiveTheirRun) {
  NSMutableAttributedString text(kMixed);
  // Leaves the runs {0, 1}, {1, 3} and {4, 2}. Index 3 is the second half of the emoji, and index
  // 4 is the blue run's end, which belongs to the run after it.
  text.addAttributes({.backgroundColor = textBlue}, {1, 3});
  struct Case {
    size_t index;
    bool blue;
    NSRange run;
  };
  for (const Case& c : {Case{0, false, {0, 1}}, Case{1, true, {1, 3}}, Case{3, true, {1, 3}},
                        Case{4, false, {4, 2}}}) {
    NSRange effective;
    const NSAttributes attributes = text.attributesAtIndex(c.index, &effective);
    EXPECT_EQ(attributes.backgroundColor.has_value(), c.blue) << c.index;
    EXPECT_EQ(effective, c.run) << c.index;
  }
  // Index 6 is the length, one past the last unit, so no run holds it.
  EXPECT_TRUE(text.attributesAtIndex(6).empty());
}

TEST(NSAttributedStringTest, EnumerationCutsRunsToTheRange) {
  NSMutableAttributedString text("abcdef");
  text.addAttributes({.foregroundColor = textRed}, {2, 2});
  std::vector<NSRange> seen;
  // The range ends at 5, so the first run {0, 2} is cut to {1, 1} and the last, {4, 2}, to {4, 1}.
  text.enumerateAttributes(
      {1, 4}, [&](const NSAttributes&, NSRange range, bool&) { seen.push_back(range); });
  EXPECT_EQ(seen, (std::vector<NSRange>{{1, 1}, {2, 2}, {4, 1}}));

  seen.clear();
  text.enumerateAttributes({0, 6}, [&](const NSAttributes&, NSRange range, bool& stop) {
    seen.push_back(range);
    stop = true;
  });
  EXPECT_EQ(seen.size(), 1u);
}

TEST(NSAttributedStringTest, SetAndRemoveReplaceAttributes) {
  NSMutableAttributedString text(
      "abcd", {.font = UIFont::systemFontOfSize(12), .foregroundColor = textRed});
  // Unlike addAttributes, this drops the font over the first two letters; the last two keep
  // theirs, as the checks on index 3 show.
  text.setAttributes({.foregroundColor = textBlue}, {0, 2});
  EXPECT_FALSE(text.attributesAtIndex(0).font);
  EXPECT_EQ(text.attributesAtIndex(0).foregroundColor, textBlue);
  text.removeAttribute(NSAttributeKey::kForegroundColor, {0, 4});
  EXPECT_FALSE(text.attributesAtIndex(3).foregroundColor);
  EXPECT_TRUE(text.attributesAtIndex(3).font);
}

TEST(NSAttributedStringTest, EditsMoveTheRunsAfterThem) {
  NSMutableAttributedString text("ab", {.foregroundColor = textRed});
  text.appendAttributedString(NSAttributedString("😀", {.foregroundColor = textBlue}));
  text.appendAttributedString(NSAttributedString("cd", {.foregroundColor = textRed}));
  EXPECT_EQ(text.string(), "ab😀cd");
  EXPECT_EQ(runsOf(text).size(), 3u);
  EXPECT_EQ(text.runs()[2].range, NSMakeRange(4, 2));

  // An attributed insertion brings its own attributes, here none, instead of taking the
  // neighbour's. The letters after it move up by one: the emoji is now at {3, 2} and "c" at 5.
  text.insertAttributedString(NSAttributedString("中"), 0);
  EXPECT_EQ(text.string(), "中ab😀cd");
  EXPECT_TRUE(text.attributesAtIndex(0).empty());
  EXPECT_EQ(text.attributesAtIndex(5).foregroundColor, textRed);

  text.deleteCharactersInRange({3, 2});  // the emoji
  EXPECT_EQ(text.string(), "中abcd");
  ASSERT_EQ(text.runs().size(), 2u);  // the reds met and merged
  EXPECT_EQ(text.runs()[1].range, NSMakeRange(1, 4));

  // Plain replacement text takes the first replaced character's attributes.
  text.replaceCharactersInRange({2, 1}, "XYZ");
  EXPECT_EQ(text.string(), "中aXYZcd");
  EXPECT_EQ(text.attributesAtIndex(3).foregroundColor, textRed);
  // Inserted at a run's end, it takes the character before.
  text.replaceCharactersInRange({1, 0}, "_");
  EXPECT_TRUE(text.attributesAtIndex(1).empty());
}

TEST(NSAttributedStringTest, SubstringsAndCopiesKeepAttributes) {
  NSMutableAttributedString text(kMixed);
  text.addAttributes({.foregroundColor = textRed}, {2, 3});
  // The colour covers {2, 3} of the whole text. Counted from the part's start at 1 that is {1, 3}:
  // the emoji and the "a".
  auto part = text.attributedSubstringFromRange({1, 4});
  EXPECT_EQ(part->string(), "文😀a");
  ASSERT_EQ(part->runs().size(), 2u);
  EXPECT_EQ(part->runs()[1].range, NSMakeRange(1, 3));

  auto copy = text.copy();
  text.deleteCharactersInRange({0, 6});
  EXPECT_EQ(copy->string(), kMixed);
  // The characters match but the copy is coloured, so it must not equal a plain text.
  EXPECT_FALSE(copy->isEqualToAttributedString(NSAttributedString(kMixed)));
  EXPECT_TRUE(copy->isEqualToAttributedString(*copy->mutableCopy()));
  // Deleting everything leaves no runs, the same state as a text built from an empty string.
  EXPECT_TRUE(text.isEqualToAttributedString(NSAttributedString("")));
}

TEST(NSAttributedStringTest, FontsCompareByValueInRuns) {
  NSMutableAttributedString text("ab", {.font = UIFont::systemFontOfSize(12)});
  text.addAttributes({.font = UIFont::systemFontOfSize(12)}, {1, 1});  // another object, same font
  EXPECT_EQ(text.runs().size(), 1u);
}

TEST(NSAttributedStringTest, NamedAttributesHoldObjectsByIdentity) {
  auto text = NSMutableAttributedString::make("abcdef");
  auto one = std::make_shared<Object>();
  auto two = std::make_shared<Object>();
  text->addAttribute("Mention", one, {1, 2});
  text->addAttribute("Mention", two, {3, 2});
  // The four runs are {0, 1} without a name, {1, 2} with one, {3, 2} with two and {5, 1} without.
  ASSERT_EQ(text->runs().size(), 4u);  // equal only when the same object
  EXPECT_EQ(text->attributesAtIndex(2).named.at("Mention"), one);
  // An empty range at 2 takes its attributes from index 1, which holds the first object; the new
  // letter then sits at index 2.
  text->replaceCharactersInRange({2, 0}, "x");  // takes the run's attributes
  EXPECT_EQ(text->attributesAtIndex(2).named.at("Mention"), one);
  text->removeAttribute("Mention", {0, text->length()});
  // With the name gone every run is empty and equal, so they join into one.
  EXPECT_EQ(text->runs().size(), 1u);
  text->addAttribute("Mention", nullptr, {0, 1});  // none removes
  EXPECT_TRUE(text->attributesAtIndex(0).empty());
}

}  // namespace
}  // namespace platform
