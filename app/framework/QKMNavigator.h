#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Object.h"

namespace platform {
class UINavigationController;
class UIViewController;
class UIWindow;
}  // namespace platform

// Shows the screens the container hands out: finds the screen the user is
// looking at, pushes onto its navigation stack, presents over it, or replaces
// the window's root. Anything that is not a view controller is ignored, as is
// a missing window or navigation controller. Main thread only.
class QKMNavigator {
 public:
  using Completion = std::function<void()>;
  using AnimationCompletion = std::function<void(bool finished)>;

  static QKMNavigator& sharedInstance();

  // The application delegate's window.
  std::shared_ptr<platform::UIWindow> appWindow() const;

  // The screen new screens are pushed on or presented from: the top of the
  // visible navigation stacks, never a navigation controller itself.
  std::shared_ptr<platform::UIViewController> topmostNavigationController() const;

  // Pushes onto the given navigation controller, else onto the topmost one.
  void pushService(const platform::ObjectPtr& service,
                   const std::shared_ptr<platform::UINavigationController>& navigationController,
                   bool animated,
                   bool hideBottomBarWhenPushed);
  void pushServiceWithAnimated(const platform::ObjectPtr& service, bool animated);  // bar hidden
  void pushServiceWithHideBottomBarWhenPushed(const platform::ObjectPtr& service, bool hide);
  void pushServiceWithAnimated(const platform::ObjectPtr& service, bool animated, bool hide);

  // Presents from the given screen, else from the topmost one; wrapped in a
  // new navigation controller unless the screen already has one.
  void presentService(const platform::ObjectPtr& service,
                      const std::shared_ptr<platform::UIViewController>& presenting,
                      bool animated,
                      bool autoPackagedWithNavigationController,
                      Completion completion);
  void presentService(const platform::ObjectPtr& service,
                      const std::shared_ptr<platform::UIViewController>& presenting,
                      bool animated,
                      Completion completion);
  void presentServiceWithAnimated(const platform::ObjectPtr& service,
                                  bool animated,
                                  Completion completion = nullptr);

  // Makes the screen (wrapped unless it has a navigation controller) the
  // window's root, at once or with a view transition.
  void replaceAppWindowRootViewControllerWithService(const platform::ObjectPtr& service,
                                                     bool packageWithNavigationController,
                                                     bool animated,
                                                     double duratoin,
                                                     unsigned long animationOptions,
                                                     AnimationCompletion animationCompletion);
  void replaceAppWindowRootViewControllerWithService(const platform::ObjectPtr& service);
  void replaceAppWindowRootViewControllerWithService(const platform::ObjectPtr& service,
                                                     bool animated);
  void replaceAppWindowRootViewControllerWithService(const platform::ObjectPtr& service,
                                                     bool packageWithNavigationController,
                                                     bool animated);
  void replaceAppWindowRootViewControllerWithService(const platform::ObjectPtr& service,
                                                     bool animated,
                                                     double duratoin,
                                                     unsigned long animationOptions,
                                                     AnimationCompletion animationCompletion);

  // The page-curl transition of the short replacement form.
  static constexpr unsigned long kCurlDownTransition = 0x400000;
  static constexpr double kReplaceDuration = 0.618;
};
