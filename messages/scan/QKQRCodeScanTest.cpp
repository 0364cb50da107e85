/*
 * Checks the scan overlay, the camera wrapper and the permission helper by feeding them known
 * sizes, styles and synthetic pictures. The overlay tests compare computed rectangles with worked
 * numbers and drive the moving line through the run loop. The wrapper tests share a fixture that
 * installs a frame source as the default camera, builds a wrapper over a 375 x 667 view and
 * records what its delegate hears. Pictures go in through feedFrame, and reports come back either
 * during that call or, with a still, after the main queue has run. Queue, default camera and
 * authorization status are process-wide, so tests reset or restore what they depend on.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "messages/scan/QKQRCodeScanView.h"
#include "messages/scan/QKQRCodeScanViewStyle.h"
#include "messages/scan/QKQRCodeScanWrapper.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/AVCaptureDevice.h"
#include "testing/QRCodeTestImage.h"
#include "testing/RunLoop.h"

namespace qrscantest {

using platform::CGRect;

// A camera picture of the size, white, with codes drawn at the points.
struct PlacedCode {
  std::string text;
  int x = 0, y = 0;
};
// Each code is copied pixel by pixel onto a white canvas, so a later code overwrites an earlier
// one where they overlap. Parts beyond the edge are dropped, which lets a code be placed partly
// outside. The last argument of imageWithPixels is the row length in bytes, four per pixel.
std::shared_ptr<platform::CGImage> cameraPicture(int width, int height, const std::vector<PlacedCode>& codes,
                                                 int scale = 3) {
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height), 0xFFFFFFFFu);
  for (const auto& code : codes) {
    auto image = qktest::qrCodeImage(code.text, scale);
    for (int y = 0; y < image->height(); ++y) {
      for (int x = 0; x < image->width(); ++x) {
        const int px = code.x + x, py = code.y + y;
        if (px < 0 || py < 0 || px >= width || py >= height) continue;
        pixels[static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)] =
            image->pixelAt(x, y);
      }
    }
  }
  return platform::CGImage::imageWithPixels(width, height, reinterpret_cast<const uint8_t*>(pixels.data()),
                                            static_cast<size_t>(width) * 4);
}

// The crop is given in fractions of the camera picture with the axes swapped: its x comes from the
// view's vertical position and its y from the horizontal one. At 375 x 812 the square is 255 wide
// and starts 278.5 down, so x is 278.5 / 812.
TEST(QKQRCodeScanHelperTest, TheCropRectangleIsTheSquareInTheCamerasCoordinates) {
  struct Case {
    double width, height;
    double x, y, w, h;
  };
  // Width the 9:16 picture takes when it is scaled to fill a height of 812. It exceeds the view's
  // 375 by 81.75, so 40.875 is cut on each side and the square's left edge, 60 in the view, lies
  // at 100.875 in the picture.
  const double G812 = 812.0 * 1080 / 1920;  // 456.75
  const double G667 = 667.0 * 1080 / 1920;  // 375.1875: cut left and right, just
  const Case cases[] = {
      {320, 568, 0.32421875, 0.1875, 0.3515625, 0.625},
      {375, 812, 278.5 / 812, 100.875 / G812, 255.0 / 812, 255.0 / G812},
      {375, 667, 206.0 / 667, (60 + (G667 - 375) / 2) / G667, 255.0 / 667, 255.0 / G667},
  };
  // With the default style the square keeps 60 points free on each side, so its side is the width
  // less 120. At 320 x 568 the picture fills the width instead and is 568.89 high, which makes the
  // side 200 / 568.89 = 0.3515625 of it.
  QKQRCodeScanViewStyle style;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const CGRect crop = QKQRCodeScanHelper::cropRectWithPreviewFrame(CGRect(0, 0, c.width, c.height), style);
    EXPECT_NEAR(crop.minX(), c.x, 1e-12);
    EXPECT_NEAR(crop.minY(), c.y, 1e-12);
    EXPECT_NEAR(crop.width(), c.w, 1e-12);
    EXPECT_NEAR(crop.height(), c.h, 1e-12);
  }
  // The centre is the origin plus half the size: 10 + 50 and 20 + 25.
  EXPECT_EQ(QKRectCenter(CGRect(10, 20, 100, 50)), platform::CGPointMake(60, 45));
}

TEST(QKQRCodeScanViewTest, TheOverlayDimsAllButTheSquareAndMarksItsCorners) {
  auto view = QKQRCodeScanView::initWithFrame(CGRect(0, 0, 375, 667), nullptr);
  // A null style falls back to the defaults. The side is 375 - 120 = 255, the top is (667 - 255) /
  // 2 = 206, and the hint begins 24 below the square's bottom edge at 461, hence 485.
  const auto g = view->geometryInSize(375, 667);
  EXPECT_EQ(g.square, CGRect(60, 206, 255, 255));
  EXPECT_EQ(g.tips, CGRect(60, 485, 255, 34));
  // The four bands meet without overlapping, so no strip of the mask is painted twice. The side
  // bands are only as high as the square, because the upper and lower ones already span the full
  // width.
  const std::vector<CGRect> bands = {CGRect(0, 0, 375, 206), CGRect(0, 206, 60, 255), CGRect(315, 206, 60, 255),
                                     CGRect(0, 461, 375, 206)};
  EXPECT_EQ(g.maskBands, bands);
  // The hint's frame and the animation's scan rectangle are filled in by layout, so it has to run
  // before either is compared.
  view->layoutSubviews();
  EXPECT_EQ(view->tipsLabel()->frame(), g.tips);
  EXPECT_EQ(view->tipsLabel()->text(), "Put the QR code within the frame");
  EXPECT_EQ(view->animationView()->scanRect(), g.square);

  // The corner lines per style with a line width of 6: outside by a third,
  // inside by a half, on the edge.
  struct Case {
    long angleStyle;
    double top, left;
  };
  // Worked from the square's corner at (60, 206): style 1 moves the lines out by 6 / 3 = 2 to 58
  // and 204, style 0 moves them in by 6 / 2 = 3 to 63 and 209, and style 2 leaves them in place.
  for (const Case& c : {Case{1, 204, 58}, Case{0, 209, 63}, Case{2, 206, 60}}) {
    auto style = std::make_shared<QKQRCodeScanViewStyle>();
    style->angleStyle = c.angleStyle;
    auto styled = QKQRCodeScanView::initWithFrame(CGRect(0, 0, 375, 667), style);
    const auto lines = styled->geometryInSize(375, 667);
    EXPECT_DOUBLE_EQ(lines.top, c.top) << c.angleStyle;
    EXPECT_DOUBLE_EQ(lines.left, c.left) << c.angleStyle;
    EXPECT_DOUBLE_EQ(lines.bottom, 667 - c.top) << c.angleStyle;
    EXPECT_DOUBLE_EQ(lines.right, 375 - c.left) << c.angleStyle;
    // The top-left legs start half a line width beyond the corner.
    ASSERT_EQ(lines.legs.size(), 8u);
    // With a line width of 6 a leg begins 3 before its corner and ends 24 past it. Index 0 is the
    // horizontal leg and index 1 the vertical one, so this also fixes the order of the legs.
    EXPECT_EQ(lines.legs[0].first, platform::CGPointMake(c.left - 3, c.top));
    EXPECT_EQ(lines.legs[0].second, platform::CGPointMake(c.left + 24, c.top));
    EXPECT_EQ(lines.legs[1].first, platform::CGPointMake(c.left, c.top - 3));
    EXPECT_EQ(lines.legs[1].second, platform::CGPointMake(c.left, c.top + 24));
  }
}

TEST(QKQRCodeScanViewTest, TheAnimationFollowsTheStyle) {
  struct Case {
    long animation;
    const char* className;
  };
  for (const Case& c : {Case{1, "QKQRCodeScanLineAnimationView"}, Case{2, "QKQRCodeScanGridAnimationView"},
                        Case{3, "QKQRCodeScanGridAnimationView"}, Case{0, nullptr}}) {
    auto style = std::make_shared<QKQRCodeScanViewStyle>();
    style->scanViewAnimation = c.animation;
    auto view = QKQRCodeScanView::initWithFrame(CGRect(0, 0, 375, 667), style);
    auto animation = view->animationView();
    // Style 0 makes no animation view at all. Starting and stopping the overlay must still be
    // harmless then, since callers do not check first.
    if (!c.className) {
      EXPECT_EQ(animation, nullptr);
      EXPECT_TRUE(view->subviews().size() == 1u);  // the hint only
      view->startScanAnimation();
      view->stopScanAnimation();
      continue;
    }
    ASSERT_NE(animation, nullptr);
    EXPECT_STREQ(animation->className(), c.className);
  }
}

// Runs on real time: a pass takes 1.4 seconds and the pause after it 0.3, so the second pass is
// due about 1.7 seconds after the start.
TEST(QKQRCodeScanViewTest, TheLineRunsOnePassSequenceAndHidesWhenStopped) {
  // Blocks left in the shared queue by earlier tests would otherwise run while this one pumps the
  // loop.
  platform::MainQueue::shared().discardPending();
  auto style = std::make_shared<QKQRCodeScanViewStyle>();
  // A 300 x 6 image stretched to the square's 255 points keeps its proportions: 255 * 6 / 300 =
  // 5.1 high. Without an image no pass would begin.
  style->scanAnimationImage = platform::UIImage::imageWithCGImage(platform::CGImage::imageWithSize(300, 6));
  auto view = QKQRCodeScanView::initWithFrame(CGRect(0, 0, 375, 667), style);
  view->layoutSubviews();
  auto line = std::dynamic_pointer_cast<QKQRCodeScanLineAnimationView>(view->animationView());
  ASSERT_NE(line, nullptr);
  view->startScanAnimation();
  // The second start must be ignored. If it began another chain, the pass count would already be 2
  // here.
  view->startScanAnimation();
  EXPECT_EQ(line->passCount(), 1);
  EXPECT_NEAR(line->frame().height(), 5.1, 1e-9);
  EXPECT_EQ(line->frame().width(), 255);
  // The frame reads as the animation's end value as soon as the pass has begun, so the line's
  // lower edge is already at 206 + 255 = 461.
  EXPECT_NEAR(line->frame().maxY(), 461, 1e-9);  // the end of the pass
  EXPECT_TRUE(qktest::pumpUntil([&] { return line->passCount() == 2; }));
  view->stopScanAnimation();
  EXPECT_TRUE(line->isHidden());
  EXPECT_FALSE(line->isScanning());
  // Waits longer than one pass and its pause, 1.7 seconds together, so a chain that survived the
  // stop would have begun a third pass by now.
  qktest::pumpFor(std::chrono::milliseconds(1800));
  EXPECT_EQ(line->passCount(), 2);
}

// The wrapper fed pictures by a camera stand-in.
class Reports : public QKQRCodeScanWrapperDelegate {
 public:
  // The two delegate methods share a name and differ in the second parameter. This one keeps the
  // texts of each call as one entry, so a test can tell one report of two codes from two reports
  // of one.
  void QRCodeScanWrapper(QKQRCodeScanWrapper&, const QKQRCodeScanResults& results) override {
    std::vector<std::string> texts;
    for (const auto& r : results) texts.push_back(r->resultString);
    reports.push_back(texts);
  }
  void QRCodeScanWrapper(QKQRCodeScanWrapper&, bool on) override { torch.push_back(on); }
  std::vector<std::vector<std::string>> reports;
  std::vector<bool> torch;
};

class QKQRCodeScanWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Clears the queue and installs a new camera before a test builds its wrapper. The camera is a
    // fresh object each time, so a torch setting or frame from one test does not reach the next.
    platform::MainQueue::shared().discardPending();
    camera_ = std::make_shared<platform::CameraFrameSource>();
    platform::CameraFrameSource::setDefaultVideoDevice(camera_);
    view_ = std::make_shared<platform::UIView>(CGRect(0, 0, 375, 667));
    QKQRCodeScanHelper::forgetPlayedSound();
  }
  void TearDown() override {
    // Puts an untouched camera in place of this test's own, which matters after a test that
    // removed the torch or set the default device to null.
    platform::CameraFrameSource::setDefaultVideoDevice(std::make_shared<platform::CameraFrameSource>());
  }
  // Called by the tests rather than by SetUp, so that a test can change the default camera first.
  // The crop comes from the view's frame at this moment.
  std::shared_ptr<QKQRCodeScanWrapper> wrapper() {
    QKQRCodeScanViewStyle style;
    auto made = QKQRCodeScanWrapper::initWithVidePreviewView(
        view_, QKQRCodeScanHelper::cropRectWithPreviewFrame(view_->frame(), style));
    made->setDelegate(reports_);
    return made;
  }
  // A 540 x 960 picture: the square of a 375 x 667 view lies at about
  // (86, 296) to (454, 664).
  static constexpr int kWidth = 540, kHeight = 960;

  std::shared_ptr<platform::CameraFrameSource> camera_;
  std::shared_ptr<platform::UIView> view_;
  std::shared_ptr<Reports> reports_ = std::make_shared<Reports>();
};

TEST_F(QKQRCodeScanWrapperTest, ACodeInsideTheSquareIsReportedOnce) {
  auto scanner = wrapper();
  // The preview is the rearmost subview, which leaves room for an overlay and buttons above it.
  EXPECT_EQ(view_->subviews().front(), scanner->previewLayer());
  EXPECT_EQ(scanner->previewLayer()->frame(), CGRect(0, 0, 375, 667));
  scanner->startScan();
  ASSERT_TRUE(scanner->isRunning());
  // A picture without a code neither reports nor ends the scan: the same run reads the next one.
  camera_->feedFrame(cameraPicture(kWidth, kHeight, {}));
  EXPECT_TRUE(reports_->reports.empty());
  EXPECT_FALSE(scanner->isResultProcessing());
  // The code's corner at (150, 360) lies inside the square, which begins at about (86, 296) in the
  // picture. The report arrives within feedFrame, so no pumping is needed.
  camera_->feedFrame(cameraPicture(kWidth, kHeight, {{"https://example.com/a", 150, 360}}));
  ASSERT_EQ(reports_->reports.size(), 1u);
  EXPECT_EQ(reports_->reports[0], std::vector<std::string>{"https://example.com/a"});
  EXPECT_FALSE(scanner->isRunning());
  EXPECT_TRUE(scanner->isResultProcessing());
  // A later picture goes nowhere, even with the camera started again.
  scanner->startScan();
  // Starting again does not clear the processing state set by the first result, so the second code
  // stays unreported.
  camera_->feedFrame(cameraPicture(kWidth, kHeight, {{"https://example.com/b", 150, 360}}));
  EXPECT_EQ(reports_->reports.size(), 1u);
  // The preview frame follows the view's.
  view_->setFrame(CGRect(0, 0, 320, 568));
  EXPECT_EQ(scanner->previewLayer()->frame(), CGRect(0, 0, 320, 568));
}

// Until the camera's first picture comes (the desktop's camera may send
// none), the preview shows the test card, not black; a picture then replaces it.
TEST_F(QKQRCodeScanWrapperTest, TheTestCardShowsUntilTheFirstPicture) {
  auto scanner = wrapper();
  scanner->startScan();
  // Read before any frame is fed, while the preview can hold nothing but the card.
  auto card = scanner->previewLayer()->image();
  ASSERT_TRUE(card && card->cgImage());
  const auto& pixels = *card->cgImage();
  // Samples a point near the left edge, a quarter of the way down. A black preview would give a
  // red value of 0, well under the limit.
  EXPECT_GT(pixels.colorAt(pixels.width() / 20, pixels.height() / 4).red(), 0.6)
      << "the light grey bar";
  camera_->feedFrame(cameraPicture(kWidth, kHeight, {}));
  ASSERT_TRUE(scanner->previewLayer()->image());
  EXPECT_EQ(scanner->previewLayer()->image()->cgImage()->width(), kWidth);
}

TEST_F(QKQRCodeScanWrapperTest, OnlyCodesInsideTheSquareCount) {
  auto scanner = wrapper();
  scanner->startScan();
  // Above the square: not read.
  camera_->feedFrame(cameraPicture(kWidth, kHeight, {{"outside", 150, 40}}));
  // The code starts at y = 40, far above the square's top at about 296. An unread code must also
  // leave the scan running for the next picture.
  EXPECT_TRUE(reports_->reports.empty());
  // Two codes inside: one report of two results, each where it lies.
  camera_->feedFrame(cameraPicture(kWidth, kHeight, {{"left", 100, 320}, {"right", 300, 480}, {"outside", 150, 40}}));
  ASSERT_EQ(reports_->reports.size(), 1u);
  auto texts = reports_->reports[0];
  // The order of the two results is not part of what is checked, so they are sorted before
  // comparing.
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, (std::vector<std::string>{"left", "right"}));
}

TEST_F(QKQRCodeScanWrapperTest, AStillGoesWithTheResultsWhenAskedFor) {
  // Declared ahead of the delegate, which keeps a reference to it; locals are destroyed in reverse
  // order, so the reference stays valid for as long as the delegate lives.
  QKQRCodeScanResults got;
  class Still : public QKQRCodeScanWrapperDelegate {
   public:
    explicit Still(QKQRCodeScanResults& out) : out_(out) {}
    void QRCodeScanWrapper(QKQRCodeScanWrapper&, const QKQRCodeScanResults& results) override { out_ = results; }
    QKQRCodeScanResults& out_;
  };
  auto delegate = std::make_shared<Still>(got);
  auto scanner = wrapper();
  // Replaces the recorder that the fixture's wrapper() set, so the results go to this delegate
  // alone.
  scanner->setDelegate(delegate);
  scanner->setCaptureImage(true);
  scanner->startScan();
  camera_->feedFrame(cameraPicture(kWidth, kHeight, {{"still", 150, 360}}));
  EXPECT_TRUE(got.empty());  // the still comes later
  // The report with a still is delivered through the main queue, so the loop has to be pumped
  // until it comes.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !got.empty(); }));
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0]->codeTypeString, QKQRCodeScanResult::kQRCodeType);
  ASSERT_NE(got[0]->resultImage, nullptr);
  // The still is the whole 540 wide picture, not the part cut to the square.
  EXPECT_EQ(got[0]->resultImage->size().width, kWidth);
  ASSERT_EQ(got[0]->corners.size(), 4u);
  // Corners are in the coordinates of the full picture. Measured from the crop's origin, about
  // (86, 296), the code's top-left corner would fall short of both limits.
  for (const auto& corner : got[0]->corners) {
    EXPECT_GE(corner.x, 150);
    EXPECT_GE(corner.y, 360);
  }
}

// Each accepted switch is reported to the delegate once. After the torch is taken away a request
// changes nothing and reports nothing, so the count stays at two.
TEST_F(QKQRCodeScanWrapperTest, TheTorchAnswersOnlyWhereThereIsOne) {
  auto scanner = wrapper();
  EXPECT_TRUE(scanner->isTorchEnable());
  scanner->setTorchOn(true);
  EXPECT_TRUE(camera_->isTorchOn());
  scanner->setTorchOn(false);
  EXPECT_EQ(reports_->torch, (std::vector<bool>{true, false}));

  camera_->setHasTorch(false);
  EXPECT_FALSE(scanner->isTorchEnable());
  scanner->setTorchOn(true);
  EXPECT_FALSE(camera_->isTorchOn());
  EXPECT_EQ(reports_->torch.size(), 2u);
}

TEST_F(QKQRCodeScanWrapperTest, WithoutACameraNothingIsRead) {
  // The default device has to be removed before the wrapper is made. Starting and switching the
  // torch must then be accepted quietly, without a report.
  platform::CameraFrameSource::setDefaultVideoDevice(nullptr);
  auto scanner = wrapper();
  EXPECT_EQ(scanner->device(), nullptr);
  scanner->startScan();
  scanner->setTorchOn(true);
  EXPECT_FALSE(scanner->isRunning());
  EXPECT_TRUE(reports_->torch.empty());
}

TEST(QKQRCodePermissionsTest, TheCameraAnswerFollowsTheStatus) {
  using platform::AVAuthorizationStatus;
  struct Case {
    AVAuthorizationStatus status;
    bool granted;
  };
  // An undetermined status counts as granted here because the request itself settles it; the other
  // three are answered from the status as it stands.
  for (const Case& c : {Case{AVAuthorizationStatus::kAuthorized, true}, Case{AVAuthorizationStatus::kDenied, false},
                        Case{AVAuthorizationStatus::kRestricted, false},
                        Case{AVAuthorizationStatus::kNotDetermined, true}}) {
    platform::AVCaptureDevice::setAuthorizationStatus(c.status);
    std::optional<bool> answer;
    QKQRCodePermissions::requestCameraAuthorizeWithCompletion([&](bool granted) { answer = granted; });
    // The completion writes to a local by reference, so each round waits for the answer before
    // that local goes out of scope.
    EXPECT_TRUE(qktest::pumpUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(answer, c.granted) << static_cast<int>(c.status);
    // A null completion has to be accepted for each status.
    QKQRCodePermissions::requestCameraAuthorizeWithCompletion(nullptr);
  }
  // The status is global, so it is set back for later tests, and the loop is drained of work the
  // null requests may have left.
  platform::AVCaptureDevice::setAuthorizationStatus(AVAuthorizationStatus::kAuthorized);
  qktest::pumpUntilIdle();
}

}  // namespace qrscantest
