/*
 * Checks the strings-table parser through its public parse() with tables of small inputs. Plain
 * text goes in through textBytes, and UTF-16 input is built by utf16 in the byte order asked for.
 * Accepted inputs are compared as whole maps, so a surplus entry fails as well as a missing one.
 * Refused inputs are checked for their error text, which tells at what stage and on what line the
 * parse stopped.
 */
#include "platform/foundation/StringsTable.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::Error;
using platform::StringsTable;
using Entries = StringsTable::Entries;

// Copies byte for byte without validation, so a case can hold broken UTF-8 on purpose.
std::vector<uint8_t> textBytes(const std::string& text) {
  return {text.begin(), text.end()};
}

// The text in UTF-16 with a byte-order mark.
std::vector<uint8_t> utf16(const std::u16string& text, bool littleEndian) {
  std::vector<uint8_t> out =
      littleEndian ? std::vector<uint8_t>{0xFF, 0xFE} : std::vector<uint8_t>{0xFE, 0xFF};
  // Goes by code units, not characters, so a surrogate pair is written as two units and a lone
  // surrogate passes through unchanged.
  for (char16_t unit : text) {
    uint8_t low = unit & 0xFF;
    uint8_t high = unit >> 8;
    out.push_back(littleEndian ? low : high);
    out.push_back(littleEndian ? high : low);
  }
  return out;
}

TEST(StringsTableTest, ReadsEntriesCommentsAndEscapes) {
  // Raw string literals hand their backslashes to the parser, while in ordinary literals the
  // compiler resolves the escapes first. In the octal case \101 is 65, the letter A, and \0611 is
  // the character 1 with a plain 1 after it, hence "A11".
  struct Case {
    const char* name;
    std::string text;
    Entries entries;
  } cases[] = {
      {"empty file", "", {}},
      {"only comments and space", " /* a */\n// b\n\t\r\n", {}},
      {"one entry", R"("Today" = "Today";)", {{"Today", "Today"}}},
      {"no space", R"("a"="b";"c"="d";)", {{"a", "b"}, {"c", "d"}}},
      {"comments between the parts", "/*1*/\"k\"/*2*/=// 3\n\"v\"/* 4 */;// 5", {{"k", "v"}}},
      {"comment markers inside quotes are text",
       R"("a /* b */ // c" = "http://x";)",
       {{"a /* b */ // c", "http://x"}}},
      {"key alone is its own value", R"("Cancel";)", {{"Cancel", "Cancel"}}},
      {"bare words", "Title = Main_view.1:$/-;", {{"Title", "Main_view.1:$/-"}}},
      {"single quotes", R"('it"s' = 'a\'b';)", {{"it\"s", "a'b"}}},
      {"simple escapes", R"("k" = "q\" s\\ n\n t\t r\r";)", {{"k", "q\" s\\ n\n t\t r\r"}}},
      {"unknown escape is the character", R"("k" = "\q\%";)", {{"k", "q%"}}},
      {"octal escape", R"("k" = "\101\0611";)", {{"k", "A11"}}},
      {"unicode escape", R"("k" = "\U20AC \U4e2d\U6587";)", {{"k", "\u20AC \u4E2D\u6587"}}},
      {"short unicode escape stops at a non-hex", R"("k" = "\U41z";)", {{"k", "Az"}}},
      {"surrogate pair escape", R"("k" = "\UD83D\UDE00";)", {{"k", "\U0001F600"}}},
      {"unpaired surrogate escape", R"("k" = "\UD83Dx\UDE00";)", {{"k", "\uFFFDx\uFFFD"}}},
      {"\\U without digits", R"("k" = "\Ux";)", {{"k", "Ux"}}},
      {"raw line break in text", "\"k\" = \"two\nlines\";", {{"k", "two\nlines"}}},
      {"placeholders kept", R"("k" = "%lld of %@";)", {{"k", "%lld of %@"}}},
      {"empty key and value", R"("" = "";)", {{"", ""}}},
      {"later entry wins", R"("k" = "1"; "k" = "2";)", {{"k", "2"}}},
      {"UTF-8 text", "\"Today\" = \"今天\";", {{"Today", "今天"}}},
      {"UTF-8 byte-order mark", "\xEF\xBB\xBF\"a\" = \"b\";", {{"a", "b"}}},
  };
  for (const auto& c : cases) {
    Error error;
    auto entries = StringsTable::parse(textBytes(c.text), &error);
    // Has to be an ASSERT, since the next line dereferences the result; the first refused case
    // therefore ends the test.
    ASSERT_TRUE(entries) << c.name << ": " << error.message;
    EXPECT_EQ(*entries, c.entries) << c.name;
  }
}

TEST(StringsTableTest, MalformedTablesAreRefusedWithTheLine) {
  struct Case {
    const char* name;
    std::string text;
    std::string message;  // a part of the error message
  } cases[] = {
      {"missing semicolon", "\"a\" = \"b\"\n\"c\" = \"d\";", "line 2: expected ';'"},
      {"missing semicolon at the end", "\"a\" = \"b\"", "line 1: expected ';'"},
      {"missing value", "\n\"a\" = ;", "line 2: expected a value"},
      {"missing equals", "\"a\" \"b\";", "line 1: expected '=' or ';'"},
      {"stray character", "\"a\" = \"b\";\n\n@", "line 3: expected a key"},
      {"unterminated text", "\"a\" = \"b;\n\n", "line 1: the quoted text"},
      {"unterminated comment", "\"a\" = \"b\";\n/* never\nends", "line 2: the comment"},
      {"text with a backslash at the end", "\"a\" = \"b\\", "never ends"},
      {"invalid UTF-8", "\"a\" = \"\xC3\x28\";", "not valid UTF-8"},
  };
  // These checks do not depend on one another, so a failing case still lets the later ones run.
  for (const auto& c : cases) {
    Error error;
    EXPECT_FALSE(StringsTable::parse(textBytes(c.text), &error)) << c.name;
    EXPECT_EQ(error.domain, StringsTable::kErrorDomain) << c.name;
    EXPECT_EQ(error.code, StringsTable::kReadCorruptError) << c.name;
    // Looks for a part of the message, so the rest of its wording can change without breaking the
    // case.
    EXPECT_NE(error.message.find(c.message), std::string::npos) << c.name << ": " << error.message;
  }
}

TEST(StringsTableTest, ReadsUTF16OfEitherByteOrder) {
  // The smiley lies beyond U+FFFF and so takes a surrogate pair, which the decoder must join in
  // both byte orders.
  std::u16string text = u"/* c */ \"Today\" = \"今天\"; \"Smile\" = \"\U0001F600\";";
  Entries expected = {{"Today", "今天"}, {"Smile", "\U0001F600"}};
  for (bool little : {true, false}) {
    Error error;
    auto entries = StringsTable::parse(utf16(text, little), &error);
    ASSERT_TRUE(entries) << little << ": " << error.message;
    EXPECT_EQ(*entries, expected) << little;
  }
}

TEST(StringsTableTest, BrokenUTF16IsRefused) {
  std::vector<uint8_t> odd = utf16(u"\"a\" = \"b\";", true);
  // The table is well formed up to here: 2 bytes of mark and 10 units make 22 bytes, and this one
  // makes 23.
  odd.push_back('x');
  // The high half is followed by the closing quote, which is not a low half.
  std::vector<uint8_t> loneSurrogate = utf16(u"\"a\" = \"\xD83D\";", false);
  for (const auto& data : {odd, loneSurrogate}) {
    Error error;
    EXPECT_FALSE(StringsTable::parse(data, &error));
    // The parser's own messages do not mention UTF-16, so this shows that decoding refused the
    // data.
    EXPECT_NE(error.message.find("UTF-16"), std::string::npos) << error.message;
  }
}

}  // namespace
