/*
 * Checks the image helpers of QKUnity by reading single pixels of their results. The source images
 * have a red left half and a blue right half, so the colour at a column tells how the source was
 * scaled and shifted. Loading is tested with real files in a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "foundation/util/QKUnity.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "platform/ui/UIImageView.h"
#include "testing/Files.h"

namespace {

namespace fs = std::filesystem;
using platform::CGImage;
using platform::UIColor;
using platform::UIImage;

// Components of 0 and 1 survive the conversion to 8-bit pixels exactly, so the tests can compare
// colours for equality.
const UIColor kRed = UIColor::colorWithRed(1, 0, 0);
const UIColor kBlue = UIColor::colorWithRed(0, 0, 1);

// An image of the pixel size with its left and right halves filled.
std::shared_ptr<UIImage> halves(int width, int height, const UIColor& left, const UIColor& right) {
  // The image must be taken while this context is current, and the begin needs its matching end,
  // since contexts are stacked. Scale 1 makes the given sizes pixel sizes.
  platform::UIGraphicsBeginImageContextWithOptions({double(width), double(height)}, false, 1);
  auto context = platform::UIGraphicsGetCurrentContext();
  context->setFillColor(left);
  context->fillRect({0, 0, width / 2.0, double(height)});
  context->setFillColor(right);
  context->fillRect({width / 2.0, 0, width / 2.0, double(height)});
  auto image = platform::UIGraphicsGetImageFromCurrentImageContext();
  platform::UIGraphicsEndImageContext();
  return image;
}

TEST(QKUnityImagesTest, ADiscOfTheColourAtTheScreensScale) {
  // scaleToSize and image draw at a fixed scale of 1, so this setting matters to createImageColor
  // alone.
  platform::setGraphicsMainScreenScale(2);
  auto image = QKUnity::createImageColor(kRed, 20, 20);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), (platform::CGSize{20, 20}));
  EXPECT_EQ(image->scale(), 2);
  const CGImage& pixels = *image->cgImage();
  ASSERT_EQ(pixels.width(), 40);
  // In pixels the disc has its centre at (20, 20) and a radius of 20. (20, 2) lies about 18 away
  // and is filled, while (1, 1) lies about 26 away.
  EXPECT_EQ(pixels.colorAt(20, 20), kRed);
  EXPECT_EQ(pixels.colorAt(20, 2), kRed);
  // The top byte of a pixel is its alpha.
  EXPECT_EQ(pixels.pixelAt(1, 1) >> 24, 0u);  // outside the disc
  EXPECT_EQ(pixels.pixelAt(38, 38) >> 24, 0u);
}

TEST(QKUnityImagesTest, ScalingIgnoresTheAspectRatio) {
  auto scaled = QKUnity::scaleToSize(halves(4, 2, kRed, kBlue), {10, 10});
  ASSERT_TRUE(scaled);
  EXPECT_EQ(scaled->size(), (platform::CGSize{10, 10}));
  EXPECT_EQ(scaled->scale(), 1);
  // Stretching 4 by 2 to 10 by 10 makes each half 5 columns wide: column 1 is red and column 8
  // blue.
  EXPECT_EQ(scaled->cgImage()->colorAt(1, 9), kRed);
  EXPECT_EQ(scaled->cgImage()->colorAt(8, 0), kBlue);
  EXPECT_FALSE(QKUnity::scaleToSize(nullptr, {10, 10}));
}

TEST(QKUnityImagesTest, CentredImagesCoverTheSizeAndCutTheOverhang) {
  fs::path folder = platform::AppDirectories::tmp() / "QKUnityImagesTest";
  fs::create_directories(folder);
  fs::path file = folder / "wide.png";
  // 40 x 20: red, then blue, each 20 wide. Into 20 x 20 it is scaled by 1 and
  // shifted left by 10, so the middle 20 columns show.
  std::vector<uint8_t> png = platform::UIImagePNGRepresentation(*halves(40, 20, kRed, kBlue));
  // PNG data contains zero bytes, so the string is built from an iterator pair; a bare pointer
  // would stop at the first zero.
  qktest::writeFile(file, std::string(png.begin(), png.end()));

  auto centred = QKUnity::image(file.string(), {20, 20});
  ASSERT_TRUE(centred);
  EXPECT_EQ(centred->size(), (platform::CGSize{20, 20}));
  // Column 2 shows source column 12, in the red half, and column 17 shows source column 27, in the
  // blue half.
  EXPECT_EQ(centred->cgImage()->colorAt(2, 10), kRed);
  EXPECT_EQ(centred->cgImage()->colorAt(17, 10), kBlue);
  EXPECT_EQ(centred->cgImage()->pixelAt(0, 0) >> 24, 0xffu);  // covered to the corners

  // Scaled up: 40 x 20 into 80 x 80 is scaled by 4, shown from column 10 of 40.
  auto tall = QKUnity::image(file.string(), {80, 80});
  ASSERT_TRUE(tall);
  // Column 30 comes from source column 10 + 30 / 4 = 17.5 and column 50 from 22.5, on either side
  // of the seam at 20.
  EXPECT_EQ(tall->cgImage()->colorAt(30, 40), kRed);
  EXPECT_EQ(tall->cgImage()->colorAt(50, 40), kBlue);

  // A file that does not decode and a path without a file give the same null.
  qktest::writeFile(folder / "text.png", "not an image");
  EXPECT_FALSE(QKUnity::image((folder / "text.png").string(), {20, 20}));
  EXPECT_FALSE(QKUnity::image((folder / "missing.png").string(), {20, 20}));
  fs::remove_all(folder);
}

TEST(QKUnityImagesTest, AnImageViewThatPlays) {
  std::vector<std::shared_ptr<UIImage>> frames = {halves(2, 2, kRed, kRed),
                                                  halves(2, 2, kBlue, kBlue)};
  auto view = QKUnity::animatedImageViewWithFrame({1, 2, 30, 40}, 0.5, frames, 3);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->frame(), (platform::CGRect{1, 2, 30, 40}));
  EXPECT_EQ(view->animationDuration(), 0.5);
  // Comparing the vectors compares pointers, so the view must hold the very same images in the
  // same order. The call received a copy, which leaves frames intact for this check.
  EXPECT_EQ(view->animationImages(), frames);
  EXPECT_EQ(view->animationRepeatCount(), 3);
  EXPECT_TRUE(view->isAnimating());
}

}  // namespace
