#include "account/login/QKUserLoginWebViewHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <httplib.h>

#include "platform/ui/display/SDLDisplay.h"
#include "platform/web/engine/WebKitEngine.h"
#include "server/api/QKNetWork.h"
#include "testing/login/LoginScreenTest.h"
#include "testing/refserver/RefSignOnPage.h"

namespace sign_on_engine_test {

using namespace std::chrono_literals;
using login_screen_testing::LoginScreenTest;
using login_screen_testing::WebStandIn;

// The sign-on page rendered and run by the engine in a window: its own
// script hands the session over.
class QKUserLoginEngineTest : public LoginScreenTest {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (scripts/test starts an Xvfb)";
    LoginScreenTest::SetUp();
    qktest::serveSignOnPage(server());
    auto error = platform::SDLDisplay::open({.title = "Sign-on engine test", .videoDriver = "x11"});
    ASSERT_FALSE(error) << error->message;
    display_ = platform::SDLDisplay::current();
    ASSERT_TRUE(platform::WebKitEngine::install());
  }
  void TearDown() override {
    if (!display_) return;
    LoginScreenTest::TearDown();
    platform::SDLDisplay::close();
  }

  std::shared_ptr<WebStandIn> openPage(const std::string& address) {
    auto login = showLogin();
    if (!login) return nullptr;
    auto web = std::make_shared<WebStandIn>();
    web->setRequestURL(platform::NSURL::URLWithString(address));
    web->addHandler(std::make_shared<QKUserLoginWebViewHandler>());
    login->navigationController()->pushViewController(web, false);
    window()->layoutIfNeeded();
    return web;
  }
  std::string signOnAddress() { return server().url(qktest::kSignOnPagePath) + "?user=" + server().options().demo.user; }

  platform::SDLDisplay* display_ = nullptr;
};

TEST_P(QKUserLoginEngineTest, TheSignOnPageSignsInFromItsOwnScript) {
  auto web = openPage(signOnAddress());
  ASSERT_TRUE(web);
  ASSERT_TRUE(display_->runUntil([&] { return login_screen_testing::isHomeScreen(shownScreen()); }, 20s));
  EXPECT_TRUE(web->webView()->rendersThroughEngine());
  const auto stored = QKSessionItems::read(QKUserLoginWebViewHandler::kAutoLoginSessionItem);
  ASSERT_TRUE(stored);
  EXPECT_TRUE(server().session(*stored));
  EXPECT_EQ(QKNetWork::shardstance()->sessionid(), stored);
}

// The same page inside a frame of the server's own page: the frame loses
// the app's handlers before its script runs, so nothing signs in.
TEST_P(QKUserLoginEngineTest, TheSignOnPageInAFrameCannotSignIn) {
  const std::string framed = signOnAddress();
  server().route("GET", "/framing", [framed](const httplib::Request&, httplib::Response& response) {
    response.set_content("<html><body><p>Framing</p><iframe src=\"" + framed + "\"></iframe></body></html>",
                         "text/html; charset=utf-8");
  });
  auto web = openPage(server().url("/framing"));
  ASSERT_TRUE(web);
  bool finished = false;
  web->webView()->setNavigationFinished([&](const std::optional<platform::Error>&) { finished = true; });
  // The main frame finishes after its frames did.
  ASSERT_TRUE(display_->runUntil([&] { return finished; }, 20s));
  ASSERT_FALSE(server().requestsTo(qktest::kSignOnPagePath).empty());
  qktest::pumpUntilIdle();
  EXPECT_EQ(shownScreen(), web);
  EXPECT_EQ(QKSessionItems::read(QKUserLoginWebViewHandler::kAutoLoginSessionItem), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Private, QKUserLoginEngineTest, ::testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace sign_on_engine_test
