/*
 * Picks between a toast and a local notification by whether the application is active, and passes
 * the latter to a replaceable poster.
 */
#include "transfer/engine/QKTransmissionNotification.h"

#include <utility>

#include "platform/ui/UIApplication.h"
#include "ui/screens/QKHUDHelper.h"

void QKTransmissionNotification::toastWithMessage(const std::optional<std::string>& message) {
  if (!message || message->empty()) return;
  QKHUDHelper::showToastWithMessage(message);
}

void QKTransmissionNotification::localNotificationWithMessage(
    const std::string& message,
    const platform::Dictionary& userInfo) const {
  if (poster_) poster_->postLocalNotification(message, -1, std::nullopt, userInfo);
}

void QKTransmissionNotification::postAppNotificatoinWithMessage(
    const std::string& message,
    const platform::Dictionary& userInfo) const {
  // Active is the only state that gets a toast. Inactive counts as away, just like the background.
  if (platform::UIApplication::sharedApplication().applicationState() ==
      platform::UIApplicationState::Active) {
    toastWithMessage(message);
  } else {
    localNotificationWithMessage(message, userInfo);
  }
}

std::shared_ptr<QKTransmissionNotification::LocalNotificationPoster>
QKTransmissionNotification::setLocalNotificationPoster(std::shared_ptr<LocalNotificationPoster> poster) {
  // Swaps in one step, so the caller gets the former poster back and can restore it later.
  return std::exchange(poster_, std::move(poster));
}
