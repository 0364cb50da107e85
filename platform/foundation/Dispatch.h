#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace platform {

using Task = std::function<void()>;
using Clock = std::chrono::steady_clock;

class TaskQueue;

// The main queue's time: what its delayed tasks, the timers and the view
// animations are due by. The steady clock's, unless a ManualClock is alive.
Clock::time_point mainQueueNow();

// For tests: while one is alive the main queue's time stands still and moves
// only by advance(), so that animations, toasts and spinners are stepped,
// not waited for. It starts at the steady clock's time; tasks queued before
// keep their due times. Waiting does not move it: a test that pumps the
// queue for a delayed task (runUntil) must advance() instead. Time-outs of
// runUntil stay in real time. One at a time, on the main thread.
class ManualClock {
 public:
  ManualClock();
  ~ManualClock();
  ManualClock(const ManualClock&) = delete;
  ManualClock& operator=(const ManualClock&) = delete;

  Clock::time_point now() const;
  // Moves the time on by `step`, stopping at each due time on the way to run
  // the main-queue tasks due then (and those they queue), in order.
  void advance(Clock::duration step);
  void advanceSeconds(double seconds);
  // The time since this clock was made.
  Clock::duration elapsed() const;

 private:
  Clock::time_point start_;
};

// A queue of work, after the platform's dispatch queues. The main queue runs
// on the main thread as a run loop; serial queues run on a thread of their
// own, one task at a time; the global queue runs tasks concurrently.
class DispatchQueue {
 public:
  virtual ~DispatchQueue();

  static DispatchQueue& main();
  static DispatchQueue& global();
  // Releasing a serial queue waits for the tasks already queued to run;
  // delayed ones not yet due are dropped.
  static std::shared_ptr<DispatchQueue> serial(std::string label);

  void async(Task task);
  void after(Clock::duration delay, Task task);
  // Runs the task on this queue and waits for it. On a queue that is already
  // current the task runs at once (where the platform would deadlock).
  void sync(const Task& task);

  virtual bool isCurrent() const = 0;
  const std::string& label() const { return label_; }

 protected:
  DispatchQueue(std::string label, std::shared_ptr<TaskQueue> tasks);
  TaskQueue& tasks() const { return *tasks_; }
  const std::shared_ptr<TaskQueue>& sharedTasks() const { return tasks_; }

 private:
  std::string label_;
  std::shared_ptr<TaskQueue> tasks_;
};

// The main queue: the process's run loop. The app calls run(); tests pump it
// with runUntil() and runUntilIdle().
class MainQueue : public DispatchQueue {
 public:
  static MainQueue& shared();

  bool isCurrent() const override;

  // Runs tasks until stop() is called; it returns after the task that is
  // running, even when more are queued. A stop() that comes while run() is
  // not running ends the next run().
  void run();
  void stop();

  // Runs tasks until the condition holds or the time-out passes; answers
  // whether the condition held. The condition is checked between tasks.
  bool runUntil(const std::function<bool()>& condition,
                Clock::duration timeout = std::chrono::seconds(10));

  // Runs every task that is due, and those they queue, until none is due.
  // Delayed tasks not yet due stay queued.
  void runUntilIdle();

  // Drops every queued task, due or not (tests start from a clean queue).
  void discardPending();

  // For a run loop that also waits on something else (a window's events):
  // when the next task is due (now or earlier when one is ready; nothing
  // when none is queued), and a hook run on the queuing thread after every
  // task queued, so that the waiter can be woken. The hook must be cheap and
  // safe on any thread; an empty one removes it.
  std::optional<Clock::time_point> nextTaskDue() const;
  void setTaskQueuedHook(std::function<void()> hook);

 private:
  friend class ManualClock;
  MainQueue();
};

bool isMainThread();

// Runs the task at once on the main thread, else queues it on the main queue.
void runOnMain(Task task);

// A counting semaphore after the platform's dispatch semaphore.
class Semaphore {
 public:
  explicit Semaphore(long value = 1);
  ~Semaphore();
  Semaphore(const Semaphore&) = delete;
  Semaphore& operator=(const Semaphore&) = delete;

  void wait();
  // Answers false when the time-out passed without a signal.
  bool wait(Clock::duration timeout);
  void signal();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace platform
