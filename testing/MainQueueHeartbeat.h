#pragma once

// A beat on the main queue every few milliseconds while it lives, keeping
// the longest time between two beats: how a test shows that the window
// answered while work went on elsewhere. Real time: no ManualClock alive.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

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
    state_->waited = waitedForAProcessor();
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
  // The same, less in each gap the longest time one thread of this
  // process waited for a processor: what the queue itself held up. A
  // loaded machine's scheduler can keep a runnable thread off the
  // processors for a tenth of a second, the main thread or one holding a
  // lock it waits on; work on the queue, or a wait there for another
  // process, is counted.
  std::chrono::milliseconds longestStall() const {
    const long beats = state_->beats;
    (void)pumpUntil([&] { return state_->beats > beats; });
    return std::chrono::duration_cast<std::chrono::milliseconds>(state_->longestStall);
  }
  long beats() const { return state_->beats; }

 private:
  struct State {
    std::chrono::milliseconds period{};
    std::chrono::steady_clock::time_point last;
    std::chrono::steady_clock::duration longest{};
    std::map<int, unsigned long long> waited;  // each thread's, for a processor (ns)
    std::chrono::steady_clock::duration longestStall{};
    long beats = 0;
    bool stopped = false;
  };

  // How long each thread of this process waited, runnable, for a
  // processor so far (the scheduler's figures, in ns); none where the
  // system keeps none.
  static std::map<int, unsigned long long> waitedForAProcessor() {
    std::map<int, unsigned long long> waited;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
      FILE* file = std::fopen((task.path() / "schedstat").c_str(), "r");
      if (!file) continue;
      unsigned long long running = 0, waiting = 0;
      if (std::fscanf(file, "%llu %llu", &running, &waiting) == 2)
        waited[std::stoi(task.path().filename().string())] = waiting;
      std::fclose(file);
    }
    return waited;
  }

  static void beat(const std::shared_ptr<State>& state) {
    platform::DispatchQueue::main().after(state->period, [state] {
      if (state->stopped) return;
      const auto now = std::chrono::steady_clock::now();
      auto waited = waitedForAProcessor();
      const auto gap = now - state->last;
      state->longest = std::max(state->longest, gap);
      unsigned long long kept = 0;
      for (const auto& [thread, ns] : waited) {
        const auto before = state->waited.find(thread);
        kept =
            std::max(kept, ns - (before == state->waited.end() ? 0 : std::min(ns, before->second)));
      }
      const auto held =
          gap - std::min<std::chrono::steady_clock::duration>(gap, std::chrono::nanoseconds(kept));
      state->longestStall = std::max(state->longestStall, held);
      state->waited = std::move(waited);
      state->last = now;
      ++state->beats;
      beat(state);
    });
  }

  std::shared_ptr<State> state_;
};

}  // namespace qktest
