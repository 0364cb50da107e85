/*
 * Exercises the stack of drawing contexts by beginning, pushing, reading and ending contexts and
 * then checking what is current and which pixels were set. Nothing is mocked: results are read
 * back as images, so the bitmap size, the point to pixel scale and the image snapshot are tested
 * together. The stack belongs to the thread and outlives a test, so each test here ends or pops
 * what it began. The main screen scale is shared as well, and the fixture guards it.
 */
#include "platform/graphics/UIGraphics.h"

#include <gtest/gtest.h>

#include <thread>

#include "platform/graphics/UIImage.h"
#include "testing/PixelTestSupport.h"

namespace platform {
namespace {

using qktest::pixelIs;

// Puts the main screen scale back after each test.
class UIGraphicsTest : public ::testing::Test {
 protected:
  qktest::SavedScreenScale savedScale_;
};

// Each row is begun, read and ended with nothing drawn, so the image shows just the chosen size.
// For 0.5 points at scale 2 the product is 1 pixel, while 10.2 at scale 1 rounds up to 11.
TEST_F(UIGraphicsTest, ImageContextHasPointSizeTimesScalePixels) {
  struct Case {
    CGSize size;
    CGFloat scale;
    CGFloat screen;
    int pixelWidth, pixelHeight;
    CGFloat imageScale;
  };
  const Case cases[] = {
      {{10, 5}, 1, 2, 10, 5, 1},   {{10, 5}, 2, 1, 20, 10, 2},
      {{10, 5}, 3, 1, 30, 15, 3},  {{10, 5}, 0, 3, 30, 15, 3},   // 0: the main screen's
      {{0.5, 0.5}, 2, 1, 1, 1, 2}, {{10.2, 1}, 1, 1, 11, 1, 1},  // partial pixels round up
  };
  for (const Case& c : cases) {
    setGraphicsMainScreenScale(c.screen);
    UIGraphicsBeginImageContextWithOptions(c.size, false, c.scale);
    auto image = UIGraphicsGetImageFromCurrentImageContext();
    UIGraphicsEndImageContext();
    ASSERT_TRUE(image) << c.size << " x" << c.scale;
    EXPECT_EQ(image->cgImage()->width(), c.pixelWidth) << c.size << " x" << c.scale;
    EXPECT_EQ(image->cgImage()->height(), c.pixelHeight) << c.size << " x" << c.scale;
    // The image carries the resolved scale: a requested 0 with a screen of 3 reads back as 3, not
    // 0.
    EXPECT_EQ(image->scale(), c.imageScale);
  }
}

// At scale 2 the one-point square at (1, 1) covers pixels 2 and 3 both ways. Pixels 1 and 4 are
// its nearest neighbours on the diagonal and must stay transparent.
TEST_F(UIGraphicsTest, DrawingInAnImageContextIsInPoints) {
  UIGraphicsBeginImageContextWithOptions({4, 4}, false, 2);
  auto context = UIGraphicsGetCurrentContext();
  ASSERT_TRUE(context);
  context->setFillColor(UIColor::colorWithRed(1, 0, 0));
  context->fillRect({1, 1, 1, 1});
  auto image = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  EXPECT_EQ(image->size(), CGSizeMake(4, 4));
  EXPECT_TRUE(pixelIs(*image->cgImage(), 2, 2, 0xFFFF0000));
  EXPECT_TRUE(pixelIs(*image->cgImage(), 3, 3, 0xFFFF0000));
  EXPECT_TRUE(pixelIs(*image->cgImage(), 1, 1, 0));
  EXPECT_TRUE(pixelIs(*image->cgImage(), 4, 4, 0));
}

// The sizes differ, 1 and 2 points, so the snapshot tells which context is on top.
TEST_F(UIGraphicsTest, ContextsNestAndEndInOrder) {
  EXPECT_FALSE(UIGraphicsGetCurrentContext());
  UIGraphicsBeginImageContext({1, 1});
  auto outer = UIGraphicsGetCurrentContext();
  UIGraphicsBeginImageContext({2, 2});
  auto inner = UIGraphicsGetCurrentContext();
  EXPECT_NE(outer, inner);
  EXPECT_EQ(UIGraphicsGetImageFromCurrentImageContext()->size(), CGSizeMake(2, 2));
  UIGraphicsEndImageContext();
  EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
  UIGraphicsEndImageContext();
  EXPECT_FALSE(UIGraphicsGetCurrentContext());
  EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());
  UIGraphicsEndImageContext();  // one too many: nothing happens
}

TEST_F(UIGraphicsTest, EmptySizeGivesNoContextButBalances) {
  UIGraphicsBeginImageContext({1, 1});
  auto outer = UIGraphicsGetCurrentContext();
  // A zero width, a zero height and a negative width all count as empty. Each still takes a place
  // on the stack, so its End must uncover the outer context and not remove it.
  for (CGSize size : {CGSize{0, 10}, CGSize{10, 0}, CGSize{-1, 5}}) {
    UIGraphicsBeginImageContextWithOptions(size, false, 1);
    EXPECT_FALSE(UIGraphicsGetCurrentContext()) << size;
    EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext()) << size;
    UIGraphicsEndImageContext();
    EXPECT_EQ(UIGraphicsGetCurrentContext(), outer);
  }
  UIGraphicsEndImageContext();
}

// A pushed context can be drawn in but gives no image, and only the matching pop removes it.
TEST_F(UIGraphicsTest, PushedContextIsCurrentUntilPopped) {
  auto context = CGBitmapContextCreate(1, 1);
  UIGraphicsPushContext(context);
  EXPECT_EQ(UIGraphicsGetCurrentContext(), context);
  EXPECT_FALSE(UIGraphicsGetImageFromCurrentImageContext());
  UIGraphicsEndImageContext();  // not an image context: stays
  EXPECT_EQ(UIGraphicsGetCurrentContext(), context);
  UIGraphicsPopContext();
  EXPECT_FALSE(UIGraphicsGetCurrentContext());
}

TEST_F(UIGraphicsTest, EachThreadHasItsOwnStack) {
  UIGraphicsBeginImageContext({1, 1});
  // Starts as true so that the test passes only if the other thread really ran and saw no context.
  // The join comes before the read, which keeps the two accesses from racing.
  bool otherSawContext = true;
  std::thread([&] { otherSawContext = UIGraphicsGetCurrentContext() != nullptr; }).join();
  UIGraphicsEndImageContext();
  EXPECT_FALSE(otherSawContext);
}

// Zero and negative scales leave the last valid value, 3, in place.
TEST_F(UIGraphicsTest, MainScreenScaleIgnoresNonsense) {
  setGraphicsMainScreenScale(3);
  setGraphicsMainScreenScale(0);
  setGraphicsMainScreenScale(-2);
  EXPECT_EQ(graphicsMainScreenScale(), 3);
}

}  // namespace
}  // namespace platform
