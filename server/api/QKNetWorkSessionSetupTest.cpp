#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMServiceProtocol.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorObject.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "ui/screens/QKHUDHelper.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKLoginServiceProtocols.h"
#include "server/api/QKNetWork.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "transport/QKTypedResponses.h"

// A namespace of its own: the folder's tests are compiled together.
namespace session_setup_test {

using qktest::RefEdition;

// What the services were told, in order.
std::vector<std::string>& told() {
  static std::vector<std::string> calls;
  return calls;
}

// The services of the layers above, by the names the facade asks for; the
// doubles take the login through the parts of their interfaces the facade
// declares.
class QKTransmissionServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKTransmissionServiceProtocol)
};
QK_PROTOCOL(QKTransmissionServiceProtocol, QKMServiceProtocol);

class QKNotificationServiceProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKNotificationServiceProtocol)
};
QK_PROTOCOL(QKNotificationServiceProtocol, QKMServiceProtocol);

class TransmissionDouble : public QKMediatorObject,
                           public virtual QKTransmissionServiceProtocol,
                           public virtual QKTransmissionLoginProtocol {
  QK_OBJECT(TransmissionDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void setNetworkParams(std::shared_ptr<NetworkParam> params) override {
    told().push_back(params ? "params " + params->server.value_or("-") + " " +
                                  params->fileServer.value_or("-") + " " +
                                  (params->sessionId ? "session" : "-")
                            : "params none");
  }
  void userLoginedWithUserId(std::string userId) override {
    told().push_back("transfers of " + userId);
  }
};
QK_CLASS(TransmissionDouble, QKMediatorObject, QKTransmissionServiceProtocol);

class NotificationDouble : public QKMediatorObject,
                           public virtual QKNotificationServiceProtocol,
                           public virtual QKPushRegistrationProtocol {
  QK_OBJECT(NotificationDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void registerPushWIthUserId(std::string userId) override {
    told().push_back("push of " + userId);
  }
};
QK_CLASS(NotificationDouble, QKMediatorObject, QKNotificationServiceProtocol);

class QKNetWorkSessionSetupTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::clearStandardPreferences();
    auto& mediator = QKMediator::sharedInstance();
    mediator.registerServiceWithProtocol(
        platform::Runtime::protocolNamed(QKNetWork::kTransmissionServiceProtocol),
        platform::Runtime::classNamed("TransmissionDouble"));
    mediator.registerServiceWithProtocol(
        platform::Runtime::protocolNamed(QKNetWork::kNotificationServiceProtocol),
        platform::Runtime::classNamed("NotificationDouble"));
    told().clear();
  }

  void TearDown() override {
    qktest::pumpUntilIdle();
    QKLoginModel::shardStance().isLogin.reset();
    qktest::clearStandardPreferences();
    FacadeWireTest::TearDown();
  }

  bool signIn(long type, const std::optional<std::string>& key,
              const std::optional<std::string>& password) {
    std::optional<bool> outcome;
    facade_->loginWithLoginKey(key, password, type, false,
                               [&](bool success, const std::optional<std::string>&,
                                   const std::optional<std::string>&, long,
                                   const std::shared_ptr<SessionResponse>&) { outcome = success; });
    EXPECT_TRUE(qktest::pumpUntil([&] { return outcome.has_value(); }));
    return outcome.value_or(false);
  }
};

// An accepted login registers the user for push at once and sets the
// transfers up once its region has answered, with the region's file host.
TEST_P(QKNetWorkSessionSetupTest, ALoginRegistersPushAndTransfersOnceTheRegionIsKnown) {
  ASSERT_TRUE(signIn(QKNetWork::kLoginTypeAccount, "demo", "demo-password"));
  ASSERT_TRUE(qktest::pumpUntil([] { return told().size() >= 3; }));
  const std::string base = server().baseURL();
  const std::string user = server().options().demo.userId;
  EXPECT_EQ(told(), (std::vector<std::string>{"push of " + user,
                                              "params " + base + " " + base + " session",
                                              "transfers of " + user}));
  EXPECT_EQ(facade_->fileHostUrl(), base);
}

TEST_P(QKNetWorkSessionSetupTest, ALoginWhoseRegionFailsSetsNoTransfersUp) {
  facade_->setFileHostUrl("http://previous.example");
  server().injectFault("/v2/region/get", qktest::RefFault::withBody(qktest::RefFault::Body::ServiceError));
  ASSERT_TRUE(signIn(QKNetWork::kLoginTypeAccount, "demo", "demo-password"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/region/get").empty(); }));
  qktest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(told(), (std::vector<std::string>{"push of " + server().options().demo.userId}));
  EXPECT_EQ(facade_->fileHostUrl(), "http://previous.example");
}

// A region reply that comes after the session ended, or after another
// login took over, is not that session's: no file host, no transfers.
TEST_P(QKNetWorkSessionSetupTest, ALateRegionReplyOfAnEndedSessionChangesNothing) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"logged out", std::nullopt},
      {"another session", std::string("another-session")},
  };
  for (const auto& [name, nextSession] : cases) {
    SCOPED_TRACE(name);
    server().clearRequests();
    facade_->setFileHostUrl("http://previous.example");
    server().injectFault("/v2/region/get",
                         qktest::RefFault::delayedBy(std::chrono::milliseconds(300)));
    ASSERT_TRUE(signIn(QKNetWork::kLoginTypeAccount, "demo", "demo-password"));
    told().clear();
    facade_->setSessionid(nextSession);
    ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/region/get").empty(); }));
    EXPECT_FALSE(qktest::pumpUntil(
        [&] { return facade_->fileHostUrl() != "http://previous.example" || !told().empty(); },
        std::chrono::milliseconds(1500)));
    EXPECT_EQ(facade_->sessionid(), nextSession);
  }
}

TEST_P(QKNetWorkSessionSetupTest, AGuestHasTransfersWithoutASession) {
  ASSERT_TRUE(signIn(QKNetWork::kLoginTypeGuest, "guest", std::nullopt));
  EXPECT_EQ(told(), (std::vector<std::string>{
                        "params none", "transfers of " + QKUtil::UUIDOfCurrentDevice()}));
}

// The older user queries pass the connectivity gate: offline they send
// nothing, show the toast and answer none.
TEST_P(QKNetWorkSessionSetupTest, TheGatedUserQueriesAnswerNoneOffline) {
  using Query = std::function<void(QKNetWork::SessionResult)>;
  const std::pair<const char*, Query> queries[] = {
      {"session", [&](auto done) { facade_->getUserSessionInfoResult(done); }},
      {"user information", [&](auto done) { facade_->getUserInfoByUserInformationResult(done); }},
  };
  for (const auto& [name, query] : queries) {
    SCOPED_TRACE(name);
    for (bool online : {false, true}) {
      setOnline(online);
      server().clearRequests();
      QKHUDHelper::resetToastRecordForTesting();
      std::optional<std::shared_ptr<SessionResponse>> answer;
      query([&](const std::shared_ptr<SessionResponse>& response) { answer = response; });
      ASSERT_TRUE(qktest::pumpUntil([&] { return answer.has_value(); }));
      qktest::pumpUntilIdle();
      if (online) {
        ASSERT_TRUE(*answer);
        EXPECT_FALSE((*answer)->errorInfo);
        EXPECT_EQ(server().requestCount(), 1u);
      } else {
        EXPECT_FALSE(*answer);
        EXPECT_EQ(server().requestCount(), 0u);
        EXPECT_EQ(QKHUDHelper::lastToastMessage(),
                  QKUnity::getLocalizedString(QKNetWork::kNotReachableMessageKey));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, QKNetWorkSessionSetupTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace session_setup_test
