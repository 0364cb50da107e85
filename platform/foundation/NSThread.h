#pragma once

#include <memory>
#include <mutex>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Object.h"

namespace platform {

// A thread with a run loop of its own, after the platform's: once started it
// runs the tasks performed on it, one at a time, in order, until cancelled.
// The main thread's object runs them on the main queue. Make threads with
// std::make_shared (currentThread() hands them out). Thread-safe.
class NSThread : public Object {
  QK_OBJECT(NSThread)

 public:
  NSThread();
  // Ends the run loop as cancel() does.
  ~NSThread() override;

  static const std::shared_ptr<NSThread>& mainThread();
  // The main thread, or the started NSThread the caller runs on; none on
  // other threads (dispatch workers, detached threads), which have no run
  // loop.
  static std::shared_ptr<NSThread> currentThread();
  static bool isMainThread();
  // Runs the block on a new thread that ends with it.
  static void detachNewThreadWithBlock(Task block);

  // Starts the thread and its run loop; a second start does nothing.
  void start();
  // Ends the run loop without waiting: the tasks already due still run,
  // delayed ones and those performed later are dropped. Not for the main
  // thread.
  void cancel();
  bool isCancelled() const;
  // Started and not cancelled (the main thread always).
  bool isExecuting() const;
  // Whether the caller runs on this thread.
  bool isCurrent() const;

  // Queue the task on the run loop; answer false, dropping it, when the
  // thread is not executing.
  bool perform(Task task);
  bool performAfter(Clock::duration delay, Task task);
  // Runs the task on the run loop and waits for it; on this thread itself it
  // runs at once. Answers false, running nothing, when the thread is not
  // executing.
  bool performAndWait(const Task& task);

 private:
  struct MainTag {};
  explicit NSThread(MainTag);

  std::shared_ptr<DispatchQueue> queue() const;

  const bool isMain_ = false;
  mutable std::mutex mutex_;
  std::shared_ptr<DispatchQueue> queue_;
  bool cancelled_ = false;
};

}  // namespace platform
