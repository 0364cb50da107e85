/*
 * Pins down what the picker's static helpers return for sizes, durations, file sizes, names,
 * dates, orientations and asset types, including the values that stand for "nothing": a null
 * image, an empty date, -1 or an empty text. Each test stands alone and several run a table of
 * cases through one helper. Files a test needs are written by the test itself, in the temporary or
 * the album folder, and removed again.
 */
#include "transfer/screens/picker/QKImagePickerUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/graphics/UIGraphics.h"

namespace {

// Opaque and at scale 1, so points and pixels are the same number; nothing is drawn, as only size
// and identity matter to the tests.
std::shared_ptr<platform::UIImage> imageOf(platform::CGSize size) {
  return platform::UIGraphicsImageWithDrawing(size, true, 1, [](platform::CGContext&) {});
}

TEST(QKImagePickerUtilTest, ScalingKeepsTheWidthAMultipleOfEight) {
  // The width is rounded down to a multiple of eight and the height follows the rounded width:
  // 1000 x 0.5 is 500, which becomes 496, and 500 x 496 / 1000 is 248. At factor 1.0 a width of
  // 1003 still drops to 1000, and the height of 498.5 is cut to 498.
  struct Case {
    platform::CGSize image;
    double factor;
    platform::CGSize size;
  } cases[] = {
      {{1000, 500}, 0.5, {496, 248}},  {{1000, 500}, 1.0, {1000, 500}},
      {{1003, 500}, 1.0, {1000, 498}}, {{4000, 3000}, 0.32, {1280, 960}},
      {{10, 10}, 0.5, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.image.width) + "x" + std::to_string(c.factor));
    EXPECT_EQ(QKImagePickerUtil::scaledSize(c.image, c.factor), c.size);
  }
  auto image = imageOf({1000, 500});
  // Compares pointers: a fresh copy of the same size would fail.
  EXPECT_EQ(QKImagePickerUtil::imageWithImage(image, 1.0), image)
      << "the same image when nothing changes";
  auto half = QKImagePickerUtil::imageWithImage(image, 0.5);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->size(), (platform::CGSize{496, 248}));
  // The tighter side decides: 1280 / 4000 is 0.32 and 1280 / 3000 about 0.43, so 0.32 applies to
  // both sides and the height ends at 960, not 1280.
  auto fitted = QKImagePickerUtil::imageScaleWithImage(imageOf({4000, 3000}), {1280, 1280});
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->size(), (platform::CGSize{1280, 960}));
  // Half of 10 is 5, which rounds down to a width of 0; the result is then null, so callers have
  // to check it.
  EXPECT_FALSE(QKImagePickerUtil::imageWithImage(imageOf({10, 10}), 0.5)) << "no width left";
}

TEST(QKImagePickerUtilTest, DurationsAreCountedNotReadOffAClock) {
  // Fractions are cut, not rounded, and the hours appear from 3600 seconds on. They do not wrap at
  // a day: 25 * 3600 + 61 seconds read as 25:01:01. A negative duration counts as zero.
  struct Case {
    double seconds;
    const char* text;
  } cases[] = {
      {0, "00:00"},
      {59, "00:59"},
      {59.9, "00:59"},
      {3599, "59:59"},
      {3600, "01:00:00"},
      {13 * 3600, "13:00:00"},
      {25 * 3600 + 61, "25:01:01"},
      {-4, "00:00"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QKImagePickerUtil::formatedDurationStringWithDuration(c.seconds), c.text);
}

TEST(QKImagePickerUtilTest, FileSizesAndForbiddenCharacters) {
  const auto path = std::filesystem::path(::testing::TempDir()) / "picker-util-size";
  // The stream is a temporary, closed at the end of the statement, so all bytes are on disk before
  // the size is read.
  std::ofstream(path) << std::string(1023, 'x');
  // Sizes are whole units of 1024 bytes, rounded down: 1023 bytes give 0 and 2048 give 2. A
  // missing file gives -1, which keeps it apart from a small one.
  EXPECT_EQ(QKImagePickerUtil::fileSizeAtPath(path.string()), 0);
  std::ofstream(path) << std::string(2048, 'x');
  EXPECT_EQ(QKImagePickerUtil::fileSizeAtPath(path.string()), 2);
  std::filesystem::remove(path);
  EXPECT_EQ(QKImagePickerUtil::fileSizeAtPath(path.string()), -1);

  EXPECT_FALSE(QKImagePickerUtil::containsSpecialCharactForString("Holiday 2024.v2 photo"));
  // The nine printable characters that Windows does not allow in file names; spaces and dots pass.
  for (const char* bad : {"a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"}) {
    EXPECT_TRUE(QKImagePickerUtil::containsSpecialCharactForString(bad)) << bad;
  }
  EXPECT_EQ(QKImagePickerUtil::localizedStringWithKey("no such key"), "");
}

}  // namespace

namespace {

TEST(QKImagePickerUtilTest, AnImageTurnedSidewaysIsRedrawnUpright) {
  auto upright = imageOf({40, 20});
  EXPECT_EQ(QKImagePickerUtil::normalizeImage(upright), upright) << "upright already: the same";
  // The 40 x 20 pixels at scale 2 are 20 x 10 points, and the quarter turn makes that 10 x 20
  // points as shown.
  auto sideways = platform::UIImage::imageWithCGImage(upright->cgImage(), 2,
                                                      platform::UIImageOrientation::kRight);
  auto redrawn = QKImagePickerUtil::normalizeImage(sideways);
  ASSERT_TRUE(redrawn);
  EXPECT_EQ(redrawn->imageOrientation(), platform::UIImageOrientation::kUp);
  EXPECT_EQ(redrawn->size(), (platform::CGSize{10, 20}));
  EXPECT_EQ(redrawn->scale(), 2);
  // The pixels themselves are turned now, 20 x 40, so the picture no longer depends on its
  // orientation flag.
  EXPECT_EQ(redrawn->cgImage()->width(), 20);
  EXPECT_EQ(redrawn->cgImage()->height(), 40);
}

// The capture date of a camera photo, from its EXIF table.
TEST(QKImagePickerUtilTest, TheCaptureDateIsTheDigitizedTimeOfTheExifTable) {
  // Takes any value, so that an entry of the wrong type can be tested too.
  auto exifWith = [](platform::Value digitized) {
    platform::Dictionary exif{{"DateTimeDigitized", std::move(digitized)}};
    platform::Dictionary metadata{{"{Exif}", exif}};
    return platform::Dictionary{{QKImagePickerUtil::kMediaMetadataKey, metadata}};
  };
  const auto date = QKImagePickerUtil::imageCreationDateFromCapturePhotoInfoDictionary(
      exifWith(std::string("2026:12:19 17:05:09")));
  ASSERT_TRUE(date);
  EXPECT_EQ(QKImagePickerUtil::dateWithString("2026:12:19 17:05:09", "yyyy:MM:dd HH:mm:ss"), date);
  struct Case {
    const char* name;
    platform::Dictionary info;
  } none[] = {
      {"no metadata", {}},
      {"no EXIF table", {{QKImagePickerUtil::kMediaMetadataKey, platform::Dictionary{}}}},
      {"a text that does not read", exifWith(std::string("yesterday"))},
      {"a number", exifWith(12)},
  };
  for (const Case& c : none) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(QKImagePickerUtil::imageCreationDateFromCapturePhotoInfoDictionary(c.info),
              std::nullopt);
  }
  auto image = imageOf({4, 4});
  EXPECT_EQ(QKImagePickerUtil::imageFromCapturePhotoInfoDictionary(
                {{QKImagePickerUtil::kOriginalImageKey, image}}),
            image);
  EXPECT_EQ(QKImagePickerUtil::imageFromCapturePhotoInfoDictionary({}), nullptr);
}

TEST(QKImagePickerUtilTest, DatesReadAndWrittenWithTheirPattern) {
  // Reading and writing with one pattern must give back the same text; a text in another order
  // gives no date.
  const auto date = QKImagePickerUtil::dateWithString("2026-03-07", "yyyy-MM-dd");
  ASSERT_TRUE(date);
  EXPECT_EQ(QKImagePickerUtil::dateStringWithDate(*date, "yyyy-MM-dd"), "2026-03-07");
  EXPECT_EQ(QKImagePickerUtil::dateWithString("07.03.2026", "yyyy-MM-dd"), std::nullopt);
}

}  // namespace

namespace {

TEST(QKImagePickerUtilTest, OnlyHeifAndHeicAssetsAreHeif) {
  const auto album = platform::PHPhotoLibrary::albumFolder();
  std::filesystem::create_directories(album);
  for (const auto& [name, heif] : std::vector<std::pair<std::string, bool>>{
           {"util-a.HEIC", true}, {"util-b.heif", true}, {"util-c.jpg", false}, {"util-d.png", false}}) {
    SCOPED_TRACE(name);
    // The content is no picture at all, so the answer has to come from the name, and capitals in
    // the extension must not matter.
    std::ofstream(album / name) << "x";
    auto assets = platform::PHAsset::fetchAssetsWithLocalIdentifiers({name});
    ASSERT_EQ(assets.size(), 1u);
    EXPECT_EQ(QKImagePickerUtil::isHeifWithAsset(*assets[0]), heif);
    std::filesystem::remove(album / name);
  }
}

}  // namespace
