#include "account/login/QKUserLoginWebViewHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UIBarButtonItem.h"
#include "testing/facade/HandedUser.h"
#include "testing/login/LoginScreenTest.h"
#include "testing/refserver/RefSignOnPage.h"

namespace sign_on_page_test {

using login_screen_testing::HomeStandIn;
using login_screen_testing::LoginScreenTest;
using login_screen_testing::opened;
using login_screen_testing::SettingStandIn;
using login_screen_testing::WebStandIn;
using qktest::RefEdition;

class QKUserLoginWebViewHandlerTest : public LoginScreenTest {
 protected:
  void SetUp() override {
    LoginScreenTest::SetUp();
    qktest::serveSignOnPage(server());
  }

  // The sign-on page as the more-login sheet opens it: the web container
  // above the login screen, with the handler, the page loaded.
  std::shared_ptr<WebStandIn> openPage(const std::string& address) {
    auto login = showLogin();
    if (!login) return nullptr;
    auto web = std::make_shared<WebStandIn>();
    web->setRequestURL(platform::NSURL::URLWithString(address));
    web->addHandler(
        std::make_shared<QKUserLoginWebViewHandler>(qktest::processUser(), login->signIn()));
    login->navigationController()->pushViewController(web, false);
    window()->layoutIfNeeded();
    EXPECT_TRUE(qktest::pumpUntil([&] { return web->isViewLoaded() && !web->webView()->isLoading(); }));
    EXPECT_EQ(web->webView()->lastStatusCode(), 200);
    return web;
  }

  std::string pageAddress() { return server().url(qktest::kSignOnPagePath) + "?user=" + user(); }
  const std::string& user() { return server().options().demo.user; }
  size_t userInfoReads() { return server().requestsTo("/v2/user/info/get").size(); }
};

// Only the main frame of the page's own origin (or of the configured page,
// or of the server) may hand over a session; any other sender changes
// nothing: no session stored, none tried, the page stays.
TEST_P(QKUserLoginWebViewHandlerTest, OnlyTheTrustedMainFrameSignsIn) {
  struct Case {
    const char* name;
    std::string frame;  // empty: the main frame's own address
    bool mainFrame;
    std::string configuredPage;
    bool signsIn;
  };
  const std::string page = pageAddress();
  const Case cases[] = {
      {"a frame inside the page", page, false, "", false},
      {"another site's main frame", "https://sso.example.net/page", true, "", false},
      {"the page's host on another port", "http://127.0.0.1:1/sso/page", true, "", false},
      {"another scheme", "https" + page.substr(page.find(':')), true, "", false},
      {"the configured page's origin", "https://login.example.org/done", true,
       "https://login.example.org/start", true},
      {"the page itself", "", true, "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearLogin();
    opened().clear();
    platform::NSUserDefaults::standardUserDefaults()->setObject(
        c.configuredPage.empty() ? std::optional<Json>() : Json(c.configuredPage),
        QKNetWork::kEntSSOUrlDefaultsKey);
    QKNetWork::shardstance()->setSessionid(std::nullopt);
    auto web = openPage(page);
    ASSERT_TRUE(web);
    const std::string body = qktest::signOnPageMessageBody(web->webView()->pageText());
    ASSERT_FALSE(body.empty());
    const std::string session = Json::parse(body)["session"].get<std::string>();
    const size_t readsBefore = userInfoReads();

    EXPECT_TRUE(web->webView()->receiveScriptMessage(
        QKUserLoginWebViewHandler::kLoginOkMessage, body,
        c.frame.empty() ? nullptr : platform::NSURL::URLWithString(c.frame), c.mainFrame));
    if (c.signsIn) {
      // Through the gesture lock, no pattern set, to the home screen.
      ASSERT_TRUE(qktest::pumpUntil([&] { return login_screen_testing::isHomeScreen(shownScreen()); }));
      EXPECT_TRUE(opened().empty());
      EXPECT_EQ(QKSessionItems::read(QKUserLoginWebViewHandler::kAutoLoginSessionItem), session);
      EXPECT_EQ(QKNetWork::shardstance()->sessionid(), session);
      EXPECT_GT(userInfoReads(), readsBefore);
    } else {
      qktest::pumpUntilIdle();
      EXPECT_EQ(shownScreen(), web);
      EXPECT_TRUE(opened().empty());
      EXPECT_EQ(QKSessionItems::read(QKUserLoginWebViewHandler::kAutoLoginSessionItem), std::nullopt);
      EXPECT_NE(QKNetWork::shardstance()->sessionid(), session);
      EXPECT_EQ(userInfoReads(), readsBefore);
    }
  }
  platform::NSUserDefaults::standardUserDefaults()->setObject(std::nullopt,
                                                              QKNetWork::kEntSSOUrlDefaultsKey);
}

// A session the server does not know is shown as its error and does not
// sign in; "ThirdSetPwd" from the page goes back, from a frame it does not.
TEST_P(QKUserLoginWebViewHandlerTest, ARefusedSessionStaysAndSetPasswordGoesBack) {
  auto web = openPage(pageAddress());
  ASSERT_TRUE(web);
  EXPECT_TRUE(web->webView()->receiveScriptMessage(QKUserLoginWebViewHandler::kLoginOkMessage,
                                                   R"({"session":"no-such-session","s":"x"})"));
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_TRUE(opened().empty());
  EXPECT_EQ(shownScreen(), web);

  // Names the handler did not register reach nobody.
  EXPECT_FALSE(web->webView()->receiveScriptMessage("ThirdLoginFail", "{}"));

  EXPECT_TRUE(web->webView()->receiveScriptMessage(QKUserLoginWebViewHandler::kSetPasswordMessage, "",
                                                   web->requestURL(), false));
  qktest::pumpUntilIdle();
  EXPECT_EQ(shownScreen(), web);
  EXPECT_TRUE(web->webView()->receiveScriptMessage(QKUserLoginWebViewHandler::kSetPasswordMessage, ""));
  qktest::pumpUntilIdle();
  EXPECT_EQ(opened(), (std::vector<std::string>{"web popBack"}));
  EXPECT_TRUE(std::dynamic_pointer_cast<QKUserLoginViewControllerVersionPrivate>(shownScreen()));
}

// The "Set up" button shows only when the sign-on page is the only way in,
// and opens the enterprise settings.
TEST_P(QKUserLoginWebViewHandlerTest, SetUpShowsForTheSignOnOnlyTypes) {
  struct Case {
    std::optional<std::string> type;
    bool setUp;
  };
  const Case cases[] = {{"sso_redirect", true}, {"sso_halvex", true}, {"password", false}, {std::nullopt, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type.value_or("none"));
    platform::NSUserDefaults::standardUserDefaults()->setObject(c.type ? Json(*c.type) : std::optional<Json>(),
                                                                QKNetWork::kSSOLoginTypeDefaultsKey);
    auto items =
        std::make_shared<QKUserLoginWebViewHandler>(qktest::processUser())->addBarButtonItems();
    // Elsewhere it asks nothing of the bar.
    ASSERT_EQ(items.has_value(), c.setUp);
    if (c.setUp) {
      ASSERT_EQ(items->size(), 1u);
      EXPECT_EQ(items->front()->title(), QKUnity::getLocalizedString("Set up"));
    }
  }

  platform::NSUserDefaults::standardUserDefaults()->setObject(Json("sso_redirect"),
                                                              QKNetWork::kSSOLoginTypeDefaultsKey);
  auto web = openPage(pageAddress());
  ASSERT_TRUE(web);
  auto setUp = web->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(setUp);
  setUp->sendAction();
  qktest::pumpUntilIdle();
  EXPECT_TRUE(login_screen_testing::isSettingScreen(shownScreen()));
}

INSTANTIATE_TEST_SUITE_P(Private, QKUserLoginWebViewHandlerTest, ::testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace sign_on_page_test
