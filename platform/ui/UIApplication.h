#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/ui/UIApplicationDelegate.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIResponder.h"

namespace platform {

class UICollectionView;
class UIControl;
class UIViewController;
class UIViewControllerTransitionCoordinator;
struct CGSize;
struct NSIndexPath;

class NSURL;
class UIWindow;

enum class UIApplicationState { Active, Inactive, Background };

// The URL text that opens the app's own page in the system Settings.
inline constexpr const char* UIApplicationOpenSettingsURLString = "app-settings:";

// The open-URL option naming the app that handed the URL over.
inline constexpr const char* UIApplicationOpenURLOptionsSourceApplicationKey =
    "UIApplicationOpenURLOptionsSourceApplicationKey";

// Posted by the application, from the shared application, after the
// delegate's callback of the same change.
inline constexpr const char* UIApplicationDidEnterBackgroundNotification =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr const char* UIApplicationWillEnterForegroundNotification =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr const char* UIApplicationWillTerminateNotification =
    "UIApplicationWillTerminateNotification";
inline constexpr const char* UIApplicationDidReceiveMemoryWarningNotification =
    "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr const char* UIApplicationDidFinishLaunchingNotification =
    "UIApplicationDidFinishLaunchingNotification";

// The look of the status bar's text and icons; Default is dark content.
enum class UIStatusBarStyle : long { Default = 0, LightContent = 1, DarkContent = 3 };

enum class UIStatusBarAnimation : long { None = 0, Fade = 1, Slide = 2 };

// The running app: its delegate, its shown windows and the key one, and its
// state. UIApplicationDriver plays the platform's part (launch, state changes,
// the delegate callbacks).
class UIApplication : public UIResponder {
  QK_OBJECT(UIApplication)

 public:
  // The one the app's root made with its hooks and installed before the
  // launch, else one made on first use with none (a test).
  static UIApplication& sharedApplication();
  // Answers the one it replaced (nullptr: none was made yet). Before the
  // launch: the windows and the delegate stay with the one replaced.
  static std::shared_ptr<UIApplication> installShared(std::shared_ptr<UIApplication> made);
  UIApplication() = default;

  // Told after each action a control has sent, with the action's selector
  // name: the app sends a control's actions on its behalf. None by default;
  // answers the hook it replaced. Main thread.
  using SentActionHook = std::function<void(UIControl& sender, const std::string& selector)>;
  SentActionHook setSentActionHook(SentActionHook hook);
  const SentActionHook& sentActionHook() const { return sentActionHook_; }
  // Told after a collection view's delegate handled an item selected by
  // touch. None by default; answers the hook it replaced. Main thread.
  using ItemSelectionHook = std::function<void(UICollectionView&, const NSIndexPath&)>;
  ItemSelectionHook setItemSelectionHook(ItemSelectionHook hook);
  const ItemSelectionHook& itemSelectionHook() const { return itemSelectionHook_; }
  // What floats above the app's screens, in the key window (the parked
  // previews' ball), follows them: the base class of the app's screens tells
  // it of each screen's load (last, once the screen's bar is set) and size
  // change. None by default; answers the one it replaced. Main thread.
  class ScreenObserver {
   public:
    virtual ~ScreenObserver() = default;
    virtual void screenDidLoad(UIViewController& screen) = 0;
    virtual void screenWillTransitionToSize(const CGSize& size,
                                            const UIViewControllerTransitionCoordinator& coordinator) = 0;
  };
  std::shared_ptr<ScreenObserver> setScreenObserver(std::shared_ptr<ScreenObserver> observer);
  const std::shared_ptr<ScreenObserver>& screenObserver() const { return screenObserver_; }
  // Drops the delegate, the windows and the alerts on screen, forgets what
  // was set on the appearance proxies, and returns to the state before
  // launch, so that each test starts afresh.
  static void resetForTesting();

  // The application keeps its delegate alive.
  const std::shared_ptr<UIApplicationDelegate>& delegate() const { return delegate_; }
  void setDelegate(std::shared_ptr<UIApplicationDelegate> delegate) {
    delegate_ = std::move(delegate);
  }

  // The windows that have been shown, in that order.
  const std::vector<std::shared_ptr<UIWindow>>& windows() const { return windows_; }
  std::shared_ptr<UIWindow> keyWindow() const { return keyWindow_.lock(); }

  // Inactive until launched and activated.
  UIApplicationState applicationState() const { return state_; }

  UIStatusBarStyle statusBarStyle() const { return statusBarStyle_; }
  void setStatusBarStyle(UIStatusBarStyle style) { statusBarStyle_ = style; }
  // The status bar, shown or hidden; the animation has no duration here.
  void setStatusBarHidden(bool hidden, UIStatusBarAnimation animation);
  UIInterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }
  void setStatusBarOrientation(UIInterfaceOrientation orientation) {
    statusBarOrientation_ = orientation;
  }

  // The number on the app's icon; 0 shows none.
  long applicationIconBadgeNumber() const { return badgeNumber_; }
  void setApplicationIconBadgeNumber(long number) { badgeNumber_ = number < 0 ? 0 : number; }

  // Handing URLs to other apps. Which schemes the device has an app for is a
  // device fact (the system apps' schemes unless a test sets them; compared
  // without regard to case). Main thread only.
  bool canOpenURL(const std::shared_ptr<NSURL>& url) const;
  // Hands the URL over when some app opens it and records it; the completion
  // gets whether it was handed over, later on the main queue. Where a
  // display is, the desktop's opener (xdg-open) gets the web, mail,
  // telephone and message addresses; tests only record them.
  void openURL(const std::shared_ptr<NSURL>& url,
               std::function<void(bool success)> completionHandler = nullptr);
  // The same with the platform's open options (none are acted on here).
  void openURL(const std::shared_ptr<NSURL>& url,
               const Dictionary& options,
               std::function<void(bool success)> completionHandler);
  void setOpenableURLSchemes(std::vector<std::string> schemes) {
    openableSchemes_ = std::move(schemes);
  }
  // Whether openURL runs the desktop's opener; resetForTesting turns it
  // off, a test that checks what the opener is given turns it on.
  void setHandsOverToDesktop(bool handsOver) { handsOverToDesktop_ = handsOver; }
  // The device turned: when the topmost screen of the key window rotates
  // and supports the orientation, the screens hear the new size and
  // orientation, the main screen's bounds and the windows take the turned
  // size and the status bar the orientation. Answers whether the interface
  // turned. Main thread only.
  bool deviceDidChangeOrientation(UIDeviceOrientation orientation);

  // Asks the push service for a device token; the answer comes as the
  // delegate's registration callbacks, which a test sends. Counts the asks.
  void registerForRemoteNotifications() { ++remoteNotificationRegistrations_; }
  long remoteNotificationRegistrations() const { return remoteNotificationRegistrations_; }

  // The URLs handed over, in order.
  const std::vector<std::shared_ptr<NSURL>>& openedURLs() const { return openedURLs_; }

 private:
  friend class UIWindow;
  friend class UIApplicationDriver;

  void addWindow(const std::shared_ptr<UIWindow>& window);
  void setKeyWindow(const std::shared_ptr<UIWindow>& window);
  void setApplicationState(UIApplicationState state) { state_ = state; }

  std::shared_ptr<UIApplicationDelegate> delegate_;
  std::vector<std::shared_ptr<UIWindow>> windows_;
  std::weak_ptr<UIWindow> keyWindow_;
  UIApplicationState state_ = UIApplicationState::Inactive;
  long remoteNotificationRegistrations_ = 0;
  UIStatusBarStyle statusBarStyle_ = UIStatusBarStyle::Default;
  UIInterfaceOrientation statusBarOrientation_ = UIInterfaceOrientation::Portrait;
  long badgeNumber_ = 0;
  std::vector<std::string> openableSchemes_ = defaultOpenableSchemes();
  std::vector<std::shared_ptr<NSURL>> openedURLs_;
  bool handsOverToDesktop_ = true;
  SentActionHook sentActionHook_;
  ItemSelectionHook itemSelectionHook_;
  std::shared_ptr<ScreenObserver> screenObserver_;

  static std::vector<std::string> defaultOpenableSchemes();
};

}  // namespace platform
