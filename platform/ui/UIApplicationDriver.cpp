/*
 * Plays the system's side of the app's life: each method changes the application's state where
 * needed, calls the matching delegate callback and, for some changes, posts a notification after
 * it. Nearly all calls go through one helper that copes with a missing delegate. The notification
 * methods at the end go to the notification center's delegate instead. The order of state change
 * and callback differs between methods, and decides which state the delegate sees.
 */
#include "platform/ui/UIApplicationDriver.h"

#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"

namespace platform {

namespace {

// Looked up on each use, so the driver follows an application installed later.
UIApplication& app() {
  return UIApplication::sharedApplication();
}

// Calls the delegate, if there is one; answers the empty answer when there is
// none.
template <class F>
auto send(F&& callback) {
  using Answer = decltype(callback(std::declval<UIApplicationDelegate&>()));
  auto delegate = app().delegate();  // kept while the callback may replace it
  // Answer() is false for a callback returning bool and nothing for a void one, so the same helper
  // serves both kinds.
  if (!delegate) return Answer();
  return callback(*delegate);
}

// Sends the application as the notification's object. shared_from_this requires that a shared_ptr
// already owns the application.
void post(const char* name) {
  NSNotificationCenter::defaultCenter().postNotificationName(
      name, app().shared_from_this());
}

}  // namespace

bool UIApplicationDriver::launch(std::shared_ptr<UIApplicationDelegate> delegate,
                                 const Dictionary& options) {
  app().setApplicationState(UIApplicationState::Inactive);
  // Set before the callback, so code run during the launch finds the delegate through the
  // application.
  app().setDelegate(std::move(delegate));
  bool answer = send([&](UIApplicationDelegate& d) {
    return d.applicationDidFinishLaunchingWithOptions(app(), options);
  });
  // Comes after the callback, so observers the delegate registers while launching hear it too.
  post(UIApplicationDidFinishLaunchingNotification);
  // Queued, so launch returns with the application still Inactive; the state turns Active when the
  // main queue runs this.
  MainQueue::shared().async([] { becomeActive(); });
  return answer;
}

void UIApplicationDriver::becomeActive() {
  // The state goes first: a delegate that asks during the callback reads Active.
  app().setApplicationState(UIApplicationState::Active);
  send([](UIApplicationDelegate& d) { d.applicationDidBecomeActive(app()); });
}

void UIApplicationDriver::resignActive() {
  send([](UIApplicationDelegate& d) { d.applicationWillResignActive(app()); });
  // The state goes last here, so the delegate is told while it still reads Active.
  app().setApplicationState(UIApplicationState::Inactive);
}

void UIApplicationDriver::enterBackground() {
  // Both the delegate and the observers of the notification read Background.
  app().setApplicationState(UIApplicationState::Background);
  send([](UIApplicationDelegate& d) { d.applicationDidEnterBackground(app()); });
  post(UIApplicationDidEnterBackgroundNotification);
}

void UIApplicationDriver::enterForeground() {
  send([](UIApplicationDelegate& d) { d.applicationWillEnterForeground(app()); });
  post(UIApplicationWillEnterForegroundNotification);
  // Ends in Inactive, not Active: returning fully to the front takes a further becomeActive call.
  // Until this line both listeners read Background.
  app().setApplicationState(UIApplicationState::Inactive);
}

void UIApplicationDriver::terminate() {
  // The delegate hears of it before the observers, and the application state is left as it was.
  send([](UIApplicationDelegate& d) { d.applicationWillTerminate(app()); });
  post(UIApplicationWillTerminateNotification);
}

void UIApplicationDriver::receiveMemoryWarning() {
  send([](UIApplicationDelegate& d) { d.applicationDidReceiveMemoryWarning(app()); });
  post(UIApplicationDidReceiveMemoryWarningNotification);
}

void UIApplicationDriver::failToRegisterForRemoteNotifications(const Error& error) {
  // Goes to the delegate alone; unlike the life-cycle changes, no notification is posted.
  send([&](UIApplicationDelegate& d) {
    d.applicationDidFailToRegisterForRemoteNotificationsWithError(app(), error);
  });
}

// Delivers the answer to a registration. It does not look at the application's count of asks, so a
// test may send it without one.
void UIApplicationDriver::registerForRemoteNotifications(const std::vector<uint8_t>& deviceToken) {
  send([&](UIApplicationDelegate& d) {
    d.applicationDidRegisterForRemoteNotificationsWithDeviceToken(app(), deviceToken);
  });
}

void UIApplicationDriver::receiveRemoteNotification(const Dictionary& userInfo) {
  send([&](UIApplicationDelegate& d) {
    d.applicationDidReceiveRemoteNotification(app(), userInfo);
  });
}

void UIApplicationDriver::receiveRemoteNotification(
    const Dictionary& userInfo,
    std::function<void(UIBackgroundFetchResult)> completionHandler) {
  // Moving the captured handler is sound because send runs the lambda at most once. With no
  // delegate the handler is released without being called.
  send([&](UIApplicationDelegate& d) {
    d.applicationDidReceiveRemoteNotificationFetchCompletionHandler(app(), userInfo,
                                                                    std::move(completionHandler));
  });
}

void UIApplicationDriver::receiveLocalNotification(
    std::shared_ptr<UILocalNotification> notification) {
  send([&](UIApplicationDelegate& d) {
    d.applicationDidReceiveLocalNotification(app(), std::move(notification));
  });
}

void UIApplicationDriver::performActionForShortcutItem(
    std::shared_ptr<UIApplicationShortcutItem> item,
    std::function<void(bool)> completionHandler) {
  // The item and the handler are both given away here, and the handler is never called when there
  // is no delegate.
  send([&](UIApplicationDelegate& d) {
    d.applicationPerformActionForShortcutItem(app(), std::move(item), std::move(completionHandler));
  });
}

bool UIApplicationDriver::openURL(std::shared_ptr<NSURL> url, const Dictionary& options) {
  // True only if a delegate took the URL; a missing delegate and the default callback both give
  // false.
  return send([&](UIApplicationDelegate& d) {
    return d.applicationOpenURLOptions(app(), std::move(url), options);
  });
}

bool UIApplicationDriver::openURL(std::shared_ptr<NSURL> url,
                                  const std::string& sourceApplication,
                                  Value annotation) {
  // The argument list picks the callback: a source application and an annotation reach this one,
  // an options dictionary the other. Neither is tried after the other.
  return send([&](UIApplicationDelegate& d) {
    return d.applicationOpenURLSourceApplicationAnnotation(app(), std::move(url), sourceApplication,
                                                           std::move(annotation));
  });
}

bool UIApplicationDriver::willContinueUserActivityWithType(const std::string& type) {
  // Only asks. The caller decides from the answer whether to go on to continueUserActivity, as
  // nothing here links the two.
  return send([&](UIApplicationDelegate& d) {
    return d.applicationWillContinueUserActivityWithType(app(), type);
  });
}

bool UIApplicationDriver::continueUserActivity(
    std::shared_ptr<NSUserActivity> activity,
    std::function<void(const std::vector<ObjectPtr>&)> restorationHandler) {
  return send([&](UIApplicationDelegate& d) {
    return d.applicationContinueUserActivity(app(), std::move(activity),
                                             std::move(restorationHandler));
  });
}

void UIApplicationDriver::failToContinueUserActivityWithType(const std::string& type,
                                                             const Error& error) {
  // Type and error are passed by reference, so a delegate that needs them later must copy them.
  send([&](UIApplicationDelegate& d) {
    d.applicationDidFailToContinueUserActivityWithType(app(), type, error);
  });
}

void UIApplicationDriver::updateUserActivity(std::shared_ptr<NSUserActivity> activity) {
  send([&](UIApplicationDelegate& d) {
    d.applicationDidUpdateUserActivity(app(), std::move(activity));
  });
}

void UIApplicationDriver::handleWatchKitExtensionRequest(
    const Dictionary& userInfo,
    std::function<void(const Dictionary&)> reply) {
  send([&](UIApplicationDelegate& d) {
    d.applicationHandleWatchKitExtensionRequest(app(), userInfo, std::move(reply));
  });
}

void UIApplicationDriver::willPresentNotification(
    std::shared_ptr<UNNotification> notification,
    std::function<void(UNNotificationPresentationOptions)> completionHandler) {
  auto center = UNUserNotificationCenter::currentNotificationCenter();
  // This delegate belongs to the notification center, so setting the application's delegate has no
  // effect here. Without one the completion handler is not called.
  if (auto delegate = center->delegate()) {
    delegate->userNotificationCenterWillPresentNotification(*center, std::move(notification),
                                                            std::move(completionHandler));
  }
}

void UIApplicationDriver::receiveNotificationResponse(
    std::shared_ptr<UNNotificationResponse> response,
    std::function<void()> completionHandler) {
  auto center = UNUserNotificationCenter::currentNotificationCenter();
  // The same path for the user's response; here the handler carries no value and only says that
  // the delegate is done.
  if (auto delegate = center->delegate()) {
    delegate->userNotificationCenterDidReceiveNotificationResponse(*center, std::move(response),
                                                                   std::move(completionHandler));
  }
}

}  // namespace platform
