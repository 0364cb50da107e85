/*
 * Drives QKNewSeverApi's login, lookup and logout calls against a reference server and checks what
 * arrived there, what came back and what was stored. A test seeds the server with setState(),
 * makes blocking calls through onBackground() and callback calls through awaited(), then compares
 * the server's recorded request with the typed reply, the api's session id, QKSessionItems and the
 * "S" cookies. The cookie store, the session items and the helper's public key are reached through
 * statics and can outlast a test, so fixtures and loops clear them before relying on them.
 * Parameterised fixtures repeat their tests for each edition they are instantiated with, while the
 * enterprise tests use a TLS server of the public edition.
 */
#include <functional>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/util/QKUtil.h"
#include "platform/net/NSHTTPCookie.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/net/NSURLSession.h"
#include "platform/ui/UIDevice.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionItems.h"
#include "testing/Listener.h"
#include "testing/RunLoop.h"
#include "testing/requests/RequestWireTest.h"
#include "transport/QKPasswordHelper.h"
#include "transport/QKShareCookie.h"

namespace {

using qktest::RefEdition;
using Params = qktest::SessionParams;

// Callers name T explicitly, as in onBackground<SessionResponse>(...), because the compiler cannot
// deduce it from a lambda through the std::function parameter.
template <class T>
std::shared_ptr<T> onBackground(const std::function<std::shared_ptr<T>()>& call) {
  return qktest::backgroundResult<T>(call);
}

// The call is handed a completion callback, which it passes on as the api's last argument; the
// value given to that callback becomes the return value. T has to be spelled out here too, since a
// lambda gives nothing to deduce it from.
template <class T>
std::shared_ptr<T> awaited(
    const std::function<void(std::function<void(const std::shared_ptr<T>&)>)>& call) {
  return qktest::awaitedResult<T>(call);
}

// The values of the "S" cookies of the platform's store.
std::vector<std::string> csrfCookies() {
  // Cookies of every domain are gathered and equal values are kept, so the size of the result is a
  // count of cookies: two stale ones on two domains give {"stale", "stale"}.
  std::vector<std::string> found;
  for (const auto& cookie : platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().cookies()) {
    if (cookie->name() == "S") found.push_back(cookie->value());
  }
  return found;
}

// Empties the shared store whatever the cookies' names or domains, so that the checks on
// csrfCookies() see only what their own test put there.
void dropAllCookies() {
  auto& storage = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage();
  for (const auto& cookie : storage.cookies()) storage.deleteCookie(*cookie);
}

// A session-side test against a reference server of the edition.
class SessionWireTest : public qktest::RequestWireTest {
 protected:
  // The base set-up has to run first, because the api built at the end needs server() and
  // testSession(). Writing std::nullopt removes an item, so each test starts with no stored
  // session id, offline session id or CSRF text.
  void SetUp() override {
    RequestWireTest::SetUp();
    dropAllCookies();
    for (const char* item : {QKSessionItems::kSessionID, QKSessionItems::kOfflineSessionID,
                             QKSessionItems::kCsrfString}) {
      QKSessionItems::write(item, std::nullopt);
    }
    api_ = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), std::nullopt,
                                         testSession());
  }
  void TearDown() override {
    dropAllCookies();
    RequestWireTest::TearDown();
  }
};

using qktest::editionTestName;

// Every login and lookup: what reaches the server, the typed reply, the
// adopted session and the items written.
TEST_P(SessionWireTest, LoginAndSessionRequests) {
  // These values must match what the cases below send: "ENT1" as end_code, "tok" as token and
  // "123456" as verify_code.
  server().setState("enterprise_code", "ENT1");
  server().setState("sso_token", "tok");
  server().setState("sms_code", "123456");
  // The code the server sent to a number of the demo account.
  server().setState("mobiles", {{"13800000000", "demo"}});
  server().setState("enterprises",
                    {{"ENT1", {{"ent_login_addr", "https://login.example"}, {"ent_name", "Ent"}}}});
  const std::string uuid = QKUtil::UUIDOfCurrentDevice();

  using Login = std::function<std::shared_ptr<SessionResponse>(QKNewSeverApi&)>;
  // One row per login call. The params are compared as a whole map, so a parameter too many fails
  // as surely as a missing one. The two flags tell whether the session id must end up in the item
  // concerned; false means the item must stay absent.
  struct Case {
    const char* name;
    Login call;
    const char* endpoint;
    Params params;
    bool writesSessionID;
    bool writesOffline;
  };
  const std::vector<Case> cases = {
      {"first-generation, sync",
       [](QKNewSeverApi& api) {
         // The blocking overload stores the session id under kSessionID, while the callback
         // overload in the next row sends the same parameters and stores nothing.
         return onBackground<SessionResponse>(
             [&] { return api.loginWithUserName(std::string("demo"), std::string("demo-password")); });
       },
       "user.login", {{"user_slug", "demo"}, {"password", "demo-password"}}, true, false},
      {"first-generation, async",
       [](QKNewSeverApi& api) {
         return awaited<SessionResponse>([&](auto done) {
           api.loginWithUserName(std::string("demo"), std::string("demo-password"), done);
         });
       },
       "user.login", {{"user_slug", "demo"}, {"password", "demo-password"}}, false, false},
      {"login key, async: no auto_login, type in decimal, absent captcha empty",
       [this](QKNewSeverApi& api) {
         // The one-time code is set inside the call, just before the login that uses it, and
         // belongs to the number mapped to "demo" above. The password field carries this code.
         server().setState("codes", {{"13800000000", "246810"}});
         // autoLogin is true here, yet the expected map has no auto_login entry: the callback
         // version leaves the flag out. The integer 1 arrives as the text "1", and the absent
         // captcha as an empty string.
         return awaited<SessionResponse>([&](auto done) {
           api.loginWithLoginKey({.loginKey = "13800000000",
                                  .password = "246810",
                                  .loginType = 1,
                                  .autoLogin = true,
                                  .captcha = std::nullopt,
                                  .UUID = "U1"},
                                 done);
         });
       },
       "user.login_new",
       {{"loginkey", "13800000000"}, {"password", "246810"}, {"loginType", "1"}, {"captcha", ""},
        {"uuid", "U1"}, {"device_name", platform::UIDevice::currentDevice().name()}},
       true, true},
      {"login key, sync: auto_login always",
       [](QKNewSeverApi& api) {
         // Unlike the callback version, this one sends auto_login even when it is false, as the
         // text "false". It stores the session id but not the offline one.
         return onBackground<SessionResponse>([&] {
           return api.syncNormalLoginWithLoginKey({.loginKey = "demo",
                                                   .password = "demo-password",
                                                   .loginType = 0,
                                                   .autoLogin = false,
                                                   .captcha = "c",
                                                   .UUID = "U2"});
         });
       },
       "user.login_new",
       {{"loginkey", "demo"}, {"password", "demo-password"}, {"loginType", "0"}, {"captcha", "c"},
        {"uuid", "U2"}, {"device_name", platform::UIDevice::currentDevice().name()},
        {"auto_login", "false"}},
       true, false},
      {"enterprise authorisation",
       [](QKNewSeverApi& api) {
         return awaited<SessionResponse>([&](auto done) {
           api.entAuthorizeLoginWithLoginKey("demo", "demo-password", "ENT1", done);
         });
       },
       "sso.authorize", {{"username", "demo"}, {"password", "demo-password"}, {"end_code", "ENT1"}},
       false, false},
      {"single sign-on token",
       [](QKNewSeverApi& api) {
         // The absent second argument still reaches the server, as corpid with an empty value.
         return awaited<SessionResponse>([&](auto done) {
           api.ssoAuthorizeLoginWithToken("tok", std::nullopt, "demo", "1700000000", "sig", done);
         });
       },
       "sso.authorize.token",
       {{"token", "tok"}, {"corpid", ""}, {"username", "demo"}, {"timestamp", "1700000000"},
        {"sign", "sig"}},
       false, false},
      {"second factor",
       [](QKNewSeverApi& api) {
         return awaited<SessionResponse>(
             [&](auto done) { api.authLoginWithCode("123456", done); });
       },
       "tfa.sms", {{"verify_code", "123456"}}, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both items are removed before each case. Otherwise an id written by an earlier login would
    // make a row that expects no write fail.
    for (const char* item : {QKSessionItems::kSessionID, QKSessionItems::kOfflineSessionID}) {
      QKSessionItems::write(item, std::nullopt);
    }
    // A new api per case starts without a session id, so the sessionid() check below can only be
    // met by the login just made.
    auto api = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), std::nullopt,
                                             testSession());
    auto response = c.call(*api);
    // A failed ASSERT leaves the whole test, not just this case, so the rows after it do not run.
    // It is needed here because the following lines dereference the response.
    ASSERT_TRUE(response);
    ASSERT_FALSE(response->errorInfo) << response->response.value_or("");
    EXPECT_EQ(server().lastRequest()->endpoint, c.endpoint);
    EXPECT_EQ(received(), c.params);
    ASSERT_TRUE(response->sessionId());
    // The id is looked up on the server as well, which shows that it names a session the server
    // really opened and not merely some text in the reply.
    EXPECT_TRUE(server().session(*response->sessionId()));
    EXPECT_EQ(api->sessionid(), response->sessionId());
    // Comparing optionals covers both outcomes in one line: a row with the flag set needs exactly
    // this session id, and a row without it needs the item to be absent.
    EXPECT_EQ(QKSessionItems::read(QKSessionItems::kSessionID),
              c.writesSessionID ? response->sessionId() : std::nullopt);
    EXPECT_EQ(QKSessionItems::read(QKSessionItems::kOfflineSessionID),
              c.writesOffline ? response->sessionId() : std::nullopt);
  }

  // A refused login adopts and writes nothing.
  auto api =
      QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), "old", testSession());
  // No password is given, and the request still carries the parameter with an empty value, as the
  // next check shows.
  auto refused = awaited<SessionResponse>([&](auto done) {
    api->loginWithLoginKey({.loginKey = "demo", .loginType = 0, .autoLogin = false}, done);
  });
  EXPECT_EQ(received().at("password"), "");
  ASSERT_TRUE(refused->errorInfo);
  EXPECT_FALSE(refused->userInfo);
  EXPECT_EQ(api->sessionid(), "old");
  // The last row of the loop cleared this item and writes only the offline one, so a value found
  // here could only come from the refused login.
  EXPECT_FALSE(QKSessionItems::read(QKSessionItems::kSessionID));
}

// Goes through the calls that need no login first, then logs in and out with the same api_, so the
// logout acts on the session adopted by that login.
TEST_P(SessionWireTest, LookupsAndLogout) {
  server().setState("enterprises",
                    {{"ENT1",
                      {{"ent_login_addr", "https://login.example"},
                       {"ent_name", "Ent"},
                       {"ent_sso_login_type", "2"}}}});
  auto address = awaited<QKEnterpriseServerAddressResponse>(
      [&](auto done) { api_->entServerAddressWithEnterpriseCode("ENT1", done); });
  EXPECT_EQ(server().lastRequest()->endpoint, "sso.get_ent_login_addr");
  EXPECT_EQ(received(), (Params{{"ent_code", "ENT1"}}));
  EXPECT_EQ(address->enterpriseLoginAddress(), "https://login.example");
  EXPECT_EQ(address->enterpriseName, "Ent");
  EXPECT_EQ(address->entSSOLoginType, "2");
  // The seeded enterprise has no entry for this field, and it reads as an empty string, not as an
  // absent value.
  EXPECT_EQ(address->entSSOUrl, "");

  // A missing enterprise code is sent as an empty ent_code. The server answers with an error, and
  // the typed reply is still created, with no login address.
  auto unknown = onBackground<QKEnterpriseServerAddressResponse>(
      [&] { return api_->syncEntServerAddressWithEnterpriseCode(std::nullopt); });
  EXPECT_EQ(received(), (Params{{"ent_code", ""}}));
  ASSERT_TRUE(unknown->errorInfo);
  EXPECT_EQ(unknown->enterpriseLoginAddress(), std::nullopt);

  auto more = awaited<QKMoreLoginConfigResponse>(
      [&](auto done) { api_->requestMoreLoginConfigWithEnterpriseCode("ENT1", done); });
  // The terminal parameter is added by the api; the caller passes only the enterprise code.
  EXPECT_EQ(received(), (Params{{"ent_code", "ENT1"}, {"terminal", "iphone"}}));
  EXPECT_FALSE(more->errorInfo);

  auto key = onBackground<HttpResponse>([&] { return api_->syncRequestPublicKey(); });
  EXPECT_EQ(server().lastRequest()->endpoint, "system.get_publickey");
  ASSERT_FALSE(key->errorInfo);
  EXPECT_EQ(key->responseObject->value("public_key", ""), server().publicKeyPem());

  // A logout without identifiers sends none; the server closes the session.
  auto login = onBackground<SessionResponse>(
      [&] { return api_->loginWithUserName(std::string("demo"), std::string("demo-password")); });
  ASSERT_TRUE(login->sessionId());
  if (isPrivate()) {
    // The private edition's later requests carry the session's "S".
    session().setCsrfString(server().session(*login->sessionId())->csrf);
  }
  // The literal text "(null)" counts as no identifier, just like an empty string: with "",
  // "(null)" and "" the server receives no parameters at all.
  auto logout = awaited<HttpResponse>(
      [&](auto done) { api_->logoutWithAccountId("", "(null)", "", done); });
  EXPECT_FALSE(logout->errorInfo) << logout->response.value_or("");
  EXPECT_EQ(server().lastRequest()->endpoint, "user.logout");
  EXPECT_EQ(received(), Params{});
  // The session was open before the logout, as its csrf value was read from it or its id was
  // adopted, so its absence now is the effect of the logout.
  EXPECT_FALSE(server().session(*login->sessionId()));
}

// The public key gives up after 6 s: a slow server past a shortened time-out
// fails the request as timed out.
TEST_P(SessionWireTest, PublicKeyTimesOut) {
  std::vector<double> timeouts;
  // The observer notes the client's own time-out before replacing it with 0.2 s. That order lets
  // the test check the real value of 6 without waiting 6 s, and the 10 s delay lies well beyond
  // the shortened limit.
  auto saved = QKNewSeverApi::setClientObserverForTesting([&](QKHttpClient& client) {
    timeouts.push_back(client.timeoutInterval());
    client.setTimeoutInterval(0.2);
  });
  server().injectFault("/v2/system/get_publickey",
                       qktest::RefFault::delayedBy(std::chrono::seconds(10)));
  auto key = onBackground<HttpResponse>([&] { return api_->syncRequestPublicKey(); });
  // The earlier observer is put back before any ASSERT can leave the test, because the installed
  // lambda refers to the local timeouts vector.
  QKNewSeverApi::setClientObserverForTesting(saved);
  // The vector holds a single 6, so exactly one client was set up for the call and the request was
  // not repeated with another.
  EXPECT_EQ(timeouts, std::vector<double>{6});
  ASSERT_TRUE(key->errorInfo);
  // -1001 is the platform's URL error code for a request that timed out; it is passed on as text.
  EXPECT_EQ(key->errorInfo->code, "-1001");
}

// Every TEST_P of SessionWireTest runs once per edition. The tests of a derived fixture need an
// instantiation of their own and do not run through this one.
INSTANTIATE_TEST_SUITE_P(Editions, SessionWireTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public), editionTestName);

// The private edition's domain login and its CSRF cookie.
class DomainLoginTest : public SessionWireTest {
 protected:
  // The stored public key is cleared here and again in TearDown(), so no test encrypts with a key
  // left over from another. The session's CSRF text starts as "before", a value the server did not
  // issue.
  void SetUp() override {
    SessionWireTest::SetUp();
    QKPasswordHelper::clearPublicKey();
    session().setCsrfString("before");
  }
  void TearDown() override {
    QKPasswordHelper::clearPublicKey();
    SessionWireTest::TearDown();
  }

  // Encrypts on a background thread, as a login caller would need to. When no text comes back, the
  // EXPECT marks the test as failed and an empty string is returned, so the caller goes on without
  // dereferencing null.
  std::string encrypted(const std::string& password) {
    auto text = onBackground<std::string>([&] {
      auto value = QKPasswordHelper::encryptedStringWithPassword(session(), password);
      return value ? std::make_shared<std::string>(*value) : nullptr;
    });
    EXPECT_TRUE(text);
    return text ? *text : "";
  }

  // Puts an "S" cookie on two different domains, so that a login which removed the cookies of only
  // one of them would be noticed.
  void addStaleCsrfCookies() {
    for (const char* domain : {"127.0.0.1", "other.example"}) {
      platform::NSHTTPCookieProperties properties;
      properties.name = "S";
      properties.value = "stale";
      properties.domain = domain;
      platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookie(
          platform::NSHTTPCookie::cookieWithProperties(properties));
    }
    // Exactly two means that both cookies were stored and that no others were left in the store. A
    // failure here leaves only this helper; the calling test goes on.
    ASSERT_EQ(csrfCookies().size(), 2u);
  }

  // The session's "S" reaches the server with the next request.
  void expectCsrfAccepted(const std::string& session) {
    auto api = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), session,
                                             testSession());
    auto logout = awaited<HttpResponse>([&](auto done) { api->logoutWithAccountId("", "", "", done); });
    EXPECT_FALSE(logout->errorInfo) << logout->response.value_or("");
  }
};

TEST_P(DomainLoginTest, DropsOldCsrfCookiesSendsTheEncryptedPasswordAndTakesTheNewOne) {
  struct Case {
    const char* name;
    bool async;
  } cases[] = {{"sync", false}, {"async", true}};
  // Both forms of the login go through the same steps and checks. Each round adds its own stale
  // cookies and logs in with a new api, so neither can profit from the other.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    addStaleCsrfCookies();
    const std::string password = encrypted("demo-password");
    // Makes sure that the comparison with the received password below is about the encrypted text
    // and not the clear one.
    ASSERT_NE(password, "demo-password");
    auto api = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), std::nullopt,
                                             testSession());
    std::shared_ptr<SessionResponse> response;
    if (c.async) {
      response = awaited<SessionResponse>([&](auto done) {
        api->loginWithUserName(std::optional<std::string>("demo"), password, true, "T1", done);
      });
    } else {
      response = onBackground<SessionResponse>([&] {
        return api->loginWithUserName(std::optional<std::string>("demo"), password, true, "T1");
      });
    }
    ASSERT_FALSE(response->errorInfo) << response->response.value_or("");
    auto seen = received();
    // The encrypted text has to arrive unchanged; the api neither encrypts it again nor alters it
    // on the way. The bool travels as "true" under bind_type.
    EXPECT_EQ(seen.at("password"), password);
    EXPECT_EQ(seen.at("bind_type"), "true");
    EXPECT_EQ(seen.at("timesid"), "T1");
    auto session = server().session(*response->sessionId());
    ASSERT_TRUE(session);
    // A list of exactly one value proves two things together: the stale cookies of both domains
    // are gone, and the one from this login is in the store.
    EXPECT_EQ(csrfCookies(), std::vector<std::string>{session->csrf});
    EXPECT_EQ(QKSessionItems::read(QKSessionItems::kCsrfString), session->csrf);
    EXPECT_EQ(QKSessionItems::read(QKSessionItems::kSessionID), session->id);
    expectCsrfAccepted(session->id);
    // addStaleCsrfCookies() expects exactly two cookies at the start of the next round, so the one
    // this login brought is removed first.
    dropAllCookies();
  }
}

// Stored items, stale cookies and an api with an id of its own are set up first, so that each can
// be checked for having survived the failure or not.
TEST_P(DomainLoginTest, AFailedLoginKeepsTheCsrfTextAndWritesNoSession) {
  QKSessionItems::write(QKSessionItems::kCsrfString, "before");
  QKSessionItems::write(QKSessionItems::kSessionID, "earlier");
  addStaleCsrfCookies();
  // Sent in the clear, the password does not decrypt.
  auto api = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), "request-own",
                                           testSession());
  auto failed = awaited<SessionResponse>([&](auto done) {
    api->loginWithUserName(std::optional<std::string>("demo"), "demo-password", false,
                           std::nullopt, done);
  });
  ASSERT_TRUE(failed->errorInfo);
  EXPECT_EQ(failed->errorInfo->code, "password decrypt failed");
  // The old cookies go even though the login fails, while the stored CSRF text, the stored session
  // id and the api's own id all keep their earlier values.
  EXPECT_TRUE(csrfCookies().empty());
  EXPECT_EQ(QKSessionItems::read(QKSessionItems::kCsrfString), "before");
  EXPECT_EQ(QKSessionItems::read(QKSessionItems::kSessionID), "earlier");
  EXPECT_EQ(api->sessionid(), "request-own");
}

// Starts one login and tries both the callback and the blocking form while it is still in
// progress. The order matters: the main queue must not be pumped for the first reply until the
// other two have been refused.
TEST_P(DomainLoginTest, RefusesOverlappingLogins) {
  const std::string password = encrypted("demo-password");
  auto api = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), std::nullopt,
                                           testSession());
  std::shared_ptr<SessionResponse> first;
  api->loginWithUserName(std::optional<std::string>("demo"), password, true, std::nullopt,
                         [&](const std::shared_ptr<SessionResponse>& r) { first = r; });
  // The first one's reply runs on the main queue, which has not run yet.
  std::shared_ptr<SessionResponse> second;
  api->loginWithUserName(std::optional<std::string>("demo"), password, true, std::nullopt,
                         [&](const std::shared_ptr<SessionResponse>& r) { second = r; });
  // The blocking form meets the same refusal as the callback form, although it is called from
  // another thread.
  auto third = onBackground<SessionResponse>([&] {
    return api->loginWithUserName(std::optional<std::string>("demo"), password, true, std::nullopt);
  });
  ASSERT_TRUE(second && second->errorInfo);
  EXPECT_EQ(second->errorInfo->code, QKNewSeverApi::kLoginInProgressCode);
  ASSERT_TRUE(third->errorInfo);
  EXPECT_EQ(third->errorInfo->code, QKNewSeverApi::kLoginInProgressCode);
  // Waiting here also keeps the local variable first alive until the callback that writes to it by
  // reference has run.
  ASSERT_TRUE(qktest::pumpUntil([&] { return first != nullptr; }));
  EXPECT_FALSE(first->errorInfo) << first->response.value_or("");
  // One recorded request for three calls: the two refused logins were turned away before anything
  // was sent.
  EXPECT_EQ(server().requestsTo("/v2/user/login").size(), 1u);
  // Once it is over, the next one runs.
  auto next = onBackground<SessionResponse>([&] {
    return api->loginWithUserName(std::optional<std::string>("demo"), password, true, std::nullopt);
  });
  EXPECT_FALSE(next->errorInfo);
}

// A login held by a server that takes the connection and never answers
// refuses the next login to that server, and only to that one.
TEST_P(DomainLoginTest, AHungServerHoldsUpOnlyItsOwnLogins) {
  // Held by pointer so that the test can destroy the listener midway and thereby end the login
  // that waits on it.
  auto hung = std::make_unique<qktest::Listener>();
  ASSERT_NE(hung->port(), 0);
  auto stuck =
      QKNewSeverApi::initWithServer(hung->url(""), hung->url(""), std::nullopt, testSession());
  std::shared_ptr<SessionResponse> first;
  stuck->userCaptcheVerify("demo", "VT", "135790",
                           [&](const std::shared_ptr<SessionResponse>& r) { first = r; });
  // The same server, its name written in capitals.
  std::string upper = hung->url("");
  // Only the four letters of the scheme change, "http" to "HTTP", with the rest of the address as
  // it was. The refusal below shows that the two spellings count as one server.
  upper.replace(0, 4, "HTTP");
  auto again = QKNewSeverApi::initWithServer(upper, upper, std::nullopt, testSession());
  auto refused = awaited<SessionResponse>(
      [&](auto done) { again->userCaptcheVerify("demo", "VT", "135790", done); });
  ASSERT_TRUE(refused->errorInfo);
  EXPECT_EQ(refused->errorInfo->code, QKNewSeverApi::kLoginInProgressCode);

  server().setState("vantor_token", "VT");
  auto other = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), std::nullopt,
                                             testSession());
  // Asks for a code before verifying one, with the same user and token in both calls. The token
  // "VT" matches the state set above.
  auto code = awaited<HttpResponse>([&](auto done) { other->userCaptcheSend("demo", "VT", done); });
  ASSERT_FALSE(code->errorInfo) << code->response.value_or("");
  auto signedIn = awaited<SessionResponse>(
      [&](auto done) { other->userCaptcheVerify("demo", "VT", "135790", done); });
  EXPECT_FALSE(signedIn->errorInfo) << signedIn->response.value_or("");
  EXPECT_EQ(server().requestsTo("/v2/user/captche_verify").size(), 1u);
  // The first login is still waiting at this point, so the sign-in at the other server succeeded
  // while the hung one was held up.
  EXPECT_FALSE(first);

  // Once the hung one fails, its server takes logins again.
  hung.reset();
  ASSERT_TRUE(qktest::pumpUntil([&] { return first != nullptr; }));
  EXPECT_TRUE(first->errorInfo);
  auto retried = awaited<SessionResponse>(
      [&](auto done) { stuck->userCaptcheVerify("demo", "VT", "135790", done); });
  ASSERT_TRUE(retried->errorInfo);
  // The retry fails as well, since nothing listens there any more. What counts is the code: a
  // different one shows that the request was tried and not refused as overlapping.
  EXPECT_NE(retried->errorInfo->code, QKNewSeverApi::kLoginInProgressCode);
  dropAllCookies();
}

// Runs the domain login tests for the private edition alone, as they rely on its "S" cookie and
// encrypted password.
INSTANTIATE_TEST_SUITE_P(Private, DomainLoginTest, ::testing::Values(RefEdition::Private),
                         editionTestName);

// Credentials go to an enterprise login server only over checked https.
class EnterpriseLoginTest : public qktest::RefServerTest {
 protected:
  qktest::RefServer::Options serverOptions() const override {
    qktest::RefServer::Options options;
    options.edition = RefEdition::Public;
    options.tls = tls_;
    return options;
  }
  bool tls_ = true;
  qktest::EditionScope edition_{"VersionPublic"};
};

TEST_F(EnterpriseLoginTest, RefusesPlainHttpAndUncheckedCertificates) {
  const std::string https = server().baseURL();
  ASSERT_TRUE(https.starts_with("https://"));
  std::string plain = https;
  plain.replace(0, 5, "http");
  struct Case {
    const char* name;
    std::string host;
  } cases[] = {{"plain http", plain}, {"self-signed https", https}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the record for each case ties the count of zero at the end to this host alone.
    server().clearRequests();
    auto api = QKNewSeverApi::initWithServer(c.host, c.host);
    auto sync = onBackground<SessionResponse>(
        [&] { return api->entLoginWithUserName("demo", "demo-password"); });
    auto async = awaited<SessionResponse>(
        [&](auto done) { api->entLoginWithLoginKey("demo", "demo-password", done); });
    EXPECT_TRUE(sync->errorInfo);
    EXPECT_TRUE(async->errorInfo);
    EXPECT_FALSE(api->sessionid());
    // An error by itself would not be enough: the count shows that no request carrying the
    // credentials reached the server, from either form of the login.
    EXPECT_EQ(server().requestCount(), 0u);
  }
}

// Trusting the server's own certificate beside the system's store (the
// peer is still checked) lets the enterprise login through.
TEST_F(EnterpriseLoginTest, SignsInAtATrustedServer) {
  using platform::NSURLSessionConfiguration;
  // The extra certificate file is a default shared by all sessions, so the destructor takes it
  // away again, even when a failed ASSERT leaves the test early.
  struct TrustScope {
    explicit TrustScope(const std::string& file) {
      NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(file);
    }
    ~TrustScope() { NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt); }
  } trust(server().certificateFile());
  QKSessionItems::write(QKSessionItems::kOfflineSessionID, std::nullopt);
  struct Case {
    const char* name;
    std::function<std::shared_ptr<SessionResponse>(QKNewSeverApi&)> login;
    bool writesOfflineSession;
  } cases[] = {
      {"sync",
       [](QKNewSeverApi& api) {
         return onBackground<SessionResponse>(
             [&] { return api.entLoginWithUserName("demo", "demo-password"); });
       },
       false},
      {"sync with a login key",
       [](QKNewSeverApi& api) {
         return onBackground<SessionResponse>(
             [&] { return api.syncEntLoginWithLoginKey("demo", "demo-password"); });
       },
       false},
      {"async",
       [](QKNewSeverApi& api) {
         return awaited<SessionResponse>(
             [&](auto done) { api.entLoginWithLoginKey("demo", "demo-password", done); });
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto api = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL());
    auto response = c.login(*api);
    ASSERT_TRUE(response);
    ASSERT_FALSE(response->errorInfo) << response->response.value_or("");
    auto seen = server().lastRequest();
    // The request may be absent, so it is checked before its endpoint and parameters are read.
    ASSERT_TRUE(seen);
    EXPECT_EQ(seen->endpoint, "oauth.callback");
    EXPECT_EQ(seen->parameter("username"), "demo");
    EXPECT_EQ(seen->parameter("password"), "demo-password");
    ASSERT_TRUE(response->sessionId());
    EXPECT_TRUE(server().session(*response->sessionId()));
    EXPECT_EQ(api->sessionid(), response->sessionId());
    // Only the presence of the item is compared here, not the id it holds.
    EXPECT_EQ(QKSessionItems::read(QKSessionItems::kOfflineSessionID).has_value(),
              c.writesOfflineSession);
  }
  // The last case leaves an offline session id behind, and this fixture has no tear-down of its
  // own to remove it.
  QKSessionItems::write(QKSessionItems::kOfflineSessionID, std::nullopt);
}

// The enterprise's login server is its scheme, host and port only.
TEST(QKEnterpriseServerAddressResponseTest, TheLoginAddressNamesTheServerOnly) {
  struct Case {
    const char* sent;
    std::optional<std::string> address;
  };
  // Path, query and fragment are cut off and an explicit port is kept. Text without a scheme, such
  // as "login.example", gives no address at all, and neither does an empty string.
  const Case cases[] = {
      {"https://login.example:8443/sso/path?x=1#top", "https://login.example:8443"},
      {"https://login.example/sso?x=1", "https://login.example"},
      {"", std::nullopt},
      {"login.example", std::nullopt},
      {"not an address", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sent);
    // The reply is built by hand with just the one field, so the parsing is tested without a
    // server.
    HttpResponse reply;
    reply.responseObject = nlohmann::json{{"ent_login_addr", c.sent}};
    auto address = QKEnterpriseServerAddressResponse::responseWithHttpResponse(reply);
    // The text is kept exactly as sent, even where no address can be made from it; only the method
    // below reduces it to a server.
    EXPECT_EQ(address->enterpriseLoginAddressText, c.sent);
    EXPECT_EQ(address->enterpriseLoginAddress(), c.address);
  }
}

}  // namespace
