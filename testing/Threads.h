#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"

namespace qktest {

// Holds server handlers (or any other thread) back until the test opens it.
// A wait gives up after ten seconds, so that a failing test cannot hang.
// Share it by shared pointer with handlers that may outlive the test.
class Gate {
 public:
  void wait() {
    std::unique_lock lock(mutex_);
    opened_.wait_for(lock, std::chrono::seconds(10), [&] { return open_; });
  }
  void open() {
    std::lock_guard lock(mutex_);
    open_ = true;
    opened_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = false;
};

// Runs each task on a thread of its own; answers whether all finished within
// the time-out. A task still blocked then (a deadlock) is left behind,
// detached, so the test fails instead of hanging: tasks must own what they
// use through shared pointers.
inline bool finishWithin(std::chrono::seconds timeout, std::vector<std::function<void()>> tasks) {
  auto done = std::make_shared<platform::Semaphore>(0);
  std::vector<std::thread> threads;
  for (auto& task : tasks) {
    threads.emplace_back([done, task = std::move(task)] {
      task();
      done->signal();
    });
  }
  const auto deadline = platform::Clock::now() + timeout;
  bool finished = true;
  for (size_t i = 0; i < threads.size() && finished; ++i) {
    finished = done->wait(deadline - platform::Clock::now());
  }
  for (auto& thread : threads) finished ? thread.join() : thread.detach();
  return finished;
}

}  // namespace qktest
