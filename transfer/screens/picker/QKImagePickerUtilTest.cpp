#include "transfer/screens/picker/QKImagePickerUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/graphics/UIGraphics.h"

namespace {

std::shared_ptr<platform::UIImage> imageOf(platform::CGSize size) {
  return platform::UIGraphicsImageWithDrawing(size, true, 1, [](platform::CGContext&) {});
}

TEST(QKImagePickerUtilTest, ScalingKeepsTheWidthAMultipleOfEight) {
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
  EXPECT_EQ(QKImagePickerUtil::imageWithImage(image, 1.0), image)
      << "the same image when nothing changes";
  auto half = QKImagePickerUtil::imageWithImage(image, 0.5);
  ASSERT_TRUE(half);
  EXPECT_EQ(half->size(), (platform::CGSize{496, 248}));
  auto fitted = QKImagePickerUtil::imageScaleWithImage(imageOf({4000, 3000}), {1280, 1280});
  ASSERT_TRUE(fitted);
  EXPECT_EQ(fitted->size(), (platform::CGSize{1280, 960}));
  EXPECT_FALSE(QKImagePickerUtil::imageWithImage(imageOf({10, 10}), 0.5)) << "no width left";
}

TEST(QKImagePickerUtilTest, DurationsAreCountedNotReadOffAClock) {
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
  std::ofstream(path) << std::string(1023, 'x');
  EXPECT_EQ(QKImagePickerUtil::fileSizeAtPath(path.string()), 0);
  std::ofstream(path) << std::string(2048, 'x');
  EXPECT_EQ(QKImagePickerUtil::fileSizeAtPath(path.string()), 2);
  std::filesystem::remove(path);
  EXPECT_EQ(QKImagePickerUtil::fileSizeAtPath(path.string()), -1);

  EXPECT_FALSE(QKImagePickerUtil::containsSpecialCharactForString("Holiday 2024.v2 photo"));
  for (const char* bad : {"a\\b", "a/b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b"}) {
    EXPECT_TRUE(QKImagePickerUtil::containsSpecialCharactForString(bad)) << bad;
  }
  EXPECT_EQ(QKImagePickerUtil::localizedStringWithKey("no such key"), "");
}

}  // namespace
