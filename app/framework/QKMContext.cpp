/*
 * Builds the one launch context on first use and makes the copies that module events carry.
 */
#include "app/framework/QKMContext.h"

#include <cstdlib>

#include "platform/ui/UIDevice.h"

double qkm_systemVersionNumber() {
  // strtod stops at the second dot, and text that does not start with a number reads as 0.
  return std::strtod(platform::UIDevice::currentDevice().systemVersion().c_str(), nullptr);
}

const std::shared_ptr<QKMContext>& QKMContext::sharedInstance() {
  static auto* context = new std::shared_ptr<QKMContext>([] {
    auto made = std::make_shared<QKMContext>();
    // Below version 9 shortcutItem stays null, so its users must check it.
    if (qkm_systemVersionNumber() >= 9.0) {
      made->shortcutItem = std::make_shared<QKMediatorContextShortcutItem>();
    }
    made->openURLItem = std::make_shared<QKMediatorContextOpenURLItem>();
    made->notificationsItem = std::make_shared<QKMediatorContextNotificationsItem>();
    made->userActivityItem = std::make_shared<QKMediatorContextUserActivityItem>();
    made->watchItem = std::make_shared<QKMediatorContextWatchItem>();
    return made;
  }());
  return *context;
}

std::shared_ptr<QKMContext> QKMContext::copy() const {
  // Fields are copied by hand: one added to the class but not here would keep its default in the
  // copies.
  auto made = std::make_shared<QKMContext>();
  made->versionString = versionString;
  made->environment = environment;
  made->event = event;
  made->customParams = customParams;
  made->application = application;
  made->launchOptions = launchOptions;
  made->shortcutItem = shortcutItem;
  made->openURLItem = openURLItem;
  made->notificationsItem = notificationsItem;
  made->userActivityItem = userActivityItem;
  made->watchItem = watchItem;
  return made;
}
