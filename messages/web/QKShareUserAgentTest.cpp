/*
 * Checks how the app's agent text joins the web views' agent, and that cleaning the cache reports
 * back. The tests share one piece of process-wide state, the "UserAgent" default, so the fixture
 * clears it before and after each of them. Some steps register at once and others only after a
 * page has answered, which is why assertions stand on both sides of a run-loop pump. One test also
 * loads a page from a local server to see the header that is really sent.
 */
#include "messages/web/QKShareUserAgent.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "messages/web/QKWebView.h"
#include "messages/web/UIWebViewQKHelper.h"
#include "messages/web/WKWebViewQKHelper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIApplication.h"
#include "testing/LocalHTTPServer.h"
#include "testing/RunLoop.h"
#include "transport/QKUserAgentHelper.h"

namespace qkshareuseragenttest {
namespace {

std::optional<std::string> registeredAgent() {
  return platform::NSUserDefaults::standardUserDefaults()->stringForKey("UserAgent");
}

// No agent is registered as a JSON null, which registeredAgent is expected to read back as no
// value.
void registerAgent(const std::optional<std::string>& agent) {
  platform::NSUserDefaults::standardUserDefaults()->registerDefaults(
      Json{{"UserAgent", agent ? Json(*agent) : Json(nullptr)}});
}

class QKShareUserAgentTest : public testing::Test {
 protected:
  void SetUp() override { registerAgent(std::nullopt); }
  void TearDown() override {
    // Work still queued by the test must finish first; a late answer could otherwise register an
    // agent after the reset and leak into the next test.
    qktest::pumpUntilIdle();
    registerAgent(std::nullopt);
  }
  const std::string system_ = platform::WKWebView::systemUserAgent();
  const std::string app_ = QKUserAgentHelper::userAgentString();
};

// The launch's end adds the app's agent to the system's at once, for good;
// the container's pages name the client from then on.
TEST_F(QKShareUserAgentTest, TheLaunchsEndAddsTheAppsAgentOnceAndPagesCarryIt) {
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      platform::UIApplicationDidFinishLaunchingNotification);
  const std::string both = system_ + " " + app_;
  // Checked before any pumping, so this proves the immediate step alone; the same check after the
  // pump shows that the later step did not add the text twice.
  EXPECT_EQ(registeredAgent(), both);
  qktest::pumpUntilIdle();
  EXPECT_EQ(registeredAgent(), both);
  // A second launch's notice finds the agent there already.
  QKShareUserAgent::didReceivedUIApplicationDidFinishLaunchingNotification(platform::NSNotification{});
  qktest::pumpUntilIdle();
  EXPECT_EQ(registeredAgent(), both);

  qktest::LocalHTTPServer server;
  ASSERT_TRUE(server.start());
  server.get("/agent", [](const httplib::Request& request, httplib::Response& response) {
    // The server echoes the request's agent as the page body, so the page text shows what was
    // sent.
    response.set_content(request.get_header_value("User-Agent"), "text/html");
  });
  auto view = QKWebView::initWithFrame({0, 0, 375, 600});
  bool finished = false;
  view->setNavigationFinished([&](const std::optional<platform::Error>&) { finished = true; });
  view->loadRequest(platform::NSURL::URLWithString(server.url("/agent")));
  ASSERT_TRUE(qktest::pumpUntil([&] { return finished; }));
  EXPECT_EQ(view->pageText(), both);
}

// The newer view's step registers what its page answered, with the app's
// agent once, and gives it to that view.
TEST_F(QKShareUserAgentTest, TheNewerViewsStepRegistersItsPagesAgentWithTheAppsOnce) {
  struct Row {
    std::optional<std::string> before;
    std::string registered;
  };
  // The rows cover no agent, where the system's is the base; a foreign agent, which is kept and
  // extended; and one with the app's text in its middle, which stays unchanged.
  const Row rows[] = {{std::nullopt, system_ + " " + app_},
                      {"Other/1", "Other/1 " + app_},
                      {"Other/1 " + app_ + " Tail/2", "Other/1 " + app_ + " Tail/2"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.before.value_or("none"));
    registerAgent(row.before);
    // The outer optional says whether the callback has run, the inner one is what it reported; a
    // single optional could not tell no answer yet from an answer of none.
    std::optional<std::optional<std::string>> answered;
    WKWebViewQKHelper::qk_appendUserAgent(app_, [&](const std::optional<std::string>& registered) {
      answered = registered;
    });
    EXPECT_EQ(registeredAgent(), row.before);  // it answers later
    ASSERT_TRUE(qktest::pumpUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(*answered, row.registered);
    EXPECT_EQ(registeredAgent(), row.registered);
  }
}

// The older view's steps, at once.
TEST_F(QKShareUserAgentTest, TheOlderViewsStepsRegisterAtOnce) {
  EXPECT_EQ(UIWebViewQKHelper::qk_globalUserAgent(), system_);
  UIWebViewQKHelper::qk_setSharedUserAgent(std::nullopt);
  EXPECT_EQ(registeredAgent(), std::nullopt);
  UIWebViewQKHelper::qk_setSharedUserAgent("Shared/1");
  EXPECT_EQ(registeredAgent(), system_ + " Shared/1");
  EXPECT_EQ(UIWebViewQKHelper::qk_globalUserAgent(), system_ + " Shared/1");
  // Already there: nothing is registered, not even the same text again.
  UIWebViewQKHelper::qk_setUserAgent("Mine/1 Shared/1");
  UIWebViewQKHelper::qk_appendUserAgent("Shared/1");
  EXPECT_EQ(registeredAgent(), "Mine/1 Shared/1");
  UIWebViewQKHelper::qk_appendUserAgent("More/2");
  EXPECT_EQ(registeredAgent(), "Mine/1 Shared/1 More/2");
  auto view = std::make_shared<platform::UIWebView>();
  EXPECT_EQ(qk_userAgent(*view), "Mine/1 Shared/1 More/2");
}

TEST_F(QKShareUserAgentTest, CleaningTheCacheEmptiesEveryViewsCachesAndAnswers) {
  // The count belongs to the whole process, so the test compares it with its value beforehand, not
  // with a fixed number.
  const auto cleanings = platform::WKWebView::cacheCleanings();
  bool done = false;
  WKWebViewQKHelper::cleanCache([&] { done = true; });
  EXPECT_EQ(platform::WKWebView::cacheCleanings(), cleanings + 1);
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
}

}  // namespace
}  // namespace qkshareuseragenttest
