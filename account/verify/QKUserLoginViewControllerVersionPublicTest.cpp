/*
 * Drives the public edition's login screen from the outside: it types into the screen's cells,
 * taps its buttons, then checks the screen on show, the last toast and the requests the reference
 * server recorded. The server's answers are scripted through named states such as "login_errors",
 * which must be set before the tap that meets them. The service container, countdown registry,
 * settings, toast record and GuestRefusals counters outlive a single screen, so the fixture or the
 * test that depends on them puts them into a known state first. Answers arrive asynchronously and
 * are awaited with pumpUntil, while countdowns and delays are stepped with ManualClock.
 */
#include "account/verify/QKUserLoginViewControllerVersionPublic.h"
#include "analytics/QKAnalysis.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "account/manager/QKAuthorizeService.h"
#include "account/verify/QKCountDown.h"
#include "account/verify/QKDeviceBindAlertView.h"
#include "account/verify/QKQuickLoginViewController.h"
#include "account/verify/QKResetPasswordSuccessViewController.h"
#include "account/verify/QKSMSValidateViewController.h"
#include "app/config/QKCustomManager.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMServiceManager.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/login/LoginScreenTest.h"
#include "testing/refserver/RefDemoCodeLogin.h"
#include "testing/refserver/RefWebPages.h"
#include "transport/ErrorInfo.h"

namespace public_login_test {

// The login service, with the guest sign-ins whose numbers are listed
// refused as a server would refuse them; the others go through.
class GuestRefusals : public QKAuthorizeServiceVersionPublic {
  QK_OBJECT(GuestRefusals)

 public:
  // Static because the container makes the service from its class name, which leaves the test no
  // instance to configure. The numbers count calls of loginWithLoginKey from 1, not taps: {1, 2}
  // refuses both sign-ins of the first tap.
  static std::vector<int>& refused() {
    static std::vector<int> numbers;
    return numbers;
  }
  // Shared by all instances of the class, so it must go back to zero before each case; otherwise
  // the numbers in refused() would point at calls made by an earlier case.
  static int& signIns() {
    static int count = 0;
    return count;
  }
  void loginWithLoginKey(const std::optional<std::string>& loginKey,
                         const std::optional<std::string>& password,
                         long loginType,
                         LoginCompletion completion) override {
    // The increment comes first, so the first call is number 1, as refused() expects. The number
    // also goes into the message ("refused 2"), which lets a test tell which of two refusals
    // reached the toast.
    const int number = ++signIns();
    if (std::find(refused().begin(), refused().end(), number) == refused().end()) {
      return QKAuthorizeServiceVersionPublic::loginWithLoginKey(loginKey, password, loginType,
                                                                std::move(completion));
    }
    auto refusal = SessionResponse::responseWithError(
        ErrorInfo::errorInfoWithType("error", "500", "refused " + std::to_string(number)));
    // The refusal is queued, so the caller gets it only after this call has returned, as it would
    // from a network. The arguments are captured by value because the references may no longer be
    // valid when the block runs.
    platform::DispatchQueue::main().async([completion, loginKey, password, loginType, refusal] {
      completion(false, loginKey, password, loginType, refusal);
    });
  }

 public:
  // QKUserContextClient is not a direct base, so it can be named here only as a virtual base. The
  // most derived class constructs a virtual base, so the context has to be handed to it here as
  // well as to the service.
  explicit GuestRefusals(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKAuthorizeServiceVersionPublic(context) {}
};
// The guest test looks the class up at run time with classNamed("GuestRefusals"), so the name
// given here and that string have to stay the same.
QK_CLASS(GuestRefusals, QKAuthorizeServiceVersionPublic, QKAuthorizeServiceProtocolVersionPublic);

using login_screen_testing::LoginScreenTest;
using login_screen_testing::WebStandIn;
using qktest::RefEdition;

// The same digits are written out in the countdown keys that SetUp and the second authentication
// test remove; change them together, or a count left over from an earlier test will survive.
constexpr const char* kMobile = "13800138000";
constexpr const char* kEmail = "mail@example.com";

// The public cloud's login screen as the window root, against the public
// edition of the reference server.
class PublicLoginTest : public LoginScreenTest {
 protected:
  void SetUp() override {
    LoginScreenTest::SetUp();
    auto& mediator = QKMediator::sharedInstance();
    // The container looks the edition's protocol up first.
    for (const auto& [protocol, cls] :
         {std::pair{"QKAuthorizeServiceProtocolVersionPublic", "QKAuthorizeServiceVersionPublic"},
          std::pair{"QKUserLoginViewControllerProtocolVersionPublic", "QKUserLoginViewControllerVersionPublic"}}) {
      // Both sides of each pair are resolved from strings at run time. showPublicLogin later asks
      // for "QKUserLoginViewControllerProtocol" without the edition's suffix and is given the
      // class bound here to the suffixed name.
      mediator.registerServiceWithProtocol(platform::Runtime::protocolNamed(protocol),
                                           platform::Runtime::classNamed(cls));
    }
    // The setup page's URL expected in the routing test begins with this address, so the two
    // strings change together.
    QKSettingsStore::setSettingServerAddress("https://cloud.example.com");
    QKSettingsStore::shared().setSettingEnterpriseAuthenticated(false);
    // Countdowns are registered by operation and recipient and go on after their screen has gone.
    // Without the removal, a code screen would open at some leftover second instead of at 59 or
    // 89. Only operation 4 is cleared here; the tests that use operations 1 and 5 clear their own
    // keys.
    for (const char* key : {"kQKCountDownButtonKeySMSCode_codeOperation4_13800138000",
                            "kQKCountDownButtonKeyEmailCode_codeOperation4_mail@example.com"}) {
      QKCountDownManager::manager().removeCountDownWithKey(key);
    }
  }
  void TearDown() override { LoginScreenTest::TearDown(); }

  // Returns null after recording a failure when the container gives no screen of the expected
  // class, so callers assert the result before using it. Layout runs again after the pump because
  // the queued work may have changed the views.
  std::shared_ptr<QKUserLoginViewControllerVersionPublic> showPublicLogin() {
    auto screen = std::dynamic_pointer_cast<QKUserLoginViewControllerVersionPublic>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKUserLoginViewControllerProtocol"));
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    // The screen needs a navigation controller around it: the code screens go onto that stack, and
    // one test pops them off again.
    window()->setRootViewController(std::make_shared<platform::UINavigationController>(screen));
    window()->makeKeyAndVisible();
    window()->layoutIfNeeded();
    qktest::pumpUntilIdle();
    window()->layoutIfNeeded();
    return screen;
  }

  // Types the name and password as a person would and taps "Login".
  void login(QKUserLoginViewControllerVersionPublic& screen, const std::string& name, const std::string& password) {
    // A failed ASSERT leaves only this helper, not the calling test, which then carries on to its
    // own next check. Typing adds to what a field already holds, so the helper expects an empty
    // form.
    ASSERT_TRUE(qktest::typeText(*screen.nameInputCell()->inputTextField(), name));
    ASSERT_TRUE(qktest::typeText(*screen.passInputCell()->inputTextField(), password));
    ASSERT_TRUE(qktest::tap(screen.loginButton()));
  }

  // The message is built from the code ("refused: mobile_unchecked"), and the message cases
  // compare the toast with exactly that text. Without an extra value the "extra_info" key is left
  // out altogether rather than sent as null.
  void refuse(const std::string& user, const std::string& code, Json extra = nullptr) {
    Json refusal = {{"code", code}, {"message", "refused: " + code}};
    if (!extra.is_null()) refusal["extra_info"] = extra;
    server().setState("login_errors", Json{{user, refusal}});
  }

  // Looks only at the window's direct subviews and gives null when there is no alert. The window
  // keeps ownership, so the pointer is good only while the alert stays in the window.
  QKDeviceBindAlertView* shownBindAlert() {
    for (const auto& view : window()->subviews()) {
      if (auto* alert = dynamic_cast<QKDeviceBindAlertView*>(view.get())) return alert;
    }
    return nullptr;
  }

  // A button without a title reads as an empty string, so the comparison fails with a readable
  // message instead of throwing.
  std::string sendTitle(QKCodeValidateViewController& screen) {
    return screen.sendCodeButton()->titleForState(platform::UIControlStateNormal).value_or("");
  }
  // Fills in the localized format itself, so the expected title follows the language the test runs
  // in: 59 turns "Resend %.0f seconds later" into "Resend 59 seconds later". The placeholder is
  // four characters long, and a translation has to contain it, since replace throws when find
  // comes back with npos.
  static std::string counting(int seconds) {
    std::string text = QKUnity::getLocalizedString("Resend %.0f seconds later");
    text.replace(text.find("%.0f"), 4, std::to_string(seconds));
    return text;
  }

  // Layout comes first so that the picture shows the current state. An empty result from
  // writeViewPNG means success. The pictures are for people to look at; no test compares them.
  void writePNG(const std::string& name) {
    window()->layoutIfNeeded();
    const std::string path = ::testing::TempDir() + "/" + name + ".png";
    EXPECT_EQ(platform::writeViewPNG(*window(), path, 2), std::nullopt);
  }

  std::string demoUser() { return server().options().demo.user; }

  // Being a member, the scope opens before SetUp runs and closes after TearDown, so the lookups by
  // edition in SetUp already happen inside it. A new fixture is built for each test, which keeps
  // the edition from reaching other suites.
  qktest::EditionScope edition_{"VersionPublic"};
};

// Each refusal of the server leads where its code says.
TEST_P(PublicLoginTest, EveryRefusalRoutesByItsCode) {
  enum class Next { alert, message, smsCheck, emailCheck, reset, setupPage };
  struct Case {
    std::string code;
    std::string user;
    Next next;
  };
  // Several codes share one destination, including one that is plainly not a known code and must
  // end as a simple message. For the two unchecked cases the user is the number or address itself,
  // because the code screen is expected to take its recipient from the login name.
  const Case cases[] = {
      {"device_need_bind", demoUser(), Next::alert},
      {"invalid user/password", demoUser(), Next::message},
      {"account_not_exist_or_invalid", "nobody", Next::message},
      {"some other refusal", demoUser(), Next::message},
      {"mobile_unchecked", kMobile, Next::smsCheck},
      {"email_unchecked", kEmail, Next::emailCheck},
      {"password is expired", demoUser(), Next::reset},
      {"reset_pwd_forced", demoUser(), Next::setupPage},
      {"reset_pwd_forced_new_mobile", demoUser(), Next::setupPage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    // The toast record is static. A toast left by the previous case would end this case's wait at
    // once, or break the alert case, which expects none.
    QKHUDHelper::resetToastRecordForTesting();
    server().setState("codes", nullptr);
    std::string password = "secret";
    if (c.next == Next::reset) {
      // The server's own refusal of the right password carries the token.
      server().setState("login_errors", nullptr);
      server().setState("expired_passwords", Json{{demoUser(), "reset-token"}});
      password = server().options().demo.password;
    } else {
      // The token contains a space and braces, which a URL query must carry percent-encoded, so
      // the setup page cases can tell an encoded value from a raw one. The other refusals carry it
      // too, but nothing checks it there.
      refuse(c.user, c.code, Json{{"token", "tok {1}"}});
    }
    auto screen = showPublicLogin();
    ASSERT_TRUE(screen);
    // Created before the login, so that a delay started by the refusal runs on this clock. Only
    // the setup page cases move it forward.
    platform::ManualClock clock;
    login(*screen, c.user, password);
    switch (c.next) {
      case Next::alert:
        ASSERT_TRUE(qktest::pumpUntil([&] { return shownBindAlert() != nullptr; }));
        EXPECT_EQ(QKHUDHelper::lastToastMessage(), std::nullopt);
        // The alert sits on the window, not in the screen's view, so clearing the root controller
        // below would not take it away and a later search could still find it.
        shownBindAlert()->removeFromSuperview();
        break;
      case Next::message:
        ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
        EXPECT_EQ(QKHUDHelper::lastToastMessage(), "refused: " + c.code);
        EXPECT_EQ(shownScreen(), screen);
        // After a refusal the person stays on the same screen, but the password is no longer shown
        // in plain text and the login button is off, as it is on an empty form.
        EXPECT_FALSE(screen->passInputCell()->isShowPass());
        EXPECT_FALSE(screen->loginButton()->isEnabled());
        break;
      case Next::smsCheck: {
        std::shared_ptr<QKSMSValidateViewController> sms;
        // The condition stores the screen while testing it: the cast gives null for any other
        // screen, and once the wait ends the variable holds the very screen that ended it. The
        // other waits for a screen work the same way.
        ASSERT_TRUE(qktest::pumpUntil([&] {
          return (sms = std::dynamic_pointer_cast<QKSMSValidateViewController>(shownScreen())) != nullptr;
        }));
        EXPECT_EQ(sms->tag(), QKUserLoginViewControllerVersionPublic::kTagCheckMobile);
        EXPECT_EQ(sms->codeOperation(), 4);
        EXPECT_EQ(sms->mobileNumber(), kMobile);
        // Nobody has tapped the send button here. The request is already recorded because opening
        // the code screen sends the first code.
        EXPECT_EQ(server().requestsTo("/v2/captcha/sendsms").back().parameter("op_type"), "4");
        break;
      }
      case Next::emailCheck: {
        std::shared_ptr<QKEmailValidateViewController> mail;
        ASSERT_TRUE(qktest::pumpUntil([&] {
          return (mail = std::dynamic_pointer_cast<QKEmailValidateViewController>(shownScreen())) != nullptr;
        }));
        EXPECT_EQ(mail->email(), kEmail);
        break;
      }
      case Next::reset: {
        std::shared_ptr<QKUserResetPasswordViewController> reset;
        ASSERT_TRUE(qktest::pumpUntil([&] {
          // The reset screen comes in a navigation controller of its own, presented by the login
          // screen's navigation controller. That one is the window's root, hence the search from
          // there.
          auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(
              window()->rootViewController()->presentedViewController());
          reset = navigation ? std::dynamic_pointer_cast<QKUserResetPasswordViewController>(
                                   navigation->topViewController())
                             : nullptr;
          return reset != nullptr;
        }));
        EXPECT_EQ(reset->token(), "reset-token");
        EXPECT_EQ(reset->loginKey(), demoUser());
        EXPECT_EQ(screen->nameInputCell()->text(), demoUser());
        // The remaining cases sign in the same demo user, so the expiry is withdrawn to let them
        // meet only their own refusal.
        server().setState("expired_passwords", nullptr);
        break;
      }
      case Next::setupPage: {
        // Waiting for the toast proves that the refusal has been handled, so the check that
        // nothing is presented yet is not just made too early. The page follows one second later
        // on the manual clock.
        ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
        EXPECT_EQ(screen->presentedViewController(), nullptr);  // not before the second
        clock.advanceSeconds(1);
        std::shared_ptr<WebStandIn> page;
        ASSERT_TRUE(qktest::pumpUntil([&] {
          auto presented = window()->rootViewController()->presentedViewController();
          auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(presented);
          // Accepts the page either presented directly or as the top of a presented navigation
          // controller.
          page = std::dynamic_pointer_cast<WebStandIn>(navigation ? navigation->topViewController() : presented);
          return page != nullptr;
        }));
        // The query carries the whole extra_info object, printed as JSON with an indent of two,
        // not the bare token. %0A is the line break, %20%20 the indent, and "tok {1}" arrives as
        // tok%20%7B1%7D.
        EXPECT_EQ(page->requestURL()->absoluteString(),
                  "https://cloud.example.com/user/setup_password?resetPwdToken="
                  "%7B%0A%20%20%22token%22%3A%20%22tok%20%7B1%7D%22%0A%7D");
        break;
      }
    }
    // Lets go of the screen and runs whatever is still queued, so that late work from this case
    // does not act on the next one.
    window()->setRootViewController(nullptr);
    qktest::pumpUntilIdle();
  }
}

// An account that must pass the second authentication: the code goes to
// its number (operation 5) and the home page waits for the code.
TEST_P(PublicLoginTest, SecondAuthenticationSendsTheCodeToTheAccountsNumber) {
  // The password is right and no refusal is set; these two states alone turn the login into a
  // second authentication and supply the number for the code. Since the person may have typed a
  // user name, the number has to come from the server's answer.
  server().setState("need_auth_users", Json::array({demoUser()}));
  server().setState("auth_mobiles", Json{{demoUser(), kMobile}});
  QKCountDownManager::manager().removeCountDownWithKey("kQKCountDownButtonKeySMSCode_codeOperation5_13800138000");
  auto screen = showPublicLogin();
  ASSERT_TRUE(screen);
  login(*screen, demoUser(), server().options().demo.password);
  std::shared_ptr<QKSMSValidateViewController> sms;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return (sms = std::dynamic_pointer_cast<QKSMSValidateViewController>(shownScreen())) != nullptr;
  }));
  // The unchecked number uses the same screen class with another tag and operation 4, so the tag
  // and the operation are what tell the two uses apart.
  EXPECT_EQ(sms->tag(), QKUserLoginViewControllerVersionPublic::kTagSecondAuth);
  EXPECT_EQ(sms->codeOperation(), 5);
  EXPECT_EQ(sms->mobileNumber(), kMobile);
  const auto sent = server().requestsTo("/v2/captcha/sendsms").back();
  EXPECT_EQ(sent.parameter("op_type"), "5");
  EXPECT_EQ(sent.parameter("mobile"), kMobile);
  EXPECT_EQ(std::dynamic_pointer_cast<login_screen_testing::HomeStandIn>(window()->rootViewController()), nullptr);
}

// An unchecked number: the code screen counts 60 s through the registry, a
// reopened screen goes on counting, and a checked code signs in again.
TEST_P(PublicLoginTest, UncheckedNumberIsCheckedByCodeThenSignsInAgain) {
  server().setState("send_repeat", true);
  refuse(kMobile, "mobile_unchecked");
  auto screen = showPublicLogin();
  ASSERT_TRUE(screen);
  std::shared_ptr<QKSMSValidateViewController> sms;
  {
    // The inner block limits the manual clock to the countdown checks; the code entry and second
    // login after it run without it.
    platform::ManualClock clock;
    login(*screen, kMobile, "secret");
    ASSERT_TRUE(qktest::pumpUntil([&] {
      return (sms = std::dynamic_pointer_cast<QKSMSValidateViewController>(shownScreen())) != nullptr;
    }));
    window()->layoutIfNeeded();
    // A count of 60 already shows 59 once the screen is up. Twenty seconds later it shows 39, and
    // one more second, on the reopened screen, gives 38 instead of starting again at 59.
    EXPECT_EQ(sendTitle(*sms), counting(59));
    EXPECT_FALSE(sms->sendCodeButton()->isEnabled());
    clock.advanceSeconds(20);
    EXPECT_EQ(sendTitle(*sms), counting(39));
    writePNG("public-login-sms-code");

    // Back and in again: the same countdown, no earlier request.
    screen->navigationController()->popViewControllerAnimated(false);
    server().setState("codes", Json{{kMobile, "135790"}});
    refuse(kMobile, "mobile_unchecked");
    screen->passInputCell()->setText("secret");
    ASSERT_TRUE(qktest::tap(screen->loginButton()));
    std::shared_ptr<QKSMSValidateViewController> again;
    ASSERT_TRUE(qktest::pumpUntil([&] {
      again = std::dynamic_pointer_cast<QKSMSValidateViewController>(shownScreen());
      // The first screen is still held by sms, so the new one cannot have the same address and the
      // comparison really means a different screen.
      return again && again != sms;
    }));
    clock.advanceSeconds(1);
    EXPECT_EQ(sendTitle(*again), counting(38));
    EXPECT_FALSE(again->sendCodeButton()->isEnabled());
    sms = again;
  }

  // The checked code: back to the login screen, which sends the same login.
  server().setState("login_errors", nullptr);
  // The account has to exist before the last digit is typed, because a full code is checked and
  // followed by the login without another tap. Its password equals the one entered earlier, since
  // the screen repeats that login.
  server().addAccount({.user = kMobile, .password = "secret", .userId = "u-mobile", .accountId = "a-1",
                       .userName = "Mobile user"});
  // Two refused logins are on record by now. Counting them first makes the wait below end only on
  // a new request.
  const size_t logins = server().requestsTo("/v2/user/login_new").size();
  QKHUDHelper::resetToastRecordForTesting();
  window()->layoutIfNeeded();
  // The first slot has the typing as the screen comes: no tap on the row.
  EXPECT_TRUE(sms->codeInputCell()->codeInputView()->isEditing());
  // One key at a time, as typed: a paste of the whole code is refused.
  auto& field = *sms->codeInputCell()->codeInputView()->fakeTextField();
  EXPECT_TRUE(field.isFirstResponder());
  // The refused paste must leave nothing behind, or the digits typed next would not begin in the
  // first slot.
  EXPECT_FALSE(qktest::typeText(field, "135790"));
  for (char digit : std::string("135790")) ASSERT_TRUE(qktest::typeText(field, std::string(1, digit)));
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestsTo("/v2/user/login_new").size() > logins; }));
  EXPECT_EQ(server().requestsTo("/v2/captcha/check").back().parameter("op_type"), "4");
  EXPECT_EQ(server().requestsTo("/v2/user/login_new").back().parameter("loginkey"), kMobile);
  // No gesture pattern is set: the gesture service goes home.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return std::dynamic_pointer_cast<login_screen_testing::HomeStandIn>(window()->rootViewController()) != nullptr;
  }));
}

// Past the server's limit only the send button goes off: a code already
// received can still be typed.
TEST_P(PublicLoginTest, SendLimitDisablesOnlyTheSendButton) {
  // The code sent as the screen opens uses up the single send allowed, so the tap on the button
  // further down is the one the server refuses.
  server().setState("code_send_limit", 1);
  refuse(kEmail, "email_unchecked");
  auto screen = showPublicLogin();
  ASSERT_TRUE(screen);
  std::shared_ptr<QKEmailValidateViewController> mail;
  platform::ManualClock clock;
  login(*screen, kEmail, "secret");
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return (mail = std::dynamic_pointer_cast<QKEmailValidateViewController>(shownScreen())) != nullptr;
  }));
  window()->layoutIfNeeded();
  // The e-mail count starts from 90 and shows 89 at first; 89 more seconds bring it to zero, and
  // the button comes back on.
  EXPECT_EQ(sendTitle(*mail), counting(89));
  writePNG("public-login-email-code");
  clock.advanceSeconds(89);
  EXPECT_TRUE(mail->sendCodeButton()->isEnabled());
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(qktest::tap(mail->sendCodeButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_FALSE(mail->sendCodeButton()->isEnabled());
  // Typing a digit and finding it in the first slot shows that the input really takes text, beyond
  // its flag saying so.
  auto& input = *mail->codeInputCell()->codeInputView();
  EXPECT_FALSE(input.isDisable());
  input.setEditing(true);
  EXPECT_TRUE(qktest::typeText(*input.fakeTextField(), "1"));
  EXPECT_EQ(input.codeItems().front()->code(), "1");

  // Back asks first: "Wait" stays on the code screen, "Leave" goes back.
  mail->naviPopBack();
  ASSERT_TRUE(qktest::presentedAlertController());
  writePNG("public-login-email-leave");
  ASSERT_TRUE(qktest::tapAlertButton("Wait"));
  EXPECT_FALSE(qktest::presentedAlertController());
  EXPECT_EQ(shownScreen(), mail);
  mail->naviPopBack();
  ASSERT_TRUE(qktest::tapAlertButton("Leave"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return shownScreen() != mail; }));
}

// The expired password's reset, then the success screen that returns by
// itself about four seconds after it appeared.
TEST_P(PublicLoginTest, ExpiredPasswordIsResetAndTheSuccessScreenReturns) {
  server().setState("expired_passwords", Json{{demoUser(), "reset-token"}});
  // This state ties the token to the demo user. It has to be the token handed out with the expiry
  // above, since the reset screen sends that one back with the new password.
  server().setState("password_token", Json{{"token", "reset-token"}, {"user", demoUser()}});
  auto screen = showPublicLogin();
  ASSERT_TRUE(screen);
  login(*screen, demoUser(), server().options().demo.password);
  std::shared_ptr<QKUserResetPasswordViewController> reset;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    // Asked of the login screen although its navigation controller did the presenting: a
    // controller also reports what an ancestor has presented.
    auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(screen->presentedViewController());
    reset = navigation ? std::dynamic_pointer_cast<QKUserResetPasswordViewController>(navigation->topViewController())
                       : nullptr;
    return reset != nullptr;
  }));
  window()->layoutIfNeeded();
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(qktest::typeText(*reset->originPasswordTableViewCell()->inputTextField(),
                               server().options().demo.password));
  ASSERT_TRUE(qktest::typeText(*reset->passwordTableViewCell()->inputTextField(), "new pass"));
  // Two fields are filled and the repeated password is empty. One empty field is enough for this
  // message, as the check for empty fields runs before the comparison.
  ASSERT_TRUE(qktest::tap(reset->submitButton()));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), QKUnity::getLocalizedString("password cannot be empty"));
  ASSERT_TRUE(qktest::typeText(*reset->rePasswordTableViewCell()->inputTextField(), "new pas"));
  ASSERT_TRUE(qktest::tap(reset->submitButton()));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(),
            QKUnity::getLocalizedString("Enter the password twice inconsistent, please re-enter"));
  // Typing appends, so "new pas" becomes "new pass" and the two entries now match.
  ASSERT_TRUE(qktest::typeText(*reset->rePasswordTableViewCell()->inputTextField(), "s"));
  writePNG("public-login-reset");

  // Created before the submit so that the success screen's countdown runs on it from the start.
  platform::ManualClock clock;
  ASSERT_TRUE(qktest::tap(reset->submitButton()));
  std::shared_ptr<QKResetPasswordSuccessViewController> done;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    done = std::dynamic_pointer_cast<QKResetPasswordSuccessViewController>(reset->navigationController()->topViewController());
    return done != nullptr;
  }));
  EXPECT_EQ(server().requestsTo("/v2/user/password/modify").back().parameter("password"), "new pass");
  clock.advanceSeconds(0.5);  // the push's animation
  window()->layoutIfNeeded();
  EXPECT_EQ(done->autoRedirectLabel()->text(),
            QKUnity::stringWithObjectFormat(QKUnity::getLocalizedString("Back to login page after %@s"), "4"));
  writePNG("public-login-reset-done");
  // The half second above and these three make 3.5, too early for a return after four seconds.
  // Another 1.5 makes 5.0, which covers the four seconds plus the animation.
  clock.advanceSeconds(3);
  EXPECT_NE(screen->presentedViewController(), nullptr);
  clock.advanceSeconds(1.5);
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->presentedViewController() == nullptr; }));
  EXPECT_EQ(server().account(demoUser())->password, "new pass");
}

// The statistics collector is the reference server while it lives.
class GuestStatsCollector {
 public:
  explicit GuestStatsCollector(const std::string& base) { QKAnalysis::initWithConfig(config(base)); }
  // The configuration is set through a static call and would outlast the test, so the destructor
  // points it away from the server. Copying is ruled out because the end of a copy would do that
  // while the original is still in use.
  ~GuestStatsCollector() { QKAnalysis::initWithConfig(config("https://stat.example.invalid/")); }
  GuestStatsCollector(const GuestStatsCollector&) = delete;
  GuestStatsCollector& operator=(const GuestStatsCollector&) = delete;

 private:
  static std::shared_ptr<QKAnalysisConfig> config(const std::string& base) {
    auto made = QKAnalysisConfig::defaultConfig();
    made->setBaseURL(base).setUserAgent("test-agent").setDeviceId("dev-1");
    return made;
  }
};

// The form as a person sees it, and the guest button: one statistics
// event, then home.
TEST_P(PublicLoginTest, TheFormAndTheGuestButton) {
  qktest::serveWebPages(server());
  GuestStatsCollector collector(server().url("/"));
  auto screen = showPublicLogin();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->type(), 1);
  EXPECT_EQ(screen->nameInputCell()->placeHolder(), QKUnity::getLocalizedString("enter e-mail/phone number"));
  EXPECT_FALSE(screen->loginButton()->isEnabled());
  writePNG("public-login");

  // The literal text "(null)" counts as no name at all. The password is filled in, so the name is
  // the only possible reason for the toast, and no request may leave the app.
  ASSERT_TRUE(qktest::typeText(*screen->nameInputCell()->inputTextField(), "(null)"));
  ASSERT_TRUE(qktest::typeText(*screen->passInputCell()->inputTextField(), "x"));
  ASSERT_TRUE(qktest::tap(screen->loginButton()));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), QKUnity::getLocalizedString("Please input your Email or phone number"));
  EXPECT_TRUE(server().requestsTo("/v2/user/login_new").empty());

  // Changing the type swaps the placeholder, empties the name already typed and changes the login
  // type reported for the user.
  screen->setType(2);
  EXPECT_EQ(screen->nameInputCell()->placeHolder(), QKUnity::getLocalizedString("Please input your AD account"));
  EXPECT_EQ(screen->nameInputCell()->text().value_or(""), "");
  EXPECT_EQ(screen->_loginTypeOfCurrentUser(), "2");

  server().clearRequests();
  ASSERT_TRUE(qktest::tap(screen->guestLoginButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return std::dynamic_pointer_cast<login_screen_testing::HomeStandIn>(window()->rootViewController()) != nullptr;
  }));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo(qktest::kRefStatPath).empty(); }));
  // Once the first event is in, the queue is run dry so that a second one would also have arrived.
  // Only then does a count of one prove that the two sign-ins behind a guest tap report a single
  // event.
  qktest::pumpUntilIdle();
  std::vector<Json> events;
  for (const auto& request : server().requestsTo(qktest::kRefStatPath)) {
    // Parsing without exceptions turns bad JSON into a value that is not an object, so the
    // assertion below fails and prints it.
    events.push_back(Json::parse(request.parameter("data").value_or("null"), nullptr, false));
  }
  ASSERT_EQ(events.size(), 1u);
  ASSERT_TRUE(events[0].is_object() && events[0]["content"].is_object()) << events[0].dump();
  EXPECT_EQ(events[0].value("stat_type", ""), "login");
  EXPECT_EQ(events[0]["content"].value("type", ""), "guest");
  EXPECT_EQ(events[0]["content"].value("path_type", ""), "0");
}

// The customisation the app ships offers the code login, and the demo
// server's code signs the demo account in by it: "Fast Login", the number
// under the area code the screen starts with ("+1" in English) or "+86",
// the code it sends, home.
TEST_P(PublicLoginTest, TheShippedCustomisationOffersTheFastLoginThatTheDemoSignsInBy) {
  auto& custom = QKCustomManager::manager();
  // As the public edition's launch reads it: the bundle's list wins.
  custom.setForceUpdate(true);
  custom.setup();
  custom.setForceUpdate(false);
  constexpr const char* kCode = "246810";
  qktest::refSeedDemoCodeLogin(server(), kCode);
  const std::string number = qktest::kRefDemoMobile;
  // The second value is the key expected for that area code: "+1-" and the number in the first
  // round, the bare number for "+86". The same key names the countdown and is sent as "loginkey",
  // so one string serves both.
  for (const auto& [area, key] : {std::pair<std::string, std::string>{"", "+1-" + number},
                                  std::pair<std::string, std::string>{"+86", number}}) {
    SCOPED_TRACE(area.empty() ? "the area code the screen starts with" : area);
    QKCountDownManager::manager().removeCountDownWithKey("kQKCountDownButtonKeySMSCode_codeOperation1_" + key);
    auto screen = showPublicLogin();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->quickLoginButton()->isHidden());
    ASSERT_TRUE(qktest::tap(screen->quickLoginButton()));
    std::shared_ptr<QKQuickLoginViewController> fast;
    ASSERT_TRUE(qktest::pumpUntil([&] {
      return (fast = std::dynamic_pointer_cast<QKQuickLoginViewController>(shownScreen())) != nullptr;
    }));
    window()->layoutIfNeeded();
    auto& cell = *fast->cellPhoneNumberInputCell();
    // As the area-code picker answers.
    if (!area.empty()) fast->changAreaCodeButtonTitle(area);
    ASSERT_TRUE(qktest::typeText(*cell.inputTextField(), number));
    ASSERT_TRUE(qktest::tap(fast->requestVerificationCodeButton()));
    std::shared_ptr<QKSMSValidateViewController> sms;
    ASSERT_TRUE(qktest::pumpUntil([&] {
      return (sms = std::dynamic_pointer_cast<QKSMSValidateViewController>(shownScreen())) != nullptr;
    }));
    window()->layoutIfNeeded();
    sms->codeInputCell()->codeInputView()->setEditing(true);
    auto& field = *sms->codeInputCell()->codeInputView()->fakeTextField();
    // Typed digit by digit, because the field refuses a whole code at once.
    for (char digit : std::string(kCode)) ASSERT_TRUE(qktest::typeText(field, std::string(1, digit)));
    ASSERT_TRUE(qktest::pumpUntil([&] {
      return std::dynamic_pointer_cast<login_screen_testing::HomeStandIn>(
                 window()->rootViewController()) != nullptr;
    }));
    const auto signIn = server().requestsTo("/v2/user/login_new").back();
    EXPECT_EQ(signIn.parameter("loginkey"), key);
    EXPECT_EQ(signIn.parameter("loginType"), "1");
    EXPECT_EQ(QKLoginUserManager::manager().loginState(), QKLoginUserManager::kLoginStateUser);
    window()->setRootViewController(nullptr);
    qktest::pumpUntilIdle();
  }
}

// A tap signs in as guest twice: a refused first sign-in leaves nothing in
// the way of the second, which decides; a refused second one says why and
// the next tap starts afresh.
TEST_P(PublicLoginTest, TheSecondGuestSignInDecidesWhateverTheFirstAnswered) {
  auto& services = QKMServiceManager::sharedManager();
  const auto protocol = platform::Runtime::protocolNamed("QKAuthorizeServiceProtocolVersionPublic");
  // The manager is shared by the process, so the class bound until now is remembered by name and
  // bound again after the last case. The rebinding comes before the first screen is shown, so that
  // the screen's taps reach GuestRefusals.
  const auto saved = services.implClassNameForProtocolName(protocol->name());
  services.rebindServiceForTesting(protocol, platform::Runtime::classNamed("GuestRefusals"));
  struct Case {
    const char* name;
    std::vector<int> refused;
    // The toast of each tap in turn; home after the last.
    std::vector<std::string> toasts;
    int signIns;
  };
  // Each tap makes two calls. With {1, 2} the first tap fails and shows the message of call 2; the
  // second tap makes calls 3 and 4, which are not listed, so it goes home after four calls in all.
  // With {1} only the first call fails, so no toast is expected.
  const Case cases[] = {
      {"both go through", {}, {""}, 2},
      {"the first refused", {1}, {""}, 2},
      {"both refused, then a tap that goes through", {1, 2}, {"refused 2", ""}, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GuestRefusals::refused() = c.refused;
    GuestRefusals::signIns() = 0;
    auto screen = showPublicLogin();
    ASSERT_TRUE(screen);
    for (size_t tap = 0; tap < c.toasts.size(); ++tap) {
      QKHUDHelper::resetToastRecordForTesting();
      ASSERT_TRUE(qktest::tap(screen->guestLoginButton()));
      // An empty string means that the tap should go through. Nothing is awaited for it here; the
      // wait for home comes after the loop, so such an entry belongs last in the list.
      if (!c.toasts[tap].empty()) {
        ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
        EXPECT_EQ(QKHUDHelper::lastToastMessage(), c.toasts[tap]);
        EXPECT_EQ(shownScreen(), screen);
      }
    }
    EXPECT_TRUE(qktest::pumpUntil([&] {
      return std::dynamic_pointer_cast<login_screen_testing::HomeStandIn>(
                 window()->rootViewController()) != nullptr;
    }));
    EXPECT_EQ(GuestRefusals::signIns(), c.signIns);
    EXPECT_EQ(QKLoginUserManager::manager().loginState(), QKLoginUserManager::kLoginStateGuest);
    window()->setRootViewController(nullptr);
    qktest::pumpUntilIdle();
  }
  services.rebindServiceForTesting(protocol, platform::Runtime::classNamed(saved.value_or("")));
}

// The suite runs for the public edition only. The lambda gives the parameter a readable name, so a
// test is listed as Public/PublicLoginTest.TheFormAndTheGuestButton/Public.
INSTANTIATE_TEST_SUITE_P(Public, PublicLoginTest, ::testing::Values(RefEdition::Public),
                         [](const auto&) { return std::string("Public"); });

}  // namespace public_login_test
