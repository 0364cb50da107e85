#include "account/session/QKLoginModel.h"

#include <gtest/gtest.h>

#include "account/session/QKUserInfo.h"
#include "testing/Edition.h"

namespace {

TEST(QKLoginModelTest, AdministratorKindsComeFromTheRoleBits) {
  struct Case {
    int64_t userRole;
    bool security, product, system, admin;
  };
  const Case cases[] = {
      {0, false, false, false, false}, {1, false, false, false, false},
      {2, true, false, false, true},   {6, true, true, false, true},
      {8, false, false, true, true},   {14, true, true, true, true},
  };
  QKLoginModel model;
  EXPECT_FALSE(model.disable_personal_space);
  EXPECT_FALSE(model.isLogin);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.userRole);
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
  EXPECT_EQ(
      QKUserInfo::userInfoWithDictionary(Json::parse(R"({"email":"a@b.c","mobile":null})"))->email,
      "a@b.c");
}

// The public cloud's clearing drops the user and the server's grants; the
// role bits, the account's switches and the private deployment's record stay.
TEST(QKLoginModelTest, DisposeClearsWhatTheEditionDrops) {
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
    qktest::EditionScope edition("VersionPublic");
    auto record = filled();
    record->dispose();
    EXPECT_EQ(record->isLogin, "0");
    EXPECT_EQ(record->from_domain_account, 0);
    EXPECT_EQ(record->sessionId, std::nullopt);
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
    EXPECT_EQ(record->isLogin, "1");
    EXPECT_EQ(record->userName, "alice");
  }
}

// Each edition reads its own keys of a reply user, and both the shared ones.
TEST(QKUserInfoTest, MapsTheKeysOfTheConfiguredEdition) {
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
}

}  // namespace
