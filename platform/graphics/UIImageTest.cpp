#include "platform/graphics/UIImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/UIGraphics.h"
#include "testing/Files.h"
#include "testing/FixtureBundle.h"
#include "testing/PixelTestSupport.h"

namespace platform {
namespace {

using qktest::pixelIs;

using namespace qktest::pixel;
using qktest::cornersCGImage;
using qktest::solidCGImage;

std::string bytes(const std::vector<uint8_t>& data) {
  return std::string(data.begin(), data.end());
}

std::shared_ptr<CGImage> drawn(const UIImage& image, CGSize size) {
  UIGraphicsBeginImageContextWithOptions(size, false, 1);
  auto context = UIGraphicsGetCurrentContext();
  context->setInterpolationQuality(CGInterpolationQuality::kNone);
  image.drawInRect({0, 0, size.width, size.height});
  auto result = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return result->cgImage();
}

class UIImageTest : public ::testing::Test {
 protected:
  void TearDown() override { UIImage::clearNamedImageCache(); }

  qktest::SavedScreenScale savedScale_;
};

TEST_F(UIImageTest, SizeIsPixelsOverScale) {
  auto cg = solidCGImage(30, 20, UIColor::blackColor());
  EXPECT_EQ(UIImage::imageWithCGImage(cg)->size(), CGSizeMake(30, 20));
  EXPECT_EQ(UIImage::imageWithCGImage(cg, 2)->size(), CGSizeMake(15, 10));
  EXPECT_EQ(UIImage::imageWithCGImage(cg, 2, UIImageOrientation::kRight)->size(),
            CGSizeMake(10, 15));
  EXPECT_EQ(UIImage::imageWithCGImage(cg, 0)->scale(), 1);
  EXPECT_FALSE(UIImage::imageWithCGImage(nullptr));
}

TEST_F(UIImageTest, OrientationDecidesWhereCornersAreDrawn) {
  struct Case {
    UIImageOrientation orientation;
    CGPoint red;    // where the bitmap's top left lands
    CGPoint green;  // where its top right lands
  };
  const Case cases[] = {
      {UIImageOrientation::kUp, {0, 0}, {2, 0}},
      {UIImageOrientation::kDown, {2, 1}, {0, 1}},
      {UIImageOrientation::kLeft, {0, 2}, {0, 0}},
      {UIImageOrientation::kRight, {1, 0}, {1, 2}},
      {UIImageOrientation::kUpMirrored, {2, 0}, {0, 0}},
      {UIImageOrientation::kDownMirrored, {0, 1}, {2, 1}},
      {UIImageOrientation::kLeftMirrored, {0, 0}, {0, 2}},
      {UIImageOrientation::kRightMirrored, {1, 2}, {1, 0}},
  };
  for (const Case& c : cases) {
    auto image = UIImage::imageWithCGImage(cornersCGImage(), 1, c.orientation);
    auto pixels = drawn(*image, image->size());
    const int o = static_cast<int>(c.orientation);
    EXPECT_TRUE(pixelIs(*pixels, c.red.x, c.red.y, kRed)) << "orientation " << o;
    EXPECT_TRUE(pixelIs(*pixels, c.green.x, c.green.y, kGreen)) << "orientation " << o;
  }
}

TEST_F(UIImageTest, DrawInRectStretchesAndHonoursAlpha) {
  auto image = UIImage::imageWithCGImage(cornersCGImage());
  auto big = drawn(*image, {6, 4});
  EXPECT_TRUE(pixelIs(*big, 1, 1, kRed));
  EXPECT_TRUE(pixelIs(*big, 5, 3, kWhite));

  UIGraphicsBeginImageContext({1, 1});
  image->drawInRect({0, 0, 3, 2}, 0.5);
  auto faded = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  EXPECT_TRUE(pixelIs(*faded->cgImage(), 0, 0, 0x80800000, 1));
}

TEST_F(UIImageTest, DrawingWithoutContextDoesNothing) {
  ASSERT_FALSE(UIGraphicsGetCurrentContext());
  UIImage::imageWithCGImage(cornersCGImage())->drawInRect({0, 0, 3, 2});
}

TEST_F(UIImageTest, PNGKeepsEveryPixel) {
  auto context = CGBitmapContextCreate(3, 2);
  context->drawImage({0, 0, 3, 2}, *cornersCGImage());
  context->clearRect({1, 0, 1, 1});
  context->setFillColor(UIColor::colorWithRed(0, 0, 1, 0.5));
  context->fillRect({1, 1, 1, 1});
  auto original = UIImage::imageWithCGImage(CGBitmapContextCreateImage(*context), 2);

  const auto png = UIImagePNGRepresentation(*original);
  auto decoded = UIImage::imageWithData(png, 2);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size(), original->size());
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_TRUE(pixelIs(*decoded->cgImage(), x, y, original->cgImage()->pixelAt(x, y), 1));
    }
  }
}

TEST_F(UIImageTest, JPEGKeepsColoursRoughlyAndDropsTransparency) {
  auto context = CGBitmapContextCreate(16, 8);
  context->setFillColor(UIColor::colorWithRed(1, 0, 0));
  context->fillRect({0, 0, 8, 8});  // the right half stays transparent
  auto jpeg = UIImageJPEGRepresentation(
      *UIImage::imageWithCGImage(CGBitmapContextCreateImage(*context)), 0.9);
  auto decoded = UIImage::imageWithData(jpeg);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size(), CGSizeMake(16, 8));
  EXPECT_TRUE(pixelIs(*decoded->cgImage(), 3, 4, kRed, 24));
  EXPECT_TRUE(pixelIs(*decoded->cgImage(), 12, 4, kWhite, 24));
}

// A JPEG with an Exif block saying its pixels are to be turned right.
std::vector<uint8_t> withExifOrientation(std::vector<uint8_t> jpeg, uint8_t orientation) {
  const uint8_t exif[] = {
      0xFF, 0xE1,        0x00, 0x22, 'E',  'x',  'i',  'f',  0, 0,
      'M',  'M',         0x00, 0x2A, 0x00, 0x00, 0x00, 0x08,  // big-endian TIFF, first IFD at 8
      0x00, 0x01,                                             // one entry
      0x01, 0x12,        0x00, 0x03, 0x00, 0x00, 0x00, 0x01,  // orientation, short, 1 value
      0x00, orientation, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // the value, then no next IFD
  };
  jpeg.insert(jpeg.begin() + 2, std::begin(exif), std::end(exif));
  return jpeg;
}

TEST_F(UIImageTest, JPEGExifOrientationIsApplied) {
  auto context = CGBitmapContextCreate(16, 8);
  context->setFillColor(UIColor::colorWithRed(1, 0, 0));
  context->fillRect({0, 0, 8, 8});
  context->setFillColor(UIColor::colorWithRed(0, 0, 1));
  context->fillRect({8, 0, 8, 8});
  auto plain = UIImageJPEGRepresentation(
      *UIImage::imageWithCGImage(CGBitmapContextCreateImage(*context)), 1);

  auto turned = UIImage::imageWithData(withExifOrientation(plain, 6));
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->imageOrientation(), UIImageOrientation::kRight);
  EXPECT_EQ(turned->size(), CGSizeMake(8, 16));
  auto pixels = drawn(*turned, turned->size());
  EXPECT_TRUE(pixelIs(*pixels, 4, 4, kRed, 40));  // the left half went to the top
  EXPECT_TRUE(pixelIs(*pixels, 4, 12, kBlue, 40));

  EXPECT_EQ(UIImage::imageWithData(plain)->imageOrientation(), UIImageOrientation::kUp);
}

TEST_F(UIImageTest, GIFGivesItsFirstFrame) {
  // 2 x 1 pixels, red and blue, by a two-colour table.
  const std::vector<uint8_t> gif = {
      'G',  'I',  'F',  '8',  '9',  'a',  0x02, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00,  // screen
      0xFF, 0x00, 0x00, 0x00, 0x00, 0xFF,                                            // colours
      0x2C, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00,                    // image
      0x02, 0x02, 0x44, 0x0A, 0x00,                                                  // LZW codes
      0x3B,
  };
  auto image = UIImage::imageWithData(gif);
  ASSERT_TRUE(image);
  EXPECT_EQ(image->size(), CGSizeMake(2, 1));
  EXPECT_TRUE(pixelIs(*image->cgImage(), 0, 0, kRed));
  EXPECT_TRUE(pixelIs(*image->cgImage(), 1, 0, kBlue));
}

TEST_F(UIImageTest, DataThatIsNoImageGivesNothing) {
  const std::vector<std::vector<uint8_t>> cases = {
      {},
      {'h', 'e', 'l', 'l', 'o'},
      {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13},  // cut short
      {0xFF, 0xD8, 0xFF, 0xE0, 0x00},                              // a JPEG's start only
      {'G', 'I', 'F', '8', '9', 'a', 1, 0},
  };
  for (const auto& data : cases) EXPECT_FALSE(UIImage::imageWithData(data)) << bytes(data);
}

TEST_F(UIImageTest, ContentsOfFileTakeTheScaleFromTheName) {
  qktest::FixtureBundle folder({}, qktest::FixtureBundle::Role::kApart);
  const auto png = bytes(UIImagePNGRepresentation(
      *UIImage::imageWithCGImage(solidCGImage(4, 4, UIColor::blackColor()))));
  folder.write("plain.png", png);
  folder.write("icon@2x.png", png);
  folder.write("icon@3x.png", png);
  EXPECT_EQ(UIImage::imageWithContentsOfFile(folder.path() + "/plain.png")->scale(), 1);
  EXPECT_EQ(UIImage::imageWithContentsOfFile(folder.path() + "/icon@2x.png")->scale(), 2);
  EXPECT_EQ(UIImage::imageWithContentsOfFile(folder.path() + "/icon@3x.png")->size(),
            CGSizeMake(4.0 / 3, 4.0 / 3));
  EXPECT_FALSE(UIImage::imageWithContentsOfFile(folder.path() + "/missing.png"));
}

TEST_F(UIImageTest, ImageNamedPicksTheScreenScaleElseTheNearest) {
  // Each variant has its own colour, 10 points square.
  auto png = [](int scale, const UIColor& color) {
    return bytes(UIImagePNGRepresentation(
        *UIImage::imageWithCGImage(solidCGImage(10 * scale, 10 * scale, color))));
  };
  const std::string one = png(1, UIColor::colorWithRed(1, 0, 0));
  const std::string two = png(2, UIColor::colorWithRed(0, 1, 0));
  const std::string three = png(3, UIColor::colorWithRed(0, 0, 1));
  qktest::FixtureBundle bundle{
      {"all.png", one},
      {"all@2x.png", two},
      {"all@3x.png", three},
      {"low.png", one},
      {"high@3x.png", three},
      {"ends@2x.png", two},
      {"ends.png", one},
      {"photo.jpg", bytes(UIImageJPEGRepresentation(
                        *UIImage::imageWithCGImage(solidCGImage(5, 5, UIColor::whiteColor())), 1))},
  };
  struct Case {
    std::string name;
    CGFloat screen;
    CGFloat scale;  // of the file taken
  };
  const Case cases[] = {
      {"all", 1, 1},  {"all", 2, 2},  {"all", 3, 3},  {"all.png", 3, 3},   {"low", 3, 1},
      {"high", 1, 3}, {"ends", 3, 2}, {"ends", 1, 1}, {"photo.jpg", 2, 1},
  };
  for (const Case& c : cases) {
    UIImage::clearNamedImageCache();
    setGraphicsMainScreenScale(c.screen);
    auto image = UIImage::imageNamed(c.name);
    ASSERT_TRUE(image) << c.name << " at " << c.screen;
    EXPECT_EQ(image->scale(), c.scale) << c.name << " at " << c.screen;
  }
  EXPECT_EQ(UIImage::imageNamed("all")->size(), CGSizeMake(10, 10));
  EXPECT_FALSE(UIImage::imageNamed("missing"));
  EXPECT_FALSE(UIImage::imageNamed("photo"));  // no extension means png
  EXPECT_FALSE(UIImage::imageNamed(""));
}

TEST_F(UIImageTest, ImageNamedKeepsWhatItDecoded) {
  qktest::FixtureBundle bundle{
      {"dot.png", bytes(UIImagePNGRepresentation(
                      *UIImage::imageWithCGImage(solidCGImage(1, 1, UIColor::blackColor()))))}};
  auto first = UIImage::imageNamed("dot");
  EXPECT_EQ(UIImage::imageNamed("dot"), first);
  bundle.write("dot.png", "damaged");
  EXPECT_EQ(UIImage::imageNamed("dot"), first);
  UIImage::clearNamedImageCache();
  EXPECT_FALSE(UIImage::imageNamed("dot"));
}

TEST_F(UIImageTest, AnimatedImageTakesItsFirstFramesLook) {
  auto small = UIImage::imageWithCGImage(solidCGImage(4, 4, UIColor::blackColor()), 2);
  auto other = UIImage::imageWithCGImage(solidCGImage(4, 4, UIColor::whiteColor()), 2);
  auto animated = UIImage::animatedImageWithImages({small, other, small}, 1.5);
  ASSERT_TRUE(animated);
  EXPECT_EQ(animated->images().size(), 3u);
  EXPECT_EQ(animated->duration(), 1.5);
  EXPECT_EQ(animated->size(), CGSizeMake(2, 2));
  EXPECT_EQ(animated->cgImage(), small->cgImage());
  EXPECT_TRUE(small->images().empty());
  EXPECT_FALSE(UIImage::animatedImageWithImages({}, 1));
}

}  // namespace
}  // namespace platform
