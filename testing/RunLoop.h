#pragma once

#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "platform/foundation/Dispatch.h"

namespace qktest {

// Pumps the main queue until the condition holds; answers false when the
// time-out passed first. Tests wait this way, never with fixed sleeps. The
// time-out is reached only by a test that fails: it is long enough for a
// login or a store's flush on a machine loaded several processes a core.
inline bool pumpUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(30)) {
  return platform::MainQueue::shared().runUntil(condition, timeout);
}

// Pumps the main queue until the time has passed: how a test shows that
// something did not happen.
inline void pumpFor(platform::Clock::duration duration) {
  bool passed = false;
  platform::DispatchQueue::main().after(duration, [&] { passed = true; });
  ASSERT_TRUE(pumpUntil([&] { return passed; }));
}

// Runs every task of the main queue that is due, and those they queue.
inline void pumpUntilIdle() {
  platform::MainQueue::shared().runUntilIdle();
}

}  // namespace qktest
