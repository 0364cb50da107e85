#include "account/otp/QKScanCodeConfirmViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/verify/QKCountDown.h"
#include "platform/foundation/Dispatch.h"
#include "platform/sdk/UnionKeySDK.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "server/requests/QKNewSeverApi.h"
#include "testing/QRCodeTestImage.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "ui/screens/QKHUDHelper.h"

namespace scancodeconfirmtest {

using nlohmann::json;

constexpr const char* kCode = R"({"challenge":"challenge-1","tfa_sid":"sid-1"})";

class Outcomes : public QKScanCodeConfirmViewControllerDelegate {
 public:
  void scanCodeConfirmViewControllerDidDismissedWithResult(QKScanCodeConfirmViewController&, int64_t result,
                                                           const std::optional<std::string>& scanCode) override {
    said.push_back(std::to_string(result) + (scanCode ? " " + *scanCode : ""));
  }
  std::vector<std::string> said;
};

// The confirmation as the Common tab shows it, answered through the union
// key against the reference server.
class QKScanCodeConfirmViewControllerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    userId_ = server().options().demo.userId;
    const std::string userId = userId_;
    QKNetWork::shardstance()->session().setUserId(userId);
    platform::UnionKeySDK::instance().saveUnionUser(userId_, "union-secret");
    server().setState("union_keys", {{userId_, "union-secret"}});
    server().setState("qrcode_challenges", {{"sid-1", "challenge-1"}, {"sid-2", "12345"}});
    root_ = std::make_shared<platform::UIViewController>();
    keyWindow()->setRootViewController(root_);
  }
  void TearDown() override {
    platform::UnionKeySDK::instance().removeUnionUser(userId_);
    FacadeWireTest::TearDown();
  }

  std::shared_ptr<QKScanCodeConfirmViewController> present(const std::string& code) {
    auto screen = QKScanCodeConfirmViewController::initWithScanCodeString(code);
    screen->setDelegate(outcomes_);
    root_->presentViewController(std::make_shared<platform::UINavigationController>(screen), false);
    qktest::pumpUntilIdle();
    keyWindow()->layoutIfNeeded();
    return screen;
  }
  bool closed() {
    return qktest::pumpUntil([&] { return !outcomes_->said.empty() && !root_->presentedViewController(); });
  }
  static std::shared_ptr<platform::UIWindow> keyWindow() {
    return platform::UIApplication::sharedApplication().keyWindow();
  }
  std::string answer(const std::string& challenge) {
    return platform::UnionKeySDK::instance().responseForChallenge(challenge, userId_).value_or("");
  }

  std::string userId_;
  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<Outcomes> outcomes_ = std::make_shared<Outcomes>();
};

// The server takes one answer per QR code: the second is refused, and the
// refusal is what the user reads.
TEST_P(QKScanCodeConfirmViewControllerTest, AConfirmationAnswersTheNamedChallengeOnce) {
  auto screen = present(kCode);
  EXPECT_TRUE(screen->available());
  EXPECT_EQ(screen->confirmLogin()->titleLabel()->text(), "Confirm sign-in");
  EXPECT_FALSE(screen->cancelLogin()->isHidden());
  EXPECT_EQ(platform::writeViewPNG(*keyWindow(), ::testing::TempDir() + "/qr-confirm.png"), std::nullopt);
  ASSERT_TRUE(qktest::tap(screen->confirmLogin()));
  EXPECT_FALSE(qktest::tap(screen->confirmLogin()) && server().requestsTo("/v2/tfa/qrcode/login").size() > 1);
  ASSERT_TRUE(closed());
  EXPECT_EQ(outcomes_->said, std::vector<std::string>{"0"});
  auto sent = server().requestsTo("/v2/tfa/qrcode/login");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].parameter("challenge"), answer("challenge-1"));
  EXPECT_EQ(sent[0].parameter("sid"), "sid-1");
  EXPECT_EQ(sent[0].parameter("option"), std::nullopt);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), std::nullopt);

  struct Case {
    const char* code;
    const char* toast;
  };
  const Case refused[] = {
      {kCode, "The QR code was answered already."},
      {R"({"challenge":"challenge-9","tfa_sid":"sid-9"})", "The QR code is unknown."},
      // A number is sent as its decimal text; this one is not the server's.
      {R"({"challenge":12345,"tfa_sid":"sid-1"})", "The challenge response is wrong."},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.code);
    outcomes_->said.clear();
    server().clearRequests();
    auto again = present(c.code);
    ASSERT_TRUE(qktest::tap(again->confirmLogin()));
    ASSERT_TRUE(closed());
    EXPECT_EQ(outcomes_->said, std::vector<std::string>{"3"}) << "a refusal is reported as one";
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), c.toast);
  }
  EXPECT_EQ(server().requestsTo("/v2/tfa/qrcode/login").back().parameter("challenge"), answer("12345"));
}

TEST_P(QKScanCodeConfirmViewControllerTest, CancellingWithdrawsTheChallengeUnlessTheServerRefuses) {
  // Refused while the server does not know the code; taken once it does.
  server().setState("qrcode_challenges", json::object());
  auto screen = present(kCode);
  ASSERT_TRUE(qktest::tap(screen->cancelLogin()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestsTo("/v2/tfa/qrcode/login").size() == 1; }));
  qktest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_TRUE(outcomes_->said.empty());
  EXPECT_TRUE(root_->presentedViewController());
  EXPECT_TRUE(screen->available());

  server().setState("qrcode_challenges", {{"sid-1", "challenge-1"}});
  ASSERT_TRUE(qktest::tap(screen->cancelLogin()));
  ASSERT_TRUE(closed());
  EXPECT_EQ(outcomes_->said, std::vector<std::string>{"2"});
  auto sent = server().requestsTo("/v2/tfa/qrcode/login");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[1].parameter("option"), "cancel");
  EXPECT_EQ(sent[1].parameter("challenge"), answer("challenge-1"));
  EXPECT_EQ(sent[1].parameter("sid"), "sid-1");
}

// After 60 s only a new scan remains: the reader reads the next code from
// the camera and the confirmation closes with its text.
TEST_P(QKScanCodeConfirmViewControllerTest, AfterItsCountdownOnlyANewScanRemains) {
  platform::ManualClock clock;
  auto screen = present(kCode);
  clock.advanceSeconds(58);
  EXPECT_TRUE(screen->available());
  clock.advanceSeconds(1);
  EXPECT_FALSE(screen->available());
  EXPECT_EQ(screen->confirmLogin()->titleLabel()->text(), "Scan again");
  EXPECT_TRUE(screen->cancelLogin()->isHidden());
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "The sign-in request has expired");
  EXPECT_EQ(platform::writeViewPNG(*keyWindow(), ::testing::TempDir() + "/qr-confirm-expired.png"), std::nullopt);

  // The reader opens; its cancel returns to the expired screen, silently.
  ASSERT_TRUE(qktest::tap(screen->confirmLogin()));
  clock.advanceSeconds(1);
  auto reader = screen->reader();
  ASSERT_TRUE(reader);
  EXPECT_EQ(screen->presentedViewController(), reader);
  EXPECT_EQ(reader->modalPresentationStyle(), platform::UIModalPresentationStyle::FormSheet);
  ASSERT_TRUE(qktest::tap(reader->cancelButton()));
  clock.advanceSeconds(1);
  EXPECT_EQ(screen->presentedViewController(), nullptr);
  EXPECT_TRUE(outcomes_->said.empty());
  EXPECT_TRUE(server().requestsTo("/v2/tfa/qrcode/login").empty());

  // A frame without a code does nothing; the next code closes both.
  ASSERT_TRUE(qktest::tap(screen->confirmLogin()));
  clock.advanceSeconds(1);
  reader = screen->reader();
  ASSERT_TRUE(reader && reader->isScanning());
  reader->frameSource()->feedFrame(platform::CGImage::imageWithSize(300, 300));
  EXPECT_TRUE(outcomes_->said.empty());
  const std::string next = R"({"challenge":"challenge-2","tfa_sid":"sid-2"})";
  reader->frameSource()->feedFrame(qktest::qrCodeImage(next));
  EXPECT_FALSE(reader->isScanning());
  clock.advanceSeconds(1);
  ASSERT_TRUE(closed());
  EXPECT_EQ(outcomes_->said, std::vector<std::string>{"1 " + next});
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  EXPECT_TRUE(server().requestsTo("/v2/tfa/qrcode/login").empty());
}

TEST_P(QKScanCodeConfirmViewControllerTest, AChallengeTheServerLetRunOutIsRefused) {
  server().setState("qrcode_expired", json::array({"sid-1"}));
  auto screen = present(kCode);
  ASSERT_TRUE(qktest::tap(screen->confirmLogin()));
  ASSERT_TRUE(closed());
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "The QR code has expired.");

  // A code without a challenge starts expired, without a countdown.
  auto plain = QKScanCodeConfirmViewController::initWithScanCodeString(R"({"tfa_sid":"sid-1"})");
  EXPECT_FALSE(plain->available());
  EXPECT_EQ(plain->countDown(), nullptr);
  EXPECT_FALSE(QKScanCodeConfirmViewController::initWithScanCodeString("not json")->available());
}

INSTANTIATE_TEST_SUITE_P(Editions, QKScanCodeConfirmViewControllerTest,
                         ::testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace scancodeconfirmtest
