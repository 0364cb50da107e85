#include "account/login/QKLoginMoreHelper.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/NSURL.h"
#include "testing/facade/HandedUser.h"
#include "testing/login/LoginScreenTest.h"

namespace more_login_test {

using login_screen_testing::HomeStandIn;
using login_screen_testing::LoginScreenTest;
using login_screen_testing::WebStandIn;
using qktest::RefEdition;

class QKLoginMoreHelperTest : public LoginScreenTest {
 protected:
  QKLoginMoreHelper& helper() { return QKLoginMoreHelper::shareInstance(); }

  std::optional<std::string> openedAddress() {
    auto web = std::dynamic_pointer_cast<WebStandIn>(shownScreen());
    if (!web || !web->requestURL()) return std::nullopt;
    return web->requestURL()->absoluteString();
  }
};

// The list is kept as the defaults can hold it: nulls inside entries and
// null entries left out; no list, or an empty one, is no more-login.
TEST_P(QKLoginMoreHelperTest, StoresWhatTheDefaultsCanHold) {
  helper().store(Json::array({
      {{"name", "Page"}, {"url", nullptr}, {"defaultLogin", true}},
      nullptr,
      {{"name", "Other"}, {"serviceType", "feishu"}, {"url", "https://other.example"}},
  }));
  const Json expected = Json::array({
      {{"name", "Page"}, {"defaultLogin", true}},
      {{"name", "Other"}, {"serviceType", "feishu"}, {"url", "https://other.example"}},
  });
  EXPECT_EQ(helper().loginMoreConfigs(), expected);
  helper().reloadFromDefaultsForTesting();
  EXPECT_EQ(helper().loginMoreConfigs(), expected);
  EXPECT_TRUE(helper().isHaveMoreLoginType());

  const std::optional<Json> nothing[] = {std::nullopt, Json::array(), Json::object(), Json("text")};
  for (const auto& value : nothing) {
    SCOPED_TRACE(value ? value->dump() : "none");
    helper().store(expected);
    helper().store(value);
    EXPECT_FALSE(helper().isHaveMoreLoginType());
    helper().reloadFromDefaultsForTesting();
    EXPECT_FALSE(helper().isHaveMoreLoginType());
  }
}

// The enterprise's default page opens over the login screen: the first
// default entry with an address that is not one of the app-started kinds.
TEST_P(QKLoginMoreHelperTest, OpensTheFirstDefaultWebEntry) {
  struct Case {
    const char* name;
    Json configs;
    std::optional<std::string> opened;
  };
  const Case cases[] = {
      {"no default", Json::array({{{"url", "https://a.example"}}}), std::nullopt},
      {"a default that starts from its button",
       Json::array({{{"serviceType", "corp_wx"}, {"url", "https://wx.example"}, {"defaultLogin", true}}}),
       std::nullopt},
      {"a default without address", Json::array({{{"defaultLogin", true}, {"url", ""}}}), std::nullopt},
      {"the default given as text",
       Json::array({{{"url", "https://a.example"}}, {{"url", "https://b.example"}, {"defaultLogin", "true"}}}),
       "https://b.example"},
      {"two defaults",
       Json::array({{{"serviceType", "dingding"}, {"url", "https://ding.example"}, {"defaultLogin", true}},
                    {{"serviceType", "feishu"}, {"url", "https://first.example"}, {"defaultLogin", 1}},
                    {{"url", "https://second.example"}, {"defaultLogin", true}}}),
       "https://first.example"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearLogin();
    helper().store(c.configs);
    auto login = showLogin();
    ASSERT_TRUE(login);
    EXPECT_EQ(helper().openLoginMoreFromLoginPage(true, login->signIn(), login->userContext()),
              c.opened.has_value());
    qktest::pumpUntilIdle();
    EXPECT_EQ(openedAddress(), c.opened);
    if (c.opened) {
      auto web = std::dynamic_pointer_cast<WebStandIn>(shownScreen());
      EXPECT_EQ(web->navBarStyle(), 0);
      ASSERT_EQ(web->handlers().size(), 1u);
    } else {
      EXPECT_EQ(shownScreen(), login);
    }
  }
}

// Away from the login screen (after a logout), the page opens over a new
// login screen that shows the last user.
TEST_P(QKLoginMoreHelperTest, AwayFromTheLoginScreenALoginScreenComesUnderThePage) {
  helper().store(Json::array({{{"url", "https://page.example/sso"}, {"defaultLogin", true}}}));
  window()->setRootViewController(std::make_shared<HomeStandIn>());
  window()->makeKeyAndVisible();
  ASSERT_TRUE(helper().openLoginMoreFromLoginPage(false, QKLoginSignIn{}, qktest::processUser()));
  qktest::pumpUntilIdle();
  EXPECT_EQ(openedAddress(), "https://page.example/sso");
  auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(window()->rootViewController());
  ASSERT_TRUE(navigation);
  ASSERT_EQ(navigation->viewControllers().size(), 2u);
  EXPECT_TRUE(std::dynamic_pointer_cast<QKUserLoginViewControllerVersionPrivate>(
      navigation->viewControllers().front()));
}

INSTANTIATE_TEST_SUITE_P(Private, QKLoginMoreHelperTest, ::testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace more_login_test
