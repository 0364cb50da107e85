#include "messages/push/QKNotificationServiceProtocol.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorObject.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "storage/QKDBHelper.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/QKTypedResponses.h"

namespace notification_service_test {

using qktest::RefEdition;
using Told = std::vector<std::string>;

// What the services were told, in order.
Told& told() {
  static Told calls;
  return calls;
}

// The push service's double, written against its protocol and registered by
// the protocol's own selector: the facade must send what it declares (the
// shared transfer double registers the transfers' selectors the same way).
class NotificationDouble : public QKMediatorObject, public virtual QKNotificationServiceProtocol {
  QK_OBJECT(NotificationDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  void registerPushWIthUserId(std::string userId) override { told().push_back("push of " + userId); }
  void unregisterRemotePushWithCompletion(std::function<void(bool)>) override {}
  void handleRemoteNotificatioinFrontgroundWithUserInfo(const platform::Dictionary&) override {}
  void handleRemoteNotificatioinActiveWithUserInfo(const platform::Dictionary&) override {}
  void handleNotificationWithUserInfo(const platform::Dictionary&) override {}
};
QK_CLASS(NotificationDouble, QKMediatorObject, QKNotificationServiceProtocol)
    .method(QKNotificationServiceProtocol::kRegisterPushSelector,
            &NotificationDouble::registerPushWIthUserId);

class QKNotificationServiceProtocolTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::clearStandardPreferences();
    QKDBHelper::sharedDBHelper()->createAllTables();
    facade_->clearLocalSession();
    facade_->setHostUrl(server().baseURL());
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed(QKNetWork::kNotificationServiceProtocol),
        platform::Runtime::classNamed("NotificationDouble"));
    using Kind = qktest::TransferCall::Kind;
    transfers_.expect(Kind::setNetworkParams, [](const qktest::TransferCall& call) {
      const auto& params = call.params;
      told().push_back(params ? "params " + params->server.value_or("-") + " " + params->fileServer.value_or("-") +
                                    " " + params->sessionId.value_or("-")
                              : "params none");
    });
    transfers_.expect(Kind::userLoginedWithUserId,
                      [](const qktest::TransferCall& call) { told().push_back("transfers of " + call.userId); });
    told().clear();
  }

  void TearDown() override {
    qktest::pumpUntilIdle();
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed(QKNetWork::kNotificationServiceProtocol),
        platform::Runtime::classNamed("QKNotificationService"));
    facade_->clearLocalSession();
    QKLoginModel::shardStance().isLogin.reset();
    qktest::clearStandardPreferences();
    FacadeWireTest::TearDown();
  }

  const qktest::RefAccount& demo() { return server().options().demo; }

  qktest::TransferServiceDouble transfers_;
};

// Every login registers the user with the transfers once the region has
// named the file host; the logins that end in the session establishment
// register the user for push as well, the private session does not.
TEST_P(QKNotificationServiceProtocolTest, ALoginTellsTheServicesWhoSignedIn) {
  using Login = std::function<void(std::function<void(bool)>)>;
  struct Case {
    const char* name;
    bool privateOnly;
    Login login;
    bool push;
  };
  const Case cases[] = {
      {"account login", false,
       [&](auto done) {
         facade_->loginWithLoginKey(demo().user, demo().password, QKNetWork::kLoginTypeAccount,
                                    false,
                                    [done](bool success, const std::optional<std::string>&,
                                           const std::optional<std::string>&, long,
                                           const std::shared_ptr<SessionResponse>&) {
                                      done(success);
                                    });
       },
       true},
      {"private password login", true,
       [&](auto done) {
         facade_->loginWithUserName(demo().user, demo().password, false, "",
                                    [done](bool success, const std::shared_ptr<ErrorInfo>&,
                                           const std::shared_ptr<SessionResponse>&) {
                                      done(success);
                                    });
       },
       false},
  };
  for (const auto& c : cases) {
    if (c.privateOnly && GetParam() != RefEdition::Private) continue;
    SCOPED_TRACE(c.name);
    facade_->clearLocalSession();
    facade_->setHostUrl(server().baseURL());
    told().clear();
    // Outlives a login that is late.
    auto outcome = std::make_shared<std::optional<bool>>();
    c.login([outcome](bool success) { *outcome = success; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return outcome->has_value(); }));
    ASSERT_TRUE(**outcome);
    const size_t expected = c.push ? 3 : 2;
    ASSERT_TRUE(qktest::pumpUntil([&] { return told().size() >= expected; })) << told().size();
    qktest::pumpUntilIdle();
    const std::string base = server().baseURL();
    Told want;
    if (c.push) want.push_back("push of " + demo().userId);
    want.push_back("params " + base + " " + base + " " + facade_->sessionid().value_or("none"));
    want.push_back("transfers of " + demo().userId);
    EXPECT_EQ(told(), want);
  }
}

INSTANTIATE_TEST_SUITE_P(Editions, QKNotificationServiceProtocolTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace notification_service_test
