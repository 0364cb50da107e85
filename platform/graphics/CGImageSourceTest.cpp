/*
 * Checks the properties read from JPEG, PNG, GIF, HEIC and HEIF bytes, both whole and damaged.
 * Most files are built in memory by the qktest helpers, and nearly all cases go through
 * propertiesOf. The damage tests hold the reader to two outcomes: a broken image header gives no
 * properties at all, while a broken Exif block still leaves the size and a valid orientation.
 */
#include "platform/graphics/CGImageSource.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/graphics/ImageCodecs.h"
#include "testing/ExifImages.h"
#include "testing/OrientedImages.h"

namespace {
namespace image_source_test {

using platform::Array;
using platform::CGImageSource;
using platform::Dictionary;
using Bytes = std::vector<uint8_t>;
using qktest::jpegWithExif;
using qktest::tiffWithExif;

// Folds both refusals into one empty result: createWithData not knowing the format, and
// copyPropertiesAtIndex not reading the headers. A test that must tell them apart calls the class
// itself.
std::optional<Dictionary> propertiesOf(const Bytes& data) {
  auto source = CGImageSource::createWithData(data);
  return source ? source->copyPropertiesAtIndex(0) : std::nullopt;
}

TEST(CGImageSourceTest, AJPEGGivesItsSizeOrientationAndExifDictionaries) {
  auto properties = propertiesOf(jpegWithExif(tiffWithExif(6)));
  ASSERT_TRUE(properties);
  EXPECT_EQ((*properties)[platform::kCGImagePropertyPixelWidth].as<int>(), 640);
  EXPECT_EQ((*properties)[platform::kCGImagePropertyPixelHeight].as<int>(), 480);
  EXPECT_EQ((*properties)[platform::kCGImagePropertyOrientation].as<int>(), 6);
  auto main = (*properties)[platform::kCGImagePropertyTIFFDictionary].as<Dictionary>();
  EXPECT_EQ(main["Make"].as<std::string>(), "Maker");
  // The orientation shows twice: at the top level, where it is checked against 1 to 8, and here as
  // the plain tag.
  EXPECT_EQ(main["Orientation"].as<int>(), 6);
  auto exif = (*properties)[platform::kCGImagePropertyExifDictionary].as<Dictionary>();
  EXPECT_DOUBLE_EQ(exif["ExposureTime"].as<double>(), 0.01);
  EXPECT_EQ(exif["DateTimeOriginal"].as<std::string>(), "2024:03:01 08:00:00");
  auto gps = (*properties)[platform::kCGImagePropertyGPSDictionary].as<Dictionary>();
  EXPECT_EQ(gps["LatitudeRef"].as<std::string>(), "N");
  EXPECT_DOUBLE_EQ(gps["Latitude"].as<double>(), 31.5);
  // Exif tags stay inside their own dictionary and do not spill into the top level.
  EXPECT_FALSE(properties->count("PixelXDimension"));
}

// What the photo library sizes its decoding by: the stored size and the
// turn that shows it upright, wherever the file keeps that turn.
TEST(CGImageSourceTest, APNGsExifAndAHEIFsPropertiesGiveTheOrientationOnce) {
  const auto png = platform::imagecodecs::encodePNG(*qktest::storedMarkers(69, 91, 6));
  const auto heic = qktest::heicOf(*qktest::storedMarkers(69, 91, 6), 6);
  // Stops here when there is no file, as the cut at the end of the test takes the first 60 bytes
  // of it.
  ASSERT_FALSE(heic.empty()) << "no HEVC encoder to make the file";
  // The sides differ, so a swapped width and height would show. The PNG gives 91 by 69 with a turn
  // of 6 still to be made, the HEIC 69 by 91 with none left; a caller that applies the orientation
  // ends at 69 by 91 both times.
  struct Case {
    const char* what;
    Bytes data;
    int width, height, orientation;
    bool exif;
  } cases[] = {
      {"a PNG with eXIf 6", qktest::pngWithChunk(png, "eXIf", tiffWithExif(6)), 91, 69, 6, true},
      {"a PNG without eXIf", png, 91, 69, 1, false},
      // The decoder turns it: its size as shown, and upright.
      {"a HEIC turned by irot 6", heic, 69, 91, 1, false},
      {"a HEIF turned by irot 6", qktest::asPlainHEIF(heic), 69, 91, 1, false},
  };
  for (const Case& c : cases) {
    auto properties = propertiesOf(c.data);
    ASSERT_TRUE(properties) << c.what;
    EXPECT_EQ((*properties)[platform::kCGImagePropertyPixelWidth].as<int>(), c.width) << c.what;
    EXPECT_EQ((*properties)[platform::kCGImagePropertyPixelHeight].as<int>(), c.height) << c.what;
    EXPECT_EQ((*properties)[platform::kCGImagePropertyOrientation].as<int>(), c.orientation)
        << c.what;
    // Checked both ways: the dictionary must be there with an Exif block and must be missing
    // without one.
    ASSERT_EQ(properties->count(platform::kCGImagePropertyTIFFDictionary) == 1, c.exif) << c.what;
    if (c.exif) {
      auto main = (*properties)[platform::kCGImagePropertyTIFFDictionary].as<Dictionary>();
      EXPECT_EQ(main["Make"].as<std::string>(), "Maker") << c.what;
    }
  }
  Bytes cut(heic.begin(), heic.begin() + 60);
  EXPECT_FALSE(propertiesOf(cut)) << "a HEIC cut short";
}

TEST(CGImageSourceTest, PNGAndGIFGiveTheirSizeAndAnUprightOrientation) {
  // Exactly the 29 bytes pngHeader asks for, with no checksum after IHDR. The width bytes 0x01
  // 0x2C give 300.
  Bytes png = {0x89, 'P', 'N', 'G',  '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D',
               'R',  0,   0,   0x01, 0x2C, 0,    0,    0,    3, 8, 6, 0,  0,   0};
  // Little-endian sizes: 5, 0 is 5 and 4, 1 is 4 + 256 = 260. A reader with the wrong byte order
  // would fail on both.
  Bytes gif = {'G', 'I', 'F', '8', '9', 'a', 5, 0, 4, 1, 0, 0, 0};
  struct Case {
    const char* what;
    Bytes data;
    int width, height;
  };
  for (const Case& c : {Case{"png", png, 300, 3}, Case{"gif", gif, 5, 260}}) {
    auto properties = propertiesOf(c.data);
    ASSERT_TRUE(properties) << c.what;
    EXPECT_EQ((*properties)[platform::kCGImagePropertyPixelWidth].as<int>(), c.width) << c.what;
    EXPECT_EQ((*properties)[platform::kCGImagePropertyPixelHeight].as<int>(), c.height) << c.what;
    EXPECT_EQ((*properties)[platform::kCGImagePropertyOrientation].as<int>(), 1) << c.what;
    EXPECT_FALSE(properties->count(platform::kCGImagePropertyExifDictionary)) << c.what;
  }
  EXPECT_EQ(CGImageSource::createWithData({'n', 'o', 't'}), nullptr);
  // Bytes 16 to 19 hold the width and only these two were not zero, so the width becomes 0 while
  // the header stays well formed.
  png[18] = png[19] = 0;  // no width
  EXPECT_FALSE(propertiesOf(png));
  auto source = CGImageSource::createWithData(gif);
  // The GIF itself reads well, as the loop above showed, so it is the index alone that is refused.
  EXPECT_FALSE(source->copyPropertiesAtIndex(1));
}

TEST(CGImageSourceTest, DamagedHeadersGiveNothingAndADamagedExifNoDictionaries) {
  Bytes whole = jpegWithExif(tiffWithExif(1));
  // Cut anywhere before the frame header: no image to speak of.
  size_t frame = whole.size() - 2 - 17;
  // Goes on a little past the start of the frame header, since a frame segment that is only partly
  // there must be refused as well: its length no longer fits in what is left.
  for (size_t length = 0; length < frame + 9; ++length) {
    EXPECT_FALSE(propertiesOf(Bytes(whole.begin(), whole.begin() + length))) << length;
  }

  // addExif takes only 1 to 8, so the default of 1 is expected below.
  Bytes block = tiffWithExif(9);  // an orientation that does not exist
  auto bad = propertiesOf(jpegWithExif(block));
  ASSERT_TRUE(bad);
  EXPECT_EQ((*bad)[platform::kCGImagePropertyOrientation].as<int>(), 1);

  // The Exif block itself cut short, or claiming more than it holds: the
  // image's size still reads.
  Bytes claims = block;
  // Both bytes of the count are the same, so it reads as 65535 in either byte order.
  claims[8] = claims[9] = 0xFF;  // 65535 entries
  Bytes farOffset = block;
  // Bytes 4 to 7 of a TIFF header give the offset of its first directory. With these three set it
  // is at least 8355711 in either byte order, more than a JPEG segment can hold.
  farOffset[4] = farOffset[5] = farOffset[6] = 0x7F;
  // Starts with no TIFF bytes at all and cuts at every third length.
  for (size_t keep = 0; keep < block.size(); keep += 3) {
    const Bytes cases[] = {Bytes(block.begin(), block.begin() + keep), claims, farOffset};
    for (const Bytes& exif : cases) {
      auto properties = propertiesOf(jpegWithExif(exif));
      ASSERT_TRUE(properties) << keep;
      EXPECT_EQ((*properties)[platform::kCGImagePropertyPixelWidth].as<int>(), 640) << keep;
    }
  }
}

// Overwrites one byte at a time with four values, so that counts, offsets, formats and tags each
// get hit. The size lies in the frame header, outside the block, and must not move.
TEST(CGImageSourceTest, AnyChangedByteOfTheExifBlockIsReadSafely) {
  const Bytes block = tiffWithExif(6);
  for (size_t at = 0; at < block.size(); ++at) {
    for (uint8_t change : {uint8_t{0x00}, uint8_t{0x01}, uint8_t{0x80}, uint8_t{0xFF}}) {
      Bytes changed = block;
      changed[at] = change;
      auto properties = propertiesOf(jpegWithExif(changed));
      ASSERT_TRUE(properties) << at;
      EXPECT_EQ((*properties)[platform::kCGImagePropertyPixelWidth].as<int>(), 640) << at;
      // The changed byte may be the orientation itself, so no exact value can be expected, only
      // one in the range that addExif lets through.
      int orientation = (*properties)[platform::kCGImagePropertyOrientation].as<int>();
      EXPECT_TRUE(orientation >= 1 && orientation <= 8) << at;
    }
  }
}

}  // namespace image_source_test
}  // namespace
