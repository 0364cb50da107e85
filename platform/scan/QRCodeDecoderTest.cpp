/*
 * Draws QR codes from known texts, decodes them and expects exactly that one text back, then
 * expects nothing from a blank picture.
 */
#include "platform/scan/QRCodeDecoder.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/QRCodeTestImage.h"

namespace qrcodedecodertest {

// Texts of every size the test maker writes come back as written.
TEST(QRCodeDecoderTest, ReadsTheTextOfACode) {
  // The last text has 101 characters; its closing "!" differs from the run of x, so a cut-off end
  // would be noticed.
  const std::string texts[] = {
      "a",
      R"({"challenge":"challenge-1","tfa_sid":"sid-1"})",
      std::string(100, 'x') + "!",
  };
  for (const std::string& text : texts) {
    auto image = qktest::qrCodeImage(text);
    ASSERT_TRUE(image) << text;
    EXPECT_EQ(platform::QRCodeDecoder::decode(*image), std::vector<std::string>{text}) << text;
  }
  auto blank = platform::CGImage::imageWithSize(200, 200);
  ASSERT_TRUE(blank);
  EXPECT_TRUE(platform::QRCodeDecoder::decode(*blank).empty());
}

}  // namespace qrcodedecodertest
