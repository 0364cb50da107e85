/*
 * Checks the image codecs by making picture files in memory, decoding them and comparing size,
 * orientation and a few pixels with what was drawn. The first tests use two-colour pictures
 * encoded as JPEG or PNG, then the same JPEG cut or altered byte by byte. The orientation tests
 * store marked pixels already turned, attach the matching Exif or HEIF turn, and draw the decoded
 * result through UIImage so that the turn is applied before anything is measured. HEIC files need
 * an HEVC encoder, so those tests stop at once when none could be made.
 */
#include "platform/graphics/ImageCodecs.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"
#include "platform/graphics/UIGraphics.h"
#include "platform/graphics/UIImage.h"
#include "testing/ExifImages.h"
#include "testing/OrientedImages.h"
#include "testing/PixelTestSupport.h"

namespace {

using namespace platform;

// Two flat halves, not a blend: the whole area is filled with blue, then the left half is painted
// over in orange. Flat colour away from the edge survives JPEG coding and scaling almost
// unchanged, so a single pixel can be compared later.
std::shared_ptr<CGImage> gradient(int width, int height) {
  auto context = CGBitmapContextCreate(width, height);
  context->setFillColor(UIColor::colorWithRed(0.2, 0.4, 0.8));
  context->fillRect({0, 0, static_cast<CGFloat>(width), static_cast<CGFloat>(height)});
  context->setFillColor(UIColor::colorWithRed(0.9, 0.7, 0.1));
  context->fillRect({0, 0, static_cast<CGFloat>(width) / 2, static_cast<CGFloat>(height)});
  return CGBitmapContextCreateImage(*context);
}

TEST(ImageCodecsTest, APictureDecodesAtTheSizeShownNeverLargerNeverEnlarged) {
  const auto jpeg = imagecodecs::encodeJPEG(*gradient(1600, 1200), 0.9);
  const auto png = imagecodecs::encodePNG(*gradient(400, 300));
  // The table points to the two encoded files instead of copying them; both outlive it.
  struct Case {
    const char* what;
    const std::vector<uint8_t>* data;
    CGSize box;
    int width, height;
  } cases[] = {
      {"a reduction that fits exactly", &jpeg, {400, 300}, 400, 300},    // 1/4
      {"a reduction then a scale", &jpeg, {750, 1334}, 750, 563},        // 1/2, then 800 -> 750
      {"a box larger than the picture", &jpeg, {4000, 4000}, 1600, 1200},
      {"a tiny box", &jpeg, {10, 10}, 10, 8},                            // 1/8, then scaled
      {"a PNG scaled after decoding", &png, {200, 200}, 200, 150},
      {"a PNG never enlarged", &png, {800, 800}, 400, 300},
  };
  for (const auto& c : cases) {
    auto decoded = imagecodecs::decodeFitting(*c.data, c.box);
    // Fatal, because the next lines dereference the image.
    ASSERT_TRUE(decoded.image) << c.what;
    EXPECT_EQ(decoded.image->width(), c.width) << c.what;
    EXPECT_EQ(decoded.image->height(), c.height) << c.what;
  }
  // The left half stays the left half's colour through the reduction.
  auto small = imagecodecs::decodeFitting(jpeg, {400, 300});
  uint32_t pixel;
  // Row 150, column 50 of a 400 x 300 picture: well inside the left half, which ends at column
  // 200. Rows are stepped by bytesPerRow, since a row may be padded beyond 4 bytes a pixel.
  std::memcpy(&pixel, small.image->data() + 150 * small.image->bytesPerRow() + 50 * 4, sizeof pixel);
  // Red sits in bits 16 to 23. The left half was drawn with 0.9 x 255 = 229.5, the right with 0.2
  // x 255 = 51, so the tolerance of 12 allows for JPEG loss but not for swapped halves.
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 230, 12);
}

TEST(ImageCodecsTest, DamagedCutShortOrHugePicturesGiveNoImageAtAnySize) {
  auto jpeg = imagecodecs::encodeJPEG(*gradient(160, 120), 0.9);
  // The header stays whole and the coded pixels stop early, so the refusal has to come from the
  // missing data.
  std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
  std::vector<uint8_t> garbage{0xFF, 0xD8, 0xFF, 0x00, 0x01, 0x02};
  // A header that claims 60000 x 60000 pixels.
  std::vector<uint8_t> huge = jpeg;
  // Finds the baseline frame header (FF C0). After the marker come two bytes of length and one of
  // precision, then height at i + 5 and width at i + 7, high byte first: 0xEA60 is 60000. That
  // makes 3.6 billion pixels against a limit of 50 million. The loop's bound keeps i + 8 inside
  // the data, and only the first match is changed.
  for (size_t i = 0; i + 8 < huge.size(); ++i) {
    if (huge[i] == 0xFF && huge[i + 1] == 0xC0) {
      huge[i + 5] = 0xEA;
      huge[i + 6] = 0x60;
      huge[i + 7] = 0xEA;
      huge[i + 8] = 0x60;
      break;
    }
  }
  for (const auto* data : {&cut, &garbage, &huge}) EXPECT_FALSE(imagecodecs::decodeFitting(*data, {375, 667}).image);
  // The width decides: 750 / 4000 = 0.1875, and 3000 x 0.1875 = 562.5 rounds up to 563.
  EXPECT_EQ(imagecodecs::fittedPixelSize({4000, 3000}, {750, 1334}), (CGSize{750, 563}));
  EXPECT_EQ(imagecodecs::fittedPixelSize({100, 50}, {750, 1334}), (CGSize{100, 50}));
}

namespace orientation {

using qktest::asPlainHEIF;
using qktest::heicOf;
using qktest::pngWithChunk;
using qktest::storedMarkers;

// A JPEG of the pixels with an Exif block right after its start.
std::vector<uint8_t> jpegWithExifBlock(const CGImage& stored,
                                       const std::vector<uint8_t>& tiffBlock) {
  auto jpeg = imagecodecs::encodeJPEG(stored, 0.95);
  std::vector<uint8_t> app1 = {'E', 'x', 'i', 'f', 0, 0};
  app1.insert(app1.end(), tiffBlock.begin(), tiffBlock.end());
  // The APP1 length is big-endian and counts its own two bytes but not the marker: a 32-byte
  // payload gives 34, written 0x00 0x22. The payload must stay within 65533 bytes to fit.
  std::vector<uint8_t> segment = {0xFF, 0xE1, static_cast<uint8_t>((app1.size() + 2) >> 8),
                                  static_cast<uint8_t>((app1.size() + 2) & 0xFF)};
  segment.insert(segment.end(), app1.begin(), app1.end());
  // Offset 2 is just past the two-byte start-of-image marker, which has to remain first.
  jpeg.insert(jpeg.begin() + 2, segment.begin(), segment.end());
  return jpeg;
}

std::vector<uint8_t> headedExif(const std::vector<uint8_t>& tiffBlock) {
  std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
  block.insert(block.end(), tiffBlock.begin(), tiffBlock.end());
  return block;
}

// The decoded picture drawn as shown: its orientation applied.
std::shared_ptr<CGImage> shown(const imagecodecs::Decoded& decoded) {
  // At scale 1 a point is a pixel, so the size, with its sides swapped for a quarter turn, can be
  // compared with pixel counts directly.
  auto image = UIImage::imageWithCGImage(decoded.image, 1, decoded.orientation);
  const CGSize size = image->size();
  UIGraphicsBeginImageContextWithOptions(size, false, 1);
  // Without interpolation the markers' colours are not blended with their neighbours.
  UIGraphicsGetCurrentContext()->setInterpolationQuality(CGInterpolationQuality::kNone);
  image->drawInRect({0, 0, size.width, size.height});
  auto drawn = UIGraphicsGetImageFromCurrentImageContext();
  UIGraphicsEndImageContext();
  return drawn->cgImage();
}

// The upright picture is 69 x 91 (a portrait photo; odd sides, as phones'
// crops give); a turned file stores it 91 x 69.
constexpr int kWidth = 69, kHeight = 91;

TEST(ImageCodecsOrientationTest,
     EveryPictureTypeTheViewersShowDecodesUprightWhereverItKeepsItsTurn) {
  const auto png = [](int o) { return imagecodecs::encodePNG(*storedMarkers(kWidth, kHeight, o)); };
  const auto stored = [](int o) { return storedMarkers(kWidth, kHeight, o); };
  struct Case {
    const char* what;
    std::vector<uint8_t> data;
    // The picture as shown is the upright one, or (false) the stored pixels.
    bool upright = true;
  };
  // The number given to png or stored lays out the pixels so that the same Exif orientation (1 to
  // 8) brings them upright; a file's pixels and its tag must therefore agree. The last case breaks
  // the pair on purpose.
  std::vector<Case> cases = {
      {"a PNG without orientation", png(1)},
      {"a PNG whose eXIf turns it right (6)",
       pngWithChunk(png(6), "eXIf", qktest::tiffWithExif(6))},
      {"a PNG whose eXIf turns it left (8)", pngWithChunk(png(8), "eXIf", qktest::tiffWithExif(8))},
      {"a PNG whose eXIf turns it over (3)", pngWithChunk(png(3), "eXIf", qktest::tiffWithExif(3))},
      {"a PNG whose eXIf mirrors it across (5)",
       pngWithChunk(png(5), "eXIf", qktest::tiffWithExif(5))},
      {"a PNG whose eXIf is headed as a JPEG's",
       pngWithChunk(png(6), "eXIf", headedExif(qktest::tiffWithExif(6)))},
      {"a JPEG whose Exif turns it right (6)",
       jpegWithExifBlock(*stored(6), qktest::tiffWithExif(6))},
      {"a HEIC without orientation", heicOf(*stored(1), 1)},
      {"a HEIC turned right by its irot (6)", heicOf(*stored(6), 6)},
      {"a HEIC turned left by its irot (8)", heicOf(*stored(8), 8)},
      {"a HEIC mirrored by its imir (2)", heicOf(*stored(2), 2)},
      {"a HEIC turned and mirrored (7)", heicOf(*stored(7), 7)},
      // As phones write them: the turn in the properties, and again in the
      // Exif block for other readers; applied once.
      {"a phone's HEIC: irot and Exif both say 6",
       heicOf(*stored(6), 6, headedExif(qktest::tiffWithExif(6)))},
      {"a HEIF (mif1) turned right by its irot (6)", asPlainHEIF(heicOf(*stored(6), 6))},
      // In a HEIF file only its properties turn it: an Exif orientation
      // alone is shown as stored, as every HEIF reader does.
      {"a HEIC with an Exif orientation only",
       heicOf(*stored(6), 1, headedExif(qktest::tiffWithExif(6))), false},
  };
  for (const auto& c : cases) {
    ASSERT_FALSE(c.data.empty()) << c.what << ": no HEVC encoder to make the file";
    const auto decoded = imagecodecs::decode(c.data);
    if (!decoded.image) {
      // Recorded without stopping, so that one bad format does not hide the results of the others.
      ADD_FAILURE() << c.what << ": no image";
      continue;
    }
    const auto picture = shown(decoded);
    const int width = c.upright ? kWidth : kHeight, height = c.upright ? kHeight : kWidth;
    if (picture->width() != width || picture->height() != height) {
      ADD_FAILURE() << c.what << ": shown " << picture->width() << " x " << picture->height();
      continue;
    }
    if (!c.upright) continue;
    // Red and green mark two neighbouring corners. Each of the eight orientations puts that pair
    // somewhere different, so a wrong turn or a missed mirroring shows up here even where the size
    // is right.
    EXPECT_TRUE(qktest::pixelIs(*picture, 10, 12, qktest::kTopLeftRed, 48)) << c.what;
    EXPECT_TRUE(qktest::pixelIs(*picture, kWidth - 10, 12, qktest::kTopRightGreen, 48)) << c.what;
    EXPECT_TRUE(qktest::pixelIs(*picture, kWidth / 2, kHeight - 20, qktest::kElsewhereBlue, 48))
        << c.what;

    // Fitted into a box, as the photo pages and the photo library ask: the
    // box holds the picture as shown.
    const auto fitted = imagecodecs::decodeFitting(c.data, {40, 40});
    ASSERT_TRUE(fitted.image) << c.what;
    // Measured through UIImage because a PNG or JPEG keeps its turn in the orientation, while a
    // HEIF arrives already turned. The height decides: 40 / 91 = 0.44, and 69 x 0.44 gives 30.
    const auto small = UIImage::imageWithCGImage(fitted.image, 1, fitted.orientation)->size();
    EXPECT_EQ(small, (CGSize{30, 40})) << c.what;
  }
}

TEST(ImageCodecsOrientationTest, ADamagedHEICGivesNoImageAndIsStillKnownByItsBrand) {
  const auto heic = heicOf(*storedMarkers(kWidth, kHeight, 1), 1);
  // The slices below reach fixed offsets into the data, which an empty vector does not have.
  ASSERT_FALSE(heic.empty());
  EXPECT_EQ(imagecodecs::sniff(heic), imagecodecs::Format::kHEIF);
  EXPECT_EQ(imagecodecs::sniff(asPlainHEIF(heic)), imagecodecs::Format::kHEIF);
  std::vector<uint8_t> cut(heic.begin(), heic.begin() + static_cast<long>(heic.size() * 2 / 3));
  std::vector<uint8_t> boxesOnly(heic.begin(), heic.begin() + 40);
  // An MP4's file-type box, then what the HEIC holds.
  std::vector<uint8_t> video = {0,   0,   0, 20, 'f', 't', 'y', 'p', 'i', 's',
                                'o', 'm', 0, 0,  2,   0,   'm', 'p', '4', '1'};
  video.insert(video.end(), heic.begin() + 20, heic.end());
  EXPECT_FALSE(imagecodecs::decode(cut).image) << "cut short";
  EXPECT_FALSE(imagecodecs::decode(boxesOnly).image) << "boxes only";
  EXPECT_FALSE(imagecodecs::decodeFitting(cut, {40, 40}).image) << "cut short, fitted";
  EXPECT_EQ(imagecodecs::sniff(video), imagecodecs::Format::kUnknown) << "a video is no picture";
}

}  // namespace orientation

}  // namespace
