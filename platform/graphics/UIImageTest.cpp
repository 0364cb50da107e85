/*
 * Checks images end to end, from encoded bytes, files or bitmaps through to the pixels they draw.
 * Most tests build a small bitmap with known colours, send it through a factory or codec, and
 * compare size, scale and chosen pixels. Small helpers patch the headers of valid files, so the
 * refusal tests change one thing in a file that otherwise decodes. Lossy formats get a colour
 * tolerance, exact ones none or 1. The named-image cache and the screen scale are shared by the
 * process, so the fixture resets both around each test.
 */
#include "platform/graphics/UIImage.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/graphics/GIFDecoder.h"
#include "platform/graphics/UIGraphics.h"
#include "testing/Files.h"
#include "testing/FixtureBundle.h"
#include "testing/GIFTestSupport.h"
#include "testing/Images.h"
#include "testing/PixelTestSupport.h"

namespace platform {
namespace {

using qktest::pixelIs;

using namespace qktest::pixel;
using qktest::cornersCGImage;
using qktest::solidCGImage;

// Turns encoded bytes into the string the bundle fixtures take as file content. The range
// constructor keeps zero bytes, which a C string would end at.
std::string bytes(const std::vector<uint8_t>& data) {
  return std::string(data.begin(), data.end());
}

// Draws the image over a fresh context and returns the pixels. Scale 1 makes a point one pixel,
// and interpolation is off so that enlarged pixels keep their exact colours. The size must not be
// empty, as the context is used unchecked.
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
  // Without this an image decoded in one test could be handed out in a later one.
  void TearDown() override { UIImage::clearNamedImageCache(); }

  qktest::SavedScreenScale savedScale_;
};

TEST_F(UIImageTest, SizeIsPixelsOverScale) {
  auto cg = solidCGImage(30, 20, UIColor::blackColor());
  EXPECT_EQ(UIImage::imageWithCGImage(cg)->size(), CGSizeMake(30, 20));
  EXPECT_EQ(UIImage::imageWithCGImage(cg, 2)->size(), CGSizeMake(15, 10));
  // 30 by 20 pixels at scale 2 is 15 by 10 points, and the quarter turn exchanges the sides.
  EXPECT_EQ(UIImage::imageWithCGImage(cg, 2, UIImageOrientation::kRight)->size(),
            CGSizeMake(10, 15));
  EXPECT_EQ(UIImage::imageWithCGImage(cg, 0)->scale(), 1);
  EXPECT_FALSE(UIImage::imageWithCGImage(nullptr));
}

// The corner the top left reaches and the corner the top right reaches together settle which of
// the eight orientations was applied, so two pixels per case are enough. The bitmap is 3 by 2, so
// the sideways cases are drawn 2 wide and 3 high.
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
    // The size already has its sides exchanged, so the picture is drawn without stretching.
    auto pixels = drawn(*image, image->size());
    const int o = static_cast<int>(c.orientation);
    EXPECT_TRUE(pixelIs(*pixels, c.red.x, c.red.y, kRed)) << "orientation " << o;
    EXPECT_TRUE(pixelIs(*pixels, c.green.x, c.green.y, kGreen)) << "orientation " << o;
  }
}

TEST_F(UIImageTest, DrawInRectStretchesAndHonoursAlpha) {
  auto image = UIImage::imageWithCGImage(cornersCGImage());
  // Twice the size each way, so each source pixel fills a block of 2 by 2: (1, 1) is still the red
  // corner and (5, 3) is the last pixel of the white one.
  auto big = drawn(*image, {6, 4});
  EXPECT_TRUE(pixelIs(*big, 1, 1, kRed));
  EXPECT_TRUE(pixelIs(*big, 5, 3, kWhite));

  UIGraphicsBeginImageContext({1, 1});
  // The picture is larger than the context, so only its red top left pixel is kept. At half alpha
  // both the alpha and the red are about 0x80, since colours are stored multiplied by alpha; the
  // tolerance of 1 takes up the rounding of 127.5.
  image->drawInRect({0, 0, 3, 2}, 0.5);
  auto faded = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  EXPECT_TRUE(pixelIs(*faded->cgImage(), 0, 0, 0x80800000, 1));
}

// A capped image keeps its corners and stretches its edges and middle; caps
// that leave nothing to stretch stretch the image whole.
TEST_F(UIImageTest, ACappedImageStretchesBetweenItsCaps) {
  // 3 by 3: red corners, green edges, a blue middle.
  auto context = CGBitmapContextCreate(3, 3);
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      const bool cornerX = x != 1, cornerY = y != 1;
      context->setFillColor(cornerX && cornerY ? UIColor::colorWithRed(1, 0, 0)
                            : cornerX || cornerY ? UIColor::colorWithRed(0, 1, 0)
                                                 : UIColor::colorWithRed(0, 0, 1));
      context->fillRect({static_cast<CGFloat>(x), static_cast<CGFloat>(y), 1, 1});
    }
  }
  auto image = UIImage::imageWithCGImage(CGBitmapContextCreateImage(*context));
  auto capped = image->resizableImageWithCapInsets({1, 1, 1, 1});
  EXPECT_EQ(capped->capInsets(), (UIEdgeInsets{1, 1, 1, 1}));
  // With caps of 1 the corners stay one pixel in size, while the middle grows to columns 1 to 28
  // and rows 1 to 18. That is why (1, 1) is already blue and (29, 19) still red.
  auto pixels = drawn(*capped, {30, 20});
  struct Spot {
    int x, y;
    uint32_t colour;
  };
  for (const Spot& spot : {Spot{0, 0, kRed}, Spot{29, 19, kRed}, Spot{29, 0, kRed}, Spot{15, 0, kGreen},
                           Spot{0, 10, kGreen}, Spot{29, 10, kGreen}, Spot{15, 10, kBlue}, Spot{1, 1, kBlue}}) {
    EXPECT_TRUE(pixelIs(*pixels, spot.x, spot.y, spot.colour)) << spot.x << "," << spot.y;
  }
  // The older form: the column after 1 and the row after 1 stretch.
  EXPECT_EQ(image->stretchableImageWithLeftCapWidth(1, 1)->capInsets(), (UIEdgeInsets{1, 1, 1, 1}));
  // 2 and 2 make 4, more than the 3 points there are, so the copy keeps zero insets.
  EXPECT_EQ(image->resizableImageWithCapInsets({2, 2, 2, 2})->capInsets(), UIEdgeInsets{});
}

TEST_F(UIImageTest, DrawingWithoutContextDoesNothing) {
  // Makes sure no earlier test left a context behind, or the call below would draw into it.
  ASSERT_FALSE(UIGraphicsGetCurrentContext());
  UIImage::imageWithCGImage(cornersCGImage())->drawInRect({0, 0, 3, 2});
}

TEST_F(UIImageTest, PNGKeepsEveryPixel) {
  auto context = CGBitmapContextCreate(3, 2);
  context->drawImage({0, 0, 3, 2}, *cornersCGImage());
  // Puts a fully transparent pixel beside opaque ones, so the round trip covers alpha as well as
  // colour.
  context->clearRect({1, 0, 1, 1});
  context->setFillColor(UIColor::colorWithRed(0, 0, 1, 0.5));
  context->fillRect({1, 1, 1, 1});
  auto original = UIImage::imageWithCGImage(CGBitmapContextCreateImage(*context), 2);

  const auto png = UIImagePNGRepresentation(*original);
  // The scale is passed again because it comes from the caller; without it the size would be 3 by
  // 2 points and not 1.5 by 1.
  auto decoded = UIImage::imageWithData(png, 2);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->size(), original->size());
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      // PNG keeps colours not multiplied by alpha, so converting there and back may be off by one.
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
  // Both samples lie well inside their halves, away from the edge at column 8 where lossy coding
  // can mix the colours. The transparent half comes back white.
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
  // Goes in after the two bytes of the start marker, which must remain first for the data to count
  // as a JPEG.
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

  // Orientation 6 in the file is expected as kRight, which also turns 16 by 8 into 8 by 16.
  auto turned = UIImage::imageWithData(withExifOrientation(plain, 6));
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->imageOrientation(), UIImageOrientation::kRight);
  EXPECT_EQ(turned->size(), CGSizeMake(8, 16));
  // A point (x, y) of the bitmap lands at (8 - y, x), so the red columns 0 to 7 become the rows 0
  // to 7.
  auto pixels = drawn(*turned, turned->size());
  EXPECT_TRUE(pixelIs(*pixels, 4, 4, kRed, 40));  // the left half went to the top
  EXPECT_TRUE(pixelIs(*pixels, 4, 12, kBlue, 40));

  // The same bytes without the block stay upright, so the turn above comes from the block alone.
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
  // The colours come straight from the table, so they must match without a tolerance.
  EXPECT_TRUE(pixelIs(*image->cgImage(), 0, 0, kRed));
  EXPECT_TRUE(pixelIs(*image->cgImage(), 1, 0, kBlue));
}

// A right signature alone must not be enough: three of the cases start like a real file and stop
// before any picture data. The empty input must be refused as well.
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

// Overwrites two bytes in place, the high one first: 16384 is written as 0x40, 0x00. Both
// positions must already exist, and bits above the sixteenth are dropped.
void putBigEndian16(std::vector<uint8_t>& data, size_t at, unsigned value) {
  data[at] = static_cast<uint8_t>(value >> 8);
  data[at + 1] = static_cast<uint8_t>(value);
}

// Two halves, the upper first, so 16384 becomes 0x00, 0x00, 0x40, 0x00.
void putBigEndian32(std::vector<uint8_t>& data, size_t at, uint32_t value) {
  putBigEndian16(data, at, value >> 16);
  putBigEndian16(data, at + 2, value & 0xFFFF);
}

// A JPEG whose frame header declares another size.
std::vector<uint8_t> jpegDeclaring(std::vector<uint8_t> jpeg, unsigned width, unsigned height) {
  // Starts past the start marker and looks for the baseline frame header. Its marker, length and
  // precision take 5 bytes, then the height comes before the width. The loop bound keeps the last
  // byte written, i + 8, inside the data.
  for (size_t i = 2; i + 9 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      putBigEndian16(jpeg, i + 5, height);
      putBigEndian16(jpeg, i + 7, width);
      return jpeg;
    }
  }
  // Marks the test as failed without stopping it, since a function that returns a value cannot use
  // a fatal assertion.
  ADD_FAILURE() << "no frame header";
  return jpeg;
}

// A PNG whose header chunk declares another size, its checksum kept right so
// that only the size is wrong.
std::vector<uint8_t> pngDeclaring(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
  // The width follows 8 signature bytes, the 4 byte length and the 4 byte type of the first chunk,
  // and the height comes right after it.
  putBigEndian32(png, 16, width);
  putBigEndian32(png, 20, height);
  uint32_t crc = 0xFFFFFFFFu;
  // The checksum covers the chunk's type and its 13 data bytes, positions 12 to 28, and is stored
  // right behind them at 29. It has to be computed after the new size is in place.
  for (size_t i = 12; i < 29; ++i) {
    crc ^= png[i];
    // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so the
    // polynomial is mixed in only when a one is shifted out.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  putBigEndian32(png, 29, ~crc);
  return png;
}

// A GIF of one pixel whose screen, or whose frame, declares another size.
std::vector<uint8_t> gifDeclaring(bool frame, unsigned width, unsigned height) {
  auto gif = qktest::gif::makeGif(1, 1, {qktest::gif::filled(0, 0, 1, 1, qktest::gif::kRedIndex)});
  // The screen size follows the 6 byte signature.
  size_t at = 6;
  if (frame) {
    // The signature and screen block take 13 bytes, and four colours of 3 bytes take 12. Skipping
    // them keeps a colour byte from being mistaken for the 0x2C that begins a frame. The search
    // has no end check and relies on the frame made above.
    at = 13 + 12;  // past the screen and its four colours
    while (gif[at] != 0x2C) ++at;
    // Steps over the 0x2C and the frame's left and top, 2 bytes each, to reach its width.
    at += 5;
  }
  // GIF numbers have the low byte first: 8000 is 0x1F40 and is written as 0x40, 0x1F.
  gif[at] = static_cast<uint8_t>(width);
  gif[at + 1] = static_cast<uint8_t>(width >> 8);
  gif[at + 2] = static_cast<uint8_t>(height);
  gif[at + 3] = static_cast<uint8_t>(height >> 8);
  return gif;
}

// Returns a copy without its last bytes. The count must not be larger than the data.
std::vector<uint8_t> cut(const std::vector<uint8_t>& data, size_t dropped) {
  return {data.begin(), data.end() - static_cast<long>(dropped)};
}

// Tiny files declaring huge pictures, and files cut short, give no image
// (and are refused before their pixels are allocated).
TEST_F(UIImageTest, HostileImagesGiveNothing) {
  // Changing colours compress poorly, so most of the file is pixel data and dropping a third of it
  // cuts into that data.
  auto noise = CGBitmapContextCreate(64, 64);
  for (int y = 0; y < 64; ++y) {
    for (int x = 0; x < 64; ++x) {
      noise->setFillColor(
          UIColor::colorWithRed((x * 37 % 64) / 63.0, (y * 11 % 64) / 63.0, ((x ^ y) % 64) / 63.0));
      noise->fillRect({static_cast<CGFloat>(x), static_cast<CGFloat>(y), 1, 1});
    }
  }
  auto picture = UIImage::imageWithCGImage(CGBitmapContextCreateImage(*noise));
  const auto jpeg = UIImageJPEGRepresentation(*picture, 0.9);
  const auto png = UIImagePNGRepresentation(*picture);
  // The whole files must decode first, otherwise the refusals below would prove nothing. The GIF
  // is patched with its own size, which checks the helper too.
  ASSERT_TRUE(UIImage::imageWithData(jpeg));
  ASSERT_TRUE(UIImage::imageWithData(png));
  ASSERT_TRUE(UIImage::imageWithData(gifDeclaring(false, 1, 1)));

  const auto smallJPEG = UIImageJPEGRepresentation(
      *UIImage::imageWithCGImage(solidCGImage(8, 8, UIColor::colorWithRed(1, 0, 0))), 0.5);
  const auto smallPNG = qktest::solidPNG(1, 1, UIColor::colorWithRed(1, 0, 0));
  // The two cuts that drop only the ending remove a JPEG's 2 byte end marker and a PNG's 12 byte
  // closing chunk. A file missing just that must be refused as well, although its pixel data is
  // all there.
  const struct {
    const char* name;
    std::vector<uint8_t> data;
  } cases[] = {
      {"JPEG of 16384 x 16384", jpegDeclaring(smallJPEG, 16384, 16384)},
      {"JPEG of 4000 x 3000 in a few hundred bytes", jpegDeclaring(smallJPEG, 4000, 3000)},
      {"JPEG cut in its scan", cut(jpeg, jpeg.size() / 3)},
      {"JPEG without its end", cut(jpeg, 2)},
      {"PNG of 16384 x 16384", pngDeclaring(smallPNG, 16384, 16384)},
      {"PNG of 4000 x 3000 in a few hundred bytes", pngDeclaring(smallPNG, 4000, 3000)},
      {"PNG cut in its data", cut(png, png.size() / 3)},
      {"PNG without its end", cut(png, 12)},
      {"GIF screen of 8000 x 6000", gifDeclaring(false, 8000, 6000)},
      {"GIF screen of 65535 x 65535", gifDeclaring(false, 65535, 65535)},
      {"GIF frame of 8000 x 6000 on one pixel", gifDeclaring(true, 8000, 6000)},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(UIImage::imageWithData(c.data)) << c.name;
    // GIF data can also be read through the animated decoder, which has to refuse the same files.
    // The first byte picks them out.
    if (c.data[0] == 'G') {
      EXPECT_FALSE(GIFDecoder::animatedImageWithData(c.data)) << c.name;
    }
  }
}

// Pictures of one colour compress far, and still decode.
TEST_F(UIImageTest, FlatPicturesStillDecode) {
  // The counterpart to the refused files: 3 million pixels in very few bytes, but honestly
  // encoded. A limit that weighs the declared size against the file length must still let these
  // through.
  auto flat = UIImage::imageWithCGImage(solidCGImage(2000, 1500, UIColor::colorWithRed(0, 0, 1)));
  const std::vector<uint8_t> files[] = {
      UIImagePNGRepresentation(*flat),
      UIImageJPEGRepresentation(*flat, 0.5),
      qktest::gif::makeGif(2000, 1500, {qktest::gif::filled(0, 0, 2000, 1500, qktest::gif::kBlueIndex)}),
  };
  for (const auto& data : files) {
    auto image = UIImage::imageWithData(data);
    ASSERT_TRUE(image) << data.size();
    EXPECT_EQ(image->size(), CGSizeMake(2000, 1500));
    // The last pixel shows that the picture was decoded down to its end. The tolerance of 8 is
    // there for the JPEG.
    EXPECT_TRUE(pixelIs(*image->cgImage(), 1999, 1499, kBlue, 8));
  }
}

TEST_F(UIImageTest, ContentsOfFileTakeTheScaleFromTheName) {
  qktest::FixtureBundle folder({}, qktest::FixtureBundle::Role::kApart);
  const auto png = bytes(UIImagePNGRepresentation(
      *UIImage::imageWithCGImage(solidCGImage(4, 4, UIColor::blackColor()))));
  // The same bytes under three names, so a difference in scale can come only from the name.
  folder.write("plain.png", png);
  folder.write("icon@2x.png", png);
  folder.write("icon@3x.png", png);
  EXPECT_EQ(UIImage::imageWithContentsOfFile(folder.path() + "/plain.png")->scale(), 1);
  EXPECT_EQ(UIImage::imageWithContentsOfFile(folder.path() + "/icon@2x.png")->scale(), 2);
  // 4 pixels at scale 3 give 4/3 of a point; the size is not rounded.
  EXPECT_EQ(UIImage::imageWithContentsOfFile(folder.path() + "/icon@3x.png")->size(),
            CGSizeMake(4.0 / 3, 4.0 / 3));
  EXPECT_FALSE(UIImage::imageWithContentsOfFile(folder.path() + "/missing.png"));
}

// The cases cover an exact match, a single file far from the screen scale, and a choice between
// two. For "ends" at 3 the files are 2 and 1 away, so the 2x one wins.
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
    // Forces every case to look at the files again.
    UIImage::clearNamedImageCache();
    setGraphicsMainScreenScale(c.screen);
    auto image = UIImage::imageNamed(c.name);
    ASSERT_TRUE(image) << c.name << " at " << c.screen;
    EXPECT_EQ(image->scale(), c.scale) << c.name << " at " << c.screen;
  }
  // The last case left the screen at 2, so this is the 20 pixel file at scale 2, hence 10 points.
  // The other variants would give the same size.
  EXPECT_EQ(UIImage::imageNamed("all")->size(), CGSizeMake(10, 10));
  EXPECT_FALSE(UIImage::imageNamed("missing"));
  EXPECT_FALSE(UIImage::imageNamed("photo"));  // no extension means png
  EXPECT_FALSE(UIImage::imageNamed(""));
}

TEST_F(UIImageTest, ImageNamedKeepsWhatItDecoded) {
  qktest::FixtureBundle bundle{
      {"dot.png", bytes(UIImagePNGRepresentation(
                      *UIImage::imageWithCGImage(solidCGImage(1, 1, UIColor::blackColor()))))}};
  // The pointers are compared, so a second decode with equal pixels would fail the test.
  auto first = UIImage::imageNamed("dot");
  EXPECT_EQ(UIImage::imageNamed("dot"), first);
  // The file is now undecodable, which proves that the next call does not read it. Once the cache
  // is cleared the name is looked up afresh and gives nothing.
  bundle.write("dot.png", "damaged");
  EXPECT_EQ(UIImage::imageNamed("dot"), first);
  UIImage::clearNamedImageCache();
  EXPECT_FALSE(UIImage::imageNamed("dot"));
}

TEST_F(UIImageTest, AnimatedImageTakesItsFirstFramesLook) {
  auto small = UIImage::imageWithCGImage(solidCGImage(4, 4, UIColor::blackColor()), 2);
  auto other = UIImage::imageWithCGImage(solidCGImage(4, 4, UIColor::whiteColor()), 2);
  // The same frame may appear twice and counts each time, giving three frames.
  auto animated = UIImage::animatedImageWithImages({small, other, small}, 1.5);
  ASSERT_TRUE(animated);
  EXPECT_EQ(animated->images().size(), 3u);
  EXPECT_EQ(animated->duration(), 1.5);
  EXPECT_EQ(animated->size(), CGSizeMake(2, 2));
  // The animated image shares the first frame's bitmap and scale, so 4 pixels at scale 2 make 2
  // points. The frame itself stays a still image with no frames of its own.
  EXPECT_EQ(animated->cgImage(), small->cgImage());
  EXPECT_TRUE(small->images().empty());
  EXPECT_FALSE(UIImage::animatedImageWithImages({}, 1));
}

}  // namespace
}  // namespace platform
