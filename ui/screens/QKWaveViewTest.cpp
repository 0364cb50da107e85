/*
 * Checks the wave view's numbers, the life of its display link and the pixels it draws. A manual
 * clock is moved in steps of one screen refresh, so b() tells exactly how many refreshes reached
 * the view, 10 points for one. Weak pointers to the link show whether the run loop has let go of
 * it.
 */
#include "ui/screens/QKWaveView.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/ui/UIWindow.h"
#include "testing/UITestSupport.h"

namespace {

// A microsecond more than a sixtieth, so rounding cannot leave a step just short of its refresh.
constexpr double kFrame = 1.0 / 60 + 1e-6;

class QKWaveViewTest : public qktest::UITest {
 protected:
  void SetUp() override {
    qktest::UITest::SetUp();
    window_ = show(controller("progress"));
    // Not yet in the window; the tests that need it on screen add it themselves.
    wave_ = std::make_shared<QKWaveView>(platform::CGRect{0, 0, 100, 80});
  }

  platform::ManualClock clock_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKWaveView> wave_;
};

TEST_F(QKWaveViewTest, TheLevelAndAmplitudeFollowTheProgress) {
  wave_->setPresent(0);
  EXPECT_EQ(wave_->present(), 0);
  EXPECT_EQ(wave_->A(), 0);
  wave_->setPresent(100);
  EXPECT_EQ(wave_->present(), 1);
  // 1 * 80 * 0.3 = 24. After the resize, half progress gives 0.5 * 40 * 0.3 = 6.
  EXPECT_DOUBLE_EQ(wave_->A(), 80 * 0.3);
  // A resize keeps the amplitude until the next progress.
  wave_->setFrame({0, 0, 100, 40});
  EXPECT_DOUBLE_EQ(wave_->A(), 24);
  wave_->setPresent(50);
  EXPECT_DOUBLE_EQ(wave_->A(), 6);
}

TEST_F(QKWaveViewTest, OneDisplayLinkShiftsTheWavesEveryRefresh) {
  window_->addSubview(wave_);
  wave_->setPresent(30);
  auto link = wave_->displayLink();
  ASSERT_TRUE(link);
  wave_->setPresent(60);
  // The same object, not just some link: the second progress must not replace it.
  EXPECT_EQ(wave_->displayLink(), link);
  clock_.advanceSeconds(3 * kFrame);
  EXPECT_EQ(wave_->b(), 30);
  EXPECT_EQ(wave_->redrawRequests(), 3u);
  // Twice the width brings the phase back to 0.
  clock_.advanceSeconds(17 * kFrame);
  // 3 + 17 refreshes of 10 points make 200, twice the width of 100.
  EXPECT_EQ(wave_->b(), 0);
}

TEST_F(QKWaveViewTest, TheLinkStopsWhenTheViewLeavesItsWindowAndStartsWhenItReturns) {
  window_->addSubview(wave_);
  wave_->setPresent(40);
  // Held weakly, so the test itself does not keep the link alive and expired() speaks for the run
  // loop.
  std::weak_ptr<platform::CADisplayLink> first = wave_->displayLink();
  clock_.advanceSeconds(kFrame);
  wave_->removeFromSuperview();
  EXPECT_FALSE(wave_->displayLink());
  EXPECT_TRUE(first.expired());  // the run loop let go of it
  clock_.advanceSeconds(10 * kFrame);
  EXPECT_EQ(wave_->b(), 10);

  window_->addSubview(wave_);
  ASSERT_TRUE(wave_->displayLink());
  clock_.advanceSeconds(kFrame);
  // The offset goes on from 10 rather than starting over.
  EXPECT_EQ(wave_->b(), 20);

  // Taken away with its parent: the next refresh stops it.
  auto parent = std::make_shared<platform::UIView>(platform::CGRect{0, 0, 200, 200});
  window_->addSubview(parent);
  parent->addSubview(wave_);
  // The wave's own superview stays the same here, so didMoveToSuperview has no change to report
  // and action has to notice the lost window.
  parent->removeFromSuperview();
  clock_.advanceSeconds(5 * kFrame);
  EXPECT_FALSE(wave_->displayLink());
  // action returns before it moves the offset when it finds the window gone.
  EXPECT_EQ(wave_->b(), 20);
}

TEST_F(QKWaveViewTest, AViewThatGoesTakesItsLinkAlong) {
  std::weak_ptr<platform::CADisplayLink> link;
  {
    auto wave = std::make_shared<QKWaveView>(platform::CGRect{0, 0, 50, 50});
    // Starts the link though this view is in no window; leaving the block then destroys the view
    // and, with it, the link.
    wave->setPresent(10);
    link = wave->displayLink();
  }
  clock_.advanceSeconds(kFrame);
  EXPECT_TRUE(link.expired());
}

TEST_F(QKWaveViewTest, DrawsBothWavesUpToTheLevelInTheDefaultColours) {
  // The level is 40 and the amplitude 12, so the surface stays between 28 and 52, well away from
  // the rows 2 and 78 read below.
  wave_->setPresent(50);
  wave_->setFrontColor(std::nullopt);
  // Scale 1 makes a point one pixel, and a clear canvas keeps alpha 0 where nothing is drawn.
  platform::UIGraphicsBeginImageContextWithOptions({100, 80}, false, 1);
  wave_->drawRect(wave_->bounds());
  auto context = platform::UIGraphicsGetCurrentContext();
  ASSERT_TRUE(context);
  auto pixel = [&](int x, int y) {
    const uint8_t* row = context->bitmapData() + y * context->bitmapBytesPerRow();
    // Four bytes a pixel, with alpha in the top byte of the word.
    return *reinterpret_cast<const uint32_t*>(row + 4 * x);
  };
  EXPECT_EQ(pixel(50, 2) >> 24, 0u);     // above the water: clear
  EXPECT_EQ(pixel(50, 78) >> 24, 255u);  // below: filled
  platform::UIGraphicsEndImageContext();
  // Drawing has stored the defaults in the view, which is why they can be read back.
  EXPECT_EQ(wave_->frontColor(), QKWaveView::defaultFrontColor());
  EXPECT_EQ(wave_->backColor(), QKWaveView::defaultBackColor());
}

}  // namespace
