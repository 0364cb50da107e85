/*
 * Checks the easing curves against their formulas, and the label's text, timing and completion.
 * Counts that take time run on a manual clock, so a test can stop partway, compare the value with
 * the curve and then step past the end. The formatting cases call textForValue directly and need
 * no clock.
 */
#include "ui/screens/QKCountingLabel.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/foundation/Dispatch.h"
#include "testing/UITestSupport.h"

namespace {

TEST(QKLabelCounterTest, EachCurveFollowsItsFormulaAtSampledPoints) {
  QKLabelCounterLinear linear;
  QKLabelCounterEaseIn easeIn;
  QKLabelCounterEaseOut easeOut;
  QKLabelCounterEaseInOut easeInOut;
  for (double t : {0.0, 0.1, 0.25, 0.4, 0.5, 0.6, 0.75, 0.9, 1.0}) {
    SCOPED_TRACE(t);
    EXPECT_DOUBLE_EQ(linear.update(t), t);
    // The tolerance covers the cube being taken in float; the linear curve returns t itself and is
    // held to it more tightly.
    EXPECT_NEAR(easeIn.update(t), t * t * t, 1e-6);
    EXPECT_NEAR(easeOut.update(t), 1 - std::pow(1 - t, 3), 1e-6);
    double s = 2 * t;
    double inOut = s < 1 ? 0.5 * s * s * s : 0.5 * (2 - std::pow(2 - s, 3));
    EXPECT_NEAR(easeInOut.update(t), inOut, 1e-6);
  }
  // A sixteenth of the way at a quarter of the time, half at half.
  EXPECT_DOUBLE_EQ(easeInOut.update(0.25), 1.0 / 16);
  // At 0.5 the doubled time is exactly 1, so the second half of the curve answers: 0.5 * (2 - 1).
  EXPECT_DOUBLE_EQ(easeInOut.update(0.5), 0.5);
  // The power is taken in single precision.
  EXPECT_EQ(easeIn.update(0.1), static_cast<double>(std::pow(0.1f, 3.0f)));
}

class QKCountingLabelTest : public qktest::UITest {
 protected:
  // Owned by a shared_ptr because countFrom takes a weak reference to the label from within.
  std::shared_ptr<QKCountingLabel> label = std::make_shared<QKCountingLabel>();
};

TEST_F(QKCountingLabelTest, ACountWithoutDurationShowsTheEndAtOnceAndCompletesOnce) {
  int completions = 0;
  label->setCompletionBlock([&] { ++completions; });
  label->countFrom(10, 20, 0);
  EXPECT_EQ(label->text(), "20.000000");
  EXPECT_EQ(completions, 1);
  // A duration of 0 creates no link: the text and the completion are done before countFrom
  // returns.
  EXPECT_EQ(label->timer(), nullptr);
  label->countFrom(1, 2, 0);
  EXPECT_EQ(completions, 1);  // cleared after it ran
}

TEST_F(QKCountingLabelTest, EachCurveDrivesTheShownValueOnTheClock) {
  struct Case {
    long method;
    double atQuarter;  // the value shown a quarter of the way through 0 -> 160
  };
  // The curves at 0.25, times 160: 0.25 gives 40, 0.0625 gives 10, 0.015625 gives 2.5 and 0.578125
  // gives 92.5.
  for (const Case& c : {Case{QKCountingLabel::Linear, 40}, Case{QKCountingLabel::EaseInOut, 10},
                        Case{QKCountingLabel::EaseIn, 2.5}, Case{QKCountingLabel::EaseOut, 92.5}}) {
    SCOPED_TRACE(c.method);
    // Each case gets its own clock, while the label is shared: countFrom resets its progress and
    // picks the curve anew.
    platform::ManualClock clock;
    label->setMethod(c.method);
    label->setFormat("%.2f");
    // 1.2 s, so that a quarter of it falls on a refresh (every 1/30 s).
    label->countFrom(0, 160, 1.2);
    ASSERT_NE(label->timer(), nullptr);
    clock.advanceSeconds(0.3);
    EXPECT_NEAR(label->currentValue(), c.atQuarter, 0.01);
    EXPECT_EQ(label->text(), QKCountingLabel::textForValue("%.2f", label->currentValue()));
    // 1.3 s in all, past the 1.2 s of the count.
    clock.advanceSeconds(1.0);
    EXPECT_EQ(label->text(), "160.00");
    EXPECT_EQ(label->timer(), nullptr);  // the link stopped at the end
  }
}

TEST_F(QKCountingLabelTest, ASecondCountReplacesTheFirstAndTheOneCompletionRunsAtItsEnd) {
  platform::ManualClock clock;
  int completions = 0;
  label->setMethod(QKCountingLabel::Linear);
  label->setFormat("%d");
  // Set once, before the first count; the second count inherits it.
  label->setCompletionBlock([&] { ++completions; });
  label->countFrom(0, 100, 1.0);
  clock.advanceSeconds(0.5);
  EXPECT_NEAR(label->currentValue(), 50, 1);
  // From where the display stands, to 0 over 2 s (the default duration).
  label->countFromCurrentValueTo(0);
  EXPECT_NEAR(label->startingValue(), 50, 1);
  EXPECT_EQ(label->animationDuration(), 2.0);
  clock.advanceSeconds(1.0);
  // 1.5 s after the start the first count would long have ended, yet nothing completed: the
  // replaced count drops out silently.
  EXPECT_EQ(completions, 0);
  // Halfway through the 2 s from about 50 down to 0.
  EXPECT_NEAR(label->currentValue(), 25, 1);
  // 2.1 s into the second count, just past its end.
  clock.advanceSeconds(1.1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(label->text(), "0");
}

TEST_F(QKCountingLabelTest, FormatsTakeTheIntegerPartOrTheDoubleAndUnsafeOnesAreNotPrinted) {
  struct Case {
    const char* format;
    double value;
    const char* text;
  };
  // Integer formats cut toward zero, so 41.9 gives 41 and -3.7 gives -3, while "%.1f" rounds 41.96
  // up to 42.0.
  for (const Case& c :
       {Case{"%d", 41.9, "41"}, Case{"%5i", -3.7, "   -3"}, Case{"%.1f", 41.96, "42.0"},
        Case{"%.0f %%", 42, "42 %"}, Case{"%d%%", 7.5, "7%"},
        // Would read a pointer or a second value: shown as "%f".
        Case{"%s", 1.5, "1.500000"}, Case{"%d %d", 2, "2.000000"}, Case{"%n", 2, "2.000000"},
        Case{"%*d", 2, "2.000000"}, Case{"%ld", 2, "2.000000"}, Case{"no value", 2, "2.000000"},
        Case{"%d", 1e300, "9223372036854775807"}}) {
    SCOPED_TRACE(c.format);
    EXPECT_EQ(QKCountingLabel::textForValue(c.format, c.value), c.text);
  }
  label->setFormat("%.1f");
  EXPECT_EQ(label->text(), "0.0");  // shown at once
}

TEST_F(QKCountingLabelTest, BlocksTakePrecedenceOverTheFormat) {
  label->setFormat("%d");
  // The prefix tells the block's text from that of "%d", which would be a bare 3.
  label->setFormatBlock([](double value) { return "v" + std::to_string(static_cast<int>(value)); });
  label->countFromZeroTo(3, 0);
  EXPECT_EQ(label->text(), "v3");
}

TEST_F(QKCountingLabelTest, ALabelThatGoesAwayStopsItsLink) {
  platform::ManualClock clock;
  std::weak_ptr<platform::CADisplayLink> link;
  {
    auto counting = std::make_shared<QKCountingLabel>();
    // The count lasts 5 s, so at 0.1 s it is the label's end that stops the link, not the count's.
    counting->countFrom(0, 1, 5);
    // Kept weakly, so the test itself does not hold the link alive.
    link = counting->timer();
  }
  clock.advanceSeconds(0.1);
  auto held = link.lock();
  // The link may be gone, or still be held elsewhere but invalidated; either counts as stopped.
  EXPECT_TRUE(!held || !held->isValid());
}

}  // namespace
