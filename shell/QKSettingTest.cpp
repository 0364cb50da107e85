/*
 * Drives the settings store through its own calls and then looks at the raw defaults key or
 * keychain entry behind them, so that both the answer and the stored form are pinned. The tests
 * share state that outlives a single one: the standard defaults, the keychain, the chosen edition,
 * the login model's user id and the server facade. The fixture clears the defaults around each
 * test and picks the private edition; a test for another edition nests its own scope inside. Where
 * a test resets the standard defaults object between a write and a read, the answer has to come
 * from what was stored.
 */
#include "shell/QKSetting.h"

#include <gtest/gtest.h>

#include <array>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMContext.h"
#include "platform/foundation/NSNotificationCenter.h"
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
  // The edition member is built with the fixture object, so the edition is already chosen when
  // this runs. The defaults are emptied before the sources go in, so installing them starts from
  // an empty store.
  void SetUp() override {
    qktest::clearStandardPreferences();
    qktest::useAppSources<qktest::SourceOwner::settings>();
  }
  void TearDown() override {
    // Cleared again on the way out, so that tests of other fixtures in the same process do not
    // start with values left here.
    qktest::clearStandardPreferences();
    // The facade is a shared object, so a host address given to it by one test would still be
    // there in the next.
    QKNetWork::shardstance()->setHostUrl(std::nullopt);
  }

 private:
  // Lives as long as the fixture object, from before SetUp until after TearDown. A test that needs
  // another edition declares a local scope, which ends first, so the scopes unwind in reverse
  // order.
  qktest::EditionScope edition_{"VersionPrivate"};
};

// The getters have to run before the raw checks, because it is the first read that stores a
// default. The server address is the exception: it reads as empty text and leaves its key absent.
TEST_F(QKSettingTest, AFreshInstallReadsTheDefaultsAndKeepsThem) {
  EXPECT_FALSE(QKSettingsStore::shared().isWechatMiniProgramShareEnable());
  EXPECT_TRUE(QKSettingsStore::shared().issetWechatMiniProgramShareMethodProduction());
  EXPECT_FALSE(QKSettingsStore::shared().isAopAnalysisManagerEnable());
  EXPECT_EQ(QKSetting::settingServerAddress(), "");

  // Comparing the stored object, and not a bool, tells a stored false from a missing key, which
  // would come back as nullopt.
  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kWechatMiniProgramShareEnableKey),
            Json(false));
  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kWechatMiniProgramShareProductionKey),
            Json(true));
  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kAopAnalysisKey), Json(false));
  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kServerAddressKey), std::nullopt);
}

TEST_F(QKSettingTest, TheSwitchesReadWhatWasWritten) {
  // One row ties a raw key to its setter and getter. The getter type is a non-const member
  // function, in line with reads that may store a default.
  struct Case {
    const char* key;
    void (QKSettingsStore::*write)(bool);
    bool (QKSettingsStore::*read)();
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
    // One switch defaults to true and the others to false, so writing both values means that a
    // setter which did nothing would fail on one of them. The third value covers the change back
    // from false to true.
    for (bool value : {true, false, true}) {
      (QKSettingsStore::shared().*c.write)(value);
      platform::NSUserDefaults::resetStandardUserDefaults();  // as after a restart
      EXPECT_EQ((QKSettingsStore::shared().*c.read)(), value) << c.key;
      // Reading the key directly catches a getter and a setter that agree with each other on a
      // wrong key.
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
  // The raw key is checked because the getter answers empty text for a missing key too, and so
  // could not show that the empty text was really stored.
  EXPECT_EQ(QKUserDefaults::qk_stringForKey(QKSetting::kServerAddressKey), "");
}

TEST_F(QKSettingTest, AnEmptyAddressTakesTheSettingsBundleDefaultAndStoresIt) {
  // The bundle holds a single specifier with a title and a DefaultValue; the address expected
  // below is that DefaultValue.
  qktest::FixtureBundle bundle{
      {"Settings.bundle/Root.plist",
       R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
       R"(<key>PreferenceSpecifiers</key><array><dict><key>Title</key><string>服务器地址</string>)"
       R"(<key>DefaultValue</key><string>https://default.example.com</string></dict>)"
       R"(</array></dict></plist>)"}};
  // The text "(null)" counts as empty, just as "" does.
  for (const char* empty : {"", "(null)"}) {
    // Written anew on each pass, since the read of the pass before has left the default address
    // under the key.
    QKUserDefaults::qk_setString(empty, QKSetting::kServerAddressKey);
    EXPECT_EQ(QKSetting::settingServerAddress(), "https://default.example.com") << empty;
    EXPECT_EQ(QKUserDefaults::qk_stringForKey(QKSetting::kServerAddressKey),
              "https://default.example.com");
  }
  // An address that was set wins over the bundle's default, which only fills in for an empty one.
  QKSetting::setSettingServerAddress("https://mine.example.com");
  EXPECT_EQ(QKSetting::settingServerAddress(), "https://mine.example.com");
}

TEST_F(QKSettingTest, AnEditionWithoutTheTwinNeitherReadsNorStoresTheAddress) {
  // Stored while the private edition is still in force, so that the key holds something. Only then
  // does an empty answer below prove that the address is not read, and an unchanged key that it is
  // not written.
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
  // The address goes in with its scheme, and the domain object gives back the bare host.
  QKSetting::setSettingServerAddress("https://old.cloud.example.test");
  EXPECT_EQ(QKDomain::currentDomain()->domainWithoutScheme(), "old.cloud.example.test");
  // The start-up set-up takes the latest domain the server named.
  QKDomain::currentDomain()->setLatestServerDomain("next.cloud.example.test");
  QKDomainHelper::setup();
  // The latest domain was named without a scheme, and the address comes back with https in front
  // of it. The stored key has followed the move from the old domain to the next one as well.
  EXPECT_EQ(QKSetting::settingServerAddress(), "https://next.cloud.example.test");
  EXPECT_EQ(QKUserDefaults::qk_stringForKey(QKSetting::kServerAddressKey),
            "https://next.cloud.example.test");
}

TEST_F(QKSettingTest, TheServerFacadeTakesTheStoredAddress) {
  auto facade = QKNetWork::shardstance();
  // A different host is put in first, so the final comparison cannot pass on a value the facade
  // already had.
  facade->setHostUrl("https://before.example.com");
  QKSetting::setSettingServerAddress("https://files.example.com:8443");
  // Called for its effect on the facade, not for its result. The host afterwards is the stored
  // address with its port 8443 kept.
  facade->isSetSeverInfo();
  EXPECT_EQ(facade->hostUrl(), "https://files.example.com:8443");
}

}  // namespace

namespace {

// The stored login: the password lives in the keychain only, an earlier
// version's user default is moved there by the first read and removed.
class QKSettingLoginTest : public QKSettingTest {
 protected:
  // The password sits in the keychain, which the base fixture does not clear, so it is removed
  // through the store here before the base empties the defaults.
  void TearDown() override {
    QKSettingsStore::shared().removeLoginUserPassword();
    QKSettingTest::TearDown();
  }
};

TEST_F(QKSettingLoginTest, ThePasswordLivesInTheKeychainAndAnEarlierDefaultMovesThereOnce) {
  // The store takes and returns this obscured form, while the keychain entry checked below holds
  // "s3cret". The move therefore has to undo the obscuring, and a later read has to apply it again
  // with the same result.
  const std::string obscured = QKUtil::rc4EncryptPassword("s3cret");
  struct Case {
    const char* name;
    std::optional<Json> legacy;
  };
  // The earlier default may hold the obscured password as text or as the same bytes in a data
  // value, and both have to end up as the same keychain entry.
  const Case cases[] = {
      {"text", Json(obscured)},
      {"UTF-8 data", Json::binary(std::vector<uint8_t>(obscured.begin(), obscured.end()))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this the second case would find the password moved by the first one, and its own
    // earlier default would not be what is tested.
    QKSettingsStore::shared().removeLoginUserPassword();
    // An assertion that stops the test, since the checks that follow mean nothing if the earlier
    // value was not stored.
    ASSERT_TRUE(QKUserDefaults::qk_setObject(c.legacy, QKSetting::kLoginUserPasswordKey));
    EXPECT_EQ(QKSettingsStore::shared().loginUserPassword(), obscured);
    // With the default gone, the second read below can be answered by the keychain alone.
    EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kLoginUserPasswordKey), std::nullopt);
    EXPECT_EQ(QKDBSecrets::secret(QKSetting::kLoginUserPasswordService,
                                  QKSetting::kLoginUserPasswordKey),
              "s3cret");
    EXPECT_EQ(QKSettingsStore::shared().loginUserPassword(), obscured)
        << "read again from the keychain";
  }
  QKSettingsStore::shared().removeLoginUserPassword();
  // No password reads as empty text from the store, but as nullopt from the keychain itself.
  EXPECT_EQ(QKSettingsStore::shared().loginUserPassword(), "");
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
  // The private edition depends on a stored role: with type 0 in both rows, only the one with a
  // role can sign in. The public edition does without a role and depends on the type: 0 can, 1
  // cannot.
  const Case cases[] = {
      {"VersionPrivate", true, 0, true},  {"VersionPrivate", false, 0, false},
      {"VersionPublic", false, 0, true},  {"VersionPublic", false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.edition) + " role " + (c.role ? "stored" : "none") + " type " +
                 std::to_string(c.type));
    qktest::EditionScope edition(c.edition);
    // The first row stores a role. Were it not cleared here, the second row, which is meant to
    // have none, would still find it.
    qktest::clearStandardPreferences();
    QKSettingsStore::shared().setLoginUserName("demo");
    QKSettingsStore::shared().setLoginUserPassword(QKUtil::rc4EncryptPassword("s3cret"));
    if (c.role) QKSettingsStore::shared().setLoginUserRole("user");
    QKSettingsStore::shared().setLoginType(c.type);
    EXPECT_EQ(QKSettingsStore::shared().canAutoLogin(), c.can);
    QKSettingsStore::shared().removeLoginUserPassword();
    // Holds for every row: those that could sign in lose the ability along with the password, and
    // the others stay as they were.
    EXPECT_FALSE(QKSettingsStore::shared().canAutoLogin()) << "nothing to sign in with";
  }
  // The last row stored type 1, so the defaults are emptied before the answer for a missing type
  // is read.
  qktest::clearStandardPreferences();
  EXPECT_EQ(QKSettingsStore::shared().loginType(), 3) << "none stored";
}

}  // namespace

namespace {

using Keywords = std::vector<std::string>;

TEST_F(QKSettingTest, AFreshInstallReadsEachDefaultAndTheFirstReadKeepsIt) {
  // The user id becomes part of the validity key, "deliveryValidDays_u-7" in the table, so it has
  // to be set before any read.
  QKLoginModel::shardStance().userId = "u-7";
  // Json lets switches and a number share one table, and the lambdas capture nothing, so they
  // convert to plain function pointers.
  struct Case {
    const char* key;
    Json expected;
    Json (*read)();
  } cases[] = {
      {QKSetting::kTransferOnlyByWIFIKey, true,
       [] { return Json(QKSettingsStore::shared().isTransferOnlyByWIFI()); }},
      {QKSetting::kApprovalUploadTipsDisplayKey, true,
       [] { return Json(QKSettingsStore::shared().isDisplayUploadApprovalTips()); }},
      {QKSetting::kRememberPasswordKey, false,
       [] { return Json(QKSettingsStore::shared().isRememberPassword()); }},
      {"deliveryValidDays_u-7", -1,
       [] { return Json(QKSettingsStore::shared().deliveryValidDays()); }},
  };
  for (const auto& c : cases) {
    // This is the first read for the key, and the check after it depends on that read having
    // stored the default.
    EXPECT_EQ(c.read(), c.expected) << c.key;
    EXPECT_EQ(QKUserDefaults::qk_objectForKey(c.key), c.expected) << c.key << " kept";
    // A later read answers what the first one stored, whatever the default.
    QKUserDefaults::qk_setObject(c.expected.is_boolean() ? Json(!c.expected.get<bool>()) : Json(30),
                                 c.key);
    // The stored value was just turned into another one, true into false or -1 into 30. A getter
    // that ignored the store would still answer the default and fail here.
    EXPECT_NE(c.read(), c.expected) << c.key;
  }
  EXPECT_EQ(QKSettingsStore::shared().fileListOrderName(), "mtime");
  EXPECT_EQ(QKSettingsStore::shared().fileListSortType(), "asc");
  EXPECT_EQ(QKSettingsStore::shared().searchKeywords(), std::nullopt);
  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kSortExistKey), std::nullopt)
      << "reading the order stores nothing";
  // The id lives in the shared login model and not in the defaults the fixture clears, so it is
  // put back by hand.
  QKLoginModel::shardStance().userId.reset();
}

TEST_F(QKSettingTest, ShareLinkValidityIsKeptPerUser) {
  QKLoginModel::shardStance().userId = "alice";
  QKSettingsStore::shared().setDeliveryValidDays(7);
  QKLoginModel::shardStance().userId = "bob";
  // Alice's 7 days do not show for bob, who gets the default of -1 from a key of his own.
  EXPECT_EQ(QKSettingsStore::shared().deliveryValidDays(), -1);
  QKLoginModel::shardStance().userId.reset();
  QKSettingsStore::shared().setDeliveryValidDays(3);
  // With nobody signed in, the key ends in the text "(null)", so the value still has a place and
  // touches no user's key.
  EXPECT_EQ(QKUserDefaults::qk_integerForKey("deliveryValidDays_(null)"), 3);
  QKLoginModel::shardStance().userId = "alice";
  EXPECT_EQ(QKSettingsStore::shared().deliveryValidDays(), 7);
  // Removal works on the key of the current user, which is alice again at this point.
  QKSettingsStore::shared().removeDeliveryValidDays();
  EXPECT_EQ(QKUserDefaults::qk_objectForKey("deliveryValidDays_alice"), std::nullopt);
  QKLoginModel::shardStance().userId.reset();
}

TEST_F(QKSettingTest, TheSingleSignOnTextsStoreTheEmptyTextForNone) {
  struct Case {
    const char* key;
    void (QKSettingsStore::*write)(const std::optional<std::string>&);
    std::optional<std::string> (QKSettingsStore::*read)();
  } cases[] = {
      {QKSetting::kSSOLoginTypeKey, &QKSetting::setSettingSSOLoginType, &QKSetting::settingSSOLoginType},
      {QKSetting::kEntSSONameKey, &QKSetting::setSettingEntSSOName, &QKSetting::settingEntSSOName},
      {QKSetting::kEntSSOUrlKey, &QKSetting::setsettingEntSSOUrl, &QKSetting::settingEntSSOUrl},
  };
  for (const auto& c : cases) {
    EXPECT_EQ((QKSettingsStore::shared().*c.read)(), std::nullopt) << c.key;
    (QKSettingsStore::shared().*c.write)("value");
    EXPECT_EQ((QKSettingsStore::shared().*c.read)(), "value") << c.key;
    (QKSettingsStore::shared().*c.write)(std::nullopt);
    // After none was written the key is present and holds "", unlike the state before the first
    // write, which reads as nullopt.
    EXPECT_EQ(QKUserDefaults::qk_stringForKey(c.key), "") << c.key;
  }
  // The photo prefix is removed by none instead.
  QKSettingsStore::shared().setPrefixName("IMG");
  QKSettingsStore::shared().setPrefixName(std::nullopt);
  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kPrefixNameKey), std::nullopt);
}

TEST_F(QKSettingTest, TheWifiSwitchIsStoredAndAnnounced) {
  int told = 0;
  // Starts as true, so the final check passes only if the listener ran and read the new false.
  bool storedWhenTold = true;
  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.addObserver(&told, QKSetting::kWifiSwitchValueNotification, [&](const auto&) {
    ++told;
    storedWhenTold = QKSettingsStore::shared().isTransferOnlyByWIFI();
  });
  QKSettingsStore::shared().setTransferOnlyByWIFI(false);
  // Removed before the removal of the setting below and before the captured locals go out of
  // scope. The address of the counter serves as the observer's identity.
  center.removeObserver(&told);
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(storedWhenTold) << "listeners read the new value";
  QKSettingsStore::shared().removeTransferOnlyByWIFI();
  // With the stored false removed, the getter is back to its default of true.
  EXPECT_TRUE(QKSettingsStore::shared().isTransferOnlyByWIFI());
}

TEST_F(QKSettingTest, TheSearchHistoryKeepsTheNewestEightWithoutRepeats) {
  // The newest keyword comes first. For "a", "b", "a" the list goes [a], [b, a], [a, b]: the
  // repeat is taken out before it is put in front. The same order matters at the limit of eight,
  // where adding "1" again still leaves eight entries, while a ninth new text pushes out the
  // oldest. An expected nullopt means that no list exists, which is not the same as an empty list.
  struct Case {
    const char* name;
    std::vector<std::optional<std::string>> added;
    std::optional<Keywords> expected;
  } cases[] = {
      {"none added", {}, std::nullopt},
      {"a repeat moves to the front", {"a", "b", "a"}, Keywords{"a", "b"}},
      {"empty texts change nothing", {"a", "", std::nullopt, "(null)"}, Keywords{"a"}},
      {"only empty texts store no list", {""}, std::nullopt},
      {"equality is case-sensitive", {"A", "a"}, Keywords{"a", "A"}},
      {"a ninth drops the oldest",
       {"1", "2", "3", "4", "5", "6", "7", "8", "9"},
       Keywords{"9", "8", "7", "6", "5", "4", "3", "2"}},
      {"a repeat within eight drops nothing",
       {"1", "2", "3", "4", "5", "6", "7", "8", "1"},
       Keywords{"1", "8", "7", "6", "5", "4", "3", "2"}},
  };
  for (const auto& c : cases) {
    // The rows share one stored history, so each starts by clearing it.
    QKSettingsStore::shared().cleanSearchKeywords();
    for (const auto& keyword : c.added) QKSettingsStore::shared().addSearchKeyword(keyword);
    platform::NSUserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(QKSettingsStore::shared().searchKeywords(), c.expected) << c.name;
  }
}

TEST_F(QKSettingTest, RemovingAKeywordKeepsTheRestInOrder) {
  QKSettingsStore::shared().removeSearchKeyword("a");
  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kSearchKeywordsKey), std::nullopt)
      << "no list, none made";
  for (const char* k : {"a", "b", "c"}) QKSettingsStore::shared().addSearchKeyword(std::string(k));
  QKSettingsStore::shared().removeSearchKeyword("b");
  QKSettingsStore::shared().removeSearchKeyword("");
  QKSettingsStore::shared().removeSearchKeyword("zz");
  // The list was [c, b, a]. Taking out "b" leaves [c, a], and neither the empty text nor the
  // unknown "zz" changes it.
  EXPECT_EQ(QKSettingsStore::shared().searchKeywords(), (Keywords{"c", "a"}));
  QKSettingsStore::shared().cleanSearchKeywords();
  EXPECT_EQ(QKSettingsStore::shared().searchKeywords(), std::nullopt);
}

// Each row: the edition, the order numbers chosen from a fresh install, and
// the order, direction and the icons of name, time and size afterwards.
TEST_F(QKSettingTest, TheSortOrderFollowsItsStateMachinePerEdition) {
  // Numbers 0, 1 and 2 stand for name, time and size. Choosing the order already in force flips
  // its direction, and choosing another one starts it descending. A fresh install counts as time
  // order, ascending in the private edition and descending in the public one. So in the private
  // edition 1, 1, 0 goes from time ascending to time descending, to time ascending, to name
  // descending.
  struct Case {
    const char* edition;
    std::vector<uint64_t> chosen;
    const char* order;
    const char* direction;
    std::array<const char*, 3> icons;
  } cases[] = {
      {"VersionPrivate", {}, "mtime", "asc", {"Nosort", "upsort", "Nosort"}},
      {"VersionPublic", {}, "mtime", "desc", {"Nosort", "downsort", "Nosort"}},
      {"VersionPrivate", {1}, "mtime", "desc", {"Nosort", "downsort", "Nosort"}},
      {"VersionPrivate", {1, 1}, "mtime", "asc", {"Nosort", "upsort", "Nosort"}},
      {"VersionPrivate", {1, 1, 1}, "mtime", "desc", {"Nosort", "downsort", "Nosort"}},
      {"VersionPrivate", {1, 1, 0}, "name", "desc", {"downsort", "Nosort", "Nosort"}},
      {"VersionPrivate", {2, 2}, "size", "asc", {"Nosort", "Nosort", "upsort"}},
      {"VersionPublic", {1}, "mtime", "asc", {"Nosort", "upsort", "Nosort"}},
      {"VersionPublic", {0}, "name", "desc", {"downsort", "Nosort", "Nosort"}},
      {"VersionPublic", {0, 0}, "name", "asc", {"upsort", "Nosort", "Nosort"}},
      // Past 2: the order is cleared and the direction kept.
      {"VersionPrivate", {0, 3}, "mtime", "desc", {"Nosort", "downsort", "Nosort"}},
      {"VersionPrivate", {2, 2, 3}, "mtime", "asc", {"Nosort", "upsort", "Nosort"}},
      {"VersionPublic", {3}, "mtime", "desc", {"Nosort", "downsort", "Nosort"}},
      {"VersionPrivate", {UINT64_MAX}, "mtime", "asc", {"Nosort", "upsort", "Nosort"}},
  };
  for (const auto& c : cases) {
    std::string trace = std::string(c.edition);
    for (uint64_t n : c.chosen) trace += " " + std::to_string(n);
    SCOPED_TRACE(trace);
    qktest::EditionScope edition(c.edition);
    // The edition is set first and the store emptied next, so each row starts as a fresh install
    // of that edition.
    qktest::clearStandardPreferences();
    for (uint64_t n : c.chosen) QKSettingsStore::shared().changeSortTypeWithOrderName(n);
    platform::NSUserDefaults::resetStandardUserDefaults();
    EXPECT_EQ(QKSettingsStore::shared().fileListOrderName(), c.order);
    EXPECT_EQ(QKSettingsStore::shared().fileListSortType(), c.direction);
    // The yes-or-no helpers are held against the same expected texts, so they cannot drift from
    // the order and direction getters.
    EXPECT_EQ(QKSettingsStore::shared()._isSortDesc(), std::string(c.direction) == "desc");
    EXPECT_EQ(QKSettingsStore::shared()._isOrderByName(), std::string(c.order) == "name");
    for (uint64_t n = 0; n < 3; ++n)
      EXPECT_EQ(QKSettingsStore::shared().iconImageByOrderName(n), c.icons[n]) << n;
    // A number past 2 names no order, so it matches nothing and gets the icon of an unsorted
    // column.
    EXPECT_FALSE(QKSettingsStore::shared()._isOrderBy(3));
    EXPECT_EQ(QKSettingsStore::shared().iconImageByOrderName(3), "Nosort");
  }
}

TEST_F(QKSettingTest, TheGesturePatternLivesInTheKeychainAndAnEarlierDefaultMovesThere) {
  EXPECT_FALSE(QKSettingsStore::shared().hasSetGesturePassword());
  QKUserDefaults::qk_setString("0125", QKSetting::kGesturePasswordKey);
  // This read is what moves the pattern: the next line finds the old key gone, and after the
  // defaults are reset the pattern is still known.
  EXPECT_EQ(QKSettingsStore::shared().gesturePassword(), "0125");
  EXPECT_EQ(QKUserDefaults::qk_objectForKey(QKSetting::kGesturePasswordKey), std::nullopt);
  platform::NSUserDefaults::resetStandardUserDefaults();
  EXPECT_TRUE(QKSettingsStore::shared().hasSetGesturePassword());
  QKSettingsStore::shared().setGesturePassword("");
  EXPECT_FALSE(QKSettingsStore::shared().hasSetGesturePassword()) << "an empty pattern is none";
  QKSettingsStore::shared().setGesturePassword("36");
  // A removed pattern reads as nullopt. It also leaves the keychain without one, which the first
  // check of this test relies on when the tests are repeated.
  QKSettingsStore::shared().removeGesturePassword();
  EXPECT_EQ(QKSettingsStore::shared().gesturePassword(), std::nullopt);
}

TEST_F(QKSettingTest, ThePublicStartStoresTheConsoleAddressOnlyWhenNoneIsThere) {
  qktest::EditionScope publicEdition("VersionPublic");
  QKSetting::setSettingServerAddress("https://mine.cloud.example.test");
  QKSettingsStore::shared().initData();
  EXPECT_EQ(QKSetting::settingServerAddress(), "https://mine.cloud.example.test");
  // Empty text counts as no address, so this time initData fills one in. Only its presence is
  // checked, not which address it is.
  QKSetting::setSettingServerAddress("");
  QKSettingsStore::shared().initData();
  EXPECT_FALSE(QKSetting::settingServerAddress().empty());
}

}  // namespace
