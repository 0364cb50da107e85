#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "platform/foundation/Dispatch.h"

// The facade's blocking operations: their work sends a request and waits
// for its reply (the request layer's synchronous forms). The main queue
// never waits: the request layer delivers its replies there, so a main
// thread waiting for one would wait for ever, and every screen would stand
// still meanwhile.
class QKBlockingCall {
 public:
  QKBlockingCall() = delete;

  // The blocking form, for a caller off the main queue: runs the work on the
  // calling thread and answers its result. On the main thread nothing runs
  // and the empty answer (R{}: nil, NO) comes back at once, as for an
  // operation that does not send.
  template <class R>
  [[nodiscard]] static R wait(const std::function<R()>& work) {
    if (platform::isMainThread()) return R{};
    return work();
  }

  // For a caller on any thread, the main thread among them: the work runs
  // off the main queue (on the calling thread when that is another one, else
  // on the global queue) and `done` gets its result on the main queue,
  // once, after the work has finished; a nil `done` is not called. The
  // effects keep their order: the work's, then done's.
  template <class R>
  static void publish(std::function<R()> work, std::function<void(R)> done) {
    auto run = [work = std::move(work), done = std::move(done)]() mutable {
      auto result = std::make_shared<R>(work());
      if (!done) return;
      platform::DispatchQueue::main().async(
          [done = std::move(done), result] { done(std::move(*result)); });
    };
    if (platform::isMainThread()) {
      platform::DispatchQueue::global().async(std::move(run));
    } else {
      run();
    }
  }
};
