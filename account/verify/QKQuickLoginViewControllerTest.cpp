/*
 * Drives the fast login and international login screens through their controls and checks the
 * requests that reach the test server. Both tests cover how the area code changes the number sent:
 * as typed with "+86", joined with a hyphen otherwise. The shared fixture registers the login
 * service and puts each screen on a navigation stack in a visible window.
 */
#include "account/verify/QKQuickLoginViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "account/verify/QKCountDown.h"
#include "account/verify/QKInternationalViewController.h"
#include "account/verify/QKSMSValidateViewController.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/Edition.h"
#include "testing/facade/HandedUser.h"
#include "testing/login/LoginScreenTest.h"

namespace phone_login_test {

using login_screen_testing::LoginScreenTest;
using qktest::RefEdition;

class PhoneLoginTest : public LoginScreenTest {
 protected:
  void SetUp() override {
    LoginScreenTest::SetUp();
    // The login service is reached by protocol name, so the registration has to be in place before
    // a test taps a login button.
    QKMediator::sharedInstance().registerServiceWithProtocol(
        platform::Runtime::protocolNamed("QKAuthorizeServiceProtocolVersionPublic"),
        platform::Runtime::classNamed("QKAuthorizeServiceVersionPublic"));
  }
  // Pushes the screen over a plain root controller, so it has a navigation controller to push
  // onto, then lays out and pumps until idle so that its first load is done before the test
  // touches it.
  template <class Screen>
  std::shared_ptr<Screen> show() {
    auto screen = std::make_shared<Screen>(qktest::processUser());
    window()->setRootViewController(std::make_shared<platform::UINavigationController>(
        std::make_shared<platform::UIViewController>()));
    window()->makeKeyAndVisible();
    std::dynamic_pointer_cast<platform::UINavigationController>(window()->rootViewController())
        ->pushViewController(screen, false);
    window()->layoutIfNeeded();
    qktest::pumpUntilIdle();
    return screen;
  }
  static void setArea(QKInternationalNumberCell& cell, const std::string& area) { cell.changAreaCodeButtonTitle(area); }

  qktest::EditionScope edition_{"VersionPublic"};
};

// With "+86" only a mainland number enables the request; with another area
// code any number does, and it is sent as the code, a hyphen and the number.
TEST_P(PhoneLoginTest, FastLoginEnablesBySAreaCodeAndSendsTheJoinedNumber) {
  struct Case {
    std::string area;
    std::string typed;
    bool enabled;
  };
  // Under "+86", ten digits are one short, twelve are one too many and letters fail. Under "+1" a
  // single digit passes, while empty text fails under either code.
  const Case cases[] = {
      {"+86", "1312345678", false}, {"+86", "13123456789", true}, {"+86", "131234567890", false},
      {"+86", "13a", false},        {"+1", "5", true},            {"+1", "", false},
  };
  auto screen = show<QKQuickLoginViewController>();
  auto& cell = *screen->cellPhoneNumberInputCell();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.area + " " + c.typed);
    // The area is set before the text because only a change of the number runs the enabling rule.
    setArea(cell, c.area);
    cell.setText(c.typed);
    EXPECT_EQ(screen->requestVerificationCodeButton()->isEnabled(), c.enabled);
  }
  // Countdowns are kept by a shared manager under operation and number; removing this one ensures
  // that the count seen at the end was started by this test.
  QKCountDownManager::manager().removeCountDownWithKey("kQKCountDownButtonKeySMSCode_codeOperation1_+1-5550100");
  setArea(cell, "+1");
  // The last case left the field empty, so typing gives exactly these digits.
  ASSERT_TRUE(qktest::typeText(*cell.inputTextField(), "5550100"));
  const std::string path = ::testing::TempDir() + "/fast-login.png";
  EXPECT_EQ(platform::writeViewPNG(*window(), path, 2), std::nullopt);
  ASSERT_TRUE(qktest::tap(screen->requestVerificationCodeButton()));
  std::shared_ptr<QKSMSValidateViewController> sms;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return (sms = std::dynamic_pointer_cast<QKSMSValidateViewController>(shownScreen())) != nullptr;
  }));
  const auto sent = server().requestsTo("/v2/captcha/sendsms").back();
  EXPECT_EQ(sent.parameter("mobile"), "+1-5550100");
  EXPECT_EQ(sent.parameter("op_type"), "1");
  EXPECT_EQ(sms->mobileNumber(), "+1-5550100");
  EXPECT_EQ(sms->sendCodeButton()->countState(), QKCountDownButtonCountStateCounting);
}

// International login: the key is the number as typed with "+86", else
// joined; a refusal shows the message and keeps a hidden password hidden.
TEST_P(PhoneLoginTest, InternationalLoginSendsTheKeyAndKeepsThePasswordHidden) {
  auto screen = show<QKInternationalViewController>();
  auto& cell = *screen->cellPhoneNumberInputCell();
  EXPECT_FALSE(screen->loginButton()->isEnabled());
  for (const auto& [area, key] : {std::pair{"+86", "12345"}, std::pair{"+44", "+44-12345"}}) {
    SCOPED_TRACE(area);
    // Clears the toast of the previous round; otherwise the wait below would end at once, before
    // this round's answer.
    QKHUDHelper::resetToastRecordForTesting();
    setArea(cell, area);
    cell.setText("12345");
    ASSERT_TRUE(qktest::typeText(*screen->passInputCell()->inputTextField(), "x"));
    ASSERT_TRUE(qktest::tap(screen->loginButton()));
    ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
    // The last request is taken because the second round finds the first one still recorded.
    EXPECT_EQ(server().requestsTo("/v2/user/login_new").back().parameter("loginkey"), key);
    EXPECT_FALSE(screen->passInputCell()->isShowPass());
  }
}

INSTANTIATE_TEST_SUITE_P(Public, PhoneLoginTest, ::testing::Values(RefEdition::Public),
                         [](const auto&) { return std::string("Public"); });

}  // namespace phone_login_test
