#include "account/verify/QKSMSOAuthViewController.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "testing/login/LoginScreenTest.h"
#include "account/verify/QKCountDown.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIViewSnapshot.h"

namespace second_verification_test {

using login_screen_testing::HomeStandIn;
using login_screen_testing::LoginScreenTest;
using qktest::RefEdition;

class QKSMSOAuthViewControllerTest : public LoginScreenTest {
 protected:
  void SetUp() override {
    LoginScreenTest::SetUp();
    QKCountDownManager::manager().removeCountDownWithKey(QKSMSOAuthViewController::kCountDownKey);
    server().setState("captcha_users", Json::array({user()}));
    server().setState("captcha_rotate_token", true);
  }
  void TearDown() override {
    QKCountDownManager::manager().removeCountDownWithKey(QKSMSOAuthViewController::kCountDownKey);
    LoginScreenTest::TearDown();
  }

  const std::string& user() { return server().options().demo.user; }

  // The verification as the login screen opens it: a password login the
  // server holds back, then the screen's own first send.
  std::shared_ptr<QKSMSOAuthViewController> openVerification() {
    QKHUDHelper::resetToastRecordForTesting();
    auto login = showLogin();
    if (!login) return nullptr;
    login->nameInputCell()->setText(user());
    login->passInputCell()->setText(server().options().demo.password);
    EXPECT_TRUE(qktest::tap(login->loginButton()));
    std::shared_ptr<QKSMSOAuthViewController> screen;
    EXPECT_TRUE(qktest::pumpUntil([&] {
      screen = std::dynamic_pointer_cast<QKSMSOAuthViewController>(shownScreen());
      return screen != nullptr;
    }));
    if (!screen) return nullptr;
    window()->layoutIfNeeded();
    // The send's answer shows as a toast or as the panel.
    EXPECT_TRUE(qktest::pumpUntil([&] {
      return QKHUDHelper::lastToastMessage().has_value() || !screen->errorView()->isHidden();
    }));
    EXPECT_EQ(sends(), 1u);
    qktest::pumpUntilIdle();
    return screen;
  }

  size_t sends() { return server().requestsTo("/v2/user/captche_send").size(); }

  std::string sendTitle(QKSMSOAuthViewController& screen) {
    return screen.sendCodeButton()->titleForState(platform::UIControlStateNormal).value_or("");
  }
};

// The first code goes out on load; the screen counts 60 s down (59 at once,
// the end 59 s later), then offers a new code, and a typed code signs in.
TEST_P(QKSMSOAuthViewControllerTest, SendsOnLoadCountsDownAndVerifies) {
  auto screen = openVerification();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), QKUnity::getLocalizedString("Secondary verification"));
  EXPECT_EQ(screen->oauthTypeLabel()->text(), "SMS");
  EXPECT_EQ(screen->vantorToken(), "vt-1-" + user());
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "The code was sent.");

  {
    platform::ManualClock clock;
    // The countdown started with the send, before the clock was stepped.
    screen->sendCodeButton()->countDown()->stop();
    screen->sendCodeButton()->startCountDown();
    const std::string counting = QKUnity::getLocalizedString("Resend %.0f s later");
    auto filled = [&](int seconds) {
      std::string text = counting;
      text.replace(text.find("%.0f"), 4, std::to_string(seconds));
      return text;
    };
    EXPECT_EQ(sendTitle(*screen), filled(59));
    EXPECT_FALSE(screen->sendCodeButton()->isEnabled());
    EXPECT_FALSE(qktest::tap(screen->sendCodeButton()));
    clock.advanceSeconds(58);
    EXPECT_EQ(sendTitle(*screen), filled(1));
    clock.advanceSeconds(1);
    EXPECT_EQ(sendTitle(*screen), QKUnity::getLocalizedString("verification sms"));
    EXPECT_TRUE(screen->sendCodeButton()->isEnabled());
  }

  // A second code, under the token of the first send; the verification
  // carries the latest token.
  ASSERT_TRUE(qktest::tap(screen->sendCodeButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->vantorToken() == "vt-2-" + user(); }));
  EXPECT_EQ(server().requestsTo("/v2/user/captche_send").back().parameter("vantor_token"),
            "vt-1-" + user());

  // A wrong code: the server's message, the form stays with the typed code.
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(qktest::typeText(*screen->smsCodeTextField(), "000000"));
  ASSERT_TRUE(qktest::tap(screen->loginButton()));
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "The code is wrong.");
  EXPECT_EQ(screen->smsCodeTextField()->text(), "000000");

  screen->smsCodeTextField()->setText("135790");
  ASSERT_TRUE(qktest::tap(screen->loginButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return login_screen_testing::isHomeScreen(shownScreen()); }));
  auto verify = server().requestsTo("/v2/user/captche_verify").back();
  EXPECT_EQ(verify.parameter("vantor_token"), "vt-2-" + user());
  EXPECT_EQ(QKLoginModel::shardStance().isLogin, "1");
}

// The first send's refusals: 404 replaces the form by the error panel,
// whose button goes back to the login; 403 names the channel and says why.
TEST_P(QKSMSOAuthViewControllerTest, TheFirstSendsRefusalsShowThePanelOrTheChannel) {
  struct Case {
    const char* name;
    std::function<void(qktest::RefServer&)> prepare;
    bool panel;
    std::string toast;
    std::string channel;
  };
  const Case cases[] = {
      {"unreachable user (404)",
       [this](qktest::RefServer& s) { s.setState("captcha_unreachable_users", Json::array({user()})); },
       true, "", ""},
      {"send limit reached (403)",
       [](qktest::RefServer& s) {
         s.setState("captcha_send_limit", 0);
         s.setState("captcha_app_name", "WeCom");
       },
       false, "Too many codes were sent; try again later.", "WeCom"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clearLogin();
    server().setState("captcha_unreachable_users", nullptr);
    server().setState("captcha_send_limit", nullptr);
    server().setState("captcha_app_name", nullptr);
    server().setState("captcha_sends", nullptr);
    server().setState("vantor_token", nullptr);
    server().clearRequests();
    c.prepare(server());
    auto screen = openVerification();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->errorView()->isHidden(), !c.panel);
    EXPECT_EQ(screen->backgroundView()->isHidden(), c.panel);
    EXPECT_EQ(QKHUDHelper::lastToastMessage().value_or(""), c.toast);
    EXPECT_EQ(screen->oauthTypeLabel()->text(), c.channel);
    // No countdown after a refused send: the user may ask again.
    EXPECT_NE(screen->sendCodeButton()->countState(), QKCountDownButtonCountStateCounting);
    if (c.panel) {
      window()->layoutIfNeeded();
      const auto tree = screen->view()->describeTree();
      EXPECT_NE(tree.find(QKUnity::getLocalizedString("Verification code send failed")), std::string::npos);
      const std::string path = ::testing::TempDir() + "/second-verification-panel.png";
      EXPECT_EQ(platform::writeViewPNG(*window(), path, 2), std::nullopt);
      ASSERT_TRUE(qktest::tap(screen->changeButton()));
      EXPECT_TRUE(std::dynamic_pointer_cast<QKUserLoginViewControllerVersionPrivate>(shownScreen()));
    }
  }
}

// A verification the channel cannot reach (404) also shows the panel.
TEST_P(QKSMSOAuthViewControllerTest, AVerificationAnswered404ShowsThePanel) {
  auto screen = openVerification();
  ASSERT_TRUE(screen);
  const std::string form = ::testing::TempDir() + "/second-verification.png";
  window()->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window(), form, 2), std::nullopt);
  server().injectFault("/v2/user/captche_verify", qktest::RefFault::withStatus(404));
  screen->loginButtonTaped();  // an empty code goes to the server as it is
  ASSERT_TRUE(qktest::pumpUntil([&] { return !screen->errorView()->isHidden(); }));
  EXPECT_EQ(server().requestsTo("/v2/user/captche_verify").back().parameter("captcha"), "");
  EXPECT_TRUE(screen->backgroundView()->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Private, QKSMSOAuthViewControllerTest, ::testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace second_verification_test
