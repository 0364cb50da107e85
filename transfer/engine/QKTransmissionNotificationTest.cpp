#include "transfer/engine/QKTransmissionNotification.h"

#include <gtest/gtest.h>

#include "platform/foundation/Dispatch.h"

#include <optional>
#include <string>

#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

struct Posted {
  std::string body;
  long badge = 0;
  std::optional<std::string> action;
  platform::Dictionary userInfo;
};

// Keeps what is posted for the test to read.
struct RecordingLocalNotificationPoster : QKTransmissionNotification::LocalNotificationPoster {
  explicit RecordingLocalNotificationPoster(std::optional<Posted>& posted) : posted(posted) {}
  void postLocalNotification(const std::string& body, long badge,
                             const std::optional<std::string>& action,
                             const platform::Dictionary& userInfo) override {
    posted = Posted{body, badge, action, userInfo};
  }
  std::optional<Posted>& posted;
};

class QKTransmissionNotificationTest : public testing::Test {
 protected:
  void SetUp() override {
    platform::UIApplication::resetForTesting();
    window_->setRootViewController(std::make_shared<platform::UIViewController>());
    window_->makeKeyAndVisible();
    QKHUDHelper::resetToastRecordForTesting();
    savedPoster_ = QKTransmissionNotification::setLocalNotificationPoster(
        std::make_shared<RecordingLocalNotificationPoster>(posted_));
  }
  void TearDown() override {
    QKTransmissionNotification::setLocalNotificationPoster(savedPoster_);
    platform::MainQueue::shared().discardPending();
    platform::UIApplication::resetForTesting();
    QKHUDHelper::resetToastRecordForTesting();
  }

  std::shared_ptr<platform::UIWindow> window_ = std::make_shared<platform::UIWindow>();
  std::optional<Posted> posted_;
  std::shared_ptr<QKTransmissionNotification::LocalNotificationPoster> savedPoster_;
};

TEST_F(QKTransmissionNotificationTest, InFrontAToastElseALocalNotification) {
  const platform::Dictionary info = {{"moudle", "transmission"}, {"action", "download"}};
  platform::UIApplicationDriver::becomeActive();
  QKTransmissionNotification::postAppNotificatoinWithMessage("download completed", info);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "download completed");
  EXPECT_FALSE(posted_);

  for (auto leave : {&platform::UIApplicationDriver::enterBackground,
                     &platform::UIApplicationDriver::enterForeground}) {
    QKHUDHelper::resetToastRecordForTesting();
    posted_.reset();
    leave();
    QKTransmissionNotification::postAppNotificatoinWithMessage("upload completed", info);
    EXPECT_FALSE(QKHUDHelper::lastToastMessage());
    ASSERT_TRUE(posted_);
    EXPECT_EQ(posted_->body, "upload completed");
    EXPECT_EQ(posted_->badge, -1);
    EXPECT_FALSE(posted_->action);
    EXPECT_EQ(posted_->userInfo, info);
  }
}

TEST_F(QKTransmissionNotificationTest, AnEmptyToastShowsNothing) {
  QKTransmissionNotification::toastWithMessage("");
  QKTransmissionNotification::toastWithMessage(std::nullopt);
  EXPECT_FALSE(QKHUDHelper::lastToastMessage());
}

}  // namespace
