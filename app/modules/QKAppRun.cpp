// The app's run on the platform layer, shared by the program and the test
// helper that starts it with stand-ins: see app/main.cpp for the options.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/modules/QKAppRun.h"

#include "app/framework/QKUserContext.h"
#include "app/modules/QKAppDelegate.h"
#include "app/framework/QKMModuleManager.h"
#include "app/wiring/QKAppSession.h"
#include "app/wiring/QKAppWiring.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/InstanceChannel.h"
#include "platform/foundation/NSProcessInfo.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/SDLDisplay.h"
#include "server/api/QKUserContextClient.h"
#include "shell/QKHandedFiles.h"
#include "shell/QKLaunchImageViewController.h"

namespace {

constexpr const char* kUsage =
    "usage: vantorhalvex [--home DIR] [--MonkeyPaws] [--screenshot FILE.png] [--settle SECONDS]\n"
    "                    [--tap TITLE | --background | --foreground | --open-url URL]... [FILE]...\n";

struct Step {
  enum Kind { Tap, Background, Foreground, OpenURL } kind;
  std::string argument;
};

// Where --screenshot writes the key window.
std::optional<std::string> gScreenshot;
std::vector<Step> gSteps;
// Files handed to the app for upload, absolute.
std::vector<std::string> gFiles;
// How long the launch may take to leave its first screen.
std::chrono::milliseconds gSettle{10000};

std::string absolutePath(const char* path) {
  std::error_code ignored;
  const auto absolute = std::filesystem::absolute(path, ignored);
  return absolute.empty() ? std::string(path) : absolute.string();
}

// Answers false when the arguments are not understood.
bool readArguments(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (std::strcmp(argv[i], "--home") == 0 && hasValue) {
      platform::AppDirectories::setHome(argv[++i]);
    } else if (std::strcmp(argv[i], "--screenshot") == 0 && hasValue) {
      gScreenshot = argv[++i];
    } else if (std::strcmp(argv[i], "--settle") == 0 && hasValue) {
      char* end = nullptr;
      const double seconds = std::strtod(argv[++i], &end);
      if (*end != '\0' || seconds < 0 || seconds > 600) return false;
      gSettle = std::chrono::milliseconds(static_cast<long>(seconds * 1000));
    } else if (std::strcmp(argv[i], "--tap") == 0 && hasValue) {
      gSteps.push_back({Step::Tap, argv[++i]});
    } else if (std::strcmp(argv[i], "--open-url") == 0 && hasValue) {
      gSteps.push_back({Step::OpenURL, argv[++i]});
    } else if (std::strcmp(argv[i], "--background") == 0) {
      gSteps.push_back({Step::Background, ""});
    } else if (std::strcmp(argv[i], "--foreground") == 0) {
      gSteps.push_back({Step::Foreground, ""});
    } else if (std::strcmp(argv[i], "--MonkeyPaws") == 0) {
      // A monkey test run; the app reads it from the process arguments.
    } else if (std::strcmp(argv[i], "--") == 0) {
      for (++i; i < argc; ++i) gFiles.push_back(absolutePath(argv[i]));
    } else if (argv[i][0] != '-') {
      gFiles.push_back(absolutePath(argv[i]));
    } else {
      return false;
    }
  }
  return true;
}

std::shared_ptr<platform::UIViewController> windowRoot() {
  auto window = platform::UIApplication::sharedApplication().keyWindow();
  return window ? window->rootViewController() : nullptr;
}

// The launch screen is still the root and is not waiting for the person. A
// dialog already answered waits for nobody: it is still shown while it fades,
// and the launch goes on only after that.
bool launching() {
  auto launch = std::dynamic_pointer_cast<QKLaunchImageViewControllerVersionPrivate>(windowRoot());
  if (launch) {
    const auto& agreement = launch->agreementView();
    return !agreement || !agreement->superview() || agreement->isAnswering();
  }
  return std::dynamic_pointer_cast<QKLaunchImageViewController>(windowRoot()) != nullptr;
}

// Runs the main queue until the launch has left its first screen (or the
// time-out), then a little longer for the replies still on their way.
void settle(std::chrono::milliseconds limit) {
  auto& queue = platform::MainQueue::shared();
  if (auto* display = platform::SDLDisplay::current()) {
    // The window's loop is the main queue's: it goes on drawing meanwhile.
    display->runUntil([] { return !launching(); }, limit);
    display->runUntil([] { return false; }, std::chrono::milliseconds(500));
  } else {
    queue.runUntil([] { return !launching(); }, limit);
    queue.runUntil([] { return false; }, std::chrono::milliseconds(500));
  }
  queue.runUntilIdle();
}

std::shared_ptr<platform::UIButton> buttonTitled(const std::shared_ptr<platform::UIView>& view,
                                                 const std::string& title) {
  if (!view || view->isHidden()) return nullptr;
  if (auto button = std::dynamic_pointer_cast<platform::UIButton>(view)) {
    if (button->currentTitle() == title) return button;
  }
  for (const auto& subview : view->subviews()) {
    if (auto found = buttonTitled(subview, title)) return found;
  }
  return nullptr;
}

bool perform(const Step& step) {
  switch (step.kind) {
    case Step::Tap: {
      auto button =
          buttonTitled(platform::UIApplication::sharedApplication().keyWindow(), step.argument);
      if (!button) {
        std::fprintf(stderr, "vantorhalvex: no button \"%s\"\n", step.argument.c_str());
        return false;
      }
      button->sendActionsForControlEvents(platform::UIControlEventTouchUpInside);
      break;
    }
    case Step::Background:
      platform::UIApplicationDriver::resignActive();
      platform::UIApplicationDriver::enterBackground();
      break;
    case Step::Foreground:
      platform::UIApplicationDriver::enterForeground();
      platform::UIApplicationDriver::becomeActive();
      break;
    case Step::OpenURL:
      platform::UIApplicationDriver::openURL(platform::NSURL::URLWithString(step.argument));
      break;
  }
  return true;
}

// "root: A > B": the window's root, the screens of a navigation root, and
// what is presented over them.
std::string describeRoot() {
  std::string line = "root:";
  auto screen = windowRoot();
  if (!screen) return line + " none";
  std::string separator = " ";
  while (screen) {
    line += separator + screen->className();
    separator = " > ";
    if (auto navigation = std::dynamic_pointer_cast<platform::UINavigationController>(screen)) {
      for (const auto& pushed : navigation->viewControllers()) {
        line += separator + pushed->className();
      }
    }
    screen = screen->presentedViewController();
    separator = " ^ ";
  }
  return line;
}

}  // namespace

int QKAppRun::run(int argc, char** argv, QKSettingsStore& settings) {
  platform::NSProcessInfo::processInfo()->setArguments(argc, argv);
  if (!readArguments(argc, argv)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The signed-in user's context (session, facade, preferences, login
  // manager), made here and handed down before anything reads it; kept for
  // the run.
  const auto userContext = QKAppSession::make(settings);
  // The modules were made as the program loaded, before the context: they
  // are handed it here, before their first event.
  for (const auto& module : QKMModuleManager::sharedManager().modules()) {
    if (auto client = std::dynamic_pointer_cast<QKUserContextClient>(module->moduleInstance)) {
      client->setUserContext(userContext);
    }
  }
  // So are the files handed over by other programs, kept for the process.
  QKHandedFiles::sharedInstance().setUserContext(userContext);
  // The app's folders, under the home chosen above, before anything runs.
  platform::AppDirectories::documents();
  platform::AppDirectories::applicationSupport();
  platform::AppDirectories::caches();
  platform::AppDirectories::tmp();

  // One client per home: a second start hands its files to the running one.
  const auto socketPath = platform::InstanceChannel::socketPathForHome(platform::AppDirectories::home());
  if (platform::InstanceChannel::handToRunning(socketPath, gFiles)) {
    std::fprintf(stderr, "vantorhalvex: handed %zu file(s) to the client already running for this home\n",
                 gFiles.size());
    return 0;
  }
  auto channel = platform::InstanceChannel::listen(socketPath, [](std::vector<std::string> paths) {
    QKHandedFiles::sharedInstance().handFiles(paths);
  });
  if (!channel) std::fprintf(stderr, "vantorhalvex: files handed by later starts cannot be taken (%s)\n", socketPath.c_str());

  QKAppWiring::installSources(*userContext);
  if (!platform::UIApplicationDriver::launch(std::make_shared<QKAppDelegate>())) {
    std::fprintf(stderr, "vantorhalvex: the launch was refused\n");
    return 1;
  }
  settle(gSettle);
  if (!gFiles.empty()) {
    QKHandedFiles::sharedInstance().handFiles(gFiles);
    settle(gSettle);
  }
  for (const Step& step : gSteps) {
    if (!perform(step)) return 1;
    settle(gSettle);
  }

  auto keyWindow = platform::UIApplication::sharedApplication().keyWindow();
  if (!keyWindow) {
    std::fprintf(stderr, "vantorhalvex: no key window\n");
    return 1;
  }
  keyWindow->layoutIfNeeded();
  std::printf("%s\n", describeRoot().c_str());
  std::fputs(keyWindow->describeTree().c_str(), stdout);
  int status = 0;
  if (gScreenshot) {
    if (auto error = platform::writeViewPNG(*keyWindow, *gScreenshot)) {
      std::fprintf(stderr, "vantorhalvex: %s\n", error->message.c_str());
      status = 1;
    }
  }
  // The app ends as the platform ends it: the modules write what they keep.
  // A window stays until the person closes it, which ends the app so.
  if (auto* display = platform::SDLDisplay::current()) {
    display->runUntilClosed();
  } else {
    platform::UIApplicationDriver::terminate();
    platform::MainQueue::shared().runUntilIdle();
  }
  std::fflush(stdout);
  return status;
}
