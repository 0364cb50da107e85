#include "account/manager/QKAuthorizeService.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/manager/LoginManagerTesting.h"
#include "account/manager/QKLoginUserManager.h"
#include "app/framework/QKMediator.h"
#include "foundation/util/QKUserDefaults.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/runtime/Runtime.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKServerLogout.h"
#include "server/requests/QKSessionItems.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/wiring/AppSources.h"

namespace authorize_service_test {

using nlohmann::json;
using qktest::RefEdition;
using Manager = QKLoginUserManager;

using qktest::kEnterpriseAuthenticatedKey;
using qktest::kEnterpriseCodeKey;
using qktest::storedUserId;

struct Outcome {
  bool success = false;
  bool entSSOLogin = false;
  bool operator==(const Outcome&) const = default;
};

class QKAuthorizeServiceTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::useAppSources<qktest::SourceOwner::settings>();
    reset();
  }

  void TearDown() override {
    reset();
    FacadeWireTest::TearDown();
  }

  void reset() {
    qktest::pumpUntilIdle();
    setOnline(true);
    server().setState("enterprises", nullptr);
    qktest::clearStandardPreferences();
    QKNetWork::setLoginUserPassword(std::nullopt);
    QKSessionItems::write(Manager::kAutoLoginSessionItem, std::nullopt);
    QKSessionItems::write(QKSessionItems::kCsrfString, std::nullopt);
    Manager::manager().currentLoginUserInfo.reset();
    Manager::manager().setLoginState(Manager::kLoginStateNone);
    login().isLogin.reset();
    facade_->setSessionid(std::nullopt);
  }

  const qktest::RefAccount& demo() { return server().options().demo; }

  void storeAccount(const std::optional<std::string>& password) {
    QKSettingsStore::shared().setLoginUserName(demo().user);
    QKSettingsStore::shared().setLoginUserRole("1");
    QKSettingsStore::shared().setLoginType(QKNetWork::kLoginTypeAccount);
    QKNetWork::setLoginUserPassword(password);
  }

  static Outcome autoLogin(QKAuthorizeServiceProtocol& service) {
    std::optional<Outcome> outcome;
    service.autoLoginWithCompletion([&](bool success, bool entSSOLogin) {
      outcome = Outcome{success, entSSOLogin};
    });
    EXPECT_TRUE(qktest::pumpUntil([&] { return outcome.has_value(); }));
    qktest::pumpUntilIdle();
    return outcome.value_or(Outcome{});
  }
};

using QKAuthorizeServicePrivateTest = QKAuthorizeServiceTest;
using QKAuthorizeServicePublicTest = QKAuthorizeServiceTest;

// The stored session first, then (once, the session item gone) the stored
// account with its password sent RSA-encrypted; what is left stored after
// each.
TEST_P(QKAuthorizeServicePrivateTest, SignsInAgainFromTheStoredSessionThenTheStoredAccount) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    Outcome outcome;
    bool sessionKept;
    bool passwordLoginSent;
  };
  const Case cases[] = {
      {"nothing stored", [] {}, {false, false}, false, false},
      {"stored session accepted",
       [&] {
         // The session and its CSRF text, as the sign-on page left them.
         const qktest::RefSession stored = server().openSession("demo");
         QKSessionItems::write(Manager::kAutoLoginSessionItem, stored.id);
         QKSessionItems::write(QKSessionItems::kCsrfString, stored.csrf);
         storeAccount("not-this-one");
       },
       {true, false},
       true,
       false},
      {"stored session refused, stored account",
       [&] {
         QKSessionItems::write(Manager::kAutoLoginSessionItem, "stale-session");
         storeAccount(demo().password);
       },
       {true, false},
       false,
       true},
      {"stored session refused, no stored password",
       [&] {
         QKSessionItems::write(Manager::kAutoLoginSessionItem, "stale-session");
         storeAccount(std::nullopt);
       },
       {false, false},
       false,
       false},
      {"stored account with a wrong password",
       [&] { storeAccount("wrong"); },
       {false, false},
       false,
       true},
      {"stored account", [&] { storeAccount(demo().password); }, {true, false}, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    c.prepare();
    const size_t sentBefore = server().requestsTo("/v2/user/login").size();
    QKAuthorizeServiceVersionPrivate service(qktest::processUser());
    EXPECT_EQ(autoLogin(service), c.outcome);
    EXPECT_EQ(QKSessionItems::read(Manager::kAutoLoginSessionItem).has_value(), c.sessionKept);
    const auto sent = server().requestsTo("/v2/user/login");
    EXPECT_EQ(sent.size() > sentBefore, c.passwordLoginSent);
    if (c.passwordLoginSent) {
      // The password never travels as typed.
      EXPECT_NE(sent.back().parameter("password"), demo().password);
    }
    EXPECT_EQ(login().isLogin == "1", c.outcome.success);
    // The private edition signs in past the manager.
    EXPECT_EQ(Manager::manager().loginState(), Manager::kLoginStateNone);
  }
}

// The manager's results as the launch screen needs them.
TEST_P(QKAuthorizeServicePublicTest, AutomaticLoginTellsTheLaunchScreenWhereToGo) {
  struct Case {
    const char* name;
    std::function<void()> prepare;
    Outcome outcome;
  };
  const Case cases[] = {
      {"nothing stored", [] {}, {false, false}},
      {"stored account", [&] { storeAccount(demo().password); }, {true, false}},
      {"offline",
       [&] {
         storeAccount(demo().password);
         setOnline(false);
       },
       {true, false}},
      {"refused redirect session: the sign-on page",
       [&] {
         (void)QKUserDefaults::qk_setBool(true, kEnterpriseAuthenticatedKey);
         (void)QKUserDefaults::qk_setString("acme", kEnterpriseCodeKey);
         server().setState("enterprises", {{"acme", {{"ent_sso_login_type", "sso_redirect"}}}});
       },
       {false, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    c.prepare();
    QKAuthorizeServiceVersionPublic service(qktest::processUser());
    EXPECT_EQ(autoLogin(service), c.outcome);
  }
}

std::vector<bool> gPresented;
struct RecordingLoginScreenPresenter : Manager::LoginScreenPresenter {
  void presentLoginScreen(bool showLastLoginUser) override { gPresented.push_back(showLastLoginUser); }
};
// The process's manager shows the login screen into gPresented while it
// lives. A manager of the test's own would not do: the process's would
// answer the refused sessions as well.
struct RecordedLoginScreen {
  qktest::ScopedOverride<std::shared_ptr<Manager::LoginScreenPresenter>> presenter{
      [](auto presenter) { return Manager::manager().setLoginScreenPresenter(std::move(presenter)); },
      std::make_shared<RecordingLoginScreenPresenter>()};
};

// Both logouts end in the login screen, whatever the server said, with
// nothing left to sign in with.
TEST_P(QKAuthorizeServicePrivateTest, LogoutEndsTheSessionAndShowsTheLoginScreen) {
  const RecordedLoginScreen recorded;
  for (bool serverAnswers : {true, false}) {
    SCOPED_TRACE(serverAnswers);
    reset();
    gPresented.clear();
    storeAccount(demo().password);
    QKAuthorizeServiceVersionPrivate service(qktest::processUser());
    ASSERT_TRUE(autoLogin(service).success);
    (void)QKUserDefaults::qk_setBool(true, QKNetWork::kDomainLoginDefaultsKey);
    if (!serverAnswers) server().injectFault("/v2/user/logout", qktest::RefFault::dropped());
    service.logout();
    ASSERT_TRUE(qktest::pumpUntil([] { return !gPresented.empty(); }));
    server().clearFaults();
    EXPECT_EQ(gPresented, std::vector<bool>{false});
    EXPECT_EQ(login().isLogin, "0");
    EXPECT_FALSE(QKSettingsStore::shared().loginUserName().has_value());
    EXPECT_FALSE(storedUserId().has_value());
    EXPECT_FALSE(QKNetWork::loginUserPassword().has_value());
    EXPECT_FALSE(QKUserDefaults::qk_objectForKey(QKNetWork::kDomainLoginDefaultsKey).has_value());
    EXPECT_FALSE(Manager::manager().canAutoLogin());
    // The private deployment has no push registration to drop.
    EXPECT_TRUE(server().requestsTo("/tfa/unregister").empty());
    EXPECT_TRUE(server().requestsTo("/v2/tfa/unregister").empty());
  }
}

// The public logout drops the push registration first, while the session
// still holds, and logs out locally only once the push service answered,
// whatever it answered; a forced one logs out at once.
TEST_P(QKAuthorizeServicePublicTest, LogoutUnregistersPushFirstThenShowsTheLoginScreenWithTheLastUser) {
  const RecordedLoginScreen recorded;
  struct Case {
    const char* name;
    bool wait;
    std::optional<qktest::RefFault> unregisterFault;
  };
  const Case cases[] = {
      {"the push service confirms", true, std::nullopt},
      {"the push service refuses", true, qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError)},
      {"the push service is unreachable", true, qktest::RefFault::dropped()},
      {"a forced logout", false, std::nullopt},
  };
  auto indexOf = [&](const std::string& suffix) -> std::optional<size_t> {
    const auto requests = server().requests();
    for (size_t i = 0; i < requests.size(); ++i) {
      const std::string& path = requests[i].path;
      if (path.size() >= suffix.size() && path.compare(path.size() - suffix.size(), suffix.size(), suffix) == 0)
        return i;
    }
    return std::nullopt;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    gPresented.clear();
    storeAccount(demo().password);
    QKAuthorizeServiceVersionPublic service(qktest::processUser());
    ASSERT_TRUE(autoLogin(service).success);
    server().clearRequests();
    if (c.unregisterFault) {
      for (const char* path : {"/tfa/unregister", "/v2/tfa/unregister"}) server().injectFault(path, *c.unregisterFault, 4);
    }
    if (c.wait) {
      service.logout();
      // Nothing local before the push service answered.
      EXPECT_TRUE(gPresented.empty());
      EXPECT_TRUE(Manager::manager().isLogin());
    } else {
      service.logoutWaitServerResponse(false);
      EXPECT_EQ(gPresented, std::vector<bool>{true});
    }
    ASSERT_TRUE(qktest::pumpUntil([&] { return !gPresented.empty() && indexOf("/tfa/unregister"); }));
    server().clearFaults();
    EXPECT_EQ(gPresented, std::vector<bool>{true});
    EXPECT_FALSE(Manager::manager().isLogin());
    EXPECT_FALSE(Manager::manager().canAutoLogin());
    if (c.wait) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return indexOf("/user/logout").has_value(); }));
      EXPECT_LT(*indexOf("/tfa/unregister"), *indexOf("/user/logout"));
    }
  }
}

// What a new launch finds after a logout: the preferences read again from
// their file, nothing in memory. Whatever path the logout took, and even when
// the server never heard of it (its session still open), the next automatic
// login must not sign anyone in: the launch then shows the login screen.
class QKAuthorizeServiceRelaunchTest : public QKAuthorizeServiceTest {
 protected:
  // Signs in from a live server session kept for the next launch, the way
  // the sign-on page leaves it, with the account stored as well.
  void signInWithAKeptSession() {
    const qktest::RefSession kept = server().openSession("demo");
    QKSessionItems::write(Manager::kAutoLoginSessionItem, kept.id);
    QKSessionItems::write(QKSessionItems::kCsrfString, kept.csrf);
    storeAccount(demo().password);
    ASSERT_TRUE(autoLogin(service()).success);
    ASSERT_TRUE(facade_->sessionid().has_value());
    liveSession_ = *facade_->sessionid();
  }

  void relaunch() {
    qktest::pumpUntilIdle();
    server().clearFaults();
    platform::NSUserDefaults::resetStandardUserDefaults();
    Manager::manager().currentLoginUserInfo.reset();
    Manager::manager().setLoginState(Manager::kLoginStateNone);
    login().isLogin.reset();
    facade_->setSessionid(std::nullopt);
  }

  QKAuthorizeServiceProtocol& service() {
    if (!service_) {
      if (GetParam() == RefEdition::Private) {
        service_ = std::make_unique<QKAuthorizeServiceVersionPrivate>(qktest::processUser());
      } else {
        service_ = std::make_unique<QKAuthorizeServiceVersionPublic>(qktest::processUser());
      }
    }
    return *service_;
  }

  std::unique_ptr<QKAuthorizeServiceProtocol> service_;
  // The session the sign-in runs on.
  std::string liveSession_;
};

TEST_P(QKAuthorizeServiceRelaunchTest, AfterEveryLogoutTheNextLaunchDoesNotSignIn) {
  const RecordedLoginScreen recorded;
  struct Case {
    const char* name;
    std::function<void()> logout;
  };
  const Case cases[] = {
      {"the service's logout",
       [this] {
         service().logout();
         EXPECT_TRUE(qktest::pumpUntil([] { return !gPresented.empty(); }));
         EXPECT_TRUE(qktest::pumpUntil([&] { return !server().session(liveSession_); }));
       }},
      {"the service's logout, the server unreachable",
       [this] {
         server().injectFault("/v2/user/logout", qktest::RefFault::dropped());
         service().logout();
         EXPECT_TRUE(qktest::pumpUntil([] { return !gPresented.empty(); }));
       }},
      // The gesture lock and the guest card log out through the manager.
      {"the manager's logout",
       [this] {
         Manager::manager().logout();
         EXPECT_TRUE(qktest::pumpUntil([&] { return !server().session(liveSession_); }));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    gPresented.clear();
    signInWithAKeptSession();
    c.logout();
    qktest::pumpUntilIdle();

    relaunch();
    EXPECT_FALSE(QKSessionItems::read(Manager::kAutoLoginSessionItem).has_value());
    EXPECT_FALSE(QKSessionItems::read(QKSessionItems::kCsrfString).has_value());
    EXPECT_FALSE(QKNetWork::loginUserPassword().has_value());
    EXPECT_FALSE(Manager::manager().canAutoLogin());
    EXPECT_FALSE(autoLogin(service()).success);
    EXPECT_EQ(facade_->sessionid(), std::nullopt);
  }
}

// A logout cut short by a kill leaves no session item, and the next start
// ends the server session the first run could not.
TEST_P(QKAuthorizeServiceRelaunchTest, AKilledLogoutIsFinishedByTheNextStart) {
  struct Case {
    const char* name;
    std::optional<qktest::RefFault> fault;
    bool awaitAnswer;     // the run lives until the server answered
    bool stillToTell;     // what the relaunch finds kept for the server
  } cases[] = {
      {"killed before the server hears it", qktest::RefFault::dropped(), true, true},
      {"killed while the server is slow", qktest::RefFault::delayedBy(std::chrono::seconds(2)),
       false, true},
      {"after the server's answer", std::nullopt, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    signInWithAKeptSession();
    // Every try of the first run fails so (the transport tries again).
    if (c.fault) server().injectFault("/v2/user/logout", *c.fault, 100);
    bool answered = false;
    Manager::manager().logout([&] { answered = true; });
    // Gone before the server is asked anything.
    for (const char* item : {Manager::kAutoLoginSessionItem, QKSessionItems::kCsrfString,
                             QKSessionItems::kSessionID}) {
      EXPECT_FALSE(QKSessionItems::read(item).has_value()) << item;
    }
    EXPECT_FALSE(QKNetWork::loginUserPassword().has_value());
    if (c.awaitAnswer) ASSERT_TRUE(qktest::pumpUntil([&] { return answered; }));

    relaunch();
    EXPECT_EQ(QKServerLogout::pending().has_value(), c.stillToTell);
    QKServerLogout::tellPending();
    EXPECT_TRUE(qktest::pumpUntil([&] { return !server().session(liveSession_); }))
        << "the server session ends by the next start";
    EXPECT_TRUE(qktest::pumpUntil([] { return !QKServerLogout::pending(); }));
    EXPECT_FALSE(Manager::manager().canAutoLogin());
    // The first run's request may still be on its way.
    ASSERT_TRUE(qktest::pumpUntil([&] { return answered; }));
  }
}

// The mediator hands out the configured edition's service.
TEST_P(QKAuthorizeServicePrivateTest, TheMediatorHandsOutTheEditionsService) {
  auto& mediator = QKMediator::sharedInstance();
  mediator.registerServiceWithProtocol(
      platform::Runtime::protocolNamed("QKAuthorizeServiceProtocolVersionPrivate"),
      platform::Runtime::classNamed("QKAuthorizeServiceVersionPrivate"));
  auto service = mediator.service<QKAuthorizeServiceProtocol>();
  ASSERT_TRUE(service);
  EXPECT_EQ(service->currentVersion(), "VersionPrivate");
  EXPECT_TRUE(std::dynamic_pointer_cast<QKAuthorizeServiceProtocolVersionPrivate>(service));
}

INSTANTIATE_TEST_SUITE_P(Private,
                         QKAuthorizeServicePrivateTest,
                         ::testing::Values(RefEdition::Private),
                         qktest::editionTestName);
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKAuthorizeServiceRelaunchTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);
INSTANTIATE_TEST_SUITE_P(Public,
                         QKAuthorizeServicePublicTest,
                         ::testing::Values(RefEdition::Public),
                         qktest::editionTestName);

}  // namespace authorize_service_test
