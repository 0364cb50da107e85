/*
 * Makes clients from checked JSON options and carries their events to a process-wide sender,
 * keeping those that could not be delivered. Each client's data sits in a State behind its own
 * mutex, while the sender, the shared client, the test hook and the crash bookkeeping sit in one
 * Globals behind another; the two mutexes are taken one after the other, never nested. Between
 * runs, a marker file carries the news of a crash: the signal handler writes it, and the first
 * client made in the next run reads and removes it.
 */
#include "platform/sdk/CrashReportingClient.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <random>
#include <system_error>
#include <utility>

#include "platform/foundation/ASCIIText.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/URLParts.h"

namespace platform {

namespace {

// A signal's index here is also its index in gPreviousActions, so the loops that install, undo,
// restore and hand on must all walk this same array.
constexpr int kFatalSignals[] = {SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGSEGV, SIGTRAP};

// What the signal handler reads: written before it is installed, never after.
char gMarkerPath[PATH_MAX];
struct sigaction gPreviousActions[std::size(kFatalSignals)];

// Runs in the thread that got the signal, possibly with a lock held or the heap damaged, so it
// uses only the ready path buffer and direct system calls. If the file cannot be opened the crash
// still goes on, just without a marker.
void onFatalSignal(int signal, siginfo_t*, void*) {
  // Only async-signal-safe calls from here on.
  int fd = ::open(gMarkerPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd >= 0) {
    static const char kText[] = "crashed\n";
    // sizeof counts the closing NUL, so 9 - 1 = 8 bytes go out: seven letters and the newline.
    // learnLastLaunch looks only at whether the file exists.
    ssize_t ignored = ::write(fd, kText, sizeof kText - 1);
    (void)ignored;
    ::close(fd);
  }
  // Hand the signal to whoever had it before (the default action, or a
  // sanitizer's report): it is blocked while this handler runs, so the
  // raise is delivered once it returns.
  for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
    if (kFatalSignals[i] == signal) ::sigaction(signal, &gPreviousActions[i], nullptr);
  }
  ::raise(signal);
}

// Shared by all clients of the process. The mutex guards the plain fields; consoleLogging is
// atomic instead, so logLine can be called with the mutex held, as startCrashHandler does.
struct Globals {
  std::mutex mutex;
  std::shared_ptr<CrashReportingClient> sharedClient;
  CrashReportingClient::Sender sender;
  std::function<void()> crashHook;
  // Empty until the first client is made, then it keeps the answer, since the marker file is gone
  // by that time.
  std::optional<bool> lastLaunchCrashed;
  bool handlerInstalled = false;
  std::atomic<bool> consoleLogging{true};
};

Globals& globals() {
  static Globals* g = new Globals;  // never destroyed: used until exit
  return *g;
}

// Diagnostics of the client itself. Callers never pass the endpoint or the
// user.
void logLine(const char* text) {
  if (!globals().consoleLogging.load()) return;
  std::fprintf(stderr, "[%s] %s\n", CrashReportingClient::kName, text);
}

Error makeError(long code, const char* message) {
  return Error{CrashReportingClient::kErrorDomain, code, message};
}

// The scheme is compared in lower case, so "HTTPS" counts as https. A host of "[]" is a pair of
// IPv6 brackets with no address in them and counts as no host.
bool isValidEndpoint(const std::string& text) {
  auto parts = parseURL(text);
  if (!parts || !parts->scheme || !parts->host) return false;
  std::string scheme = asciiLowercase(*parts->scheme);
  if (scheme != "http" && scheme != "https") return false;
  const std::string& host = *parts->host;
  return !host.empty() && host != "[]";
}

// One engine per thread, seeded on its first use, so drawing a number needs no lock.
std::mt19937_64& randomEngine() {
  thread_local std::mt19937_64 engine{std::random_device{}()};
  return engine;
}

// Draws each of the 32 digits on its own. No earlier ids are remembered, so uniqueness rests on
// chance.
std::string makeEventId() {
  static const char kDigits[] = "0123456789abcdef";
  std::uniform_int_distribution<int> digit(0, 15);
  std::string id(32, '0');
  for (char& c : id) c = kDigits[digit(randomEngine())];
  return id;
}

// Gives nothing both for a missing key and for a value that is not text. clientWithOptions turns
// the second case away first, so the constructor can take nothing to mean absent.
std::optional<std::string> textOption(const Json& options, const char* key) {
  auto it = options.find(key);
  if (it == options.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

// Whether the previous run crashed: read once per process, the marker then
// removed.
bool learnLastLaunch() {
  auto& g = globals();
  // Held over the check and the removal together, so of two clients made at once one cannot find
  // the marker and the other miss it.
  std::lock_guard lock(g.mutex);
  if (!g.lastLaunchCrashed) {
    // With an error_code the file calls report failure instead of throwing; a marker that cannot
    // be checked counts as no crash.
    std::error_code ec;
    auto marker = CrashReportingClient::crashMarkerPath();
    g.lastLaunchCrashed = std::filesystem::exists(marker, ec);
    if (*g.lastLaunchCrashed) std::filesystem::remove(marker, ec);
  }
  return *g.lastLaunchCrashed;
}

}  // namespace

// Held by shared_ptr in the queued tasks and the sender's callback as well, so an event can still
// be stored after its client is gone.
struct CrashReportingClient::State {
  mutable std::mutex mutex;
  Json options;
  std::optional<std::string> endpoint;
  bool enabled = true;
  std::optional<std::string> release;
  std::optional<std::string> dist;
  std::optional<std::string> environment;
  float sampleRate = 1;
  size_t maxEvents = kDefaultMaxEvents;
  size_t maxBreadcrumbs = kDefaultMaxBreadcrumbs;
  std::deque<CrashReportBreadcrumb> breadcrumbs;
  std::optional<CrashReportUser> user;
  std::deque<CrashReportEvent> stored;
  bool crashedLastLaunch = false;
  bool crashHandlerStarted = false;
  bool automaticBreadcrumbs = false;
  bool memoryPressureAsEvent = false;

  // Takes the mutex itself, so the caller must not hold it. The new event goes in before the
  // trimming: with maxEvents 2 and a, b stored, adding c leaves b and c; with maxEvents 0 the new
  // event is dropped at once.
  void store(CrashReportEvent event) {
    std::lock_guard lock(mutex);
    stored.push_back(std::move(event));
    while (stored.size() > maxEvents) stored.pop_front();
  }
};

// Expects options that clientWithOptions has checked: text under "enabled" would make the
// get<double> below throw. The constructor is public because make_shared has to reach it.
CrashReportingClient::CrashReportingClient(Passkey, Json options)
    : state_(std::make_shared<State>()) {
  auto& s = *state_;
  s.options = std::move(options);
  s.endpoint = textOption(s.options, "dsn");
  // From here on an empty endpoint is the same as none, so sendEvent has a single case to test.
  if (s.endpoint && s.endpoint->empty()) s.endpoint.reset();
  s.release = textOption(s.options, "release");
  s.dist = textOption(s.options, "dist");
  s.environment = textOption(s.options, "environment");
  if (auto it = s.options.find("enabled"); it != s.options.end()) {
    // A number is on unless it is zero: 0 gives false, 1 and 0.5 give true.
    s.enabled = it->is_boolean() ? it->get<bool>() : it->get<double>() != 0;
  }
  s.crashedLastLaunch = learnLastLaunch();
}

std::shared_ptr<CrashReportingClient> CrashReportingClient::clientWithOptions(
    const Json& options,
    std::optional<Error>* error) {
  // The messages passed in are fixed texts that never quote an option's value, which keeps the
  // endpoint out of the log and the error.
  auto fail = [&](long code, const char* message) -> std::shared_ptr<CrashReportingClient> {
    logLine(message);
    if (error) *error = makeError(code, message);
    return nullptr;
  };
  // Cleared first, so that success does not leave an earlier call's error in the caller's
  // variable.
  if (error) error->reset();
  Json given = options.is_null() ? Json::object() : options;
  if (!given.is_object()) return fail(kInvalidOptions, "The options are not a dictionary.");
  for (const char* key : {"dsn", "release", "dist", "environment"}) {
    auto it = given.find(key);
    if (it != given.end() && !it->is_string()) {
      return fail(kInvalidOptions, "A text option holds another kind of value.");
    }
  }
  if (auto it = given.find("enabled"); it != given.end() && !it->is_boolean() && !it->is_number()) {
    return fail(kInvalidOptions, "The option \"enabled\" is not a boolean.");
  }
  // The types are checked by now, so nothing from textOption can only mean that "dsn" is absent.
  if (auto dsn = textOption(given, "dsn"); dsn && !dsn->empty() && !isValidEndpoint(*dsn)) {
    return fail(kInvalidEndpoint, "The endpoint is not an http or https URL with a host.");
  }
  return std::make_shared<CrashReportingClient>(Passkey{}, std::move(given));
}

std::shared_ptr<CrashReportingClient> CrashReportingClient::sharedClient() {
  auto& g = globals();
  std::lock_guard lock(g.mutex);
  return g.sharedClient;
}

void CrashReportingClient::setSharedClient(std::shared_ptr<CrashReportingClient> client) {
  auto& g = globals();
  // Keeps the old client alive past the lock: if its destruction came back to these globals, the
  // thread would wait for a mutex it already holds.
  std::shared_ptr<CrashReportingClient> previous;
  {
    std::lock_guard lock(g.mutex);
    previous = std::exchange(g.sharedClient, std::move(client));
  }
  // `previous` goes here, outside the lock.
}

void CrashReportingClient::setConsoleLoggingEnabled(bool enabled) {
  globals().consoleLogging.store(enabled);
}

bool CrashReportingClient::isConsoleLoggingEnabled() {
  return globals().consoleLogging.load();
}

// Applies to events sent from now on; sendEvent copies the sender, so an event already queued
// keeps the one it was taken with.
void CrashReportingClient::setSender(Sender sender) {
  auto& g = globals();
  std::lock_guard lock(g.mutex);
  g.sender = std::move(sender);
}

std::filesystem::path CrashReportingClient::crashMarkerPath() {
  return AppDirectories::library() / "CrashReports" / "crashed";
}

void CrashReportingClient::setCrashHookForTesting(std::function<void()> hook) {
  auto& g = globals();
  std::lock_guard lock(g.mutex);
  g.crashHook = std::move(hook);
}

// Also puts the earlier signal actions back, so that a later startCrashHandler saves those and not
// onFatalSignal itself. The marker file stays on disk: with lastLaunchCrashed cleared, the next
// client looks for it again, which lets a test play a new launch.
void CrashReportingClient::resetForTesting() {
  auto& g = globals();
  std::shared_ptr<CrashReportingClient> previous;
  {
    std::lock_guard lock(g.mutex);
    previous = std::move(g.sharedClient);
    g.sender = nullptr;
    g.crashHook = nullptr;
    g.lastLaunchCrashed.reset();
    if (g.handlerInstalled) {
      for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        ::sigaction(kFatalSignals[i], &gPreviousActions[i], nullptr);
      }
      g.handlerInstalled = false;
    }
  }
  g.consoleLogging.store(true);
}

Json CrashReportingClient::options() const {
  std::lock_guard lock(state_->mutex);
  return state_->options;
}

std::optional<std::string> CrashReportingClient::environment() const {
  std::lock_guard lock(state_->mutex);
  return state_->environment;
}

void CrashReportingClient::setEnvironment(std::optional<std::string> environment) {
  std::lock_guard lock(state_->mutex);
  state_->environment = std::move(environment);
}

float CrashReportingClient::sampleRate() const {
  std::lock_guard lock(state_->mutex);
  return state_->sampleRate;
}

void CrashReportingClient::setSampleRate(float rate) {
  // Every comparison with NaN is false, so the negated range catches it; "rate < 0 || rate > 1"
  // would let it through.
  if (!(rate >= 0 && rate <= 1)) return;  // also NaN
  std::lock_guard lock(state_->mutex);
  state_->sampleRate = rate;
}

size_t CrashReportingClient::maxEvents() const {
  std::lock_guard lock(state_->mutex);
  return state_->maxEvents;
}

void CrashReportingClient::setMaxEvents(size_t max) {
  std::lock_guard lock(state_->mutex);
  state_->maxEvents = max;
  while (state_->stored.size() > max) state_->stored.pop_front();
}

size_t CrashReportingClient::maxBreadcrumbs() const {
  std::lock_guard lock(state_->mutex);
  return state_->maxBreadcrumbs;
}

void CrashReportingClient::setMaxBreadcrumbs(size_t max) {
  std::lock_guard lock(state_->mutex);
  state_->maxBreadcrumbs = max;
  while (state_->breadcrumbs.size() > max) state_->breadcrumbs.pop_front();
}

void CrashReportingClient::addBreadcrumb(CrashReportBreadcrumb breadcrumb) {
  std::lock_guard lock(state_->mutex);
  if (state_->maxBreadcrumbs == 0) return;
  state_->breadcrumbs.push_back(std::move(breadcrumb));
  while (state_->breadcrumbs.size() > state_->maxBreadcrumbs) state_->breadcrumbs.pop_front();
}

std::vector<CrashReportBreadcrumb> CrashReportingClient::breadcrumbs() const {
  std::lock_guard lock(state_->mutex);
  return {state_->breadcrumbs.begin(), state_->breadcrumbs.end()};
}

void CrashReportingClient::clearBreadcrumbs() {
  std::lock_guard lock(state_->mutex);
  state_->breadcrumbs.clear();
}

std::optional<CrashReportUser> CrashReportingClient::user() const {
  std::lock_guard lock(state_->mutex);
  return state_->user;
}

void CrashReportingClient::setUser(std::optional<CrashReportUser> user) {
  std::lock_guard lock(state_->mutex);
  state_->user = std::move(user);
}

bool CrashReportingClient::crashedLastLaunch() const {
  std::lock_guard lock(state_->mutex);
  return state_->crashedLastLaunch;
}

// The first call installs the handler for the whole process; later ones only mark their own
// client. After a failure handlerInstalled is still false and the client is not marked, so another
// call starts over.
std::optional<Error> CrashReportingClient::startCrashHandler() {
  auto& g = globals();
  {
    std::lock_guard lock(g.mutex);
    if (!g.handlerInstalled) {
      std::error_code ec;
      auto marker = crashMarkerPath();
      // Made ahead of time, because the handler's open can create the file but not its folder.
      std::filesystem::create_directories(marker.parent_path(), ec);
      const std::string path = marker.string();
      // The closing NUL needs a place too, so the longest path that fits has PATH_MAX - 1
      // characters.
      if (ec || path.size() >= sizeof gMarkerPath) {
        logLine("The crash marker's folder could not be made.");
        return makeError(kCrashHandler, "The crash marker's folder could not be made.");
      }
      // Has to come before the first sigaction below, since a signal may arrive as soon as its
      // handler is in.
      std::memcpy(gMarkerPath, path.c_str(), path.size() + 1);

      struct sigaction action {};
      action.sa_sigaction = onFatalSignal;
      // SA_SIGINFO selects the three-argument handler. SA_ONSTACK uses the thread's alternate
      // signal stack if it has one, which matters when the normal stack has overflowed.
      action.sa_flags = SA_SIGINFO | SA_ONSTACK;
      sigemptyset(&action.sa_mask);
      for (size_t i = 0; i < std::size(kFatalSignals); ++i) {
        if (::sigaction(kFatalSignals[i], &action, &gPreviousActions[i]) != 0) {
          // Puts back what was already replaced: if index 3 fails, 0, 1 and 2 get their earlier
          // actions again.
          for (size_t j = 0; j < i; ++j) {
            ::sigaction(kFatalSignals[j], &gPreviousActions[j], nullptr);
          }
          logLine("The crash handler could not be installed.");
          return makeError(kCrashHandler, "The crash handler could not be installed.");
        }
      }
      g.handlerInstalled = true;
    }
  }
  std::lock_guard lock(state_->mutex);
  state_->crashHandlerStarted = true;
  return std::nullopt;
}

bool CrashReportingClient::isCrashHandlerStarted() const {
  std::lock_guard lock(state_->mutex);
  return state_->crashHandlerStarted;
}

void CrashReportingClient::enableAutomaticBreadcrumbTracking() {
  std::lock_guard lock(state_->mutex);
  state_->automaticBreadcrumbs = true;
}

bool CrashReportingClient::isAutomaticBreadcrumbTrackingEnabled() const {
  std::lock_guard lock(state_->mutex);
  return state_->automaticBreadcrumbs;
}

void CrashReportingClient::trackMemoryPressureAsEvent() {
  std::lock_guard lock(state_->mutex);
  state_->memoryPressureAsEvent = true;
}

bool CrashReportingClient::isTrackingMemoryPressureAsEvent() const {
  std::lock_guard lock(state_->mutex);
  return state_->memoryPressureAsEvent;
}

// The hook is copied and called unlocked, so it may use the static methods that take the same
// mutex. Without a hook, abort raises SIGABRT, one of kFatalSignals, so a started handler leaves
// its marker here too.
void CrashReportingClient::crash() {
  std::function<void()> hook;
  {
    auto& g = globals();
    std::lock_guard lock(g.mutex);
    hook = g.crashHook;
  }
  if (hook) {
    hook();
    return;
  }
  logLine("Crashing on request.");
  std::abort();
}

// Decides under the client's lock, then leaves all calling out to the global queue, where no lock
// is held. The order of the tests picks the reason: a disabled client without an endpoint answers
// kNoEndpoint. Refused events are not stored; only a missing sender or a failed delivery stores
// one.
void CrashReportingClient::sendEvent(CrashReportEvent event, Completion completion) {
  auto& s = *state_;
  std::optional<Error> refused;
  std::string endpoint;
  {
    std::lock_guard lock(s.mutex);
    if (!s.endpoint) {
      refused = makeError(kNoEndpoint, "No endpoint: the event was not sent.");
    } else if (!s.enabled) {
      refused = makeError(kDisabled, "Reporting is disabled: the event was not sent.");
    } else if (s.sampleRate < 1 &&
               !(std::uniform_real_distribution<float>(0, 1)(randomEngine()) < s.sampleRate)) {
      // At rate 0 no draw is below the rate, so every event ends here. At 0.25 a draw of 0.1
      // passes and 0.6 ends here. At 1 nothing is drawn.
      refused = makeError(kSampledOut, "The event was left out by the sample rate.");
    } else {
      // Copied under the lock, so the event carries one moment's values whatever the setters do
      // before it goes out.
      endpoint = *s.endpoint;
      event.eventId = makeEventId();
      event.release = s.release;
      event.dist = s.dist;
      event.breadcrumbs.assign(s.breadcrumbs.begin(), s.breadcrumbs.end());
      if (!event.user) event.user = s.user;
    }
  }
  if (refused) {
    logLine(refused->message.c_str());
    if (completion) {
      // Queued although the answer is known, so the caller is not called back from inside
      // sendEvent while it may hold locks of its own.
      DispatchQueue::global().async([completion, refused] { completion(refused); });
    }
    return;
  }

  Sender sender;
  {
    auto& g = globals();
    std::lock_guard lock(g.mutex);
    sender = g.sender;
  }
  DispatchQueue::global().async([state = state_, sender, endpoint = std::move(endpoint),
                                 event = std::move(event), completion]() mutable {
    if (!sender) {
      logLine("No sender: the event is stored.");
      state->store(std::move(event));
      if (completion) completion(makeError(kNoTransport, "No sender: the event is stored."));
      return;
    }
    // The sender answers once; a second answer is ignored.
    auto answered = std::make_shared<std::atomic<bool>>(false);
    // The callback owns copies of all it needs, as the sender may keep it and answer after this
    // task has ended.
    sender(endpoint, event, [state, event, completion, answered](std::optional<Error> error) {
      // exchange returns the old value: the first answer sees false and goes on, later ones see
      // true and stop, even if two threads answer at once.
      if (answered->exchange(true)) return;
      // Stored before the completion runs, so a completion that calls storedEvents can already
      // find it.
      if (error) state->store(event);
      if (completion) completion(std::move(error));
    });
  });
}

std::vector<CrashReportEvent> CrashReportingClient::storedEvents() const {
  std::lock_guard lock(state_->mutex);
  return {state_->stored.begin(), state_->stored.end()};
}

}  // namespace platform
