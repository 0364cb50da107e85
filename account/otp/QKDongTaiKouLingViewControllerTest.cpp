#include "account/otp/QKDongTaiKouLingViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "account/otp/OTPGenerator.h"
#include "account/session/QKLoginModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"

namespace dongtaikoulingtest {

using Date = std::chrono::system_clock::time_point;

class QKDongTaiKouLingViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    clock_ = std::make_unique<platform::ManualClock>();
    start_ = clock_->now();
    QKLoginModel::shardStance().userId = "user-1";
    root_ = std::make_shared<platform::UIViewController>();
    window_ = show(root_);
  }
  void TearDown() override {
    QKLoginModel::shardStance().userId.reset();
    clock_.reset();
    UITest::TearDown();
  }
  // The screen made `into` seconds into a window, shown as the settings
  // screen shows it.
  std::shared_ptr<QKDongTaiKouLingViewController> present(int64_t into) {
    base_ = Date(std::chrono::seconds(1800000000 + into));  // 1800000000 is a window boundary
    start_ = clock_->now();
    auto screen = QKDongTaiKouLingViewController::create();
    root_->presentViewController(std::make_shared<platform::UINavigationController>(screen), false);
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
    return screen;
  }
  std::unique_ptr<platform::ManualClock> clock_;
  platform::Clock::time_point start_;
  Date base_ = Date(std::chrono::seconds(1800000000));
  // The generator on the test's clock, made in SetUp.
  qktest::ScopedOverride<OTPGenerator::NowSource> now_{&OTPGenerator::setNowSource, [this] {
    return base_ + std::chrono::duration_cast<Date::duration>(clock_->now() - start_);
  }};
  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKDongTaiKouLingViewControllerTest, TheSecondsCountThirtyToOneAndTheCodeTurnsWithTheWindow) {
  auto screen = present(0);
  EXPECT_EQ(screen->seconds(), 30);
  EXPECT_EQ(screen->title(), "Vantor Halvex");
  EXPECT_EQ(screen->dynamicCodeLabel()->text(), "Dynamic code");
  EXPECT_FALSE(screen->messageLabel()->isHidden());
  EXPECT_EQ(screen->secondLabel()->text(), "30s");  // the layout's own until the first tick
  const std::string first = screen->otpCodeLabel()->text();
  ASSERT_EQ(first.size(), 6u);
  EXPECT_EQ(first.find_first_not_of("0123456789"), std::string::npos);
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/dynamic-code.png"), std::nullopt);

  std::vector<std::string> seconds;
  std::vector<std::string> codes;
  for (int tick = 0; tick < 60; ++tick) {
    clock_->advanceSeconds(1);
    seconds.push_back(screen->secondLabel()->text());
    codes.push_back(screen->otpCodeLabel()->text());
  }
  for (int tick = 0; tick < 29; ++tick) {
    EXPECT_EQ(seconds[tick], std::to_string(29 - tick) + "s") << tick;
    EXPECT_EQ(codes[tick], first) << tick;
  }
  EXPECT_EQ(seconds[29], "30s");
  EXPECT_NE(codes[29], first);
  EXPECT_EQ(seconds[58], "1s");
  EXPECT_EQ(seconds[59], "30s");
  EXPECT_NE(codes[59], codes[29]);
  for (const auto& text : seconds) EXPECT_NE(text, "0s");
}

// Made 13 s into a window: 16 s at the first tick, a new code after "1s".
TEST_F(QKDongTaiKouLingViewControllerTest, AScreenMadeInsideAWindowCountsWhatIsLeftOfIt) {
  auto screen = present(13);
  EXPECT_EQ(screen->seconds(), 17);
  const std::string first = screen->otpCodeLabel()->text();
  clock_->advanceSeconds(1);
  EXPECT_EQ(screen->secondLabel()->text(), "16s");
  clock_->advanceSeconds(15);
  EXPECT_EQ(screen->secondLabel()->text(), "1s");
  EXPECT_EQ(screen->otpCodeLabel()->text(), first);
  clock_->advanceSeconds(1);
  EXPECT_EQ(screen->secondLabel()->text(), "30s");
  EXPECT_NE(screen->otpCodeLabel()->text(), first);
}

TEST_F(QKDongTaiKouLingViewControllerTest, TheUsersIdIsPartOfTheKey) {
  const std::string first = present(5)->otpCodeLabel()->text();
  root_->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  QKLoginModel::shardStance().userId = "user-2";
  EXPECT_NE(present(5)->otpCodeLabel()->text(), first);
  root_->dismissViewControllerAnimated(false);
  qktest::pumpUntilIdle();

  // No user id: no key, the failure text, no countdown.
  QKLoginModel::shardStance().userId.reset();
  auto keyless = present(5);
  EXPECT_FALSE(keyless->hasKey());
  EXPECT_EQ(keyless->otpCodeLabel()->text(), "Could not make the dynamic code");
  EXPECT_TRUE(keyless->messageLabel()->isHidden());
  EXPECT_EQ(keyless->clockTimer(), nullptr);
}

TEST_F(QKDongTaiKouLingViewControllerTest, ALogoutClosesTheScreenAtOnceAndTheTicksStop) {
  auto screen = present(0);
  clock_->advanceSeconds(3);
  ASSERT_TRUE(screen->clockTimer());
  platform::NSNotificationCenter::defaultCenter().postNotificationName(
      QKDongTaiKouLingViewController::kLoginOutNotification);
  qktest::pumpUntilIdle();
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  EXPECT_EQ(screen->clockTimer(), nullptr);
  const std::string shown = screen->secondLabel()->text();
  clock_->advanceSeconds(5);
  EXPECT_EQ(screen->secondLabel()->text(), shown);

  // The back arrow closes it, animated, the same way.
  auto other = present(0);
  other->dismiss();
  clock_->advanceSeconds(1);
  qktest::pumpUntilIdle();
  EXPECT_EQ(root_->presentedViewController(), nullptr);
  EXPECT_EQ(other->clockTimer(), nullptr);
}

}  // namespace dongtaikoulingtest
