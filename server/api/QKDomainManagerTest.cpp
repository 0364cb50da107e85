/*
 * Runs the domain manager against a local test server and checks what it publishes. The fixture
 * points the facade at that server and counts the reload notifications, and the tests use that
 * count to know when a reload has finished. One test covers the mapping from replies to fields,
 * including failure; the other covers the main queue staying free and the folding of repeated
 * requests.
 */
#include "server/api/QKDomainManager.h"

#include <gtest/gtest.h>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "server/api/QKNetWork.h"
#include "testing/Edition.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"
#include "testing/server/SessionScope.h"

namespace {

using nlohmann::json;

class QKDomainManagerTest : public qktest::RefServerTest {
 protected:
  void SetUp() override {
    RefServerTest::SetUp();
    // The manager takes its host from the facade when a run starts, so this must be set before the
    // first reload.
    QKNetWork::shardstance()->setHostUrl(server().baseURL());
    platform::NSNotificationCenter::defaultCenter().addObserver(
        this, QKDomainManager::kReloadDataNotification,
        [this](const platform::NSNotification&) { ++posted_; });
  }
  void TearDown() override {
    // The observer block captures this fixture, so it has to go before the fixture does.
    platform::NSNotificationCenter::defaultCenter().removeObserver(this);
    RefServerTest::TearDown();
  }

  // Reloads and waits for its notification.
  void reload(QKDomainManager& manager) {
    // The count is taken before the reload starts, so the wait ends on a new notification and not
    // on one from an earlier round.
    const int before = posted_;
    manager.reloadData();
    ASSERT_TRUE(qktest::pumpUntil([&] { return posted_ > before; }));
  }

  qktest::SessionScope savedSession_{QKNetWork::shardstance()->signedIn()};
  int posted_ = 0;
  qktest::EditionScope edition_{"VersionPrivate"};
};

TEST_F(QKDomainManagerTest, KeepsTheDomainsAndTheirSwitches) {
  // The second domain has no "dnName", which is what the check for an unset name relies on.
  const json two = json::array({{{"dnName", "Head office"}, {"domain", "ho"}, {"timesid", "T1"}},
                                {{"domain", "lab"}, {"timesid", "T2"}}});
  // The configured value drives only the preselection, while enabled follows the number of
  // domains: "true" with an empty list expects enabled false and preselected true.
  struct Case {
    const char* name;
    const char* enable;
    json domains;
    bool enabled;
    bool preselected;
  } cases[] = {
      {"enabled without domains", "true", json::array(), false, true},
      {"two domains, normal login first", "false", two, true, false},
      {"two domains, first one preselected", "true", two, true, true},
  };
  auto owned = std::make_shared<QKDomainManager>();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().setState("configs", json::array({{{"name", "domain_login_enable"}, {"value", c.enable}}}));
    server().setState("domains", c.domains);
    reload(*owned);
    EXPECT_EQ(owned->isDomainLoginEnabled(), c.enabled);
    EXPECT_EQ(owned->isDefaultDomainSelected(), c.preselected);
    // A successful reply with no domains must still give a list, since nullopt is kept for a
    // failed request.
    ASSERT_TRUE(owned->enabledDomains());
    EXPECT_EQ(owned->enabledDomains()->size(), c.domains.size());
  }
  EXPECT_EQ(owned->enabledDomains()->at(0)->name, "Head office");
  EXPECT_EQ(owned->enabledDomains()->at(1)->timeSid, "T2");
  EXPECT_FALSE(owned->enabledDomains()->at(1)->name);
  auto seen = server().requestsTo("/v2/ad/get_domains");
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back().parameter("isPhoneLogin"), "1");

  // A server that fails both: no list, both switches off, still posted.
  server().injectFault("", qktest::RefFault::withStatus(500, qktest::RefFault::Body::NotJSON), 2);
  reload(*owned);
  EXPECT_FALSE(owned->isDomainLoginEnabled());
  EXPECT_FALSE(owned->isDefaultDomainSelected());
  EXPECT_FALSE(owned->enabledDomains());
  EXPECT_EQ(QKDomainManager::manager(), QKDomainManager::manager());
}

TEST_F(QKDomainManagerTest, AReloadNeverHoldsTheMainQueue) {
  server().setState("configs", json::array({{{"name", "domain_login_enable"}, {"value", "true"}}}));
  // Holds the first request back, so the reload is still waiting when the block queued below gets
  // its turn.
  server().injectFault("/v2/config/get", qktest::RefFault::delayedBy(std::chrono::seconds(20)));
  auto manager = std::make_shared<QKDomainManager>();
  manager->reloadData();
  bool ran = false;
  platform::DispatchQueue::main().async([&] { ran = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return ran; }));
  EXPECT_EQ(posted_, 0);
  // A second ask while the first waits is folded into one more reload.
  manager->reloadData();
  // With one run under way, both of these requests only set the same mark, so one repeat follows,
  // not two.
  manager->reloadData();
  server().stop();  // cuts the delay short; both requests then fail
  // Failed runs post as well: one notification from the first run and one from the repeat make 2.
  ASSERT_TRUE(qktest::pumpUntil([&] { return posted_ == 2; }));
  EXPECT_FALSE(manager->isDefaultDomainSelected());
  EXPECT_FALSE(manager->isDomainLoginEnabled());
}

}  // namespace
