#pragma once

// A beat on the main queue every few milliseconds while it lives, keeping
// the longest time between two beats: how a test shows that the window
// answered while work went on elsewhere. Real time: no ManualClock alive.

#include <algorithm>
#include <chrono>
#include <memory>

#include "platform/foundation/Dispatch.h"
#include "testing/RunLoop.h"

namespace qktest {

// The longest a window may stay still before a person notices.
constexpr std::chrono::milliseconds kStillWindow{100};

class MainQueueHeartbeat {
 public:
  explicit MainQueueHeartbeat(std::chrono::milliseconds period = std::chrono::milliseconds(10))
      : state_(std::make_shared<State>()) {
    state_->period = period;
    state_->last = std::chrono::steady_clock::now();
    beat(state_);
  }
  ~MainQueueHeartbeat() { state_->stopped = true; }
  MainQueueHeartbeat(const MainQueueHeartbeat&) = delete;
  MainQueueHeartbeat& operator=(const MainQueueHeartbeat&) = delete;

  // The longest gap between two beats so far, once the queue has beaten
  // again after the work that the test waited for.
  std::chrono::milliseconds longestGap() const {
    const long beats = state_->beats;
    (void)pumpUntil([&] { return state_->beats > beats; });
    return std::chrono::duration_cast<std::chrono::milliseconds>(state_->longest);
  }
  long beats() const { return state_->beats; }

 private:
  struct State {
    std::chrono::milliseconds period{};
    std::chrono::steady_clock::time_point last;
    std::chrono::steady_clock::duration longest{};
    long beats = 0;
    bool stopped = false;
  };

  static void beat(const std::shared_ptr<State>& state) {
    platform::DispatchQueue::main().after(state->period, [state] {
      if (state->stopped) return;
      const auto now = std::chrono::steady_clock::now();
      state->longest = std::max(state->longest, now - state->last);
      state->last = now;
      ++state->beats;
      beat(state);
    });
  }

  std::shared_ptr<State> state_;
};

}  // namespace qktest
