#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/UIApplication.h"
#include "platform/ui/UNUserNotificationCenter.h"

namespace platform {

// Plays the platform's part for the shared application: launches it and
// sends each delegate callback as the platform would, with its change of
// state. With no delegate, the callbacks do nothing and answer false.
class UIApplicationDriver {
 public:
  // Makes the delegate the application's, sends it the launch callback and
  // answers its answer; the activation follows on the main queue.
  static bool launch(std::shared_ptr<UIApplicationDelegate> delegate,
                     const Dictionary& options = {});

  // Active, after the callback.
  static void becomeActive();
  // Inactive, after the callback.
  static void resignActive();
  // Background, before the callback.
  static void enterBackground();
  // Inactive, after the callback.
  static void enterForeground();
  static void terminate();
  static void receiveMemoryWarning();

  static void failToRegisterForRemoteNotifications(const Error& error);
  static void registerForRemoteNotifications(const std::vector<uint8_t>& deviceToken);
  static void receiveRemoteNotification(const Dictionary& userInfo);
  static void receiveRemoteNotification(
      const Dictionary& userInfo,
      std::function<void(UIBackgroundFetchResult)> completionHandler);
  static void receiveLocalNotification(std::shared_ptr<UILocalNotification> notification);
  static void performActionForShortcutItem(std::shared_ptr<UIApplicationShortcutItem> item,
                                           std::function<void(bool)> completionHandler);

  static bool openURL(std::shared_ptr<NSURL> url, const Dictionary& options = {});
  static bool openURL(std::shared_ptr<NSURL> url,
                      const std::string& sourceApplication,
                      Value annotation);

  static bool willContinueUserActivityWithType(const std::string& type);
  static bool continueUserActivity(
      std::shared_ptr<NSUserActivity> activity,
      std::function<void(const std::vector<ObjectPtr>&)> restorationHandler);
  static void failToContinueUserActivityWithType(const std::string& type, const Error& error);
  static void updateUserActivity(std::shared_ptr<NSUserActivity> activity);

  static void handleWatchKitExtensionRequest(const Dictionary& userInfo,
                                             std::function<void(const Dictionary&)> reply);

  // To the notification centre's delegate.
  static void willPresentNotification(
      std::shared_ptr<UNNotification> notification,
      std::function<void(UNNotificationPresentationOptions)> completionHandler);
  static void receiveNotificationResponse(std::shared_ptr<UNNotificationResponse> response,
                                          std::function<void()> completionHandler);
};

}  // namespace platform
