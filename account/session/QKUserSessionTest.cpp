#include "account/session/QKUserSession.h"

#include <gtest/gtest.h>

#include "account/session/QKUserInfo.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "testing/ScopedOverride.h"

namespace user_session_test {

using Reachability = platform::SCNetworkReachability;

class QKUserSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    session().logout();
  }
  void TearDown() override {
    Reachability::clearDeviceFlags();
    session().logout();
  }
  static QKUserSession& session() { return QKUserSession::shareUserSession(); }
  // The legacy session's id, put back after the test.
  qktest::ScopedOverride<std::optional<std::string>> sessionId_{
      [] { return QKUserSession::shareUserSession().sessionid(); },
      [](std::optional<std::string> id) { QKUserSession::shareUserSession().setSessionid(std::move(id)); }};
};

// Checks every 60 s while a session lasts: offline rounds are counted, the
// network's return resets the count, and a logout ends the watch.
TEST_F(QKUserSessionTest, ConnectivityWatchCountsOfflineRoundsUntilLogout) {
  platform::ManualClock clock;
  EXPECT_EQ(QKUserSession::getUserSession(), &session());
  session().setSessionid("sid-1");
  Reachability::setDeviceFlags(0);
  session().testDispatch_after();
  clock.advanceSeconds(59);
  EXPECT_EQ(QKUserSession::offlineCount(), 0);
  clock.advanceSeconds(1);
  EXPECT_EQ(QKUserSession::offlineCount(), 1);
  clock.advanceSeconds(60);
  EXPECT_EQ(QKUserSession::offlineCount(), 2);
  Reachability::setDeviceFlags(Reachability::kReachable);
  clock.advanceSeconds(60);
  EXPECT_EQ(QKUserSession::offlineCount(), 0);

  int logouts = 0;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      &logouts, QKUserSession::kLogoutNotification, [&logouts](const platform::NSNotification&) { ++logouts; });
  session().setLegacyLogin("name", "secret", false);
  session().setLoginUserInfo(std::make_shared<QKUserInfo>());
  session().logout();
  platform::NSNotificationCenter::defaultCenter().removeObserver(&logouts);
  EXPECT_EQ(logouts, 1);
  EXPECT_EQ(session().sessionid(), std::nullopt);
  EXPECT_EQ(session().getLoginUserInfo(), nullptr);
  EXPECT_EQ(session().currentUserPassword(), std::nullopt);

  // A new session does not revive the round scheduled before the logout.
  session().setSessionid("sid-2");
  Reachability::setDeviceFlags(0);
  clock.advanceSeconds(120);
  EXPECT_EQ(QKUserSession::offlineCount(), 0);
}

}  // namespace user_session_test
