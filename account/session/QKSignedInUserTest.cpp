#include "account/session/QKSignedInUser.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "transport/QKSession.h"

namespace {

// The records' doors read the installed session's records; what was
// written through them before the install is that session's from then on
// (the same records, nothing lost), and another session keeps its own.
TEST(QKSignedInUserTest, TheDoorsReadTheInstalledSessionsRecordsAndKeepWhatWasWrittenBefore) {
  QKLoginModel& early = QKLoginModel::shardStance();
  QKLoginUserState& earlyState = QKLoginUserState::sharedInstance();
  const std::optional<std::string> savedUser = early.userId;
  const bool savedAuth = earlyState.accountAuthStatus;
  early.userId = "written before";
  earlyState.accountAuthStatus = true;

  auto session = std::make_shared<QKSession>();
  QKSignedInUser::installShared(session);
  EXPECT_EQ(&QKLoginModel::of(*session), &early);
  EXPECT_EQ(&QKLoginUserState::of(*session), &earlyState);
  EXPECT_EQ(&QKLoginModel::shardStance(), &early);
  EXPECT_EQ(QKLoginModel::of(*session).userId, "written before");
  EXPECT_TRUE(QKLoginUserState::of(*session).accountAuthStatus);

  QKSession other;
  EXPECT_NE(&QKLoginModel::of(other), &early);
  EXPECT_EQ(QKLoginModel::of(other).userId, std::nullopt);
  EXPECT_FALSE(QKLoginUserState::of(other).accountAuthStatus);
  QKLoginModel::of(other).userId = "other user";
  EXPECT_EQ(QKLoginModel::shardStance().userId, "written before");

  early.userId = savedUser;
  earlyState.accountAuthStatus = savedAuth;
}

}  // namespace
