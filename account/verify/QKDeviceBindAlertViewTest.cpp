#include "account/verify/QKDeviceBindAlertView.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/util/QKUtil.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/UITestSupport.h"
#include "ui/screens/QKHUDHelper.h"

namespace devicebindalerttest {

class QKDeviceBindAlertViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    window_ = show(std::make_shared<platform::UIViewController>());
    QKHUDHelper::resetToastRecordForTesting();
  }
  void TearDown() override {
    QKHUDHelper::resetToastRecordForTesting();
    UITest::TearDown();
  }
  std::shared_ptr<QKDeviceBindAlertView> shown(const std::optional<std::string>& message) {
    auto alert = std::make_shared<QKDeviceBindAlertView>();
    if (message) alert->setMessage(*message);
    alert->show();
    clock_.advanceSeconds(QKDeviceBindAlertView::kAnimationSeconds);
    return alert;
  }

  platform::ManualClock clock_;
  std::shared_ptr<platform::UIWindow> window_;
};

TEST_F(QKDeviceBindAlertViewTest, ThePanelGrowsWithItsMessage) {
  auto plain = shown(std::nullopt);
  EXPECT_EQ(plain->contentViewHeight(), 158.5);
  EXPECT_EQ(plain->titleLabel()->text(), "Notice");
  EXPECT_EQ(plain->contentView()->frame().width(), 280);
  plain->dismiss();
  clock_.advanceSeconds(QKDeviceBindAlertView::kAnimationSeconds);

  auto one = shown("This device is not bound.");
  auto several = shown(std::string(400, 'w'));
  EXPECT_GT(one->contentViewHeight(), 158.5 + 10);
  EXPECT_GT(several->contentViewHeight(), one->contentViewHeight());
  EXPECT_LE(several->messageLabel()->frame().width(), 260);
}

TEST_F(QKDeviceBindAlertViewTest, ItShowsOnceAndCopiesBothLinesAfterItHasGone) {
  platform::UIDevice::currentDevice();
  auto alert = std::make_shared<QKDeviceBindAlertView>();
  alert->setMessage("This device is not bound to your account. Send the device information below to your administrator.");
  alert->show();
  alert->show();
  clock_.advanceSeconds(QKDeviceBindAlertView::kAnimationSeconds);
  size_t onWindow = 0;
  for (const auto& view : window_->subviews()) onWindow += view == alert;
  EXPECT_EQ(onWindow, 1u);
  EXPECT_EQ(alert->dismissBackgroundView()->alpha(), 0.4);
  EXPECT_EQ(alert->uuidLabel()->text(), "Device ID: " + QKUtil::UUIDOfCurrentDevice());
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/device-bind.png"), std::nullopt);

  ASSERT_TRUE(qktest::tap(alert->deviceInfoCopyButton()));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), std::nullopt);  // not before the alert has gone
  clock_.advanceSeconds(QKDeviceBindAlertView::kAnimationSeconds);
  EXPECT_EQ(alert->superview(), nullptr);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), QKDeviceBindAlertView::kCopiedToast);
  EXPECT_EQ(platform::UIPasteboard::generalPasteboard().string(),
            alert->deviceNameLabel()->text() + "\n" + alert->uuidLabel()->text());
}

// The dimmed background closes it like the close button; the panel does not.
TEST_F(QKDeviceBindAlertViewTest, TheBackgroundAndTheCloseButtonDismiss) {
  auto alert = shown(std::nullopt);
  for (const auto& recognizer : alert->contentView()->gestureRecognizers()) {
    EXPECT_FALSE(qktest::fireGesture(recognizer));
  }
  EXPECT_TRUE(alert->superview());
  ASSERT_EQ(alert->dismissBackgroundView()->gestureRecognizers().size(), 1u);
  EXPECT_TRUE(qktest::fireGesture(alert->dismissBackgroundView()->gestureRecognizers()[0]));
  clock_.advanceSeconds(QKDeviceBindAlertView::kAnimationSeconds);
  EXPECT_EQ(alert->superview(), nullptr);

  auto again = shown(std::nullopt);
  ASSERT_TRUE(qktest::tap(again->closeButton()));
  clock_.advanceSeconds(QKDeviceBindAlertView::kAnimationSeconds);
  EXPECT_EQ(again->superview(), nullptr);
}

// Escape is the background's tap: the alert goes, the screen under it stays.
TEST_F(QKDeviceBindAlertViewTest, EscapeClosesItAndLeavesTheScreenUnderIt) {
  auto navigation = std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
  window_ = show(navigation);
  navigation->pushViewController(std::make_shared<platform::UIViewController>(), false);
  clock_.advanceSeconds(0.5);
  auto alert = shown("Bind this device first");
  platform::UIInputRouter().key(platform::UIInputRouter::Key::Escape);
  clock_.advanceSeconds(QKDeviceBindAlertView::kAnimationSeconds);
  EXPECT_EQ(alert->superview(), nullptr);
  EXPECT_EQ(navigation->viewControllers().size(), 2u);
}

}  // namespace devicebindalerttest
