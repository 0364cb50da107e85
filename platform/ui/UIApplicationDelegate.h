/*
 * Declares the callbacks through which the application talks to the app's own code, and the small
 * objects those callbacks carry. UIApplicationDriver makes the calls and passes the application as
 * the first argument. Each callback has a default body, so a delegate overrides only what it cares
 * about; the defaults do nothing or answer a fixed bool.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

class UIApplication;

// The answer a delegate passes to the completion handler of a remote notification with fetch.
enum class UIBackgroundFetchResult { NewData, NoData, Failed };

class UILocalNotification : public Object {
  QK_OBJECT(UILocalNotification)

 public:
  std::string alertBody;
  Dictionary userInfo;
};

// Both texts are set at construction and can only be read afterwards.
class UIApplicationShortcutItem : public Object {
  QK_OBJECT(UIApplicationShortcutItem)

 public:
  UIApplicationShortcutItem(std::string type, std::string localizedTitle)
      : type_(std::move(type)), localizedTitle_(std::move(localizedTitle)) {}

  const std::string& type() const { return type_; }
  const std::string& localizedTitle() const { return localizedTitle_; }

 private:
  std::string type_;
  std::string localizedTitle_;
};

class NSUserActivity : public Object {
  QK_OBJECT(NSUserActivity)

 public:
  explicit NSUserActivity(std::string activityType) : activityType_(std::move(activityType)) {}

  const std::string& activityType() const { return activityType_; }
  // The web page a followed universal link opens.
  const std::shared_ptr<NSURL>& webpageURL() const { return webpageURL_; }
  // The URL is null until set here, so readers of webpageURL must allow for null.
  void setWebpageURL(std::shared_ptr<NSURL> url) { webpageURL_ = std::move(url); }

 private:
  std::string activityType_;
  std::shared_ptr<NSURL> webpageURL_;
};

// What the application tells its delegate. Every callback has a default that
// gives the platform's answer for a delegate without it.
class UIApplicationDelegate {
 public:
  // The application holds its delegate through this base type, so destruction must be virtual.
  virtual ~UIApplicationDelegate() = default;

  // The one default that answers true: a launch with a delegate lacking this method gives true,
  // while a launch with no delegate at all gives false.
  virtual bool applicationDidFinishLaunchingWithOptions(UIApplication&, const Dictionary&) {
    return true;
  }
  virtual void applicationDidBecomeActive(UIApplication&) {}
  // Called while the application state is still Active; the driver sets Inactive afterwards.
  virtual void applicationWillResignActive(UIApplication&) {}
  virtual void applicationDidEnterBackground(UIApplication&) {}
  // The state still reads Background here, and becomes Inactive once the callback and the
  // notification are done.
  virtual void applicationWillEnterForeground(UIApplication&) {}
  virtual void applicationWillTerminate(UIApplication&) {}
  virtual void applicationDidReceiveMemoryWarning(UIApplication&) {}

  virtual void applicationDidFailToRegisterForRemoteNotificationsWithError(UIApplication&,
                                                                           const Error&) {}
  virtual void applicationDidRegisterForRemoteNotificationsWithDeviceToken(
      UIApplication&,
      const std::vector<uint8_t>& /*deviceToken*/) {}
  virtual void applicationDidReceiveRemoteNotification(UIApplication&,
                                                       const Dictionary& /*userInfo*/) {}
  // The default drops the handler without calling it, so only an override makes an answer reach
  // the sender. The handler comes by value and can be kept for a later call.
  virtual void applicationDidReceiveRemoteNotificationFetchCompletionHandler(
      UIApplication&,
      const Dictionary& /*userInfo*/,
      std::function<void(UIBackgroundFetchResult)> /*completionHandler*/) {}
  virtual void applicationDidReceiveLocalNotification(UIApplication&,
                                                      std::shared_ptr<UILocalNotification>) {}

  // As with the fetch handler, the default never reports success or failure.
  virtual void applicationPerformActionForShortcutItem(
      UIApplication&,
      std::shared_ptr<UIApplicationShortcutItem>,
      std::function<void(bool succeeded)> /*completionHandler*/) {}

  // False means the URL was not taken. Neither open-URL callback forwards to the other, so a
  // delegate that overrides one hears nothing of calls made in the other form.
  virtual bool applicationOpenURLOptions(UIApplication&,
                                         std::shared_ptr<NSURL>,
                                         const Dictionary& /*options*/) {
    return false;
  }
  virtual bool applicationOpenURLSourceApplicationAnnotation(
      UIApplication&,
      std::shared_ptr<NSURL>,
      const std::string& /*sourceApplication*/,
      Value /*annotation*/) {
    return false;
  }

  virtual bool applicationWillContinueUserActivityWithType(UIApplication&,
                                                           const std::string& /*type*/) {
    return false;
  }
  // Independent of the announcement above: its answer is not passed on to this call. The
  // restoration handler comes by value, so an override may call it after returning.
  virtual bool applicationContinueUserActivity(
      UIApplication&,
      std::shared_ptr<NSUserActivity>,
      std::function<void(const std::vector<ObjectPtr>&)> /*restorationHandler*/) {
    return false;
  }
  virtual void applicationDidFailToContinueUserActivityWithType(UIApplication&,
                                                                const std::string& /*type*/,
                                                                const Error&) {}
  virtual void applicationDidUpdateUserActivity(UIApplication&, std::shared_ptr<NSUserActivity>) {}

  virtual void applicationHandleWatchKitExtensionRequest(
      UIApplication&,
      const Dictionary& /*userInfo*/,
      std::function<void(const Dictionary&)> /*reply*/) {}
};

}  // namespace platform
