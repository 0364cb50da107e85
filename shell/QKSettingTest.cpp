#include "shell/QKSetting.h"

#include <gtest/gtest.h>

#include "app/framework/QKMContext.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/util/QKUtil.h"
#include "storage/QKDBSecrets.h"
#include "platform/foundation/NSUserDefaults.h"
#include "server/api/QKNetWork.h"
#include "testing/Edition.h"
#include "testing/FixtureBundle.h"
#include "testing/Preferences.h"
#include "testing/wiring/AppSources.h"
#include "transport/QKDomain.h"
#include "transport/QKDomainHelper.h"

namespace {

// Each test starts from an empty store in the private-deployment edition,
// the store's sources installed as in the app.
class QKSettingTest : public testing::Test {
 protected:
  void SetUp() override {
    qktest::clearStandardPreferences();
    qktest::useAppSources<qktest::SourceOwner::settings>();
  }
  void TearDown() override {
    qktest::clearStandardPreferences();
    QKNetWork::shardstance()->setHostUrl(std::nullopt);
  }

 private:
  qktest::EditionScope edition_{"VersionPrivate"};
};

TEST_F(QKSettingTest, AFreshInstallReadsTheDefaultsAndKeepsThem) {
  EXPECT_FALSE(QKSetting::isWechatMiniProgramShareEnable());
  EXPECT_TRUE(QKSetting::issetWechatMiniProgramShareMethodProduction());
  EXPECT_FALSE(QKSetting::isAopAnalysisManagerEnable());
  EXPECT_EQ(QKSetting::settingServerAddress(), "");

  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kWechatMiniProgramShareEnableKey),
            Json(false));
  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kWechatMiniProgramShareProductionKey),
            Json(true));
  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kAopAnalysisKey), Json(false));
  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kServerAddressKey), std::nullopt);
}

TEST_F(QKSettingTest, TheSwitchesReadWhatWasWritten) {
  struct Case {
    const char* key;
    void (*write)(bool);
    bool (*read)();
  } cases[] = {
      {QKSetting::kWechatMiniProgramShareEnableKey, &QKSetting::setWechatMiniProgramShareEnable,
       &QKSetting::isWechatMiniProgramShareEnable},
      {QKSetting::kWechatMiniProgramShareProductionKey,
       &QKSetting::setWechatMiniProgramShareMethodProduction,
       &QKSetting::issetWechatMiniProgramShareMethodProduction},
      {QKSetting::kAopAnalysisKey, &QKSetting::setAopAnalysisManagerEnable,
       &QKSetting::isAopAnalysisManagerEnable},
  };
  for (const auto& c : cases) {
    for (bool value : {true, false, true}) {
      c.write(value);
      platform::NSUserDefaults::resetStandardUserDefaults();  // as after a restart
      EXPECT_EQ(c.read(), value) << c.key;
      EXPECT_EQ(QKUserDefaults::qk_boolForKey(c.key), value) << c.key;
    }
  }
}

TEST_F(QKSettingTest, TheServerAddressIsStoredUnderItsKeyAndNoneStoresTheEmptyText) {
  QKSetting::setSettingServerAddress("https://files.example.com");
  EXPECT_EQ(QKSetting::settingServerAddress(), "https://files.example.com");
  EXPECT_EQ(QKUserDefaults::qk_stringForKey(QKSetting::kServerAddressKey),
            "https://files.example.com");

  QKSetting::setSettingServerAddress(std::nullopt);
  EXPECT_EQ(QKUserDefaults::qk_stringForKey(QKSetting::kServerAddressKey), "");
}

TEST_F(QKSettingTest, AnEmptyAddressTakesTheSettingsBundleDefaultAndStoresIt) {
  qktest::FixtureBundle bundle{
      {"Settings.bundle/Root.plist",
       R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
       R"(<key>PreferenceSpecifiers</key><array><dict><key>Title</key><string>服务器地址</string>)"
       R"(<key>DefaultValue</key><string>https://default.example.com</string></dict>)"
       R"(</array></dict></plist>)"}};
  for (const char* empty : {"", "(null)"}) {
    QKUserDefaults::qk_setString(empty, QKSetting::kServerAddressKey);
    EXPECT_EQ(QKSetting::settingServerAddress(), "https://default.example.com") << empty;
    EXPECT_EQ(QKUserDefaults::qk_stringForKey(QKSetting::kServerAddressKey),
              "https://default.example.com");
  }
  QKSetting::setSettingServerAddress("https://mine.example.com");
  EXPECT_EQ(QKSetting::settingServerAddress(), "https://mine.example.com");
}

TEST_F(QKSettingTest, AnEditionWithoutTheTwinNeitherReadsNorStoresTheAddress) {
  QKSetting::setSettingServerAddress("https://files.example.com");
  qktest::EditionScope noEdition(std::nullopt);
  EXPECT_EQ(QKSetting::settingServerAddress(), "");
  QKSetting::setSettingServerAddress("https://other.example.com");
  EXPECT_EQ(QKUserDefaults::qk_stringForKey(QKSetting::kServerAddressKey),
            "https://files.example.com");
}

TEST_F(QKSettingTest, ThePublicEditionKeepsTheAddressAsItsDomainAndTheDomainLogicReachesIt) {
  qktest::EditionScope publicEdition("VersionPublic");
  EXPECT_EQ(QKSetting::settingServerAddress(), "");
  QKSetting::setSettingServerAddress("https://old.cloud.example.test");
  EXPECT_EQ(QKDomain::currentDomain()->domainWithoutScheme(), "old.cloud.example.test");
  // The start-up set-up takes the latest domain the server named.
  QKDomain::currentDomain()->setLatestServerDomain("next.cloud.example.test");
  QKDomainHelper::setup();
  EXPECT_EQ(QKSetting::settingServerAddress(), "https://next.cloud.example.test");
  EXPECT_EQ(QKUserDefaults::qk_stringForKey(QKSetting::kServerAddressKey),
            "https://next.cloud.example.test");
}

TEST_F(QKSettingTest, TheServerFacadeTakesTheStoredAddress) {
  auto facade = QKNetWork::shardstance();
  facade->setHostUrl("https://before.example.com");
  QKSetting::setSettingServerAddress("https://files.example.com:8443");
  facade->isSetSeverInfo();
  EXPECT_EQ(facade->hostUrl(), "https://files.example.com:8443");
}

}  // namespace

namespace {

// The stored login: the password lives in the keychain only, an earlier
// version's user default is moved there by the first read and removed.
class QKSettingLoginTest : public QKSettingTest {
 protected:
  void TearDown() override {
    QKSetting::removeLoginUserPassword();
    QKSettingTest::TearDown();
  }
};

TEST_F(QKSettingLoginTest, ThePasswordLivesInTheKeychainAndAnEarlierDefaultMovesThereOnce) {
  const std::string obscured = QKUtil::rc4EncryptPassword("s3cret");
  struct Case {
    const char* name;
    std::optional<Json> legacy;
  };
  const Case cases[] = {
      {"text", Json(obscured)},
      {"UTF-8 data", Json::binary(std::vector<uint8_t>(obscured.begin(), obscured.end()))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QKSetting::removeLoginUserPassword();
    ASSERT_TRUE(QKUserDefaults::qk_setObject(c.legacy, QKSetting::kLoginUserPasswordKey));
    EXPECT_EQ(QKSetting::loginUserPassword(), obscured);
    EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kLoginUserPasswordKey), std::nullopt);
    EXPECT_EQ(QKDBSecrets::secret(QKSetting::kLoginUserPasswordService,
                                  QKSetting::kLoginUserPasswordKey),
              "s3cret");
    EXPECT_EQ(QKSetting::loginUserPassword(), obscured) << "read again from the keychain";
  }
  QKSetting::removeLoginUserPassword();
  EXPECT_EQ(QKSetting::loginUserPassword(), "");
  EXPECT_EQ(QKDBSecrets::secret(QKSetting::kLoginUserPasswordService,
                                QKSetting::kLoginUserPasswordKey),
            std::nullopt);
}

TEST_F(QKSettingLoginTest, AutoLoginNeedsWhatEachEditionSignsInWith) {
  struct Case {
    const char* edition;
    bool role;
    long type;
    bool can;
  };
  const Case cases[] = {
      {"VersionPrivate", true, 0, true},  {"VersionPrivate", false, 0, false},
      {"VersionPublic", false, 0, true},  {"VersionPublic", false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edition) + " role " + (c.role ? "stored" : "none") + " type " +
                 std::to_string(c.type));
    qktest::EditionScope edition(c.edition);
    qktest::clearStandardPreferences();
    QKSetting::setLoginUserName("demo");
    QKSetting::setLoginUserPassword(QKUtil::rc4EncryptPassword("s3cret"));
    if (c.role) QKSetting::setLoginUserRole("user");
    QKSetting::setLoginType(c.type);
    EXPECT_EQ(QKSetting::canAutoLogin(), c.can);
    QKSetting::removeLoginUserPassword();
    EXPECT_FALSE(QKSetting::canAutoLogin()) << "nothing to sign in with";
  }
  qktest::clearStandardPreferences();
  EXPECT_EQ(QKSetting::loginType(), 3) << "none stored";
}

}  // namespace
