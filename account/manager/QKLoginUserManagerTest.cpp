/*
 * Signs in, takes over replies, stores logins, logs out and loses sessions through the process's
 * login user manager, with a reference server answering on the other side. A typical outcome check
 * clears everything with reset(), stores an account or sets a server state, makes one call, pumps
 * the main queue until the completion arrives, and then compares the result with the state left
 * behind. The manager, the preferences and the password item outlive a single test, so the fixture
 * resets them before and after each one. A second fixture adds a desktop notification server, to
 * see what a logout takes off the screen.
 */
#include "account/manager/QKLoginUserManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/manager/LoginManagerTesting.h"
#include "account/manager/QKAuthorizeService.h"
#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "account/session/QKUserHistory.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/util/QKUtil.h"
#include "messages/push/QKPush.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/sdk/DesktopNotifications.h"
#include "platform/sdk/PushServiceClient.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKSessionItems.h"
#include "server/requests/QKSessionResponses.h"
#include "testing/AlertTesting.h"
#include "testing/NotificationDesktop.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/wiring/AppSources.h"

namespace login_user_manager_test {

using nlohmann::json;
using qktest::RefEdition;
using Manager = QKLoginUserManager;

using qktest::kEnterpriseAuthenticatedKey;
using qktest::kEnterpriseCodeKey;
using qktest::storedUserId;

// The manager of the public cloud against the reference server; the stored
// login goes through the app's preferences.
class QKLoginUserManagerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    // The base fixture comes first because reset() already needs its server and network switch;
    // TearDown runs the other way round for the same reason.
    FacadeWireTest::SetUp();
    qktest::useAppSources<qktest::SourceOwner::settings>();
    reset();
  }

  void TearDown() override {
    reset();
    FacadeWireTest::TearDown();
  }

  // Back to a device nobody has signed in on. Tables call it between their rows as well, so
  // anything a new test stores or sets has to be undone here, or the next row starts from it.
  void reset() {
    // Work still queued by the previous case has to land before the clearing; run later, it could
    // write a user or a state back into the cleared manager.
    qktest::pumpUntilIdle();
    setOnline(true);
    server().clearFaults();
    // Server states that the tests of this fixture switch on. A null takes each one back; a key
    // left out of this list carries over into the next row of a table.
    for (const char* key : {"expired_passwords", "enterprises", "user_switches", "sso_token",
                            "offline_notice", "registered_unsaid"}) {
      server().setState(key, nullptr);
    }
    qktest::clearStandardPreferences();
    // The password and the enterprise session are kept apart from the standard preferences, so
    // clearing those does not reach them.
    QKNetWork::setLoginUserPassword(std::nullopt);
    QKSessionItems::write(Manager::kAutoLoginSessionItem, std::nullopt);
    // currentLoginUserInfo and privateDc are references into the facade's session, so these
    // assignments clear the session's own user and not a copy in the manager.
    manager().currentLoginUserInfo.reset();
    manager().privateDc = false;
    manager().setLoginState(Manager::kLoginStateNone);
    login().isLogin.reset();
  }

  // The one manager of the process, not one per test: whatever a test leaves in it is what the
  // next one finds.
  static Manager& manager() { return Manager::manager(); }
  const qktest::RefAccount& demo() { return server().options().demo; }

  // Leaves on the device what an earlier successful login would have left: name, role, type and
  // password. The type decides too: with the SMS code type the right password still does not lead
  // to an automatic login.
  void storeAccount(const std::string& password, long loginType = QKNetWork::kLoginTypeAccount) {
    QKSettingsStore::shared().setLoginUserName(demo().user);
    QKSettingsStore::shared().setLoginUserRole("user");
    QKSettingsStore::shared().setLoginType(loginType);
    QKNetWork::setLoginUserPassword(password);
  }

  // Marks the device as belonging to the enterprise "acme" and sets what the server says about it.
  // A null answer gives the server an empty list, so the device names an enterprise the server
  // does not know; any other answer is filed as {"acme": answer}.
  void useEnterprise(const json& answer) {
    (void)QKUserDefaults::qk_setBool(true, kEnterpriseAuthenticatedKey);
    (void)QKUserDefaults::qk_setString("acme", kEnterpriseCodeKey);
    server().setState("enterprises", answer.is_null() ? json::object() : json{{"acme", answer}});
  }

  // Runs one automatic login to its end and answers the reported result. On a timeout the optional
  // stays empty and compares unequal to every expected value, so the caller's check fails as well.
  // The wait uses EXPECT because gtest's ASSERT macros need a function returning void.
  static std::optional<long> autoLogin() {
    std::optional<long> result;
    manager().autoLoginWithCompletion([&](long value) { result = value; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return result.has_value(); }));
    // The completion may come before the last queued work; the callers look at the state next, so
    // the queue is emptied first.
    qktest::pumpUntilIdle();
    return result;
  }
};

// What each stored login and server answer makes of the automatic login:
// its result, the state it leaves, and whether the stored enterprise session
// survives.
TEST_P(QKLoginUserManagerTest, AutomaticLoginReportsOneResultPerOutcome) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    long result;
    int64_t state;
    // Kept apart from the result because the two differ offline: that login reports success and
    // leaves kLoginStateOffline, yet there is no current user.
    bool signedIn;
    bool sessionKept;
  };
  // Opened once ahead of the loop and used only by the row with the stored halvex session, so the
  // id has to stay valid on the server through the resets before it.
  const std::string good = server().openSession("demo").id;
  const Case cases[] = {
      {"nothing stored", [] {}, Manager::kAutoLoginFailed, Manager::kLoginStateNone, false, false},
      {"stored account", [&] { storeAccount(demo().password); }, Manager::kAutoLoginSucceeded,
       Manager::kLoginStateUser, true, false},
      {"stored account, wrong password", [&] { storeAccount("wrong"); }, Manager::kAutoLoginFailed,
       Manager::kLoginStateNone, false, false},
      {"a code login is not signed in again",
       [&] { storeAccount(demo().password, QKNetWork::kLoginTypeSMSCode); },
       Manager::kAutoLoginFailed, Manager::kLoginStateNone, false, false},
      {"expired password",
       [&] {
         storeAccount(demo().password);
         // The password stored is the right one; it is the server's entry for this user that turns
         // the login into an expired one, with "reset-token" as the token handed out.
         server().setState("expired_passwords", {{demo().user, "reset-token"}});
       },
       Manager::kAutoLoginPasswordExpired, Manager::kLoginStateNone, false, false},
      {"offline: the stored account without the server",
       [&] {
         storeAccount(demo().password);
         // Holds for this row only: reset() goes online again before the next one.
         setOnline(false);
       },
       Manager::kAutoLoginSucceeded, Manager::kLoginStateOffline, false, false},
      {"redirect sign-on without a stored session",
       [&] {
         // A login that would work is stored on purpose. Under sso_redirect it must not be used as
         // a way round the missing session, while the same account under sso_halvex signs in.
         storeAccount(demo().password);
         useEnterprise({{"ent_sso_login_type", "sso_redirect"}});
       },
       Manager::kAutoLoginRedirectRefused, Manager::kLoginStateNone, false, false},
      {"redirect sign-on with a session the server does not know",
       [&] {
         useEnterprise({{"ent_sso_login_type", "sso_redirect"}});
         // The row expects sessionKept to be false, so a refused session has to be removed from
         // the device and not just reported.
         QKSessionItems::write(Manager::kAutoLoginSessionItem, "stale-session");
       },
       Manager::kAutoLoginRedirectRefused, Manager::kLoginStateNone, false, false},
      {"halvex sign-on without a stored session: the stored account",
       [&] {
         storeAccount(demo().password);
         useEnterprise({{"ent_sso_login_type", "sso_halvex"}});
       },
       Manager::kAutoLoginSucceeded, Manager::kLoginStateUser, true, false},
      {"halvex sign-on with the stored session",
       [&] {
         useEnterprise({{"ent_sso_login_type", "sso_halvex"}});
         QKSessionItems::write(Manager::kAutoLoginSessionItem, good);
       },
       Manager::kAutoLoginSucceeded, Manager::kLoginStateUser, true, true},
      {"unknown enterprise: the stored account",
       [&] {
         storeAccount(demo().password);
         useEnterprise(nullptr);
       },
       Manager::kAutoLoginSucceeded, Manager::kLoginStateUser, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Must precede prepare(), which writes into the very places reset() clears.
    reset();
    c.prepare();
    EXPECT_EQ(autoLogin(), c.result);
    EXPECT_EQ(manager().loginState(), c.state);
    // An ASSERT, since the next line reads through the user pointer and must not run when the user
    // is unexpectedly missing.
    ASSERT_EQ(manager().isLogin(), c.signedIn);
    if (c.signedIn) EXPECT_EQ(manager().currentLoginUserInfo->uid, demo().userId);
    EXPECT_EQ(QKSessionItems::read(Manager::kAutoLoginSessionItem).has_value(), c.sessionKept);
  }
}

TEST_P(QKLoginUserManagerTest, AnExpiredPasswordTellsTheLoginScreenHowToResetIt) {
  storeAccount(demo().password);
  server().setState("expired_passwords", {{demo().user, "reset-token"}});
  std::vector<platform::Dictionary> told;
  // Only the address matters: it identifies the registration, so that removeObserver can find it
  // again.
  int observer = 0;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      &observer, Manager::kPasswordExpiredNotification,
      [&](const platform::NSNotification& notification) { told.push_back(notification.userInfo); });
  EXPECT_EQ(autoLogin(), Manager::kAutoLoginPasswordExpired);
  // Removed before the ASSERT below, which leaves the function when it fails; the block refers to
  // the local vector and must not stay registered beyond it.
  platform::NSNotificationCenter::defaultCenter().removeObserver(&observer);
  ASSERT_EQ(told.size(), 1u);
  // The three values the login screen needs to offer a reset: who signed in, by which kind of
  // login, and the server's token.
  EXPECT_EQ(told[0]["loginKey"].get<std::string>(), demo().user);
  EXPECT_EQ(told[0]["loginType"].get<long>(), QKNetWork::kLoginTypeAccount);
  EXPECT_EQ(told[0]["token"].get<std::string>(), "reset-token");
}

// A reply's user becomes current only when the login counts; the session
// information then says where the user's data lives.
TEST_P(QKLoginUserManagerTest, TakesOverOnlyAnAcceptedUser) {
  // Builds an accepted reply around the given user fields, with no error set.
  auto reply = [](json user) {
    auto response = std::make_shared<SessionResponse>();
    response->userInfo = std::move(user);
    return response;
  };
  manager().handleLoginResponse(nullptr);
  manager().handleLoginResponse(SessionResponse::responseWithError(
      ErrorInfo::errorInfoWithType("error", "login failed", "no")));
  // need_auth "1" means the second verification is still open, so u1 must not become the current
  // user, although the reply carries no error.
  manager().handleLoginResponse(reply({{"user_id", "u1"}, {"need_auth", "1"}}));
  EXPECT_FALSE(manager().isLogin());
  EXPECT_EQ(manager().loginState(), Manager::kLoginStateNone);

  // Set before the take-over, which is what makes the manager ask for the session information.
  server().setState("user_switches", {{"is_private_dc", true}});
  manager().handleLoginResponse(reply({{"user_id", demo().userId}, {"need_auth", "0"}}));
  EXPECT_EQ(manager().loginState(), Manager::kLoginStateUser);
  EXPECT_EQ(manager().currentLoginUserInfo->uid, demo().userId);
  // The user and the state are there as soon as handleLoginResponse returns; the data centre comes
  // with a later answer from the server and has to be waited for.
  EXPECT_TRUE(qktest::pumpUntil([] { return manager().isPrivateDc(); }));
}

// The user a manager takes over is its facade's session's: another
// manager, on a facade of another session, keeps a user of its own.
TEST_P(QKLoginUserManagerTest, AManagerKeepsItsUserInItsFacadesSession) {
  auto response = std::make_shared<SessionResponse>();
  response->userInfo = json{{"user_id", demo().userId}, {"need_auth", "0"}};
  manager().handleLoginResponse(response);
  ASSERT_TRUE(manager().isLogin());
  // Shared pointers compare by address, so this proves one and the same user object, not two with
  // equal fields.
  EXPECT_EQ(QKLoginUserState::of(QKNetWork::shardstance()->session()).currentLoginUserInfo,
            manager().currentLoginUserInfo);

  // A new session on the same settings store: the two managers share the stored settings, but
  // neither the user nor the login state.
  auto otherFacade = std::make_shared<QKNetWork>(std::make_shared<QKSession>(), QKSettingsStore::shared());
  auto other = std::make_shared<Manager>(otherFacade);
  EXPECT_FALSE(other->isLogin());
  // Changes the second manager only; the checks on the first one below would show a user kept per
  // process instead of per session.
  other->handleGuestLoginInfo();
  EXPECT_EQ(QKLoginUserState::of(otherFacade->session()).currentLoginUserInfo, other->currentLoginUserInfo);
  EXPECT_EQ(otherFacade->session().loginState(), Manager::kLoginStateGuest);
  EXPECT_EQ(manager().currentLoginUserInfo->uid, demo().userId);
  EXPECT_EQ(manager().loginState(), Manager::kLoginStateUser);
  // Making a manager queues a fetch of the launch images for the next turn; it runs here, while
  // the second manager still exists.
  qktest::pumpUntilIdle();
}

// A guest login sends neither name nor password. The user is made up from the device: its UUID
// becomes the user id and its name the user name, and isLogin() is true for it as for any user.
TEST_P(QKLoginUserManagerTest, AGuestIsThisDevice) {
  platform::UIDevice::currentDevice().setName("Test Phone");
  QKAuthorizeServiceVersionPublic service(qktest::processUser());
  bool done = false;
  service.loginWithLoginKey(
      std::nullopt, std::nullopt, QKNetWork::kLoginTypeGuest,
      [&](bool, const std::optional<std::string>&, const std::optional<std::string>&, long,
          const std::shared_ptr<SessionResponse>&) { done = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  EXPECT_EQ(manager().loginState(), Manager::kLoginStateGuest);
  ASSERT_TRUE(manager().isLogin());
  EXPECT_EQ(manager().currentLoginUserInfo->uid, QKUtil::UUIDOfCurrentDevice());
  EXPECT_EQ(manager().currentLoginUserInfo->userName, "Test Phone");
  // The device object belongs to the process and reset() does not touch it, so the name is undone
  // here.
  platform::UIDevice::resetForTesting();
}

// What a successful login leaves for the next launch and the login screens.
TEST_P(QKLoginUserManagerTest, StoresWhatTheNextLaunchSignsInWith) {
  struct Case {
    const char* name;
    bool guest;
    long loginType;
    bool nameStored;
    bool passwordStored;
    // Not the same as a stored password: a second-verification code stores no password but is
    // remembered as the last user, while an SMS code leaves neither.
    bool lastUser;
  };
  const Case cases[] = {
      {"password login", false, QKNetWork::kLoginTypeAccount, true, true, true},
      {"directory login", false, QKNetWork::kLoginTypeEnterprise, true, true, true},
      {"SMS code", false, QKNetWork::kLoginTypeSMSCode, true, false, false},
      {"second-verification code", false, QKNetWork::kLoginTypeSecondCode, true, false, true},
      {"guest", true, QKNetWork::kLoginTypeGuest, false, false, false},
  };
  // Without a model nothing is written, not even the login type's user id.
  manager().saveUserInfoToUserDefaultsWithLoginModel(nullptr, QKNetWork::kLoginTypeAccount);
  EXPECT_FALSE(storedUserId().has_value());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    QKLoginModel record;
    // A guest's record carries the device's UUID as its id, the same id a guest login gives its
    // user.
    record.userId = c.guest ? QKUtil::UUIDOfCurrentDevice() : "u7";
    record.userName = "alice";
    record.passWord = "secret-7";
    record.role = "2";
    manager().saveUserInfoToUserDefaultsWithLoginModel(&record, c.loginType);
    EXPECT_EQ(storedUserId(), record.userId);
    EXPECT_EQ(QKSettingsStore::shared().loginUserRole(), "2");
    EXPECT_EQ(QKSettingsStore::shared().loginType(), c.loginType);
    EXPECT_EQ(QKSettingsStore::shared().loginUserName().has_value(), c.nameStored);
    // An empty optional is unequal to any text, so the comparison is false when no password was
    // stored. reset() removed the previous row's, so a leftover cannot pass for a new one.
    EXPECT_EQ(QKNetWork::loginUserPassword() == "secret-7", c.passwordStored);
    std::shared_ptr<QKLastLoginUser> last = manager().lastLoginUser();
    ASSERT_EQ(last != nullptr, c.lastUser);
    if (last) {
      EXPECT_EQ(last->userName, "alice");
      EXPECT_EQ(last->userRole, "2");
      EXPECT_EQ(last->loginType, c.loginType);
    }
  }
  // The password lives in the facade's keychain item only.
  EXPECT_FALSE(QKUserDefaults::qk_objectForKey("password").has_value());
}

// Asking is also recording: the first question about a name answers YES and stores it, so the
// order of these calls is part of the test. A missing name is never a first login.
TEST_P(QKLoginUserManagerTest, AskedFirstOnlyOncePerName) {
  EXPECT_FALSE(manager().isFirstLoginWithUserName(""));
  EXPECT_FALSE(manager().isFirstLoginWithMobile(std::nullopt));
  EXPECT_TRUE(manager().isFirstLoginWithMobile("13800000000"));
  EXPECT_FALSE(manager().isFirstLoginWithMobile("13800000000"));
  // The same key whichever question asks it.
  EXPECT_FALSE(manager().isFirstLoginWithUserName("13800000000"));
  EXPECT_TRUE(manager().isFirstLoginWithUserName("alice"));
}

TEST_P(QKLoginUserManagerTest, SignsOnFromAnotherAppsURLOnlyWithItsOwnScheme) {
  // Seconds since the epoch, taken at run time, so the signed-on URL carries the current time.
  const std::string now = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                             std::chrono::system_clock::now().time_since_epoch())
                                             .count());
  const std::string fields =
      "corpid=corp&corpsecrt=secret&timestamp=" + now + "&username=" + demo().user;
  struct Case {
    const char* url;
    long result;
  };
  // Two kinds of failure: kAutoLoginFailed when there is no URL, the scheme is another one or
  // nothing follows the path, and kAutoLoginOpenURLFailed when the URL is this app's with a token
  // but the sign-on does not go through.
  const Case cases[] = {
      {"", Manager::kAutoLoginFailed},
      {"https://elsewhere.example/sso?token=tok&corpid=corp", Manager::kAutoLoginFailed},
      {"vantorhalvex://sso", Manager::kAutoLoginFailed},
      {"vantorhalvex://sso?token=wrong&", Manager::kAutoLoginOpenURLFailed},
      {"vantorhalvex://sso?token=tok", Manager::kAutoLoginOpenURLFailed},
      {"vantorhalvex://sso?token=tok&", Manager::kAutoLoginSucceeded},
  };
  for (const Case& c : cases) {
    const std::string text =
        std::string(c.url) + (std::string(c.url).ends_with("&") ? fields : std::string());
    SCOPED_TRACE(text);
    reset();
    // Set again for each row, since reset() has just cleared the token the server accepts.
    server().setState("sso_token", "tok");
    std::optional<long> result;
    manager().ssoAuthorizeLoginWithOpenURL(
        text.empty() ? nullptr : platform::NSURL::URLWithString(text),
        [&](long value) { result = value; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(manager().isLogin(), c.result == Manager::kAutoLoginSucceeded);
  }
}

// After the local logout nothing of the user is left to sign in with, and
// a second logout finds the same.
TEST_P(QKLoginUserManagerTest, LogoutLeavesNoUserAndNoStoredLogin) {
  storeAccount(demo().password);
  ASSERT_EQ(autoLogin(), Manager::kAutoLoginSucceeded);
  ASSERT_TRUE(manager().isLogin());
  // The first round ends a real session, the second runs with nobody signed in and must neither
  // fail nor change the outcome.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    // No pumping between this call and the checks: the local part of a logout is complete on
    // return, whatever the server answers later.
    manager().logout();
    EXPECT_FALSE(manager().isLogin());
    EXPECT_EQ(manager().loginState(), Manager::kLoginStateNone);
    EXPECT_EQ(manager().userConfig(), nullptr);
    EXPECT_FALSE(QKSettingsStore::shared().loginUserName().has_value());
    EXPECT_FALSE(storedUserId().has_value());
    EXPECT_FALSE(QKNetWork::loginUserPassword().has_value());
    EXPECT_FALSE(manager().canAutoLogin());
    EXPECT_EQ(facade_->sessionid(), std::nullopt);
    // A logout writes "0" here; that is different from the empty value reset() leaves.
    EXPECT_EQ(login().isLogin, "0");
  }
}

// The server no longer takes the session: without a notice from it the
// user is signed in again silently; with one the user is told.
TEST_P(QKLoginUserManagerTest, AnInvalidSessionSignsInAgainOrTellsTheUser) {
  storeAccount(demo().password);
  ASSERT_EQ(autoLogin(), Manager::kAutoLoginSucceeded);
  // The automatic login has just left kLoginStateUser. Without this change the wait below would be
  // satisfied at once and would prove nothing about a second login.
  manager().setLoginState(Manager::kLoginStateRefused);
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      Manager::kInvalidSessionNotification);
  EXPECT_TRUE(qktest::pumpUntil([] { return manager().loginState() == Manager::kLoginStateUser; }));
}

TEST_P(QKLoginUserManagerTest, ADeviceTakenOfflineIsToldAndLogsOutOnlyWhenTheUserConfirms) {
  storeAccount(demo().password);
  ASSERT_EQ(autoLogin(), Manager::kAutoLoginSucceeded);
  // This text alone separates this test from the previous one: with it the same notification leads
  // to an alert in place of a silent login.
  server().setState("offline_notice", "Signed in on another phone.");
  int observer = 0;
  int forced = 0;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      &observer, Manager::kForceLoginOutNotification,
      [&](const platform::NSNotification&) { ++forced; });
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      Manager::kInvalidSessionNotification);
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::visibleAlertView() != nullptr; }));
  auto alert = qktest::visibleAlertView();
  EXPECT_EQ(alert->message(), "Signed in on another phone.");
  // Showing the alert must not end the session yet; the forced logout is announced only when its
  // button is tapped.
  EXPECT_EQ(forced, 0);
  EXPECT_TRUE(qktest::tapAlertViewButton(alert, 0));
  EXPECT_EQ(forced, 1);
  platform::NSNotificationCenter::defaultCenter().removeObserver(&observer);
}

// The device-registration check: a registered device is left alone, an
// unregistered one is told to sign in again.
TEST_P(QKLoginUserManagerTest, AnUnregisteredDeviceIsAskedToSignInAgain) {
  struct Case {
    const char* name;
    bool registered;
    bool unsaid;
    bool alert;
  };
  // The middle row is the less obvious one: the device is in no list, but the server leaves the
  // registration out of its answer. That counts as registered, so the user is not disturbed.
  const Case cases[] = {{"registered", true, false, false},
                        {"registration unsaid", false, true, false},
                        {"unregistered", false, false, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().setState("registered_unsaid", c.unsaid);
    // The braced pair becomes a JSON object with one member, the device's UUID mapped to "token";
    // the empty object registers no device.
    server().setState("tfa_devices", c.registered ? json{{QKUtil::UUIDOfCurrentDevice(), "token"}}
                                                  : json::object());
    std::optional<bool> answered;
    manager().checkLoginStateWithCompletion(
        [&](bool registered, const std::shared_ptr<ErrorInfo>&) { answered = registered; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return answered.has_value(); }));
    // Holds for all three rows because the alert is expected exactly where the device is reported
    // as unregistered.
    EXPECT_EQ(*answered, !c.alert);

    int observer = 0;
    int loggedOut = 0;
    platform::NSNotificationCenter::defaultCenter().addObserver(
        &observer, Manager::kLoginOutNotification,
        [&](const platform::NSNotification&) { ++loggedOut; });
    // The check asks the server; its answer, not an idle main queue, ends
    // the wait.
    const size_t asked = server().requestCount();
    manager().checkLoginState();
    ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestCount() > asked; }));
    if (c.alert) {
      EXPECT_TRUE(qktest::pumpUntil([] { return qktest::visibleAlertView() != nullptr; }));
    }
    // For the rows without an alert there is nothing to wait for, so the queue is run empty before
    // its absence is checked.
    qktest::pumpUntilIdle();
    auto alert = qktest::visibleAlertView();
    EXPECT_EQ(alert != nullptr, c.alert);
    if (alert) EXPECT_TRUE(qktest::tapAlertViewButton(alert, 0));
    // The logout notification comes from tapping the alert's button, so a row without an alert
    // must count none.
    EXPECT_EQ(loggedOut, c.alert ? 1 : 0);
    platform::NSNotificationCenter::defaultCenter().removeObserver(&observer);
  }
}

// With a notification server on a desktop of its own, shared by the
// suite's editions.
class QKLoginUserManagerDesktopTest : public QKLoginUserManagerTest {
 protected:
  // gtest calls this once for the whole suite, so both editions use one desktop. Where the tools
  // are missing or a start fails, desktop() stays empty and the test skips itself.
  static void SetUpTestSuite() {
    QKLoginUserManagerTest::SetUpTestSuite();
    if (!qktest::NotificationDesktop::available()) return;
    desktop() = std::make_unique<qktest::NotificationDesktop>();
    // The order matters: the notification server is started only once the bus runs, and a
    // half-started desktop is dropped whole.
    if (!desktop()->startBus() || !desktop()->startServer()) desktop().reset();
  }
  static void TearDownTestSuite() {
    desktop().reset();
    QKLoginUserManagerTest::TearDownTestSuite();
  }
  // Answers a reference to the holder itself, so that the suite's set-up can fill it and its
  // tear-down can empty it.
  static std::unique_ptr<qktest::NotificationDesktop>& desktop() {
    static std::unique_ptr<qktest::NotificationDesktop> made;
    return made;
  }
};

// The notifications on the desktop and the badge are the ended user's: a
// logout takes them off the desktop, whichever way it comes.
TEST_P(QKLoginUserManagerDesktopTest, LogoutTakesTheEndedUsersNotificationsOffTheDesktop) {
  if (!desktop()) GTEST_SKIP() << "needs dbus-daemon, Xvfb, dunst and dunstctl";
  // A started server may need a moment before it can be reached, hence the wait of up to ten
  // seconds.
  ASSERT_TRUE(qktest::pumpUntil([] { return platform::DesktopNotifications::serverAvailable(); },
                                std::chrono::seconds(10)));
  auto& client = platform::PushServiceClient::sharedInstance();
  auto& application = platform::UIApplication::sharedApplication();
  // Shown for real, by the desktop's notification server.
  client.resetForTesting();
  storeAccount(demo().password);
  ASSERT_EQ(autoLogin(), Manager::kAutoLoginSucceeded);
  // In the second round nobody is signed in any more, and the logout still has to clear the
  // notification and the badge.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    QKPush::localNotification(std::nullopt, "plan.txt downloaded", 1, std::nullopt, {});
    // The notification must really be on screen before the logout; otherwise finding none
    // afterwards would be true from the start.
    ASSERT_TRUE(desktop()->waitForDisplayed(1)) << "shown: " << desktop()->displayed().value_or(-1);
    application.setApplicationIconBadgeNumber(3);
    manager().logout();
    EXPECT_TRUE(desktop()->waitForDisplayed(0)) << "left shown: " << desktop()->displayed().value_or(-1);
    EXPECT_EQ(application.applicationIconBadgeNumber(), 0);
  }
  client.resetForTesting();
}

// A TEST_P belongs to the fixture it names, so only the desktop test runs here, once per edition;
// the tests of the base fixture are not repeated.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKLoginUserManagerDesktopTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

// The base fixture's tests run against the public edition alone.
INSTANTIATE_TEST_SUITE_P(Public,
                         QKLoginUserManagerTest,
                         ::testing::Values(RefEdition::Public),
                         qktest::editionTestName);

}  // namespace login_user_manager_test
