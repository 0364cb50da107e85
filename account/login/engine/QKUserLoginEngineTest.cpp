/*
 * Runs the sign-on page in a real web engine and checks when its own script can sign the user in.
 * Both tests open a page above the login screen through openPage and then pump the run loop until
 * their own condition holds. One loads the page directly and expects the home screen; the other
 * loads it inside a frame and expects no change.
 */
#include "account/login/QKUserLoginWebViewHandler.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <httplib.h>

#include "server/api/QKNetWork.h"
#include "testing/facade/HandedUser.h"
#include "testing/login/engine/LoginScreenEngineTest.h"
#include "testing/refserver/RefSignOnPage.h"

namespace sign_on_engine_test {

using login_screen_testing::LoginScreenEngineTest;
using login_screen_testing::WebStandIn;

// The sign-on page rendered and run by the engine in a window: its own
// script hands the session over.
class QKUserLoginEngineTest : public LoginScreenEngineTest {
 protected:
  QKUserLoginEngineTest() : LoginScreenEngineTest("Sign-on engine test") {}
  void SetUp() override {
    LoginScreenEngineTest::SetUp();
    // The page is served only when the base set-up left a display to render on.
    if (display_) qktest::serveSignOnPage(server());
  }

  // Returns without waiting for the load, so each caller must wait for the outcome it needs. The
  // address and the handler are set before the push, so both are in place when the container
  // appears.
  std::shared_ptr<WebStandIn> openPage(const std::string& address) {
    auto login = showLogin();
    if (!login) return nullptr;
    auto web = std::make_shared<WebStandIn>();
    web->setRequestURL(platform::NSURL::URLWithString(address));
    // The handler gets the login screen's own sign-in rather than a default one.
    web->addHandler(
        std::make_shared<QKUserLoginWebViewHandler>(qktest::processUser(), login->signIn()));
    login->navigationController()->pushViewController(web, false);
    window()->layoutIfNeeded();
    return web;
  }
  std::string signOnAddress() { return server().url(qktest::kSignOnPagePath) + "?user=" + server().options().demo.user; }
};

TEST_P(QKUserLoginEngineTest, TheSignOnPageSignsInFromItsOwnScript) {
  auto web = openPage(signOnAddress());
  ASSERT_TRUE(web);
  // No message is injected here; reaching the home screen depends on the page's script posting it.
  ASSERT_TRUE(runUntil([&] { return login_screen_testing::isHomeScreen(shownScreen()); }));
  EXPECT_TRUE(web->webView()->rendersThroughEngine());
  const auto stored = QKSessionItems::read(QKUserLoginWebViewHandler::kAutoLoginSessionItem);
  ASSERT_TRUE(stored);
  // The stored value must be a session the server knows, and the next check requires the network
  // layer to use the same one.
  EXPECT_TRUE(server().session(*stored));
  EXPECT_EQ(QKNetWork::shardstance()->sessionid(), stored);
}

// The same page inside a frame of the server's own page: the frame loses
// the app's handlers before its script runs, so nothing signs in.
TEST_P(QKUserLoginEngineTest, TheSignOnPageInAFrameCannotSignIn) {
  const std::string framed = signOnAddress();
  // The outer page comes from the same server as the framed one, so their origins are equal and
  // only the framing differs from the test above.
  server().route("GET", "/framing", [framed](const httplib::Request&, httplib::Response& response) {
    response.set_content("<html><body><p>Framing</p><iframe src=\"" + framed + "\"></iframe></body></html>",
                         "text/html; charset=utf-8");
  });
  auto web = openPage(server().url("/framing"));
  ASSERT_TRUE(web);
  bool finished = false;
  web->webView()->setNavigationFinished([&](const std::optional<platform::Error>&) { finished = true; });
  // The main frame finishes after its frames did.
  ASSERT_TRUE(runUntil([&] { return finished; }));
  // Proves the frame did request the sign-on page; without this, the checks below would also pass
  // if the frame had never loaded.
  ASSERT_FALSE(server().requestsTo(qktest::kSignOnPagePath).empty());
  // Lets pending work run, so a late sign-in would show up in the checks below.
  qktest::pumpUntilIdle();
  EXPECT_EQ(shownScreen(), web);
  EXPECT_EQ(QKSessionItems::read(QKUserLoginWebViewHandler::kAutoLoginSessionItem), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Private, QKUserLoginEngineTest, ::testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace sign_on_engine_test
