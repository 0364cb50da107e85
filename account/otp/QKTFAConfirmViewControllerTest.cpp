/*
 * Drives the confirmation screen from a tap to the recorded wire request and back to the visible
 * result. Set-up gives the SDK and the test server the same user secret, and the server the
 * challenge that belongs to "sid-1". Each test presents the screen over a root controller, taps a
 * button and pumps the run loop until the reply shows its effect. The root controller's presented
 * controller tells whether the screen closed.
 */
#include "account/otp/QKTFAConfirmViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sdk/UnionKeySDK.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"

namespace tfaconfirmtest {

class QKTFAConfirmViewControllerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // The user id is read from the server's options because the session, the SDK and the server
    // state must all name the same user.
    userId_ = server().options().demo.userId;
    const std::string userId = userId_;
    QKNetWork::shardstance()->session().setUserId(userId);
    platform::UnionKeySDK::instance().saveUnionUser(userId_, "union-secret");
    server().setState("union_keys", {{userId_, "union-secret"}});
    server().setState("qrcode_challenges", {{"sid-1", "challenge-1"}});
    root_ = std::make_shared<platform::UIViewController>();
    keyWindow()->setRootViewController(root_);
  }
  void TearDown() override {
    // The SDK instance is shared by the process, so the stored secret has to be removed here or it
    // would outlast the test.
    platform::UnionKeySDK::instance().removeUnionUser(userId_);
    FacadeWireTest::TearDown();
  }
  static std::shared_ptr<platform::UIWindow> keyWindow() {
    return platform::UIApplication::sharedApplication().keyWindow();
  }
  std::shared_ptr<QKTFAConfirmViewController> present(platform::Dictionary request) {
    auto screen = QKTFAConfirmViewController::initWithConfirm(std::move(request));
    // The root presents the navigation controller, not the screen itself, so the tests check only
    // whether something is presented.
    root_->presentViewController(std::make_shared<platform::UINavigationController>(screen), false);
    qktest::pumpUntilIdle();
    // Layout is forced so that the buttons have their frames before a tap or a snapshot.
    keyWindow()->layoutIfNeeded();
    return screen;
  }
  std::string answer() {
    return platform::UnionKeySDK::instance().responseForChallenge("challenge-1", userId_).value_or("");
  }

  std::string userId_;
  std::shared_ptr<platform::UIViewController> root_;
};

// Confirming and refusing send the same answer with their option; the
// screen closes once the server took it.
TEST_P(QKTFAConfirmViewControllerTest, BothAnswersCarryTheChallengesResponse) {
  for (const bool confirm : {true, false}) {
    SCOPED_TRACE(confirm ? "confirm" : "refuse");
    // Without this the second round would find two recorded requests, and the size check below
    // expects one.
    server().clearRequests();
    auto screen = present({{"c", std::string("challenge-1")}, {"sid", std::string("sid-1")}});
    EXPECT_EQ(screen->title(), "Sign-in request");
    EXPECT_EQ(screen->titleLabel()->text(), "Vantor Halvex sign-in request");
    EXPECT_TRUE(screen->errorLabel()->isHidden());
    if (confirm) {
      EXPECT_EQ(platform::writeViewPNG(*keyWindow(), ::testing::TempDir() + "/tfa-confirm.png"), std::nullopt);
    }
    ASSERT_TRUE(qktest::tap(confirm ? screen->confirmBtn() : screen->cancelBtn()));
    // Waiting for the close also frees the root controller to present the next round's screen.
    ASSERT_TRUE(qktest::pumpUntil([&] { return root_->presentedViewController() == nullptr; }));
    auto sent = server().requestsTo("/v2/tfa/login/confirm");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].parameter("challenge"), answer());
    EXPECT_EQ(sent[0].parameter("sid"), "sid-1");
    EXPECT_EQ(sent[0].parameter("option"), confirm ? "confirm" : "cancel");
  }
}

// A refusal leaves the screen with its error texts; a request missing its
// sign-in id is still sent, with the empty text.
TEST_P(QKTFAConfirmViewControllerTest, ARefusedAnswerShowsTheErrorTexts) {
  auto screen = present({{"c", std::string("challenge-1")}});
  ASSERT_TRUE(qktest::tap(screen->confirmBtn()));
  // The reply arrives through the run loop, so the label is still hidden right after the tap.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !screen->errorLabel()->isHidden(); }));
  EXPECT_EQ(screen->errorLabel()->text(), "The confirmation failed");
  EXPECT_FALSE(screen->messageLabel()->isHidden());
  EXPECT_EQ(screen->messageLabel()->text(), "Please try again");
  EXPECT_TRUE(root_->presentedViewController());
  auto sent = server().requestsTo("/v2/tfa/login/confirm");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].parameter("sid"), "");
}

// Each test runs once per edition, so the two tests above give four runs.
INSTANTIATE_TEST_SUITE_P(Editions, QKTFAConfirmViewControllerTest,
                         ::testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace tfaconfirmtest
