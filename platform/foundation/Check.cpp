/*
 * Writes each report to stderr, then hands it to the installed handler or, when there is none,
 * aborts in a debug build.
 */
#include "platform/foundation/Check.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/SequenceChecker.h"

namespace platform {

namespace {

// Built on first use, so a report made during static initialisation finds the mutex and the
// handler ready.
std::mutex& handlerMutex() {
  static std::mutex mutex;
  return mutex;
}

ProgrammingErrorHandler& handler() {
  static ProgrammingErrorHandler installed;
  return installed;
}

}  // namespace

void programmingError(const std::string& message) {
  std::fprintf(stderr, "programming error: %s\n", message.c_str());
  std::fflush(stderr);
  // Copied under the lock but called after it is released: a handler that reports again or
  // replaces the handler would otherwise deadlock on this mutex.
  ProgrammingErrorHandler taker;
  {
    std::lock_guard lock(handlerMutex());
    taker = handler();
  }
  if (taker) {
    taker(message);
    return;
  }
#ifndef NDEBUG
  std::abort();
#endif
}

void checkMainThread(const char* what) {
  if (isMainThread()) return;
  programmingError(std::string(what) + " called off the main thread");
}

void SequenceChecker::reportSecondThread(const char* what) {
  programmingError(std::string(what) + " called from a second thread");
}

ProgrammingErrorHandler setProgrammingErrorHandlerForTesting(ProgrammingErrorHandler replacement) {
  std::lock_guard lock(handlerMutex());
  return std::exchange(handler(), std::move(replacement));
}

}  // namespace platform
