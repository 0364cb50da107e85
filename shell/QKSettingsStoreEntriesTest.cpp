#include "app/config/settings/QKSettingsStore.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "testing/Preferences.h"

namespace {

std::shared_ptr<platform::NSUserDefaults> storedDefaults() {
  return platform::NSUserDefaults::standardUserDefaults();
}

// What a run stored, as the next launch finds it on disk.
void relaunch() {
  storedDefaults()->synchronize();
  platform::NSUserDefaults::resetStandardUserDefaults();
}

class QKSettingsStoreEntriesTest : public testing::Test {
 protected:
  void SetUp() override { qktest::clearStandardPreferences(); }
  void TearDown() override { qktest::clearStandardPreferences(); }

  // A store of its own over the standard preferences, as the root makes one.
  QKSettingsStore store_;
};

// One entry that moved into the store: the key and form earlier versions
// stored, the store's write of that same value and its read.
struct EntryCase {
  const char* key;
  Json stored;
  std::function<void()> write;
  std::function<Json()> read;
  // What the read answers for the stored form, when not that form itself.
  std::optional<Json> readsAs = std::nullopt;
};

Json textOrNull(const std::optional<std::string>& text) {
  return text ? Json(*text) : Json();
}
Json jsonOrNull(const std::optional<Json>& value) {
  return value ? *value : Json();
}
Json bytesOrNull(const std::optional<std::vector<uint8_t>>& data) {
  return data ? Json::binary(*data) : Json();
}

std::vector<EntryCase> entryCases(QKSettingsStore& S) {
  const Json monitored = Json::array({Json::binary({1, 2, 3})});
  const Json floatInfo = Json{{"u1", Json::array({Json{{"neid", "7"}}})}};
  const Json pending = Json{{"user", "u1"}, {"token", "t"}};
  const Json editInfo = Json{{"fileVersion", "v3"}};
  const Json configs = Json::array({Json{{"name", "sso"}}});
  const std::vector<uint8_t> token{0xde, 0xad, 0x00, 0xbf};
  const std::vector<uint8_t> archived{0x62, 0x70, 0x6c, 0x00};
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
       [&S] { return Json(S.isDomainLogin()); }},
      {"domainTimeSidKey", Json("sid"), [&S] { S.setDomainLogin(true, "sid"); },
       [&S] { return textOrNull(S.domainTimeSid()); }},
      {"KOpenToDeliveryString", Json("https://h/d"),
       [&S] { S.setOpenToDeliveryAddress("https://h/d"); },
       [] { return jsonOrNull(storedDefaults()->objectForKey("KOpenToDeliveryString")); }},
      {"app_offline_check", Json(false), [&S] { S.setAppOfflineCheck(false); },
       [] { return jsonOrNull(storedDefaults()->objectForKey("app_offline_check")); }},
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
  for (const EntryCase& entry : entryCases(store_)) {
    SCOPED_TRACE(entry.key);
    qktest::clearStandardPreferences();
    (void)storedDefaults()->setObject(entry.stored, entry.key);
    relaunch();
    EXPECT_EQ(entry.read(), entry.readsAs.value_or(entry.stored));
    if (!entry.write) continue;
    qktest::clearStandardPreferences();
    entry.write();
    relaunch();
    EXPECT_EQ(jsonOrNull(storedDefaults()->objectForKey(entry.key)), entry.stored);
  }
}

// The reads of an empty store answer none and leave nothing behind, but
// the domain login's switch, whose first read always kept its NO.
TEST_F(QKSettingsStoreEntriesTest, ReadsOfAnEmptyStoreStoreNothingButTheDomainSwitch) {
  for (const EntryCase& entry : entryCases(store_)) {
    SCOPED_TRACE(entry.key);
    qktest::clearStandardPreferences();
    (void)entry.read();
    relaunch();
    const bool kept = storedDefaults()->objectForKey(entry.key).has_value();
    EXPECT_EQ(kept, std::string(entry.key) == "domainLoginKey");
  }
}

// The logout's removals drop their entries and nothing beside them.
TEST_F(QKSettingsStoreEntriesTest, RemovalsDropTheirEntriesAndKeepTheRest) {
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
  EXPECT_EQ(storedDefaults()->stringForKey("userId"), "x");

  store_.setCountDownDeadline(1e9, "deadline");
  EXPECT_EQ(store_.countDownDeadline("deadline"), Json(1e9));
  store_.setCountDownDeadline(std::nullopt, "deadline");
  EXPECT_FALSE(store_.countDownDeadline("deadline"));
  store_.setLoginMoreConfigs(Json::array());
  store_.setLoginMoreConfigs(std::nullopt);
  EXPECT_FALSE(storedDefaults()->objectForKey("LOGINMORECONFIGS"));
}

}  // namespace
