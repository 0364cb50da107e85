// Starts the application on the platform layer, lets it settle, prints what its
// window shows (and, with --screenshot, writes it as a picture) and exits. The
// app's folders (Documents, Library, tmp) are made under the home: --home DIR,
// else $VANTORHALVEX_HOME, else the user's data folder.

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMAppDelegate.h"
#include "app/wiring/QKAppWiring.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSProcessInfo.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr const char* kUsage =
    "usage: vantorhalvex [--home DIR] [--MonkeyPaws] [--screenshot FILE.png]\n";

// Where --screenshot writes the key window.
std::optional<std::string> gScreenshot;

// Answers false when the arguments are not understood.
bool readArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc) {
      platform::AppDirectories::setHome(argv[++i]);
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc) {
      gScreenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--MonkeyPaws") == 0) {
      // A monkey test run; the app reads it from the process arguments.
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  platform::NSProcessInfo::processInfo()->setArguments(argc, argv);
  if (!readArguments(argc, argv)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The app's folders, under the home chosen above, before anything runs.
  platform::AppDirectories::documents();
  platform::AppDirectories::applicationSupport();
  platform::AppDirectories::caches();
  platform::AppDirectories::tmp();

  QKAppWiring::installSources();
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
  keyWindow->layoutIfNeeded();
  std::fputs(keyWindow->describeTree().c_str(), stdout);
  if (gScreenshot) {
    if (auto error = platform::writeViewPNG(*keyWindow, *gScreenshot)) {
      std::fprintf(stderr, "vantorhalvex: %s\n", error->message.c_str());
      return 1;
    }
  }
  return 0;
}
