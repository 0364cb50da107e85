#include "platform/graphics/ImageCodecs.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/UIColor.h"

namespace {

using namespace platform;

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
    ASSERT_TRUE(decoded.image) << c.what;
    EXPECT_EQ(decoded.image->width(), c.width) << c.what;
    EXPECT_EQ(decoded.image->height(), c.height) << c.what;
  }
  // The left half stays the left half's colour through the reduction.
  auto small = imagecodecs::decodeFitting(jpeg, {400, 300});
  uint32_t pixel;
  std::memcpy(&pixel, small.image->data() + 150 * small.image->bytesPerRow() + 50 * 4, sizeof pixel);
  EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), 230, 12);
}

TEST(ImageCodecsTest, DamagedCutShortOrHugePicturesGiveNoImageAtAnySize) {
  auto jpeg = imagecodecs::encodeJPEG(*gradient(160, 120), 0.9);
  std::vector<uint8_t> cut(jpeg.begin(), jpeg.begin() + static_cast<long>(jpeg.size() / 2));
  std::vector<uint8_t> garbage{0xFF, 0xD8, 0xFF, 0x00, 0x01, 0x02};
  // A header that claims 60000 x 60000 pixels.
  std::vector<uint8_t> huge = jpeg;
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
  EXPECT_EQ(imagecodecs::fittedPixelSize({4000, 3000}, {750, 1334}), (CGSize{750, 563}));
  EXPECT_EQ(imagecodecs::fittedPixelSize({100, 50}, {750, 1334}), (CGSize{100, 50}));
}

}  // namespace
