#include "platform/ui/CADisplayLink.h"

#include <gtest/gtest.h>

#include "platform/foundation/Dispatch.h"

namespace platform {
namespace {

TEST(CADisplayLinkTest, CallsOncePerFrameIntervalUntilInvalidated) {
  ManualClock clock;
  int calls = 0;
  double lastStamp = 0;
  auto link = CADisplayLink::displayLinkWithBlock([&](CADisplayLink& l) {
    ++calls;
    lastStamp = l.timestamp();
  });
  link->setFrameInterval(2);
  clock.advanceSeconds(1);
  EXPECT_EQ(calls, 0);  // not added to the run loop yet
  link->addToRunLoop();
  link->addToRunLoop();  // a second mode: still one callback a frame
  clock.advanceSeconds(1.0 + 1e-6);
  EXPECT_EQ(calls, 30);
  EXPECT_NEAR(lastStamp, mainQueueSeconds(), 1.0 / 30);
  link->invalidate();
  EXPECT_FALSE(link->isValid());
  clock.advanceSeconds(1);
  EXPECT_EQ(calls, 30);
}

TEST(CADisplayLinkTest, TheBlockMayInvalidateItsOwnLink) {
  ManualClock clock;
  int calls = 0;
  std::weak_ptr<CADisplayLink> weak;
  {
    auto link = CADisplayLink::displayLinkWithBlock([&](CADisplayLink& l) {
      if (++calls == 3) l.invalidate();
    });
    link->addToRunLoop();
    weak = link;
  }
  EXPECT_FALSE(weak.expired());  // the run loop holds a running link
  clock.advanceSeconds(1);
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(weak.expired());
}

}  // namespace
}  // namespace platform
