/*
 * Tests the gesture step after a sign-in against a reference server, checking both the screen
 * shown and what remains of the session. The fixture binds the protocols, clears the pattern and
 * shows the window; signIn() then resumes a real session and showLock() runs the step by its
 * selector. Each test stores its pattern between those two calls, because the step reads the store
 * when it runs.
 */
#include "account/gesture/QKGesturePasswordService.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/gesture/GestureTestSupport.h"
#include "account/gesture/QKGesturePasswordStore.h"
#include "app/config/settings/QKSettingsStore.h"
#include "account/gesture/QKGestureSettingViewController.h"
#include "account/manager/QKAuthorizeServiceProtocol.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/login/LoginScreenTest.h"

namespace gestureservicetest {

using login_screen_testing::HomeStandIn;
using qktest::RefEdition;

// The lock after a sign-in against the reference server: the private
// edition's real login service and login screen, home as a stand-in.
class QKGesturePasswordServiceTest : public login_screen_testing::LoginScreenTest {
 protected:
  void SetUp() override {
    LoginScreenTest::SetUp();
    auto& mediator = QKMediator::sharedInstance();
    const std::pair<const char*, const char*> bindings[] = {
        {"QKValidateGesturePasswordViewControllerProtocol", "QKValidateGesturePasswordViewController"},
        {"QKGesturePasswordServiceProtocol", "QKGesturePasswordService"},
    };
    for (const auto& [protocol, cls] : bindings) {
      // The name has to be known to the runtime first, so that protocolNamed() finds it when the
      // binding is made.
      gesturetest::ensureProtocol(protocol);
      mediator.registerServiceWithProtocol(platform::Runtime::protocolNamed(protocol),
                                           platform::Runtime::classNamed(cls));
    }
    // The settings store is shared, so a pattern left by an earlier test would turn the no-pattern
    // case into the validate flow. This also resets the count of attempts.
    QKGesturePasswordStore::setGesturePassword(QKSettingsStore::shared(), std::nullopt);
    window()->makeKeyAndVisible();
  }
  void TearDown() override {
    QKGesturePasswordStore::setGesturePassword(QKSettingsStore::shared(), std::nullopt);
    // The login model is a shared instance too, so the name set by a test is taken out again
    // before the next one.
    QKLoginModel::shardStance().createrName.reset();
    LoginScreenTest::TearDown();
  }

  // Signed in as the demo user the way a launch does it: from the session
  // the app kept.
  std::string signIn() {
    // The session id and the token are written by hand into the items a launch reads, so no login
    // screen has to be driven. The id is returned so that a test can ask the server whether the
    // session is still alive.
    const qktest::RefSession session = server().openSession("demo");
    QKSessionItems::write(QKLoginUserManager::kAutoLoginSessionItem, session.id);
    QKSessionItems::write(QKSessionItems::kCsrfString, session.csrf);
    EXPECT_TRUE(signsInAgainAtLaunch());
    return session.id;
  }

  // As the login manager and the sign-on page ask for it: by name.
  void showLock() {
    auto service = QKMediator::sharedInstance().serviceWithProtocolString("QKGesturePasswordServiceProtocol");
    ASSERT_TRUE(service);
    // The call below goes by name, so this check tells a selector that was not registered apart
    // from a step that ran and did nothing.
    ASSERT_TRUE(platform::Runtime::respondsTo(service, "showLoginGesturePasswordValidate"));
    (void)platform::Runtime::perform(service, "showLoginGesturePasswordValidate");
    qktest::pumpUntilIdle();
    window()->layoutIfNeeded();
  }

  // Null when some other screen is up, so callers assert on the result before they use it.
  std::shared_ptr<QKValidateGesturePasswordViewController> shownFlow() {
    return std::dynamic_pointer_cast<QKValidateGesturePasswordViewController>(shownScreen());
  }
  // The validate flow has one page, at index 0. Pending work runs first, since a drawing can
  // change the title.
  std::string title(QKValidateGesturePasswordViewController& flow) {
    qktest::pumpUntilIdle();
    window()->layoutIfNeeded();
    return flow.gesturePages().at(0)->titleLabel()->text();
  }
  // Layout runs before the drawing, so that the gesture view has its final frame when the nodes
  // are touched.
  bool drawOn(QKValidateGesturePasswordViewController& flow, const std::string& nodes) {
    qktest::pumpUntilIdle();
    window()->layoutIfNeeded();
    return gesturetest::draw(*flow.gesturePages().at(0)->gestureView(), nodes);
  }

  bool signsInAgainAtLaunch() {
    auto service = QKMediator::sharedInstance().service<QKAuthorizeServiceProtocol>();
    EXPECT_TRUE(service);
    if (!service) return false;
    // Stays unset until the completion runs, so the wait below ends on either answer. If none
    // comes, the result is false.
    std::optional<bool> success;
    service->autoLoginWithCompletion([&](bool ok, bool) { success = ok; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return success.has_value(); }));
    return success.value_or(false);
  }
};

TEST_P(QKGesturePasswordServiceTest, WithoutAPatternHomeComesAtOnce) {
  // The store turns an empty text into no pattern, so both rounds must end on the same screen.
  for (const std::optional<std::string>& stored : {std::optional<std::string>(), std::optional<std::string>("")}) {
    SCOPED_TRACE(stored ? "empty" : "none");
    // Takes away the home screen of the previous round, so that the one found below was put there
    // by this round.
    window()->setRootViewController(nullptr);
    const std::string session = signIn();
    QKGesturePasswordStore::setGesturePassword(QKSettingsStore::shared(), stored);
    showLock();
    EXPECT_TRUE(login_screen_testing::isHomeScreen(window()->rootViewController()));
    EXPECT_TRUE(server().session(session).has_value());
  }
}

TEST_P(QKGesturePasswordServiceTest, TheRightPatternLeadsHomeUnderTheUsersName) {
  const std::string session = signIn();
  QKGesturePasswordStore::setGesturePassword(QKSettingsStore::shared(), "357");
  // Set after signIn(), because the resumed session brings a name of its own.
  QKLoginModel::shardStance().createrName = "Mei Lin";
  showLock();
  auto flow = shownFlow();
  ASSERT_TRUE(flow);
  EXPECT_TRUE(flow->canSwitchAccount());
  EXPECT_EQ(title(*flow), "Mei Lin");
  EXPECT_EQ(flow->switchAccountButton()->superview(), flow->view());
  EXPECT_EQ(flow->switchAccountButton()->titleLabel()->text(), "Switch account");
  // This drawing does not match 357, so the count goes from 5 to 4 and the title shows the 4. The
  // flow stays up for another try.
  ASSERT_TRUE(drawOn(*flow, "12"));
  EXPECT_EQ(title(*flow), "Wrong pattern. Attempts left: 4");
  EXPECT_EQ(platform::writeViewPNG(*window(), ::testing::TempDir() + "/gesture-validate.png"), std::nullopt);
  ASSERT_TRUE(drawOn(*flow, "357"));
  qktest::pumpUntilIdle();
  EXPECT_TRUE(login_screen_testing::isHomeScreen(window()->rootViewController()));
  EXPECT_TRUE(server().session(session).has_value());
  // Passing the check leaves the pattern stored, so the next sign-in asks for it again.
  EXPECT_EQ(QKGesturePasswordStore::gesturePassword(QKSettingsStore::shared()), "357");
}

// Either way out ends the session on the server and on the device: the
// login screen, no pattern, and the next launch asks for the password
// again.
TEST_P(QKGesturePasswordServiceTest, FiveWrongPatternsOrSwitchingAccountLogOut) {
  // Each way out is a function on the shown flow, so both go through the same checks afterwards.
  struct Case {
    const char* name;
    std::function<void(QKValidateGesturePasswordViewController&)> leave;
  };
  const Case cases[] = {
      {"five wrong patterns",
       [this](QKValidateGesturePasswordViewController& flow) {
         // Five equals the store's full count, so the last of these drawings is the one that ends
         // the flow. A failing ASSERT_TRUE here returns from the lambda, not from the test.
         for (int i = 0; i < 5; ++i) ASSERT_TRUE(drawOn(flow, "98")) << i;
       }},
      {"switch account",
       [](QKValidateGesturePasswordViewController& flow) {
         EXPECT_TRUE(qktest::tap(flow.switchAccountButton()));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearLogin();
    const std::string session = signIn();
    QKGesturePasswordStore::setGesturePassword(QKSettingsStore::shared(), "357");
    showLock();
    auto flow = shownFlow();
    ASSERT_TRUE(flow);
    // Under the name the resumed session brought.
    EXPECT_EQ(title(*flow), QKLoginModel::shardStance().createrName.value_or("?"));
    c.leave(*flow);
    // The logout is local at once; the server hears it after.
    EXPECT_EQ(QKLoginModel::shardStance().isLogin, "0");
    EXPECT_FALSE(QKSessionItems::read(QKLoginUserManager::kAutoLoginSessionItem).has_value());
    // The lookup turns empty once the server has dropped the session, which can take several turns
    // of the loop.
    EXPECT_TRUE(qktest::pumpUntil([&] { return !server().session(session); }));
    qktest::pumpUntilIdle();
    auto login = std::dynamic_pointer_cast<QKUserLoginViewControllerVersionPrivate>(shownScreen());
    ASSERT_TRUE(login);
    EXPECT_FALSE(QKGesturePasswordStore::hasSetGesturePassword(QKSettingsStore::shared()));
    EXPECT_FALSE(QKSessionItems::read(QKLoginUserManager::kAutoLoginSessionItem).has_value());
    // With the kept session item gone, the automatic login has nothing to resume and must answer
    // false.
    EXPECT_FALSE(signsInAgainAtLaunch());
  }
}

// The private edition alone is run, as the test above expects that edition's login screen class.
INSTANTIATE_TEST_SUITE_P(Private, QKGesturePasswordServiceTest, ::testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace gestureservicetest
