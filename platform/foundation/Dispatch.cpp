#include "platform/foundation/Dispatch.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "platform/foundation/Check.h"

namespace platform {

namespace {

// The manual time in steady-clock ticks, read from any thread.
std::atomic<bool> gManualTime{false};
std::atomic<Clock::rep> gManualNow{0};

}  // namespace

Clock::time_point mainQueueNow() {
  if (gManualTime.load()) return Clock::time_point(Clock::duration(gManualNow.load()));
  return Clock::now();
}

// The tasks of one queue: those ready to run in order, and the delayed ones
// by due time. Shared by the queue and the threads that drain it.
class TaskQueue {
 public:
  // The main queue's tasks are due by mainQueueNow(); the others by the
  // steady clock.
  explicit TaskQueue(bool mainTime = false) : mainTime_(mainTime) {}

  void push(Task task) {
    std::shared_ptr<const Task> hook;
    {
      std::lock_guard lock(mutex_);
      ready_.push_back(std::move(task));
      hook = queuedHook_;
    }
    changed_.notify_one();
    if (hook) (*hook)();
  }

  void pushAfter(Clock::duration delay, Task task) {
    std::shared_ptr<const Task> hook;
    {
      std::lock_guard lock(mutex_);
      delayed_.emplace(now() + delay, std::move(task));
      hook = queuedHook_;
    }
    changed_.notify_one();
    if (hook) (*hook)();
  }

  // The earliest time a task is due: ready ones count as due at the oldest
  // possible time.
  std::optional<Clock::time_point> nextTaskDue() const {
    std::lock_guard lock(mutex_);
    if (!ready_.empty()) return Clock::time_point::min();
    if (delayed_.empty()) return std::nullopt;
    return delayed_.begin()->first;
  }

  void setQueuedHook(Task hook) {
    std::lock_guard lock(mutex_);
    queuedHook_ = hook ? std::make_shared<const Task>(std::move(hook)) : nullptr;
  }

  // Waits until a task is due, the deadline passes or the queue is closed
  // (or, when interruptible, interrupt() is called). Answers the task, or an
  // empty one. A closed queue still hands out the tasks that are due.
  Task pop(Clock::time_point deadline, bool interruptible = false) {
    std::unique_lock lock(mutex_);
    for (;;) {
      // Checked before the ready tasks: a stop must win over a busy queue.
      if (interruptible && interrupted_) {
        interrupted_ = false;
        return {};
      }
      promoteDue(now());
      if (!ready_.empty()) {
        Task task = std::move(ready_.front());
        ready_.pop_front();
        return task;
      }
      if (closed_ || Clock::now() >= deadline) return {};
      auto wake = deadline;
      // Manual time moves only by advance(), which wakes the queue itself.
      if (!delayed_.empty() && !manual()) wake = std::min(wake, delayed_.begin()->first);
      changed_.wait_until(lock, wake);
    }
  }

  // Answers a task that is due now, without waiting.
  Task popDue() { return pop(Clock::time_point::min()); }

  // The due time of the earliest delayed task, if any.
  std::optional<Clock::time_point> nextDue() const {
    std::lock_guard lock(mutex_);
    if (delayed_.empty()) return std::nullopt;
    return delayed_.begin()->first;
  }

  void wake() { changed_.notify_all(); }

  void interrupt() {
    {
      std::lock_guard lock(mutex_);
      interrupted_ = true;
    }
    changed_.notify_all();
  }

  void close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    changed_.notify_all();
  }

  void clear() {
    std::lock_guard lock(mutex_);
    ready_.clear();
    delayed_.clear();
    interrupted_ = false;
  }

 private:
  bool manual() const { return mainTime_ && gManualTime.load(); }
  Clock::time_point now() const { return mainTime_ ? mainQueueNow() : Clock::now(); }

  void promoteDue(Clock::time_point now) {
    while (!delayed_.empty() && delayed_.begin()->first <= now) {
      ready_.push_back(std::move(delayed_.begin()->second));
      delayed_.erase(delayed_.begin());
    }
  }

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Task> ready_;
  std::multimap<Clock::time_point, Task> delayed_;
  // Run outside the lock, from a copy, so that it may queue or be replaced.
  std::shared_ptr<const Task> queuedHook_;
  bool closed_ = false;
  bool interrupted_ = false;
  const bool mainTime_;
};

namespace {

constexpr auto kForever = Clock::time_point::max();

// Captured during static initialisation, which runs on the main thread.
struct MainThread {
  MainThread() : id(std::this_thread::get_id()) {}
  std::thread::id id;
};
MainThread gMainThread __attribute__((init_priority(101)));

thread_local const DispatchQueue* tCurrentQueue = nullptr;

// Threads that drain one task queue until it is closed.
class Workers {
 public:
  Workers(std::shared_ptr<TaskQueue> tasks, const DispatchQueue* owner, unsigned count)
      : tasks_(std::move(tasks)) {
    for (unsigned i = 0; i < count; ++i) {
      threads_.emplace_back([tasks = tasks_, owner] {
        tCurrentQueue = owner;
        // Once closed, pop() still answers the tasks already due, so what was
        // queued before the queue was released runs; delayed ones are dropped.
        while (Task task = tasks->pop(kForever)) task();
      });
    }
  }

  ~Workers() {
    tasks_->close();
    for (auto& thread : threads_) {
      if (thread.get_id() == std::this_thread::get_id()) {
        thread.detach();  // the last task released its own queue
      } else {
        thread.join();
      }
    }
  }

 private:
  std::shared_ptr<TaskQueue> tasks_;
  std::vector<std::thread> threads_;
};

class WorkerQueue : public DispatchQueue {
 public:
  WorkerQueue(std::string label, unsigned threads)
      : DispatchQueue(std::move(label), std::make_shared<TaskQueue>()) {
    workers_ = std::make_unique<Workers>(sharedTasks(), this, threads);
  }
  ~WorkerQueue() override { workers_.reset(); }

  bool isCurrent() const override { return tCurrentQueue == this; }

 private:
  std::unique_ptr<Workers> workers_;
};

}  // namespace

DispatchQueue::DispatchQueue(std::string label, std::shared_ptr<TaskQueue> tasks)
    : label_(std::move(label)), tasks_(std::move(tasks)) {}

DispatchQueue::~DispatchQueue() = default;

DispatchQueue& DispatchQueue::main() {
  return MainQueue::shared();
}

DispatchQueue& DispatchQueue::global() {
  static WorkerQueue* queue =
      new WorkerQueue("global", std::max(2u, std::thread::hardware_concurrency()));
  return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
  return std::make_shared<WorkerQueue>(std::move(label), 1);
}

// An empty task is dropped: the queues read an empty one as "nothing to run".
// The task may hold the last reference to this queue and run before push()
// returns, so push() works on a reference of its own.
void DispatchQueue::async(Task task) {
  if (!task) return;
  std::shared_ptr<TaskQueue> tasks = tasks_;
  tasks->push(std::move(task));
}

void DispatchQueue::after(Clock::duration delay, Task task) {
  if (!task) return;
  std::shared_ptr<TaskQueue> tasks = tasks_;
  tasks->pushAfter(delay, std::move(task));
}

void DispatchQueue::sync(const Task& task) {
  if (isCurrent()) {
    task();
    return;
  }
  Semaphore done(0);
  async([&] {
    task();
    done.signal();
  });
  done.wait();
}

MainQueue::MainQueue() : DispatchQueue("main", std::make_shared<TaskQueue>(true)) {}

MainQueue& MainQueue::shared() {
  // Never destroyed: tasks may still be queued from other threads at exit.
  static MainQueue* queue = new MainQueue();
  return *queue;
}

bool MainQueue::isCurrent() const {
  return isMainThread();
}

void MainQueue::run() {
  for (;;) {
    Task task = tasks().pop(kForever, /*interruptible=*/true);
    if (!task) return;  // stopped
    task();
  }
}

void MainQueue::stop() {
  tasks().interrupt();
}

bool MainQueue::runUntil(const std::function<bool()>& condition, Clock::duration timeout) {
  auto deadline = Clock::now() + timeout;
  while (!condition()) {
    if (Clock::now() >= deadline) return false;
    // Wake up now and then: the condition may change on another thread.
    auto slice = std::min(deadline, Clock::now() + std::chrono::milliseconds(5));
    if (Task task = tasks().pop(slice)) task();
  }
  return true;
}

void MainQueue::runUntilIdle() {
  while (Task task = tasks().popDue()) task();
}

void MainQueue::discardPending() {
  tasks().clear();
}

std::optional<Clock::time_point> MainQueue::nextTaskDue() const {
  return tasks().nextTaskDue();
}

void MainQueue::setTaskQueuedHook(std::function<void()> hook) {
  tasks().setQueuedHook(std::move(hook));
}

ManualClock::ManualClock() : start_(Clock::now()) {
  if (gManualTime.load()) programmingError("one ManualClock at a time");
  gManualNow.store(start_.time_since_epoch().count());
  gManualTime.store(true);
}

ManualClock::~ManualClock() {
  gManualTime.store(false);
  MainQueue::shared().tasks().wake();
}

Clock::time_point ManualClock::now() const {
  return mainQueueNow();
}

Clock::duration ManualClock::elapsed() const {
  return now() - start_;
}

void ManualClock::advance(Clock::duration step) {
  MainQueue& main = MainQueue::shared();
  const Clock::time_point target = now() + std::max(step, Clock::duration::zero());
  main.runUntilIdle();
  for (;;) {
    auto due = main.tasks().nextDue();
    if (!due || *due > target) break;
    if (*due > now()) gManualNow.store(due->time_since_epoch().count());
    main.runUntilIdle();
  }
  gManualNow.store(target.time_since_epoch().count());
  main.runUntilIdle();
}

void ManualClock::advanceSeconds(double seconds) {
  advance(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds)));
}

bool isMainThread() {
  return std::this_thread::get_id() == gMainThread.id;
}

void runOnMain(Task task) {
  if (isMainThread()) {
    task();
  } else {
    MainQueue::shared().async(std::move(task));
  }
}

struct Semaphore::State {
  std::mutex mutex;
  std::condition_variable signalled;
  long value;
};

Semaphore::Semaphore(long value) : state_(std::make_unique<State>()) {
  state_->value = value;
}

Semaphore::~Semaphore() = default;

void Semaphore::wait() {
  std::unique_lock lock(state_->mutex);
  state_->signalled.wait(lock, [this] { return state_->value > 0; });
  --state_->value;
}

bool Semaphore::wait(Clock::duration timeout) {
  std::unique_lock lock(state_->mutex);
  if (!state_->signalled.wait_for(lock, timeout, [this] { return state_->value > 0; })) {
    return false;
  }
  --state_->value;
  return true;
}

void Semaphore::signal() {
  // Notified under the lock: a waiter that sees the count may return and
  // destroy the semaphore (as sync() does) before an unlocked notify ran.
  std::lock_guard lock(state_->mutex);
  ++state_->value;
  state_->signalled.notify_one();
}

}  // namespace platform
