#include <functional>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "foundation/util/QKUtil.h"
#include "platform/foundation/NSBundle.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/sdk/UnionKeySDK.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionItems.h"
#include "testing/requests/RequestWireTest.h"

namespace {

using qktest::RefEdition;
using Params = qktest::SessionParams;

std::shared_ptr<HttpResponse> awaitedReply(
    const std::function<void(QKHttpClient::Completion)>& call) {
  return qktest::awaitedResult<HttpResponse>(call);
}

// Second factor and verification codes, with a signed-in user.
class VerificationWireTest : public qktest::RequestWireTest {
 protected:
  void SetUp() override {
    RequestWireTest::SetUp();
    api_ = signedIn();
    session().setUserId("10001");
    platform::UnionKeySDK::instance().saveUnionUser("10001", "union-secret");
    server().setState("union_keys", {{"10001", "union-secret"}});
    // A QR code answers one login: each login case has its own.
    server().setState("qrcode_challenges", {{"sid1", "challenge-1"}, {"sid2", "challenge-1"}});
  }
  void TearDown() override {
    platform::UnionKeySDK::instance().removeUnionUser("10001");
    RequestWireTest::TearDown();
  }
};

using qktest::editionTestName;

TEST_P(VerificationWireTest, DeviceChallengeCodeAndPasswordRequests) {
  const std::string response =
      *platform::UnionKeySDK::instance().responseForChallenge("challenge-1", "10001");
  using Call = std::function<void(QKNewSeverApi&, QKHttpClient::Completion)>;
  struct Case {
    const char* name;
    Call call;
    const char* endpoint;
    Params params;
  };
  const std::vector<Case> cases = {
      {"register", [](auto& api, auto done) { api.tfa_register("D1", std::nullopt, "", done); },
       "tfa.register", {{"device_id", "D1"}, {"token", ""}, {"device_sys", ""}}},
      {"unregister", [](auto& api, auto done) { api.tfa_unregister("D1", "ios", done); },
       "tfa.unregister", {{"device_id", "D1"}, {"device_sys", "ios"}}},
      {"QR-code login sends the framework's response",
       [](auto& api, auto done) { api.tfa_qrcodeLogin("challenge-1", "sid1", done); },
       "tfa.qrcode.login", {{"challenge", response}, {"sid", "sid1"}}},
      {"QR-code login with an absent option",
       [](auto& api, auto done) {
         api.tfaQRCodeLoginWithChallenge("challenge-1", "sid2", std::nullopt, done);
       },
       "tfa.qrcode.login", {{"challenge", response}, {"sid", "sid2"}, {"option", ""}}},
      {"confirm", [](auto& api, auto done) { api.tfa_LoginConfirm("challenge-1", "sid1", "cancel", done); },
       "tfa.login.confirm", {{"challenge", response}, {"sid", "sid1"}, {"option", "cancel"}}},
      {"scan notice sends the challenge as it came",
       [](auto& api, auto done) { api.tfa_scanNotify("challenge-1", "sid1", done); },
       "tfa.qrcode.scan_notify", {{"challenge", "challenge-1"}, {"sid", "sid1"}}},
      {"e-mail code", [](auto& api, auto done) { api.sendEmailCodeWithEmailAddress("a@b.c", 4, done); },
       "captcha.sendemail", {{"email", "a@b.c"}, {"op_type", "4"}}},
      {"code check", [](auto& api, auto done) { api.checkEmailOrMobileWithKey("a@b.c", "135790", 5, done); },
       "captcha.check", {{"check_key", "a@b.c"}, {"verify_code", "135790"}, {"op_type", "5"}}},
      {"password by token",
       [](auto& api, auto done) { api.modifyPasswordWithToken("T", "demo-password", "p2", done); },
       "user.password.modify", {{"token", "T"}, {"old_password", "demo-password"}, {"password", "p2"}}},
  };
  server().setState("password_token", {{"token", "T"}, {"user", "demo"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    expectAnswered(awaitedReply([&](auto done) { c.call(*api_, done); }), c.endpoint, c.params);
  }
  EXPECT_EQ(server().account("demo")->password, "p2");

  // The first-generation change: no user name on the wire, a session reply.
  std::shared_ptr<SessionResponse> changed;
  api_->modifyPasswordWithUser("demo", "p3", "p2",
                               [&](const std::shared_ptr<SessionResponse>& r) { changed = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return changed != nullptr; }));
  EXPECT_FALSE(changed->errorInfo) << changed->response.value_or("");
  EXPECT_EQ(received(), (Params{{"old_password", "p2"}, {"password", "p3"}}));
  EXPECT_EQ(server().account("demo")->password, "p3");

  // Without a response of the framework nothing is sent.
  session().setUserId("nobody");
  server().clearRequests();
  auto unanswered = awaitedReply([&](auto done) { api_->tfa_qrcodeLogin("challenge-1", "sid1", done); });
  ASSERT_TRUE(unanswered->errorInfo);
  EXPECT_EQ(server().requestCount(), 0u);
  auto empty = awaitedReply([&](auto done) {
    api_->tfaQRCodeLoginWithChallenge("challenge-1", "sid1", "confirm", done);
  });
  EXPECT_EQ(received().at("challenge"), "");
  EXPECT_TRUE(empty->errorInfo);
}

TEST_P(VerificationWireTest, RegistrationNeedsTheServersWord) {
  struct Case {
    const char* name;
    bool registerFirst;
    bool unsaid;
    bool registered;
  } cases[] = {{"unknown device", false, false, false},
               {"registered device", true, false, true},
               {"a reply without \"registered\"", false, true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().setState("tfa_devices", nlohmann::json::object());
    server().setState("registered_unsaid", c.unsaid);
    if (c.registerFirst) {
      awaitedReply([&](auto done) { api_->tfa_register("D1", "push", "", done); });
    }
    std::shared_ptr<QKDeviceRegistedResponse> async;
    api_->auth_registered("D1", "ios", [&](const auto& r) { async = r; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return async != nullptr; }));
    EXPECT_EQ(async->deviceRegisted, c.registered);
    std::shared_ptr<QKDeviceRegistedResponse> sync;
    std::thread([&] { sync = api_->syncAuthRegisterd("D1", std::nullopt); }).join();
    EXPECT_EQ(sync->deviceRegisted, c.registered);
    EXPECT_EQ(server().lastRequest()->endpoint, "tfa.registered");
    EXPECT_EQ(received(), (Params{{"device_id", "D1"}, {"device_sys", ""}}));
  }
  // A server error is never read as registered.
  server().injectFault("/v2/tfa/registered", qktest::RefFault::withStatus(500, qktest::RefFault::Body::NotJSON));
  std::shared_ptr<QKDeviceRegistedResponse> failed;
  std::thread([&] { failed = api_->syncAuthRegisterd("D1", "ios"); }).join();
  EXPECT_TRUE(failed->errorInfo);
  EXPECT_FALSE(failed->deviceRegisted);
}

TEST_P(VerificationWireTest, TheSmsCodeIsSigned) {
  auto bundle = platform::NSBundle::mainBundle();
  ASSERT_TRUE(bundle);
  auto word = bundle->objectForInfoDictionaryKey(QKUtil::kQKSMSSignWordInfoKey);
  ASSERT_TRUE(word && word->is_string());
  server().setState("sms_sign_word", *word);
  struct Case {
    std::optional<std::string> type;
    const char* sent;
  } cases[] = {{std::nullopt, "sms"}, {"", "sms"}, {"voice", "voice"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sent);
    const auto before = std::chrono::system_clock::now();
    auto reply = awaitedReply(
        [&](auto done) { api_->sendMobileCodeWithNumber("13800138000", c.type, 1, done); });
    EXPECT_FALSE(reply->errorInfo) << reply->response.value_or("");
    auto seen = received();
    EXPECT_EQ(seen.at("type"), c.sent);
    EXPECT_EQ(seen.at("op_type"), "1");
    EXPECT_EQ(seen.at("mobile"), "13800138000");
    // Whole seconds, never rounded up.
    const long long stamp = std::stoll(seen.at("timestamp"));
    EXPECT_LE(stamp, std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch()).count());
    EXPECT_GE(stamp, std::chrono::duration_cast<std::chrono::seconds>(
                         before.time_since_epoch()).count());
  }
  EXPECT_EQ(server().state("codes")["13800138000"], "135790");
}

INSTANTIATE_TEST_SUITE_P(Editions, VerificationWireTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public), editionTestName);

// The second verification completes a private-edition login.
class SecondVerificationTest : public VerificationWireTest {};

TEST_P(SecondVerificationTest, TakesTheNewCsrfAndOnlyASuccessfulSession) {
  server().setState("vantor_token", "VT");
  QKSessionItems::write(QKSessionItems::kSessionID, "earlier");
  auto anonymous = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(),
                                                 std::nullopt, testSession());
  auto sent = awaitedReply([&](auto done) { anonymous->userCaptcheSend("demo", "VT", done); });
  ASSERT_FALSE(sent->errorInfo) << sent->response.value_or("");
  EXPECT_EQ(received(), (Params{{"user_slug", "demo"}, {"vantor_token", "VT"}}));

  auto verify = [&](const char* code) {
    std::shared_ptr<SessionResponse> response;
    anonymous->userCaptcheVerify("demo", "VT", code,
                                 [&](const std::shared_ptr<SessionResponse>& r) { response = r; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return response != nullptr; }));
    return response;
  };
  auto wrong = verify("000000");
  ASSERT_TRUE(wrong->errorInfo);
  EXPECT_EQ(QKSessionItems::read(QKSessionItems::kSessionID), "earlier");

  auto right = verify("135790");
  ASSERT_FALSE(right->errorInfo) << right->response.value_or("");
  EXPECT_EQ(received(), (Params{{"user_slug", "demo"}, {"vantor_token", "VT"}, {"captcha", "135790"}}));
  auto session = server().session(*right->sessionId());
  ASSERT_TRUE(session);
  EXPECT_EQ(QKSessionItems::read(QKSessionItems::kSessionID), session->id);
  EXPECT_EQ(QKSessionItems::read(QKSessionItems::kCsrfString), session->csrf);
  // The next request carries the new session's "S".
  auto next = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), session->id,
                                            testSession());
  auto logout = awaitedReply([&](auto done) { next->logoutWithAccountId("", "", "", done); });
  EXPECT_FALSE(logout->errorInfo) << logout->response.value_or("");
  auto& storage = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage();
  for (const auto& cookie : storage.cookies()) storage.deleteCookie(*cookie);
}

INSTANTIATE_TEST_SUITE_P(Private, SecondVerificationTest, ::testing::Values(RefEdition::Private),
                         editionTestName);

}  // namespace
