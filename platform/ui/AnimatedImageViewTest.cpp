/*
 * Runs a table of mode pairs, each on a fresh view, and checks that the class is registered with
 * the runtime under its own name and below UIImageView.
 */
#include "platform/ui/AnimatedImageView.h"

#include <gtest/gtest.h>

#include "platform/runtime/Runtime.h"

namespace {

using platform::AnimatedImageView;

TEST(AnimatedImageViewTest, AnimatesOnlyInItsRunLoopMode) {
  const struct {
    const char* viewMode;
    const char* currentMode;
    bool animates;
  } cases[] = {
      {platform::kNSRunLoopCommonModes, platform::kNSDefaultRunLoopMode, true},
      {platform::kNSRunLoopCommonModes, platform::kUITrackingRunLoopMode, true},
      {platform::kNSDefaultRunLoopMode, platform::kNSDefaultRunLoopMode, true},
      // A list being scrolled: its cells' thumbnails stand still.
      {platform::kNSDefaultRunLoopMode, platform::kUITrackingRunLoopMode, false},
  };
  for (const auto& testCase : cases) {
    SCOPED_TRACE(std::string(testCase.viewMode) + " in " + testCase.currentMode);
    AnimatedImageView view;
    view.setRunLoopMode(testCase.viewMode);
    EXPECT_EQ(view.animatesInRunLoopMode(testCase.currentMode), testCase.animates);
  }
  // A view whose mode was never set uses the common modes, so its frames go on while a list is
  // dragged.
  EXPECT_EQ(AnimatedImageView().runLoopMode(), platform::kNSRunLoopCommonModes);
}

TEST(AnimatedImageViewTest, IsAnImageViewByName) {
  auto cls = platform::Runtime::classNamed("AnimatedImageView");
  // Has to hold before the superclass is asked for through it.
  ASSERT_TRUE(cls);
  EXPECT_EQ(cls->superclass(), platform::Runtime::classNamed("UIImageView"));
  EXPECT_STREQ(AnimatedImageView().className(), "AnimatedImageView");
}

}  // namespace
