/*
 * Pins down the yes and no answers of the string validators, from regular expressions and whole
 * numbers to identity numbers, web URLs and emoji. Most tests walk a table of Case rows and print
 * the text of a row that fails. Where a validator has a WithString twin, the same rows run through
 * both, and the twin must also answer no for an absent text. Two tests go beyond single answers:
 * one changes the system time zone and puts it back, the other calls validators from eight threads
 * at once.
 */
#include "foundation/values/QKStringValidators.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/NSRegularExpression.h"
#include "platform/foundation/NSTimeZone.h"

namespace {

using namespace std::string_literals;

// One table row: the text handed to a validator and the answer it must give. The text is a
// std::string, so it can also hold bytes that are not valid UTF-8, which the identity number and
// emoji tables need.
struct Case {
  std::string text;
  bool yes;
};

TEST(QKStringValidatorsTest, RegularExpressions) {
  EXPECT_FALSE(qk_matchWithRegular("abc", ""));
  EXPECT_FALSE(qk_matchWithRegular("(null)", "(null)"));  // an empty pattern, by definition
  EXPECT_FALSE(qk_matchWithRegular("abc", std::nullopt));
  EXPECT_TRUE(qk_matchWithRegular("abc", "[a-c]+"));
  EXPECT_FALSE(qk_matchWithRegular("abcd", "[a-c]+"));  // the whole text must match
  EXPECT_FALSE(qk_matchWithRegular("abc", "a("));       // does not compile

  // This function searches instead of matching the whole text: the pattern finds the leading dot
  // of ".hidden" and the rest does not matter, while the dot in "a.b" is not at the start.
  EXPECT_TRUE(qk_matchWithRegexString(".hidden", "^\\."));
  EXPECT_FALSE(qk_matchWithRegexString("a.b", "^\\."));
  // The options reach the pattern: "abc" is found inside "xABCx" with kCaseInsensitive and not
  // without it.
  EXPECT_TRUE(
      qk_matchWithRegexString("xABCx", "abc", platform::NSRegularExpression::kCaseInsensitive));
  EXPECT_FALSE(qk_matchWithRegexString("xABCx", "abc"));
  // An unclosed bracket does not compile, and that counts as no match, not as an error.
  EXPECT_FALSE(qk_matchWithRegexString("abc", "[b"));
}

TEST(QKStringValidatorsTest, PureInt) {
  // Blanks around the number and one sign are accepted, but at least one digit must follow the
  // sign directly, so "-" and "+ 3" fail. The row of twenty nines exceeds the largest unsigned
  // 64-bit value, 18446744073709551615, and still passes: the answer is about the form, not about
  // whether the number fits a type. The last row holds full-width digits, which do not count.
  for (const auto& c : std::initializer_list<Case>{{"42", true},
                                                   {" -7 ", true},
                                                   {"+3", true},
                                                   {"\t12\n", true},
                                                   {"007", true},
                                                   {"99999999999999999999", true},
                                                   {"4.2", false},
                                                   {"", false},
                                                   {"12a", false},
                                                   {"0x10", false},
                                                   {"-", false},
                                                   {"+ 3", false},
                                                   {"1 2", false},
                                                   {"   ", false},
                                                   {"１２", false}}) {
    // The quotes make the blank and the empty row visible in a failure message.
    EXPECT_EQ(qk_isPureInt(c.text), c.yes) << '"' << c.text << '"';
  }
}

TEST(QKStringValidatorsTest, Email) {
  for (const auto& c :
       std::initializer_list<Case>{{"someone@example.com", true},
                                   {"Some.One@Example.COM", true},  // lower-cased first
                                   {"a+tag@mail.example.cn", true},
                                   {"user@localhost", false},  // no dot in the domain
                                   {"user@[192.168.1.20]", true},
                                   {"user@[256.1.1.1]", false},
                                   {"\"a@b\"@example.com", true},  // a quoted local part
                                   {"\"a b\"@example.com", false},
                                   {"two@@example.com", false},
                                   {"@example.com", false},
                                   {"user@example.com ", false},
                                   {"user@-example.com", false},
                                   {"", false}}) {
    EXPECT_EQ(qk_isEmail(c.text), c.yes) << c.text;
    EXPECT_EQ(qk_isEmailWithString(c.text), c.yes) << c.text;
  }
  EXPECT_FALSE(qk_isEmailWithString(std::nullopt));
}

TEST(QKStringValidatorsTest, MobileAndFixedLineNumbers) {
  // Eleven digits and nothing else: ten, twelve, a "+86" in front or a letter at the end all fail.
  // The leading digits count too, since 128 and 140 are refused while 138 and 147 pass.
  for (const auto& c : std::initializer_list<Case>{{"13812345678", true},
                                                   {"19912345678", true},
                                                   {"14712345678", true},
                                                   {"16612345678", true},
                                                   {"17712345678", true},
                                                   {"12812345678", false},
                                                   {"14012345678", false},
                                                   {"1381234567", false},
                                                   {"138123456789", false},
                                                   {"+8613812345678", false},
                                                   {"1381234567a", false},
                                                   {"", false}}) {
    EXPECT_EQ(qk_isMobilePhone(c.text), c.yes) << c.text;
    EXPECT_EQ(qk_isMobilePhoneWithString(c.text), c.yes) << c.text;
  }
  // The leading 0 is required: "1012345678" fails although "0201234567" passes with the same ten
  // digits. The accepted rows have ten to twelve digits, and the one with thirteen fails.
  for (const auto& c : std::initializer_list<Case>{{"01012345678", true},
                                                   {"057112345678", true},
                                                   {"0201234567", true},
                                                   {"010-12345678", false},
                                                   {"1012345678", false},
                                                   {"0101234567890", false},
                                                   {"", false}}) {
    EXPECT_EQ(qk_isTelNumber(c.text), c.yes) << c.text;
    EXPECT_EQ(qk_isTelNumberWithString(c.text), c.yes) << c.text;
  }
  EXPECT_FALSE(qk_isMobilePhoneWithString(std::nullopt));
  EXPECT_FALSE(qk_isTelNumberWithString(std::nullopt));
}

TEST(QKStringValidatorsTest, PersonID) {
  // The refused dates carry a correct check digit, so that the date alone decides. For 30 February
  // the weighted sum of the first 17 digits is 230, which leaves 10 modulo 11 and calls for the 2
  // that stands there. For 440304199001011233 the sum is 196, remainder 9, which calls for 3;
  // changing the 17th digit to 8 makes it 206, remainder 8, which calls for 4. A new row about
  // dates or regions needs its check digit worked out the same way.
  for (const auto& c :
       std::initializer_list<Case>{{"11010519491231002X", true},
                                   {"11010519491231002x", true},   // "x" where "X" is due
                                   {"440304199001011233", true},   // born on 1 January
                                   {"110105200910090017", true},   // 9 October
                                   {"440304199001011234", false},  // the check digit
                                   {"440304199001011283", false},  // one digit changed
                                   {"990304199001011230", false},  // no such region
                                   {"440304199002301232", false},  // 30 February
                                   {"310101200002290015", true},   // 29 February of a leap year
                                   {"310101190002290019", false},  // 1900 was no leap year
                                   {"110105491231002", true},      // 15 digits
                                   {"110105491231003", true},  // the old form had no check digit
                                   {"990105491231002", false},
                                   {"11010549123100", false},
                                   {"4403041990010112331", false},
                                   {"44030419900101123X", false},
                                   {"4403041990O1011233", false},  // a letter among the digits
                                   {"44030419900101123\xe4\xb8\x80", false},
                                   {"", false}}) {
    EXPECT_EQ(qk_isPersonID(c.text), c.yes) << c.text;
    EXPECT_EQ(qk_isPersonIDWithString(c.text), c.yes) << c.text;
  }
  EXPECT_FALSE(qk_isPersonIDWithString(std::nullopt));
}

// A birth date is a calendar day, not a moment. A check that went through local time could slip by
// a day in a zone far from UTC, and Kiritimati lies 14 hours ahead.
TEST(QKStringValidatorsTest, PersonIDBirthDateHoldsInEveryTimeZone) {
  auto saved = platform::NSTimeZone::systemTimeZone();
  for (const char* zone : {"Pacific/Kiritimati", "America/Sao_Paulo", "Asia/Shanghai", "UTC"}) {
    platform::NSTimeZone::setSystemTimeZone(platform::NSTimeZone::timeZoneWithName(zone));
    // EXPECT lets the loop go on after a failure; a failing ASSERT would leave the test before the
    // saved zone is put back.
    EXPECT_TRUE(qk_isPersonID("11010519491231002X")) << zone;
    EXPECT_FALSE(qk_isPersonID("440304199002301232")) << zone;
  }
  // Without this the tests that follow would run in UTC, the last zone of the list.
  platform::NSTimeZone::setSystemTimeZone(saved);
}

TEST(QKStringValidatorsTest, TestsMayRunOnManyThreads) {
  std::vector<std::thread> threads;
  // One counter per thread, all allocated before the first thread starts. Each thread writes its
  // own element, so no lock is needed.
  std::vector<int> failures(8, 0);
  for (size_t t = 0; t < failures.size(); ++t) {
    // The index is captured by value because the loop goes on changing it. The counters are
    // captured by reference, which holds because the threads are joined before the vector goes
    // away.
    threads.emplace_back([&failures, t] {
      for (int i = 0; i < 50; ++i) {
        // Each round pairs a text that must pass with one that must fail, so an answer mixed up
        // between threads shows in either direction.
        if (!qk_isEmail("someone@example.com") || qk_isEmail("someone@localhost")) ++failures[t];
        if (!qk_isPersonID("11010519491231002X") || qk_isPersonID("440304199002301232")) {
          ++failures[t];
        }
        if (!qk_isWebURL("https://a.b/c")) ++failures[t];
      }
    });
  }
  // The counters may be read only after the joins, and destroying a thread that is still joinable
  // would end the program.
  for (auto& thread : threads) thread.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

TEST(QKStringValidatorsTest, WebURL) {
  // The pattern covers the whole text, so words in front of the address or a blank inside it fail.
  // The scheme must be in lower case here, whereas qk_isHttpsAddress accepts any case. An
  // underscore in the host is accepted.
  for (const auto& c : std::initializer_list<Case>{{"https://a.b/c?d=1", true},
                                                   {"http://example.com", true},
                                                   {"https://a_b.c/path/to?x=y#frag", true},
                                                   {"ftp://a.b", false},
                                                   {"https://a b", false},
                                                   {"HTTPS://a.b", false},
                                                   {"see https://a.b", false},
                                                   {"https://", false},
                                                   {"", false}}) {
    EXPECT_EQ(qk_isWebURL(c.text), c.yes) << c.text;
  }
}

TEST(QKStringValidatorsTest, CaseAndCharacterTests) {
  EXPECT_TRUE(qk_isEqualIgnoreCaseToString("PDF", "pdf"));
  // Case is ignored beyond ASCII too.
  EXPECT_TRUE(qk_isEqualIgnoreCaseToString("ÄBC", "äbc"));
  EXPECT_FALSE(qk_isEqualIgnoreCaseToString("pdf", "pdfx"));
  // An empty text and an absent one are not equal.
  EXPECT_FALSE(qk_isEqualIgnoreCaseToString("", std::nullopt));

  // The second text is a set of characters, and one of them is enough: "a/b" contains "/". An
  // empty set finds nothing.
  EXPECT_TRUE(qk_isIncludeSpecialCharacters("a/b", "\\/:*?\"<>|"));
  EXPECT_FALSE(qk_isIncludeSpecialCharacters("report.pdf", "\\/:*?\"<>|"));
  EXPECT_TRUE(qk_isIncludeSpecialCharacters("名称😀", "😀"));
  EXPECT_FALSE(qk_isIncludeSpecialCharacters("abc", ""));
}

TEST(QKStringValidatorsTest, Emoji) {
  // A three-byte character counts when it is in the list, but a four-byte one counts whatever it
  // is, so the ideograph U+20000 (F0 A0 80 80) answers yes. The row that is cut off holds E2 98,
  // the start of U+2600 (E2 98 80) one byte short: it must answer no without reading past the end.
  for (const auto& c : std::initializer_list<Case>{
           {"ok", false},
           {"", false},
           {"ab\u2600", true},  // ☀ in the list
           {"\u2605", false},   // ★ is not
           {"\u2122", true},
           {"\u3299", true},
           {"中文", false},
           {"hi 😀", true},            // beyond the Basic Multilingual Plane
           {"𠀀", true},              // any character there counts
           {"é\u00e9x", false},       // two-byte sequences are skipped
           {"\x80\x80\x80"s, false},  // stray continuation bytes
           {"ab\xe2\x98"s, false},    // a sequence cut off at the end
           {"\xf8\x80\x80"s, true},   // any byte from 0xF0 up
       }) {
    EXPECT_EQ(qk_containsEmoji(c.text), c.yes) << c.text;
  }
}

}  // namespace
