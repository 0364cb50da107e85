/*
 * Checks drawing by its outcome: a test makes small bitmap contexts, draws into them and compares
 * single pixels of a copy taken through snapshot(). Because the copy is separate from the bitmap,
 * it has to be taken after the last drawing it should show. Probes sit on both sides of an edge
 * where position matters, so a shape shifted by one pixel fails. Pixels nothing has touched are
 * expected to stay transparent.
 */
#include "platform/graphics/CGContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>

#include "testing/PixelTestSupport.h"

namespace platform {
namespace {

using qktest::pixelIs;

using namespace qktest::pixel;

const UIColor red = UIColor::colorWithRed(1, 0, 0);
const UIColor blue = UIColor::colorWithRed(0, 0, 1);
const UIColor green = UIColor::colorWithRed(0, 1, 0);

std::shared_ptr<CGImage> snapshot(CGContext& context) {
  auto image = CGBitmapContextCreateImage(context);
  EXPECT_TRUE(image);
  return image;
}

TEST(CGContextTest, BitmapContextStartsTransparentAndRefusesEmptySizes) {
  auto context = CGBitmapContextCreate(3, 2);
  ASSERT_TRUE(context);
  EXPECT_EQ(context->bitmapWidth(), 3);
  EXPECT_EQ(context->bitmapHeight(), 2);
  // Three pixels of 4 bytes need 12; Cairo may pad the row, so the exact stride is left open.
  EXPECT_GE(context->bitmapBytesPerRow(), 12u);
  EXPECT_TRUE(pixelIs(*snapshot(*context), 2, 1, kClear));

  EXPECT_FALSE(CGBitmapContextCreate(0, 5));
  EXPECT_FALSE(CGBitmapContextCreate(5, -1));
}

TEST(CGContextTest, FillRectCoversExactlyItsPixelsFromTheTopLeft) {
  auto context = CGBitmapContextCreate(10, 10);
  context->setFillColor(red);
  // Covers x 2 to 5 and y 3 to 7. The probes take the first and last covered pixels and their
  // neighbours just outside.
  context->fillRect({2, 3, 4, 5});
  auto image = snapshot(*context);
  EXPECT_TRUE(pixelIs(*image, 2, 3, kRed));
  EXPECT_TRUE(pixelIs(*image, 5, 7, kRed));
  EXPECT_TRUE(pixelIs(*image, 1, 3, kClear));
  EXPECT_TRUE(pixelIs(*image, 6, 3, kClear));
  EXPECT_TRUE(pixelIs(*image, 2, 2, kClear));
  EXPECT_TRUE(pixelIs(*image, 2, 8, kClear));
}

// Cairo would stop drawing into a context for good, its bitmap answering no
// pixels, once its matrix held a NaN or could not be inverted: such a
// change is not made, and the context draws on as it was.
TEST(CGContextTest, ATransformOfNoFiniteOrInvertibleResultIsNotMade) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  const struct {
    const char* name;
    std::function<void(CGContext&)> change;
  } cases[] = {
      {"translate by NaN", [=](CGContext& c) { c.translateCTM(nan, 287); }},
      {"translate by infinity", [=](CGContext& c) { c.translateCTM(0, inf); }},
      {"scale by 0", [](CGContext& c) { c.scaleCTM(0, 1); }},
      {"scale by NaN", [=](CGContext& c) { c.scaleCTM(nan, nan); }},
      {"scale to nothing",
       [](CGContext& c) {
         // Neither factor is 0, but the determinant of one such scale is 1e-400, which a double
         // rounds to 0; the product of both factors would be 0 as well.
         c.scaleCTM(1e-200, 1e-200);
         c.scaleCTM(1e-200, 1e-200);
       }},
      {"rotate by infinity", [=](CGContext& c) { c.rotateCTM(inf); }},
      {"concatenate NaN",
       [=](CGContext& c) {
         c.concatCTM({1, 0, 0, 1, nan, 0});
       }},
      {"concatenate a singular one",
       [](CGContext& c) {
         // The determinant is 1 * 4 - 2 * 2 = 0, though every entry is finite.
         c.concatCTM({1, 2, 2, 4, 0, 0});
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto context = CGBitmapContextCreate(10, 10);
    ASSERT_TRUE(context);
    // The change is made inside a saved state, so the restore below is tried as well. The fill
    // must still land at (2, 3), which shows that no part of the change was kept.
    context->saveGState();
    c.change(*context);
    context->setFillColor(red);
    context->fillRect({2, 3, 4, 5});
    context->restoreGState();
    // ASSERT leaves the test body, so a context without pixels ends the test before the snapshot
    // is dereferenced.
    ASSERT_TRUE(context->bitmapData());
    auto image = snapshot(*context);
    EXPECT_TRUE(pixelIs(*image, 2, 3, kRed));
    EXPECT_TRUE(pixelIs(*image, 1, 3, kClear));
  }
}

TEST(CGContextTest, TranslucentFillIsPremultiplied) {
  auto context = CGBitmapContextCreate(1, 1);
  context->setFillColor(UIColor::colorWithRed(1, 0, 0, 0.5));
  context->fillRect({0, 0, 1, 1});
  // Half of 255 is 127.5, so alpha and the premultiplied red both come to about 0x80; without
  // premultiplication red would be 0xFF.
  EXPECT_TRUE(pixelIs(*snapshot(*context), 0, 0, 0x80800000, 1));
  EXPECT_NEAR(snapshot(*context)->colorAt(0, 0).red(), 1, 0.01);
}

TEST(CGContextTest, ClipLimitsDrawingUntilRestored) {
  auto context = CGBitmapContextCreate(10, 10);
  context->saveGState();
  context->clipToRect({0, 0, 5, 10});
  context->setFillColor(red);
  context->fillRect({0, 0, 10, 10});
  // Asked before the restore, while the clip is still in force.
  EXPECT_EQ(context->getClipBoundingBox(), CGRect(0, 0, 5, 10));
  context->restoreGState();
  auto clipped = snapshot(*context);
  EXPECT_TRUE(pixelIs(*clipped, 4, 5, kRed));
  EXPECT_TRUE(pixelIs(*clipped, 5, 5, kClear));

  // The restore took back the clip and the colour.
  context->fillRect({0, 0, 10, 10});
  // Black is the fill colour a new context starts with, and x = 9 lay outside the clip, so this
  // pixel needs both to be back.
  EXPECT_TRUE(pixelIs(*snapshot(*context), 9, 5, 0xFF000000));
}

TEST(CGContextTest, RestoreBringsBackColoursTransformAndAlpha) {
  auto context = CGBitmapContextCreate(4, 1);
  context->setFillColor(blue);
  context->saveGState();
  context->setFillColor(red);
  // Each change would show if it outlived the restore: alpha 0 would draw nothing, the translation
  // would put the square at x = 2, and the fill would be red.
  context->setAlpha(0);
  context->translateCTM(2, 0);
  context->restoreGState();
  context->fillRect({0, 0, 1, 1});
  auto image = snapshot(*context);
  EXPECT_TRUE(pixelIs(*image, 0, 0, kBlue));
  EXPECT_TRUE(pixelIs(*image, 2, 0, kClear));
  EXPECT_TRUE(context->getCTM().isIdentity());
}

TEST(CGContextTest, UnbalancedRestoreKeepsTheContextUsable) {
  auto context = CGBitmapContextCreate(1, 1);
  // Nothing has been saved, so there is no state to go back to; the fill afterwards must still
  // work.
  context->restoreGState();
  context->setFillColor(red);
  context->fillRect({0, 0, 1, 1});
  EXPECT_TRUE(pixelIs(*snapshot(*context), 0, 0, kRed));
}

TEST(CGContextTest, TransformsMoveScaleAndTurnClockwise) {
  auto context = CGBitmapContextCreate(10, 10);
  context->setFillColor(red);
  // The call made last acts on a point first: the corner (2, 1) is scaled to (4, 2), turned to
  // (-2, 4) and moved to (3, 9). The fill therefore covers x 3 to 4 and y 5 to 8.
  context->translateCTM(5, 5);
  context->rotateCTM(std::numbers::pi / 2);  // x now points down
  context->scaleCTM(2, 2);
  context->fillRect({0, 0, 2, 1});
  auto image = snapshot(*context);
  // (0..4) along x became (5, 5..9) down the column; y's (0..2) went left.
  EXPECT_TRUE(pixelIs(*image, 4, 8, kRed));
  EXPECT_TRUE(pixelIs(*image, 3, 6, kRed));
  EXPECT_TRUE(pixelIs(*image, 6, 6, kClear));
  EXPECT_TRUE(pixelIs(*image, 4, 4, kClear));
}

TEST(CGContextTest, FillAndStrokeUseTheirOwnColours) {
  auto context = CGBitmapContextCreate(20, 20);
  context->setShouldAntialias(false);
  context->setFillColor(red);
  context->setStrokeColor(blue);
  // The stroke is centred on the outline: at the left edge, x = 5, a width of 2 reaches from 4 to
  // 6. Pixel 5 is also inside the fill, so its blue shows that the stroke is painted after the
  // fill.
  context->setLineWidth(2);
  context->addRect({5, 5, 10, 10});
  context->drawPath(CGPathDrawingMode::kFillStroke);
  auto image = snapshot(*context);
  EXPECT_TRUE(pixelIs(*image, 10, 10, kRed));
  EXPECT_TRUE(pixelIs(*image, 5, 10, kBlue));
  EXPECT_TRUE(pixelIs(*image, 4, 10, kBlue));
  EXPECT_TRUE(pixelIs(*image, 2, 10, kClear));
  // Drawing uses up the path, so the next shape starts from an empty one.
  EXPECT_TRUE(context->isPathEmpty());
}

TEST(CGContextTest, ArcsAndEllipsesFillTheirShape) {
  auto context = CGBitmapContextCreate(20, 20);
  context->setFillColor(green);
  context->addEllipseInRect({0, 0, 20, 10});
  // This also clears the path. If the ellipse stayed in it, the blue fill below would paint over
  // the green probed at (10, 5).
  context->fillPath();
  context->setFillColor(blue);
  // The lower half circle of radius 4 around (10, 15): from 0 to pi by growing
  // angles, clockwise on screen.
  context->moveToPoint(14, 15);
  // The start point is (10 + 4, 15), where the path was just moved. Halfway, at pi / 2, the arc is
  // at (10, 19), below the centre, so y = 17 is filled and y = 12 is not.
  context->addArc(10, 15, 4, 0, std::numbers::pi, false);
  context->closePath();
  context->fillPath();
  auto image = snapshot(*context);
  EXPECT_TRUE(pixelIs(*image, 10, 5, kGreen));
  EXPECT_TRUE(pixelIs(*image, 0, 0, kClear));  // outside the ellipse's curve
  EXPECT_TRUE(pixelIs(*image, 10, 17, kBlue));
  EXPECT_TRUE(pixelIs(*image, 10, 12, kClear));
}

TEST(CGContextTest, AFullTurnIsACircleAndTheOtherWayRoundNothing) {
  for (bool clockwise : {false, true}) {
    auto context = CGBitmapContextCreate(20, 20);
    context->setFillColor(blue);
    context->addArc(10, 10, 8, 0, 2 * std::numbers::pi, clockwise);
    context->fillPath();
    auto image = snapshot(*context);
    // From 0 to 2 pi the way of shrinking angles comes back at once: an empty arc.
    EXPECT_EQ(pixelIs(*image, 10, 10, kBlue), !clockwise) << clockwise;
    // A second probe near the top, still within the radius of 8, so that a lower half circle
    // cannot pass for a full one.
    EXPECT_EQ(pixelIs(*image, 10, 3, kBlue), !clockwise) << clockwise;
    EXPECT_TRUE(pixelIs(*image, 1, 1, kClear));
  }
}

TEST(CGContextTest, RectDrawingLeavesTheCurrentPathAlone) {
  auto context = CGBitmapContextCreate(10, 10);
  context->addRect({0, 0, 2, 2});
  context->setFillColor(blue);
  // Were this rectangle added to the pending path, the later red fill would cover it and (9, 9)
  // would not stay blue.
  context->fillRect({8, 8, 2, 2});
  context->clipToRect({0, 0, 10, 10});
  EXPECT_FALSE(context->isPathEmpty());
  context->setFillColor(red);
  context->fillPath();
  auto image = snapshot(*context);
  EXPECT_TRUE(pixelIs(*image, 1, 1, kRed));
  EXPECT_TRUE(pixelIs(*image, 9, 9, kBlue));
}

TEST(CGContextTest, DrawImageScalesItUprightIntoTheRect) {
  // A 2 x 1 bitmap: red on the left, blue on the right.
  auto source = CGBitmapContextCreate(2, 1);
  source->setFillColor(red);
  source->fillRect({0, 0, 1, 1});
  source->setFillColor(blue);
  source->fillRect({1, 0, 1, 1});
  auto image = snapshot(*source);

  auto context = CGBitmapContextCreate(8, 8);
  // Without interpolation the border between the two source pixels stays sharp, so columns 3 and 4
  // can be compared with pure colours.
  context->setInterpolationQuality(CGInterpolationQuality::kNone);
  // Each source pixel becomes a 4 x 4 block: red in columns 0 to 3, blue in 4 to 7, both in rows 4
  // to 7.
  context->drawImage({0, 4, 8, 4}, *image);
  auto drawn = snapshot(*context);
  EXPECT_TRUE(pixelIs(*drawn, 0, 4, kRed));
  EXPECT_TRUE(pixelIs(*drawn, 3, 7, kRed));
  EXPECT_TRUE(pixelIs(*drawn, 4, 4, kBlue));
  EXPECT_TRUE(pixelIs(*drawn, 7, 7, kBlue));
  EXPECT_TRUE(pixelIs(*drawn, 0, 3, kClear));
}

TEST(CGContextTest, AntialiasingNeedsBothFlags) {
  struct Case {
    bool allows;
    bool should;
    bool soft;
  };
  for (const Case& c :
       {Case{true, true, true}, Case{false, true, false}, Case{true, false, false}}) {
    auto context = CGBitmapContextCreate(4, 4);
    context->setAllowsAntialiasing(c.allows);
    context->setShouldAntialias(c.should);
    context->setFillColor(red);
    // The rectangle covers 0.5 * 0.5 = a quarter of pixel (0, 0). Soft edges give it an alpha of
    // about 64, hard ones either 0 or 255.
    context->fillRect({0.5, 0.5, 2, 2});
    const uint32_t alpha = snapshot(*context)->pixelAt(0, 0) >> 24;
    EXPECT_EQ(alpha > 0 && alpha < 255, c.soft) << c.allows << c.should << " alpha " << alpha;
  }
}

TEST(CGContextTest, ClearRectMakesPixelsTransparent) {
  auto context = CGBitmapContextCreate(4, 1);
  context->setFillColor(red);
  context->fillRect({0, 0, 4, 1});
  // Clears x 1 and 2 only; the red on both sides must survive.
  context->clearRect({1, 0, 2, 1});
  auto image = snapshot(*context);
  EXPECT_TRUE(pixelIs(*image, 0, 0, kRed));
  EXPECT_TRUE(pixelIs(*image, 1, 0, kClear));
  EXPECT_TRUE(pixelIs(*image, 3, 0, kRed));
}

TEST(CGContextTest, WrittenBitmapPixelsShowInTheImage) {
  auto context = CGBitmapContextCreate(2, 2);
  uint8_t* data = context->bitmapData();
  ASSERT_NE(data, nullptr);
  const uint32_t green32 = kGreen;
  // One row down and 4 bytes along is pixel (1, 1). The value is copied in host byte order, which
  // is how ARGB32 stores a pixel.
  std::memcpy(data + context->bitmapBytesPerRow() + 4, &green32, 4);
  // Cairo does not notice writes made directly to memory, so it is told before the pixels are read
  // through it.
  context->markDirty();
  EXPECT_TRUE(pixelIs(*snapshot(*context), 1, 1, kGreen));
}

}  // namespace
}  // namespace platform
