#include <functional>
#include <map>
#include <memory>

#include <gtest/gtest.h>

#include "server/requests/QKNewSeverApi.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "testing/requests/RequestWireTest.h"
#include "transport/QKShareCookie.h"
#include "transport/QKUserAgentHelper.h"

namespace {

using qktest::RefEdition;
using Params = qktest::SessionParams;

struct ReportsDeviceToken final : QKNewSeverApi::DeviceTokenSource {
  std::optional<std::string> deviceToken() override { return "tok"; }
};

class ReportsWireTest : public qktest::RequestWireTest {
 protected:
  void SetUp() override {
    RequestWireTest::SetUp();
    api_ = signedIn();
    session().setLoginRecord(QKNewSeverApi::LoginRecord{"10001", "1"});
  }
  void TearDown() override {
    QKNewSeverApi::setStatisticsBeaconAddress("");
    QKNewSeverApi::setClickCollectorAddress("");
    RequestWireTest::TearDown();
  }

  std::shared_ptr<HttpResponse> awaited(const std::function<void(QKHttpClient::Completion)>& call) {
    return qktest::awaitedResult<HttpResponse>(call);
  }
};

using qktest::editionTestName;

TEST_P(ReportsWireTest, PushAndAuditRecords) {
  const std::string clientType = QKUserAgentHelper::userAgentString();
  // Push: without a token only the user and the client type.
  std::shared_ptr<const platform::NSHTTPURLResponse> pushed;
  bool done = false;
  api_->registerPush([&](const auto& r) { pushed = r; done = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  ASSERT_TRUE(pushed);
  EXPECT_EQ(pushed->statusCode(), 200);
  EXPECT_EQ(server().lastRequest()->endpoint, "mobile.add");
  EXPECT_EQ(received(), (Params{{"uid", "10001"}, {"clientType", clientType}}));
  api_->setDeviceTokenSource(std::make_shared<ReportsDeviceToken>());
  session().setLoginRecord(std::nullopt);
  done = false;
  api_->unRegisterPush([&](const auto&) { done = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  EXPECT_EQ(server().lastRequest()->endpoint, "mobile.delete");
  EXPECT_EQ(received(), (Params{{"imei", "tok"}, {"clientType", clientType}}));

  struct Case {
    const char* name;
    std::function<void(QKNewSeverApi&, QKHttpClient::Completion)> call;
    const char* endpoint;
    Params params;  // by name: the last pair of a name
    std::vector<std::string> entities = {};  // every "entityStr1[]", in order
  };
  const std::vector<Case> cases = {
      {"a file in a received share",
       [](auto& api, auto completion) {
         api.recordLoggingWithCategory({.category = 0,
                                        .actionCode = 16,
                                        .pathTypeCode = QKNewSeverApi::pathTypeCode("share_in"),
                                        .entityParam1 = "a.txt",
                                        .entityParam2 = "/docs",
                                        .file = {.neid = "4"}},
                                       completion);
       },
       "log.logging",
       {{"category", "0"}, {"action", "16"}, {"pathType", "4"}, {"entityStr1", "a.txt"},
        {"entityStr2", "/docs"}, {"entityStr3", ""}, {"neid", "4"}, {"nsid", ""}}},
      {"an unknown path type",
       [](auto& api, auto completion) {
         api.recordLoggingWithCategory({.category = 0,
                                        .actionCode = 2,
                                        .pathTypeCode = QKNewSeverApi::pathTypeCode("other"),
                                        .entityParam1 = "b",
                                        .entityParam2 = "/",
                                        .entityParam3 = "",
                                        .file = {.neid = "5", .nsid = "1"}},
                                       completion);
       },
       "log.logging",
       {{"category", "0"}, {"action", "2"}, {"pathType", "0"}, {"entityStr1", "b"},
        {"entityStr2", "/"}, {"entityStr3", ""}, {"neid", "5"}, {"nsid", "1"}}},
      {"a batch of two, one pair each, a comma kept inside its text",
       [](auto& api, auto completion) {
         api.recordBatchLoggingWithCategory({.category = 4,
                                             .actionCode = 402,
                                             .pathTypeCode = 0,
                                             .entityStrings = {"c1", "Q3, final.pdf"}},
                                            completion);
       },
       "log.batch_logging",
       {{"category", "4"}, {"action", "402"}, {"pathType", "0"},
        {"entityStr1[]", "Q3, final.pdf"}, {"neid", ""}, {"nsid", ""}},
       {"c1", "Q3, final.pdf"}},
      {"an empty batch sends no entities",
       [](auto& api, auto completion) {
         api.recordBatchLoggingWithCategory(
             {.category = 4, .actionCode = 402, .pathTypeCode = 0, .entityStrings = {}},
             completion);
       },
       "log.batch_logging",
       {{"category", "4"}, {"action", "402"}, {"pathType", "0"}, {"neid", ""}, {"nsid", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto reply = awaited([&](auto completion) { c.call(*api_, completion); });
    auto last = expectAnswered(reply, c.endpoint, c.params);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->parameterValues("entityStr1[]"), c.entities);
    EXPECT_EQ(last->cookie("X-VANTOR-SESS-ID"), session_.id);
  }
  EXPECT_EQ(QKNewSeverApi::pathTypeCode("ent"), 1u);
  EXPECT_EQ(QKNewSeverApi::pathTypeCode("self"), 2u);
  EXPECT_EQ(QKNewSeverApi::pathTypeCode("share_out"), 3u);
}

// The beacon and the collector are not the session's: they never get its
// cookie, on another host or on the server's own.
TEST_P(ReportsWireTest, TheCollectionServicesNeverGetTheSessionCookie) {
  QKShareCookie::addShareCookieWithValue(session_.id, QKShareCookie::kSessionIdKey);
  // The beacon names the user: it goes over https only.
  qktest::RefServer::Options options;
  options.edition = GetParam();
  options.tls = true;
  qktest::RefServer secure(options);
  ASSERT_TRUE(secure.start());
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
      secure.certificateFile());
  struct Case {
    const char* name;
    std::string host;
  } cases[] = {{"another host", "localhost"}, {"the server's host", "127.0.0.1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QKNewSeverApi::setStatisticsBeaconAddress(secure.url("/stat/st.gif", c.host));
    QKNewSeverApi::setClickCollectorAddress(server().baseURL(c.host));
    secure.clearRequests();
    server().clearRequests();
    api_->recordAction("login", "account", "button");
    ASSERT_TRUE(qktest::pumpUntil([&] { return secure.requestCount() == 1; }));
    auto beacon = secure.lastRequest();
    EXPECT_EQ(beacon->endpoint, "stat.beacon");
    Params sent;
    for (const auto& [key, value] : beacon->parameters()) sent[key] = value;
    EXPECT_EQ(sent, (Params{{"ac", "login"}, {"ca", "account"}, {"co", "button"},
                            {"uid", "10001"}, {"aid", "1"}}));
    EXPECT_FALSE(beacon->cookie("X-VANTOR-SESS-ID"));

    auto collected = awaited([&](auto completion) {
      api_->action("{\"uid\":1}", std::nullopt, "{}", completion);
    });
    EXPECT_FALSE(collected->errorInfo) << collected->response.value_or("");
    EXPECT_EQ(server().lastRequest()->endpoint, "collector.action");
    EXPECT_EQ(received(), (Params{{"user_info", "{\"uid\":1}"}, {"feature_info", ""},
                                  {"device_info", "{}"}}));
    EXPECT_FALSE(server().lastRequest()->cookie("X-VANTOR-SESS-ID"));
  }
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
  // Not over https: no beacon.
  QKNewSeverApi::setStatisticsBeaconAddress(server().url("/stat/st.gif"));
  server().clearRequests();
  api_->recordAction("login", "account", "button");
  qktest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_EQ(server().requestCount(), 0u);
  // No signed-in user: no beacon.
  QKNewSeverApi::setStatisticsBeaconAddress(secure.url("/stat/st.gif"));
  session().setLoginRecord(QKNewSeverApi::LoginRecord{"", "1"});
  secure.clearRequests();
  api_->recordAction("login", "account", "button");
  qktest::pumpUntilIdle();
  EXPECT_EQ(secure.requestCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Editions, ReportsWireTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public), editionTestName);

}  // namespace
