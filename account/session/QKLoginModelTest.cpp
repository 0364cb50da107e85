#include "account/session/QKLoginModel.h"

#include <gtest/gtest.h>

#include "account/session/QKUserInfo.h"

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

}  // namespace
