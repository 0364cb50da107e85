// Starts the application on the platform layer, lets it settle, prints what its
// window shows and exits.

#include <cstdio>
#include <memory>

#include "app/framework/QKMAppDelegate.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIWindow.h"

int main() {
  auto delegate = std::make_shared<QKMAppDelegate>();
  // What the main interface would give: a key window for the delegate.
  auto window = std::make_shared<platform::UIWindow>();
  delegate->setWindow(window);
  window->makeKeyAndVisible();

  if (!platform::UIApplicationDriver::launch(delegate)) {
    std::fprintf(stderr, "vantorhalvex: the launch was refused\n");
    return 1;
  }
  platform::MainQueue::shared().runUntilIdle();

  auto keyWindow = platform::UIApplication::sharedApplication().keyWindow();
  if (!keyWindow) {
    std::fprintf(stderr, "vantorhalvex: no key window\n");
    return 1;
  }
  std::fputs(keyWindow->describeTree().c_str(), stdout);
  return 0;
}
