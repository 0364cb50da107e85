/*
 * Checks the order, delay and cancelling of tasks on an NSThread, what currentThread() answers on
 * different threads, and releasing a thread from its own task. The tasks capture locals of the
 * test by reference, so each test waits, through performAndWait, a Semaphore or pumpUntil, before
 * it reads what they wrote or returns.
 */
#include "platform/foundation/NSThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "testing/RunLoop.h"

namespace {

constexpr auto kTimeout = std::chrono::seconds(10);

TEST(NSThreadTest, TasksRunInOrderOnTheThreadItself) {
  auto thread = std::make_shared<platform::NSThread>();
  EXPECT_FALSE(thread->perform([] {}));  // not started
  thread->start();
  ASSERT_TRUE(thread->isExecuting());
  EXPECT_FALSE(thread->isCurrent());

  // Needs no lock: the tasks run one at a time, and the test reads it only after performAndWait,
  // queued behind them, has returned.
  std::vector<int> order;
  std::atomic<bool> onThread{true};
  for (int i = 0; i < 3; ++i) {
    thread->perform([&, i] {
      order.push_back(i);
      if (!thread->isCurrent() || platform::NSThread::currentThread() != thread ||
          platform::NSThread::isMainThread()) {
        onThread = false;
      }
    });
  }
  // Waiting from within the thread runs at once instead of deadlocking.
  bool nested = false;
  ASSERT_TRUE(thread->performAndWait([&] { thread->performAndWait([&] { nested = true; }); }));
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
  EXPECT_TRUE(onThread);
  EXPECT_TRUE(nested);
}

TEST(NSThreadTest, DelayedTasksRunLater) {
  auto thread = std::make_shared<platform::NSThread>();
  thread->start();
  platform::Semaphore done(0);
  // Taken before the call, so that the measured gap includes the whole delay; a later reading
  // could make it come out under 30 ms.
  auto performed = platform::Clock::now();
  platform::Clock::time_point ran;
  thread->performAfter(std::chrono::milliseconds(30), [&] {
    ran = platform::Clock::now();
    done.signal();
  });
  ASSERT_TRUE(done.wait(kTimeout));
  EXPECT_GE(ran - performed, std::chrono::milliseconds(30));
}

TEST(NSThreadTest, ACancelledThreadTakesNoMoreTasks) {
  auto thread = std::make_shared<platform::NSThread>();
  thread->start();
  platform::Semaphore done(0);
  thread->perform([&] { done.signal(); });
  thread->cancel();
  EXPECT_TRUE(done.wait(kTimeout));  // queued before: still runs
  EXPECT_TRUE(thread->isCancelled());
  EXPECT_FALSE(thread->isExecuting());
  EXPECT_FALSE(thread->perform([] { ADD_FAILURE(); }));
  EXPECT_FALSE(thread->performAndWait([] { ADD_FAILURE(); }));
  thread->start();  // never again
  EXPECT_FALSE(thread->isExecuting());
}

TEST(NSThreadTest, OnlyTheMainThreadAndStartedThreadsHaveACurrentThread) {
  EXPECT_EQ(platform::NSThread::currentThread(), platform::NSThread::mainThread());
  EXPECT_TRUE(platform::NSThread::mainThread()->isCurrent());

  // The main thread's run loop is the main queue.
  bool ran = false;
  platform::NSThread::mainThread()->perform([&] { ran = true; });
  // The task is queued for the very thread that runs this test, so the test has to pump; blocking
  // on a Semaphore here would keep the task from running.
  EXPECT_TRUE(qktest::pumpUntil([&] { return ran; }));

  platform::Semaphore done(0);
  // Starts out non-null, so that the null found at the end must have been written by the block.
  std::shared_ptr<platform::NSThread> seen = platform::NSThread::mainThread();
  platform::NSThread::detachNewThreadWithBlock([&] {
    seen = platform::NSThread::currentThread();
    done.signal();
  });
  ASSERT_TRUE(done.wait(kTimeout));
  EXPECT_EQ(seen, nullptr);
}

TEST(NSThreadTest, AThreadMayBeReleasedFromItsOwnTask) {
  auto thread = std::make_shared<platform::NSThread>();
  thread->start();
  platform::Semaphore done(0);
  // The capture below moves `thread` out, so the call goes through a plain pointer.
  auto* raw = thread.get();
  raw->perform([&done, held = std::move(thread)]() mutable {
    // Gives up the test's one reference inside the task, so the destructor can run on the thread
    // it ends. It must not wait for the run loop there, since that would be waiting for this task.
    held.reset();
    done.signal();
  });
  EXPECT_TRUE(done.wait(kTimeout));
}

}  // namespace
