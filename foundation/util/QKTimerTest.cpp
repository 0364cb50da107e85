/*
 * Runs QKTimer against the real clock: a test aims a timer at a Ticker, pumps the main queue until
 * enough messages have arrived, then checks counts, validity and lifetimes. Apart from a direct
 * fire(), messages arrive while the test itself pumps, so counters and hooks are plain unlocked
 * variables. Firing times are checked as lower bounds only, since a firing may come late.
 */
#include "foundation/util/QKTimer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <type_traits>

#include "testing/RunLoop.h"

namespace {

using namespace std::chrono_literals;
using platform::Clock;
using platform::MainQueue;
using qktest::pumpFor;

// A timer exists only started, through its factories.
static_assert(!std::is_default_constructible_v<QKTimer>);

class Ticker : public platform::Object {
  QK_OBJECT(Ticker)

 public:
  // The count goes up before the hook runs, so onTick sees the number of its own firing: 1 during
  // the first.
  void tick(QKTimer& timer) {
    ++ticks;
    if (onTick) onTick(timer);
  }

  int ticks = 0;
  std::function<void(QKTimer&)> onTick;
};

// The selector may be a method of a base class of the target.
class DerivedTicker : public Ticker {};

class QKTimerTest : public testing::Test {
 protected:
  // Discarding before and after keeps a firing left queued by one test from reaching the next.
  void SetUp() override { MainQueue::shared().discardPending(); }
  void TearDown() override { MainQueue::shared().discardPending(); }

  // The fixture's strong reference to the target; timers hold it weakly, so resetting this
  // destroys it.
  std::shared_ptr<Ticker> ticker_ = std::make_shared<Ticker>();
};

TEST_F(QKTimerTest, OneShotCallsItsTargetOnceThenIsInvalid) {
  std::shared_ptr<QKTimer> seen;
  auto timer = QKTimer::timerWithTimeInterval(0.01, ticker_, &Ticker::tick, false);
  ticker_->onTick = [&](QKTimer& t) { seen = t.sharedAs<QKTimer>(); };
  EXPECT_TRUE(timer->isValid());
  EXPECT_FALSE(timer->repeats());
  EXPECT_DOUBLE_EQ(timer->timeInterval(), 0.01);

  ASSERT_TRUE(qktest::pumpUntil([&] { return ticker_->ticks == 1; }));
  EXPECT_EQ(seen, timer);
  EXPECT_FALSE(timer->isValid());
  // Three intervals of 10 ms pass, enough for a timer that went on repeating to show a second
  // tick.
  pumpFor(30ms);
  EXPECT_EQ(ticker_->ticks, 1);
}

TEST_F(QKTimerTest, FirstFiringComesOneIntervalAfterCreationNotAtOnce) {
  auto start = Clock::now();
  Clock::duration firstAfter{};
  ticker_->onTick = [&](QKTimer&) {
    if (ticker_->ticks == 1) firstAfter = Clock::now() - start;
  };
  auto timer = QKTimer::timerWithTimeInterval(0.03, ticker_, &Ticker::tick, true);
  // A first firing with no delay would be counted here, before the 30 ms are up.
  qktest::pumpUntilIdle();
  EXPECT_EQ(ticker_->ticks, 0);
  ASSERT_TRUE(qktest::pumpUntil([&] { return ticker_->ticks == 2; }));
  EXPECT_GE(firstAfter, 30ms);
  EXPECT_TRUE(timer->isValid());
}

TEST_F(QKTimerTest, FireTimeSetsTheFirstFiringAndIntervalTheRest) {
  std::vector<Clock::time_point> firings;
  auto start = Clock::now();
  ticker_->onTick = [&](QKTimer&) { firings.push_back(Clock::now()); };
  auto timer = QKTimer::initWithFireTime(0.03, 0.01, ticker_, &Ticker::tick, true);
  ASSERT_TRUE(qktest::pumpUntil([&] { return firings.size() == 3; }));
  EXPECT_GE(firings[0] - start, 30ms);
  // The third firing follows the first by two intervals: 30 + 2 x 10 = 50 ms at the earliest.
  EXPECT_GE(firings[2] - start, 50ms);

  int immediate = 0;
  auto past = std::make_shared<Ticker>();
  past->onTick = [&](QKTimer&) { ++immediate; };
  // The delay of -5 is clamped to zero, and the 60 s interval has no part in a first firing.
  auto atOnce = QKTimer::initWithFireTime(-5, 60, past, &Ticker::tick, false);
  qktest::pumpUntilIdle();
  EXPECT_EQ(immediate, 1);
}

TEST_F(QKTimerTest, TimerHoldsNoTargetAndStopsOnceTheTargetIsGone) {
  auto timer = QKTimer::timerWithTimeInterval(0.01, ticker_, &Ticker::tick, true);
  ASSERT_TRUE(qktest::pumpUntil([&] { return ticker_->ticks == 2; }));

  std::weak_ptr<Ticker> watched = ticker_;
  ticker_.reset();
  EXPECT_TRUE(watched.expired());
  // The next firing finds no target and ends the timer.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !timer->isValid(); }));
}

TEST_F(QKTimerTest, InvalidateFromTheTargetsMessageWorksAndRepeatsHarmlessly) {
  auto timer = QKTimer::timerWithTimeInterval(0.01, ticker_, &Ticker::tick, true);
  // Overwritten at each tick, so the value checked below is the last tick's, read before that tick
  // invalidates.
  bool readInside = false;
  ticker_->onTick = [&](QKTimer& t) {
    // Reads take the timer's lock: it is not held during the message.
    readInside = t.isValid() && t.repeats() && t.timeInterval() == 0.01;
    if (ticker_->ticks == 2) {
      t.invalidate();
      t.invalidate();
    }
  };
  ASSERT_TRUE(qktest::pumpUntil([&] { return ticker_->ticks == 2; }));
  EXPECT_TRUE(readInside);
  EXPECT_FALSE(timer->isValid());
  timer->invalidate();
  timer->fire();
  pumpFor(30ms);
  EXPECT_EQ(ticker_->ticks, 2);
}

TEST_F(QKTimerTest, ReleasingTheLastReferenceStopsTheTimer) {
  std::weak_ptr<QKTimer> watched;
  {
    auto timer = QKTimer::timerWithTimeInterval(0.01, ticker_, &Ticker::tick, true);
    watched = timer;
  }
  // The source's callback has only a weak reference, so leaving the block ran the destructor,
  // which invalidates.
  EXPECT_TRUE(watched.expired());
  pumpFor(30ms);
  EXPECT_EQ(ticker_->ticks, 0);
}

TEST_F(QKTimerTest, TargetMayReleaseTheTimerFromItsMessage) {
  auto derived = std::make_shared<DerivedTicker>();
  auto timer = QKTimer::timerWithTimeInterval(0.01, derived, &Ticker::tick, true);
  std::weak_ptr<QKTimer> watched = timer;
  derived->onTick = [&](QKTimer&) { timer.reset(); };
  ASSERT_TRUE(qktest::pumpUntil([&] { return derived->ticks == 1; }));
  EXPECT_TRUE(watched.expired());
  pumpFor(30ms);
  EXPECT_EQ(derived->ticks, 1);

  // A direct fire() whose message drops the owner's reference as well.
  timer = QKTimer::timerWithTimeInterval(60, derived, &Ticker::tick, true);
  // A raw pointer adds no reference, so during the message only the one fire() takes of itself
  // keeps the timer alive; raw dangles once fire() returns.
  QKTimer* raw = timer.get();
  raw->fire();
  EXPECT_EQ(derived->ticks, 2);
  EXPECT_EQ(timer, nullptr);
}

TEST_F(QKTimerTest, InvalidateFromAnotherThreadEndsTheFirings) {
  auto timer = QKTimer::timerWithTimeInterval(0.001, ticker_, &Ticker::tick, true);
  ASSERT_TRUE(qktest::pumpUntil([&] { return ticker_->ticks >= 2; }));
  // Joining first means the invalidation is complete before the count is read.
  std::thread([timer] { timer->invalidate(); }).join();
  EXPECT_FALSE(timer->isValid());
  int seen = ticker_->ticks;
  pumpFor(20ms);
  EXPECT_EQ(ticker_->ticks, seen);
}

}  // namespace
