#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// How transfer messages reach the user: a toast while the app is in front,
// a local notification otherwise. Main queue.
class QKTransmissionNotification {
 public:
  // The texts of the transfer screens' notices, with their user info
  // "moudle": "transmission" and "action": "download" or "upload".
  static constexpr const char* kModuleKey = "moudle";
  static constexpr const char* kModuleValue = "transmission";
  static constexpr const char* kActionKey = "action";

  // An empty text shows nothing.
  static void toastWithMessage(const std::optional<std::string>& message);
  // Posts a local notification now: the text as its body, badge -1, no
  // action title, the user info.
  static void localNotificationWithMessage(const std::string& message,
                                           const platform::Dictionary& userInfo);
  // A toast when the application is active; a local notification when it
  // is inactive or in the background.
  static void postAppNotificatoinWithMessage(const std::string& message,
                                             const platform::Dictionary& userInfo);

  // The push layer, above the transfers, posts local notifications; it
  // installs how (fire date none, body, badge, action title, user info).
  class LocalNotificationPoster {
   public:
    virtual ~LocalNotificationPoster() = default;
    virtual void postLocalNotification(const std::string& alertBody, long badge,
                                       const std::optional<std::string>& alertAction,
                                       const platform::Dictionary& userInfo) = 0;
  };
  // Answers the poster it replaced (nullptr: none).
  static std::shared_ptr<LocalNotificationPoster> setLocalNotificationPoster(
      std::shared_ptr<LocalNotificationPoster> poster);
};
