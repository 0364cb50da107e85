/*
 * Pins down which characters the component sets leave alone and which input the decoder and the
 * already-encoded check refuse. Both tests walk a table of cases and name the failing one in the
 * message.
 */
#include "platform/foundation/PercentEncoding.h"

#include <gtest/gtest.h>

namespace {

using platform::URLCharacterSet;

TEST(URLPercentEncodingTest, EachComponentSetKeepsItsOwnCharacters) {
  // The 33 printable ASCII characters that are neither letters nor digits, space included. Each
  // expected string therefore shows exactly what a set keeps and what it encodes, so a character
  // added to or dropped from one of these sets fails here.
  const std::string marks = "-._~!$&'()*+,;=:@/?#[]% \"<>\\^`{|}";
  struct Case {
    const char* name;
    const URLCharacterSet& set;
    const char* expected;
  } cases[] = {
      {"user", URLCharacterSet::URLUserAllowed(),
       "-._~!$&'()*+,;=%3A%40%2F%3F%23%5B%5D%25%20%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"host", URLCharacterSet::URLHostAllowed(),
       "-._~!$&'()*+,;=:%40%2F%3F%23[]%25%20%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"path", URLCharacterSet::URLPathAllowed(),
       "-._~!$&'()*+,%3B=:@/%3F%23%5B%5D%25%20%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"query", URLCharacterSet::URLQueryAllowed(),
       "-._~!$&'()*+,;=:@/?%23%5B%5D%25%20%22%3C%3E%5C%5E%60%7B%7C%7D"},
      {"fragment", URLCharacterSet::URLFragmentAllowed(),
       "-._~!$&'()*+,;=:@/?%23%5B%5D%25%20%22%3C%3E%5C%5E%60%7B%7C%7D"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::stringByAddingPercentEncodingWithAllowedCharacters(marks, c.set),
              c.expected)
        << c.name;
    // Letters and digits stay in these sets, while the two bytes of one non-ASCII character are
    // escaped separately.
    EXPECT_EQ(platform::stringByAddingPercentEncodingWithAllowedCharacters("aZ09\xC3\xA9", c.set),
              "aZ09%C3%A9")
        << c.name;
  }
}

TEST(URLPercentEncodingTest, DecodingRefusesMalformedEscapesAndNonUTF8) {
  using S = std::optional<std::string>;
  // Empty text decodes to an empty string, which is distinct from nullopt. "+" stays a plus, and
  // hexadecimal digits may be of either case. "%FF" is a well-formed escape, refused only because
  // the decoded byte is not UTF-8.
  struct Case {
    const char* text;
    S expected;
  } cases[] = {
      {"a%20b+c", "a b+c"},        {"%C3%a9", "\xC3\xA9"},   {"", ""},
      {"%", std::nullopt},         {"%4", std::nullopt},     {"%zz", std::nullopt},
      {"%FF", std::nullopt},       {"%C0%AF", std::nullopt},  // overlong "/"
      {"%ED%A0%80", std::nullopt},                            // a surrogate
  };
  for (const auto& c : cases) {
    EXPECT_EQ(platform::stringByRemovingPercentEncoding(c.text), c.expected) << c.text;
  }
  // "%" is not in the query set and passes only as the start of a full escape. "a%2" fails for its
  // missing digit, "a b" for the space.
  EXPECT_TRUE(
      platform::isPercentEncodedWithAllowedCharacters("a%20b", URLCharacterSet::URLQueryAllowed()));
  EXPECT_FALSE(
      platform::isPercentEncodedWithAllowedCharacters("a b", URLCharacterSet::URLQueryAllowed()));
  EXPECT_FALSE(
      platform::isPercentEncodedWithAllowedCharacters("a%2", URLCharacterSet::URLQueryAllowed()));
}

}  // namespace
