#include "analytics/QKAnalysis.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/net/NSURLSession.h"
#include "platform/runtime/Runtime.h"
#include "testing/RefServerFixture.h"
#include "testing/RunLoop.h"
#include "testing/refserver/RefWebPages.h"
#include "transport/QKShareCookie.h"

namespace analyticstest {
namespace {

using Clock = QKAnalysisDurationEvent::Clock;

std::shared_ptr<QKAnalysisConfig> config(const std::string& base) {
  auto made = QKAnalysisConfig::defaultConfig();
  made->setBaseURL(base).setUserAgent("QKClientIOS_7_iPhone_IOS16.0").setDeviceId("dev-1");
  return made;
}

std::shared_ptr<QKAnalysisUserInfo> account(std::optional<std::string> accountId, std::optional<std::string> userId) {
  auto info = std::make_shared<QKAnalysisUserInfo>();
  info->accountId = std::move(accountId);
  info->userId = std::move(userId);
  return info;
}

class QKAnalysisTest : public qktest::RefServerTest {
 protected:
  void SetUp() override {
    RefServerTest::SetUp();
    qktest::serveWebPages(server());
    QKAnalysis::initWithConfig(config(server().url("/")));
    QKAnalysisDurationEvent::setClockForTesting([this] { return now_; });
  }
  void TearDown() override {
    QKAnalysisDurationEvent::removeEventWithKey(QKAnalysisDurationEvent::kAppActiveDurationKey);
    QKAnalysisDurationEvent::setClockForTesting(nullptr);
    QKAnalysis::initWithConfig(config("https://stat.example.invalid/"));
    RefServerTest::TearDown();
  }
  // The events the collector got, as JSON, once `count` have come.
  std::vector<Json> received(size_t count) {
    EXPECT_TRUE(qktest::pumpUntil([&] { return server().requestsTo(qktest::kRefStatPath).size() >= count; }));
    qktest::pumpUntilIdle();
    std::vector<Json> out;
    for (const auto& request : server().requestsTo(qktest::kRefStatPath))
      out.push_back(Json::parse(request.parameter("data").value_or("null"), nullptr, false));
    return out;
  }
  void marker() { QKAnalysis::recordDefaultEventWithStatType(std::string("marker"), std::nullopt, std::nullopt); }

  Clock::time_point now_ = Clock::time_point(std::chrono::seconds(1000));
};

// The one form of the event JSON, for each kind and account.
TEST_F(QKAnalysisTest, EventsBecomeTheirExactJSON) {
  const Json withDevice = {{"user_agent", "QKClientIOS_7_iPhone_IOS16.0"}, {"device_id", "dev-1"}};
  auto content = [&](Json extra) {
    Json out = withDevice;
    out.update(extra);
    return out;
  };
  struct Row {
    const char* name;
    std::shared_ptr<QKAnalysisUserInfo> account;
    std::optional<std::string> statType, type, pathType;
    Json expected;
  };
  const Row rows[] = {
      {"no account", nullptr, "halvex_file_act_hit", "copy", std::nullopt,
       {{"app", "iphone"}, {"stat_type", "halvex_file_act_hit"}, {"content", content({{"type", "copy"}})}}},
      {"an account", account("a1", "u1"), "tab_click", "transport", std::nullopt,
       {{"app", "iphone"},
        {"stat_type", "tab_click"},
        {"content", content({{"account_id", "a1"}, {"uid", "u1"}, {"type", "transport"}})}}},
      {"an account without its parts", account(std::nullopt, std::nullopt), "login", "guest", std::nullopt,
       {{"app", "iphone"},
        {"stat_type", "login"},
        {"content", content({{"account_id", ""}, {"uid", ""}, {"type", "guest"}})}}},
      {"a (null) type and an empty stat type", nullptr, "", "(null)", std::nullopt,
       {{"app", "iphone"}, {"content", withDevice}}},
      {"a path type", nullptr, "common_use_hit", "book_mark_share", "ent",
       {{"app", "iphone"},
        {"stat_type", "common_use_hit"},
        {"content", content({{"type", "book_mark_share"}, {"path_type", "ent"}})}}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    server().clearRequests();
    QKAnalysis::detachAccount();
    QKAnalysis::identifyAccountWithUserInfo(row.account);
    QKAnalysis::recordDefaultEventWithStatType(row.statType, row.type, row.pathType);
    const auto got = received(1);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], row.expected);
  }
  // Nothing keeps the account that is set.
  QKAnalysis::identifyAccountWithUserInfo(account("a1", "u1"));
  QKAnalysis::identifyAccountWithUserInfo(nullptr);
  EXPECT_EQ(QKAnalysis::currentAccount()->userId, "u1");

  // The installation tells the device only, as its type.
  server().clearRequests();
  QKAnalysis::handleInstallation();
  QKAnalysis::handleApplication();
  auto got = received(2);
  ASSERT_EQ(got.size(), 2u);
  if (got[0]["stat_type"] != "installation") std::swap(got[0], got[1]);
  EXPECT_EQ(got[0], (Json{{"app", "iphone"},
                          {"stat_type", "installation"},
                          {"content", {{"account_id", "a1"}, {"uid", "u1"}, {"type", "dev-1"}}}}));
  EXPECT_EQ(got[1]["stat_type"], "mobile_start");
}

TEST_F(QKAnalysisTest, TheAddressHasOneSeparatorAndTheDataArrivesIntact) {
  for (const char* base : {"https://stat.example.com/", "https://stat.example.com"}) {
    QKAnalysis::initWithConfig(config(base));
    auto url = QKAnalysis::recordURLWithData(Json{{"app", "iphone"}});
    ASSERT_TRUE(url);
    EXPECT_EQ(url->absoluteString().rfind("https://stat.example.com/stat?data=", 0), 0u) << url->absoluteString();
  }
  EXPECT_EQ(std::string(QKAnalysisConfig::kDefaultBaseURL).rfind("https://", 0), 0u);

  // The session's cookies and the shared storage's stay home.
  QKAnalysis::initWithConfig(config(server().url("/")));
  QKShareCookie::addShareCookieWithValue(std::string("sess-1"), std::string(QKShareCookie::kSessionIdKey));
  platform::NSHTTPCookieProperties stray{.name = "stray", .value = "1", .domain = "127.0.0.1", .path = "/"};
  auto strayCookie = platform::NSHTTPCookie::cookieWithProperties(stray);
  platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookie(strayCookie);
  const std::string awkward = "a&b=c+d#e 漢字 é";
  QKAnalysis::recordDefaultEventWithStatType(std::string("item_click"), awkward, std::nullopt);
  const auto got = received(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["content"]["type"], awkward);
  const auto request = server().requestsTo(qktest::kRefStatPath).front();
  EXPECT_EQ(request.method, "GET");
  EXPECT_EQ(request.header("cookie"), std::nullopt);
  EXPECT_TRUE(request.body.empty());
  platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteCookie(*strayCookie);
  QKShareCookie::cleanShareCookies();
}

// Events go over https only, whether the address was set in code or stored
// under the user default; http only to this machine.
TEST_F(QKAnalysisTest, OnlyHttpsCarriesAnEvent) {
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  const struct {
    const char* name;
    std::optional<std::string> stored;  // under the user default
    std::optional<std::string> set;     // in the configuration
    bool sent;
  } rows[] = {
      {"the default", std::nullopt, std::nullopt, true},
      {"https set", std::nullopt, "https://stat.example.com/", true},
      {"https stored", "https://stat.example.com", std::nullopt, true},
      {"http stored", "http://stat.example.com/", std::nullopt, false},
      {"http set", std::nullopt, "http://stat.example.com/", false},
      {"upper-case http stored", "HTTP://stat.example.com/", std::nullopt, false},
      {"another scheme", std::nullopt, "ftp://stat.example.com/", false},
      {"http to this machine", std::nullopt, "http://127.0.0.1:9/", true},
      {"http to a name that only starts like this machine", std::nullopt,
       "http://127.0.0.1.example.com/", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    if (row.stored) {
      defaults->setObject(Json(*row.stored), QKAnalysisConfig::kBaseURLDefaultsKey);
    } else {
      defaults->removeObjectForKey(QKAnalysisConfig::kBaseURLDefaultsKey);
    }
    auto made = QKAnalysisConfig::defaultConfig();
    if (row.set) made->setBaseURL(*row.set);
    QKAnalysis::initWithConfig(made);
    EXPECT_EQ(QKAnalysis::recordURLWithData(Json{{"app", "iphone"}}) != nullptr, row.sent)
        << made->baseURL();
  }
  defaults->removeObjectForKey(QKAnalysisConfig::kBaseURLDefaultsKey);
}

// One span per become-active and resign, measured from the first start.
TEST_F(QKAnalysisTest, ActiveSpansAreSentOnceEach) {
  using std::chrono::milliseconds;
  struct Row {
    const char* name;
    std::vector<std::pair<char, int>> steps;  // a(ctive), r(esign), t(erminate); then ms passed
    std::vector<std::string> elapsed;
  };
  const Row rows[] = {
      {"twice active, then resign", {{'a', 30000}, {'a', 29900}, {'r', 0}}, {"59"}},
      {"half a second", {{'a', 500}, {'r', 0}}, {"0"}},
      {"resign without active", {{'r', 0}}, {}},
      {"resign then terminate", {{'a', 2000}, {'r', 0}, {'t', 0}}, {"2"}},
      {"two spans", {{'a', 1000}, {'r', 5000}, {'a', 3000}, {'t', 0}}, {"1", "3"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    server().clearRequests();
    for (const auto& [step, passed] : row.steps) {
      if (step == 'a') QKAnalysis::handleApplicationDidBecomeActive();
      if (step == 'r') QKAnalysis::handleApplicationWillResignActive();
      if (step == 't') QKAnalysis::handleApplicationWillTerminate();
      now_ += milliseconds(passed);
    }
    marker();
    const auto got = received(row.elapsed.size() + 1);
    std::vector<std::string> elapsed;
    for (const auto& event : got) {
      if (event.contains("stat_type")) continue;
      elapsed.push_back(event["elapse_time"].get<std::string>());
      EXPECT_EQ(event["content"]["device_id"], "dev-1");
    }
    std::sort(elapsed.begin(), elapsed.end());
    EXPECT_EQ(elapsed, row.elapsed);
  }
}

// Until set up nothing is sent; the features' calls by name arrive.
TEST_F(QKAnalysisTest, CallsByNameAndBeforeSetUp) {
  auto analysis = platform::Runtime::classNamed("QKAnalysis");
  ASSERT_TRUE(analysis);
  const char* selector = "recordDefaultEventWithStatType:type:pathType:";
  ASSERT_TRUE(platform::Runtime::respondsTo(analysis, selector));
  (void)platform::Runtime::send(analysis, selector,
                                platform::Arguments({platform::Value(std::string("halvex_act_hit")),
                                                     platform::Value(std::string("setting")), platform::Value(0L)}));
  auto got = received(1);
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]["stat_type"], "halvex_act_hit");
  EXPECT_EQ(got[0]["content"]["type"], "setting");
  EXPECT_FALSE(got[0]["content"].contains("path_type"));
}

// Over https the server's certificate is checked: an untrusted collector
// gets nothing, a trusted one the event.
TEST(QKAnalysisTLSTest, TheCollectorsCertificateIsChecked) {
  qktest::RefServer::Options options;
  options.tls = true;
  qktest::RefServer collector(options);
  ASSERT_TRUE(collector.start());
  qktest::serveWebPages(collector);
  QKAnalysis::initWithConfig(config(collector.url("/")));
  QKAnalysis::recordDefaultEventWithStatType(std::string("untrusted"), std::nullopt, std::nullopt);
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(collector.certificateFile());
  QKAnalysis::recordDefaultEventWithStatType(std::string("trusted"), std::nullopt, std::nullopt);
  EXPECT_TRUE(qktest::pumpUntil([&] { return !collector.requestsTo(qktest::kRefStatPath).empty(); }));
  qktest::pumpUntilIdle();
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
  const auto requests = collector.requestsTo(qktest::kRefStatPath);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_NE(requests[0].parameter("data").value_or("").find("trusted"), std::string::npos);
  EXPECT_EQ(requests[0].parameter("data").value_or("").find("untrusted"), std::string::npos);
  QKAnalysis::initWithConfig(config("https://stat.example.invalid/"));
}

}  // namespace
}  // namespace analyticstest
