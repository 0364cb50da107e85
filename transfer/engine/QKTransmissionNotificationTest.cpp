/*
 * Checks how a transfer message reaches the user in each application state, using poster doubles
 * that record what they are given. Two notification objects with separate posters show that a
 * message goes out through its own object's poster only.
 */
#include "transfer/engine/QKTransmissionNotification.h"

#include <gtest/gtest.h>

#include "platform/foundation/Dispatch.h"

#include <optional>
#include <string>

#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "testing/transfers/LocalNotificationPosterDouble.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

using qktest::LocalNotificationPosterDouble;
using Posted = qktest::PostedLocalNotification;

class QKTransmissionNotificationTest : public testing::Test {
 protected:
  // The application is reset before the window becomes key, since a reset afterwards could undo
  // that. The toast record is shared too, so it is cleared to keep an earlier test's message out
  // of the expectations.
  void SetUp() override {
    platform::UIApplication::resetForTesting();
    window_->setRootViewController(std::make_shared<platform::UIViewController>());
    window_->makeKeyAndVisible();
    QKHUDHelper::resetToastRecordForTesting();
    notification_.setLocalNotificationPoster(poster_);
    other_.setLocalNotificationPoster(otherPoster_);
  }
  void TearDown() override {
    // Drops blocks still waiting on the main queue, so they can't run during a later test.
    platform::MainQueue::shared().discardPending();
    platform::UIApplication::resetForTesting();
    QKHUDHelper::resetToastRecordForTesting();
  }

  std::shared_ptr<platform::UIWindow> window_ = std::make_shared<platform::UIWindow>();
  std::shared_ptr<LocalNotificationPosterDouble> poster_ =
      std::make_shared<LocalNotificationPosterDouble>();
  std::shared_ptr<LocalNotificationPosterDouble> otherPoster_ =
      std::make_shared<LocalNotificationPosterDouble>();
  QKTransmissionNotification notification_;
  QKTransmissionNotification other_;
};

TEST_F(QKTransmissionNotificationTest, InFrontAToastElseALocalNotificationThroughItsOwnPoster) {
  const platform::Dictionary info = {{"moudle", "transmission"}, {"action", "download"}};
  platform::UIApplicationDriver::becomeActive();
  notification_.postAppNotificatoinWithMessage("download completed", info);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "download completed");
  EXPECT_TRUE(poster_->posted.empty());

  // Order matters: the second step starts from the background and brings the application forward
  // without making it active. That covers the inactive state, which must still produce a local
  // notification.
  for (auto leave : {&platform::UIApplicationDriver::enterBackground,
                     &platform::UIApplicationDriver::enterForeground}) {
    QKHUDHelper::resetToastRecordForTesting();
    poster_->posted.clear();
    leave();
    notification_.postAppNotificatoinWithMessage("upload completed", info);
    EXPECT_FALSE(QKHUDHelper::lastToastMessage());
    // Comparing the whole list also shows that the message was posted exactly once, with badge -1
    // and no action title.
    EXPECT_EQ(poster_->posted, (std::vector<Posted>{{"upload completed", -1, std::nullopt, info}}));
  }
  EXPECT_TRUE(otherPoster_->posted.empty());
}

TEST_F(QKTransmissionNotificationTest, WithoutAPosterABackgroundedUserIsToldNothing) {
  platform::UIApplicationDriver::enterBackground();
  const auto replaced = notification_.setLocalNotificationPoster(nullptr);
  // The setter answers the poster it replaced, here the one from SetUp.
  EXPECT_EQ(replaced, poster_);
  notification_.postAppNotificatoinWithMessage("download completed", {});
  // A new object that never had a poster behaves like one whose poster was taken away.
  QKTransmissionNotification().localNotificationWithMessage("download completed", {});
  EXPECT_FALSE(QKHUDHelper::lastToastMessage());
  EXPECT_TRUE(poster_->posted.empty());
  EXPECT_TRUE(otherPoster_->posted.empty());
}

TEST_F(QKTransmissionNotificationTest, AnEmptyToastShowsNothing) {
  QKTransmissionNotification::toastWithMessage("");
  QKTransmissionNotification::toastWithMessage(std::nullopt);
  EXPECT_FALSE(QKHUDHelper::lastToastMessage());
}

}  // namespace
