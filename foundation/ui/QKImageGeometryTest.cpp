/*
 * Checks the placement rectangles as plain numbers, then draws, resizes, turns and mirrors small
 * bitmaps and reads pixels back. Turns and mirrors are followed by where the four coloured corners
 * of a 3 x 2 bitmap end up. Plain blue images serve where only the inked area matters.
 */
#include "foundation/ui/QKImageGeometry.h"

#include <gtest/gtest.h>

#include <numbers>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIGraphics.h"
#include "testing/PixelTestSupport.h"

using platform::CGRect;
using platform::CGSize;
using platform::UIColor;
using platform::UIImage;
using platform::UIViewContentMode;
using qktest::pixelIs;

namespace {

using namespace qktest::pixel;

// The corners image, mirrored, at the scale.
std::shared_ptr<UIImage> corners(double scale = 1) {
  // The mirrored flag and a scale other than 1 let a test tell values that were carried over from
  // defaults.
  return UIImage::imageWithCGImage(qktest::cornersCGImage(), scale,
                                   platform::UIImageOrientation::kUpMirrored);
}

// Blue, so that where it lands shows.
std::shared_ptr<UIImage> blank(int width, int height) {
  return qktest::solidImage({static_cast<double>(width), static_cast<double>(height)},
                            UIColor::colorWithRed(0, 0, 1));
}

// Casts without a range check, so the table can also hold a number that no case handles, such as
// 13.
UIViewContentMode mode(int value) {
  return static_cast<UIViewContentMode>(value);
}

TEST(QKImageGeometryTest, FittingByEveryMode) {
  const CGRect box{0, 0, 200, 200};
  const CGSize content{100, 50};
  struct Case {
    int mode;
    CGRect rect;
    CGSize size;
    CGRect fit;
  };
  // In the fourth row the content ratio 0.5 is below the frame ratio 2, so fit scales by height,
  // 100 / 100 = 1, and the 50 wide result starts at 100 - 25 = 75. Fill in the next row scales by
  // width, 200 / 50 = 4, and the 400 high result starts at 50 - 200 = -150.
  const Case cases[] = {
      {0, box, content, box},
      {1, box, content, {0, 50, 200, 100}},
      {2, box, content, {-100, 0, 400, 200}},
      {1, {0, 0, 200, 100}, {50, 100}, {75, 0, 50, 100}},  // taller content fits by height
      {2, {0, 0, 200, 100}, {50, 100}, {0, -150, 200, 400}},
      {3, box, content, box},
      {4, box, content, {50, 75, 100, 50}},
      {5, box, content, {50, 0, 100, 50}},
      {6, box, content, {50, 150, 100, 50}},
      {7, box, content, {0, 75, 100, 50}},
      {8, box, content, {100, 75, 100, 50}},
      {9, box, content, {0, 0, 100, 50}},
      {10, box, content, {100, 0, 100, 50}},
      {11, box, content, {0, 150, 100, 50}},
      {12, box, content, {100, 150, 100, 50}},
      {13, box, content, box},
      // A negative width is turned round first.
      {1, {200, 0, -200, 200}, content, {0, 50, 200, 100}},
      {0, {200, 0, -200, 200}, content, box},
      // Negative content sides count as positive.
      {4, box, {-100, -50}, {50, 75, 100, 50}},
      // Content wider than the rectangle hangs out on the left.
      {8, {0, 0, 50, 50}, content, {-50, 0, 100, 50}},
      // Too thin for the aspect modes: nothing at the centre; centre still places.
      {1, {0, 0, 100, 0.005}, content, {50, 0.0025, 0, 0}},
      {2, box, {0.005, 50}, {100, 100, 0, 0}},
      {4, {0, 0, 100, 0.005}, content, {0, -24.9975, 100, 50}},
  };
  for (const Case& c : cases) {
    const CGRect fit = qkRectFitWithContentMode(c.rect, c.size, mode(c.mode));
    // Compared with a tolerance because values such as 0.0025 - 25 needn't be exact in binary
    // floating point.
    EXPECT_NEAR(fit.origin.x, c.fit.origin.x, 1e-9) << "mode " << c.mode << " " << c.rect;
    EXPECT_NEAR(fit.origin.y, c.fit.origin.y, 1e-9) << "mode " << c.mode << " " << c.rect;
    EXPECT_NEAR(fit.size.width, c.fit.size.width, 1e-9) << "mode " << c.mode << " " << c.rect;
    EXPECT_NEAR(fit.size.height, c.fit.size.height, 1e-9) << "mode " << c.mode << " " << c.rect;
  }
}

TEST(QKImageGeometryTest, DrawInRectPlacesAndClips) {
  auto image = blank(4, 4);
  // Centre mode in a 2 x 2 rectangle: clipped, only the rectangle is inked.
  for (bool clips : {true, false}) {
    // Scale 1 makes a point one pixel, so the drawing coordinates can be used to read pixels back.
    platform::UIGraphicsBeginImageContextWithOptions({8, 8}, false, 1);
    // The rectangle's centre is (4, 4), so the 4 x 4 image covers 2 to 6 on both axes while the
    // rectangle covers 3 to 5. Pixel (2, 2) is in the image but outside the rectangle and tells
    // the two runs apart; (1, 1) is outside both.
    qk_drawInRect(*image, {3, 3, 2, 2}, UIViewContentMode::Center, clips);
    auto drawn = platform::UIGraphicsGetImageFromCurrentImageContext();
    platform::UIGraphicsEndImageContext();
    EXPECT_TRUE(pixelIs(*drawn->cgImage(), 3, 3, kBlue));
    EXPECT_TRUE(pixelIs(*drawn->cgImage(), 2, 2, clips ? 0 : kBlue)) << clips;
    EXPECT_TRUE(pixelIs(*drawn->cgImage(), 1, 1, 0)) << clips;
  }
}

TEST(QKImageGeometryTest, DrawInRectWithoutContextOrRoomDrawsNothing) {
  // A context left open by another test would let the calls below draw, and they would no longer
  // test the case without one.
  ASSERT_FALSE(platform::UIGraphicsGetCurrentContext());
  qk_drawInRect(*blank(2, 2), {0, 0, 10, 10}, UIViewContentMode::Center, true);
  qk_drawInRect(*blank(2, 2), {0, 0, 10, 10}, UIViewContentMode::Center, false);

  platform::UIGraphicsBeginImageContext({4, 4});
  // A height of 0.001 is under the 0.01 limit of the aspect modes, so the fit is empty and drawing
  // stops there although a context exists.
  qk_drawInRect(*blank(2, 2), {0, 0, 4, 0.001}, UIViewContentMode::ScaleAspectFit, true);
  auto drawn = platform::UIGraphicsGetImageFromCurrentImageContext();
  platform::UIGraphicsEndImageContext();
  EXPECT_FALSE(qktest::anyInk(*drawn->cgImage(), 0, 0, 4, 4));
}

TEST(QKImageGeometryTest, ResizeStretchesOrPlacesAtTheImageScale) {
  // The size is in points: 3 x 2 at scale 2 makes 6 x 4 pixels.
  auto stretched = qk_imageByResizeToSize(*corners(2), {3, 2});
  ASSERT_TRUE(stretched);
  EXPECT_EQ(stretched->scale(), 2);
  EXPECT_EQ(stretched->cgImage()->width(), 6);
  EXPECT_EQ(stretched->cgImage()->height(), 4);

  // The 2 x 2 image covers pixels 0 and 1 on each axis, so (1, 1) is its last pixel and (2, 2) is
  // already bare canvas.
  auto placed = qk_imageByResizeToSize(*blank(2, 2), {4, 4}, UIViewContentMode::TopLeft);
  ASSERT_TRUE(placed);
  EXPECT_TRUE(pixelIs(*placed->cgImage(), 1, 1, kBlue));
  EXPECT_TRUE(pixelIs(*placed->cgImage(), 2, 2, 0));

  for (CGSize size : {CGSize{0, 4}, CGSize{4, -1}}) {
    EXPECT_FALSE(qk_imageByResizeToSize(*blank(2, 2), size)) << size;
    EXPECT_FALSE(qk_imageByResizeToSize(*blank(2, 2), size, UIViewContentMode::Center)) << size;
  }
}

// The expected bitmap size in pixels, and the x and y at which each coloured corner should be
// found.
struct Corners {
  int width, height;
  int red[2], green[2], blue[2], white[2];
};

// The fatal size checks leave this function before a pixel is read at a position the bitmap may
// not have. They end only this helper, not the test that called it, and they require it to return
// void.
void expectCorners(const UIImage& image, const Corners& c, const char* what) {
  const auto& cg = *image.cgImage();
  ASSERT_EQ(cg.width(), c.width) << what;
  ASSERT_EQ(cg.height(), c.height) << what;
  EXPECT_TRUE(pixelIs(cg, c.red[0], c.red[1], kRed, 2)) << what;
  EXPECT_TRUE(pixelIs(cg, c.green[0], c.green[1], kGreen, 2)) << what;
  EXPECT_TRUE(pixelIs(cg, c.blue[0], c.blue[1], kBlue, 2)) << what;
  EXPECT_TRUE(pixelIs(cg, c.white[0], c.white[1], kWhite, 2)) << what;
}

TEST(QKImageGeometryTest, TurnsAndMirrorsMoveTheCorners) {
  auto image = corners(2);
  struct Case {
    const char* what;
    std::shared_ptr<UIImage> result;
    Corners corners;
  };
  // Red starts at (0, 0), green at (2, 0), blue at (0, 1) and white at (2, 1). A left turn sends
  // (x, y) to (y, 2 - x), so red goes to (0, 2) and green to (0, 0). A right turn sends it to (1 -
  // y, x), so red goes to (1, 0) and green to (1, 2).
  const Case cases[] = {
      {"left 90", qk_imageByRotateLeft90(*image), {2, 3, {0, 2}, {0, 0}, {1, 2}, {1, 0}}},
      {"right 90", qk_imageByRotateRight90(*image), {2, 3, {1, 0}, {1, 2}, {0, 0}, {0, 2}}},
      {"180", qk_imageByRotate180(*image), {3, 2, {2, 1}, {0, 1}, {2, 0}, {0, 0}}},
      {"vertical", qk_imageByFlipVertical(*image), {3, 2, {0, 1}, {2, 1}, {0, 0}, {2, 0}}},
      {"horizontal", qk_imageByFlipHorizontal(*image), {3, 2, {2, 0}, {0, 0}, {2, 1}, {0, 1}}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(c.result) << c.what;
    expectCorners(*c.result, c.corners, c.what);
    // The scale and the orientation flag come along unchanged.
    EXPECT_EQ(c.result->scale(), 2) << c.what;
    EXPECT_EQ(c.result->imageOrientation(), platform::UIImageOrientation::kUpMirrored) << c.what;
  }
}

// Equal sizes are required first, which keeps the reads inside both bitmaps. Scale and orientation
// aren't compared.
bool samePixels(const UIImage& a, const UIImage& b) {
  const auto& x = *a.cgImage();
  const auto& y = *b.cgImage();
  if (x.width() != y.width() || x.height() != y.height()) return false;
  for (int row = 0; row < x.height(); ++row) {
    for (int column = 0; column < x.width(); ++column) {
      if (x.pixelAt(column, row) != y.pixelAt(column, row)) return false;
    }
  }
  return true;
}

TEST(QKImageGeometryTest, MirrorsComposeAsExpected) {
  auto image = corners();
  // Exact equality can be asked for because mirroring moves whole pixels and blends none.
  EXPECT_TRUE(samePixels(*qk_imageByFlipHorizontal(*qk_imageByFlipHorizontal(*image)), *image));
  EXPECT_TRUE(samePixels(*qk_imageByRotate180(*image),
                         *qk_imageByFlipHorizontal(*qk_imageByFlipVertical(*image))));
}

TEST(QKImageGeometryTest, RotationSizes) {
  auto image = blank(300, 200);
  auto left = qk_imageByRotateLeft90(*image);
  EXPECT_EQ(left->cgImage()->width(), 200);
  EXPECT_EQ(left->cgImage()->height(), 300);

  auto fitted = qk_imageByRotate(*image, std::numbers::pi / 4, true);
  EXPECT_EQ(fitted->cgImage()->width(), 353);  // (300 + 200) / sqrt(2), cut to whole pixels
  EXPECT_EQ(fitted->cgImage()->height(), 353);

  // The canvas corner is 150 across and 100 up from the centre. Measured along the turned
  // picture's height that is 250 / sqrt(2), about 177, past its half height of 100, so the corner
  // stays bare.
  auto cut = qk_imageByRotate(*image, std::numbers::pi / 4, false);
  EXPECT_EQ(cut->cgImage()->width(), 300);
  EXPECT_EQ(cut->cgImage()->height(), 200);
  EXPECT_TRUE(pixelIs(*cut->cgImage(), 150, 100, kBlue));
  EXPECT_TRUE(pixelIs(*cut->cgImage(), 0, 0, 0)) << "the corner is outside the turned picture";
  EXPECT_TRUE(pixelIs(*cut->cgImage(), 299, 199, 0));
}

TEST(QKImageGeometryTest, PositiveAnglesTurnCounterClockwise) {
  // A small turn lifts the right end of a wide bar: its top right corner
  // area gains ink while the bottom right loses some.
  auto context = platform::CGBitmapContextCreate(40, 10);
  context->setFillColor(UIColor::colorWithRed(0, 0, 1));
  // The bar fills rows 3 to 6 and leaves three empty rows above and below, so ink in the top rows
  // can only come from the turn.
  context->fillRect({0, 3, 40, 4});
  auto bar = UIImage::imageWithCGImage(platform::CGBitmapContextCreateImage(*context));
  // At 17 pixels right of the centre, 0.2 radians lifts the bar's middle by 17 * tan(0.2), about
  // 3.4, from y 5 to about 1.6. A clockwise turn would ink the bottom right instead and fail both
  // checks.
  auto turned = qk_imageByRotate(*bar, 0.2, false);
  EXPECT_TRUE(qktest::anyInk(*turned->cgImage(), 34, 0, 40, 2));
  EXPECT_FALSE(qktest::anyInk(*turned->cgImage(), 34, 8, 40, 10));
}

}  // namespace
