/*
 * Checks that a view's transform leaves its center and bounds alone while the frame, point
 * conversion, hit testing and drawing follow it. The tests go from a single view, through setting
 * the frame of a turned one and nesting subviews in one, to rendered pixels. The y axis runs down,
 * so a positive angle turns clockwise on screen. Each test builds its own views and compares them
 * with numbers worked out from the center.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIView.h"
#include "testing/PixelTestSupport.h"

namespace {

using platform::CGAffineTransform;
using platform::CGPoint;
using platform::CGRect;
using platform::UIColor;
using platform::UIView;
using qktest::pixelIs;

using namespace qktest::pixel;

// The box is not turned yet; callers set the transform themselves. Without a color the background
// is cleared, so the view only groups others or takes touches.
std::shared_ptr<UIView> turnedBox(CGRect frame, std::optional<UIColor> color = std::nullopt) {
  auto v = std::make_shared<UIView>(frame);
  v->setBackgroundColor(color);
  return v;
}

// Sines and cosines are not exact in doubles: cos(pi / 2) comes out near 6e-17, not 0, so
// positions and sizes get a tolerance of 1e-9.
void expectNearRect(const CGRect& actual, const CGRect& expected) {
  EXPECT_NEAR(actual.minX(), expected.minX(), 1e-9) << actual;
  EXPECT_NEAR(actual.minY(), expected.minY(), 1e-9) << actual;
  EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << actual;
  EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << actual;
}

TEST(UIViewTransformTest, TheTransformActsAboutTheCenterAndTheFrameIsTheBoxCovered) {
  // The box covered is (40 + 20) / sqrt(2), about 42.43, on a side, so its frame starts near 100 -
  // 21.21 = 78.79.
  const double half = 30 / std::sqrt(2.0);  // half the side of a 40 x 20 box turned 45 degrees
  struct Case {
    const char* name;
    CGAffineTransform transform;
    CGRect frame;
    // Tells apart transforms with the same frame: a quarter turn either way covers {90, 80, 20,
    // 40}, but this corner lands at (110, 80) or (90, 120).
    CGPoint topLeft;  // where the bounds' top-left corner lands in the superview
  } cases[] = {
      {"identity", {}, {80, 90, 40, 20}, {80, 90}},
      {"quarter turn", platform::CGAffineTransformMakeRotation(M_PI / 2), {90, 80, 20, 40},
       {110, 80}},
      {"quarter turn back", platform::CGAffineTransformMakeRotation(-M_PI / 2), {90, 80, 20, 40},
       {90, 120}},
      {"half turn", platform::CGAffineTransformMakeRotation(M_PI), {80, 90, 40, 20}, {120, 110}},
      {"scale", platform::CGAffineTransformMakeScale(2, 0.5), {60, 95, 80, 10}, {60, 95}},
      {"translation", platform::CGAffineTransformMakeTranslation(5, -7), {85, 83, 40, 20}, {85, 83}},
      {"eighth turn", platform::CGAffineTransformMakeRotation(M_PI / 4),
       {100 - half, 100 - half, 2 * half, 2 * half},
       {100 - 10 / std::sqrt(2.0), 100 - half}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto parent = turnedBox({0, 0, 200, 200});
    auto view = turnedBox({80, 90, 40, 20});
    parent->addSubview(view);
    view->setTransform(c.transform);

    expectNearRect(view->frame(), c.frame);
    EXPECT_EQ(view->bounds(), CGRect(0, 0, 40, 20)) << "the bounds keep their size";
    EXPECT_EQ(view->center(), (CGPoint{100, 100}));
    CGPoint corner = view->convertPointToView({0, 0}, parent.get());
    EXPECT_NEAR(corner.x, c.topLeft.x, 1e-9);
    EXPECT_NEAR(corner.y, c.topLeft.y, 1e-9);
    CGPoint back = view->convertPointFromView(corner, parent.get());
    EXPECT_NEAR(back.x, 0, 1e-9);
    EXPECT_NEAR(back.y, 0, 1e-9);
    expectNearRect(view->convertRectToView(view->bounds(), parent.get()), c.frame);

    // A finger just inside the turned corner lands on the view, one outside
    // its box on the superview.
    CGPoint inside = view->convertPointToView({1, 1}, parent.get());
    EXPECT_EQ(parent->hitTest(inside, nullptr), view);
    EXPECT_EQ(parent->hitTest({c.frame.minX() - 1, c.frame.minY() - 1}, nullptr), parent);
  }
}

TEST(UIViewTransformTest, SettingTheFrameOfATurnedViewSetsItsCenterAndUnturnedSize) {
  auto view = turnedBox({0, 0, 10, 10});
  view->setTransform(platform::CGAffineTransformMakeRotation(-M_PI / 2));
  // The turn must be set before this, so that the frame is taken as the box covered: its middle,
  // (375 / 2, 550 + 68 / 2), becomes the center, and the bounds get the sides swapped.
  view->setFrame({0, 550, 375, 68});
  EXPECT_EQ(view->frame(), CGRect(0, 550, 375, 68));
  EXPECT_EQ(view->bounds().size, (platform::CGSize{68, 375}));
  EXPECT_EQ(view->center(), (CGPoint{187.5, 584}));
  // Back to no transform: the unturned box about the same center.
  view->setTransform({});
  EXPECT_EQ(view->frame(), CGRect(153.5, 396.5, 68, 375));
}

TEST(UIViewTransformTest, TurnedSubviewsTakeTouchesAndConvertThroughEveryLevel) {
  // A table-like column turned to run across, with rows down its length.
  auto root = turnedBox({0, 0, 300, 100});
  auto strip = turnedBox({0, 0, 300, 60});
  strip->setTransform(platform::CGAffineTransformMakeRotation(-M_PI / 2));
  strip->setFrame({0, 20, 300, 60});  // bounds 60 x 300
  auto first = turnedBox({0, 0, 60, 100});
  auto second = turnedBox({0, 100, 60, 100});
  strip->addSubview(first);
  strip->addSubview(second);
  root->addSubview(strip);

  // Turned back a quarter, the strip's top row lies at its left end.
  EXPECT_EQ(root->hitTest({50, 50}, nullptr), first);
  // With this turn a strip point (x, y) lies at (y, 80 - x) in the root. The rows cover x from 0
  // to 100 and 100 to 200; from there to 300 only the strip is left to take the touch.
  EXPECT_EQ(root->hitTest({150, 50}, nullptr), second);
  EXPECT_EQ(root->hitTest({250, 50}, nullptr), strip);
  EXPECT_EQ(root->hitTest({150, 10}, nullptr), root);
  // A null view stands for the coordinates at the top of the hierarchy, here the root's. (150, 50)
  // is (30, 150) in the strip, and second starts 100 down it.
  CGPoint inSecond = second->convertPointFromView({150, 50}, nullptr);
  EXPECT_NEAR(inSecond.x, 30, 1e-9);
  EXPECT_NEAR(inSecond.y, 50, 1e-9);
  expectNearRect(first->convertRectToView(first->bounds(), root.get()), {0, 20, 100, 60});
}

TEST(UIViewTransformTest, ATurnedViewDrawsTurned) {
  auto root = turnedBox({0, 0, 40, 40}, UIColor::whiteColor());
  auto bar = turnedBox({0, 10, 40, 20});
  bar->addSubview(turnedBox({0, 0, 20, 20}, UIColor::colorWithRed(1, 0, 0)));
  bar->addSubview(turnedBox({20, 0, 20, 20}, UIColor::colorWithRed(0, 1, 0)));
  bar->setTransform(platform::CGAffineTransformMakeRotation(M_PI / 2));
  auto small = turnedBox({30, 30, 4, 4}, UIColor::colorWithRed(0, 0, 1));
  small->setTransform(platform::CGAffineTransformMakeScale(2, 2));
  // The order counts: the turned bar covers x 10 to 30 and small starts at 28, so (29, 29) lies in
  // both and is blue only because small is drawn last.
  root->addSubview(bar);
  root->addSubview(small);

  platform::UIGraphicsBeginImageContextWithOptions(root->bounds().size, false, 1);
  root->layer().renderInContext(*platform::UIGraphicsGetCurrentContext());
  auto image = platform::UIGraphicsGetImageFromCurrentImageContext();
  platform::UIGraphicsEndImageContext();
  ASSERT_TRUE(image && image->cgImage());
  const auto& pixels = *image->cgImage();
  // Turned clockwise, the red left half stands on top and green below it.
  EXPECT_TRUE(pixelIs(pixels, 20, 5, kRed));
  EXPECT_TRUE(pixelIs(pixels, 20, 35, kGreen));
  EXPECT_TRUE(pixelIs(pixels, 5, 20, kWhite));
  // Scaled twice about its center: 28 to 36.
  EXPECT_TRUE(pixelIs(pixels, 29, 29, kBlue));
  EXPECT_TRUE(pixelIs(pixels, 35, 35, kBlue));
  EXPECT_TRUE(pixelIs(pixels, 37, 37, kWhite));
}

}  // namespace
