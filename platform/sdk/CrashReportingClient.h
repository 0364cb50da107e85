#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"

namespace platform {

// Severity of an event or a breadcrumb.
enum class CrashReportLevel : long { Fatal = 0, Error = 1, Warning = 2, Info = 3, Debug = 4 };

// Who was signed in; `extra` is a JSON object.
struct CrashReportUser {
  std::optional<std::string> userId;
  std::optional<std::string> username;
  Json extra = Json::object();

  bool operator==(const CrashReportUser&) const = default;
};

// Something that happened before an event, kept to give the event context.
struct CrashReportBreadcrumb {
  std::string category;
  std::string message;
  CrashReportLevel level = CrashReportLevel::Info;

  bool operator==(const CrashReportBreadcrumb&) const = default;
};

// One report. The caller fills the level, the message, the environment and
// the user; the client adds the rest when it takes the event.
struct CrashReportEvent {
  CrashReportLevel level = CrashReportLevel::Error;
  std::optional<std::string> message;
  std::optional<std::string> environment;
  std::optional<CrashReportUser> user;

  // Filled by the client.
  std::string eventId;  // 32 lower-case hexadecimal digits
  std::optional<std::string> release;
  std::optional<std::string> dist;
  std::vector<CrashReportBreadcrumb> breadcrumbs;
};

// The crash and event reporting client the app reports through: it keeps its
// options, the breadcrumbs and the user, writes a marker when the process
// crashes (so the next launch knows), and hands events to the sender.
//
// Options (a JSON object): "dsn" (the endpoint, an http or https URL with a
// host; absent means nothing is ever sent), "release", "dist",
// "environment" (texts) and "enabled" (a boolean or a number; true when
// absent). The endpoint and the user are secrets: nothing here ever logs
// them or puts them in an error.
//
// Thread-safe. Events go out on a background queue; their completions are
// called there.
class CrashReportingClient : public Object {
  QK_OBJECT(CrashReportingClient)

  struct Passkey {};

 public:
  static constexpr const char* kName = "CrashReporter";
  static constexpr const char* kVersion = "1.4.0";
  static constexpr const char* kErrorDomain = "CrashReportingClient";
  enum ErrorCode : long {
    kInvalidOptions = 1,   // an option of the wrong type
    kInvalidEndpoint = 2,  // "dsn" is not an http(s) URL with a host
    kNoEndpoint = 3,       // nothing sent: no endpoint
    kDisabled = 4,         // nothing sent: "enabled" is off
    kSampledOut = 5,       // nothing sent: left out by the sample rate
    kNoTransport = 6,      // no sender installed; the event is stored
    kCrashHandler = 7,     // the crash handler could not be installed
  };

  static constexpr size_t kDefaultMaxBreadcrumbs = 100;
  static constexpr size_t kDefaultMaxEvents = 10;

  using Completion = std::function<void(std::optional<Error> error)>;
  // Delivers one event to the endpoint and answers through `done` (an error
  // when it was not delivered). Called on a background queue.
  using Sender = std::function<
      void(const std::string& endpoint, const CrashReportEvent& event, Completion done)>;

  CrashReportingClient(Passkey, Json options);

  // A client for the options, or nullptr and the configuration error.
  static std::shared_ptr<CrashReportingClient> clientWithOptions(const Json& options,
                                                                 std::optional<Error>* error);

  // The client the app reports through; nullptr until one is set.
  static std::shared_ptr<CrashReportingClient> sharedClient();
  static void setSharedClient(std::shared_ptr<CrashReportingClient> client);

  // Whether the client writes its own diagnostics to stderr (on by default).
  static void setConsoleLoggingEnabled(bool enabled);
  static bool isConsoleLoggingEnabled();

  // The process's way out to the network; nullptr stores every event.
  static void setSender(Sender sender);

  // Where a crash leaves its marker: under the app's home.
  static std::filesystem::path crashMarkerPath();

  // Instead of crashing, crash() calls the hook (tests); nullptr restores
  // the real crash.
  static void setCrashHookForTesting(std::function<void()> hook);
  // Forgets the shared client, the sender, the hook, the logging switch and
  // what was learnt of the last launch.
  static void resetForTesting();

  // The options as given.
  Json options() const;

  std::optional<std::string> environment() const;
  void setEnvironment(std::optional<std::string> environment);

  // In [0, 1]; 1 unless set. A value outside is ignored.
  float sampleRate() const;
  void setSampleRate(float rate);
  // How many events that could not be sent are kept.
  size_t maxEvents() const;
  void setMaxEvents(size_t max);
  // How many breadcrumbs are kept; the oldest go first.
  size_t maxBreadcrumbs() const;
  void setMaxBreadcrumbs(size_t max);

  void addBreadcrumb(CrashReportBreadcrumb breadcrumb);
  std::vector<CrashReportBreadcrumb> breadcrumbs() const;
  void clearBreadcrumbs();

  // Put on events that come without a user.
  std::optional<CrashReportUser> user() const;
  void setUser(std::optional<CrashReportUser> user);

  // Whether the previous run of the app crashed with the crash handler on.
  // Learnt once per process, the first time a client is made: the marker is
  // then removed.
  bool crashedLastLaunch() const;

  // Installs the handler of fatal signals, which leaves the marker and then
  // lets the signal go on as before. Once per process; later calls succeed.
  std::optional<Error> startCrashHandler();
  bool isCrashHandlerStarted() const;

  // Flags for the app's integrations: breadcrumbs of the user interface,
  // memory warnings reported as events.
  void enableAutomaticBreadcrumbTracking();
  bool isAutomaticBreadcrumbTrackingEnabled() const;
  void trackMemoryPressureAsEvent();
  bool isTrackingMemoryPressureAsEvent() const;

  // Crashes the process (abort), unless a test hook is set.
  void crash();

  // Sends the event with the breadcrumbs of now. Nothing is sent without an
  // endpoint, when disabled, or when sampled out: the completion gets the
  // reason. An event the sender could not deliver (or with no sender) is
  // stored, at most maxEvents of them.
  void sendEvent(CrashReportEvent event, Completion completion);
  // The stored events, oldest first.
  std::vector<CrashReportEvent> storedEvents() const;

 private:
  struct State;

  std::shared_ptr<State> state_;
};

}  // namespace platform
