#include <functional>
#include <map>
#include <thread>

#include <gtest/gtest.h>

#include "platform/net/NSHTTPCookieStorage.h"
#include "server/requests/QKNewSeverApi.h"
#include "server/requests/QKReplyMakers.h"
#include "testing/requests/RequestWireTest.h"

namespace {

using qktest::RefEdition;
using Params = qktest::SessionParams;
using nlohmann::json;

class AccountWireTest : public qktest::RequestWireTest {
 protected:
  void SetUp() override {
    RequestWireTest::SetUp();
    // Tests in this fixture and those derived from it start with a signed-in client in api_; a
    // test that needs an anonymous client has to build its own.
    api_ = signedIn();
  }

  // Callers must spell out T, because a lambda cannot be deduced as a std::function. Naming
  // HttpResponse for a call that returns a SessionResponse works through the pointer conversion.
  template <class T>
  std::shared_ptr<T> onBackground(const std::function<std::shared_ptr<T>()>& call) {
    return qktest::backgroundResult<T>(call);
  }
};

using qktest::editionTestName;

TEST_P(AccountWireTest, AccountConfigurationAndTenantRequests) {
  // These values feed the checks at the end of the test as well as the table: the text "true" is
  // what isDomainLoginEnabled() reads there, and the user stored under 10001 supplies the "demo"
  // slug.
  server().setState("configs", json::array({{{"name", "domain_login_enable"}, {"value", "true"}},
                                             {{"name", "custom_nodes_sort"}, {"value", "1,2"}},
                                             {{"name", "is_open_approve"}, {"value", "1"}}}));
  server().setState("users_by_id", {{"10001", "demo"}});
  server().setState("data_centers", {{"list", json::array({"dc1"})}});
  server().setState("account_info", {{"domain", "a.example.com"}});
  // Every row: what it sends, where, and the time-out its client carries.
  using Call = std::function<std::shared_ptr<HttpResponse>(QKNewSeverApi&)>;
  // Turns a completion-style call into one that returns its reply. The wait has to finish inside
  // the lambda, since the completion writes to a local captured by reference. A completion that
  // delivers null counts as no answer, so the wait runs out and the EXPECT fails.
  auto async = [](std::function<void(QKNewSeverApi&, QKHttpClient::Completion)> send) -> Call {
    return [send](QKNewSeverApi& api) {
      std::shared_ptr<HttpResponse> result;
      send(api, [&](const std::shared_ptr<HttpResponse>& r) { result = r; });
      EXPECT_TRUE(qktest::pumpUntil([&] { return result != nullptr; }));
      return result;
    };
  };
  // Gives a blocking call the same Call shape, so the loop below treats both kinds alike. The
  // inner lambda keeps its own copy of send because it outlives this function's parameter.
  auto sync = [this](std::function<std::shared_ptr<HttpResponse>(QKNewSeverApi&)> send) -> Call {
    return [this, send](QKNewSeverApi& api) {
      return onBackground<HttpResponse>([&] { return send(api); });
    };
  };
  struct Case {
    const char* name;
    Call call;
    const char* endpoint;
    // An empty text stands for a field that is sent without a value; a field that is not sent is
    // not listed. An absent id is therefore config_id "" in the specialised asynchronous row, but
    // has no entry in the generic configuration row.
    Params params;
    // In seconds: 30 for ordinary calls, 6 for the specialised, directory-domain and QR-code
    // configurations, 1 for the launch images.
    double timeout;
  };
  // Type 3 appears twice on purpose: the asynchronous call sends no name for it, while the
  // synchronous one sends is_open_approve. Sharing one mapping between the two would break a row.
  const std::vector<Case> cases = {
      {"session info", async([](auto& api, auto done) { api.getUserSessionInfoResult(done); }),
       "account.getsess", {}, 30},
      {"user info", sync([](auto& api) { return api.getUserInfoByUserName(); }), "user.info.get", {}, 30},
      {"user info by id", sync([](auto& api) { return api.getUserInfoByUserId("10001"); }),
       "user.info.get", {}, 30},
      {"data centres, first generation",
       async([](auto& api, auto done) { api.getDcListWithAccountId("1", std::nullopt, done); }),
       "dc.getDcList", {{"accountId", "1"}, {"uid", ""}}, 30},
      {"data centres",
       async([](auto& api, auto done) { api.getDataCenterListWithAccountId("1", "10001", done); }),
       "dc.getDcList", {{"accountId", "1"}, {"uid", "10001"}}, 30},
      {"account info", async([](auto& api, auto done) { api.getAccountInforesult(done); }),
       "account.info.get", {}, 30},
      {"data-centre switch",
       async([](auto& api, auto done) { api.functionSetDczSwitchAccountId(std::nullopt, done); }),
       "functionSet.dczSwitch", {{"accountId", ""}}, 30},
      {"generic configuration leaves an absent id out",
       async([](auto& api, auto done) { api.getConfigWithType(0, std::nullopt, "custom_nodes_sort", done); }),
       "config.get", {{"config_type", "0"}, {"name", "custom_nodes_sort"}}, 30},
      {"specialised, async: 3 sends no name",
       async([](auto& api, auto done) { api.serverConfigInfoWithConfigType(0, std::nullopt, 3, done); }),
       "config.get", {{"config_type", "0"}, {"config_id", ""}}, 6},
      {"specialised, sync: 3 is approval",
       sync([](auto& api) { return api.syncServerConfigInfoWithConfigType(0, "0", 3); }), "config.get",
       {{"config_type", "0"}, {"config_id", "0"}, {"name", "is_open_approve"}}, 6},
      {"the caller's dictionary",
       async([](auto& api, auto done) { api.requestConfigWithParams({{"extra", "x"}}, done); }),
       "config.get", {{"extra", "x"}}, 30},
      {"role privileges", sync([](auto& api) { return api.syncRequestRolePrivilegesWithUserId("7"); }),
       "user.get.ability", {}, 30},
      {"directory-domain configuration",
       sync([](auto& api) { return api.syncRequestDomainConfig(); }), "config.get",
       {{"name", "domain_login_enable"}, {"config_type", "0"}, {"config_id", "0"}}, 6},
      {"directory domains", sync([](auto& api) { return api.syncRequestDomainList(); }),
       "ad.get_domains", {{"isPhoneLogin", "1"}}, 6},
      {"tenant switches",
       async([](auto& api, auto done) { api.requestTenantCapabilities("1", "10001", done); }),
       "security.switch.get", {{"account_id", "1"}, {"uid", "10001"}}, 30},
      {"files may be handled",
       async([](auto& api, auto done) { api.currentUser("10001", "1", "4,5", "9", done); }),
       "security.file.is_enable_operate",
       {{"account_id", "1"}, {"uid", "10001"}, {"neids", "4,5"}, {"nsid", "9"}}, 30},
      {"countdown", async([](auto& api, auto done) { api.requestCountDown(done); }),
       "gl.std.countdown", {}, 30},
      {"launch images",
       async([](auto& api, auto done) { api.customLaunchShowSys("ios", std::nullopt, "zh", "3x", done); }),
       "gl.loginframe.show", {{"sys", "ios"}, {"feature", ""}, {"language", "zh"}, {"resolution", "3x"}},
       1},
      {"launch image caches",
       async([](auto& api, auto done) { api.customLaunchCachesSys("ios", "f", "en", "2x", done); }),
       "gl.loginframe.caches", {{"sys", "ios"}, {"feature", "f"}, {"language", "en"}, {"resolution", "2x"}},
       1},
      {"offline check",
       async([](auto& api, auto done) { api.userOfflineCheck("10001", "D1", done); }),
       "user.offline_check", {{"uid", "10001"}, {"device_id", "D1"}, {"sessionId", ""}}, 30},
      {"QR-code configurations", sync([](auto& api) { return api.morvelQrcodeConfigs(); }),
       "morvel.qrcodeconfigs", {{"mapView", "true"}}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The list grows with every client made, so without this a row would also see the time-outs of
    // the rows before it.
    timeouts_.clear();
    Params expected = c.params;
    // The id comes from this run's sign-in, so the table holds only an empty text in its place.
    if (std::string(c.name) == "offline check") expected["sessionId"] = session_.id;
    expectAnswered(c.call(*api_), c.endpoint, expected);
    // Comparing the whole list checks the number of clients too: a call that made a second client
    // would give {30, 30} and fail against {30}.
    EXPECT_EQ(timeouts_, std::vector<double>{c.timeout});
  }
  // Paths with an id: exactly one "/" before it, none after.
  onBackground<SessionResponse>([&] { return api_->getUserInfoByUserId("10001"); });
  EXPECT_EQ(server().lastRequest()->path, "/v2/user/info/get/10001");
  onBackground<HttpResponse>([&] { return api_->syncRequestRolePrivilegesWithUserId(std::nullopt); });
  // With no id the path keeps its closing slash and nothing follows it.
  EXPECT_EQ(server().lastRequest()->path, "/v2/user/get/ability/");

  // The typed replies.
  auto user = onBackground<SessionResponse>([&] { return api_->getUserInfoByUserId("10001"); });
  EXPECT_EQ(user->userInfo->value("user_slug", ""), "demo");
  auto domainConfig = onBackground<QKDomainConfigResponse>([&] { return api_->syncRequestDomainConfig(); });
  EXPECT_TRUE(domainConfig->isDomainLoginEnabled());
}

// Only the JSON text "true" switches the personal space off. The boolean true, the text "false"
// and a missing entry all leave it on, and so does a failed request.
TEST_P(AccountWireTest, PersonalSpaceSwitchNeedsTheTextTrue) {
  struct Case {
    json funs;
    bool disabled;
  } cases[] = {{{{"disable_personal_space", "true"}}, true},
               {{{"disable_personal_space", true}}, false},
               {{{"disable_personal_space", "false"}}, false},
               {json::object(), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.funs.dump());
    server().setState("funs", c.funs);
    // Starts at the opposite of the expected answer, so the check can pass only on a value the
    // call itself stored.
    bool disabled = !c.disabled;
    // The call blocks, so it runs off the test thread; join() also makes its write to the captured
    // flag visible here. onBackground does not fit because it returns a shared_ptr, not a bool.
    std::thread([&] { disabled = api_->syncRequestDisablePersonalSpace(); }).join();
    EXPECT_EQ(disabled, c.disabled);
  }
  // The switch is on while the request fails, so the false expected below can only come from the
  // failure and not from the stored value.
  server().setState("funs", {{"disable_personal_space", "true"}});
  server().injectFault("/v2/account/funs/get", qktest::RefFault::withStatus(500, qktest::RefFault::Body::NotJSON));
  bool failed = true;
  std::thread([&] { failed = api_->syncRequestDisablePersonalSpace(); }).join();
  EXPECT_FALSE(failed);
}

// The launch images give up after 1 s: a slow server past a shortened
// time-out fails them as timed out.
TEST_P(AccountWireTest, LaunchImagesTimeOut) {
  // The time-out must be recorded before it is shortened; in the other order the list would hold
  // 0.2 instead of the 1 the call had set.
  QKNewSeverApi::setClientObserverForTesting([this](QKHttpClient& client) {
    timeouts_.push_back(client.timeoutInterval());
    client.setTimeoutInterval(0.2);
  });
  // Ten seconds lies well beyond both 0.2 and 1, so the reply cannot arrive before the client
  // gives up.
  server().injectFault("/v2/gl/brandctrl/loginframe/show",
                       qktest::RefFault::delayedBy(std::chrono::seconds(10)));
  std::shared_ptr<HttpResponse> reply;
  api_->customLaunchShowSys("ios", "", "zh", "3x", [&](const auto& r) { reply = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return reply != nullptr; }));
  EXPECT_EQ(timeouts_, std::vector<double>{1});
  ASSERT_TRUE(reply->errorInfo);
  // The Foundation code for a timed-out URL request, carried here as text.
  EXPECT_EQ(reply->errorInfo->code, "-1001");
}

INSTANTIATE_TEST_SUITE_P(Editions, AccountWireTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public), editionTestName);

// The user and account records and the naming style come from the makers
// of the account layer; a stand-in maker shows what each is handed.
class AccountRecordsTest : public AccountWireTest {
 protected:
  static constexpr const char* kRecords[] = {QKNewSeverApi::kUserInfoRecord,
                                             QKNewSeverApi::kAccountInfoRecord,
                                             QKNewSeverApi::kStyleModelRecord};
  void SetUp() override {
    AccountWireTest::SetUp();
    for (const char* name : kRecords) {
      replyMakers_->install(name, [this, name](const HttpResponse& carrier) {
        // A carrier without a reply object is noted as null, so the call still counts in made_.
        const json dictionary = carrier.responseObject.value_or(json());
        made_[name].push_back(dictionary);
        auto record = std::make_shared<HttpResponse>();
        record->responseObject = json{{"record", name}, {"dictionary", dictionary}};
        return record;
      });
    }
  }
  // A missing record becomes JSON null, so comparing it with an expected object fails the test
  // instead of dereferencing a null pointer.
  static json recordOf(const std::shared_ptr<HttpResponse>& made) {
    return made && made->responseObject ? *made->responseObject : json();
  }

  // Dictionaries handed to the makers, by record name and in call order. Looking up a name that
  // was never used adds an empty list, and references to a list stay valid while other names are
  // added.
  std::map<std::string, std::vector<json>> made_;
};

TEST_P(AccountRecordsTest, ParsersMakeRecordsOfNonErrorDictionariesOnly) {
  server().setState("account_info", {{"domain", "a.example.com"}, {"account_id", 1}});
  auto user = onBackground<SessionResponse>([&] { return api_->getUserInfoByUserName(); });
  ASSERT_TRUE(user->userInfo);
  auto account = qktest::awaitedResult<AccountInfoResponse>(
      [&](auto done) { api_->getAccountInforesult(done); });
  ASSERT_TRUE(account && account->responseObject);

  // A reference and not a copy, so the maker removed near the end of the test is gone for the
  // calls made through this name as well.
  const QKReplyMakers& makers = *replyMakers_;
  EXPECT_EQ(recordOf(QKNewSeverApi::getUserInfo(*user->userInfo, makers)),
            (json{{"record", "QKUserInfo"}, {"dictionary", *user->userInfo}}));
  EXPECT_EQ(recordOf(QKNewSeverApi::parseAccountInfo(*account->responseObject, makers)),
            (json{{"record", "AccountInfo"}, {"dictionary", *account->responseObject}}));

  const json error = {{"type", "error"}, {"code", "user not found"}, {"message", "x"}};
  struct Case {
    const char* name;
    // The list wraps a dictionary that is accepted on its own, so it is refused for being a list
    // and not for its content.
    json dictionary;
  } refused[] = {{"error dictionary", error},
                 {"list", json::array({*user->userInfo})},
                 {"text", "demo"},
                 {"null", json()}};
  for (const auto& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(QKNewSeverApi::getUserInfo(c.dictionary, makers));
    EXPECT_FALSE(QKNewSeverApi::parseAccountInfo(c.dictionary, makers));
  }
  // One entry each, from the two accepted calls above: no refused dictionary reached a maker, and
  // fetching the replies made no record by itself. The count has to be taken before the
  // userRecord() calls below, which may add more.
  EXPECT_EQ(made_[QKNewSeverApi::kUserInfoRecord].size(), 1u);
  EXPECT_EQ(made_[QKNewSeverApi::kAccountInfoRecord].size(), 1u);

  // A session reply's user record is made the same way; an error reply has none.
  EXPECT_EQ(recordOf(user->userRecord(makers)),
            recordOf(QKNewSeverApi::getUserInfo(*user->userInfo, makers)));
  auto missing = onBackground<SessionResponse>([&] { return api_->getUserInfoByUserId("404"); });
  EXPECT_TRUE(missing->errorInfo);
  EXPECT_FALSE(missing->userRecord(makers));

  // Without a maker the dictionary comes back as the reply object.
  replyMakers_->install(QKNewSeverApi::kUserInfoRecord, nullptr);
  EXPECT_EQ(recordOf(QKNewSeverApi::getUserInfo(*user->userInfo, makers)), *user->userInfo);
}

TEST_P(AccountRecordsTest, PersonStyleTakesTheNamingItemsOfConfigurationZero) {
  // Three of the six items should survive. The one with configId 1 belongs to another
  // configuration, the text "0" does not count as the number 0, and custom_nodes_sort is not a
  // naming item. The selected node is thus the number 2, not "text id".
  server().setState("configs",
                    json::array({{{"configId", 0}, {"name", "custom_company_space_zh_name"}, {"value", "Firm"}},
                                 {{"configId", 1}, {"name", "custom_my_space_zh_name"}, {"value", "other"}},
                                 {{"configId", 0}, {"name", "custom_my_space_zh_name"}, {"value", "Mine"}},
                                 {{"configId", "0"}, {"name", "custom_default_selected_node"}, {"value", "text id"}},
                                 {{"configId", 0}, {"name", "custom_default_selected_node"}, {"value", 2}},
                                 {{"configId", 0}, {"name", "custom_nodes_sort"}, {"value", "1,2"}}}));
  // A failed reply changes nothing: only the second call reaches the maker.
  server().injectFault("/v2/config/get", qktest::RefFault::withStatus(500, qktest::RefFault::Body::NotJSON));
  api_->setPersonStyle();
  // Waiting until the server has seen the first request makes sure that one takes the injected
  // 500, leaving the second call a normal reply.
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestsTo("/v2/config/get").size() == 1; }));
  api_->setPersonStyle();
  // The lookup creates the empty list, and the reference then sees the maker's entry once it is
  // added.
  auto& made = made_[QKNewSeverApi::kStyleModelRecord];
  ASSERT_TRUE(qktest::pumpUntil([&] { return !made.empty(); }));
  EXPECT_EQ(server().lastRequest()->endpoint, "config.get");
  EXPECT_EQ(server().lastRequest()->path, "/v2/config/get");
  EXPECT_EQ(received(), (Params{{"config_type", "0"}}));
  // Two entries, because the failed call made a client as well.
  EXPECT_EQ(timeouts_, (std::vector<double>{30, 30}));
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(made[0], (json{{"custom_company_space_zh_name", "Firm"},
                           {"custom_my_space_zh_name", "Mine"},
                           {"custom_default_selected_node", 2}}));
}

INSTANTIATE_TEST_SUITE_P(Editions, AccountRecordsTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public), editionTestName);

// The outside app's QR-code sign-in completes a login.
class MorvelCallbackTest : public AccountWireTest {};

// Signs in through the callback with a client that has no session, then proves the new session by
// using it from a second client.
TEST_P(MorvelCallbackTest, TakesTheNewCsrfCookie) {
  server().setState("morvel_code", "C1");
  auto anonymous = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(),
                                                 std::nullopt, testSession());
  std::shared_ptr<SessionResponse> response;
  anonymous->morvelQrcodeCallback("cfg7", "C1", [&](const auto& r) { response = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return response != nullptr; }));
  ASSERT_FALSE(response->errorInfo) << response->response.value_or("");
  EXPECT_EQ(server().lastRequest()->path, "/v2/morvel/qrcodecallback/cfg7");
  EXPECT_EQ(received(), (Params{{"code", "C1"}, {"client", "true"}, {"client_type", "ios"}}));
  // Looks the session up on the server by the id in the reply, which shows that the server really
  // opened it.
  auto session = server().session(*response->sessionId());
  ASSERT_TRUE(session);
  // The session is the facade's to adopt; the next request carries its "S".
  EXPECT_FALSE(anonymous->sessionid());
  auto next = QKNewSeverApi::initWithServer(server().baseURL(), server().baseURL(), session->id,
                                            testSession());
  std::shared_ptr<HttpResponse> logout;
  // The logout serves as a probe: it is a request that needs the new session, so a reply without
  // an error shows the session was accepted.
  next->logoutWithAccountId("", "", "", [&](const auto& r) { logout = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return logout != nullptr; }));
  EXPECT_FALSE(logout->errorInfo) << logout->response.value_or("");
  // The cookie storage is shared by the whole process, so cookies left here would go along with
  // requests of later tests.
  auto& storage = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage();
  for (const auto& cookie : storage.cookies()) storage.deleteCookie(*cookie);
}

INSTANTIATE_TEST_SUITE_P(Private, MorvelCallbackTest, ::testing::Values(RefEdition::Private),
                         editionTestName);

}  // namespace
