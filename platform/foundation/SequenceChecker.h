#pragma once

#include <pthread.h>

#include <atomic>

namespace platform {

// Checks that an object that belongs to one thread is used on it: the
// thread of the first check owns it, and a check from any other thread is a
// programming error (see Check.h), "<what> called from a second thread".
// One thread-id compare in a debug build; nothing in a release build.
// Copies start unbound.
class SequenceChecker {
 public:
  SequenceChecker() = default;
  SequenceChecker(const SequenceChecker&) {}
  SequenceChecker& operator=(const SequenceChecker&) { return *this; }

  void check(const char* what) const {
#ifndef NDEBUG
    const pthread_t self = ::pthread_self();
    pthread_t owner = owner_.load(std::memory_order_relaxed);
    if (owner == self) return;
    // No thread's id is 0, which marks the unbound checker.
    if (owner == pthread_t{} && owner_.compare_exchange_strong(owner, self)) return;
    reportSecondThread(what);
#else
    (void)what;
#endif
  }

 private:
  static void reportSecondThread(const char* what);
#ifndef NDEBUG
  mutable std::atomic<pthread_t> owner_{};
#endif
};

}  // namespace platform
