/*
 * Drives timers through the main queue in real time: a test schedules a timer, pumps the queue
 * until a condition holds, then checks counters and dates that the block wrote into the test's
 * locals. Since a loaded machine can run late, elapsed times are checked mainly by lower bounds,
 * and a further pump after the last expected firing shows that no other follows. The fixture
 * empties the shared queue around each test.
 */
#include "platform/foundation/NSTimer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "testing/RunLoop.h"

namespace {

using namespace std::chrono_literals;
using platform::Clock;
using platform::DispatchQueue;
using platform::MainQueue;
using platform::NSTimer;
using qktest::pumpFor;

constexpr double kInterval = 0.01;

// Blocks hold references to the test's locals: no firing may outlive it.
class NSTimerTest : public testing::Test {
 protected:
  void SetUp() override { MainQueue::shared().discardPending(); }
  // An ASSERT that fails leaves a test early with its timer still valid and queued. Dropping the
  // queue here keeps that timer from firing into locals that no longer exist.
  void TearDown() override { MainQueue::shared().discardPending(); }
};

TEST_F(NSTimerTest, OneShotFiresOnceAfterItsIntervalThenIsInvalid) {
  int fired = 0;
  bool validInBlock = false;
  auto start = Clock::now();
  Clock::duration firedAfter{};
  auto timer = NSTimer::scheduledTimerWithTimeInterval(kInterval, false, [&](NSTimer& t) {
    ++fired;
    // Still true here, because a one-shot is invalidated only after its block returns.
    validInBlock = t.isValid();
    firedAfter = Clock::now() - start;
  });
  // Runs only what is already due, so a timer that fired at once instead of after 10 ms would be
  // caught here.
  qktest::pumpUntilIdle();
  EXPECT_EQ(fired, 0);
  EXPECT_TRUE(timer->isValid());

  ASSERT_TRUE(qktest::pumpUntil([&] { return fired == 1; }));
  EXPECT_GE(firedAfter, 10ms);
  EXPECT_TRUE(validInBlock);
  EXPECT_FALSE(timer->isValid());
  pumpFor(30ms);
  EXPECT_EQ(fired, 1);
}

TEST_F(NSTimerTest, RepeatingTimerKeepsItsScheduleWhenAFiringRunsLate) {
  std::vector<NSTimer::Date> dates;
  auto timer = NSTimer::scheduledTimerWithTimeInterval(kInterval, true, [&](NSTimer& t) {
    // The next firing is scheduled after the block returns, so inside the block fireDate still
    // gives the due time of the firing under way, not of the one to come.
    dates.push_back(t.fireDate());
    if (dates.size() == 1) {
      // This firing ends well past the next one's due time.
      pumpFor(15ms);
    }
  });
  // With firings due at 10 ms, the first block ends near 25 ms. The next due time, 20 ms, has
  // passed, so (25 - 20) / 10 + 1 = 1 whole period is added and the second firing is due at 30 ms.
  ASSERT_TRUE(qktest::pumpUntil([&] { return dates.size() == 4; }));
  timer->invalidate();

  for (size_t i = 1; i < dates.size(); ++i) {
    auto gap = std::chrono::duration<double, std::milli>(dates[i] - dates[i - 1]).count();
    SCOPED_TRACE(gap);
    // The bound is 9 and not 10 because fireDate is worked out from two clocks read one after the
    // other, which shifts each date slightly.
    EXPECT_GE(gap, 9.0);
    // Whole periods from the first firing: a late one shifted nothing.
    double periods = gap / 10.0;
    EXPECT_NEAR(periods, std::round(periods), 0.1);
  }
  // The late firing's successor was not squeezed in at once: at least two
  // periods lie between them.
  EXPECT_GE(dates[1] - dates[0], 19ms);
}

TEST_F(NSTimerTest, InvalidateFromTheBlockStopsARepeatingTimer) {
  int fired = 0;
  auto timer = NSTimer::scheduledTimerWithTimeInterval(kInterval, true, [&](NSTimer& t) {
    if (++fired == 3) {
      t.invalidate();
      // The second call finds the timer already invalid and returns, so invalidating twice is
      // harmless.
      t.invalidate();
      EXPECT_FALSE(t.isValid());
    }
  });
  ASSERT_TRUE(qktest::pumpUntil([&] { return fired == 3; }));
  // Long enough for about four more firings if the timer had been scheduled again after its block.
  pumpFor(40ms);
  EXPECT_EQ(fired, 3);
  EXPECT_FALSE(timer->isValid());
}

TEST_F(NSTimerTest, RunLoopHoldsAValidTimerAndInvalidateReleasesTheBlock) {
  int fired = 0;
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watched = token;
  // Only a weak pointer is kept, so the firing waiting in the queue is what keeps the timer alive
  // between pumps.
  std::weak_ptr<NSTimer> weakTimer =
      NSTimer::scheduledTimerWithTimeInterval(kInterval, true, [&, token](NSTimer&) { ++fired; });
  // Leaves the block's copy as the sole owner, so the weak pointer tells whether the block still
  // exists.
  token.reset();

  ASSERT_TRUE(qktest::pumpUntil([&] { return fired == 2; }));
  auto timer = weakTimer.lock();
  ASSERT_NE(timer, nullptr);
  EXPECT_FALSE(watched.expired());

  timer->invalidate();
  // The block is gone although this test still holds the timer: invalidate itself releases it, not
  // the timer's destruction.
  EXPECT_TRUE(watched.expired());
}

TEST_F(NSTimerTest, FireCallsTheBlockNowAndKeepsTheSchedule) {
  int fired = 0;
  // With a 60 s period no scheduled firing can come during the test, so each count is due to
  // fire().
  auto repeating = NSTimer::scheduledTimerWithTimeInterval(60, true, [&](NSTimer&) { ++fired; });
  auto due = repeating->fireDate();
  repeating->fire();
  EXPECT_EQ(fired, 1);
  EXPECT_TRUE(repeating->isValid());
  EXPECT_NEAR(std::chrono::duration<double>(repeating->fireDate() - due).count(), 0, 0.001);
  repeating->invalidate();
  repeating->fire();
  EXPECT_EQ(fired, 1);

  int oneShotFired = 0;
  auto oneShot =
      NSTimer::scheduledTimerWithTimeInterval(kInterval, false, [&](NSTimer&) { ++oneShotFired; });
  oneShot->fire();
  EXPECT_EQ(oneShotFired, 1);
  EXPECT_FALSE(oneShot->isValid());
  // The queued firing still comes due at 10 ms, but it finds the timer invalid and does not call
  // the block.
  pumpFor(30ms);
  EXPECT_EQ(oneShotFired, 1);
}

TEST_F(NSTimerTest, FireDateChoosesTheFirstFiring) {
  std::vector<Clock::time_point> firings;
  auto start = Clock::now();
  auto timer = NSTimer::initWithFireDate(std::chrono::system_clock::now() + 30ms, kInterval, true,
                                         [&](NSTimer&) { firings.push_back(Clock::now()); });
  ASSERT_TRUE(qktest::pumpUntil([&] { return firings.size() == 3; }));
  timer->invalidate();
  EXPECT_GE(firings[0] - start, 30ms);
  // The first firing is due at 30 ms and two periods of 10 ms follow, hence 50 ms.
  EXPECT_GE(firings[2] - start, 50ms);

  bool pastFired = false;
  // The earliest date there is: subtracting the current time from it would overflow, so the delay
  // has to be set to zero without that subtraction.
  auto past = NSTimer::initWithFireDate(std::chrono::system_clock::time_point::min(), 60, false,
                                        [&](NSTimer&) { pastFired = true; });
  qktest::pumpUntilIdle();
  EXPECT_TRUE(pastFired);
}

TEST_F(NSTimerTest, IntervalsWithoutLengthDoNotStarveTheMainQueue) {
  // NaN fails every comparison, so it must end at the 0.1 ms minimum like the others. An interval
  // of zero would also make the catch-up after a late firing divide by zero.
  for (double interval : {0.0, -1.0, std::nan(""), 1e-12}) {
    SCOPED_TRACE(interval);
    int fired = 0;
    auto timer =
        NSTimer::scheduledTimerWithTimeInterval(interval, true, [&](NSTimer&) { ++fired; });
    bool otherRan = false;
    DispatchQueue::main().after(2ms, [&] { otherRan = true; });
    // The other block must get its turn while the timer keeps firing.
    ASSERT_TRUE(qktest::pumpUntil([&] { return otherRan && fired >= 3; }));
    timer->invalidate();
  }
  // A period too long to count still makes a timer that just waits.
  auto never = NSTimer::scheduledTimerWithTimeInterval(std::numeric_limits<double>::infinity(),
                                                       true, [](NSTimer&) { FAIL(); });
  // Infinity is capped at 1e9 s, about 31 years, so the fire date stays within the clock's range
  // and well past one year.
  EXPECT_GT(never->fireDate(), std::chrono::system_clock::now() + 24h * 365);
  never->invalidate();
}

TEST_F(NSTimerTest, InvalidateFromAnotherThreadStopsTheFirings) {
  std::atomic<int> fired = 0;
  auto timer = NSTimer::scheduledTimerWithTimeInterval(0.001, true, [&](NSTimer&) { ++fired; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return fired >= 2; }));
  // Joining first means the invalidation is complete before the count is read; a firing that is
  // still queued then does nothing.
  std::thread([timer] { timer->invalidate(); }).join();
  int seen = fired;
  pumpFor(20ms);
  EXPECT_EQ(fired, seen);
}

}  // namespace
