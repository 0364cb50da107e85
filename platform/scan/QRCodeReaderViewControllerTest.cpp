/*
 * Takes the reader through its appear and disappear calls and checks what the preview holds at
 * each stage: a card before any frame, then a picture fed by hand into the reader's own frame
 * source, so no real camera is needed.
 */
#include "platform/scan/QRCodeReaderViewController.h"

#include <gtest/gtest.h>

#include <memory>

#include "platform/graphics/AVCaptureSession.h"
#include "platform/ui/UIImageView.h"

namespace qrcodereadertest {

// The reader shows the camera: the test card until a picture comes (the
// desktop's camera may send none), then each picture as it comes.
TEST(QRCodeReaderViewControllerTest, ThePreviewShowsTheTestCardThenThePictures) {
  auto reader = std::make_shared<platform::QRCodeReaderViewController>();
  reader->view()->setFrame({0, 0, 375, 667});
  reader->viewWillAppear(false);
  ASSERT_TRUE(reader->isScanning());
  reader->view()->layoutIfNeeded();
  const auto& preview = reader->previewView();
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->superview(), reader->view());
  EXPECT_EQ(reader->view()->subviews().front(), std::static_pointer_cast<platform::UIView>(preview))
      << "under the hint and the cancel button";
  EXPECT_EQ(preview->frame(), reader->view()->bounds());
  auto card = preview->image();
  ASSERT_TRUE(card && card->cgImage());
  const auto& pixels = *card->cgImage();
  // The sample point is a fraction of the card's size, a twentieth across and a quarter down, so
  // it holds for a card of another size.
  EXPECT_GT(pixels.colorAt(pixels.width() / 20, pixels.height() / 4).red(), 0.6)
      << "the light grey bar";

  // The test picks this width itself; reading 120 back below ties the preview to the fed picture.
  auto picture = platform::CGImage::imageWithSize(120, 90);
  reader->frameSource()->feedFrame(picture);
  ASSERT_TRUE(preview->image() && preview->image()->cgImage());
  EXPECT_EQ(preview->image()->cgImage()->width(), 120);
  reader->viewWillDisappear(false);
  EXPECT_FALSE(reader->isScanning());
}

}  // namespace qrcodereadertest
