#pragma once

#include <chrono>
#include <functional>

#include "platform/foundation/Dispatch.h"

namespace qktest {

// Pumps the main queue until the condition holds; answers false when the
// time-out passed first. Tests wait this way, never with fixed sleeps.
inline bool pumpUntil(const std::function<bool()>& condition,
                      std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
  return platform::MainQueue::shared().runUntil(condition, timeout);
}

// Runs every task of the main queue that is due, and those they queue.
inline void pumpUntilIdle() {
  platform::MainQueue::shared().runUntilIdle();
}

}  // namespace qktest
