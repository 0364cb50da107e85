#include "app/framework/QKMNavigator.h"

#include "app/framework/QKMAppDelegate.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIWindow.h"

using platform::UINavigationController;
using platform::UITabBarController;
using platform::UIViewController;

namespace {

std::shared_ptr<UIViewController> asScreen(const platform::ObjectPtr& service) {
  return std::dynamic_pointer_cast<UIViewController>(service);
}

std::shared_ptr<UIViewController> wrapped(const std::shared_ptr<UIViewController>& screen,
                                          bool wrap) {
  if (!wrap || screen->navigationController()) return screen;
  return std::make_shared<UINavigationController>(screen);
}

}  // namespace

QKMNavigator& QKMNavigator::sharedInstance() {
  static auto* navigator = new QKMNavigator();
  return *navigator;
}

std::shared_ptr<platform::UIWindow> QKMNavigator::appWindow() const {
  auto delegate = std::dynamic_pointer_cast<QKMAppDelegate>(
      platform::UIApplication::sharedApplication().delegate());
  return delegate ? delegate->window() : nullptr;
}

std::shared_ptr<UIViewController> QKMNavigator::topmostNavigationController() const {
  auto window = appWindow();
  auto root = window ? window->rootViewController() : nullptr;
  if (!root) return nullptr;

  std::shared_ptr<UIViewController> start;
  if (auto tabs = std::dynamic_pointer_cast<UITabBarController>(root)) {
    start = tabs->selectedViewController();
  } else if (std::dynamic_pointer_cast<UINavigationController>(root)) {
    start = root;
  } else {
    return nullptr;
  }
  auto navigation = std::dynamic_pointer_cast<UINavigationController>(start);
  if (!navigation) return start;

  for (;;) {
    auto top = navigation->topViewController();
    if (auto nested = std::dynamic_pointer_cast<UINavigationController>(top)) {
      navigation = nested;
      continue;
    }
    if (!top) return nullptr;
    // Follow what the top screen presents, in turn: the first navigation
    // controller in that chain continues the walk; otherwise the last screen
    // of the chain is on top.
    std::shared_ptr<UIViewController> last = top;
    std::shared_ptr<UINavigationController> presentedNavigation;
    for (auto presented = top->presentedViewController(); presented;
         presented = presented->presentedViewController()) {
      if (auto nav = std::dynamic_pointer_cast<UINavigationController>(presented)) {
        presentedNavigation = nav;
        break;
      }
      last = presented;
    }
    if (!presentedNavigation) return last;
    navigation = presentedNavigation;
  }
}

void QKMNavigator::pushService(const platform::ObjectPtr& service,
                               const std::shared_ptr<UINavigationController>& navigationController,
                               bool animated,
                               bool hideBottomBarWhenPushed) {
  auto screen = asScreen(service);
  if (!screen) return;
  std::shared_ptr<UIViewController> target = navigationController;
  if (!target) target = topmostNavigationController();
  auto navigation = std::dynamic_pointer_cast<UINavigationController>(target);
  if (!navigation && target) navigation = target->navigationController();
  if (!navigation) return;
  screen->setHidesBottomBarWhenPushed(hideBottomBarWhenPushed);
  navigation->pushViewController(screen, animated);
}

void QKMNavigator::pushServiceWithAnimated(const platform::ObjectPtr& service, bool animated) {
  pushService(service, nullptr, animated, true);
}

void QKMNavigator::pushServiceWithHideBottomBarWhenPushed(const platform::ObjectPtr& service,
                                                          bool hide) {
  pushService(service, nullptr, true, hide);
}

void QKMNavigator::pushServiceWithAnimated(const platform::ObjectPtr& service,
                                           bool animated,
                                           bool hide) {
  pushService(service, nullptr, animated, hide);
}

void QKMNavigator::presentService(const platform::ObjectPtr& service,
                                  const std::shared_ptr<UIViewController>& presenting,
                                  bool animated,
                                  bool autoPackagedWithNavigationController,
                                  Completion completion) {
  auto screen = asScreen(service);
  if (!screen) return;
  auto from = presenting ? presenting : topmostNavigationController();
  if (!from) return;
  from->presentViewController(wrapped(screen, autoPackagedWithNavigationController), animated,
                              std::move(completion));
}

void QKMNavigator::presentService(const platform::ObjectPtr& service,
                                  const std::shared_ptr<UIViewController>& presenting,
                                  bool animated,
                                  Completion completion) {
  presentService(service, presenting, animated, true, std::move(completion));
}

void QKMNavigator::presentServiceWithAnimated(const platform::ObjectPtr& service,
                                              bool animated,
                                              Completion completion) {
  presentService(service, nullptr, animated, true, std::move(completion));
}

void QKMNavigator::replaceAppWindowRootViewControllerWithService(
    const platform::ObjectPtr& service,
    bool packageWithNavigationController,
    bool animated,
    double duratoin,
    unsigned long animationOptions,
    AnimationCompletion animationCompletion) {
  auto screen = asScreen(service);
  auto window = appWindow();
  if (!screen || !window) return;
  auto newRoot = wrapped(screen, packageWithNavigationController);
  if (!animated) {
    window->setRootViewController(newRoot);
    return;
  }
  auto oldRoot = window->rootViewController();
  auto transform = oldRoot ? oldRoot->view()->transform() : platform::CGAffineTransform();
  platform::UIView::transitionWithView(
      window, duratoin, animationOptions,
      [newRoot, oldRoot] {
        newRoot->view()->setTag(0);
        if (oldRoot) oldRoot->view()->removeFromSuperview();
      },
      std::move(animationCompletion));
  newRoot->view()->setTransform(transform);
  window->setRootViewController(newRoot);
}

void QKMNavigator::replaceAppWindowRootViewControllerWithService(
    const platform::ObjectPtr& service) {
  replaceAppWindowRootViewControllerWithService(service, true, false);
}

void QKMNavigator::replaceAppWindowRootViewControllerWithService(const platform::ObjectPtr& service,
                                                                 bool animated) {
  replaceAppWindowRootViewControllerWithService(service, true, animated);
}

void QKMNavigator::replaceAppWindowRootViewControllerWithService(
    const platform::ObjectPtr& service,
    bool packageWithNavigationController,
    bool animated) {
  replaceAppWindowRootViewControllerWithService(service, packageWithNavigationController, animated,
                                                kReplaceDuration, kCurlDownTransition, nullptr);
}

void QKMNavigator::replaceAppWindowRootViewControllerWithService(
    const platform::ObjectPtr& service,
    bool animated,
    double duratoin,
    unsigned long animationOptions,
    AnimationCompletion animationCompletion) {
  replaceAppWindowRootViewControllerWithService(service, true, animated, duratoin, animationOptions,
                                                std::move(animationCompletion));
}
