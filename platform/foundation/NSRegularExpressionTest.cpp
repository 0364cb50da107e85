/*
 * Checks compile errors, finding a pattern against matching the entire text, the unit in which
 * ranges count, malformed UTF-8 and runaway patterns. Each test compiles its own expressions, so
 * none relies on another having run.
 */
#include "platform/foundation/NSRegularExpression.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using platform::NSRegularExpression;

TEST(NSRegularExpressionTest, BadPatternGivesNoExpressionAndAnError) {
  std::optional<platform::Error> error;
  EXPECT_EQ(NSRegularExpression::regularExpressionWithPattern("a(b", 0, &error), nullptr);
  ASSERT_TRUE(error.has_value());
  EXPECT_EQ(error->domain, "NSCocoaErrorDomain");
  EXPECT_EQ(error->code, 2048);

  // Reuses `error`, still filled by the failure above, to show that a successful call empties it.
  auto good = NSRegularExpression::regularExpressionWithPattern("a(b)", 0, &error);
  ASSERT_NE(good, nullptr);
  EXPECT_FALSE(error.has_value());
  EXPECT_EQ(good->pattern(), "a(b)");
}

TEST(NSRegularExpressionTest, EntireMatchAgainstFind) {
  struct Case {
    const char* pattern;
    uint64_t options;
    const char* text;
    bool entire;
    // Counts empty matches too: the empty pattern is found once in the empty text, with length 0.
    size_t matches;
  } cases[] = {
      {"\\d+", 0, "123", true, 1},
      {"\\d+", 0, "a123", false, 1},  // found, but not the whole text
      {"\\d+", 0, "1 2 3", false, 3},
      {"^\\.", 0, ".hidden", false, 1},
      {"^\\.", 0, "a.b", false, 0},
      {"abc", NSRegularExpression::kCaseInsensitive, "ABC", true, 1},
      {"abc", 0, "ABC", false, 0},
      {"a.c", NSRegularExpression::kIgnoreMetacharacters, "abc", false, 0},
      {"a.c", NSRegularExpression::kIgnoreMetacharacters, "a.c", true, 1},
      {"a.b", 0, "a\nb", false, 0},
      {"a.b", NSRegularExpression::kDotMatchesLineSeparators, "a\nb", true, 1},
      {"^b$", 0, "a\nb", false, 0},
      {"^b$", NSRegularExpression::kAnchorsMatchLines, "a\nb", false, 1},
      {"a b # comment", NSRegularExpression::kAllowCommentsAndWhitespace, "ab", true, 1},
      {"", 0, "", true, 1},
  };
  for (const auto& c : cases) {
    auto re = NSRegularExpression::regularExpressionWithPattern(c.pattern, c.options);
    ASSERT_NE(re, nullptr) << c.pattern;
    EXPECT_EQ(re->matchesEntireString(c.text), c.entire) << c.pattern << " / " << c.text;
    EXPECT_EQ(re->numberOfMatchesInString(c.text), c.matches) << c.pattern << " / " << c.text;
  }
}

TEST(NSRegularExpressionTest, RangesCountUTF16Units) {
  auto re = NSRegularExpression::regularExpressionWithPattern("b+");
  ASSERT_NE(re, nullptr);
  // "😀" is two UTF-16 units, "中" one.
  auto range = re->rangeOfFirstMatchInString("😀中bb");
  ASSERT_TRUE(range.has_value());
  // The emoji takes units 0 and 1 and the next character unit 2, so the two b's start at 3.
  // Counted in UTF-8 bytes they would start at 7.
  EXPECT_EQ(*range, (NSRegularExpression::Range{3, 2}));
  EXPECT_EQ(re->rangeOfFirstMatchInString("none"), std::nullopt);

  auto any = NSRegularExpression::regularExpressionWithPattern("^.$");
  EXPECT_TRUE(any->matchesEntireString("😀"));  // one character, not two
}

TEST(NSRegularExpressionTest, MalformedUTF8IsReadAsReplacementCharacters) {
  auto re = NSRegularExpression::regularExpressionWithPattern("a\\x{FFFD}b");
  ASSERT_NE(re, nullptr);
  // The literal is split because "\xffb" would read the b as a further hex digit. The lone byte
  // 0xff becomes a single U+FFFD.
  EXPECT_TRUE(
      re->matchesEntireString(std::string("a\xff"
                                          "b")));
}

TEST(NSRegularExpressionTest, RunawayBacktrackingEndsAsNoMatch) {
  // A run of n a's can be divided among the nested repeats in 2^(n-1) ways, and the closing "!"
  // makes each of them fail at `$`. Forty a's give 2^39, about 550 billion, against a limit of
  // some twenty million operations.
  auto re = NSRegularExpression::regularExpressionWithPattern("(a+)+$");
  ASSERT_NE(re, nullptr);
  const std::string text = std::string(40, 'a') + "!";
  EXPECT_FALSE(re->matchesEntireString(text));
  EXPECT_EQ(re->numberOfMatchesInString(text), 0u);
  EXPECT_TRUE(re->matchesEntireString("aaaa"));  // the expression stays usable
}

}  // namespace
