/*
 * Keeps one authorization status for the process and answers questions about it. Answers are
 * worked out in the calling thread, then delivered on the centre's serial queue, so handlers run
 * in the order they were asked for and later status changes do not alter them.
 */
#include "platform/ui/UNUserNotificationCenter.h"

namespace platform {

UNUserNotificationCenter::UNUserNotificationCenter()
    : queue_(DispatchQueue::serial("UNUserNotificationCenter")) {}

std::shared_ptr<UNUserNotificationCenter> UNUserNotificationCenter::currentNotificationCenter() {
  static const std::shared_ptr<UNUserNotificationCenter> center(new UNUserNotificationCenter());
  return center;
}

void UNUserNotificationCenter::getNotificationSettingsWithCompletionHandler(
    std::function<void(std::shared_ptr<UNNotificationSettings>)> completionHandler) {
  if (!completionHandler) return;
  // The status as it is when asked.
  auto settings = std::make_shared<UNNotificationSettings>(status_.load());
  queue_->async([completionHandler = std::move(completionHandler), settings] {
    completionHandler(settings);
  });
}

void UNUserNotificationCenter::requestAuthorizationWithOptions(
    UNAuthorizationOptions,
    std::function<void(bool, const std::optional<Error>&)> completionHandler) {
  // Without a handler nothing is asked, and the status stays as it was.
  if (!completionHandler) return;
  auto error = authorizationError_;
  // Only an undecided status turns into Authorized; Denied stays. An error leaves the status
  // alone, so a request after the error is cleared can still be granted.
  if (!error && status_.load() == UNAuthorizationStatus::NotDetermined) status_ = UNAuthorizationStatus::Authorized;
  const bool granted = !error && status_.load() != UNAuthorizationStatus::Denied;
  queue_->async([completionHandler = std::move(completionHandler), granted, error] {
    completionHandler(granted, error);
  });
}

void UNUserNotificationCenter::setAuthorizationErrorForTesting(std::optional<Error> error) {
  authorizationError_ = std::move(error);
}

void UNUserNotificationCenter::setAuthorizationStatusForTesting(UNAuthorizationStatus status) {
  status_ = status;
}

void UNUserNotificationCenter::resetForTesting() {
  status_ = UNAuthorizationStatus::NotDetermined;
  authorizationError_.reset();
}

}  // namespace platform
