#include "transfer/screens/picker/preview/QKImagePickerTimer.h"

#include <gtest/gtest.h>

#include "platform/foundation/Dispatch.h"

namespace picker_timer_test {

class Counter : public platform::Object {
 public:
  int fired = 0;
};

QKImagePickerTimer::Selector countIt() {
  return
      [](platform::Object& target, QKImagePickerTimer&) { ++static_cast<Counter&>(target).fired; };
}

TEST(QKImagePickerTimerTest, FiresOnTheMainQueueOnceOrEveryIntervalUntilInvalidated) {
  struct Case {
    bool repeats;
    double seconds;
    int fired;
    bool validAfter;
  };
  const Case cases[] = {
      {false, 2.9, 0, true},
      {false, 3.0, 1, false},
      {false, 9.5, 1, false},
      {true, 9.5, 3, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.repeats) + " after " + std::to_string(c.seconds));
    platform::ManualClock clock;
    auto counter = std::make_shared<Counter>();
    auto timer = QKImagePickerTimer::timerWithTimeInterval(3.0, counter, countIt(), c.repeats);
    clock.advanceSeconds(4);  // not started: suspended
    EXPECT_EQ(counter->fired, 0);
    timer->start();
    timer->start();  // once only
    clock.advanceSeconds(c.seconds);
    EXPECT_EQ(counter->fired, c.fired);
    EXPECT_EQ(timer->isValid(), c.validAfter);
    timer->invalidate();
    clock.advanceSeconds(10);
    EXPECT_EQ(counter->fired, c.fired);
  }
}

TEST(QKImagePickerTimerTest, HoldsItsTargetWeaklyAndEndsWhenItGoes) {
  platform::ManualClock clock;
  auto counter = std::make_shared<Counter>();
  std::weak_ptr<Counter> watched = counter;
  auto timer = QKImagePickerTimer::timerWithTimeInterval(1.0, counter, countIt(), true);
  timer->start();
  clock.advanceSeconds(1);
  EXPECT_EQ(counter->fired, 1);
  counter.reset();
  EXPECT_TRUE(watched.expired()) << "the timer keeps no target alive";
  clock.advanceSeconds(1);
  EXPECT_FALSE(timer->isValid());
  EXPECT_EQ(timer->timeInterval(), 1.0);
  EXPECT_TRUE(timer->repeats());
}

}  // namespace picker_timer_test
