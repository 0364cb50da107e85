/*
 * Checks that the settings store keeps its entries under fixed keys and in fixed forms in the user
 * defaults, over both the standard preferences and a named suite. A table built for a given store
 * lists, for each entry, the key, the stored form, a write and a read, and three tests run through
 * it: one for the stored form, one for what reading an empty store leaves behind, one for the
 * separation of the suite. The preferences are cleared between the steps for each entry, because
 * some reads store a default themselves. A last test covers the removals.
 */
#include "app/config/settings/QKSettingsStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "testing/Preferences.h"

namespace {

// Fetched anew on each call and not kept in a variable, so that after a relaunch the checks ask
// the object made since the reset.
std::shared_ptr<platform::NSUserDefaults> storedDefaults() {
  return platform::NSUserDefaults::standardUserDefaults();
}

// What a run stored, as the next launch finds it on disk.
void relaunch() {
  // Has to come before the reset, so that values held only in memory are written out before the
  // shared object is dropped.
  storedDefaults()->synchronize();
  platform::NSUserDefaults::resetStandardUserDefaults();
}

// The suiteStore_ member and suiteDefaults must name the same suite, or the checks would look
// beside what the store wrote.
constexpr const char* kSuiteName = "QKSettingsStoreEntriesTest";

// Makes an object over the suite for each call; the tests use it to look at the stored values
// without going through the store.
std::shared_ptr<platform::NSUserDefaults> suiteDefaults() {
  return platform::NSUserDefaults::initWithSuiteName(kSuiteName);
}

// Empties the suite key by key, which leaves the standard preferences alone.
void clearSuite() {
  auto suite = suiteDefaults();
  // A copy of the entries, so that the removals do not change the collection the loop is walking
  // through.
  const Json stored = suite->dictionaryRepresentation();
  for (const auto& [key, value] : stored.items()) suite->removeObjectForKey(key);
}

// Clears both sets of preferences before and after each test, so that neither an interrupted run
// nor the test before can supply a value.
class QKSettingsStoreEntriesTest : public testing::Test {
 protected:
  void SetUp() override {
    clearAll();
    // The share links' validity is kept per signed-in user.
    QKLoginModel::shardStance().userId = "u-7";
  }
  void TearDown() override {
    // The login model is shared by the process, so the user set for the test must not outlast it.
    QKLoginModel::shardStance().userId.reset();
    clearAll();
  }
  static void clearAll() {
    qktest::clearStandardPreferences();
    clearSuite();
  }

  // A store of its own over the standard preferences, as the root makes one.
  QKSettingsStore store_;
  // And one over a named suite.
  QKSettingsStore suiteStore_{std::string(kSuiteName)};
};

// One entry that moved into the store: the key and form earlier versions
// stored, the store's write of that same value and its read.
struct EntryCase {
  // Where the value lies in the preferences; also the trace text that names the entry when a check
  // fails.
  const char* key;
  // The form on disk, which the read must understand and the write must produce.
  Json stored;
  // Null for entries the store only reads; the tests then leave out the write half.
  std::function<void()> write;
  // Turns the getter's typed answer into Json, so that one comparison serves numbers, texts,
  // switches and bytes alike.
  std::function<Json()> read;
  // What the read answers for the stored form, when not that form itself.
  std::optional<Json> readsAs = std::nullopt;
  // What the first read of an empty store keeps (null: nothing).
  Json keptByFirstRead = Json();
};

// An absent text becomes Json null while an empty one stays a text, so the two remain distinct in
// a comparison.
Json textOrNull(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json();
}
// Also applied to raw lookups in the preferences, where a missing key then equals the null that
// keptByFirstRead has by default.
Json jsonOrNull(const std::optional<Json>& value) {
  return value ? *value : Json();
}
// Gives a binary value and not an array of numbers, since the expected forms of the byte entries
// are built with Json::binary and the two kinds do not compare equal.
Json bytesOrNull(const std::optional<std::vector<uint8_t>>& data) {
  return data ? Json::binary(*data) : Json();
}

// The entries of the store S, whose preferences are D.
std::vector<EntryCase> entryCases(QKSettingsStore& S,
                                  const std::shared_ptr<platform::NSUserDefaults>& D) {
  // These values serve both as the expected form and as what the write passes in. The closures
  // copy them because they run after this function has returned; the store is held by reference
  // and must outlive the table.
  const Json monitored = Json::array({Json::binary({1, 2, 3})});
  const Json floatInfo = Json{{"u1", Json::array({Json{{"neid", "7"}}})}};
  const Json pending = Json{{"user", "u1"}, {"token", "t"}};
  const Json editInfo = Json{{"fileVersion", "v3"}};
  const Json configs = Json::array({Json{{"name", "sso"}}});
  // Both byte values hold a zero, here in the third of four places and in the next one at the end.
  // Handling the data as zero-terminated text would cut them short.
  const std::vector<uint8_t> token{0xde, 0xad, 0x00, 0xbf};
  const std::vector<uint8_t> archived{0x62, 0x70, 0x6c, 0x00};
  // The places are key, stored form, write, read, then readsAs and keptByFirstRead; a nullopt in
  // fifth place is there to reach the sixth. One setter can serve two rows, as with the last
  // user's name and id, and each row checks its own key. The u-7 in the delivery days key is the
  // user id from SetUp.
  return {
      {"kQKLocalEditMonitorFilesKey", monitored, [=, &S] { S.setLocalEditMonitorFiles(monitored); },
       [&S] { return jsonOrNull(S.localEditMonitorFiles()); }},
      {"kPreviewFloatInfo", floatInfo, [=, &S] { S.setPreviewFloatInfo(floatInfo); },
       [&S] { return jsonOrNull(S.previewFloatInfo()); }},
      {"kQKPushUnregisterPending", pending, [=, &S] { S.setPendingPushUnregistration(pending); },
       [&S] { return jsonOrNull(S.pendingPushUnregistration()); }},
      {"deviceToken", Json::binary(token), [=, &S] { S.setDeviceToken(token); },
       [&S] { return bytesOrNull(S.deviceToken()); }},
      {"kQKLastLoginUserKey", Json::binary(archived), [=, &S] { S.setLastLoginUserData(archived); },
       [&S] { return bytesOrNull(S.lastLoginUserData()); }},
      {"LOGINMORECONFIGS", configs, [=, &S] { S.setLoginMoreConfigs(configs); },
       [&S] { return jsonOrNull(S.loginMoreConfigs()); }},
      {"QKPrivacyAgreementVersionKey", Json(3), [&S] { S.setPrivacyAgreementVersion(3); },
       [&S] { return Json(S.privacyAgreementVersion()); }},
      {"kQKPasteContent", Json("https://h/l/x"), [&S] { S.setPasteContent("https://h/l/x"); },
       [&S] { return textOrNull(S.pasteContent()); }},
      {"QKTrustedCertificateFile", Json("/etc/ca.pem"),
       [&S] { S.setTrustedCertificateFile("/etc/ca.pem"); },
       [&S] { return textOrNull(S.trustedCertificateFile()); }},
      {"kLastUserName", Json("ann"), [&S] { S.setLastUser("u1", "ann"); },
       [&S] { return textOrNull(S.lastUserName()); }},
      {"kLastUserId", Json("u1"), [&S] { S.setLastUser("u1", "ann"); },
       [&S] { return textOrNull(S.lastUserId()); }},
      {"KUserRole", Json("admin"), [&S] { S.setLastUserRole("admin"); },
       [&S] { return textOrNull(S.lastUserRole()); }},
      {"KUserDisablePersonalSpace", Json(true), [&S] { S.setLastUserPersonalSpaceDisabled(true); },
       [&S] { return Json(S.isLastUserPersonalSpaceDisabled()); }},
      {"domainLoginKey", Json(true), [&S] { S.setDomainLogin(true, "sid"); },
       [&S] { return Json(S.isDomainLogin()); }, std::nullopt, Json(false)},
      {"domainTimeSidKey", Json("sid"), [&S] { S.setDomainLogin(true, "sid"); },
       [&S] { return textOrNull(S.domainTimeSid()); }},
      {"KOpenToDeliveryString", Json("https://h/d"),
       [&S] { S.setOpenToDeliveryAddress("https://h/d"); },
       [D] { return jsonOrNull(D->objectForKey("KOpenToDeliveryString")); }},
      {"app_offline_check", Json(false), [&S] { S.setAppOfflineCheck(false); },
       [D] { return jsonOrNull(D->objectForKey("app_offline_check")); }},
      // The stored login and the settings screen's preferences.
      {"username", Json("ann"), [&S] { S.setLoginUserName("ann"); },
       [&S] { return textOrNull(S.loginUserName()); }},
      {"userId", Json("u1"), [&S] { S.setLoginUserId("u1"); },
       [&S] { return textOrNull(S.loginUserId()); }},
      {"role", Json("admin"), [&S] { S.setLoginUserRole("admin"); },
       [&S] { return textOrNull(S.loginUserRole()); }},
      {"LoginType", Json(1), [&S] { S.setLoginType(1); }, [&S] { return Json(S.loginType()); }},
      {"ISYORN", Json(true), [&S] { S.setSettingEnterpriseAuthenticated(true); },
       [&S] { return Json(S.settingEnterpriseAuthenticated()); }, std::nullopt, Json(false)},
      {"ENTERPRISECODE", Json("E1"), [&S] { S.setSettingEnterpriseCode("E1"); },
       [&S] { return Json(S.settingEnterpriseCode()); }},
      {"SEVERFILEURL", Json("https://auth"),
       [&S] { S.setSettingEnterpriseAuthenticateServerAddress("https://auth"); },
       [&S] { return Json(S.settingEnterpriseAuthenticateServerAddress()); }},
      {"SSOLOGINTYPE", Json("sso_redirect"), [&S] { S.setSettingSSOLoginType("sso_redirect"); },
       [&S] { return textOrNull(S.settingSSOLoginType()); }},
      {"kENTSSONAME", Json("corp"), [&S] { S.setSettingEntSSOName("corp"); },
       [&S] { return textOrNull(S.settingEntSSOName()); }},
      {"kENTSSOURL", Json("https://sso"), [&S] { S.setsettingEntSSOUrl("https://sso"); },
       [&S] { return textOrNull(S.settingEntSSOUrl()); }},
      {"QKSetting_Approval_Upload_Tips_Display_Key", Json(false),
       [&S] { S.setDisplayUploadApprovalTips(false); },
       [&S] { return Json(S.isDisplayUploadApprovalTips()); }, std::nullopt, Json(true)},
      {"QKSetting_Remember_Password_Key", Json(true), [&S] { S.setRememberPassword(true); },
       [&S] { return Json(S.isRememberPassword()); }, std::nullopt, Json(false)},
      {"deliveryValidDays_u-7", Json(7), [&S] { S.setDeliveryValidDays(7); },
       [&S] { return Json(S.deliveryValidDays()); }, std::nullopt, Json(-1)},
      {"wifiSwitchValue", Json(false), [&S] { S.setTransferOnlyByWIFI(false); },
       [&S] { return Json(S.isTransferOnlyByWIFI()); }, std::nullopt, Json(true)},
      {"PrefixName", Json("IMG"), [&S] { S.setPrefixName("IMG"); },
       [&S] { return textOrNull(S.prefixName()); }},
      {"KEYBOARD", Json::array({"b", "a"}),
       [&S] {
         // Added as a and then b but expected as b, a: the newest keyword comes first in the
         // stored list.
         S.addSearchKeyword("a");
         S.addSearchKeyword("b");
       },
       [&S] {
         // No stored list reads as null, which sets it apart from a list without keywords.
         auto keywords = S.searchKeywords();
         return keywords ? Json(*keywords) : Json();
       }},
      {"WeChatMiniProgramShareEnable", Json(true),
       [&S] { S.setWechatMiniProgramShareEnable(true); },
       [&S] { return Json(S.isWechatMiniProgramShareEnable()); }, std::nullopt, Json(false)},
      {"WeChatMiniProgramShareProduction", Json(false),
       [&S] { S.setWechatMiniProgramShareMethodProduction(false); },
       [&S] { return Json(S.issetWechatMiniProgramShareMethodProduction()); }, std::nullopt,
       Json(true)},
      {"kQKSettingAOPAnalysisKeyName", Json(true), [&S] { S.setAopAnalysisManagerEnable(true); },
       [&S] { return Json(S.isAopAnalysisManagerEnable()); }, std::nullopt, Json(false)},
      // The file lists' order is told by its own mark.
      {"exist", Json("exist"), [&S] { S.changeSortTypeWithOrderName(2); },
       [&S] { return Json(S.fileListOrderName()); }, Json("mtime")},
      {"sort_size", Json(true), [&S] { S.changeSortTypeWithOrderName(2); },
       [D] { return jsonOrNull(D->objectForKey("sort_size")); }},
      // Read-only here: other code or a deployment stores them.
      {"QKAnalysisBaseURL", Json("https://stats"), nullptr,
       [&S] { return textOrNull(S.analysisBaseURL()); }},
      {"VantorAnalyticsApplicationToken", Json("tok"), nullptr,
       [&S] { return textOrNull(S.analyticsApplicationToken()); }},
      {"kFileEditInfo", editInfo, nullptr, [&S] { return jsonOrNull(S.fileEditInfo()); }},
      {"kCustomLaunchImageName", Json("launch.png"), nullptr,
       [&S] { return textOrNull(S.customLaunchImageName()); }},
      {"QKSSOCorpSecret", Json("s3"), nullptr, [&S] { return textOrNull(S.ssoCorpSecret()); }},
      {"KIsCustomUser", Json("1"), nullptr, [&S] { return Json(S.isCustomUser()); }, Json(true)},
  };
}

// What an earlier version stored reads through the store after a restart,
// and what the store writes is that same key and form on disk.
TEST_F(QKSettingsStoreEntriesTest, EachEntryKeepsTheKeyAndFormEarlierVersionsStored) {
  // Each entry is checked in two directions: first a value placed by hand is read through the
  // store, then a value written by the store is looked up by hand. An error made alike in the
  // store's write and read would pass a plain round trip but not this.
  for (const EntryCase& entry : entryCases(store_, storedDefaults())) {
    SCOPED_TRACE(entry.key);
    qktest::clearStandardPreferences();
    (void)storedDefaults()->setObject(entry.stored, entry.key);
    relaunch();
    // Most entries read as they are stored. Where the getter converts, readsAs holds the answer:
    // KIsCustomUser is stored as the text 1 and must read as true.
    EXPECT_EQ(entry.read(), entry.readsAs.value_or(entry.stored));
    if (!entry.write) continue;
    // Without this the value placed by hand above would still be there and would satisfy the last
    // check even if the write did nothing.
    qktest::clearStandardPreferences();
    entry.write();
    relaunch();
    // Looks at the raw entry and not at the getter, so the key and the form are both checked.
    EXPECT_EQ(jsonOrNull(storedDefaults()->objectForKey(entry.key)), entry.stored);
  }
}

// The reads of an empty store leave nothing behind, but those whose first
// read always kept its default: the domain login's switch and the settings
// screen's switches and numbers.
TEST_F(QKSettingsStoreEntriesTest, ReadsOfAnEmptyStoreKeepOnlyTheDefaultsTheyAlwaysKept) {
  for (const EntryCase& entry : entryCases(store_, storedDefaults())) {
    SCOPED_TRACE(entry.key);
    // Repeated for each entry, since the read before may have kept a default of its own.
    qktest::clearStandardPreferences();
    (void)entry.read();
    relaunch();
    // The key must be absent where keptByFirstRead is null. For example, the first read of
    // wifiSwitchValue leaves true behind, while that of PrefixName leaves nothing.
    EXPECT_EQ(jsonOrNull(storedDefaults()->objectForKey(entry.key)), entry.keptByFirstRead);
  }
}

// A store over a named suite reads and writes that suite's preferences, and
// the standard ones neither see its values nor lend it theirs.
TEST_F(QKSettingsStoreEntriesTest, AStoreOfANamedSuiteKeepsToThatSuite) {
  const auto suite = suiteDefaults();
  for (const EntryCase& entry : entryCases(suiteStore_, suite)) {
    SCOPED_TRACE(entry.key);
    clearAll();
    // The answer without any stored value, kept to compare with below. This read may itself store
    // a default, which must then land in the suite and not in the standard preferences.
    const Json unset = entry.read();
    EXPECT_EQ(jsonOrNull(suite->objectForKey(entry.key)), entry.keptByFirstRead);
    EXPECT_FALSE(storedDefaults()->objectForKey(entry.key));

    // Now the value lies in the standard preferences alone, and the suite's store has to answer as
    // if nothing were stored.
    clearAll();
    (void)storedDefaults()->setObject(entry.stored, entry.key);
    relaunch();
    EXPECT_EQ(entry.read(), unset);

    // Takes the value out of the standard preferences again, so that the next read can get it from
    // the suite alone.
    clearAll();
    (void)suite->setObject(entry.stored, entry.key);
    EXPECT_EQ(entry.read(), entry.readsAs.value_or(entry.stored));
    if (!entry.write) continue;
    clearAll();
    // The write is checked on both sides: the suite must hold the entry and the standard
    // preferences must not have the key.
    entry.write();
    relaunch();
    EXPECT_EQ(jsonOrNull(suite->objectForKey(entry.key)), entry.stored);
    EXPECT_FALSE(storedDefaults()->objectForKey(entry.key));
  }
}

// The logout's removals drop their entries and nothing beside them.
TEST_F(QKSettingsStoreEntriesTest, RemovalsDropTheirEntriesAndKeepTheRest) {
  // Plants the seven keys the two removals must drop, and userId as a bystander that must survive
  // them.
  for (const char* key : {"KAutoLoginSession", "KCsrfString", "sessionID", "KOfflineSessionID",
                          "password", "domainLoginKey", "domainTimeSidKey", "userId"}) {
    (void)storedDefaults()->setObject(Json("x"), key);
  }
  store_.removeMirroredSession();
  store_.removeDomainLogin();
  relaunch();
  for (const char* key : {"KAutoLoginSession", "KCsrfString", "sessionID", "KOfflineSessionID",
                          "password", "domainLoginKey", "domainTimeSidKey"}) {
    EXPECT_FALSE(storedDefaults()->objectForKey(key)) << key;
  }
  // The bystander must keep its value as well as its key.
  EXPECT_EQ(storedDefaults()->stringForKey("userId"), "x");

  // The deadline is kept under a name the caller chooses. Setting it and reading it back first
  // shows that there is something for the nullopt to remove.
  store_.setCountDownDeadline(1e9, "deadline");
  EXPECT_EQ(store_.countDownDeadline("deadline"), Json(1e9));
  store_.setCountDownDeadline(std::nullopt, "deadline");
  EXPECT_FALSE(store_.countDownDeadline("deadline"));
  // An empty list is set first so that the nullopt has an entry to drop; nullopt must remove the
  // key and not store an empty value under it.
  store_.setLoginMoreConfigs(Json::array());
  store_.setLoginMoreConfigs(std::nullopt);
  EXPECT_FALSE(storedDefaults()->objectForKey("LOGINMORECONFIGS"));
}

}  // namespace
