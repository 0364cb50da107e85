#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "account/session/QKUserSecurityManager.h"
#include "account/session/QKUserSession.h"
#include "files/model/QKSecurityLevel.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/ui/UIAlertView.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionItems.h"
#include "server/requests/QKSessionResponses.h"
#include "storage/QKDBHelper.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/SecretScan.h"
#include "transport/QKShareCookie.h"
#include "ui/screens/QKHUDHelper.h"

// A namespace of its own: the folder's tests are compiled together.
namespace private_login_test {

using nlohmann::json;
using qktest::RefEdition;
using qktest::RefFault;
using qktest::ReplyVariant;

constexpr const char* kLoginPath = "/v2/user/login";

std::shared_ptr<platform::NSUserDefaults> defaults() {
  return platform::NSUserDefaults::standardUserDefaults();
}

std::string codeOf(const std::shared_ptr<ErrorInfo>& error) {
  if (!error) return "none";
  if (error->type == ErrorInfo::kNetworkErrorType) return "network";
  return error->code.value_or("?");
}

struct Outcome {
  bool called = false;
  bool success = false;
  std::string error = "none";
  std::shared_ptr<SessionResponse> response;
};

// The result of a blocking call made where it may block: off the main
// queue, which keeps running meanwhile.
template <class R>
R offMain(const std::function<R()>& call) {
  R result{};
  bool finished = false;
  std::thread worker([&] {
    result = call();
    platform::runOnMain([&] { finished = true; });
  });
  EXPECT_TRUE(qktest::pumpUntil([&] { return finished; }));
  worker.join();
  return result;
}

class QKNetWorkPrivateLoginTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    QKDBHelper::sharedDBHelper()->createAllTables();
    facade_->clearLocalSession();
    facade_->setHostUrl(server().baseURL());
    login().isLogin = std::nullopt;
    login().sessionId = std::nullopt;
    login().passWord = std::nullopt;
  }

  void TearDown() override {
    facade_->clearLocalSession();
    platform::UIAlertView::resetForTesting();
    FacadeWireTest::TearDown();
  }

  const qktest::RefAccount& demo() { return server().options().demo; }

  Outcome passwordLogin(const std::string& user, const std::string& password) {
    Outcome outcome;
    facade_->loginWithUserName(user, password, false, "",
                               [&](bool success, const std::shared_ptr<ErrorInfo>& error,
                                   const std::shared_ptr<SessionResponse>& response) {
                                 outcome = {true, success, codeOf(error), response};
                               });
    EXPECT_TRUE(qktest::pumpUntil([&] { return outcome.called; }));
    qktest::pumpUntilIdle();
    return outcome;
  }

  std::shared_ptr<SessionResponse> resume(const std::optional<std::string>& sessionId) {
    bool called = false;
    std::shared_ptr<SessionResponse> reply;
    facade_->LoginWithSessionId(sessionId, [&](const std::shared_ptr<SessionResponse>& response) {
      called = true;
      reply = response;
    });
    EXPECT_TRUE(qktest::pumpUntil([&] { return called; }));
    qktest::pumpUntilIdle();
    return reply;
  }

  bool logout() {
    bool called = false;
    bool succeeded = false;
    facade_->logoutWithCompletion([&](bool success, const std::shared_ptr<ErrorInfo>&) {
      called = true;
      succeeded = success;
    });
    EXPECT_TRUE(qktest::pumpUntil([&] { return called; }));
    qktest::pumpUntilIdle();
    return succeeded;
  }
};

// The second verification's code completes the login as a domain login
// that brings no password; a refused code leaves the facade as it was.
TEST_P(QKNetWorkPrivateLoginTest, TheSecondVerificationCodeCompletesTheLogin) {
  constexpr const char* kVerifyPath = "/v2/user/captche_verify";
  struct Case {
    const char* name;
    std::optional<std::string> captcha;
    std::function<void(qktest::RefServer&)> prepare;
    bool success;
    const char* error;
  };
  const Case cases[] = {
      {"accepted", "135790", nullptr, true, "none"},
      {"wrong code", "000000", nullptr, false, "invalid verify code"},
      {"no code", std::nullopt, nullptr, false, "invalid verify code"},
      {"error reply",
       "135790",
       [](qktest::RefServer& s) {
         s.injectFault(kVerifyPath, RefFault::withBody(RefFault::Body::ServiceError));
       },
       false, "server error"},
      {"connection dropped",
       "135790",
       [](qktest::RefServer& s) { s.injectFault(kVerifyPath, RefFault::dropped(), 3); },
       false, "*"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearFaults();
    facade_->clearLocalSession();
    facade_->setHostUrl(server().baseURL());
    login().isLogin = std::nullopt;
    login().sessionId = std::nullopt;
    server().setState("vantor_token", "VT");
    server().setState("codes", json{{demo().user, "135790"}});
    defaults()->setObject(Json(demo().userId), QKNetWork::kUserIdDefaultsKey);
    (void)defaults()->setBool(false, QKNetWork::kDomainLoginDefaultsKey);
    QKNetWork::setLoginUserPassword("earlier-password");
    facade_->setSessionid(std::string("earlier-session"));
    server().setState("last_login_info", {{demo().user, {{"city", "Elsewhere"}}}});
    QKUserSecurityManager::manager().reset();
    if (c.prepare) c.prepare(server());

    Outcome outcome;
    facade_->userCaptcheVerify(demo().user, "VT", c.captcha,
                               [&](bool success, const std::shared_ptr<ErrorInfo>& error,
                                   const std::shared_ptr<SessionResponse>& response) {
                                 outcome = {true, success, codeOf(error), response};
                               });
    ASSERT_TRUE(qktest::pumpUntil([&] { return outcome.called; }));
    qktest::pumpUntilIdle();
    EXPECT_EQ(outcome.success, c.success);
    if (std::string(c.error) == "*") {
      EXPECT_NE(outcome.error, "none");
    } else {
      EXPECT_EQ(outcome.error, c.error);
    }
    // The code brings no password: the stored one stays either way.
    EXPECT_EQ(QKNetWork::loginUserPassword(), "earlier-password");
    if (c.success) {
      ASSERT_TRUE(facade_->sessionid().has_value());
      auto session = server().session(*facade_->sessionid());
      ASSERT_TRUE(session.has_value());
      EXPECT_EQ(session->user, demo().user);
      EXPECT_EQ(facade_->csrfString(), session->csrf);
      EXPECT_EQ(login().isLogin, "1");
      EXPECT_EQ(login().sessionId, facade_->sessionid());
      EXPECT_EQ(facade_->userid(), demo().userId);
      EXPECT_TRUE(defaults()->boolForKey(QKNetWork::kDomainLoginDefaultsKey));
      EXPECT_EQ(defaults()->stringForKey(QKNetWork::kUserNameDefaultsKey), demo().user);
      // Where the account was signed in before, and the legacy session.
      EXPECT_EQ(QKUserSecurityManager::manager().exceptionMessage(),
                "Last time you logined in Elsewhere");
      EXPECT_EQ(QKUserSession::shareUserSession().sessionid(), facade_->sessionid());
    } else {
      EXPECT_FALSE(QKUserSecurityManager::manager().loginAtOtherPlace());
      EXPECT_EQ(facade_->sessionid(), "earlier-session");
      EXPECT_NE(login().isLogin, "1");
      EXPECT_FALSE(defaults()->boolForKey(QKNetWork::kDomainLoginDefaultsKey));
    }
  }
}

TEST_P(QKNetWorkPrivateLoginTest, TheLoginTakesTheCSRFTextOfItsReply) {
  Outcome outcome = passwordLogin(demo().user, demo().password);
  ASSERT_TRUE(outcome.success);
  auto session = server().session(*facade_->sessionid());
  ASSERT_TRUE(session.has_value());
  EXPECT_EQ(facade_->csrfString(), session->csrf);
  EXPECT_EQ(QKSessionItems::read(QKSessionItems::kCsrfString), session->csrf);
  // The password went encrypted; the server decrypts it.
  auto sent = server().requestsTo(kLoginPath);
  ASSERT_FALSE(sent.empty());
  EXPECT_NE(sent.back().parameter("password"), demo().password);
  EXPECT_EQ(sent.back().parameter("user_slug"), demo().user);
  EXPECT_EQ(sent.back().parameter("bind_type"), "false");
}

TEST_P(QKNetWorkPrivateLoginTest, TwoOverlappingLoginsAreRefused) {
  server().injectFault(kLoginPath, RefFault::delayedBy(std::chrono::milliseconds(400)));
  std::vector<Outcome> outcomes(2);
  for (Outcome& outcome : outcomes) {
    facade_->loginWithUserName(demo().user, demo().password, false, "",
                               [&outcome](bool success, const std::shared_ptr<ErrorInfo>& error,
                                          const std::shared_ptr<SessionResponse>& response) {
                                 outcome = {true, success, codeOf(error), response};
                               });
  }
  ASSERT_TRUE(qktest::pumpUntil([&] { return outcomes[0].called && outcomes[1].called; }));
  qktest::pumpUntilIdle();
  EXPECT_NE(outcomes[0].success, outcomes[1].success);
  const Outcome& refused = outcomes[0].success ? outcomes[1] : outcomes[0];
  EXPECT_EQ(refused.error, QKNewSeverApi::kLoginInProgressCode);
  EXPECT_EQ(server().requestsTo(kLoginPath).size(), 1u);
}

TEST_P(QKNetWorkPrivateLoginTest, TheBlockingLoginNamesTheKindOfAccount) {
  qktest::RefAccount mail{"ann@example.com", "ann-password", "10002", "1", "Ann"};
  server().addAccount(mail);
  struct Case {
    std::string user;
    std::string password;
    bool loggedIn;
    std::string sentSlug;
  };
  const Case cases[] = {
      {mail.user, mail.password, true, "email:ann@example.com"},
      {demo().user, demo().password, true, "mobile:demo"},
      {demo().user, "wrong", false, "mobile:demo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user + " " + c.password);
    platform::UIAlertView::resetForTesting();
    facade_->clearLocalSession();
    facade_->setHostUrl(server().baseURL());
    const bool loggedIn = offMain<bool>(
        [&] { return facade_->loginWithUserName(c.user, c.password, false, "", false, false); });
    qktest::pumpUntilIdle();
    EXPECT_EQ(loggedIn, c.loggedIn);
    EXPECT_EQ(server().requestsTo(kLoginPath).back().parameter("user_slug"), c.sentSlug);
    if (c.loggedIn) {
      EXPECT_EQ(login().isLogin, "1");
      EXPECT_TRUE(facade_->sessionid().has_value());
    } else {
      EXPECT_EQ(login().isLogin, "0");
      EXPECT_EQ(facade_->getLoginError(), "The user name or the password is wrong.");
      ASSERT_EQ(platform::UIAlertView::visibleAlertViews().size(), 1u);
      EXPECT_EQ(platform::UIAlertView::visibleAlertViews()[0]->delegate(), nullptr);
    }
  }
  // The main thread never waits for the server.
  EXPECT_FALSE(facade_->loginWithUserName(demo().user, demo().password, false, "", false, false));
}

// A resumed session brings no password: the stored one stays.
TEST_P(QKNetWorkPrivateLoginTest, AResumedSessionKeepsTheStoredAccount) {
  QKNetWork::setLoginUserPassword("stored-password");
  defaults()->setObject(Json(demo().userId), QKNetWork::kUserIdDefaultsKey);
  qktest::RefSession session = server().openSession(demo().user);
  // The login service puts the session's CSRF text back first.
  QKNetWork::shardstance()->session().setCsrfString(session.csrf);
  auto reply = resume(session.id);
  ASSERT_TRUE(reply);
  EXPECT_FALSE(reply->errorInfo);
  EXPECT_EQ(facade_->sessionid(), session.id);
  EXPECT_EQ(login().isLogin, "1");
  EXPECT_EQ(login().sessionId, session.id);
  EXPECT_EQ(login().userId, demo().userId);
  EXPECT_EQ(QKNetWork::loginUserPassword(), "stored-password");
}

TEST_P(QKNetWorkPrivateLoginTest, AResumeThatFailsLeavesNoSession) {
  struct Case {
    const char* name;
    bool online;
    std::string sessionId;
    std::string error;
  };
  const Case cases[] = {
      {"unknown session", true, "no-such-session", ErrorInfo::kInvalidSessionCode},
      {"offline", false, "any-session", ErrorInfo::kOfflineCode},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QKHUDHelper::resetToastRecordForTesting();
    setOnline(c.online);
    auto reply = resume(c.sessionId);
    ASSERT_TRUE(reply);
    ASSERT_TRUE(reply->errorInfo);
    EXPECT_EQ(reply->errorInfo->code, c.error);
    EXPECT_EQ(facade_->sessionid(), std::nullopt);
    EXPECT_NE(login().isLogin, "1");
  }
  setOnline(true);
}

// Whatever happens to the logout request, nothing of the session stays to
// sign in with at the next start.
TEST_P(QKNetWorkPrivateLoginTest, EveryLogoutLeavesNothingOfTheSession) {
  const ReplyVariant variants[] = {ReplyVariant::success, ReplyVariant::errorReply,
                                   ReplyVariant::dropped, ReplyVariant::offline};
  for (ReplyVariant variant : variants) {
    SCOPED_TRACE(qktest::variantName(variant));
    server().clearFaults();
    setOnline(true);
    facade_->setHostUrl(server().baseURL());
    server().setState("last_login_info", {{demo().user, {{"city", "Elsewhere"}}}});
    ASSERT_TRUE(passwordLogin(demo().user, demo().password).success);
    ASSERT_TRUE(QKUserSecurityManager::manager().loginAtOtherPlace());
    const std::string sessionId = *facade_->sessionid();
    defaults()->setObject(Json(sessionId), QKNetWork::kAutoLoginSessionDefaultsKey);
    QKShareCookie::addShareCookieWithValue(sessionId, QKShareCookie::kSessionIdKey);
    prepare(variant, "/v2/user/logout");

    const bool succeeded = logout();
    EXPECT_EQ(succeeded, variant == ReplyVariant::success);
    if (variant == ReplyVariant::success) {
      EXPECT_FALSE(server().session(sessionId).has_value());
    }
    EXPECT_FALSE(defaults()->objectForKey(QKNetWork::kAutoLoginSessionDefaultsKey).has_value());
    EXPECT_FALSE(defaults()->objectForKey(QKNetWork::kCsrfStringDefaultsKey).has_value());
    EXPECT_FALSE(QKSessionItems::read(QKSessionItems::kCsrfString).has_value());
    EXPECT_FALSE(QKSessionItems::read(QKSessionItems::kSessionID).has_value());
    EXPECT_FALSE(QKNetWork::loginUserPassword().has_value());
    EXPECT_TRUE(QKShareCookie::shareCookies().empty() ||
                !QKShareCookie::shareCookies().contains(QKShareCookie::kSessionIdKey));
    for (const auto& cookie : platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().cookies()) {
      EXPECT_NE(cookie->name(), "S");
      EXPECT_NE(cookie->name(), QKShareCookie::kSessionIdKey);
    }
    EXPECT_EQ(facade_->sessionid(), std::nullopt);
    EXPECT_EQ(facade_->csrfString(), std::nullopt);
    EXPECT_EQ(QKUserSession::shareUserSession().sessionid(), std::nullopt);
    EXPECT_FALSE(QKUserSecurityManager::manager().loginAtOtherPlace());
    // A restart finds no session to resume and no password to sign in with.
    platform::NSUserDefaults::resetStandardUserDefaults();
    EXPECT_FALSE(defaults()->objectForKey(QKNetWork::kAutoLoginSessionDefaultsKey).has_value());
    EXPECT_FALSE(QKNetWork::loginUserPassword().has_value());
  }
  setOnline(true);
}

TEST_P(QKNetWorkPrivateLoginTest, AnEarlierVersionsPasswordMovesToTheKeychain) {
  QKNetWork::setLoginUserPassword(std::nullopt);
  defaults()->setObject(Json(QKUtil::rc4EncryptPassword("old-secret")),
                        QKNetWork::kLegacyPasswordDefaultsKey);
  EXPECT_EQ(QKNetWork::loginUserPassword(), "old-secret");
  EXPECT_FALSE(defaults()->objectForKey(QKNetWork::kLegacyPasswordDefaultsKey).has_value());
  EXPECT_EQ(QKNetWork::loginUserPassword(), "old-secret");
}

TEST_P(QKNetWorkPrivateLoginTest, ThePublicKeyAndTheDomainQueries) {
  struct Case {
    ReplyVariant variant;
    bool answers;
  };
  const Case cases[] = {{ReplyVariant::success, true},
                        {ReplyVariant::errorReply, false},
                        {ReplyVariant::notJSON, false},
                        {ReplyVariant::dropped, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(qktest::variantName(c.variant));
    prepare(c.variant, "/v2/system/get_publickey");
    auto key = offMain<std::optional<std::string>>([&] { return facade_->syncRequestPasswordPublicKey(); });
    EXPECT_EQ(key.has_value(), c.answers);
    if (c.answers) {
      EXPECT_EQ(*key, server().publicKeyPem());
    }

    server().setState("domains", json::array({{{"domain", "corp"}, {"name", "Corp"}}}));
    prepare(c.variant, "/v2/ad/get_domains");
    auto domains = offMain<std::optional<std::vector<std::shared_ptr<QKDomainNode>>>>(
        [&] { return facade_->getDomainList(); });
    EXPECT_EQ(domains.has_value(), c.answers);

    prepare(c.variant, "/v2/config/get");
    EXPECT_FALSE(offMain<bool>([&] { return facade_->getDomainLoginEnabled(); }));
  }
  server().clearFaults();
  // On the main thread nothing is asked.
  EXPECT_EQ(facade_->syncRequestPasswordPublicKey(), std::nullopt);
}

// After a scripted password login, a blocking login, a resumed session, a
// code login and logouts, nothing on disk reads back as the password or any
// of the session ids.
TEST_P(QKNetWorkPrivateLoginTest, NoPasswordOrSessionIdLiesInTheAppHome) {
  const std::string password = "Pa55-unique-secret";
  server().addAccount({"scan", password, "10077", "1", "Scan"});
  std::vector<std::string> secrets = {password};
  auto keepSession = [&] { secrets.push_back(facade_->sessionid().value_or("")); };

  ASSERT_TRUE(passwordLogin("scan", password).success);
  keepSession();
  logout();
  facade_->setHostUrl(server().baseURL());
  ASSERT_TRUE(offMain<bool>(
      [&] { return facade_->loginWithUserName("scan", password, false, "", true, false); }));
  qktest::pumpUntilIdle();
  keepSession();
  qktest::RefSession resumed = server().openSession("scan");
  QKNetWork::shardstance()->session().setCsrfString(resumed.csrf);
  ASSERT_FALSE(resume(resumed.id)->errorInfo);
  keepSession();
  // Still signed in: the stored account is there, in the keychain only.
  EXPECT_EQ(QKNetWork::loginUserPassword(), password);
  server().setState("morvel_code", "scan-code");
  bool coded = false;
  facade_->ssoLoginWithToken("scan-code", "7",
                             [&](bool, const std::shared_ptr<ErrorInfo>&,
                                 const std::shared_ptr<SessionResponse>&) { coded = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return coded; }));
  qktest::pumpUntilIdle();
  keepSession();
  // The code signed another user in: the earlier account's password went.
  EXPECT_EQ(QKNetWork::loginUserPassword(), std::nullopt);
  (void)defaults()->synchronize();
  EXPECT_EQ(qktest::filesHoldingSecrets(secrets), std::vector<std::string>{});

  logout();
  (void)defaults()->synchronize();
  EXPECT_EQ(qktest::filesHoldingSecrets(secrets), std::vector<std::string>{});
}

struct SelfSpaceRecorder final : QKNetWork::SelfSpaceSink {
  std::optional<bool> told;
  void tellSelfSpace(bool selfSpaceEnable) override { told = selfSpaceEnable; }
};

// The session hands the user's personal-space switch and role on.
TEST_P(QKNetWorkPrivateLoginTest, TheSessionTellsWhetherThePersonalSpaceIsOn) {
  for (bool on : {true, false}) {
    SCOPED_TRACE(on ? "on" : "off");
    auto recorder = std::make_shared<SelfSpaceRecorder>();
    auto saved = QKNetWork::shardstance()->setSelfSpaceSink(recorder);
    server().setState("user_switches", {{"use_local_quota", on ? "true" : "false"},
                                        {"role", "6"},
                                        {"local_edit_switch", on}});
    facade_->clearLocalSession();
    facade_->setHostUrl(server().baseURL());
    ASSERT_TRUE(passwordLogin(demo().user, demo().password).success);
    QKNetWork::shardstance()->setSelfSpaceSink(saved);
    EXPECT_EQ(recorder->told, on);
    EXPECT_EQ(login().role, "6");
    EXPECT_EQ(login().userRole, 6);
    EXPECT_EQ(login().localEditSwitch, on);
    EXPECT_EQ(defaults()->stringForKey(QKNetWork::kRoleDefaultsKey), "6");
  }
  server().setState("user_switches", json::object());
}

// The user's classification and the one for uploads follow the user
// information, each from its default when the reply lacks it.
TEST_P(QKNetWorkPrivateLoginTest, TheSessionTakesTheUsersSecurityLevels) {
  struct Case {
    const char* name;
    json switches;
    std::string level, displayName, uploadLevel;
  };
  const Case cases[] = {
      {"given",
       {{"security_user_id", "3"}, {"security_user_name", "Secret"},
        {"security_default_upload_id", "2"}},
       "3", "Secret", "2"},
      {"as numbers", {{"security_user_id", 4}, {"security_default_upload_id", 1}}, "4", "-", "1"},
      {"missing", json::object(), "0", "-", "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().setState("user_switches", c.switches);
    login().securityLevel.reset();
    login().securityLevelForUpload.reset();
    facade_->clearLocalSession();
    facade_->setHostUrl(server().baseURL());
    ASSERT_TRUE(passwordLogin(demo().user, demo().password).success);
    ASSERT_TRUE(qktest::pumpUntil([&] { return login().securityLevelForUpload != nullptr; }));
    ASSERT_TRUE(login().securityLevel);
    EXPECT_EQ(login().securityLevel->level, c.level);
    EXPECT_EQ(login().securityLevel->displayName, c.displayName);
    EXPECT_EQ(login().securityLevelForUpload->level, c.uploadLevel);
    EXPECT_FALSE(login().securityLevelForUpload->displayName);
  }
  server().setState("user_switches", json::object());
  login().securityLevel.reset();
  login().securityLevelForUpload.reset();
}

// The exchange space's switch is the bare text of its reply.
TEST_P(QKNetWorkPrivateLoginTest, TheSessionTakesTheExchangeSwitchFromItsText) {
  struct Case {
    const char* name;
    json reply;
    bool before, after;
  };
  const Case cases[] = {
      {"true", "true", false, true},
      {"false", "false", true, false},
      {"another text", "yes", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().setState("dcz_switch", c.reply);
    login().dczSwitch = c.before;
    facade_->clearLocalSession();
    facade_->setHostUrl(server().baseURL());
    ASSERT_TRUE(passwordLogin(demo().user, demo().password).success);
    // Each case changes the switch, so the wait ends on the reply.
    EXPECT_TRUE(qktest::pumpUntil([&] { return login().dczSwitch == c.after; }));
  }
  server().setState("dcz_switch", nullptr);
  login().dczSwitch = false;
}

INSTANTIATE_TEST_SUITE_P(Editions, QKNetWorkPrivateLoginTest,
                         ::testing::Values(RefEdition::Private), qktest::editionTestName);

}  // namespace private_login_test
