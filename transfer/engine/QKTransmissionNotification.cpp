#include "transfer/engine/QKTransmissionNotification.h"

#include "platform/ui/UIApplication.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

QKTransmissionNotification::LocalNotificationPoster& poster() {
  static QKTransmissionNotification::LocalNotificationPoster installed;
  return installed;
}

}  // namespace

void QKTransmissionNotification::toastWithMessage(const std::optional<std::string>& message) {
  if (!message || message->empty()) return;
  QKHUDHelper::showToastWithMessage(message);
}

void QKTransmissionNotification::localNotificationWithMessage(
    const std::string& message,
    const platform::Dictionary& userInfo) {
  if (poster()) poster()(message, -1, std::nullopt, userInfo);
}

void QKTransmissionNotification::postAppNotificatoinWithMessage(
    const std::string& message,
    const platform::Dictionary& userInfo) {
  if (platform::UIApplication::sharedApplication().applicationState() ==
      platform::UIApplicationState::Active) {
    toastWithMessage(message);
  } else {
    localNotificationWithMessage(message, userInfo);
  }
}

void QKTransmissionNotification::setLocalNotificationPoster(LocalNotificationPoster poster) {
  ::poster() = std::move(poster);
}
