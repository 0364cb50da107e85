#include "foundation/values/QKLocalizedString.h"

#include <gtest/gtest.h>

#include "platform/foundation/NSLocale.h"
#include "testing/FixtureBundle.h"

namespace {

using platform::NSLocale;

class QKUnityTest : public testing::Test {
 protected:
  void SetUp() override { languages_ = NSLocale::preferredLanguages(); }
  void TearDown() override { NSLocale::setPreferredLanguages(languages_); }

 private:
  std::vector<std::string> languages_;
};

TEST_F(QKUnityTest, OverrideTableFirstThenTheDefaultThenTheKey) {
  qktest::FixtureBundle bundle{
      {"en.lproj/Localizable.strings",
       R"("Both" = "default both"; "DefaultOnly" = "default only"; "Sentinel" = "default text";)"},
      {"en.lproj/CustomLocalizable.strings",
       R"("Both" = "custom both"; "CustomOnly" = "custom only";
          "Sentinel" = "QKLocalStringsNotFoundValue"; "OnlySentinel" = "QKLocalStringsNotFoundValue";
          "Blank" = "";)"},
  };
  struct Case {
    std::optional<std::string> key;
    const char* text;
  } cases[] = {
      {"Both", "custom both"},
      {"DefaultOnly", "default only"},
      {"CustomOnly", "custom only"},
      {"Neither", "Neither"},
      // An override that reads as the marker counts as missing.
      {"Sentinel", "default text"},
      {"OnlySentinel", "OnlySentinel"},
      {"Blank", ""},  // an override may blank a text
      {std::nullopt, ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(QKUnity::getLocalizedString(c.key), c.text) << c.key.value_or("(no key)");
  }
}

TEST_F(QKUnityTest, NoOverrideTableGoesToTheDefault) {
  qktest::FixtureBundle bundle{
      {"en.lproj/Localizable.strings", R"("DefaultOnly" = "default only";)"}};
  EXPECT_EQ(QKUnity::getLocalizedString("DefaultOnly"), "default only");
  EXPECT_EQ(QKUnity::getLocalizedString("Neither"), "Neither");
}

TEST_F(QKUnityTest, TextsOfTheAppResourcesPerLanguage) {
  struct Case {
    const char* language;
    const char* key;
    const char* text;
  } cases[] = {
      {"en", "Today", "Today"},
      {"en-GB", "Yesterday", "Yesterday"},
      {"zh-Hans-CN", "Today", "今天"},
      {"zh-Hant-TW", "Expired", "已過期"},
      {"ja-JP", "Yesterday", "昨日"},
      {"en", "Expired in some days and some hours and some minutes",
       "Expires in %lld d %lld h %lld min"},
      {"zh-Hans", "Expired in some minutes", "%lld分钟后过期"},
      {"fr", "Today", "Today"},
  };
  for (const auto& c : cases) {
    NSLocale::setPreferredLanguages({c.language});
    EXPECT_EQ(QKUnity::getLocalizedString(c.key), c.text) << c.language << " " << c.key;
  }
}

TEST(QKUnityFormatTest, FillsTheFirstObjectPlaceholderOnly) {
  struct Case {
    const char* format;
    const char* expected;
  };
  const Case cases[] = {
      {"%@ days", "7 days"},
      {"over %@ and %@", "over 7 and %@"},
      {"100%% of %@", "100% of 7"},
      {"%d %s %@", "%d %s 7"},
      {"no placeholder", "no placeholder"},
      {"trailing %", "trailing %"},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(QKUnity::stringWithObjectFormat(c.format, "7"), c.expected) << c.format;
  }
}

}  // namespace
