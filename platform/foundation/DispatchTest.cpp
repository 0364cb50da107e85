/*
 * Checks the queues' order, due times, waking, stopping and release, and the semaphore's count,
 * with real threads and the real clock. Nothing queued on the main queue runs until the test pumps
 * it on the main thread. Serial and global queues run tasks on their own threads, so those tests
 * wait on a Semaphore, on sync() or on the queue's release before they read results. Elapsed times
 * are checked against lower bounds only, since a busy machine may run a task late.
 */
#include "platform/foundation/Dispatch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "testing/RunLoop.h"

namespace {

using namespace std::chrono_literals;
using platform::Clock;
using platform::DispatchQueue;
using platform::MainQueue;
using platform::Semaphore;

MainQueue& mainQueue() {
  return MainQueue::shared();
}

// The main queue is process-wide: every test leaves it empty.
class DispatchMainQueueTest : public testing::Test {
 protected:
  // discardPending() also clears a stop() that no run() has taken, which would end the next test's
  // run() at once. It leaves the queued hook in place, so a test that sets one must remove it
  // itself.
  void SetUp() override { mainQueue().discardPending(); }
  // Tasks left over may refer to locals of the finished test body, so they are dropped here and
  // never run.
  void TearDown() override { mainQueue().discardPending(); }
};

TEST_F(DispatchMainQueueTest, TasksRunInOrderOnlyWhenPumped) {
  std::vector<int> order;
  for (int i = 0; i < 3; ++i) mainQueue().async([&order, i] { order.push_back(i); });
  EXPECT_TRUE(order.empty());

  qktest::pumpUntilIdle();
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// A task queued by a task goes to the back of the ready ones. "second" is already waiting when
// "first" runs, so it comes before "queued by first".
TEST_F(DispatchMainQueueTest, TasksQueuedByTasksRunWithinRunUntilIdle) {
  std::vector<std::string> order;
  mainQueue().async([&] {
    order.push_back("first");
    mainQueue().async([&] {
      order.push_back("queued by first");
      mainQueue().async([&] { order.push_back("queued by queued"); });
    });
  });
  mainQueue().async([&] { order.push_back("second"); });

  qktest::pumpUntilIdle();
  EXPECT_EQ(order,
            (std::vector<std::string>{"first", "second", "queued by first", "queued by queued"}));
}

// pop() answers an empty task to mean "nothing to run". If async() or after() let one in, it would
// end the pump before the real task behind it, and on the serial queue it would end the worker's
// loop, leaving done unsignalled.
TEST_F(DispatchMainQueueTest, AnEmptyTaskDoesNotEndThePump) {
  bool ran = false;
  mainQueue().async({});
  mainQueue().after(0ms, {});
  mainQueue().async([&] { ran = true; });
  qktest::pumpUntilIdle();
  EXPECT_TRUE(ran);

  auto queue = DispatchQueue::serial("empty task");
  Semaphore done(0);
  queue->async({});
  queue->async([&] { done.signal(); });
  EXPECT_TRUE(done.wait(10s));
}

TEST_F(DispatchMainQueueTest, DelayedTasksRunAfterTheirDelayInDueOrder) {
  std::vector<std::string> order;
  std::vector<Clock::duration> ranAfter;
  // Read before anything is queued, so each due time is at least start plus its delay and the
  // lower bounds below hold however slowly the test runs.
  auto start = Clock::now();
  auto record = [&](std::string name) {
    return [&, name] {
      order.push_back(name);
      ranAfter.push_back(Clock::now() - start);
    };
  };
  mainQueue().after(60ms, record("late"));
  mainQueue().after(20ms, record("early"));
  mainQueue().after(1h, record("not due"));
  mainQueue().async(record("now"));

  ASSERT_TRUE(qktest::pumpUntil([&] { return order.size() == 3; }));
  EXPECT_EQ(order, (std::vector<std::string>{"now", "early", "late"}));
  // Both vectors grow together, so index 1 is "early" and index 2 is "late".
  EXPECT_GE(ranAfter[1], 20ms);
  EXPECT_GE(ranAfter[2], 60ms);

  // runUntilIdle runs what is due, never what is not.
  bool ran = false;
  mainQueue().async([&] { ran = true; });
  qktest::pumpUntilIdle();
  EXPECT_TRUE(ran);
  EXPECT_EQ(order.size(), 3u);
}

TEST_F(DispatchMainQueueTest, RunUntilAnswersWhetherTheConditionHeld) {
  auto start = Clock::now();
  EXPECT_FALSE(mainQueue().runUntil([] { return false; }, 30ms));
  EXPECT_GE(Clock::now() - start, 30ms);

  bool set = false;
  // The pump's sleep is cut short at the task's due time; once the task has run, the condition is
  // checked again and ends the wait long before 10 s.
  mainQueue().after(10ms, [&] { set = true; });
  EXPECT_TRUE(mainQueue().runUntil([&] { return set; }, 10s));
}

TEST_F(DispatchMainQueueTest, RunUntilSeesAConditionSetOnAnotherThread) {
  // The other thread sets the flag while the main queue is being pumped and
  // queues nothing: the pump has to notice on its own.
  std::atomic<bool> flag = false;
  Semaphore pumping(0);
  std::thread setter([&] {
    pumping.wait();
    flag = true;
  });
  // Lets the setter go only from inside the pump, so the flag cannot already be true when the
  // condition is first checked.
  mainQueue().async([&] { pumping.signal(); });
  EXPECT_TRUE(qktest::pumpUntil([&] { return flag.load(); }, 10s));
  setter.join();
}

TEST_F(DispatchMainQueueTest, StopEndsRunEvenWhileTasksKeepComing) {
  int spins = 0;
  std::function<void()> spin = [&] {
    // The third spin stops the loop and then still queues a fourth. pop() looks at the interrupt
    // before the ready tasks, so run() returns with the fourth waiting and spins at 3.
    if (++spins == 3) mainQueue().stop();
    if (spins < 1000) mainQueue().async(spin);
  };
  mainQueue().async(spin);
  mainQueue().run();
  EXPECT_EQ(spins, 3);
}

TEST_F(DispatchMainQueueTest, StopFromAnotherThreadEndsAnIdleRun) {
  Semaphore running(0);
  std::thread stopper([&] {
    running.wait();
    mainQueue().stop();
  });
  bool ran = false;
  mainQueue().async([&] {
    ran = true;
    // Signalled from inside the task, so the stop cannot come first and leave ran false. It may
    // arrive before run() is waiting again: the interrupted state is kept until pop() takes it.
    running.signal();
  });
  mainQueue().run();
  EXPECT_TRUE(ran);
  stopper.join();
}

TEST_F(DispatchMainQueueTest, NextTaskDueTellsAWaiterHowLongItMaySleep) {
  EXPECT_FALSE(mainQueue().nextTaskDue());
  const auto before = platform::mainQueueNow();
  mainQueue().after(1h, [] {});
  auto due = mainQueue().nextTaskDue();
  ASSERT_TRUE(due);
  EXPECT_GE(*due, before + 1h);
  // A ready task is due at once, whatever is delayed.
  mainQueue().async([] {});
  due = mainQueue().nextTaskDue();
  ASSERT_TRUE(due);
  EXPECT_LE(*due, platform::mainQueueNow());
  // Runs the ready task and leaves the 1 h one, so the answer changes from the oldest possible
  // time to one in the future.
  mainQueue().runUntilIdle();
  due = mainQueue().nextTaskDue();
  ASSERT_TRUE(due);
  EXPECT_GT(*due, platform::mainQueueNow());
}

TEST_F(DispatchMainQueueTest, TheQueuedHookWakesAWaiterForWorkFromAnotherThread) {
  // What a window's event loop does: sleep on its own events until the hook
  // says a task came, then run it.
  std::mutex mutex;
  std::condition_variable woken;
  int wakes = 0;
  // The hook runs on whichever thread queues the task, after the queue's own lock is released, so
  // the count needs a mutex of its own.
  mainQueue().setTaskQueuedHook([&] {
    std::lock_guard lock(mutex);
    ++wakes;
    woken.notify_all();
  });
  bool ran = false;
  std::thread poster([&] { mainQueue().async([&] { ran = true; }); });
  {
    std::unique_lock lock(mutex);
    // The predicate covers a hook that ran before this wait began, whose notification nobody
    // received.
    EXPECT_TRUE(woken.wait_for(lock, 10s, [&] { return wakes > 0; }));
  }
  poster.join();
  mainQueue().after(1h, [] {});  // a delayed task may shorten the sleep too
  // Removed before the next async(), so wakes stays at 2: one for the poster's task and one for
  // the delayed task. The hook also refers to locals and must not outlive them.
  mainQueue().setTaskQueuedHook(nullptr);
  mainQueue().async([] {});
  EXPECT_EQ(wakes, 2);
  mainQueue().runUntilIdle();
  EXPECT_TRUE(ran);
}

TEST_F(DispatchMainQueueTest, RunOnMainRunsAtOnceOnTheMainThreadAndQueuesElsewhere) {
  bool ranAtOnce = false;
  platform::runOnMain([&] { ranAtOnce = true; });
  EXPECT_TRUE(ranAtOnce);

  std::atomic<bool> ran = false;
  std::atomic<bool> onMain = false;
  std::thread other([&] {
    platform::runOnMain([&] {
      onMain = platform::isMainThread();
      ran = true;
    });
  });
  other.join();
  EXPECT_FALSE(ran);  // only once the main queue is pumped
  ASSERT_TRUE(qktest::pumpUntil([&] { return ran.load(); }));
  EXPECT_TRUE(onMain);
}

TEST_F(DispatchMainQueueTest, IsMainThread) {
  EXPECT_TRUE(platform::isMainThread());
  EXPECT_TRUE(mainQueue().isCurrent());
  // Both start at the opposite of the expected answer, so the checks fail if the thread never
  // writes them.
  bool elsewhere = true;
  bool mainCurrentElsewhere = true;
  std::thread other([&] {
    elsewhere = platform::isMainThread();
    mainCurrentElsewhere = mainQueue().isCurrent();
  });
  other.join();
  EXPECT_FALSE(elsewhere);
  EXPECT_FALSE(mainCurrentElsewhere);
}

TEST_F(DispatchMainQueueTest, SyncToTheMainQueueWaitsForThePump) {
  // On the main thread it runs at once.
  bool inline_ = false;
  DispatchQueue::main().sync([&] { inline_ = true; });
  EXPECT_TRUE(inline_);

  auto queue = DispatchQueue::serial("sync to main");
  std::atomic<bool> returned = false;
  bool ranOnMain = false;
  // sync() blocks its caller until the task has run, so it is called from a worker while the main
  // thread stays free to pump.
  queue->async([&] {
    DispatchQueue::main().sync([&] { ranOnMain = platform::isMainThread(); });
    returned = true;
  });
  ASSERT_TRUE(qktest::pumpUntil([&] { return returned.load(); }));
  EXPECT_TRUE(ranOnMain);
}

TEST(DispatchSerialQueueTest, RunsTasksOneAtATimeInOrderOnAThreadOfItsOwn) {
  constexpr int kTasks = 200;
  auto queue = DispatchQueue::serial("serial");
  EXPECT_EQ(queue->label(), "serial");
  EXPECT_FALSE(queue->isCurrent());

  std::mutex mutex;
  std::vector<int> order;
  std::set<std::thread::id> threads;
  std::atomic<int> running = 0;
  std::atomic<bool> overlapped = false;
  std::atomic<bool> allCurrent = true;
  std::atomic<bool> anyOnMain = false;
  Semaphore done(0);
  for (int i = 0; i < kTasks; ++i) {
    queue->async([&, i] {
      // The increment answers the new count: 2 would mean that another task had started before
      // this one reached its decrement.
      if (++running > 1) overlapped = true;
      if (!queue->isCurrent()) allCurrent = false;
      if (platform::isMainThread()) anyOnMain = true;
      {
        std::lock_guard lock(mutex);
        order.push_back(i);
        threads.insert(std::this_thread::get_id());
      }
      --running;
      // Tasks run in order, so the last one's signal means all 200 have recorded themselves, and
      // none touches the captured state afterwards.
      if (i == kTasks - 1) done.signal();
    });
  }
  ASSERT_TRUE(done.wait(10s));
  EXPECT_FALSE(overlapped);
  EXPECT_TRUE(allCurrent);
  EXPECT_FALSE(anyOnMain);
  std::lock_guard lock(mutex);
  EXPECT_EQ(threads.size(), 1u);
  std::vector<int> expected(kTasks);
  for (int i = 0; i < kTasks; ++i) expected[i] = i;
  EXPECT_EQ(order, expected);
}

TEST(DispatchSerialQueueTest, IsCurrentOnlyOnItsOwnThread) {
  auto a = DispatchQueue::serial("a");
  auto b = DispatchQueue::serial("b");
  bool aCurrent = false;
  bool bCurrent = true;
  bool globalCurrent = true;
  // sync() returns only after the task has signalled its semaphore, which orders these writes
  // before the reads below; plain bools are enough.
  a->sync([&] {
    aCurrent = a->isCurrent();
    bCurrent = b->isCurrent();
    globalCurrent = DispatchQueue::global().isCurrent();
  });
  EXPECT_TRUE(aCurrent);
  EXPECT_FALSE(bCurrent);
  EXPECT_FALSE(globalCurrent);
}

TEST(DispatchSerialQueueTest, DelayedTasksRunInDueOrder) {
  auto queue = DispatchQueue::serial("delayed");
  std::mutex mutex;
  std::vector<std::string> order;
  Semaphore done(0);
  auto record = [&](std::string name, bool last) {
    return [&, name, last] {
      std::lock_guard lock(mutex);
      order.push_back(name);
      if (last) done.signal();
    };
  };
  auto start = Clock::now();
  // Queued first but due last, so only sorting by due time gives the expected order. As the last
  // to run, it is the one that signals done.
  queue->after(60ms, record("late", true));
  queue->after(20ms, record("early", false));
  queue->async(record("now", false));
  ASSERT_TRUE(done.wait(10s));
  EXPECT_GE(Clock::now() - start, 60ms);
  // The last task signals while it still holds the mutex, so this lock also waits for that task to
  // let go.
  std::lock_guard lock(mutex);
  EXPECT_EQ(order, (std::vector<std::string>{"now", "early", "late"}));
}

TEST(DispatchSerialQueueTest, SyncWaitsForTheTaskAndThoseBeforeIt) {
  auto queue = DispatchQueue::serial("sync");
  std::vector<int> order;  // touched on the queue only, read after sync
  queue->async([&] { order.push_back(1); });
  int result = 0;
  std::thread::id ranOn;
  queue->sync([&] {
    order.push_back(2);
    result = 42;
    ranOn = std::this_thread::get_id();
  });
  EXPECT_EQ(result, 42);
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

TEST(DispatchSerialQueueTest, SyncOnTheCurrentQueueRunsAtOnce) {
  auto queue = DispatchQueue::serial("reentrant");
  std::vector<std::string> order;
  Semaphore done(0);
  queue->async([&] {
    order.push_back("outer");
    // sync() sees that the queue is current and calls the task directly. Queued instead, it would
    // wait for the queue's only thread, which is this one.
    queue->sync([&] { order.push_back("inner"); });
    order.push_back("after inner");
    done.signal();
  });
  ASSERT_TRUE(done.wait(10s)) << "sync on the current queue deadlocked";
  EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner", "after inner"}));
}

TEST(DispatchSerialQueueTest, ReleasingTheQueueStillRunsWhatWasQueued) {
  constexpr int kTasks = 500;
  std::atomic<int> ran = 0;
  {
    auto queue = DispatchQueue::serial("released");
    for (int i = 0; i < kTasks; ++i) queue->async([&] { ++ran; });
  }
  // Releasing the queue closes its task list and joins the worker, which first runs everything
  // that is ready, so the count is complete when the block ends.
  EXPECT_EQ(ran, kTasks);
}

TEST(DispatchSerialQueueTest, ATaskMayReleaseTheLastReferenceToItsQueue) {
  auto queue = DispatchQueue::serial("self-released");
  std::weak_ptr<DispatchQueue> weak = queue;
  Semaphore released(0);
  // The closure takes the only strong reference. C++17 evaluates the queue pointer before the
  // argument that moves it away, so the call still reaches the queue.
  queue->async([&released, queue = std::move(queue)]() mutable {
    // Destroys the queue on its own worker thread. A thread cannot join itself, so it is detached,
    // and it leaves its loop through the task list it shares.
    queue.reset();
    released.signal();
  });
  ASSERT_TRUE(released.wait(10s));
  EXPECT_TRUE(weak.expired());
}

TEST(DispatchGlobalQueueTest, RunsTasksConcurrently) {
  auto& global = DispatchQueue::global();
  EXPECT_FALSE(global.isCurrent());
  Semaphore firstStarted(0);
  Semaphore secondStarted(0);
  Semaphore finished(0);
  std::atomic<bool> firstSawSecond = false;
  std::atomic<bool> secondSawFirst = false;
  std::atomic<bool> allCurrent = true;
  std::atomic<bool> anyOnMain = false;
  auto check = [&] {
    if (!global.isCurrent()) allCurrent = false;
    if (platform::isMainThread()) anyOnMain = true;
  };
  // Each waits for the other: only concurrent tasks can both finish.
  global.async([&] {
    check();
    firstStarted.signal();
    firstSawSecond = secondStarted.wait(10s);
    finished.signal();
  });
  global.async([&] {
    check();
    secondStarted.signal();
    secondSawFirst = firstStarted.wait(10s);
    finished.signal();
  });
  // The 20 s outlast the 10 s waits inside the tasks. Run one after the other, the first task
  // would time out and leave firstSawSecond false, yet both would finish before the locals go
  // away.
  ASSERT_TRUE(finished.wait(20s));
  ASSERT_TRUE(finished.wait(20s));
  EXPECT_TRUE(firstSawSecond);
  EXPECT_TRUE(secondSawFirst);
  EXPECT_TRUE(allCurrent);
  EXPECT_FALSE(anyOnMain);
}

TEST(DispatchGlobalQueueTest, SyncWaitsForTheResult) {
  int result = 0;
  DispatchQueue::global().sync([&] { result = 7; });
  EXPECT_EQ(result, 7);
}

TEST(SemaphoreTest, CountsSignals) {
  Semaphore semaphore(2);
  EXPECT_TRUE(semaphore.wait(0ms));
  EXPECT_TRUE(semaphore.wait(0ms));
  // The count has gone 2, 1, 0. A wait that fails takes nothing, so the two signals below bring it
  // back to exactly 2.
  EXPECT_FALSE(semaphore.wait(0ms));
  semaphore.signal();
  semaphore.signal();
  EXPECT_TRUE(semaphore.wait(0ms));
  EXPECT_TRUE(semaphore.wait(0ms));
  EXPECT_FALSE(semaphore.wait(0ms));
}

TEST(SemaphoreTest, WaitAnswersFalseWhenTheTimeOutPasses) {
  Semaphore semaphore(0);
  auto start = Clock::now();
  EXPECT_FALSE(semaphore.wait(30ms));
  EXPECT_GE(Clock::now() - start, 30ms);
}

TEST(SemaphoreTest, SignalFromAnotherThreadWakesTheWaiter) {
  Semaphore semaphore(0);
  Semaphore back(0);
  std::thread other([&] {
    semaphore.signal();
    back.wait();  // untimed: only our signal lets it go
  });
  // Works in either order: a signal that comes before the wait stays in the count, and the wait
  // then returns at once.
  EXPECT_TRUE(semaphore.wait(10s));
  back.signal();
  other.join();
}

}  // namespace
