/*
 * Runs the legacy login against the test server and checks what it leaves in the session, the user
 * table, the configuration and the task store. The fixture adds one account and a configuration
 * naming the server as host, and each login is waited for by pumping until its completion has
 * filled an optional. The session, its task manager and the stored data outlive a test, so the
 * teardown clears them.
 */
#include "account/manager/QKUserSessionLogin.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "account/session/QKUserInfo.h"
#include "account/session/QKUserSession.h"
#include "app/config/QKConfig.h"
#include "app/config/QKConfigInfoModel.h"
#include "platform/foundation/SCNetworkReachability.h"
#include "storage/DBUserInfo.h"
#include "storage/QKDatabase.h"
#include "testing/ScopedOverride.h"
#include "testing/facade/FacadeWireTest.h"
#include "transfer/legacy/QKTask.h"
#include "transfer/legacy/QKTaskStore.h"
#include "transfer/legacy/QKUserSessionTasks.h"

namespace user_session_login_test {

using qktest::RefEdition;

// Each test starts with a configured host but no automatic-login user. Tests that create tasks
// list their ids in tasks_, so that the records can be removed at the end.
class QKUserSessionLoginTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    server().addAccount({.user = "13800138000", .password = "pw", .userId = "u-legacy"});
    // The folder may not exist yet, and the configuration is saved into it below.
    std::filesystem::create_directories(QKConfig::configFilePath().parent_path());
    QKConfigInfoModel config;
    // loginWithUsername takes its host from the configuration and not from the facade, so the
    // login reaches the test server only through this value.
    config.serverHost = server().baseURL();
    platform::Error error;
    ASSERT_TRUE(QKConfig::saveConfigInfo(config, &error)) << error.message;
  }
  void TearDown() override {
    // Undoes the network state a test may have set, so the next one does not begin offline.
    platform::SCNetworkReachability::clearDeviceFlags();
    // The logout comes before the records are deleted: it pauses the tasks, and a paused task
    // saves itself, so the other order could leave a record behind.
    QKUserSession::shareUserSession().logout();
    for (const auto& id : tasks_) (void)QKTaskStore().deleteTask(id);
    QKTaskStore::setUserId(*qktest::facadeSession(), std::nullopt);
    QKUserSessionTasks::shareUserSession().setTaskManager(nullptr);
    // A test that never logged in has no row, hence the lookup first.
    if (auto id = QKDatabase().uuidInDBWithUserSlug("13800138000")) (void)QKDatabase().deleteUserWithId(*id);
    std::filesystem::remove(QKConfig::configFilePath());
    FacadeWireTest::TearDown();
  }
  // Signs in as the test's user; the task manager the region's answer
  // makes, or none.
  std::shared_ptr<QKTaskManager> logIn() {
    // Empty means not answered yet, which a plain bool could not tell from a failed login.
    std::optional<bool> done;
    QKUserSessionLogin::loginWithUsername(QKNetWork::shardstance(), "13800138000", "pw", false, false,
                                          [&](bool ok) { done = ok; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return done.has_value(); }));
    EXPECT_EQ(done, true) << QKUserSession::shareUserSession().getLoginError().value_or("");
    // A second wait is needed because the completion reports success before the region's answer
    // has made the manager.
    EXPECT_TRUE(qktest::pumpUntil(
        [] { return QKUserSessionTasks::shareUserSession().taskManager() != nullptr; }));
    return QKUserSessionTasks::shareUserSession().taskManager();
  }

  // The legacy session's id, put back after the test.
  qktest::ScopedOverride<std::optional<std::string>> sessionId_{
      [] { return QKUserSession::shareUserSession().sessionid(); },
      [](std::optional<std::string> id) { QKUserSession::shareUserSession().setSessionid(std::move(id)); }};
  // Ids of the tasks a test created, deleted from the store in TearDown.
  std::vector<std::string> tasks_;
};

// A name with spaces logs in trimmed, as a mobile login key; the trimmed
// name is what the configuration and the user table get, the password only
// the sealed keychain. The region's answer sets up the session's tasks.
TEST_P(QKUserSessionLoginTest, LogsInTrimmedAndSavesThePasswordOnlyInTheKeychain) {
  // Checked before any login: the file host comes from the configuration alone.
  EXPECT_EQ(QKUserSessionLogin::getLDNewServerApi(*QKNetWork::shardstance())->fileHost(), server().baseURL());
  std::optional<bool> done;
  // The password has blanks around it too, and the server's account has plain "pw", so success
  // shows that both values were trimmed.
  QKUserSessionLogin::loginWithUsername(QKNetWork::shardstance(), "  13800138000\n", " pw ", true, true, [&](bool ok) { done = ok; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done.has_value(); }));
  ASSERT_TRUE(*done) << QKUserSession::shareUserSession().getLoginError().value_or("");
  EXPECT_EQ(server().requestsTo("/v2/user/login").back().parameter("user_slug"), "mobile:13800138000");
  auto& session = QKUserSession::shareUserSession();
  EXPECT_TRUE(session.sessionid().has_value());
  EXPECT_EQ(session.currentUserName(), "13800138000");
  EXPECT_FALSE(session.isEmailUser());
  EXPECT_EQ(QKConfig::getInfoFromXMLConfig()->autoLoginUserId, "13800138000");
  EXPECT_EQ(QKUserSessionLogin::savedPasswordForUser("13800138000"), "pw");
  auto row = QKUserSessionLogin::getUserWithUserName("13800138000");
  ASSERT_TRUE(row);
  EXPECT_EQ(row->name, "13800138000");
  // recordUser hands over the encrypted form, so getting "pw" back shows that reading the row
  // undoes the protection.
  EXPECT_EQ(row->password, "pw");
  ASSERT_TRUE(session.userUUID().has_value());
  // The session's user id is that of the local row, not the account's "u-legacy" on the server.
  EXPECT_EQ(session.userUUID(), QKDatabase().uuidInDBWithUserSlug("13800138000"));
  const auto users = QKUserSessionLogin::getAllUser();
  ASSERT_TRUE(users.has_value());
  EXPECT_EQ(users->size(), 1u);
  // The login has already reported success, but the region's answer may still be on its way.
  EXPECT_TRUE(qktest::pumpUntil([] { return QKUserSessionTasks::shareUserSession().taskManager() != nullptr; }));
  EXPECT_EQ(server().requestsTo("/v2/region/get").size(), 1u);

  // A wrong password keeps the server's error.
  done.reset();
  // The optional was emptied first; otherwise the true left by the first login would end the wait
  // at once.
  QKUserSessionLogin::loginWithUsername(QKNetWork::shardstance(), "13800138000", "bad", false, false, [&](bool ok) { done = ok; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done.has_value(); }));
  EXPECT_FALSE(*done);
  EXPECT_TRUE(session.getLoginErrorCode().has_value());
}

// A task of the session is written under the user's row, so the next login
// of that user loads it; the network's return restarts it, and a logout
// stops it and drops the manager.
TEST_P(QKUserSessionLoginTest, TheSessionsTasksLiveUnderTheUserRowAndEndWithTheLogout) {
  auto& session = QKUserSession::shareUserSession();
  auto& tasks = QKUserSessionTasks::shareUserSession();
  auto manager = logIn();
  ASSERT_TRUE(manager);
  ASSERT_TRUE(session.userUUID().has_value());
  // The store has to know the row before a task is saved, because tasks are written under this id.
  EXPECT_EQ(QKTaskStore::getUserId(), session.userUUID());
  TaskParam param;
  param.direction = 1;
  param.src_path = "/report.pdf";
  param.dst_path = ::testing::TempDir() + "/legacy-report.pdf";
  const std::string id = manager->newTask(param);
  // Noted before the checks that follow, so TearDown removes the record even if one of them ends
  // the test.
  tasks_.push_back(id);
  // A paused task saves itself, as the engine does.
  ASSERT_TRUE(manager->pauseTask(id));
  // Read through a store object of its own, so this counts what was written and not what the
  // manager holds in memory.
  const auto stored = QKTaskStore().loadAllTaskByUserId(session.userUUID());
  ASSERT_TRUE(stored.has_value());
  EXPECT_EQ(stored->size(), 1u);

  session.logout();
  EXPECT_EQ(tasks.taskManager(), nullptr) << "the logout drops the session's manager";

  // The second login must arrive at the same row id as the first, or the stored task would not be
  // among those loaded.
  manager = logIn();
  ASSERT_TRUE(manager);
  // loadTask waits a second after the manager is set, so the new manager does not have the task at
  // first.
  ASSERT_TRUE(qktest::pumpUntil([&] { return manager->getTaskById(id, false) != nullptr; }))
      << "the next login loads the user's tasks";
  auto task = manager->getTaskById(id, false);
  EXPECT_EQ(task->getTaskState(), QKTask::kPaused);

  // Offline for a round, then the network is back: every task starts again.
  platform::SCNetworkReachability::setDeviceFlags(0);
  // The first check finds the network gone and counts 1. The second finds it back, returns the
  // count to 0 and restarts the tasks through the hook set at login.
  session.isConnectNetwork();
  EXPECT_EQ(QKUserSession::offlineCount(), 1);
  platform::SCNetworkReachability::setDeviceFlags(platform::SCNetworkReachability::kReachable);
  session.isConnectNetwork();
  EXPECT_EQ(QKUserSession::offlineCount(), 0);
  // The same task object goes from paused to waiting, which shows that startAllTasks reached it.
  EXPECT_EQ(task->getTaskState(), QKTask::kWaiting);

  session.logout();
  EXPECT_EQ(task->getTaskState(), QKTask::kPaused) << "the logout stops the tasks";
  EXPECT_EQ(tasks.taskManager(), nullptr);
}

TEST_P(QKUserSessionLoginTest, AutomaticLoginWithoutAConfiguredUserSendsNothing) {
  std::optional<bool> done;
  QKUserSessionLogin::isAutoLogin(QKNetWork::shardstance(), [&](bool ok) { done = ok; });
  // No pumping here: without a configured user the answer comes before isAutoLogin returns.
  // Comparing with false also fails if there was no answer at all.
  EXPECT_EQ(done, false);
  EXPECT_TRUE(server().requestsTo("/v2/user/login").empty());
}

// The suite runs for the private edition only.
INSTANTIATE_TEST_SUITE_P(Private, QKUserSessionLoginTest, ::testing::Values(RefEdition::Private),
                         [](const auto&) { return std::string("Private"); });

}  // namespace user_session_login_test
