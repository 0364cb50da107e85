#include "app/debug/QKDebug.h"

#include <atomic>
#include <memory>

#include "app/debug/QKDebugInfoViewController.h"
#include "app/debug/QKSentry.h"
#include "app/debug/QKSentryOptions.h"
#include "app/framework/QKMEdition.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIWindow.h"

namespace {

constexpr const char* kSetDebugLevelSelector = "setDebugLevel:";

std::atomic<long> gDebugLevel{QKDebug::kDebug};

// The window's part: every window may take the device's motions while the
// debug screen is allowed, and a shake opens it. Installed once, at load.
[[maybe_unused]] const bool gWindowHooksInstalled = [] {
  platform::UIWindow::addCanBecomeFirstResponderHook(
      [](const platform::UIWindow&) -> std::optional<bool> { return QKDebug::debugInfoEnable(); });
  platform::UIWindow::addMotionBeganHook(
      [](platform::UIWindow& window, platform::UIEventSubtype, const platform::UIEvent* event) {
        if (!QKDebug::debugInfoEnable()) return;
        if (!event || event->subtype() != platform::UIEventSubtype::MotionShake) return;
        QKDebugInfoViewController::sharedInstance()->presentFromViewController(
            window.rootViewController());
      });
  return true;
}();

}  // namespace

QK_CLASS(QKDebug, platform::Object, QKMediatorRedirectMethodEnable)
    .classMethod(kSetDebugLevelSelector, &QKDebug::setDebugLevel)
    .classMethod("setDebugLevelVersionPrivate:", &QKDebug::setDebugLevelVersionPrivate);

void QKDebug::setUp() {
  setDebugLevel(kProduce);
}

void QKDebug::setDebugLevel(long level) {
  gDebugLevel = level;

  // What the facade answers is of no use here.
  auto sentry = QKSentry::sharedInstance();
  sentry->setUpWithDSN(std::nullopt, std::make_shared<QKSentryOptions>());
  sentry->startCrashHandler();
  sentry->enableAutomaticBreadcrumbTracking();

  qkm_callEdition(&QKDebug::setDebugLevelVersionPrivate, qkm_noTwin, level);
}

void QKDebug::setDebugLevelVersionPrivate(long /*level*/) {}

long QKDebug::debugLevel() {
  return gDebugLevel;
}

const char* QKDebug::debugLevelString() {
  switch (debugLevel()) {
    case kDebug:
      return "Debug";
    case kTest:
      return "Test";
    default:
      return "Produce";
  }
}

bool QKDebug::logEnable() {
  return debugLevel() == kDebug;
}

bool QKDebug::debugInfoEnable() {
  return debugLevel() != kProduce;
}
