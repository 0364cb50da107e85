/*
 * Checks the login record and the reply user it is related to: role bits, edition-dependent
 * clearing and key mapping, change announcements and the login name's fallback. Most tests walk a
 * table of cases, with a trace naming the case that failed. An EditionScope selects the edition
 * and must be alive while the code that depends on it runs. The name test also uses the
 * process-wide preferences, which it clears before each case and at the end.
 */
#include "account/session/QKLoginModel.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "account/session/QKUserInfo.h"
#include "foundation/util/QKUserDefaults.h"
#include "platform/runtime/KeyValueObserving.h"
#include "platform/runtime/NSNull.h"
#include "testing/Edition.h"
#include "testing/Preferences.h"

namespace {

TEST(QKLoginModelTest, AdministratorKindsComeFromTheRoleBits) {
  struct Case {
    int64_t userRole;
    bool security, product, system, admin;
  };
  // The values are sums of bits: 6 is 2 + 4, so security and product, and 14 is 2 + 4 + 8, so all
  // three. Bit 1 alone makes nobody an administrator.
  const Case cases[] = {
      {0, false, false, false, false}, {1, false, false, false, false},
      {2, true, false, false, true},   {6, true, true, false, true},
      {8, false, false, true, true},   {14, true, true, true, true},
  };
  QKLoginModel model;
  EXPECT_FALSE(model.disable_personal_space);
  // This tests that the optional is empty, the state before a first login; a stored "0" would fail
  // here.
  EXPECT_FALSE(model.isLogin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userRole);
    // The model is reused, so every case also checks that bits from the case before do not linger.
    model.userRole = c.userRole;
    EXPECT_EQ(model.isSecurityAdmin(), c.security);
    EXPECT_EQ(model.isHalvexAdmin(), c.product);
    EXPECT_EQ(model.isSystemAdmin(), c.system);
    EXPECT_EQ(model.isAdmin(), c.admin);
  }
}

TEST(QKUserInfoTest, ReadsTheEditingSwitchesOfAReplyUser) {
  struct Case {
    const char* reply;
    bool localEdit, docsLimit;
  };
  // The docs limit is read under two spellings, and a true one wins over a false
  // "docs_limit_enable" in the fourth case. The editing switch has one spelling, so
  // "localEditSwitch" has no effect. A reply that is an array still gives a user, with both
  // switches off.
  const Case cases[] = {
      {R"({})", false, false},
      {R"({"local_edit_switch":true,"docs_limit_enable":false})", true, false},
      {R"({"local_edit_switch":"1","docsLimitEnable":"true"})", true, true},
      {R"({"docs_limit_enable":false,"docsLimitEnable":1})", false, true},
      {R"({"localEditSwitch":true,"email":"a@b.c"})", false, false},
      {R"(["local_edit_switch"])", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    auto user = QKUserInfo::userInfoWithDictionary(Json::parse(c.reply));
    ASSERT_TRUE(user);
    EXPECT_EQ(user->localEditSwitch, c.localEdit);
    EXPECT_EQ(user->docsLimitEnable, c.docsLimit);
  }
  // A null "mobile" beside it must not keep the address from being read.
  EXPECT_EQ(
      QKUserInfo::userInfoWithDictionary(Json::parse(R"({"email":"a@b.c","mobile":null})"))->email,
      "a@b.c");
}

// The public cloud's clearing drops the user and the server's grants; the
// role bits, the account's switches and the private deployment's record stay.
TEST(QKLoginModelTest, DisposeClearsWhatTheEditionDrops) {
  // Each edition gets a fresh record with the same contents, so what differs after dispose comes
  // from the edition alone. The text role and the numeric userRole are separate fields: clearing
  // drops the first and keeps the second.
  auto filled = [] {
    auto record = std::make_shared<QKLoginModel>();
    record->sessionId = "s";
    record->userName = "alice";
    record->userId = "u1";
    record->role = "2";
    record->isLogin = "1";
    record->userRole = 6;
    record->docsLimitEnable = true;
    record->openFTS = true;
    record->adfs = true;
    record->from_domain_account = 1;
    return record;
  };
  {
    // dispose picks its variant when it is called, so the scope has to be in place by then.
    qktest::EditionScope edition("VersionPublic");
    auto record = filled();
    record->dispose();
    EXPECT_EQ(record->isLogin, "0");
    // The expected value is 0, not none, because clearing assigns the field instead of resetting
    // it.
    EXPECT_EQ(record->from_domain_account, 0);
    EXPECT_EQ(record->sessionId, std::nullopt);
    // The comparison reads through the fallback, so it holds only while the user defaults keep no
    // "username".
    EXPECT_EQ(record->userName, std::nullopt);
    EXPECT_EQ(record->role, std::nullopt);
    EXPECT_FALSE(record->openFTS);
    EXPECT_FALSE(record->adfs);
    EXPECT_EQ(record->userRole, 6);
    EXPECT_TRUE(record->docsLimitEnable);
  }
  {
    qktest::EditionScope edition("VersionPrivate");
    auto record = filled();
    record->dispose();
    // The private variant changes nothing in the record, so even isLogin stays at "1".
    EXPECT_EQ(record->isLogin, "1");
    EXPECT_EQ(record->userName, "alice");
  }
}

// Each edition reads its own keys of a reply user, and both the shared ones.
TEST(QKUserInfoTest, MapsTheKeysOfTheConfiguredEdition) {
  // The reply carries the keys of both editions at once. A field left empty below was therefore
  // skipped by the edition, not missing from the reply.
  const Json reply = Json::parse(R"({
      "user_id": "u1", "user_name": "Alice", "host": "h1", "status": "1", "photo": "p",
      "email_chk": "1", "mobile_chk": "0", "password_changeable": "1", "location": "L",
      "X-VANTOR-SESS-ID": "s1", "X-VANTOR-TFA-ID": "t1", "need_auth": "1", "team_admin": true,
      "is_private_dc": true, "profile_color": "#fff", "second_auth": "on",
      "color": "#000", "use_local_quota": true, "local_edit_switch": true})");
  struct Case {
    const char* edition;
    bool publicKeys, privateKeys;
  };
  // The two columns are opposites: each edition must fill its own group of fields and leave the
  // other group unset.
  const Case cases[] = {{"VersionPublic", true, false}, {"VersionPrivate", false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edition);
    qktest::EditionScope edition(c.edition);
    auto user = QKUserInfo::userInfoWithDictionary(reply);
    EXPECT_EQ(user->uid, "u1");
    EXPECT_EQ(user->userName, "Alice");
    EXPECT_EQ(user->host, "h1");
    EXPECT_EQ(user->emailChk, "1");
    EXPECT_EQ(user->passwordChangeable, "1");
    EXPECT_EQ(user->sessionId, "s1");
    EXPECT_TRUE(user->needsAuth());
    EXPECT_TRUE(user->localEditSwitch);
    EXPECT_EQ(user->tfaId.has_value(), c.publicKeys);
    EXPECT_EQ(user->isTeamAdmin, c.publicKeys);
    EXPECT_EQ(user->is_private_dc.has_value(), c.publicKeys);
    EXPECT_EQ(user->profile_color.has_value(), c.publicKeys);
    EXPECT_EQ(user->color.has_value(), c.privateKeys);
    EXPECT_EQ(user->selfSpaceEnable.has_value(), c.privateKeys);
  }
  // The flag in each form a server sends it.
  struct Flag {
    Json value;
    bool needs;
  };
  // The flag may come as a boolean, a number or a text. The empty text and null count as no, like
  // false, 0, "0" and "NO".
  const Flag flags[] = {{true, true},   {1, true},       {"1", true},   {"YES", true}, {"yes", true},
                        {"True", true}, {"true", true},  {false, false}, {0, false},    {"0", false},
                        {"NO", false},  {"false", false}, {"", false},   {nullptr, false}};
  for (const Flag& flag : flags) {
    SCOPED_TRACE(flag.value.dump());
    // The dictionary holds nothing but the flag, so no other key can influence the answer.
    EXPECT_EQ(QKUserInfo::userInfoWithDictionary(Json{{"need_auth", flag.value}})->needsAuth(), flag.needs);
  }
}

// Hears each change as "key old->new", and "key prior" before it.
class ChangeRecorder : public platform::KeyValueObserver {
 public:
  void observeValueForKeyPath(const std::string& keyPath,
                              platform::Object&,
                              const platform::KeyValueChange& change,
                              void*) override {
    // NSNull stands for an optional without a value and is written as "<nil>". A value that was
    // not delivered at all is described as "(null)", which the last check of the announcement test
    // relies on.
    auto text = [](const platform::Value& v) {
      return platform::NSNull::isNull(v) ? std::string("<nil>") : v.description();
    };
    // The prior call comes before the new value is stored, so only the key is recorded for it.
    heard.push_back(keyPath + (change.isPrior
                                   ? std::string(" prior")
                                   : " " + text(change.oldValue) + "->" + text(change.newValue)));
  }
  std::vector<std::string> heard;
};

// Each extension field announces a change under its own name, before and
// after storing; the declared fields are plain.
TEST(QKLoginModelTest, ExtensionFieldsAnnounceTheirChanges) {
  using Set = std::function<void(QKLoginModel&)>;
  // The last column is the change from the field's default: flags start at 0 and are written as 0
  // or 1, while the optional fields start at "<nil>". With userRole, setting 6 on a fresh record
  // gives "0->6".
  const std::vector<std::tuple<const char*, Set, const char*>> cases = {
      {"userRole", [](QKLoginModel& m) { m.userRole = 6; }, "0->6"},
      {"roleId", [](QKLoginModel& m) { m.roleId = 3; }, "0->3"},
      {"docsLimitEnable", [](QKLoginModel& m) { m.docsLimitEnable = true; }, "0->1"},
      {"localEditSwitch", [](QKLoginModel& m) { m.localEditSwitch = true; }, "0->1"},
      {"dczSwitch", [](QKLoginModel& m) { m.dczSwitch = true; }, "0->1"},
      {"second_auth", [](QKLoginModel& m) { m.second_auth = "on"; }, "<nil>->on"},
      {"second_auth_type", [](QKLoginModel& m) { m.second_auth_type = "sms"; }, "<nil>->sms"},
      {"disable_personal_space", [](QKLoginModel& m) { m.disable_personal_space = true; }, "0->1"},
      {"from_domain_account", [](QKLoginModel& m) { m.from_domain_account = 1; }, "<nil>->1"},
      {"openFTS", [](QKLoginModel& m) { m.openFTS = true; }, "0->1"},
      {"canPreviewVideoOnline", [](QKLoginModel& m) { m.canPreviewVideoOnline = true; }, "0->1"},
      {"canPreviewCADView", [](QKLoginModel& m) { m.canPreviewCADView = true; }, "0->1"},
      {"isTeamAdmin", [](QKLoginModel& m) { m.isTeamAdmin = true; }, "0->1"},
      {"openAV", [](QKLoginModel& m) { m.openAV = true; }, "0->1"},
      {"openDLPAi", [](QKLoginModel& m) { m.openDLPAi = true; }, "0->1"},
      {"extractPkg", [](QKLoginModel& m) { m.extractPkg = true; }, "0->1"},
      {"adfs", [](QKLoginModel& m) { m.adfs = true; }, "0->1"},
  };
  // Prior asks for the extra call before storing; Old and New supply the two sides of the arrow.
  const auto options = platform::KeyValueObservingOptions::New |
                       platform::KeyValueObservingOptions::Old |
                       platform::KeyValueObservingOptions::Prior;
  for (const auto& [key, set, change] : cases) {
    SCOPED_TRACE(key);
    // A new record for every key keeps the old value at its default, which the expected text
    // depends on.
    auto record = std::make_shared<QKLoginModel>();
    auto recorder = std::make_shared<ChangeRecorder>();
    platform::addObserver(*record, recorder, key, options);
    set(*record);
    // Comparing the whole list checks the order as well as the number of calls: first the prior
    // one, then the change, and nothing after it.
    EXPECT_EQ(recorder->heard, (std::vector<std::string>{std::string(key) + " prior",
                                                         std::string(key) + " " + change}));
  }

  // The public cloud's clearing is heard too.
  qktest::EditionScope edition("VersionPublic");
  auto record = std::make_shared<QKLoginModel>();
  // The flag is set before the observer is added, so only the clearing is heard.
  record->openFTS = true;
  auto recorder = std::make_shared<ChangeRecorder>();
  platform::addObserver(*record, recorder, "openFTS", platform::KeyValueObservingOptions::New);
  record->dispose();
  // With New as the only option there is no prior call and no old value, which leaves one entry
  // with "(null)" on its left.
  EXPECT_EQ(recorder->heard, std::vector<std::string>{"openFTS (null)->0"});
}

// With no name stored, the login name is the one the user defaults keep; a
// stored name, even "", is the record's own.
TEST(QKLoginModelTest, TheLoginNameFallsBackToTheStoredOne) {
  struct Case {
    // The third case separates empty from absent: a stored "" hides "bob", while a stored none
    // lets it through.
    std::optional<std::string> stored, preferences, expected;
  } cases[] = {
      {std::nullopt, "bob", "bob"},
      {std::nullopt, std::nullopt, std::nullopt},
      {"", "bob", ""},
      {"alice", "bob", "alice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored.value_or("<none>") + " / " + c.preferences.value_or("<none>"));
    // Without this, "bob" from the first case would still be in the preferences when the second
    // expects no name at all.
    qktest::clearStandardPreferences();
    if (c.preferences) {
      ASSERT_TRUE(
          QKUserDefaults::qk_setString(c.preferences, QKLoginUserName::kUserNameDefaultsKey));
    }
    QKLoginModel record;
    record.userName = c.stored;
    // This line uses the conversion to an optional and the second check below uses the comparison
    // operator; both must apply the fallback.
    const std::optional<std::string> read = record.userName;
    EXPECT_EQ(read, c.expected);
    EXPECT_EQ(record.userName, c.expected);
    // Reading must not copy the fallback into the record, so the stored part still equals what was
    // assigned.
    EXPECT_EQ(record.userName.stored(), c.stored);
  }
  // The last case leaves "bob" behind, which would change the login name read by tests that run
  // later in the process.
  qktest::clearStandardPreferences();
}

}  // namespace
