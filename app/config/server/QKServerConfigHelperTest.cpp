/*
 * Drives QKServerConfigHelper and the configuration maker against a test server, each test once
 * per edition. A test puts settings into the server's state, starts a load or a login, pumps the
 * main loop until the completion has run, and then compares what was stored. The helper's state,
 * the login record and the preferences are shared by the whole process, so the fixture and the
 * tests reset what they touch. Some expectations also look at the requests the server recorded, to
 * tell a load that asks from one that does not.
 */
#include "app/config/server/QKServerConfigHelper.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "app/config/server/QKServerConfig.h"
#include "server/requests/QKSessionResponses.h"
#include "platform/foundation/NSUserDefaults.h"
#include "server/api/QKNetWork.h"
#include "testing/Preferences.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "transport/QKDomain.h"
#include "testing/facade/FacadeWireTest.h"

namespace server_config_helper_test {

using nlohmann::json;
using qktest::RefEdition;
using qktest::RefFault;
using Ids = std::vector<std::string>;

// A node without an id becomes "?", so it shows up as a mismatch in a comparison instead of
// vanishing from the list. The nodes themselves must not be null.
Ids idsOf(const std::vector<std::shared_ptr<QKSpaceNode>>& nodes) {
  Ids ids;
  for (const auto& node : nodes) ids.push_back(node->spaceId.value_or("?"));
  return ids;
}

// Clears the loaded nodes on both sides of a test, because they would otherwise carry over in the
// helper's static state. The base is set up first and torn down last, around that clearing. The
// overrides are members, so they put their values back when the fixture is destroyed, which is
// after TearDown.
class QKServerConfigHelperTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    QKServerConfigHelper::clearSpaceNode();
  }
  void TearDown() override {
    QKServerConfigHelper::clearSpaceNode();
    FacadeWireTest::TearDown();
  }

  // Loads from the main thread, which goes on while the server is asked.
  Ids load(void (*loader)(std::function<void()>)) {
    bool done = false;
    loader([&] {
      EXPECT_TRUE(platform::isMainThread());
      done = true;
    });
    // The completion runs on the main queue, which is this very thread, so it has to be pumped;
    // simply blocking here would keep done from ever being set.
    EXPECT_TRUE(qktest::pumpUntil([&] { return done; }));
    auto nodes = QKServerConfigHelper::spaceNodes();
    EXPECT_TRUE(nodes);
    return nodes ? idsOf(*nodes) : Ids{"not loaded"};
  }

  void serverNodes(const json& nodes) {
    // The entry's name is the one the private load asks for, which the first test checks on the
    // recorded request.
    server().setState("configs", json::array({{{"name", "custom_nodes_sort"}, {"value", nodes}}}));
  }

 private:
  // What the tests change of the switch and the login record, put back
  // after them.
  qktest::ScopedOverride<bool> selfSpace_{&QKServerConfigHelper::selfSpaceEnable,
                                          &QKServerConfigHelper::setSelfSpaceEnable};
  qktest::ScopedOverride<std::optional<std::string>> role_{
      [] { return login().role; }, [](std::optional<std::string> role) { login().role = std::move(role); }};
  qktest::ScopedOverride<bool> disablePersonalSpace_{
      []() -> bool { return login().disable_personal_space; },
      [](bool disable) { login().disable_personal_space = disable; }};
};

TEST_P(QKServerConfigHelperTest, TheServersSpaceOrderWithinTheAllowedSpaces) {
  struct Case {
    const char* name;
    bool selfSpace;
    std::optional<json> nodes;  // none: the request fails
    Ids loaded;
  };
  // Sent in an order unlike the allowed one and without share_out, so the expected lists come out
  // only if the helper sorts by the allowed ids and skips a missing one.
  const json three = json::parse(R"([{"id":"share_in"},{"id":"ent","name":"Firm"},{"id":"self"}])");
  const Case cases[] = {
      {"switch on: the allowed order, skipping what the server lacks",
       true,
       three,
       {"ent", "self", "share_in"}},
      {"switch off: no personal space", false, three, {"ent", "share_in"}},
      {"switch off, nothing allowed sent",
       false,
       json::parse(R"([{"id":"self"},{"id":"share_out"}])"),
       {}},
      {"a duplicate takes the first",
       true,
       json::parse(R"([{"id":"ent","name":"A"},{"id":"ent","name":"B"}])"),
       {"ent"}},
      {"empty list, switch off: defaults", false, json::array(), {"ent", "share_in"}},
      {"empty list, switch on: defaults",
       true,
       json::array(),
       {"ent", "self", "share_out", "share_in"}},
      {"a failed request: defaults", false, std::nullopt, {"ent", "share_in"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QKServerConfigHelper::setSelfSpaceEnable(c.selfSpace);
    serverNodes(c.nodes.value_or(json::array()));
    // The fault goes in after the state is set and before the load, so it meets the load's own
    // request. The expected result is the same defaults as for an empty list.
    if (!c.nodes) server().injectFault("", RefFault::withBody(RefFault::Body::ServiceError));
    EXPECT_EQ(load(&QKServerConfigHelper::loadNodesSortConfigVersionPrivate), c.loaded);
    // The allowed ids follow the switch alone. They are expected in full even where the server
    // sent fewer nodes or the request failed.
    EXPECT_EQ(
        QKServerConfigHelper::allowedSpaceIds(),
        c.selfSpace ? Ids({"ent", "self", "share_out", "share_in"}) : Ids({"ent", "share_in"}));
    EXPECT_EQ(server().lastRequest()->parameter("name"), "custom_nodes_sort");
  }
  // The loop compares ids only, and a default node carries the same id as a sent one. The name
  // Firm shows that the front node is the server's own. The list is set again because the last
  // case left an empty one.
  serverNodes(three);
  QKServerConfigHelper::setSelfSpaceEnable(true);
  load(&QKServerConfigHelper::loadNodesSortConfigVersionPrivate);
  EXPECT_EQ(QKServerConfigHelper::spaceNodes()->front()->spaceName, "Firm");
}

// Calls the public loader directly, so the outcome is the same under both edition parameters. Of
// the four logins only role admin with disable_personal_space false is left with the company node
// alone; a login without a role is treated like a user.
TEST_P(QKServerConfigHelperTest, ThePublicEditionsNodesFollowTheLogin) {
  struct Case {
    std::optional<std::string> role;
    bool disablePersonalSpace;
    Ids loaded;
  };
  const Case cases[] = {
      {"admin", false, {"ent"}},
      {"admin", true, {"ent", "self", "share_out", "share_in"}},
      {"user", false, {"ent", "self", "share_out", "share_in"}},
      {std::nullopt, false, {"ent", "self", "share_out", "share_in"}},
  };
  // Drops the requests recorded so far, so that the count of 0 at the end speaks for these loads
  // only.
  server().clearRequests();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.role.value_or("no role") + (c.disablePersonalSpace ? ", hidden" : ""));
    login().role = c.role;
    login().disable_personal_space = c.disablePersonalSpace;
    EXPECT_EQ(load(&QKServerConfigHelper::loadNodesSortConfigVersionPublic), c.loaded);
  }
  EXPECT_EQ(server().requestCount(), 0u) << "the public edition asks nothing";
}

TEST_P(QKServerConfigHelperTest, TheEditionsLoadAndTheNodeKinds) {
  // Before a load the full list is none, while the two filtered lists are empty rather than none.
  EXPECT_FALSE(QKServerConfigHelper::spaceNodes());
  EXPECT_TRUE(QKServerConfigHelper::normalSpaceNodes().empty());
  EXPECT_TRUE(QKServerConfigHelper::sharedSpaceNodes().empty());

  // With the switch on the private load allows all four spaces, and with the role user the public
  // load adds all four, so one expected list serves both editions.
  QKServerConfigHelper::setSelfSpaceEnable(true);
  login().role = "user";
  // All four nodes, out of order: the private load has to rearrange them, and the public load does
  // not look at them.
  serverNodes(json::parse(R"([{"id":"share_out"},{"id":"share_in"},{"id":"self"},{"id":"ent"}])"));
  const Ids loaded = load(&QKServerConfigHelper::loadNodesSortConfig);
  EXPECT_EQ(loaded, (Ids{"ent", "self", "share_out", "share_in"}));
  // This is where the editions can be told apart, since their nodes are equal: the private load
  // sends one request, the public load none.
  EXPECT_EQ(server().requestsTo("/v2/config/get").size(),
            GetParam() == RefEdition::Private ? 1u : 0u);
  // The two filters split the loaded list without reordering it: the first two nodes here, the
  // last two below.
  EXPECT_EQ(idsOf(QKServerConfigHelper::normalSpaceNodes()), (Ids{"ent", "self"}));
  EXPECT_EQ(idsOf(QKServerConfigHelper::sharedSpaceNodes()), (Ids{"share_out", "share_in"}));

  // Clearing brings back the state from before the load, none for the full list and empty for a
  // filtered one.
  QKServerConfigHelper::clearSpaceNode();
  EXPECT_FALSE(QKServerConfigHelper::spaceNodes());
  EXPECT_TRUE(QKServerConfigHelper::normalSpaceNodes().empty());
}

TEST_P(QKServerConfigHelperTest, TheApprovalSwitchReachesTheHelper) {
  struct Case {
    const char* name;
    json configs;
    bool fails;
    bool enabled;
  };
  const Case cases[] = {
      {"on", json::parse(R"([{"name":"is_open_approve","value":true}])"), false, true},
      {"off", json::parse(R"([{"name":"is_open_approve","value":"0"}])"), false, false},
      {"on as text", json::parse(R"([{"name":"is_open_approve","value":"true"}])"), false, true},
      {"not configured", json::array(), false, false},
      {"a failed request", json::parse(R"([{"name":"is_open_approve","value":true}])"), true,
       false},
  };
  // The switch is not reset between cases. "off" and "not configured" each follow a case that left
  // it on, so their false has to be written by the load and cannot be a leftover.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server().setState("configs", c.configs);
    // The server's state still says true in this case, so an answer of true would mean that the
    // failed reply had been read as a setting.
    if (c.fails) server().injectFault("", RefFault::withBody(RefFault::Body::ServiceError));
    bool done = false;
    QKServerConfigHelper::loadApproveConfig([&] { done = true; });
    // The completion cannot have run yet: it needs the main queue, which is busy with this test
    // until the pump below.
    EXPECT_FALSE(done) << "the main queue went on";
    ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
    EXPECT_EQ(QKServerConfigHelper::isApproveEnable(), c.enabled);
    EXPECT_EQ(server().lastRequest()->parameter("name"), "is_open_approve");
  }
}

TEST_P(QKServerConfigHelperTest, ALoadFromAnotherThreadStoresOnTheMainQueue) {
  server().setState("configs", json::parse(R"([{"name":"is_open_approve","value":true}])"));
  bool done = false;
  bool doneOnMain = false;
  std::thread worker([&] {
    QKServerConfigHelper::loadApproveConfig([&] {
      doneOnMain = platform::isMainThread();
      done = true;
    });
  });
  // Joining waits only until the load has been handed over. Its completion still needs the main
  // loop, which the next line pumps; run on the worker instead, it would leave doneOnMain false.
  worker.join();
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  EXPECT_TRUE(doneOnMain);
  EXPECT_TRUE(QKServerConfigHelper::isApproveEnable());
}

// The user's configuration comes from the server as the login asks for it,
// made by the maker the wiring installs.
TEST_P(QKServerConfigHelperTest, TheUserConfigurationOfTheServer) {
  qktest::useAppSources<qktest::SourceOwner::serverConfiguration>();
  // Each value comes as an array of one, of which the maker takes the first element: the text
  // "true" becomes a boolean, and 730 is taken as a number.
  server().setState(
      "user_configs",
      json::parse(
          R"([{"config_type":1,"config_id":"1","name":"delivery_need_pwd","values":["true"]},
                                    {"config_type":1,"config_id":"1","name":"delivery_max_valid","values":[730]},
                                    {"config_type":1,"config_id":"1","name":"vanhal_domain","values":["files.example.com"]}])"));
  std::shared_ptr<QKConfigResponse> response;
  facade_->requestUserConfigWithRetryTimes(
      3, [&](const std::shared_ptr<QKConfigResponse>& r) { response = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return response != nullptr; }));
  ASSERT_FALSE(response->errorInfo);
  ASSERT_TRUE(response->config);
  EXPECT_TRUE(response->config->deliveryNeedPassword);
  EXPECT_EQ(response->config->deliveryMaxValid, 730);
  // 730 days are 730 / 365 = 2 whole years, so the toast is built from the "some years" text. Only
  // its presence is checked, since the wording depends on the language.
  EXPECT_TRUE(response->config->deliveryMasValidReadableString);
  EXPECT_EQ(response->config->currentDomain, "files.example.com");
  ASSERT_TRUE(response->config->configItems);
  EXPECT_EQ(response->config->configItems->size(), 3u);

  // The fault's count equals the retry times passed below. The call is expected to end in an
  // error, not in a good reply from a later try.
  server().injectFault("", RefFault::withBody(RefFault::Body::ServiceError), 3);
  // Without this the wait below would end at once on the first reply, and the checks would read
  // that one.
  response.reset();
  facade_->requestUserConfigWithRetryTimes(
      3, [&](const std::shared_ptr<QKConfigResponse>& r) { response = r; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return response != nullptr; }));
  EXPECT_TRUE(response->errorInfo);
  EXPECT_FALSE(response->config) << "an error reply carries no configuration";
}

// The server domain the user's configuration names at a login becomes the
// latest one, unless it is the domain in use; none names none.
TEST_P(QKServerConfigHelperTest, TheLoginsUserConfigurationRecordsItsDomain) {
  qktest::useAppSources<qktest::SourceOwner::serverConfiguration>();
  struct Case {
    const char* name;
    std::optional<std::string> configured;
    std::optional<std::string> latest;
  };
  const Case cases[] = {
      {"another domain", "next.example.test", "next.example.test"},
      {"the domain in use", "current.example.test", std::nullopt},
      {"no domain", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A domain recorded by the case before would otherwise still be the latest one. The domain in
    // use is then stored afresh, with a scheme, while the settings name the bare host; the second
    // case expects the two to count as the same.
    qktest::clearStandardPreferences();
    (void)platform::NSUserDefaults::standardUserDefaults()->setObject(
        json("https://current.example.test"), "SEVERURL");
    // The password setting is sent in every case, so the case without a domain still yields a
    // configuration, one whose currentDomain stays none.
    json configs = json::array(
        {{{"config_type", 1}, {"config_id", "1"}, {"name", "delivery_need_pwd"}, {"values", {"true"}}}});
    if (c.configured)
      configs.push_back({{"config_type", 1},
                         {"config_id", "1"},
                         {"name", "vanhal_domain"},
                         {"values", {*c.configured}}});
    server().setState("user_configs", configs);
    auto& manager = QKLoginUserState::sharedInstance();
    // The wait below ends when userConfig is set, so the configuration of the case before has to
    // go first.
    manager.userConfig.reset();
    std::optional<bool> outcome;
    facade_->loginWithLoginKey("demo", "demo-password", QKNetWork::kLoginTypeAccount, false,
                               [&](bool success, const std::optional<std::string>&,
                                   const std::optional<std::string>&, long,
                                   const std::shared_ptr<SessionResponse>&) { outcome = success; });
    // Waits for the configuration rather than for the login's callback; by then the callback is
    // expected to have reported success as well.
    ASSERT_TRUE(qktest::pumpUntil([&] { return manager.userConfig != nullptr; }));
    EXPECT_EQ(outcome, true);
    EXPECT_EQ(manager.userConfig->currentDomain, c.configured);
    EXPECT_EQ(QKDomain::currentDomain()->latestServerDomain(), c.latest);
    // Runs what the login still has queued before the next case clears the preferences, and while
    // outcome, which the callback holds by reference, is still alive.
    qktest::pumpUntilIdle();
  }
  // The login state and the preferences outlive this test, and the fixture's own clean-up covers
  // only the space nodes, the switch and the login record.
  QKLoginUserState::sharedInstance().userConfig.reset();
  qktest::clearStandardPreferences();
}

INSTANTIATE_TEST_SUITE_P(Editions,
                         QKServerConfigHelperTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         qktest::editionTestName);

}  // namespace server_config_helper_test
