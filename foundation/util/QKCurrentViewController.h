#pragma once

#include <memory>

#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITabBarController.h"
#include "platform/ui/UIViewController.h"

// The screen the user looks at, found from the key window; any object may
// ask and none takes part in the answer, so these take no receiver. Main
// thread only; they change nothing.

// The topmost view controller: from the key window's root, the selected tab
// of a tab bar controller, then the visible controller of a navigation
// controller, then what the controller presents, again from the tab, until
// none of these leads further. None without a key window or a root.
std::shared_ptr<platform::UIViewController> qk_currentViewController();
// The navigation and tab bar controllers that contain the topmost one.
std::shared_ptr<platform::UINavigationController> qk_currentNavigationController();
std::shared_ptr<platform::UITabBarController> qk_currentTabBarController();
