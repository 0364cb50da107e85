/*
 * Checks that delayed tasks and timers follow a ManualClock while one exists, and real time again
 * once it is gone. The queue is shared by the process, so the fixture empties it around each test.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSTimer.h"

namespace platform {
namespace {

using std::chrono::milliseconds;

class ManualClockTest : public ::testing::Test {
 protected:
  void SetUp() override { MainQueue::shared().discardPending(); }
  // Leftover tasks would hold references to the finished test's local variables.
  void TearDown() override { MainQueue::shared().discardPending(); }
};

TEST_F(ManualClockTest, DelayedTasksComeDueOnlyAsTheClockIsStepped) {
  ManualClock clock;
  std::vector<int> ran;
  DispatchQueue::main().after(milliseconds(300), [&] { ran.push_back(3); });
  DispatchQueue::main().after(milliseconds(100), [&] {
    ran.push_back(1);
    // Queued while stepping: due within the same step, so it runs in it.
    DispatchQueue::main().after(milliseconds(100), [&] { ran.push_back(2); });
  });
  MainQueue::shared().runUntilIdle();
  EXPECT_TRUE(ran.empty());
  clock.advance(milliseconds(99));
  EXPECT_TRUE(ran.empty());
  // The clock reaches 249: the task at 100 runs, and its follow-up, counted from 100, is due at
  // 200; the one at 300 waits.
  clock.advance(milliseconds(150));
  EXPECT_EQ(ran, (std::vector<int>{1, 2}));
  clock.advance(milliseconds(51));
  EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
  EXPECT_EQ(clock.elapsed(), milliseconds(300));
}

TEST_F(ManualClockTest, TimersFireOnTheSteppedClock) {
  ManualClock clock;
  int fired = 0;
  auto timer = NSTimer::scheduledTimerWithTimeInterval(0.5, true, [&](NSTimer&) { ++fired; });
  clock.advanceSeconds(0.49);
  EXPECT_EQ(fired, 0);
  clock.advanceSeconds(0.01);
  EXPECT_EQ(fired, 1);
  // From 0.5 to 1.5 the timer is due twice, at 1.0 and 1.5.
  clock.advanceSeconds(1.0);
  EXPECT_EQ(fired, 3);
  timer->invalidate();
}

TEST_F(ManualClockTest, RealTimeReturnsWhenTheClockGoes) {
  bool ran = false;
  {
    ManualClock clock;
    DispatchQueue::main().after(milliseconds(1), [&] { ran = true; });
  }
  EXPECT_TRUE(MainQueue::shared().runUntil([&] { return ran; }));
}

}  // namespace
}  // namespace platform
