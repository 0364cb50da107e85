/*
 * Checks the network and language functions against simulated device flags, preferred languages,
 * locales and configuration files. Most cases are tables: each row sets the process-wide inputs,
 * calls the function and names itself in the failure message. The folder tests use either the main
 * bundle as it stands or a temporary fixture bundle that holds only the folders a case needs.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/config/QKConfig.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "testing/FixtureBundle.h"

namespace {

namespace fs = std::filesystem;
using platform::NSBundle;
using platform::NSLocale;
using platform::SCNetworkReachability;

// Languages, locale, device flags and the configuration file are shared by the whole process. The
// fixture saves the first two and starts without a configuration file, so that a test which writes
// none sees the system language.
class QKUtilNetworkLanguageTest : public testing::Test {
 protected:
  void SetUp() override {
    languages_ = NSLocale::preferredLanguages();
    locale_ = NSLocale::currentLocale()->localeIdentifier();
    fs::remove(QKConfig::configFilePath());
  }
  void TearDown() override {
    NSLocale::setPreferredLanguages(languages_);
    NSLocale::setCurrentLocaleIdentifier(locale_);
    // Drops the simulated flags, so later tests do not inherit a network state from here.
    SCNetworkReachability::clearDeviceFlags();
    fs::remove(QKConfig::configFilePath());
  }

  // The "language" entry of the client configuration; nothing leaves the
  // entry out.
  static void configureLanguage(const std::optional<std::string>& lang) {
    fs::create_directories(QKConfig::configFilePath().parent_path());
    QKConfigInfoModel model;
    // An empty optional stands for a missing entry, which is a different case from an empty text.
    model.lang = lang;
    ASSERT_TRUE(QKConfig::saveConfigInfo(model));
  }

  // The marker "(none)" lets the tables hold the missing folder as plain text.
  static std::string folderName(const std::optional<std::string>& path) {
    return path ? fs::path(*path).filename().string() : "(none)";
  }

 private:
  std::vector<std::string> languages_;
  std::string locale_;
};

TEST_F(QKUtilNetworkLanguageTest, ConnectedOnlyWhenReachableWithoutSettingUpAConnection) {
  using R = SCNetworkReachability;
  // The rows separate the two flags that decide: reachable alone connects, connection-required
  // blocks it even when reachable, and cellular or transient flags change nothing. An empty
  // optional plays a system that cannot report flags.
  struct Case {
    const char* name;
    std::optional<R::Flags> flags;
    bool connected;
  } cases[] = {
      {"Wi-Fi", R::kReachable, true},
      {"cellular", R::kReachable | R::kIsWWAN, true},
      {"transient path", R::kReachable | R::kTransientConnection, true},
      {"airplane mode", 0, false},
      {"on-demand connection first",
       R::kReachable | R::kConnectionRequired | R::kConnectionOnDemand, false},
      {"connection required alone", R::kConnectionRequired, false},
      {"flags unreadable", std::nullopt, false},
  };
  for (const auto& c : cases) {
    R::setDeviceFlags(c.flags);
    EXPECT_EQ(QKUtil::connectedToNetwork(), c.connected) << c.name;
  }
}

TEST_F(QKUtilNetworkLanguageTest, SystemLanguageCodeOfThePreferredLocalization) {
  // French alone falls back to code 1, but French followed by Japanese gives 3: the bundle has no
  // French, so the next preferred language is tried. An empty list gives 1 too.
  struct Case {
    std::vector<std::string> languages;
    long code;
  } cases[] = {
      {{"zh-Hans-CN"}, 0}, {{"zh-CN"}, 0}, {{"zh-Hant-TW"}, 2},
      {{"zh-HK"}, 2},      {{"ja-JP"}, 3}, {{"en-GB"}, 1},
      {{"fr-FR"}, 1},      {{}, 1},        {{"fr", "ja"}, 3},
  };
  for (const auto& c : cases) {
    NSLocale::setPreferredLanguages(c.languages);
    EXPECT_EQ(QKUtil::currentSystemLanguage(), c.code)
        << (c.languages.empty() ? "(none)" : c.languages.front());
  }
}

TEST_F(QKUtilNetworkLanguageTest, FolderAndShortCodeFollowTheConfiguredLanguage) {
  std::string resources = NSBundle::mainBundle()->bundlePath();
  // Language and locale are set separately because they act at different steps. The language picks
  // the folder only under choice 0, while the locale matters only once the folder is English:
  // choice 2 gives "en" under "ja_JP" but "tw" under "zh-Hant_CN". The text " +2x" skips the
  // blank, takes the sign and the 2, and stops at the x, so it selects English. "abc" and the
  // empty text have no digits and read as 0.
  struct Case {
    std::optional<std::string> lang;
    const char* language;
    const char* locale;
    const char* folder;
    std::optional<std::string> shortCode;
  } cases[] = {
      {"1", "ja-JP", "ja_JP", "zh-Hans.lproj", "zh"},
      {"2", "ja-JP", "ja_JP", "en.lproj", "en"},
      {"2", "ja-JP", "zh-Hant_CN", "en.lproj", "tw"},
      {"0", "zh-Hans-CN", "zh-Hans_CN", "zh-Hans.lproj", "zh"},
      {"0", "en-US", "en_US", "en.lproj", "en"},
      {"0", "en-US", "zh-Hant_CN", "en.lproj", "tw"},
      {"0", "zh-Hant-TW", "zh-Hant_TW", "zh-Hant.lproj", "tw"},
      {"0", "ja-JP", "ja_JP", "ja.lproj", "ja"},
      {"0", "fr-FR", "fr_FR", "en.lproj", "en"},
      // The platform's integer reading of the text.
      {" +2x", "ja-JP", "ja_JP", "en.lproj", "en"},
      {"abc", "ja-JP", "ja_JP", "ja.lproj", "ja"},
      {"", "zh-Hant", "zh-Hant_TW", "zh-Hant.lproj", "tw"},
      {std::nullopt, "ja-JP", "ja_JP", "ja.lproj", "ja"},
      // Any other choice leaves the client without a folder.
      {"3", "en-US", "en_US", "(none)", std::nullopt},
      {"-1", "en-US", "en_US", "(none)", std::nullopt},
      {"4294967297", "en-US", "en_US", "(none)", std::nullopt},  // clamped, not wrapped to 1
  };
  for (const auto& c : cases) {
    configureLanguage(c.lang);
    NSLocale::setPreferredLanguages({c.language});
    NSLocale::setCurrentLocaleIdentifier(c.locale);
    std::optional<std::string> path = QKUtil::languageFilePath();
    std::string label = c.lang.value_or("(absent)") + " " + c.language + " " + c.locale;
    EXPECT_EQ(folderName(path), c.folder) << label;
    if (path) {
      // The folder must lie directly in the main bundle, not merely have the right name.
      EXPECT_EQ(fs::path(*path).parent_path().string(), resources) << label;
    }
    EXPECT_EQ(QKUtil::currentLanguageShortening(), c.shortCode) << label;
  }
}

TEST_F(QKUtilNetworkLanguageTest, NoConfigurationFollowsTheSystem) {
  // This bundle carries no default configuration, so the reading has nothing to fall back on.
  qktest::FixtureBundle bundle{{"en.lproj/Localizable.strings", ""},
                               {"ja.lproj/Localizable.strings", ""}};
  NSLocale::setPreferredLanguages({"ja"});
  // Checked first, because a configuration found here would make the folder below prove nothing
  // about the system language.
  ASSERT_EQ(QKConfig::getInfoFromXMLConfig(), nullptr);  // the bundle has no default either
  EXPECT_EQ(folderName(QKUtil::languageFilePath()), "ja.lproj");
}

TEST_F(QKUtilNetworkLanguageTest, SelectedFolderMissingFromTheBundleGivesNothing) {
  qktest::FixtureBundle bundle{{"en.lproj/InfoPlist.strings", R"("k" = "v";)"}};
  configureLanguage("1");  // simplified Chinese, which this bundle lacks
  // The configuration names a valid language, yet the folder is missing. The short code and the
  // text both start from the folder and so must be empty too, rather than come from the English
  // one present.
  EXPECT_EQ(QKUtil::languageFilePath(), std::nullopt);
  EXPECT_EQ(QKUtil::currentLanguageShortening(), std::nullopt);
  EXPECT_EQ(QKUtil::getLocalizedStringBy("k"), std::nullopt);
}

TEST_F(QKUtilNetworkLanguageTest, InfoPlistTextOfTheConfiguredLanguage) {
  // "Today" is only in Localizable.strings, so getting the key back shows that this table is not
  // consulted.
  qktest::FixtureBundle bundle{
      {"en.lproj/InfoPlist.strings", R"("Can not find file:" = "Cannot find the file: ";)"},
      {"zh-Hans.lproj/InfoPlist.strings", R"("Can not find file:" = "找不到文件：";)"},
      {"en.lproj/Localizable.strings", R"("Today" = "Today";)"},
  };
  // Makes the choice "0" below resolve to the English folder.
  NSLocale::setPreferredLanguages({"en"});
  // A key missing from the table comes back as itself and no key gives an empty text, whereas
  // choice 7 has no folder and gives no value at all.
  struct Case {
    const char* lang;
    std::optional<std::string> key;
    std::optional<std::string> text;
  } cases[] = {
      {"2", "Can not find file:", "Cannot find the file: "},
      {"1", "Can not find file:", "找不到文件："},
      {"0", "Can not find file:", "Cannot find the file: "},
      {"2", "Not in the table", "Not in the table"},
      {"2", "Today", "Today"},  // from InfoPlist only: the key as it is
      {"2", std::nullopt, ""},
      {"7", "Can not find file:", std::nullopt},
  };
  for (const auto& c : cases) {
    configureLanguage(c.lang);
    EXPECT_EQ(QKUtil::getLocalizedStringBy(c.key), c.text)
        << c.lang << " " << c.key.value_or("(no key)");
  }
}

TEST_F(QKUtilNetworkLanguageTest, LanguageTextOfTheFirstPreferredLanguage) {
  // Chinese in second place does not count: French followed by "zh-Hans" is "en". No languages at
  // all is "en" as well.
  struct Case {
    std::vector<std::string> languages;
    const char* text;
  } cases[] = {
      {{"en-GB"}, "en"}, {{"zh-Hant-TW"}, "zh"},    {{"zh-Hans"}, "zh"},
      {{"fr"}, "en"},    {{"fr", "zh-Hans"}, "en"}, {{}, "en"},
  };
  for (const auto& c : cases) {
    NSLocale::setPreferredLanguages(c.languages);
    EXPECT_EQ(QKUtil::currentLanguageStr(), c.text)
        << (c.languages.empty() ? "(none)" : c.languages.front());
  }
}

TEST_F(QKUtilNetworkLanguageTest, ChineseLanguageOfExactlyThreeLocales) {
  // The comparison is exact: "zh-Hans" lacks a region, "zh_cn" differs in case, and the
  // traditional and Taiwan locales are not in the list.
  struct Case {
    const char* locale;
    bool chinese;
  } cases[] = {
      {"zh_CN", true},       {"zh-Hans_US", true}, {"zh-Hans_CN", true}, {"zh-Hans", false},
      {"zh-Hant_CN", false}, {"zh_TW", false},     {"en_US", false},     {"zh_cn", false},
  };
  for (const auto& c : cases) {
    NSLocale::setCurrentLocaleIdentifier(c.locale);
    EXPECT_EQ(QKUtil::isChineseLanguage(), c.chinese) << c.locale;
  }
}

}  // namespace
