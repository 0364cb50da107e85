#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UNUserNotificationCenter.h"

// The records below keep the arguments of the last platform callback of their
// kind. They are shared by the launch context and all of its copies: a
// callback overwrites only its own fields.

class QKMediatorContextShortcutItem : public platform::Object {
  QK_OBJECT(QKMediatorContextShortcutItem)

 public:
  std::shared_ptr<platform::UIApplicationShortcutItem> shortcutItem;
  std::function<void(bool succeeded)> completionHandler;
};

class QKMediatorContextOpenURLItem : public platform::Object {
  QK_OBJECT(QKMediatorContextOpenURLItem)

 public:
  std::shared_ptr<platform::NSURL> openURL;
  std::optional<std::string> sourceApplication;
  platform::Value annotation;
  std::optional<platform::Dictionary> options;
};

class QKMediatorContextNotificationsItem : public platform::Object {
  QK_OBJECT(QKMediatorContextNotificationsItem)

 public:
  std::optional<platform::Error> notificationError;
  std::optional<std::vector<uint8_t>> deviceToken;
  std::optional<platform::Dictionary> userInfo;
  std::shared_ptr<platform::UILocalNotification> localNotification;
  std::function<void(platform::UIBackgroundFetchResult)> fetchCompletionHandler;
  std::shared_ptr<platform::UNNotification> notification;
  std::shared_ptr<platform::UNNotificationResponse> notificationResponse;
  std::shared_ptr<platform::UNUserNotificationCenter> notificationCenter;
  std::function<void(platform::UNNotificationPresentationOptions)> willPresentCompletionHandler;
  std::function<void()> completionHandler;
};

class QKMediatorContextUserActivityItem : public platform::Object {
  QK_OBJECT(QKMediatorContextUserActivityItem)

 public:
  std::optional<std::string> userActivityType;
  std::shared_ptr<platform::NSUserActivity> userActivity;
  std::optional<platform::Error> userActivityError;
  std::function<void(const std::vector<platform::ObjectPtr>&)> restorationHandler;
};

class QKMediatorContextWatchItem : public platform::Object {
  QK_OBJECT(QKMediatorContextWatchItem)

 public:
  std::optional<platform::Dictionary> userInfo;
  std::function<void(const platform::Dictionary&)> reply;
};

// The launch context. Every module event receives its own copy with `event`
// and `customParams` set; the item records are shared with the copies. Touched
// on the main thread only, like the callbacks that fill it.
class QKMContext : public platform::Object {
  QK_OBJECT(QKMContext)

 public:
  static const std::shared_ptr<QKMContext>& sharedInstance();

  // A new context with the same fields and the same (not copied) records.
  std::shared_ptr<QKMContext> copy() const;

  std::optional<std::string> versionString;  // the edition suffix
  int64_t environment = 0;
  int64_t event = 0;
  platform::Dictionary customParams;
  std::shared_ptr<platform::UIApplication> application;
  platform::Dictionary launchOptions;

  std::shared_ptr<QKMediatorContextShortcutItem> shortcutItem;  // from system version 9
  std::shared_ptr<QKMediatorContextOpenURLItem> openURLItem;
  std::shared_ptr<QKMediatorContextNotificationsItem> notificationsItem;
  std::shared_ptr<QKMediatorContextUserActivityItem> userActivityItem;
  std::shared_ptr<QKMediatorContextWatchItem> watchItem;
};

// The system version read as a decimal number ("10.3.1" is 10.3), as the
// framework's version checks read it.
double qkm_systemVersionNumber();
