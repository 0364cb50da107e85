/*
 * Checks that the two-way language choice follows the client configuration first and the system
 * language only when the configuration says "0". Each case writes a real configuration file and
 * sets the preferred languages, because both are read afresh on every call.
 */
#include "app/config/QKUnityLanguage.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "app/config/QKConfig.h"
#include "platform/foundation/NSLocale.h"
#include "testing/FixtureBundle.h"

namespace {

namespace fs = std::filesystem;
using platform::NSLocale;

class QKUnityLanguageTest : public testing::Test {
 protected:
  void SetUp() override {
    languages_ = NSLocale::preferredLanguages();
    fs::remove(QKConfig::configFilePath());
  }
  // The configuration file and the preferred languages outlive a test, so both are reset here.
  void TearDown() override {
    NSLocale::setPreferredLanguages(languages_);
    fs::remove(QKConfig::configFilePath());
  }

  static void configureLanguage(const std::string& lang) {
    // The folder for the file may not exist yet on a fresh machine.
    fs::create_directories(QKConfig::configFilePath().parent_path());
    QKConfigInfoModel model;
    model.lang = lang;
    ASSERT_TRUE(QKConfig::saveConfigInfo(model));
  }

 private:
  std::vector<std::string> languages_;
};

TEST_F(QKUnityLanguageTest, SystemLanguageFollowsTheConfiguredFolder) {
  // With "0", French ends in the English folder and gives "en", while Japanese has its own folder
  // and gives "zh". "9" selects no folder, which also gives "zh".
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
    EXPECT_EQ(QKUnity::currentLanguageType(), std::string(c.system) == "en" ? 1u : 0u)
        << c.lang << " " << c.language;
  }
}

TEST_F(QKUnityLanguageTest, SelectedFolderMissingFromTheBundleIsChinese) {
  qktest::FixtureBundle bundle{{"zh-Hans.lproj/Localizable.strings", ""}};
  // The bundle lookup finds no "en.lproj", so the missing path decides the result, not the
  // configured number.
  configureLanguage("2");  // English, which this bundle lacks
  EXPECT_EQ(QKUnity::SystemLanguage(), "zh");
  EXPECT_EQ(QKUnity::currentLanguageType(), 0u);
}

}  // namespace
