#include "foundation/values/QKStringHelper.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/NSTimeZone.h"
#include "platform/ui/UIPasteboard.h"

namespace {

using namespace std::string_literals;

TEST(QKStringHelperTest, UTF16LengthAndConversions) {
  struct Case {
    std::string text;
    size_t units;
  } cases[] = {
      {"", 0},           {"abc", 3},
      {"中文", 2},       {"a😀", 3},  // beyond the Basic Multilingual Plane: a surrogate pair
      {"\xff"s, 1},                  // a stray byte is one replacement character
      {"a\xe4\xb8"s, 2},             // a cut-off sequence too
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_utf16Length(c.text), c.units) << c.text;
    EXPECT_EQ(qk_utf8ToUTF16(c.text).size(), c.units) << c.text;
  }
  EXPECT_EQ(qk_utf8ToUTF16("a😀"), u"a😀");
  EXPECT_EQ(qk_utf16ToUTF8(u"中😀"), "中😀");
  EXPECT_EQ(qk_utf8ToUTF16("\xff"s), u"\uFFFD");
  const char16_t lone[] = {u'a', 0xD83D, u'b', 0};
  EXPECT_EQ(qk_utf16ToUTF8(lone),
            "a\uFFFD"
            "b");
}

TEST(QKStringHelperTest, JoinedWordsAreSpacedOnlyWhereTheScriptSpacesWords) {
  struct Case {
    const char* first;
    const char* second;
    const char* joined;
  };
  const Case cases[] = {
      {"Personal documents", "Exchange", "Personal documents Exchange"},
      {"Espace personnel", "Échange", "Espace personnel Échange"},
      {"个人文档", "交换", "个人文档交换"},
      {"個人ドキュメント", "Exchange", "個人ドキュメントExchange"},
      {"Personal documents", "/Projects", "Personal documents/Projects"},
      {"Mode:", "Auto", "Mode:Auto"},
      {"Space ", "Exchange", "Space Exchange"},
      {"", "Exchange", "Exchange"},
      {"Exchange", "", "Exchange"},
  };
  for (const auto& c : cases) EXPECT_EQ(qk_joinedWords(c.first, c.second), c.joined) << c.first << "+" << c.second;
}

TEST(QKStringHelperTest, EmptinessTable) {
  const Json null;
  const Json* none = nullptr;
  // Every form of "no object" and the null marker are empty.
  EXPECT_TRUE(qk_isEmptyWithString(nullptr));
  EXPECT_TRUE(qk_isEmptyWithString(std::nullopt));
  EXPECT_TRUE(qk_isEmptyWithString(none));
  EXPECT_TRUE(qk_isEmptyWithString(static_cast<const char*>(nullptr)));
  EXPECT_TRUE(qk_isEmptyWithString(std::optional<std::string>()));
  EXPECT_TRUE(qk_isEmptyWithString(std::optional<Json>()));
  EXPECT_TRUE(qk_isEmptyWithString(null));
  EXPECT_TRUE(qk_isEmptyWithString(&null));

  struct Text {
    const char* text;
    bool empty;
  } texts[] = {
      {"", true},        {"(null)", true}, {" ", false},       {"null", false},
      {"(NULL)", false}, {"0", false},     {"(null) ", false}, {"<null>", false},
  };
  for (const auto& t : texts) {
    EXPECT_EQ(qk_isEmptyWithString(t.text), t.empty) << t.text;
    EXPECT_EQ(qk_isEmptyWithString(std::string(t.text)), t.empty) << t.text;
    EXPECT_EQ(qk_isEmptyWithString(std::string_view(t.text)), t.empty) << t.text;
    EXPECT_EQ(qk_isEmptyWithString(std::optional<std::string>(t.text)), t.empty) << t.text;
    EXPECT_EQ(qk_isEmptyWithString(Json(t.text)), t.empty) << t.text;
  }
  // Other kinds of value are outside the contract, and are never "empty".
  for (const Json& other : {Json(0), Json(false), Json::array(), Json::object(),
                            Json::binary(std::vector<uint8_t>{})}) {
    EXPECT_FALSE(qk_isEmptyWithString(other)) << other.type_name();
  }
}

TEST(QKStringHelperTest, WhiteSpaceString) {
  EXPECT_TRUE(qk_isWhiteSpaceString(std::nullopt));
  EXPECT_TRUE(qk_isWhiteSpaceString(""));
  EXPECT_TRUE(qk_isWhiteSpaceString(" \t\r\n"));
  EXPECT_TRUE(qk_isWhiteSpaceString("\u3000\u00a0\u2028"));
  EXPECT_FALSE(qk_isWhiteSpaceString(" a "));
  EXPECT_FALSE(qk_isWhiteSpaceString("(null)"));
}

TEST(QKStringHelperTest, SafeStringOfEveryKindOfValue) {
  struct Case {
    Json value;
    std::string text;
  } cases[] = {
      {Json("abc"), "abc"},
      {Json(""), ""},
      {Json(3), "3"},
      {Json(-12), "-12"},
      {Json(18446744073709551615u), "18446744073709551615"},
      {Json(true), "1"},
      {Json(false), "0"},
      {Json(1.5), "1.5"},
      {Json(0.1), "0.1"},
      {Json(3.0), "3"},
      {Json(1718000000.73), "1718000000.73"},
      {Json(nullptr), ""},
      {Json::array({1, 2}), ""},
      {Json::object({{"a", 1}}), ""},
      {Json::binary({'a', 'b', 'c'}), "abc"},
      {Json::binary({0xff, 0xfe}), ""},  // bytes that are not UTF-8
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_safeStringWithAnyValue(c.value), c.text) << c.value.dump();
    EXPECT_EQ(qk_safeStringWithAnyValue(&c.value), c.text) << c.value.dump();
  }
  const Json* none = nullptr;
  EXPECT_EQ(qk_safeStringWithAnyValue(none), "");
  EXPECT_EQ(qk_safeStringWithAnyValue(nullptr), "");
  EXPECT_EQ(qk_safeStringWithAnyValue(std::nullopt), "");
  EXPECT_EQ(qk_safeStringWithAnyValue(std::optional<std::string>()), "");
  EXPECT_EQ(qk_safeStringWithAnyValue("text"), "text");
  EXPECT_EQ(qk_safeStringWithAnyValue(0), "0");  // the number, not a null text
  EXPECT_EQ(qk_safeStringWithAnyValue(2.5f), "2.5");
  EXPECT_EQ(qk_safeStringWithAnyValue(platform::Number(true)), "1");
  EXPECT_EQ(qk_safeStringWithAnyValue(std::vector<uint8_t>{'a', 'b', 'c'}), "abc");
  EXPECT_EQ(qk_safeStringWithAnyValue(std::vector<uint8_t>{}), "");
}

TEST(QKStringHelperTest, SafeStringOfADateIsTheServersISOForm) {
  auto saved = platform::NSTimeZone::systemTimeZone();
  platform::NSTimeZone::setSystemTimeZone(platform::NSTimeZone::timeZoneWithName("Asia/Shanghai"));
  // 2024-03-01 00:00:00 UTC.
  const auto date = std::chrono::system_clock::time_point(std::chrono::seconds(1709251200));
  EXPECT_EQ(qk_safeStringWithAnyValue(date), "2024-03-01T08:00:00+0800");
  platform::NSTimeZone::setSystemTimeZone(saved);
}

TEST(QKStringHelperTest, TypedValuesOfTexts) {
  struct Case {
    const char* text;
    int32_t intValue;
    bool boolValue;
  } cases[] = {
      {"0x1f", 31, true}, {"-0x10", -16, true}, {"true", 1, true}, {"YES", 1, true},
      {"no", 0, false},   {"abc", 0, false},    {"12", 12, true},  {"2", 2, true},
      {"12.7", 12, true}, {"-12.7", -12, true}, {"", 0, false},    {"nil", 0, false},
      {" 42 ", 42, true}, {" 4 2", 0, false},   {"0.4", 0, true},  // non-zero: yes
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_intValue(c.text), c.intValue) << c.text;
    EXPECT_EQ(qk_boolValue(c.text), c.boolValue) << c.text;
  }
  EXPECT_DOUBLE_EQ(qk_doubleValue("1.25"), 1.25);
  EXPECT_FLOAT_EQ(qk_floatValue("0.5"), 0.5f);
  EXPECT_EQ(qk_longLongValue("-9000000000"), -9000000000LL);
  EXPECT_EQ(qk_unsignedLongLongValue("0xFFFFFFFF"), 4294967295u);
}

TEST(QKStringHelperTest, TypedValuesSaturateInsteadOfWrapping) {
  EXPECT_EQ(qk_charValue("300"), 127);
  EXPECT_EQ(qk_charValue("-300"), -128);
  EXPECT_EQ(qk_unsignedCharValue("-1"), 0);
  EXPECT_EQ(qk_shortValue("40000"), 32767);
  EXPECT_EQ(qk_unsignedShortValue("70000"), 65535);
  EXPECT_EQ(qk_intValue("99999999999"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(qk_unsignedIntValue("-5"), 0u);
  EXPECT_EQ(qk_integerValue("1e300"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(qk_unsignedIntegerValue("1e300"), std::numeric_limits<uint64_t>::max());
}

TEST(QKStringHelperTest, TextsOfNumbers) {
  EXPECT_EQ(qk_stringWithBool(true), "1");
  EXPECT_EQ(qk_stringWithBool(false), "0");
  EXPECT_EQ(qk_stringWithShort(-5), "-5");
  EXPECT_EQ(qk_stringWithUnsignedShort(65535), "65535");
  EXPECT_EQ(qk_stringWithInteger(std::numeric_limits<int64_t>::min()), "-9223372036854775808");
  EXPECT_EQ(qk_stringWithLong(42), "42");
  EXPECT_EQ(qk_stringWithLongLong(-1), "-1");

  struct FloatCase {
    float value;
    const char* text;
  } floats[] = {{2.0f, "2"},     {0.1f, "0.1"},           {3.14159265f, "3.141593"},
                {-0.5f, "-0.5"}, {1234567.0f, "1234567"}, {1e10f, "1e+10"}};
  for (const auto& c : floats) EXPECT_EQ(qk_stringWithFloat(c.value), c.text) << c.value;

  struct DoubleCase {
    double value;
    const char* text;
  } doubles[] = {
      {1.999, "1"},
      {-3.5, "0"},
      {1718000000.73, "1718000000"},
      {0, "0"},
      {std::nan(""), "0"},
      {1e30, "18446744073709551615"},
      {-std::numeric_limits<double>::infinity(), "0"},
  };
  for (const auto& c : doubles) EXPECT_EQ(qk_stringWithDouble(c.value), c.text) << c.value;
}

TEST(QKStringHelperTest, Trimming) {
  EXPECT_EQ(qk_trim(" \t a b \u3000"), "a b");
  EXPECT_EQ(qk_trim(" \na\n "), "\na\n");  // line breaks stay
  EXPECT_EQ(qk_trim("   "), "");

  struct Case {
    const char* text;
    const char* left;
    const char* right;
    const char* all;
  } cases[] = {
      {"   ", " ", " ", ""}, {"  ab ", "ab ", "  ab", "ab"},        {"ab  ", "ab  ", "ab", "ab"},
      {"", "", "", ""},      {" a b\t", "a b\t", " a b\t", "ab\t"}, {"\tx ", "\tx ", "\tx", "\tx"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_trimLeft(c.text), c.left) << '"' << c.text << '"';
    EXPECT_EQ(qk_trimRight(c.text), c.right) << '"' << c.text << '"';
    EXPECT_EQ(qk_trimAll(c.text), c.all) << '"' << c.text << '"';
  }
  EXPECT_EQ(trimSpecialChar("a\\b/c:d*e?f\"g<h>i|j.k"), "abcdefghij.k");
}

TEST(QKStringHelperTest, ContainsAnyOfTheStrings) {
  EXPECT_FALSE(qk_containsStringWithStrings("abc", std::nullopt));
  EXPECT_FALSE(qk_containsStringWithStrings("abc", std::vector<std::string>{}));
  EXPECT_TRUE(qk_containsStringWithStrings("abc", std::vector<std::string>{"x", "bc"}));
  EXPECT_FALSE(qk_containsStringWithStrings("abc", std::vector<std::string>{"x", "cb"}));
}

TEST(QKStringHelperTest, JsonObjectOnlyForObjectsAndArrays) {
  EXPECT_EQ(qk_jsonObject(R"({"a":1,"b":[null,"x"]})"), Json::parse(R"({"a":1,"b":[null,"x"]})"));
  EXPECT_EQ(qk_jsonObject("[1,2]"), Json::array({1, 2}));
  for (const std::string& bad : {""s, "12"s, "\"s\""s, "null"s, "nope"s, "{\"a\":"s, "[1,]"s,
                                 "{\"a\":\"\xff\"}"s, "[1] x"s}) {
    EXPECT_EQ(qk_jsonObject(bad), std::nullopt) << bad;
  }
}

TEST(QKStringHelperTest, JsonObjectRefusesNestingThatWouldExhaustTheStack) {
  auto nested = [](size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(qk_jsonObject(nested(512)).has_value());
  EXPECT_EQ(qk_jsonObject(nested(513)), std::nullopt);
  EXPECT_EQ(qk_jsonObject(nested(100000)), std::nullopt);
  // Brackets inside texts do not count.
  EXPECT_TRUE(qk_jsonObject("[\"" + std::string(1000, '[') + "\"]").has_value());
}

TEST(QKStringHelperTest, TruncatingCountsUTF16UnitsAndKeepsPairsWhole) {
  EXPECT_EQ(qk_truncatingTailWithMaxLength("abcdef", 3), "abc...");
  EXPECT_EQ(qk_truncatingTailWithMaxLength("abc", 3), "abc");
  EXPECT_EQ(qk_truncatingHeadWithMaxLength("abcdef", 2), "...ef");
  EXPECT_EQ(qk_truncatingHeadWithMaxLength("ab", 2), "ab");
  EXPECT_EQ(qk_truncatingTailWithMaxLength("中文字", 2), "中文...");
  EXPECT_EQ(qk_truncatingTailWithMaxLength("😀a", 1), "...");  // half a pair is left out
  EXPECT_EQ(qk_truncatingTailWithMaxLength("😀a", 2), "😀...");
  EXPECT_EQ(qk_truncatingHeadWithMaxLength("a😀", 1), "...");
  EXPECT_EQ(qk_truncatingHeadWithMaxLength("a😀", 2), "...😀");
  EXPECT_EQ(qk_truncatingTailWithMaxLength("ab", -1), "...");
  EXPECT_EQ(qk_truncatingHeadWithMaxLength("", -1), "");
}

TEST(QKStringHelperTest, SubstringsAreCutToTheText) {
  EXPECT_EQ(qk_substringWithString("héllo", 1, 3), "éll");
  EXPECT_EQ(qk_substringFromIndex("héllo", 3, 100), "lo");
  EXPECT_EQ(qk_substringFromIndex("héllo", 10, 2), "");
  EXPECT_EQ(qk_substringWithString("héllo", 2, SIZE_MAX), "llo");
  EXPECT_EQ(qk_substringWithString("a😀b", 1, 2), "😀");
}

TEST(QKStringHelperTest, Rearranging) {
  EXPECT_EQ(qk_reversedString("abc"), "cba");
  EXPECT_EQ(qk_reversedString("中文"), "文中");
  EXPECT_EQ(qk_reversedStringWithString("a😀b"), "b😀a");
  EXPECT_EQ(qk_reversedString(""), "");

  EXPECT_EQ(qk_removeTheString("a-b-c", "-"), "abc");
  EXPECT_EQ(qk_removeTheString("aaa", "aa"), "a");
  EXPECT_EQ(qk_removeTheString("a(null)b", "(null)"), "a(null)b");  // an empty target
  EXPECT_EQ(qk_removeTheString("ab", ""), "ab");
  EXPECT_EQ(qk_removeTheString("ab", std::nullopt), "ab");

  struct Case {
    const char* text;
    const char* character;
    const char* replacement;
    const char* result;
  } cases[] = {
      {"a b", " ", "[nbsp]", "a[nbsp]b"},
      {"aba", "a", "aa", "aabaa"},
      {"@张三\u2005你好", "\u2005", "[nbsp]", "@张三[nbsp]你好"},
      {"a😀b😀", "😀", "x", "axbx"},
      {"aba", "ab", "x", "aba"},  // not one character
      {"aba", "", "x", "aba"},
      {"aba", "a", "", "b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_replaceCharacter(c.text, c.character, c.replacement), c.result) << c.text;
  }
}

TEST(QKStringHelperTest, EnumeratesComposedCharacterSequences) {
  std::vector<std::string> seen;
  std::vector<size_t> ordinals;
  qk_enumerateCharactersUsingBlock("e\u0301👍🏽🇨🇳a",
                                   [&](std::string_view c, size_t i, bool&) {
                                     seen.emplace_back(c);
                                     ordinals.push_back(i);
                                   });
  EXPECT_EQ(seen, (std::vector<std::string>{"e\u0301", "👍🏽", "🇨🇳", "a"}));
  EXPECT_EQ(ordinals, (std::vector<size_t>{0, 1, 2, 3}));

  seen.clear();
  qk_enumerateCharactersUsingBlock("abc", [&](std::string_view c, size_t, bool& stop) {
    seen.emplace_back(c);
    stop = c == "b";
  });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "b"}));

  qk_enumerateCharactersUsingBlock("abc", nullptr);  // no block: nothing happens
  seen.clear();
  qk_enumerateCharactersUsingBlock(
      "a\xff"s, [&](std::string_view c, size_t, bool&) { seen.emplace_back(c); });
  EXPECT_EQ(seen, (std::vector<std::string>{"a", "\uFFFD"}));
}

TEST(QKStringHelperTest, UUIDsAreUpperCaseVersion4) {
  const std::string a = qk_stringWithUUID();
  const std::string b = qk_stringWithUUID();
  EXPECT_NE(a, b);
  ASSERT_EQ(a.size(), 36u);
  for (size_t i = 0; i < a.size(); ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      EXPECT_EQ(a[i], '-') << a;
    } else {
      EXPECT_TRUE((a[i] >= '0' && a[i] <= '9') || (a[i] >= 'A' && a[i] <= 'F')) << a;
    }
  }
  EXPECT_EQ(a[14], '4') << a;
}

TEST(QKStringHelperTest, RandomPasswordsAreLowerCaseLetters) {
  EXPECT_EQ(qk_randomPasswordWithLength(0), "");
  const std::string password = qk_randomPasswordWithLength(20000);
  ASSERT_EQ(password.size(), 20000u);
  std::set<char> letters(password.begin(), password.end());
  EXPECT_EQ(letters.size(), 26u);  // every letter can be drawn
  EXPECT_EQ(*letters.begin(), 'a');
  EXPECT_EQ(*letters.rbegin(), 'z');
  for (int i = 0; i < 20; ++i) {
    const std::string delivery = qk_randomDeliveryPassword();
    ASSERT_EQ(delivery.size(), 4u);
    for (char c : delivery) EXPECT_TRUE(c >= 'a' && c <= 'z') << delivery;
  }
}

TEST(QKStringHelperTest, ByteCounts) {
  struct Case {
    int64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0.00 B"},
      {1023, "1023.00 B"},
      {1024, "1.00 KB"},
      {1536, "1.50 KB"},
      {5 * 1024 * 1024 + 512 * 1024, "5.50 MB"},
      {1099511627776, "1.00 TB"},
      {2251799813685248, "2048.00 TB"},  // 2 PiB: no unit beyond TB
      {-5, "-5.00 B"},
  };
  for (const auto& c : cases) EXPECT_EQ(qk_formatedStringWithBytes(c.bytes), c.text) << c.bytes;
  EXPECT_EQ(qk_formatedStringWithBytes(1536, 1), "1.5 KB");
  EXPECT_EQ(qk_formatedStringWithBytes(1536, 0), "2 KB");
  EXPECT_EQ(qk_formatedStringWithBytes(1024, 3), "1.000 KB");
  EXPECT_EQ(qk_formatedStringWithBytes(1, SIZE_MAX).substr(0, 4), "1.00");  // no overflow
}

TEST(QKStringHelperTest, PathExtensionAllowsForVersionNumbers) {
  struct Case {
    const char* path;
    std::optional<std::string> extension;
  } cases[] = {
      {"a.txt", "txt"},
      {"/x/report.pdf", "pdf"},
      {"gear.prt.3", "prt"},
      {"/x/gear.asm.12", "asm"},
      {"a.tar.gz", "tar"},
      {"a.b.c.d", "c"},
      {"/x/README", std::nullopt},
      {"/x/", std::nullopt},
      {"", std::nullopt},
      {"/dir.d/file", std::nullopt},
      {"name.", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(qk_pathExtension(c.path), c.extension) << c.path;
}

}  // namespace

namespace {

TEST(QKStringHelperTest, CopyToPasteboardReplacesWhatWasThere) {
  auto& pasteboard = platform::UIPasteboard::generalPasteboard();
  pasteboard.setStrings({"old", "older"});
  qk_copyToPasteboard("分享链接 https://h/v/f/abc");
  EXPECT_EQ(pasteboard.strings(), std::vector<std::string>{"分享链接 https://h/v/f/abc"});
  pasteboard.resetForTesting();
}

}  // namespace
