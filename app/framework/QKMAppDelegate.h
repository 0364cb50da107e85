/*
 * Declares one object that the platform can use both as application delegate and as delegate of
 * the notification centre. The callbacks are overrides that the platform calls; their results
 * travel through the shared context and the module events, not through members of this class. The
 * window is the only state held here. Callbacks that receive a completion handler leave it to the
 * modules first and answer it themselves only if no module took the event.
 */
#pragma once

#include <memory>

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIResponder.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/UNUserNotificationCenter.h"

// The base of the application's delegate: stores each platform callback's
// arguments in the shared launch context and turns the callback into one
// numbered module event. Main thread only.
class QKMAppDelegate : public platform::UIResponder,
                       public platform::UIApplicationDelegate,
                       public platform::UNUserNotificationCenterDelegate {
  QK_OBJECT(QKMAppDelegate)

 public:
  // Returns a reference to the member, which changes with the next setWindow; copy the pointer to
  // keep the window.
  const std::shared_ptr<platform::UIWindow>& window() const { return window_; }
  void setWindow(std::shared_ptr<platform::UIWindow> window) { window_ = std::move(window); }

  // Events 0 and 1 now, event 3 queued on the main queue; from system version
  // 10 this delegate becomes the notification centre's delegate.
  bool applicationDidFinishLaunchingWithOptions(platform::UIApplication& application,
                                                const platform::Dictionary& options) override;
  // From here to the memory warning, each callback only sends its event and leaves the context
  // unchanged.
  void applicationDidBecomeActive(platform::UIApplication& application) override;
  void applicationWillResignActive(platform::UIApplication& application) override;
  void applicationDidEnterBackground(platform::UIApplication& application) override;
  void applicationWillEnterForeground(platform::UIApplication& application) override;
  void applicationWillTerminate(platform::UIApplication& application) override;
  void applicationDidReceiveMemoryWarning(platform::UIApplication& application) override;
  // Failure and success of the registration are separate events, and each stores its own field of
  // the notifications item.
  void applicationDidFailToRegisterForRemoteNotificationsWithError(
      platform::UIApplication& application,
      const platform::Error& error) override;
  void applicationDidRegisterForRemoteNotificationsWithDeviceToken(
      platform::UIApplication& application,
      const std::vector<uint8_t>& deviceToken) override;
  void applicationDidReceiveRemoteNotification(platform::UIApplication& application,
                                               const platform::Dictionary& userInfo) override;
  // Completes the handler with NoData when no module takes the event; otherwise the module must
  // call it.
  void applicationDidReceiveRemoteNotificationFetchCompletionHandler(
      platform::UIApplication& application,
      const platform::Dictionary& userInfo,
      std::function<void(platform::UIBackgroundFetchResult)> completionHandler) override;
  // Has no handler, so nothing is done when no module takes the event.
  void applicationDidReceiveLocalNotification(
      platform::UIApplication& application,
      std::shared_ptr<platform::UILocalNotification> notification) override;
  // Completes the handler with false when no module takes the event.
  void applicationPerformActionForShortcutItem(
      platform::UIApplication& application,
      std::shared_ptr<platform::UIApplicationShortcutItem> shortcutItem,
      std::function<void(bool)> completionHandler) override;
  // Both open-URL forms send the same event, always return true, and leave the fields that belong
  // only to the other form as they were.
  bool applicationOpenURLOptions(platform::UIApplication& application,
                                 std::shared_ptr<platform::NSURL> url,
                                 const platform::Dictionary& options) override;
  bool applicationOpenURLSourceApplicationAnnotation(platform::UIApplication& application,
                                                     std::shared_ptr<platform::NSURL> url,
                                                     const std::string& sourceApplication,
                                                     platform::Value annotation) override;
  // The user-activity callbacks and the watch request do nothing below system version 8; the two
  // with a result return true in either case.
  bool applicationWillContinueUserActivityWithType(platform::UIApplication& application,
                                                   const std::string& userActivityType) override;
  bool applicationContinueUserActivity(
      platform::UIApplication& application,
      std::shared_ptr<platform::NSUserActivity> userActivity,
      std::function<void(const std::vector<platform::ObjectPtr>&)> restorationHandler) override;
  // Stores the activity type together with the error, and returns nothing, so an old system is a
  // plain early exit.
  void applicationDidFailToContinueUserActivityWithType(platform::UIApplication& application,
                                                        const std::string& userActivityType,
                                                        const platform::Error& error) override;
  void applicationDidUpdateUserActivity(
      platform::UIApplication& application,
      std::shared_ptr<platform::NSUserActivity> userActivity) override;
  // The reply function is kept in the watch item, where a module finds it while handling the
  // event.
  void applicationHandleWatchKitExtensionRequest(
      platform::UIApplication& application,
      const platform::Dictionary& userInfo,
      std::function<void(const platform::Dictionary&)> reply) override;

  // Also stores the centre as a shared pointer, next to the notification. Unclaimed notifications
  // are answered with no presentation options.
  void userNotificationCenterWillPresentNotification(
      platform::UNUserNotificationCenter& center,
      std::shared_ptr<platform::UNNotification> notification,
      std::function<void(platform::UNNotificationPresentationOptions)> completionHandler) override;
  // Unclaimed responses are completed at once, as the handler carries no answer.
  void userNotificationCenterDidReceiveNotificationResponse(
      platform::UNUserNotificationCenter& center,
      std::shared_ptr<platform::UNNotificationResponse> response,
      std::function<void()> completionHandler) override;

 private:
  // Empty until setWindow is called; shared, so other holders can keep the window alive.
  std::shared_ptr<platform::UIWindow> window_;
};
