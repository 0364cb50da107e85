/*
 * Walks down from the key window's root to the view controller on top, and asks that one for the
 * containers around it.
 */
#include "foundation/util/QKCurrentViewController.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

std::shared_ptr<platform::UIViewController> qk_currentViewController() {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window) return nullptr;
  auto current = window->rootViewController();
  while (current) {
    // Tab first, navigation second, presentation last, within one pass.
    if (auto tabs = std::dynamic_pointer_cast<platform::UITabBarController>(current)) {
      // A container without a selected child stays the answer itself.
      if (auto selected = tabs->selectedViewController()) current = selected;
    }
    if (auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(current)) {
      if (auto visible = navigation->visibleViewController()) current = visible;
    }
    // The innermost child is asked, so it has to answer for what its tab bar controller presents
    // too.
    auto presented = current->presentedViewController();
    if (!presented) break;
    current = presented;
  }
  return current;
}

std::shared_ptr<platform::UINavigationController> qk_currentNavigationController() {
  auto current = qk_currentViewController();
  // No controller on top means no container either.
  return current ? current->navigationController() : nullptr;
}

std::shared_ptr<platform::UITabBarController> qk_currentTabBarController() {
  auto current = qk_currentViewController();
  return current ? current->tabBarController() : nullptr;
}
