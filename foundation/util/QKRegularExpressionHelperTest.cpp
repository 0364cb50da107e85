#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "foundation/util/QKRegularExpressionHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "testing/Edition.h"

namespace {

TEST(QKRegularExpressionHelperTest, OneSharedMentionExpression) {
  auto expression = qk_regexAt();
  ASSERT_TRUE(expression);
  EXPECT_EQ(qk_regexAt(), expression);
  EXPECT_EQ(expression->options(), 0u);
}

TEST(QKRegularExpressionHelperTest, WhatAMentionIs) {
  const struct {
    const char* text;
    bool mention;
  } cases[] = {
      {"@张三\u2005", true},
      {"@a-b_C9\u2005", true},
      {"@\u4e00\u9fa5\u2005", true},  // both ends of the ideograph range
      {"@\u9fa6\u2005", false},       // just past it
      {"@Zhang san\u2005", false},
      {"@张三", false},
      {"@张三 ", false},  // an ordinary blank is no separator
      {"@\u2005", false},
      {"＠张三\u2005", false},  // the full-width at sign
  };
  for (const auto& c : cases) {
    EXPECT_EQ(qk_regexAt()->matchesEntireString(c.text), c.mention) << c.text;
  }
  EXPECT_EQ(qk_regexAt()->numberOfMatchesInString("@a\u2005@b\u2005 @c"), 2u);
}

TEST(QKRegularExpressionHelperTest, CharactersFileNamesMayNotHold) {
  const struct {
    const char* name;
    bool refusedPrivate;
    bool refusedPublic;
  } cases[] = {
      {"a／b", true, true},  // full-width solidus
      {"a/b", false, true},
      {"a：b", false, true},  // full-width colon
      {"a:b", true, true},
      {"a\\b", true, true},
      {"a＼b", false, true},
      {"a|b", true, true},
      {"a｜b", false, true},
      {"a,b", true, true},
      {"报告 2024.docx", false, false},
  };
  const std::string privateSet = qk_fileNameRegularStringVersionPrivate();
  const std::string publicSet = qk_fileNameRegularStringVersionPublic();
  for (const auto& c : cases) {
    EXPECT_EQ(qk_isIncludeSpecialCharacters(c.name, privateSet), c.refusedPrivate) << c.name;
    EXPECT_EQ(qk_isIncludeSpecialCharacters(c.name, publicSet), c.refusedPublic) << c.name;
  }
}

TEST(QKRegularExpressionHelperTest, TheSetIsThatOfTheEdition) {
  {
    qktest::EditionScope edition("VersionPrivate");
    EXPECT_EQ(qk_fileNameRegularString(), qk_fileNameRegularStringVersionPrivate());
  }
  {
    qktest::EditionScope edition("VersionPublic");
    EXPECT_EQ(qk_fileNameRegularString(), qk_fileNameRegularStringVersionPublic());
  }
  {
    qktest::EditionScope edition(std::nullopt);
    EXPECT_EQ(qk_fileNameRegularString(), "");
  }
}

}  // namespace
