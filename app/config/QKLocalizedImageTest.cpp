/*
 * Checks the file name that qk_imageWithLocalizedName builds, using a temporary bundle whose
 * banner variants each have their own colour. The colour of the pixel found tells which file the
 * lookup chose.
 */
#include "app/config/QKLocalizedImage.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/config/QKConfig.h"
#include "platform/foundation/NSLocale.h"
#include "platform/graphics/CGImage.h"
#include "platform/graphics/ImageCodecs.h"
#include "platform/graphics/UIGraphics.h"
#include "testing/FixtureBundle.h"
#include "testing/PixelTestSupport.h"

namespace {

using platform::CGImage;

using namespace qktest::pixel;

// Screen scale, preferred languages and the named image cache are process-wide, so the fixture
// sets them up for each test and puts the first two back afterwards.
class QKLocalizedImageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scale_ = platform::graphicsMainScreenScale();
    platform::setGraphicsMainScreenScale(2);
    languages_ = platform::NSLocale::preferredLanguages();
    std::filesystem::remove(QKConfig::configFilePath());  // the system language applies
    // An image cached under the same name by an earlier test could otherwise answer instead of
    // this bundle's file.
    platform::UIImage::clearNamedImageCache();
  }
  void TearDown() override {
    platform::NSLocale::setPreferredLanguages(languages_);
    platform::UIImage::clearNamedImageCache();
    platform::setGraphicsMainScreenScale(scale_);
  }

  static std::string png(uint32_t argb) {
    // One pixel of four bytes, so a row is 4 bytes long; the integer's own memory is read as the
    // pixel.
    auto cg = CGImage::imageWithPixels(1, 1, reinterpret_cast<const uint8_t*>(&argb), 4);
    auto bytes = platform::imagecodecs::encodePNG(*cg);
    return std::string(bytes.begin(), bytes.end());
  }

 private:
  std::vector<std::string> languages_;
  platform::CGFloat scale_ = 2;
};

TEST_F(QKLocalizedImageTest, NameWithoutExtensionAndScaleGetsTheLanguageCode) {
  // The empty string tables are there to make the "en" and "ja" folders exist, so that both
  // languages can be selected.
  qktest::FixtureBundle bundle{{"en.lproj/Localizable.strings", ""},
                               {"ja.lproj/Localizable.strings", ""},
                               {"banner_ja.png", png(kRed)},
                               {"banner_ja@2x.png", png(0xFF00FF00)},
                               {"banner_en.png", png(0xFF0000FF)}};
  platform::NSLocale::setPreferredLanguages({"ja-JP"});
  auto image = qk_imageWithLocalizedName(std::string("banner@2x.png"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->scale(), 2);  // the variant for the screen, chosen by the lookup
  EXPECT_EQ(image->cgImage()->pixelAt(0, 0), 0xFF00FF00u);

  platform::UIImage::clearNamedImageCache();
  platform::NSLocale::setPreferredLanguages({"en-US"});
  // Without an extension both scale marks still go, giving "banner_en".
  auto english = qk_imageWithLocalizedName(std::string("banner@3x@1x"));
  ASSERT_TRUE(english);
  EXPECT_EQ(english->cgImage()->pixelAt(0, 0), 0xFF0000FFu);

  EXPECT_FALSE(qk_imageWithLocalizedName(std::nullopt));
  EXPECT_FALSE(qk_imageWithLocalizedName(std::string("other.png")));
}

}  // namespace
