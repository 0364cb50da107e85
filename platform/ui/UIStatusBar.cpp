/*
 * Holds one process-wide hidden flag and works out the status bar's frame afresh on each call from
 * that flag and the key window.
 */
#include "platform/ui/UIStatusBar.h"

#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"

namespace platform {

namespace {
bool statusBarHidden = false;  // main thread only, as all UI state
}  // namespace

bool isStatusBarHidden() { return statusBarHidden; }

void setStatusBarHidden(bool hidden) { statusBarHidden = hidden; }

CGRect statusBarFrame() {
  if (statusBarHidden) return {};
  auto window = UIApplication::sharedApplication().keyWindow();
  // Without a key window there is no width to take, only the default height.
  if (!window) return {0, 0, 0, 20};
  CGFloat top = window->safeAreaInsets().top;
  return {0, 0, window->bounds().width(), top > 0 ? top : 20};
}

void resetStatusBarForTesting() { statusBarHidden = false; }

}  // namespace platform
