#include "notes/text/QKTextEncoding.h"

#include <gtest/gtest.h>

TEST(QKTextEncodingTest, EachFileReadsInTheEncodingItWasWrittenIn) {
  const std::string chinese = "中文笔记，测试一下编码。";
  struct Case {
    const char* name;
    std::string bytes;
    std::optional<std::string> text;
  };
  const std::vector<Case> cases = {
      {"UTF-8", chinese, chinese},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + chinese, chinese},
      {"UTF-16 with its mark", std::string("\xFF\xFE" "a\0b\0", 6), "ab"},
      {"ASCII", "plain text\n", "plain text\n"},
      {"empty", "", ""},
      {"GBK", "\xd6\xd0\xce\xc4\xb1\xca\xbc\xc7\xa3\xac\xb2\xe2\xca\xd4\xd2\xbb\xcf\xc2\xb1\xe0\xc2\xeb\xa1\xa3", chinese},
      // Four-byte GB 18030 sequences that GBK has not.
      {"GB 18030", "\xa2\xe3\x95\x32\x82\x36\xd6\xd0", "€𠀀中"},
      {"a mark that lies", std::string("\xFF\xFE" "a", 3), std::nullopt},
      {"undecodable", std::string("\x81\x30\xFF\x80\xFF\xFE\x81", 7), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto decoded = qk_decodedText(c.bytes);
    ASSERT_EQ(decoded.has_value(), c.text.has_value()) << (decoded ? decoded->encoding : "");
    if (decoded) EXPECT_EQ(decoded->text, *c.text) << decoded->encoding;
  }
}

TEST(QKTextEncodingTest, AStrictCharsetRefusesBytesItCannotRead) {
  EXPECT_EQ(qk_decodedTextInCharset("\xd6\xd0", "GBK"), "中");
  EXPECT_EQ(qk_decodedTextInCharset("\xd6", "GBK"), std::nullopt) << "a cut-off character";
  EXPECT_EQ(qk_decodedTextInCharset("\xC3\x28", "UTF-8"), std::nullopt);
  EXPECT_EQ(qk_decodedTextInCharset("x", "no-such-charset"), std::nullopt);
}
