#include "messages/push/QKPush.h"

#include <gtest/gtest.h>

#include <gio/gio.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "messages/push/QKNotificationService.h"
#include "messages/push/RemoteNotiStore.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/runtime/Runtime.h"
#include "platform/sdk/DesktopNotifications.h"
#include "platform/sdk/PushServiceClient.h"
#include "platform/sdk/UnionKeySDK.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UNUserNotificationCenter.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/Environment.h"
#include "testing/NotificationDesktop.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/ServiceBinding.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/wiring/AppSources.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionNotification.h"

namespace push_test {
namespace {

using platform::PushServiceClient;

class QKPushTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    client().resetForTesting();
    client().setPresenterForTesting([](const auto&, auto) {});
    QKPush::resetForTesting();
    qktest::useAppSources<qktest::SourceOwner::push>();
    platform::UNUserNotificationCenter::currentNotificationCenter()->resetForTesting();
  }
  void TearDown() override {
    client().resetForTesting();
    QKPush::resetForTesting();
    qktest::clearStandardPreferences();
    FacadeWireTest::TearDown();
  }
  static PushServiceClient& client() { return PushServiceClient::sharedInstance(); }
  static std::optional<Json> pending() {
    return platform::NSUserDefaults::standardUserDefaults()->objectForKey(
        QKPush::kUnregisterPendingKey);
  }
  size_t unregistrations() {
    return server().requestsTo("/tfa/unregister").size() +
           server().requestsTo("/v2/tfa/unregister").size();
  }
  // An unregistration the server fails, as a logout leaves it.
  void failUnregistration() {
    for (const char* path : {"/tfa/unregister", "/v2/tfa/unregister"})
      server().injectFault(path, qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError),
                           4);
    std::optional<bool> confirmed;
    QKPush::unregisterRemotePushWithCompletion([&](bool ok) { confirmed = ok; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return confirmed.has_value(); }));
    ASSERT_FALSE(*confirmed);
    server().clearFaults();
    server().clearRequests();
  }
};

TEST_P(QKPushTest, BindingAUserRegistersForRemoteNotificationsAndNoneDoesNothing) {
  auto& application = platform::UIApplication::sharedApplication();
  const long before = application.remoteNotificationRegistrations();
  QKPush::registerPushWIthUserId(std::nullopt);
  qktest::pumpUntilIdle();
  EXPECT_TRUE(client().calls().empty());
  EXPECT_EQ(application.remoteNotificationRegistrations(), before);

  // Refused by the user, the registration still goes on; an error ends it.
  platform::UNUserNotificationCenter::currentNotificationCenter()->setAuthorizationStatusForTesting(
      platform::UNAuthorizationStatus::Denied);
  QKPush::registerPushWIthUserId(std::string("10001"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return application.remoteNotificationRegistrations() == before + 1; }));
  EXPECT_EQ(client().account(), "10001");
  EXPECT_EQ(client().calls(), (std::vector<std::string>{"setAccount", "initForReregister"}));
  platform::UNUserNotificationCenter::currentNotificationCenter()->setAuthorizationErrorForTesting(
      platform::Error{"UNErrorDomain", 1, "no"});
  QKPush::registerPushWIthUserId(std::string("10001"));
  qktest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(application.remoteNotificationRegistrations(), before + 1);
}

// The device token goes to the push service and the two-factor service;
// the secret that comes back stays in memory and the union-key store, and
// the token reaches no log in the clear.
TEST_P(QKPushTest, ADeviceTokenRegistersTheDeviceAndKeepsTheSecretSealed) {
  QKLoginModel::shardStance().userId = std::string("10001");
  const std::vector<uint8_t> token = {0xde, 0xad, 0xbe, 0xef, 0x01, 0x02, 0x03, 0x04, 0x05};
  QKPush::registerDevice(std::nullopt, platform::Error{"d", 1, "x"});
  QKPush::registerDevice(std::nullopt, std::nullopt);
  EXPECT_FALSE(RemoteNotiStore::deviceToken());
  EXPECT_FALSE(RemoteNotiStore::deviceTokenString());
  QKPush::registerDevice(token, std::nullopt);
  ASSERT_TRUE(qktest::pumpUntil([] { return !QKPush::lastTwoFactorSecret().empty(); }));
  EXPECT_EQ(RemoteNotiStore::deviceToken(), token);
  EXPECT_EQ(RemoteNotiStore::deviceTokenString(), "deadbeef0102030405");
  auto registered = server().requestsTo("/tfa/register");
  if (registered.empty()) registered = server().requestsTo("/v2/tfa/register");
  ASSERT_EQ(registered.size(), 1u);
  EXPECT_EQ(registered.front().parameter("token"), "deadbeef0102030405");
  // The union key answers challenges with the secret the server gave.
  auto answer = platform::UnionKeySDK::instance().responseForChallenge("c1", "10001");
  EXPECT_TRUE(answer);
  EXPECT_EQ(RemoteNotiStore::maskedToken("deadbeef0102030405"), "dead\u20260405");
  // A failed device registration at the push service stops there.
  client().setRegisterDeviceFailsForTesting(true);
  server().clearRequests();
  QKPush::registerDevice(token, std::nullopt);
  qktest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(server().requestsTo("/tfa/register").empty());
  EXPECT_TRUE(server().requestsTo("/v2/tfa/register").empty());
  QKLoginModel::shardStance().userId.reset();
}

// A failed unregistration still unbinds the account at the push client, so
// the next user gets none of these pushes, and is tried again at the next
// start.
TEST_P(QKPushTest, AFailedUnregistrationUnbindsTheAccountAndIsRetriedAtStart) {
  QKPush::registerPushWIthUserId(std::string("10001"));
  qktest::pumpUntilIdle();
  ASSERT_EQ(client().account(), "10001");
  for (const char* path : {"/tfa/unregister", "/v2/tfa/unregister"})
    server().injectFault(path, qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError), 4);
  std::optional<bool> confirmed;
  // By name, as the class answers it to callers that do not link it.
  const std::function<void(bool)> done = [&](bool ok) { confirmed = ok; };
  ASSERT_TRUE(platform::Runtime::respondsTo(platform::Runtime::classNamed("QKPush"),
                                            "unregisterRemotePushWithCompletion:"));
  platform::Runtime::send(platform::Runtime::classNamed("QKPush"), "unregisterRemotePushWithCompletion:",
                          platform::Arguments({platform::Value(done)}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return confirmed.has_value(); }));
  EXPECT_FALSE(*confirmed);
  EXPECT_EQ(client().account(), "");
  EXPECT_TRUE(pending());

  server().clearFaults();
  server().clearRequests();
  QKPush::initPushWithLog(false, {});
  ASSERT_TRUE(qktest::pumpUntil([&] { return !pending(); }));
  EXPECT_EQ(unregistrations(), 1u);
  // Confirmed: the device goes at the push service and its notifications.
  confirmed.reset();
  QKPush::unregisterRemotePushWithCompletion([&](bool ok) { confirmed = ok; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return confirmed.has_value(); }));
  EXPECT_TRUE(*confirmed);
  const auto& calls = client().calls();
  EXPECT_EQ(std::vector<std::string>(calls.end() - 2, calls.end()),
            (std::vector<std::string>{"clearLocalNotifications", "unRegisterDevice"}));
}

// The unregistration a failed logout left speaks for whoever is signed in
// when it goes again, so it goes only for the user, the server and the
// device token it was for: never as the next user, whose own registration
// it would remove.
TEST_P(QKPushTest, APendingUnregistrationGoesOnlyAsTheUserItWasFor) {
  const std::vector<uint8_t> token = {0xaa, 0xbb, 0xcc, 0xdd};
  const auto host = facade_->hostUrl();
  const auto session = facade_->sessionid();
  const auto user = facade_->userid();
  const struct {
    const char* name;
    std::function<void()> then;  // what changed before the next start
    bool sent;
    bool kept;
  } cases[] = {
      {"the same user", [] {}, true, false},
      {"another user signed in", [&] { facade_->setUserid(std::string("20002")); }, false, false},
      {"the same user id at another server",
       [&] { facade_->setHostUrl(server().baseURL() + "/other"); }, false, false},
      {"another device token",
       [] {
         RemoteNotiStore::saveDeviceToken({0x01, 0x02});
       },
       false, false},
      {"nobody signed in yet", [&] { facade_->setSessionid(std::nullopt); }, false, true},
      {"an earlier version's flag",
       [] {
         (void)platform::NSUserDefaults::standardUserDefaults()->setBool(
             true, QKPush::kUnregisterPendingKey);
       },
       false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteNotiStore::saveDeviceToken(token);
    failUnregistration();
    ASSERT_TRUE(pending());
    EXPECT_EQ((*pending())["userId"], *user);
    c.then();
    QKPush::initPushWithLog(false, {});
    if (c.sent) {
      EXPECT_TRUE(qktest::pumpUntil([&] { return !pending(); }));
    } else {
      qktest::pumpFor(std::chrono::milliseconds(100));
      EXPECT_EQ(pending().has_value(), c.kept);
    }
    EXPECT_EQ(unregistrations(), c.sent ? 1u : 0u);
    facade_->setHostUrl(host);
    facade_->setSessionid(session);
    facade_->setUserid(user);
    platform::NSUserDefaults::standardUserDefaults()->removeObjectForKey(
        QKPush::kUnregisterPendingKey);
  }
}

// In the app's order: a start sets push up before the launch screen's
// automatic login, while nobody is signed in, so the unregistration a
// logout left waits; it goes when its user signs in, and is dropped unsent
// when another user does.
TEST_P(QKPushTest, APendingUnregistrationGoesWhenItsUserSignsInAfterTheStart) {
  qktest::ServiceBinding notifications(QKNetWork::kNotificationServiceProtocol, "QKNotificationService");
  server().addAccount({"bob", "bob-password", "20002", "1", "Bob"});
  const struct {
    const char* name;
    const char* user;
    const char* password;
    size_t sent;
  } cases[] = {{"its user signs in", "demo", "demo-password", 1},
               {"another user signs in", "bob", "bob-password", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteNotiStore::saveDeviceToken({0xaa, 0xbb, 0xcc, 0xdd});
    failUnregistration();
    ASSERT_TRUE(pending());
    // The logout ends the session; the app starts again.
    facade_->dispose();
    QKPush::initPushWithLog(false, {});
    qktest::pumpUntilIdle();
    EXPECT_TRUE(pending()) << "nobody to send it as yet";
    EXPECT_EQ(unregistrations(), 0u);

    bool signedIn = false;
    facade_->loginWithLoginKey(c.user, c.password, QKNetWork::kLoginTypeAccount, false,
                               [&](bool success, const std::optional<std::string>&,
                                   const std::optional<std::string>&, long,
                                   const std::shared_ptr<SessionResponse>&) { signedIn = success; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return signedIn; }));
    EXPECT_TRUE(qktest::pumpUntil([&] { return !pending(); }));
    qktest::pumpUntilIdle();
    EXPECT_EQ(unregistrations(), c.sent);
  }
}

TEST_P(QKPushTest, LocalNotificationsFireNowWithTheDefaultActionAndOpenTheTransfers) {
  platform::Dictionary info = {{"moudle", platform::Value(std::string("transmission"))},
                               {"action", platform::Value(std::string("download"))}};
  const auto before = std::chrono::system_clock::now();
  QKTransmission::sharedInstance().notification()->localNotificationWithMessage(
      "plan.txt downloaded", info);
  QKPush::localNotification(std::nullopt, "b", 1, std::string("(null)"), {});
  QKPush::localNotification(before - std::chrono::hours(1), "c", 1, std::string("Open"), {});
  ASSERT_EQ(client().localNotifications().size(), 3u);
  const auto& first = client().localNotifications()[0];
  EXPECT_EQ(first.alertBody, "plan.txt downloaded");
  EXPECT_EQ(first.badge, -1);
  EXPECT_GE(first.fireDate, before);
  EXPECT_EQ(first.alertAction, QKUnity::getLocalizedString(std::string("view detail")));
  EXPECT_EQ(client().localNotifications()[1].alertAction, first.alertAction);
  EXPECT_EQ(client().localNotifications()[2].alertAction, "Open");

  // Opening one tells the transfer screens which list to show.
  std::optional<platform::Dictionary> heard;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, QKPush::kLocalNotificationWindowTapedNotification,
      [&](const platform::NSNotification& note) { heard = note.userInfo; });
  QKPush::didReceiveLocalNotification(std::nullopt, 1);
  EXPECT_FALSE(heard);
  QKPush::didReceiveLocalNotification(info, 1);
  ASSERT_TRUE(heard);
  EXPECT_EQ(heard->at("action").get<std::string>(), "download");
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

INSTANTIATE_TEST_SUITE_P(Editions, QKPushTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

// Under a display with a session bus: a download that finishes while the
// app is in the background shows its notification when a notification
// server runs, and shows nothing, failing nothing, when none does; closing
// takes it off the desktop; the process keeps running when the session bus
// goes away.
class DesktopNotificationsTest : public ::testing::Test {
 protected:
  void TearDown() override { PushServiceClient::sharedInstance().resetForTesting(); }

  // The default GLib context, where the bus connection tells of its close.
  static void drainGLib() {
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
  }
};

TEST_F(DesktopNotificationsTest, ShownWithANotificationServerAndSkippedWithout) {
  if (!qktest::NotificationDesktop::available()) GTEST_SKIP() << "needs dbus-daemon, Xvfb and dunst";
  qktest::NotificationDesktop desktop;
  // A bus of our own that starts no service by itself: without dunst
  // running there is no notification server.
  ASSERT_TRUE(desktop.startBus());

  qktest::useAppSources<qktest::SourceOwner::push>();
  auto& client = PushServiceClient::sharedInstance();
  client.resetForTesting();
  platform::UIApplicationDriver::enterBackground();
  const platform::Dictionary info = {{"moudle", platform::Value(std::string("transmission"))},
                                     {"action", platform::Value(std::string("download"))}};
  // No server: nothing shown, nothing fails.
  EXPECT_FALSE(platform::DesktopNotifications::serverAvailable());
  QKTransmission::sharedInstance().notification()->postAppNotificatoinWithMessage(
      "plan.txt downloaded", info);
  ASSERT_EQ(client.localNotifications().size(), 1u);

  ASSERT_TRUE(desktop.startServer());
  ASSERT_TRUE(qktest::pumpUntil([] { return platform::DesktopNotifications::serverAvailable(); },
                                std::chrono::seconds(10)));
  QKTransmission::sharedInstance().notification()->postAppNotificatoinWithMessage(
      "report.pdf downloaded", info);
  ASSERT_EQ(client.localNotifications().size(), 2u);
  EXPECT_TRUE(desktop.waitForDisplayed(1)) << "shown: " << desktop.displayed().value_or(-1);
  platform::DesktopNotifications::closeAll();
  EXPECT_TRUE(desktop.waitForDisplayed(0)) << "left shown: " << desktop.displayed().value_or(-1);
  platform::UIApplicationDriver::enterForeground();
  platform::UIApplicationDriver::becomeActive();

  // The bus goes away (dunst, its client, first): the connection the
  // notifications shared closes, and this process goes on without it.
  GDBusConnection* shared = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  ASSERT_TRUE(shared);
  desktop.stopServer();
  desktop.stopBus();
  EXPECT_TRUE(qktest::pumpUntil([&] {
    drainGLib();
    return g_dbus_connection_is_closed(shared);
  }));
  drainGLib();
  g_object_unref(shared);
  EXPECT_FALSE(platform::DesktopNotifications::serverAvailable());
}

}  // namespace
}  // namespace push_test
