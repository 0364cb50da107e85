#pragma once

#include "app/framework/QKMediatorObject.h"
#include "platform/foundation/Object.h"

// The process-wide debug level that tells development, test and production
// builds apart, and the switches it gives. Setting the level also sets up
// crash reporting.
//
// While debugInfoEnable() holds, every window can become first responder
// and a shake opens the debug screen from the window's root (installed once,
// at load, through UIWindow's hooks).
//
// The level is set once at launch, on the main thread; it may be read from
// any thread.
class QKDebug : public platform::Object, public QKMediatorRedirectMethodEnable {
  QK_OBJECT(QKDebug)

 public:
  enum Level : long { kDebug = 0, kTest = 1, kProduce = 2 };

  QKDebug() = delete;

  // The production level.
  static void setUp();
  // Stores the level, sets up the crash-reporting facade (endpoint from the
  // Info values), starts its crash handler and breadcrumbs, then runs the
  // edition's twin where the edition has one.
  static void setDebugLevel(long level);
  static void setDebugLevelVersionPrivate(long level);
  // 0 until set.
  static long debugLevel();
  // "Debug", "Test", else "Produce".
  static const char* debugLevelString();
  // Logging: at the development level only.
  static bool logEnable();
  // The debug screen and debug modes: at every level but production.
  static bool debugInfoEnable();
};
