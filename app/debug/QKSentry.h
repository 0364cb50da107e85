#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "app/debug/QKSentryOptions.h"
#include "app/debug/QKSentryUser.h"
#include "platform/foundation/Error.h"
#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

// Levels of the events the facade sends.
enum class QKSentryLevel : long { Fatal = 0, Error = 1, Warning = 2, Info = 3, Debug = 4 };

// The app's only door to the crash-reporting client: sets up the shared
// client, exposes its few settings, attaches the signed-in user and sends
// test events. Every property but the user reads or writes the shared
// client; without one (never set up, or the set-up failed) the getters
// answer false, 0 or nothing and the setters and sends do nothing.
//
// The endpoint and the user are never logged. Set-up and the settings run
// on the main thread; the user may be set from any thread.
class QKSentry : public platform::Object {
  QK_OBJECT(QKSentry)

 public:
  // What the set-up gives the shared client for an environment.
  static constexpr const char* kEnvironment = "Produce";

  // The one facade, made thread-safely on first use.
  static std::shared_ptr<QKSentry> sharedInstance();
  static std::string versionString();

  // Makes a new shared client from the endpoint (the Info.plist's
  // "QKSentryDSN" when empty) and the options. Answers the client's
  // configuration error; a failed set-up leaves no shared client.
  std::optional<platform::Error> setUpWithDSN(const std::optional<std::string>& dsn,
                                              const std::shared_ptr<QKSentryOptions>& options);
  std::optional<platform::Error> startCrashHandler();
  void enableAutomaticBreadcrumbTracking();
  void trackMemoryPressureAsEvent();
  // Makes the app crash, to try the reporting.
  void crash();
  // The completion is called by the client, on its own queue, when one is
  // given; with no shared client it is never called.
  void sendEventWithMessage(const std::string& message,
                            QKSentryLevel level,
                            std::function<void(std::optional<platform::Error>)> completion);

  std::shared_ptr<QKSentryUser> loginedUser() const;
  // Gives the shared client the user's record; nullptr clears it.
  void setLoginedUser(std::shared_ptr<QKSentryUser> user);

  std::optional<std::string> environment() const;
  // Whether the shared client holds an "enabled" option, whatever its value.
  bool isEnabled() const;
  float sampleRate() const;
  void setSampleRate(float rate);
  unsigned long maxEvents() const;
  void setMaxEvents(unsigned long max);
  unsigned long maxBreadcrumbs() const;
  void setMaxBreadcrumbs(unsigned long max);
  bool isCrashedLastLaunch() const;

 private:
  mutable std::mutex mutex_;
  std::shared_ptr<QKSentryUser> loginedUser_;
};

// The text under "QKSentryDSN" of the app's Info values; nothing when it is
// absent or not a text.
std::optional<std::string> qks_sentryDSNFromInfoDic();
// The main bundle's Info values (a copy: the bundle may be replaced).
Json qks_appInfoDictionary();
