#include "account/login/QKUserLoginViewControllerVersionPrivate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "testing/login/LoginScreenTest.h"
#include "testing/refserver/RefReplyForms.h"
#include "account/session/QKUserHistory.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UIStatusBar.h"
#include "platform/ui/UIViewSnapshot.h"

// The stand-ins of the fixture, registered once for the folder's tests.
namespace login_screen_testing {
QK_CLASS(HomeStandIn, platform::UIViewController, QKHomeViewControllerProtocolVersionPrivate,
         QKHomeViewControllerProtocolVersionPublic);
QK_CLASS(SettingStandIn, platform::UIViewController,
         QKEnterpriseSettingControllerProtocolVersionPrivate,
         QKEnterpriseSettingControllerProtocolVersionPublic);
QK_CLASS(WebStandIn, platform::UIViewController, QKWebViewControllerProtocol);
}  // namespace login_screen_testing

namespace private_login_test {

using login_screen_testing::HomeStandIn;
using login_screen_testing::LoginScreenTest;
using login_screen_testing::SettingStandIn;
using login_screen_testing::WebStandIn;
using qktest::RefEdition;

class QKUserLoginViewControllerVersionPrivateTest : public LoginScreenTest {
 protected:
  std::vector<std::string> rowKinds(QKUserLoginViewControllerVersionPrivate& screen) {
    std::vector<std::string> kinds;
    auto& table = *screen.tableView();
    for (long row = 0; row < table.numberOfRowsInSection(0); ++row) {
      auto cell = table.dataSource()->tableViewCellForRowAtIndexPath(table, {0, row});
      kinds.push_back(cell ? std::string(platform::Runtime::classOf(*cell)->name()) : "none");
      EXPECT_EQ(table.delegate()->tableViewHeightForRowAtIndexPath(table, {0, row}), 58);
    }
    return kinds;
  }

  static bool type(QKLoginInputTableViewCell& cell, const std::string& text) {
    return qktest::typeText(*cell.inputTextField(), text);
  }

  // Types the demo account and taps the login button.
  void signIn(QKUserLoginViewControllerVersionPrivate& screen, const std::string& password) {
    EXPECT_TRUE(type(*screen.nameInputCell(), server().options().demo.user));
    EXPECT_TRUE(type(*screen.passInputCell(), password));
    EXPECT_TRUE(qktest::tap(screen.loginButton()));
  }
};

// Rows follow the server's directory domains; the last user is filled in.
TEST_P(QKUserLoginViewControllerVersionPrivateTest, ShowsTheDomainRowOnlyWhileTheServerOffersDomains) {
  QKLoginModel::shardStance().userName = "last-user";
  auto screen = showLogin();
  ASSERT_TRUE(screen);
  EXPECT_EQ(rowKinds(*screen), (std::vector<std::string>{"QKLoginNameInputTableViewCell",
                                                         "QKLoginPasswordInputTableViewCell"}));
  EXPECT_EQ(screen->nameInputCell()->text(), "last-user");
  EXPECT_TRUE(window()->rootViewController()->isViewLoaded());
  auto navigation = screen->navigationController();
  EXPECT_TRUE(navigation->isNavigationBarHidden());

  offerDomains();
  screen->viewDidAppear(false);  // the next appearance reloads the domains
  ASSERT_TRUE(qktest::pumpUntil([&] { return rowKinds(*screen).size() == 3; }));
  EXPECT_EQ(rowKinds(*screen).front(), "QKLoginDomainSelectTableViewCell");
  // The server preselects its first domain.
  EXPECT_EQ(screen->domainCell()->text(), "Head office");
}

// The keyboard needs no click first: typing goes to the account, or to the
// password when the last user is filled in; Tab and Return then sign in.
TEST_P(QKUserLoginViewControllerVersionPrivateTest, TypingAtOnceGoesToTheFirstEmptyField) {
  for (const bool lastUser : {false, true}) {
    SCOPED_TRACE(lastUser ? "the last user filled in" : "no last user");
    if (auto editing = platform::UIView::currentFirstResponder()) (void)editing->resignFirstResponder();
    if (lastUser) QKLoginModel::shardStance().userName = "last-user";
    auto screen = showLogin();
    ASSERT_TRUE(screen);
    platform::UIInputRouter router;
    router.text("typed");
    if (lastUser) {
      EXPECT_EQ(screen->nameInputCell()->text(), "last-user");
      EXPECT_EQ(screen->passInputCell()->text(), "typed");
    } else {
      EXPECT_EQ(screen->nameInputCell()->text(), "typed");
      EXPECT_FALSE(screen->passInputCell()->inputTextField()->isFirstResponder());
    }
    clearLogin();
  }
}

// Bottom links: "Set up" alone in the middle, or "Set up" and "More" side by
// side; "Set up" pushes the settings with the bar shown.
TEST_P(QKUserLoginViewControllerVersionPrivateTest, LaysOutTheBottomLinksByTheMoreLoginList) {
  auto screen = showLogin();
  ASSERT_TRUE(screen);
  const double width = screen->view()->bounds().size.width;
  EXPECT_TRUE(screen->moreLoginButton()->isHidden());
  EXPECT_EQ(screen->settingButton()->frame().midX(), width / 2);
  EXPECT_NE(screen->settingButton()->describeTree().find("Set up"), std::string::npos);

  QKLoginMoreHelper::shareInstance().store(
      Json::array({{{"name", "Enterprise page"}, {"url", server().url("/sso/page")}}}));
  screen->viewWillAppear(false);
  window()->layoutIfNeeded();
  EXPECT_FALSE(screen->moreLoginButton()->isHidden());
  EXPECT_EQ(screen->settingButton()->frame().minX(), 0);
  EXPECT_EQ(screen->moreLoginButton()->frame().maxX(), width);
  EXPECT_NE(screen->moreLoginButton()->describeTree().find("More"), std::string::npos);

  ASSERT_TRUE(qktest::tap(screen->settingButton()));
  qktest::pumpUntilIdle();
  EXPECT_TRUE(login_screen_testing::isSettingScreen(shownScreen()));
  EXPECT_FALSE(screen->navigationController()->isNavigationBarHidden());
  screen->navigationController()->popViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  EXPECT_TRUE(screen->navigationController()->isNavigationBarHidden());
}

// The header collapses as the table scrolls up and ignores pulling down;
// it stays pinned: its content moves down by the distance scrolled.
TEST_P(QKUserLoginViewControllerVersionPrivateTest, TheHeaderCollapsesWhileTheTableScrollsUp) {
  auto screen = showLogin();
  ASSERT_TRUE(screen);
  auto header = screen->loginHeaderView();
  ASSERT_TRUE(header);
  EXPECT_EQ(header->frame().size.height, 236);
  EXPECT_EQ(header->minHeihgt(), platform::statusBarFrame().size.height + 64);
  auto& table = *screen->tableView();
  table.setContentOffset({0, header->offsetHeight() / 2});
  header->layoutIfNeeded();
  EXPECT_EQ(header->containerView()->frame().minY(), header->offsetHeight() / 2);
  EXPECT_DOUBLE_EQ(header->personLogoImageView()->transform().a, 0.75);
  table.setContentOffset({0, header->offsetHeight()});
  EXPECT_DOUBLE_EQ(header->personLogoImageView()->transform().a, 0.5);
  EXPECT_EQ(header->companyTitleLabel()->font()->pointSize(), 17);
  table.setContentOffset({0, -40});
  EXPECT_DOUBLE_EQ(header->personLogoImageView()->transform().a, 0.5);
  EXPECT_TRUE(header->personTitleImageView()->isHidden());  // never in this edition
}

// Empty inputs are refused before any request; a refused password shows
// the server's message and keeps the inputs.
TEST_P(QKUserLoginViewControllerVersionPrivateTest, RefusesEmptyInputsAndShowsTheServersRefusal) {
  auto screen = showLogin();
  ASSERT_TRUE(screen);
  server().clearRequests();
  struct Case {
    const char* name;
    std::string user;
    std::string password;
    std::string toast;
  };
  const Case cases[] = {
      {"no name", "", "secret", QKUnity::getLocalizedString("Username can not be empty")},
      {"no password", "demo", "", QKUnity::getLocalizedString("password can not be blank")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen->nameInputCell()->setText(c.user);
    screen->passInputCell()->setText(c.password);
    screen->loginButtonTaped();
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), c.toast);
  }
  // The screen's appearance asks for the domains, which may come in late.
  EXPECT_TRUE(server().requestsTo("/v2/user/login").empty());

  // Deleting the name empties the password; the button waits for both.
  screen->nameInputCell()->setText("demo");
  screen->passInputCell()->setText("secret");
  EXPECT_TRUE(screen->loginButton()->isEnabled());
  screen->nameInputCell()->setText("");
  EXPECT_EQ(screen->passInputCell()->text(), "");
  EXPECT_FALSE(screen->loginButton()->isEnabled());

  QKHUDHelper::resetToastRecordForTesting();
  signIn(*screen, "wrong-password");
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "The user name or the password is wrong.");
  EXPECT_EQ(shownScreen(), screen);
  EXPECT_EQ(screen->nameInputCell()->text(), server().options().demo.user);
}

// Signing in with or without a directory domain reaches home; the name is
// remembered without its password.
TEST_P(QKUserLoginViewControllerVersionPrivateTest, SignsInWithOrWithoutADomainAndGoesHome) {
  struct Case {
    const char* name;
    bool domains;
    long chosen;  // list index in the domain row; -1 none
    std::optional<std::string> bindType;
  };
  const Case cases[] = {
      {"no domains", false, -1, std::nullopt},
      {"the server's first domain", true, -1, "sid-head"},
      {"normal login chosen", true, 0, std::nullopt},
      {"a domain index past the end", true, 7, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearLogin();
    server().setState("configs", nullptr);
    server().setState("domains", nullptr);
    if (c.domains) offerDomains();
    auto screen = showLogin();
    ASSERT_TRUE(screen);
    if (c.chosen >= 0) {
      auto& menu = *screen->domainCell()->domainMenu();
      screen->domainCell()->dropDownListMenuDidDismissWithItemAtIndex(menu, c.chosen);
      // Past the end: normal login, under its title, never an empty row.
      EXPECT_EQ(screen->domainCell()->text(), "Normal User Login");
    }
    server().clearRequests();
    signIn(*screen, server().options().demo.password);
    ASSERT_TRUE(qktest::pumpUntil([&] { return login_screen_testing::isHomeScreen(shownScreen()); }));
    EXPECT_EQ(QKLoginModel::shardStance().isLogin, "1");
    auto logins = server().requestsTo("/v2/user/login");
    ASSERT_FALSE(logins.empty());
    EXPECT_EQ(logins.back().parameter("timesid").value_or("?"), c.bindType.value_or(""));
    EXPECT_EQ(QKUserHistory::allUserNames(), std::vector<std::string>{server().options().demo.user});
    EXPECT_EQ(QKUserHistory::passwordForUserName(server().options().demo.user), "");
  }
}

// "captcha" continues on the second verification, which sends the first
// code by itself: the flag in each boolean form a server sends it in (the
// reference server varies it with its reply form).
TEST_P(QKUserLoginViewControllerVersionPrivateTest, AHeldBackLoginContinuesOnTheSecondVerification) {
  server().setState("captcha_users", Json::array({server().options().demo.user}));
  for (const qktest::RefReplyForm form : qktest::allRefReplyForms()) {
    SCOPED_TRACE(qktest::refReplyFormName(form));
    server().setReplyForm(form);
    server().clearRequests();
    auto screen = showLogin();
    ASSERT_TRUE(screen);
    signIn(*screen, server().options().demo.password);
    ASSERT_TRUE(qktest::pumpUntil([&] { return shownScreen() != screen; }))
        << "still on the login screen; toast " << QKHUDHelper::lastToastMessage().value_or("none");
    auto verify = shownScreen();
    EXPECT_EQ(std::string(platform::Runtime::classOf(*verify)->name()), "QKSMSOAuthViewController");
    EXPECT_EQ(verify->navigationController(), screen->navigationController());
    ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/user/captche_send").empty(); }));
    auto send = server().requestsTo("/v2/user/captche_send").front();
    EXPECT_EQ(send.parameter("user_slug"), server().options().demo.user);
    EXPECT_EQ(send.parameter("vantor_token"), "vt-0-" + server().options().demo.user);
    EXPECT_FALSE(screen->navigationController()->isNavigationBarHidden());
  }
  server().setReplyForm(qktest::RefReplyForm::Plain);
}

// The more-login sheet: web entries open the sign-on page with its
// handler; an entry without address does nothing.
TEST_P(QKUserLoginViewControllerVersionPrivateTest, TheMoreSheetOpensTheSignOnPage) {
  QKLoginMoreHelper::shareInstance().store(Json::array({
      {{"name", "Enterprise page"}, {"serviceType", "sso"}, {"url", server().url("/sso/page")}},
      {{"name", "Nowhere"}, {"serviceType", "other"}},
      {{"url", "https://nameless.example"}},
  }));
  auto screen = showLogin();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(qktest::tap(screen->moreLoginButton()));
  auto sheet = std::dynamic_pointer_cast<platform::UIAlertController>(screen->presentedViewController());
  ASSERT_TRUE(sheet);
  std::vector<std::string> titles;
  for (const auto& action : sheet->actions()) titles.push_back(action->title());
  EXPECT_EQ(titles, (std::vector<std::string>{"Cancel", "Enterprise page", "Nowhere"}));

  auto tapTitle = [](platform::UIAlertController& alert, const std::string& title) {
    for (const auto& action : alert.actions()) {
      if (action->title() == title) return alert.tapAction(action), true;
    }
    return false;
  };
  ASSERT_TRUE(tapTitle(*sheet, "Nowhere"));
  qktest::pumpUntilIdle();
  EXPECT_EQ(shownScreen(), screen);

  ASSERT_TRUE(qktest::tap(screen->moreLoginButton()));
  sheet = std::dynamic_pointer_cast<platform::UIAlertController>(screen->presentedViewController());
  ASSERT_TRUE(sheet);
  ASSERT_TRUE(tapTitle(*sheet, "Enterprise page"));
  qktest::pumpUntilIdle();
  auto web = std::dynamic_pointer_cast<WebStandIn>(shownScreen());
  ASSERT_TRUE(web);
  EXPECT_EQ(web->requestURL()->absoluteString(), server().url("/sso/page"));
  EXPECT_EQ(web->navBarStyle(), 0);
  ASSERT_EQ(web->handlers().size(), 1u);
  EXPECT_EQ(web->handlers().front()->jsListnerStrings(),
            (std::vector<std::string>{"ThirdLoginOk", "ThirdSetPwd"}));
}

// The screen as a person sees it: header, rows, button and links where the
// view tree says, written by the drawing layer.
TEST_P(QKUserLoginViewControllerVersionPrivateTest, DrawsTheLoginScreen) {
  offerDomains();
  QKLoginMoreHelper::shareInstance().store(
      Json::array({{{"name", "Enterprise page"}, {"url", server().url("/sso/page")}}}));
  QKLoginModel::shardStance().userName = "demo";
  auto screen = showLogin();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(qktest::pumpUntil([&] { return rowKinds(*screen).size() == 3; }));
  screen->tableView()->reloadData();
  window()->layoutIfNeeded();
  const auto tree = window()->describeTree();
  for (const char* text : {"Head office", "demo", "Set up", "More", "Log in"}) {
    EXPECT_NE(tree.find(text), std::string::npos) << text;
  }
  const std::string path = ::testing::TempDir() + "/private-login-screen.png";
  EXPECT_EQ(platform::writeViewPNG(*window(), path, 2), std::nullopt);
  EXPECT_TRUE(std::filesystem::exists(path));

  // The remembered names drop down under the name row, over the rest.
  QKUserHistory::recordHistoryForUser(Json{{"demo", ""}, {"alice@example.org", ""}});
  ASSERT_TRUE(qktest::tap(screen->nameInputCell()->rightButton()));
  EXPECT_TRUE(qktest::pumpUntil([&] {
    auto menu = screen->nameInputCell()->userMenu();
    return menu->superview() && menu->tableView()->alpha() == 1;
  }));
  window()->layoutIfNeeded();
  EXPECT_NE(window()->describeTree().find("alice@example.org"), std::string::npos);
  const std::string names = ::testing::TempDir() + "/private-login-names.png";
  EXPECT_EQ(platform::writeViewPNG(*window(), names, 2), std::nullopt);
  // The list lies over the password field: what a finger finds there is the
  // list, not the field under it.
  const auto& list = *screen->nameInputCell()->userMenu()->tableView();
  const auto& field = *screen->passInputCell()->inputTextField();
  const auto listFrame = list.convertRectToView(list.bounds(), window().get());
  const auto fieldFrame = field.convertRectToView(field.bounds(), window().get());
  ASSERT_GT(listFrame.maxY(), fieldFrame.minY()) << "the list reaches down over the field";
  const platform::CGPoint over{fieldFrame.midX(), (fieldFrame.minY() + std::min(fieldFrame.maxY(), listFrame.maxY())) / 2};
  bool inList = false;
  for (auto view = window()->hitTest(over, nullptr); view; view = view->superview()) inList |= view.get() == &list;
  EXPECT_TRUE(inList) << "the list is in front of the password field";
  // Nothing of the field shows half under the list's end.
  EXPECT_TRUE(field.isHidden()) << "the password field's text shows under the list";
  screen->nameInputCell()->dismissMenu();
  EXPECT_FALSE(field.isHidden());
}

INSTANTIATE_TEST_SUITE_P(Private, QKUserLoginViewControllerVersionPrivateTest,
                         ::testing::Values(RefEdition::Private), qktest::editionTestName);

}  // namespace private_login_test
