#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Value.h"

// How transfer messages reach the user: a toast while the app is in front,
// a local notification otherwise. The transfer facade makes one and hands
// it to each list it makes, whose screens post through it. Main queue.
class QKTransmissionNotification {
 public:
  // The texts of the transfer screens' notices, with their user info
  // "moudle": "transmission" and "action": "download" or "upload".
  static constexpr const char* kModuleKey = "moudle";
  static constexpr const char* kModuleValue = "transmission";
  static constexpr const char* kActionKey = "action";

  // The push layer, above the transfers, posts local notifications; it
  // sets how (fire date none, body, badge, action title, user info).
  class LocalNotificationPoster {
   public:
    virtual ~LocalNotificationPoster() = default;
    virtual void postLocalNotification(const std::string& alertBody, long badge,
                                       const std::optional<std::string>& alertAction,
                                       const platform::Dictionary& userInfo) = 0;
  };

  // An empty text shows nothing.
  static void toastWithMessage(const std::optional<std::string>& message);
  // Posts a local notification now through the poster: the text as its
  // body, badge -1, no action title, the user info. No poster posts
  // nothing.
  void localNotificationWithMessage(const std::string& message,
                                    const platform::Dictionary& userInfo) const;
  // A toast when the application is active; a local notification when it
  // is inactive or in the background.
  void postAppNotificatoinWithMessage(const std::string& message,
                                      const platform::Dictionary& userInfo) const;

  // Answers the poster it replaced (nullptr: none).
  std::shared_ptr<LocalNotificationPoster> setLocalNotificationPoster(
      std::shared_ptr<LocalNotificationPoster> poster);

 private:
  std::shared_ptr<LocalNotificationPoster> poster_;
};
