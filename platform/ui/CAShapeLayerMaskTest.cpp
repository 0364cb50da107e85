/*
 * Checks shape layers in two ways. As masks, they are set on a view that is rendered off screen,
 * and single pixels inside and outside the shape are compared. For path animations, a manual clock
 * is moved and the run loop pumped, then the shown path's bounds and the flags the delegate
 * received are compared.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/UIBezierPath.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CABasicAnimation.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/CAShapeLayer.h"
#include "platform/ui/UIView.h"
#include "testing/PixelTestSupport.h"
#include "testing/RunLoop.h"

namespace {

using platform::CGRect;
using platform::UIBezierPath;
using platform::UIColor;
using qktest::pixelIs;
using namespace qktest::pixel;

std::shared_ptr<platform::CGImage> renderMasked(const platform::UIView& view) {
  // Not opaque, so what the mask hides stays clear; at scale 1 a point is one pixel, and the tests
  // can use view coordinates as pixel positions.
  platform::UIGraphicsBeginImageContextWithOptions(view.bounds().size, false, 1);
  view.layer().renderInContext(*platform::UIGraphicsGetCurrentContext());
  auto image = platform::UIGraphicsGetImageFromCurrentImageContext();
  platform::UIGraphicsEndImageContext();
  return image ? image->cgImage() : nullptr;
}

// Keeps the flag of each stop in order, so comparing the whole vector also catches a second call.
class StopHeard : public platform::CAAnimationDelegate {
 public:
  void animationDidStop(platform::CABasicAnimation&, bool done) override { finished.push_back(done); }
  std::vector<bool> finished;
};

// A view masked by a shape shows only what lies inside the shape, its
// subviews included.
TEST(CAShapeLayerMaskTest, AMaskKeepsWhatLiesInsideItsPath) {
  platform::UIView view(CGRect{0, 0, 40, 40});
  view.setBackgroundColor(UIColor::colorWithRed(1, 0, 0));
  auto child = std::make_shared<platform::UIView>(CGRect{20, 20, 20, 20});
  child->setBackgroundColor(UIColor::whiteColor());
  view.addSubview(child);
  auto mask = std::make_shared<platform::CAShapeLayer>();
  mask->setFrame({0, 0, 40, 40});
  // A quarter disc about the bottom-right corner.
  UIBezierPath disc;
  // With y down, the arc runs from (10, 40) to (40, 10); the line to the centre makes it a quarter
  // disc rather than a thin segment.
  disc.addArcWithCenter({40, 40}, 30, M_PI, 1.5 * M_PI, true);
  disc.addLineToPoint({40, 40});
  disc.closePath();
  mask->setBezierPath(disc);
  view.layer().setMask(mask);
  auto image = renderMasked(view);
  ASSERT_TRUE(image);
  EXPECT_TRUE(pixelIs(*image, 35, 35, kWhite)) << "the subview inside the disc";
  // About 29 points from the centre at (40, 40), so just inside the radius of 30, and outside the
  // subview, which starts at (20, 20).
  EXPECT_TRUE(pixelIs(*image, 25, 15, kRed)) << "the view inside the disc";
  EXPECT_TRUE(pixelIs(*image, 3, 3, kClear)) << "outside the disc";
  // About 37 points from the centre: within the disc's columns but above its top at y = 10.
  EXPECT_TRUE(pixelIs(*image, 38, 3, kClear)) << "beyond the arc";
}

TEST(CAShapeLayerMaskTest, RoundedRectanglesRoundOnlyTheirMasksCorners) {
  const auto path = UIBezierPath::bezierPathWithRoundedRect({0, 0, 40, 20}, platform::UIRectCornerTopLeft |
                                                                                 platform::UIRectCornerBottomLeft,
                                                            {10, 10});
  platform::UIView view(CGRect{0, 0, 40, 20});
  view.setBackgroundColor(UIColor::colorWithRed(1, 0, 0));
  auto mask = std::make_shared<platform::CAShapeLayer>();
  mask->setFrame({0, 0, 40, 20});
  mask->setBezierPath(path);
  view.layer().setMask(mask);
  auto image = renderMasked(view);
  // The corner's arc is centred on (10, 10) with radius 10; even the pixel's nearest point, (1,
  // 1), is about 12.7 away.
  EXPECT_TRUE(pixelIs(*image, 0, 0, kClear)) << "the rounded top-left corner";
  EXPECT_TRUE(pixelIs(*image, 39, 0, kRed)) << "the square top-right corner";
  EXPECT_TRUE(pixelIs(*image, 39, 19, kRed));
  EXPECT_EQ(path.bounds(), (CGRect{0, 0, 40, 20}));
}

// A path animation shows the blend of its ends at the moment, and tells
// its delegate once it is over; the model path stays.
TEST(CAShapeLayerMaskTest, APathAnimationGoesFromItsStartToItsEnd) {
  const auto small = UIBezierPath::bezierPathWithRoundedRect({30, 30, 10, 10}, 5);
  const auto whole = UIBezierPath::bezierPathWithRoundedRect({0, 0, 40, 40}, 5);
  EXPECT_FALSE(UIBezierPath::blend(small, UIBezierPath::bezierPathWithRect({0, 0, 1, 1}), 0.5))
      << "paths made differently do not blend";
  auto halfway = UIBezierPath::blend(small, whole, 0.5);
  ASSERT_TRUE(halfway);
  // Origin and size blend alike: halfway from 30 to 0 is 15, and halfway from 10 to 40 is 25.
  EXPECT_EQ(halfway->bounds(), (CGRect{15, 15, 25, 25}));

  platform::ManualClock clock;
  auto mask = std::make_shared<platform::CAShapeLayer>();
  mask->setFrame({0, 0, 40, 40});
  // The model already holds the end path, so the layer does not jump back once the animation is
  // gone.
  mask->setBezierPath(whole);
  auto animation = platform::CABasicAnimation::animationWithKeyPath("path");
  animation->setFromPath(small);
  animation->setToPath(whole);
  animation->setDuration(0.4);
  auto heard = std::make_shared<StopHeard>();
  animation->setDelegate(heard);
  mask->addAnimation(animation, "path");
  EXPECT_EQ(mask->presentationPath()->bounds(), small.bounds()) << "at the start";
  clock.advanceSeconds(0.2);
  // 0.2 of 0.4 seconds is half the time, where a symmetric easing is also at half its progress,
  // hence the bounds of the 0.5 blend above.
  EXPECT_EQ(mask->presentationPath()->bounds(), (CGRect{15, 15, 25, 25})) << "halfway, eased in and out";
  // 0.5 seconds in all, past the duration of 0.4.
  clock.advanceSeconds(0.3);
  qktest::pumpUntilIdle();
  EXPECT_EQ(heard->finished, std::vector<bool>{true});
  EXPECT_EQ(mask->animationForKey("path"), nullptr) << "taken off once over";
  EXPECT_EQ(mask->presentationPath(), whole);

  // Taken off before its end: told it did not finish.
  auto early = platform::CABasicAnimation::animationWithKeyPath("path");
  early->setFromPath(small);
  early->setToPath(whole);
  auto heardEarly = std::make_shared<StopHeard>();
  early->setDelegate(heardEarly);
  mask->addAnimation(early, "path");
  // The clock has not moved since the animation was added, so it is removed at its very start.
  mask->removeAnimationForKey("path");
  qktest::pumpUntilIdle();
  EXPECT_EQ(heardEarly->finished, std::vector<bool>{false});
}

}  // namespace
