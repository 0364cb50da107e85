#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUserDefaults.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSUserDefaults.h"
#include "testing/FixtureBundle.h"
#include "testing/Preferences.h"
#include "testing/Threads.h"

// The record-free local-path operations; those of file records, and the
// ones that need the local-file fixture, are tested in
// files/model/QKUnityLocalPathsTest.cpp.

namespace {

TEST(QKUnityFileNameTest, NamesToShow) {
  struct Case {
    const char* text;
    const char* name;
  } cases[] = {
      {"/x/y/report.pdf", "report.pdf"},
      {"report.pdf", "report.pdf"},
      {"/x/y/", "y"},
      {"", ""},
      {"assets-library://asset/a.JPG+/photos/IMG_1.JPG+tail", "IMG_1.JPG"},
      {"assets-library://asset/a.JPG+/photos/IMG_2.JPG", "IMG_2.JPG"},
      {"assets-library://asset/a.JPG", "a.JPG"},
      {"cameraimage:/tmp/shot.jpg:extra", "shot.jpg"},
      {"cameraimage:/tmp/shot.jpg", "shot.jpg"},
  };
  for (const auto& c : cases) EXPECT_EQ(QKUnity::fileNameFormat(c.text), c.name) << c.text;
}

// A new installation: neither record of a use.
void freshInstallation() {
  QKUserDefaults::qk_setString(std::nullopt, QKUnity::kIsFirstUseKey);
  std::filesystem::remove(platform::AppDirectories::home() / QKUnity::kFirstUseRecordFile);
}

TEST(QKUnityFirstUseTest, YesOnceForTheInstallation) {
  freshInstallation();
  EXPECT_TRUE(QKUnity::isFirstUse());
  EXPECT_EQ(QKUserDefaults::qk_stringForKey(QKUnity::kIsFirstUseKey), "1");
  EXPECT_FALSE(QKUnity::isFirstUse());
  platform::NSUserDefaults::resetStandardUserDefaults();  // a restart reads the file again
  EXPECT_FALSE(QKUnity::isFirstUse());

  freshInstallation();
  auto yes = std::make_shared<std::atomic<int>>(0);
  std::vector<std::function<void()>> callers(8, [yes] {
    if (QKUnity::isFirstUse()) ++*yes;
  });
  ASSERT_TRUE(qktest::finishWithin(std::chrono::seconds(10), callers));
  EXPECT_EQ(*yes, 1);
}

// The preferences can be lost or damaged on their own: a launch after that
// is not a first use (the private edition would discard its database).
TEST(QKUnityFirstUseTest, LostOrDamagedPreferencesAreNoFirstUse) {
  const std::filesystem::path record =
      platform::AppDirectories::home() / QKUnity::kFirstUseRecordFile;
  struct Case {
    const char* what;
    std::function<void()> lose;
  } cases[] = {
      {"damaged", [] { qktest::damageStandardPreferences(); }},
      {"deleted", [] { qktest::clearStandardPreferences(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    freshInstallation();
    ASSERT_TRUE(QKUnity::isFirstUse());
    c.lose();
    ASSERT_FALSE(QKUserDefaults::qk_stringForKey(QKUnity::kIsFirstUseKey));
    EXPECT_FALSE(QKUnity::isFirstUse());
    // The preferences have their record again.
    EXPECT_EQ(QKUserDefaults::qk_stringForKey(QKUnity::kIsFirstUseKey), "1");
  }

  // An installation of an earlier version recorded its first use in the
  // preferences only: it is no first use, and the record beside the data
  // is made from it.
  freshInstallation();
  QKUserDefaults::qk_setString("1", QKUnity::kIsFirstUseKey);
  EXPECT_FALSE(QKUnity::isFirstUse());
  EXPECT_TRUE(std::filesystem::exists(record));
  qktest::damageStandardPreferences();
  EXPECT_FALSE(QKUnity::isFirstUse());
}

std::string settingsPlist(const std::string& specifiers) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
         R"(<key>PreferenceSpecifiers</key><array>)" +
         specifiers + "</array></dict></plist>";
}

TEST(QKUnityHostTest, TheSettingsBundleProposesTheServerAddress) {
  const std::string titled = "<key>Title</key><string>服务器地址</string>";
  struct Case {
    const char* what;
    std::optional<std::string> rootPlist;
    std::optional<std::string> host;
  } cases[] = {
      {"no settings bundle", std::nullopt, "fallback"},
      {"no entry", settingsPlist("<dict><key>Title</key><string>其他</string></dict>"), "fallback"},
      {"no value", settingsPlist("<dict>" + titled + "</dict>"), "fallback"},
      {"entries without a title are skipped",
       settingsPlist(
           "<dict><key>DefaultValue</key><string>untitled</string></dict><string>x</string>"
           "<dict>" +
           titled + "<key>DefaultValue</key><string>https://a.example</string></dict>"),
       "https://a.example"},
      {"the first entry with a value",
       settingsPlist("<dict>" + titled + "</dict><dict>" + titled +
                     "<key>DefaultValue</key><string>https://b.example</string></dict>"),
       "https://b.example"},
      {"not a property list", "garbage", "fallback"},
  };
  for (const auto& c : cases) {
    qktest::FixtureBundle bundle;
    if (c.rootPlist) bundle.write("Settings.bundle/Root.plist", *c.rootPlist);
    EXPECT_EQ(QKUnity::getHost("fallback"), c.host) << c.what;
  }
  qktest::FixtureBundle bundle{{"Settings.bundle/Root.plist", settingsPlist("")}};
  EXPECT_EQ(QKUnity::getHost(std::nullopt), std::nullopt);
}

TEST(QKUnityHostTest, TheAppsSettingsProposeNoAddress) {
  EXPECT_EQ(QKUnity::getHost("fallback"), "fallback");
  EXPECT_EQ(QKUnity::getHost(std::nullopt), std::nullopt);
}

}  // namespace
