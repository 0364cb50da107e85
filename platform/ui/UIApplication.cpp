#include "platform/ui/UIApplication.h"

#include <algorithm>

#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIWindow.h"

namespace platform {

QK_CLASS(UIApplication, UIResponder);

UIApplication& UIApplication::sharedApplication() {
  static const std::shared_ptr<UIApplication> application(new UIApplication());
  return *application;
}

void UIApplication::resetForTesting() {
  auto& app = sharedApplication();
  app.delegate_.reset();
  app.windows_.clear();
  app.keyWindow_.reset();
  app.state_ = UIApplicationState::Inactive;
}

void UIApplication::addWindow(const std::shared_ptr<UIWindow>& window) {
  if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) {
    windows_.push_back(window);
  }
}

void UIApplication::setKeyWindow(const std::shared_ptr<UIWindow>& window) {
  addWindow(window);
  keyWindow_ = window;
}

}  // namespace platform
