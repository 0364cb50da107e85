#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include <optional>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

enum UNNotificationPresentationOptions : unsigned long {
  UNNotificationPresentationOptionNone = 0,
  UNNotificationPresentationOptionBadge = 1 << 0,
  UNNotificationPresentationOptionSound = 1 << 1,
  UNNotificationPresentationOptionAlert = 1 << 2,
};

constexpr UNNotificationPresentationOptions operator|(UNNotificationPresentationOptions a,
                                                      UNNotificationPresentationOptions b) {
  return static_cast<UNNotificationPresentationOptions>(static_cast<unsigned long>(a) |
                                                        static_cast<unsigned long>(b));
}

class UNNotification : public Object {
  QK_OBJECT(UNNotification)

 public:
  // `pushTriggered`: a remote notification's, not a local one's.
  UNNotification(std::string identifier, Dictionary userInfo, bool pushTriggered = false)
      : identifier_(std::move(identifier)), userInfo_(std::move(userInfo)), pushTriggered_(pushTriggered) {}

  const std::string& identifier() const { return identifier_; }
  const Dictionary& userInfo() const { return userInfo_; }
  // Whether the request's trigger is the push service's.
  bool isPushTriggered() const { return pushTriggered_; }

 private:
  std::string identifier_;
  Dictionary userInfo_;
  bool pushTriggered_ = false;
};

// The user's answer to a notification: the action they chose.
class UNNotificationResponse : public Object {
  QK_OBJECT(UNNotificationResponse)

 public:
  UNNotificationResponse(std::shared_ptr<UNNotification> notification, std::string actionIdentifier)
      : notification_(std::move(notification)), actionIdentifier_(std::move(actionIdentifier)) {}

  const std::shared_ptr<UNNotification>& notification() const { return notification_; }
  const std::string& actionIdentifier() const { return actionIdentifier_; }

 private:
  std::shared_ptr<UNNotification> notification_;
  std::string actionIdentifier_;
};

enum UNAuthorizationOptions : unsigned long {
  UNAuthorizationOptionBadge = 1 << 0,
  UNAuthorizationOptionSound = 1 << 1,
  UNAuthorizationOptionAlert = 1 << 2,
};

constexpr UNAuthorizationOptions operator|(UNAuthorizationOptions a, UNAuthorizationOptions b) {
  return static_cast<UNAuthorizationOptions>(static_cast<unsigned long>(a) | static_cast<unsigned long>(b));
}

// The platform's values.
enum class UNAuthorizationStatus : long {
  NotDetermined = 0,
  Denied = 1,
  Authorized = 2,
  Provisional = 3,
  Ephemeral = 4,
};

// What the user allows the app's notifications.
class UNNotificationSettings : public Object {
  QK_OBJECT(UNNotificationSettings)

 public:
  explicit UNNotificationSettings(UNAuthorizationStatus status) : status_(status) {}

  UNAuthorizationStatus authorizationStatus() const { return status_; }

 private:
  UNAuthorizationStatus status_;
};

class UNUserNotificationCenter;

// Both callbacks are optional; a delegate without them lets the platform do
// nothing.
class UNUserNotificationCenterDelegate {
 public:
  virtual ~UNUserNotificationCenterDelegate() = default;

  // A notification arrives while the app is in front: the handler says how
  // to show it.
  virtual void userNotificationCenterWillPresentNotification(
      UNUserNotificationCenter&,
      std::shared_ptr<UNNotification>,
      std::function<void(UNNotificationPresentationOptions)> /*completionHandler*/) {}
  virtual void userNotificationCenterDidReceiveNotificationResponse(
      UNUserNotificationCenter&,
      std::shared_ptr<UNNotificationResponse>,
      std::function<void()> /*completionHandler*/) {}
};

// The app's notification centre. UIApplicationDriver delivers its callbacks.
class UNUserNotificationCenter : public Object {
  QK_OBJECT(UNUserNotificationCenter)

 public:
  static std::shared_ptr<UNUserNotificationCenter> currentNotificationCenter();

  // Not kept alive by the centre.
  std::shared_ptr<UNUserNotificationCenterDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<UNUserNotificationCenterDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // Answers on a queue of the centre's own, not on the main queue, as the
  // platform does.
  void getNotificationSettingsWithCompletionHandler(
      std::function<void(std::shared_ptr<UNNotificationSettings>)> completionHandler);

  // Asks the user once (a test's answer: granted unless the status is
  // Denied); answers on the centre's queue, with the error a test set.
  void requestAuthorizationWithOptions(
      UNAuthorizationOptions options,
      std::function<void(bool granted, const std::optional<Error>& error)> completionHandler);
  void setAuthorizationErrorForTesting(std::optional<Error> error);

  // What the user has answered, as a test sets it; NotDetermined at the
  // start and after resetForTesting().
  void setAuthorizationStatusForTesting(UNAuthorizationStatus status);
  void resetForTesting();

 private:
  UNUserNotificationCenter();

  std::weak_ptr<UNUserNotificationCenterDelegate> delegate_;
  std::atomic<UNAuthorizationStatus> status_{UNAuthorizationStatus::NotDetermined};
  std::optional<Error> authorizationError_;
  const std::shared_ptr<DispatchQueue> queue_;
};

}  // namespace platform
