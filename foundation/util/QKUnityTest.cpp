/*
 * Tests how QKUnity finds localized texts and how it settles on a language from the saved
 * configuration and the device's preferred languages. Most lookups run against small string tables
 * in a fixture bundle, and one test reads the app's own resources. The language tests save a
 * configuration first, then set the device's languages and ask.
 */
#include "foundation/util/QKUnity.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/config/QKConfig.h"
#include "platform/foundation/NSLocale.h"
#include "testing/FixtureBundle.h"

namespace {

namespace fs = std::filesystem;
using platform::NSLocale;

// The preferred languages and the configuration file outlive a single test. Removing the file on
// both sides and restoring the languages keeps one test's choice from deciding the next one's
// result.
class QKUnityTest : public testing::Test {
 protected:
  void SetUp() override {
    languages_ = NSLocale::preferredLanguages();
    fs::remove(QKConfig::configFilePath());
  }
  void TearDown() override {
    NSLocale::setPreferredLanguages(languages_);
    fs::remove(QKConfig::configFilePath());
  }

  // ASSERT_TRUE needs a function that returns void, and it leaves only this helper: after a failed
  // save the test is marked as failed but goes on.
  static void configureLanguage(const std::string& lang) {
    fs::create_directories(QKConfig::configFilePath().parent_path());
    QKConfigInfoModel model;
    model.lang = lang;
    ASSERT_TRUE(QKConfig::saveConfigInfo(model));
  }

 private:
  std::vector<std::string> languages_;
};

// The lookup tries CustomLocalizable, then Localizable, and finally returns the key itself. "Both"
// stands in both tables and gives "custom both", while "Neither" comes back unchanged. No key at
// all reads as an empty text.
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

// Without a fixture bundle the app's own tables answer. Region suffixes do not prevent a match:
// "zh-Hant-TW" finds the traditional Chinese text. Placeholders such as %lld come back unfilled.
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
       "Expires in %lld days %lld hours %lld minutes"},
      {"zh-Hans", "Expired in some minutes", "%lld分钟后过期"},
      {"fr", "Today", "Today"},
  };
  for (const auto& c : cases) {
    // The language changes between lookups in one process, so a text kept from an earlier row's
    // language would fail here.
    NSLocale::setPreferredLanguages({c.language});
    EXPECT_EQ(QKUnity::getLocalizedString(c.key), c.text) << c.language << " " << c.key;
  }
}

// "0" follows the device, while "1" and "2" give zh and en against the device's language. "9"
// gives zh even on an English device. The answer knows two values only: under "0", Japanese comes
// out as zh and French as en.
TEST_F(QKUnityTest, SystemLanguageFollowsTheConfiguredFolder) {
  struct Case {
    const char* lang;
    const char* language;
    const char* system;
  } cases[] = {
      {"0", "en-US", "en"}, {"0", "zh-Hans-CN", "zh"}, {"0", "zh-Hant-TW", "zh"},
      {"0", "ja-JP", "zh"}, {"0", "fr-FR", "en"},      {"2", "zh-Hans-CN", "en"},
      {"1", "en-US", "zh"}, {"9", "en-US", "zh"},
  };
  for (const auto& c : cases) {
    configureLanguage(c.lang);
    NSLocale::setPreferredLanguages({c.language});
    EXPECT_EQ(QKUnity::SystemLanguage(), c.system) << c.lang << " " << c.language;
    // The number must agree with the text, 1 for en and 0 for zh. Wrapping system in a std::string
    // compares characters instead of pointers.
    EXPECT_EQ(QKUnity::currentLanguageType(), std::string(c.system) == "en" ? 1u : 0u)
        << c.lang << " " << c.language;
  }
}

TEST_F(QKUnityTest, SelectedFolderMissingFromTheBundleIsChinese) {
  // An empty table is enough, as only the presence of the language folder matters here.
  qktest::FixtureBundle bundle{{"zh-Hans.lproj/Localizable.strings", ""}};
  configureLanguage("2");  // English, which this bundle lacks
  EXPECT_EQ(QKUnity::SystemLanguage(), "zh");
  EXPECT_EQ(QKUnity::currentLanguageType(), 0u);
}

}  // namespace
