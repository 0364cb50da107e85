/*
 * Runs the facade's second-factor calls against a test server and checks both the replies and the
 * requests that were sent. The fixture gives the client and the server the same user key and one
 * known QR-code challenge, so the expected answer can be computed with the same SDK the device
 * uses. Each test starts a call, pumps the main loop until its completion arrives, then reads the
 * recorded requests. Faults, recorded requests and used codes stay on the server until cleared, so
 * loops reset what would disturb the next round.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "foundation/util/QKUtil.h"
#include "platform/sdk/UnionKeySDK.h"
#include "server/api/QKNetWork.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKSessionResponses.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"

// A namespace of its own: the folder's tests are compiled together.
namespace two_factor_test {

using nlohmann::json;
using qktest::RefEdition;
using qktest::RefFault;

// Belongs together with the challenge below: the fixture registers the pair on the server, which
// looks up a challenge by its sid.
constexpr const char* kSid = "sid-1";
constexpr const char* kChallenge = "challenge-1";

class QKNetWorkTwoFactorTest : public qktest::FacadeWireTest {
 protected:
  // The base goes first because the server has to exist. The key is then stored twice, in the SDK
  // and on the server, and must be the same text on both sides for the device's answer to be
  // accepted.
  void SetUp() override {
    FacadeWireTest::SetUp();
    const std::string userId = server().options().demo.userId;
    QKNetWork::shardstance()->session().setUserId(userId);
    platform::UnionKeySDK::instance().saveUnionUser(userId, "union-secret");
    server().setState("union_keys", {{userId, "union-secret"}});
    server().setState("qrcode_challenges", {{kSid, kChallenge}});
  }

  void TearDown() override {
    // Removed before the base is torn down, because the user id is still read from the server's
    // options.
    platform::UnionKeySDK::instance().removeUnionUser(server().options().demo.userId);
    FacadeWireTest::TearDown();
  }

  // Calls the operation and waits for its one reply.
  template <class R>
  std::shared_ptr<R> answer(const std::function<void(std::function<void(const std::shared_ptr<R>&)>)>& call) {
    // Both locals are captured by reference, so they have to outlive the callback; the pumping
    // below keeps this frame in place until the reply has come.
    int calls = 0;
    std::shared_ptr<R> reply;
    call([&](const std::shared_ptr<R>& response) {
      ++calls;
      reply = response;
    });
    EXPECT_TRUE(qktest::pumpUntil([&] { return calls > 0; }));
    // Waiting stops at the first reply. Draining the loop afterwards gives a wrong second one the
    // chance to arrive and be counted.
    qktest::pumpUntilIdle();
    EXPECT_EQ(calls, 1);
    return reply;
  }
  // Lets a caller pass a lambda for a plain reply without naming the type; the explicit template
  // argument picks the general version instead of calling itself.
  std::shared_ptr<HttpResponse> answer(const std::function<void(QKHttpClient::Completion)>& call) {
    return answer<HttpResponse>(call);
  }

  // Works out the text the device should send for the known challenge. Without a stored key it is
  // empty.
  std::string expectedResponse() {
    return platform::UnionKeySDK::instance()
        .responseForChallenge(kChallenge, server().options().demo.userId)
        .value_or("");
  }

 private:
};

TEST_P(QKNetWorkTwoFactorTest, RegistrationAttemptsFollowOneAnotherWhileTheyFail) {
  // In the row {3, 5, 3, true, true} five failures are waiting but three attempts are allowed, so
  // three requests go out and the last error is delivered. In {3, 1, 2, true, false} the second
  // attempt succeeds and the third is never sent.
  struct Case {
    long attempts;
    int failures;
    size_t sent;
    bool reply;
    bool error;
  };
  const Case cases[] = {
      {0, 0, 0, false, false}, {1, 0, 1, true, false}, {3, 5, 3, true, true},
      {3, 1, 2, true, false},  {1, 1, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("attempts " + std::to_string(c.attempts) + ", failures " +
                 std::to_string(c.failures));
    // Faults can be left over: five injected and three used leave two, which would fail the first
    // attempts of the next row.
    server().clearFaults();
    server().clearRequests();
    if (c.failures > 0) {
      server().injectFault("/v2/tfa/register", RefFault::withBody(RefFault::Body::ServiceError),
                           c.failures);
    }
    auto reply = answer([&](QKHttpClient::Completion done) {
      facade_->requestTFARegisterWithRetryTimes(c.attempts, done);
    });
    EXPECT_EQ(server().requestsTo("/v2/tfa/register").size(), c.sent);
    EXPECT_EQ(reply != nullptr, c.reply);
    // The row with zero attempts delivers null, so the error can be looked at only when there is a
    // reply.
    if (reply) {
      EXPECT_EQ(reply->errorInfo != nullptr, c.error);
    }
  }
  server().clearFaults();
}

struct TwoFactorPushToken final : QKNewSeverApi::DeviceTokenSource {
  std::optional<std::string> deviceToken() override { return "push-token"; }
};

TEST_P(QKNetWorkTwoFactorTest, TheDeviceRegistersAsItselfAndUnregisters) {
  // The setter returns the source it replaces, which is put back at the end of the test.
  auto saved = facade_->setDeviceTokenSource(std::make_shared<TwoFactorPushToken>());
  auto registered = answer([&](QKHttpClient::Completion done) {
    facade_->requestTFARegisterWithCompletion(done);
  });
  ASSERT_TRUE(registered);
  EXPECT_FALSE(registered->errorInfo);
  auto sent = server().requestsTo("/v2/tfa/register");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].parameter("device_id"), QKUtil::UUIDOfCurrentDevice());
  EXPECT_EQ(sent[0].parameter("token"), "push-token");
  EXPECT_EQ(sent[0].parameter("device_sys"), "");

  auto state = answer<QKDeviceRegistedResponse>(
      [&](QKNetWork::DeviceRegistedCompletion done) {
        facade_->requestAuthAlreadyRegisterStateWithCompletion(done);
      });
  ASSERT_TRUE(state);
  EXPECT_TRUE(state->deviceRegisted);

  std::shared_ptr<QKDeviceRegistedResponse> blocking;
  // The blocking form needs a thread of its own. The join also stops this thread, so the call has
  // to finish without the main loop being pumped.
  std::thread worker([&] { blocking = facade_->syncRequestAuthAlreadyRegisterState(); });
  worker.join();
  ASSERT_TRUE(blocking);
  EXPECT_TRUE(blocking->deviceRegisted);
  // The same call from the test's main thread returns null instead of waiting, even though the
  // device is registered.
  EXPECT_EQ(facade_->syncRequestAuthAlreadyRegisterState(), nullptr);

  auto gone = answer([&](QKHttpClient::Completion done) {
    facade_->requestTFAUnregisterWithCompletion(done);
  });
  ASSERT_TRUE(gone);
  EXPECT_FALSE(gone->errorInfo);
  // Asks the server again, because a reply without an error does not by itself show that the entry
  // is gone.
  state = answer<QKDeviceRegistedResponse>([&](QKNetWork::DeviceRegistedCompletion done) {
    facade_->requestAuthAlreadyRegisterStateWithCompletion(done);
  });
  EXPECT_FALSE(state->deviceRegisted);
  facade_->setDeviceTokenSource(saved);
}

// What each answer sends in place of the challenge, and its option.
TEST_P(QKNetWorkTwoFactorTest, TheAnswersSendTheUnionKeysResponse) {
  struct Case {
    const char* name;
    std::function<void(QKNetWork&, QKHttpClient::Completion)> call;
    const char* path;
    // True where the challenge goes out unchanged, false where the response computed from the
    // user's key takes its place. A null option means that the parameter must be absent.
    bool raw;
    const char* option;
  };
  const Case cases[] = {
      {"confirm",
       [](QKNetWork& f, QKHttpClient::Completion d) { f.requestTFALoginWithChallenge(kChallenge, kSid, d); },
       "/v2/tfa/qrcode/login", false, "confirm"},
      {"cancel",
       [](QKNetWork& f, QKHttpClient::Completion d) {
         f.requestTFALoginCancelWithChallenge(kChallenge, kSid, d);
       },
       "/v2/tfa/qrcode/login", false, "cancel"},
      {"QR-code login",
       [](QKNetWork& f, QKHttpClient::Completion d) { f.tfa_qrcodeLogin(kChallenge, kSid, d); },
       "/v2/tfa/qrcode/login", false, nullptr},
      {"login confirmation",
       [](QKNetWork& f, QKHttpClient::Completion d) { f.tfa_LoginConfirm(kChallenge, kSid, "confirm", d); },
       "/v2/tfa/login/confirm", false, "confirm"},
      {"scan notice",
       [](QKNetWork& f, QKHttpClient::Completion d) { f.tfa_scanNotify(kChallenge, kSid, d); },
       "/v2/tfa/qrcode/scan_notify", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one sid and a code answers a single login, so without this reset the second
    // login row would be refused.
    server().setState("qrcode_used", json::object());
    server().clearRequests();
    auto reply = answer([&](QKHttpClient::Completion done) { c.call(*facade_, done); });
    ASSERT_TRUE(reply);
    EXPECT_FALSE(reply->errorInfo);
    auto sent = server().requestsTo(c.path);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].parameter("challenge"), c.raw ? kChallenge : expectedResponse());
    EXPECT_EQ(sent[0].parameter("sid"), kSid);
    // The null has to be turned into nullopt by hand, since building a string from a null pointer
    // is not allowed.
    EXPECT_EQ(sent[0].parameter("option"),
              c.option ? std::optional<std::string>(c.option) : std::nullopt);
  }
}

TEST_P(QKNetWorkTwoFactorTest, AQRCodeAnswersOneLogin) {
  server().setState("qrcode_used", json::object());
  auto first = answer([&](QKHttpClient::Completion done) {
    facade_->requestTFALoginWithChallenge(kChallenge, kSid, done);
  });
  ASSERT_TRUE(first);
  EXPECT_FALSE(first->errorInfo);
  auto again = answer([&](QKHttpClient::Completion done) {
    facade_->requestTFALoginWithChallenge(kChallenge, kSid, done);
  });
  // The second login still gets a reply object; the refusal is found in its error code, not in a
  // missing reply.
  ASSERT_TRUE(again);
  ASSERT_TRUE(again->errorInfo);
  EXPECT_EQ(again->errorInfo->code, "qrcode used");
}

TEST_P(QKNetWorkTwoFactorTest, WithoutTheUsersKeyNothingIsAnswered) {
  // Takes away the key that SetUp stored, on the device side only; the server still has its copy.
  platform::UnionKeySDK::instance().removeUnionUser(server().options().demo.userId);
  auto reply = answer([&](QKHttpClient::Completion done) {
    facade_->tfa_qrcodeLogin(kChallenge, kSid, done);
  });
  ASSERT_TRUE(reply);
  EXPECT_TRUE(reply->errorInfo);
  // The error arises before anything is sent: the completion reports it and the server sees no
  // request.
  EXPECT_TRUE(server().requestsTo("/v2/tfa/qrcode/login").empty());
}

// Runs each test above twice, once per edition, so the second-factor calls are held to the same
// behaviour in the private and the public deployment.
INSTANTIATE_TEST_SUITE_P(Editions, QKNetWorkTwoFactorTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace two_factor_test
