/*
 * Turns platform callbacks into module events. A callback with arguments first writes them into
 * the matching item of the shared context, then triggers the event, because modules are handed the
 * context and not the arguments. The items outlive the callback, and each callback overwrites only
 * its own fields. The number that trigger returns decides whether a completion handler still has
 * to be answered here: zero means that no module took the event.
 */
#include "app/framework/QKMAppDelegate.h"

#include "app/framework/QKMContext.h"
#include "app/framework/QKMModuleManager.h"
#include "app/framework/QKMediator.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"

using platform::UIApplication;

namespace {

// Looked up through the mediator on each call, so no reference to the context is kept between
// callbacks.
QKMContext& context() {
  return *QKMediator::sharedInstance().context();
}

// The result matters only to callbacks with a completion handler to answer; the others ignore it.
size_t trigger(QKMModuleEventType event) {
  return QKMModuleManager::sharedManager().triggerEvent(event);
}

// The user-activity and watch callbacks came with system version 8.
bool hasUserActivities() {
  // System version 7.1 gives false, 8.0 gives true.
  return qkm_systemVersionNumber() >= 8.0;
}

}  // namespace

QK_CLASS(QKMAppDelegate, platform::UIResponder);

bool QKMAppDelegate::applicationDidFinishLaunchingWithOptions(UIApplication&,
                                                              const platform::Dictionary&) {
  // Set-up goes to the modules before init, and both are sent before this callback returns.
  trigger(QKMModuleEventSetUp);
  trigger(QKMModuleEventInit);
  // Splash runs once the launch callback has returned.
  platform::DispatchQueue::main().async([] { trigger(QKMModuleEventSplash); });
  // The notification centre calls below reach this object only after this assignment. Versions
  // 10.0 and 16.1 pass the test, 9.3.5 does not.
  if (qkm_systemVersionNumber() >= 10.0) {
    platform::UNUserNotificationCenter::currentNotificationCenter()->setDelegate(
        sharedAs<QKMAppDelegate>());
  }
  // The launch is accepted whatever the modules did; their count is not looked at.
  return true;
}

// This callback and the four after it have no arguments to store, so the event number is all that
// modules learn from them.
void QKMAppDelegate::applicationDidBecomeActive(UIApplication&) {
  trigger(QKMModuleEventDidBecomeActive);
}

void QKMAppDelegate::applicationWillResignActive(UIApplication&) {
  trigger(QKMModuleEventWillResignActive);
}

void QKMAppDelegate::applicationDidEnterBackground(UIApplication&) {
  trigger(QKMModuleEventDidEnterBackground);
}

void QKMAppDelegate::applicationWillEnterForeground(UIApplication&) {
  trigger(QKMModuleEventWillEnterForeground);
}

void QKMAppDelegate::applicationWillTerminate(UIApplication&) {
  trigger(QKMModuleEventWillTerminate);
}

void QKMAppDelegate::applicationDidReceiveMemoryWarning(UIApplication&) {
  trigger(QKMModuleEventDidReceiveMemoryWarning);
}

// The error is stored before the event so that a module handling the failure can read it from the
// context.
void QKMAppDelegate::applicationDidFailToRegisterForRemoteNotificationsWithError(
    UIApplication&,
    const platform::Error& error) {
  context().notificationsItem->notificationError = error;
  trigger(QKMModuleEventDidFailToRegisterForRemoteNotifications);
}

// Writes the token alone; a notificationError stored by an earlier failed registration stays as it
// was.
void QKMAppDelegate::applicationDidRegisterForRemoteNotificationsWithDeviceToken(
    UIApplication&,
    const std::vector<uint8_t>& deviceToken) {
  context().notificationsItem->deviceToken = deviceToken;
  trigger(QKMModuleEventDidRegisterForRemoteNotifications);
}

// Raises the same event as the form with a fetch handler, so a module needs one method for both.
void QKMAppDelegate::applicationDidReceiveRemoteNotification(UIApplication&,
                                                             const platform::Dictionary& userInfo) {
  context().notificationsItem->userInfo = userInfo;
  trigger(QKMModuleEventDidReceiveRemoteNotification);
}

// The platform waits for the completion handlers of the notification callbacks
// (and of quick actions). A module that takes the event calls them; when none
// does, they are completed here with the neutral answer.

void QKMAppDelegate::applicationDidReceiveRemoteNotificationFetchCompletionHandler(
    UIApplication&,
    const platform::Dictionary& userInfo,
    std::function<void(platform::UIBackgroundFetchResult)> completionHandler) {
  auto& item = *context().notificationsItem;
  item.userInfo = userInfo;
  // Copied, not moved: the local handler is still needed for the fallback below.
  item.fetchCompletionHandler = completionHandler;
  // The zero test keeps the handler from being called twice, once by a module and once here. The
  // second test is needed because calling an empty std::function throws.
  if (trigger(QKMModuleEventDidReceiveRemoteNotification) == 0 && completionHandler) {
    completionHandler(platform::UIBackgroundFetchResult::NoData);
  }
}

void QKMAppDelegate::applicationDidReceiveLocalNotification(
    UIApplication&,
    std::shared_ptr<platform::UILocalNotification> notification) {
  // Can be moved, since nothing after this line uses the argument.
  context().notificationsItem->localNotification = std::move(notification);
  trigger(QKMModuleEventDidReceiveLocalNotification);
}

void QKMAppDelegate::applicationPerformActionForShortcutItem(
    UIApplication&,
    std::shared_ptr<platform::UIApplicationShortcutItem> shortcutItem,
    std::function<void(bool)> completionHandler) {
  // This item may be absent. The arguments are then not stored, but the event is still sent and
  // the handler can still be answered below.
  if (auto& item = context().shortcutItem) {
    item->shortcutItem = std::move(shortcutItem);
    item->completionHandler = completionHandler;
  }
  // The neutral answer for a quick action is false, meaning that it was not performed.
  if (trigger(QKMModuleEventQuickAction) == 0 && completionHandler) completionHandler(false);
}

bool QKMAppDelegate::applicationOpenURLOptions(UIApplication&,
                                               std::shared_ptr<platform::NSURL> url,
                                               const platform::Dictionary& options) {
  // sourceApplication and annotation are not touched, so they keep what the other open-URL form
  // last stored.
  auto& item = *context().openURLItem;
  item.openURL = std::move(url);
  item.options = options;
  trigger(QKMModuleEventOpenURL);
  // Reports the URL as handled even when no module took the event.
  return true;
}

bool QKMAppDelegate::applicationOpenURLSourceApplicationAnnotation(
    UIApplication&,
    std::shared_ptr<platform::NSURL> url,
    const std::string& sourceApplication,
    platform::Value annotation) {
  // The counterpart of the options form: it leaves options alone and raises the same event, so a
  // module sees one item with the fields of both forms.
  auto& item = *context().openURLItem;
  item.openURL = std::move(url);
  item.sourceApplication = sourceApplication;
  item.annotation = std::move(annotation);
  trigger(QKMModuleEventOpenURL);
  return true;
}

bool QKMAppDelegate::applicationWillContinueUserActivityWithType(
    UIApplication&,
    const std::string& userActivityType) {
  // Below version 8 nothing is stored and no event is sent, yet the answer is still true.
  if (hasUserActivities()) {
    context().userActivityItem->userActivityType = userActivityType;
    trigger(QKMModuleEventWillContinueUserActivity);
  }
  return true;
}

bool QKMAppDelegate::applicationContinueUserActivity(
    UIApplication&,
    std::shared_ptr<platform::NSUserActivity> userActivity,
    std::function<void(const std::vector<platform::ObjectPtr>&)> restorationHandler) {
  if (hasUserActivities()) {
    // Both arguments are moved because only modules use them, through the item, once the event is
    // sent.
    auto& item = *context().userActivityItem;
    item.userActivity = std::move(userActivity);
    item.restorationHandler = std::move(restorationHandler);
    trigger(QKMModuleEventContinueUserActivity);
  }
  return true;
}

void QKMAppDelegate::applicationDidFailToContinueUserActivityWithType(
    UIApplication&,
    const std::string& userActivityType,
    const platform::Error& error) {
  // With no result to return, an old system simply ends the callback here and leaves the item
  // unchanged.
  if (!hasUserActivities()) return;
  auto& item = *context().userActivityItem;
  // The type and the error are both in place before the event, so a module can tell which activity
  // failed and why.
  item.userActivityType = userActivityType;
  item.userActivityError = error;
  trigger(QKMModuleEventDidFailToContinueUserActivity);
}

void QKMAppDelegate::applicationDidUpdateUserActivity(
    UIApplication&,
    std::shared_ptr<platform::NSUserActivity> userActivity) {
  if (!hasUserActivities()) return;
  // Replaces the activity only; the type and the restoration handler from earlier callbacks
  // remain.
  context().userActivityItem->userActivity = std::move(userActivity);
  trigger(QKMModuleEventDidUpdateUserActivity);
}

void QKMAppDelegate::applicationHandleWatchKitExtensionRequest(
    UIApplication&,
    const platform::Dictionary& userInfo,
    std::function<void(const platform::Dictionary&)> reply) {
  // Shares the version 8 condition of the user-activity callbacks.
  if (!hasUserActivities()) return;
  auto& item = *context().watchItem;
  item.userInfo = userInfo;
  item.reply = std::move(reply);
  trigger(QKMModuleEventHandleWatchKitExtensionRequest);
}

void QKMAppDelegate::userNotificationCenterWillPresentNotification(
    platform::UNUserNotificationCenter& center,
    std::shared_ptr<platform::UNNotification> notification,
    std::function<void(platform::UNNotificationPresentationOptions)> completionHandler) {
  auto& item = *context().notificationsItem;
  item.notification = std::move(notification);
  // The centre arrives as a reference; the item holds a shared pointer, so modules can reach it
  // through the context.
  item.notificationCenter = center.sharedAs<platform::UNUserNotificationCenter>();
  item.willPresentCompletionHandler = completionHandler;
  // With no module taking the event, the notification is answered with no presentation options, so
  // nothing is shown while the application is in front.
  if (trigger(QKMModuleEventWillPresentNotification) == 0 && completionHandler) {
    completionHandler(platform::UNNotificationPresentationOptionNone);
  }
}

void QKMAppDelegate::userNotificationCenterDidReceiveNotificationResponse(
    platform::UNUserNotificationCenter& center,
    std::shared_ptr<platform::UNNotificationResponse> response,
    std::function<void()> completionHandler) {
  auto& item = *context().notificationsItem;
  item.notificationResponse = std::move(response);
  item.notificationCenter = center.sharedAs<platform::UNUserNotificationCenter>();
  item.completionHandler = completionHandler;
  // This handler takes no argument, so the neutral answer is just to call it and tell the platform
  // that the response has been dealt with.
  if (trigger(QKMModuleEventDidReceiveNotificationResponse) == 0 && completionHandler) {
    completionHandler();
  }
}
