/*
 * Checks that each flag follows exactly one numeric id, and that a reload swaps the whole set of
 * ids. The fixture installs a fresh helper, so the tests reach it through helper() just as other
 * callers do. The first test writes the id array directly and needs no request; the second drives
 * reloadPrivileges with a scripted request whose answer it changes between calls.
 */
#include "files/model/QKRolePrivilegeHelper.h"

#include "testing/ScopedOverride.h"
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

namespace {

// Answers every request at once with what the test put in.
struct ScriptedPrivilegesRequest : QKRolePrivilegeHelper::PrivilegesRequest {
  std::optional<Json> answer;
  int asked = 0;
  void requestPrivileges(std::function<void(const std::optional<Json>&)> done) override {
    ++asked;
    // The reply arrives before requestPrivileges returns, so a test can check the flags right
    // after reloadPrivileges without waiting.
    done(answer);
  }
};

class QKRolePrivilegeHelperTest : public ::testing::Test {
 protected:
  // The helper behind the door is the test's own, with no request until a
  // test sets one.
  const qktest::ScopedOverride<std::shared_ptr<QKRolePrivilegeHelper>> installed_{
      &QKRolePrivilegeHelper::installShared, std::make_shared<QKRolePrivilegeHelper>()};
};

TEST_F(QKRolePrivilegeHelperTest, FlagsAreMembershipOfNumericIds) {
  using Getter = bool (QKRolePrivilegeHelper::*)() const;
  struct Case {
    int64_t id;
    Getter flag;
  };
  // The expected id of each flag is spelled out here rather than taken from the helper, so a
  // changed number in the header fails the test. A new flag needs its own row, or neither its id
  // nor its overlap with the others is checked.
  const Case cases[] = {
      {100, &QKRolePrivilegeHelper::isFileManagementEnable},
      {101, &QKRolePrivilegeHelper::isEntCustomEnable},
      {102, &QKRolePrivilegeHelper::isEntAuthentication},
      {103, &QKRolePrivilegeHelper::isAccountDefaultSettingEnable},
      {104, &QKRolePrivilegeHelper::isAutoAchiveSettingEnable},
      {105, &QKRolePrivilegeHelper::isSecuritySettingEnable},
      {106, &QKRolePrivilegeHelper::isSensitiveInformationRecognitionEnable},
      {107, &QKRolePrivilegeHelper::isSensitiveInformationControlEnable},
      {108, &QKRolePrivilegeHelper::isAccessManagementEnable},
      {109, &QKRolePrivilegeHelper::isLogManagementEnable},
      {110, &QKRolePrivilegeHelper::isSecurityPolicyRuleConfigurationEnable},
      {111, &QKRolePrivilegeHelper::isUserAndTeamManagementEnable},
      {112, &QKRolePrivilegeHelper::isAdministratorSettingEnable},
      {113, &QKRolePrivilegeHelper::isDocumentSettingEnable},
      {114, &QKRolePrivilegeHelper::isFolderTemplateEnable},
      {115, &QKRolePrivilegeHelper::isStatisticalAnalysisEnable},
      {116, &QKRolePrivilegeHelper::isRecycleBinEnable},
      {117, &QKRolePrivilegeHelper::isDeliveryMenagementEnable},
      {118, &QKRolePrivilegeHelper::isAnnouncementEnable},
      {119, &QKRolePrivilegeHelper::isSecurityPolicyEnable},
  };
  auto& helper = QKRolePrivilegeHelper::helper();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    // Each assignment replaces the array, so ids from an earlier round cannot leak into this one.
    // For id 103 the array is [103], then ["103"], then [103.0].
    helper.privilegeArray = Json::array({c.id});
    EXPECT_TRUE((helper.*c.flag)());
    // Only this one flag: no id grants its neighbour's privilege.
    for (const Case& other : cases) {
      if (other.id != c.id) {
        EXPECT_FALSE((helper.*other.flag)()) << other.id;
      }
    }
    helper.privilegeArray = Json::array({std::to_string(c.id)});
    EXPECT_FALSE((helper.*c.flag)()) << "an id sent as text grants nothing";
    helper.privilegeArray = Json::array({static_cast<double>(c.id)});
    EXPECT_TRUE((helper.*c.flag)()) << "numbers compare by value";
  }
  // The value 100 is present, but inside an object: anything other than an array grants nothing.
  helper.privilegeArray = Json::object({{"100", 100}});
  EXPECT_FALSE(helper.isFileManagementEnable());
}

TEST_F(QKRolePrivilegeHelperTest, AReloadReplacesThePrivilegesAndAFailureClearsThem) {
  auto& helper = QKRolePrivilegeHelper::helper();
  QKRolePrivilegeHelper::helper().reloadPrivileges();  // nothing installed: nothing happens
  EXPECT_FALSE(helper.privilegeArray);

  auto request = std::make_shared<ScriptedPrivilegesRequest>();
  // The first and last ids of the table, so both ends are seen to be set and later cleared by one
  // reply.
  request->answer = Json::array({100, 119});
  QKRolePrivilegeHelper::helper().setPrivilegesRequest(request);
  QKRolePrivilegeHelper::helper().reloadPrivileges();
  EXPECT_EQ(request->asked, 1);
  EXPECT_TRUE(helper.isFileManagementEnable());
  EXPECT_TRUE(helper.isSecurityPolicyEnable());

  // An empty answer stands for a failed load. The request object is the one already installed, so
  // its count goes on to 2.
  request->answer.reset();
  QKRolePrivilegeHelper::helper().reloadPrivileges();
  EXPECT_EQ(request->asked, 2);
  EXPECT_FALSE(helper.isFileManagementEnable());
  EXPECT_FALSE(helper.isSecurityPolicyEnable());
}

}  // namespace
