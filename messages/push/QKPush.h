#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/config/settings/QKSettingsStore.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UNUserNotificationCenter.h"

class QKTransmission;

// The client's side of push: starting the push service's client, binding
// the signed-in user, registering the device with the push service and the
// two-factor service, local notifications, and passing incoming
// notifications to "QKNotificationServiceProtocol". Class methods only;
// process-wide state, main thread only.
class QKPush : public platform::Object {
  QK_OBJECT(QKPush)

 public:
  static constexpr const char* kLocalNotificationWindowTapedNotification =
      "kQKNotificationLocalNotificationWindowTaped";
  static constexpr const char* kRemoteNotificationLaunchKey = "UIApplicationLaunchOptionsRemoteNotificationKey";
  // The deployment's push credentials, in the bundle's Info values.
  static constexpr const char* kAccessIdInfoKey = "QKPushAccessId";
  static constexpr const char* kAccessKeyInfoKey = "QKPushAccessKey";
  // For whom (user, server, device token) an unregistration the server did
  // not confirm was, while it waits to be tried again when that same user
  // is signed in: at a start, or when they next sign in.
  static constexpr const char* kUnregisterPendingKey = QKSettingsStore::kPushUnregisterPendingKey;
  static constexpr const char* kDefaultAlertActionKey = "view detail";

  QKPush() = delete;

  static void initPushWithLog(bool log, const platform::Dictionary& launchOptions);
  static void handleLaunching(const platform::Dictionary& launchOptions);
  static bool isLaunchedByNotification();
  // None does nothing.
  static void registerPushWIthUserId(const std::optional<std::string>& userId);
  static void _registerAPNS();
  static void registerDevice(const std::optional<std::vector<uint8_t>>& token,
                             const std::optional<platform::Error>& error);
  static void _registerServerWithDeviceToken(const std::vector<uint8_t>& token);
  // The completion (may be none) gets whether the server confirmed it. The
  // account is unbound at the push client either way.
  static void unregisterRemotePushWithCompletion(std::function<void(bool)> completion);
  // A fire date of none is now; an empty action (none, "", "(null)") the
  // text of "view detail".
  static void localNotification(std::optional<platform::NSDate> fireDate,
                                const std::string& alertBody,
                                int32_t badge,
                                const std::optional<std::string>& alertAction,
                                const platform::Dictionary& userInfo);
  static void clearLocalNotifications();

  // The notification centre's callbacks, as the push module passes them:
  // a push arriving in front goes to the foreground handling and is never
  // shown by the system; an opened one to the active handling.
  static void userNotificationCenterWillPresentNotification(
      const std::shared_ptr<platform::UNNotification>& notification,
      std::function<void(platform::UNNotificationPresentationOptions)> completionHandler);
  static void userNotificationCenterDidReceiveNotificationResponse(
      const std::shared_ptr<platform::UNNotificationResponse>& response,
      std::function<void()> completionHandler);
  // type 0: in front; 1: delivered or opened; others are ignored.
  static void didReceiveRemoteNotification(const std::optional<platform::Dictionary>& payload, long type);
  static void didReceiveLocalNotification(const std::optional<platform::Dictionary>& userInfo, long type);

  // A console line while the log switch is on.
  static void logStep(const std::string& step);
  // The last two-factor secret, kept in memory only.
  static const std::string& lastTwoFactorSecret();
  // What the wiring installs: the local notifications of the transfer
  // facade it makes and the facade's device token.
  static void installSources(QKTransmission& transmission);
  // For tests: the process-wide state as at launch.
  static void resetForTesting();
};
