/*
 * Tests a capture session from camera to still with a hand-made device: frames are fed to its
 * frame source, and the picture on show, the stills and the camera settings are checked. The
 * fixture adds the output before there is an input, so the tests choose when the camera joins. A
 * helper takes a still and waits for the handler, which runs off the main thread.
 */
#include "platform/graphics/AVCaptureSession.h"

#include <gtest/gtest.h>

#include <atomic>

#include "platform/graphics/CGContext.h"
#include "platform/graphics/ImageCodecs.h"
#include "testing/RunLoop.h"

namespace capture_session_test {

using platform::AVCaptureDevice;
using platform::AVCaptureDevicePosition;

std::shared_ptr<platform::CGImage> halves() {
  // Left half red, right half blue: a zoom shows less of both.
  auto context = platform::CGBitmapContextCreate(200, 100);
  context->setFillColor(platform::UIColor::colorWithRed(1, 0, 0, 1));
  context->fillRect({0, 0, 100, 100});
  context->setFillColor(platform::UIColor::colorWithRed(0, 0, 1, 1));
  context->fillRect({100, 0, 100, 100});
  // The white strip over the first 20 columns marks the outer edge, which a zoom must cut away.
  context->setFillColor(platform::UIColor::whiteColor());
  context->fillRect({0, 0, 20, 100});
  return platform::CGBitmapContextCreateImage(*context);
}

class AVCaptureSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    camera_ = std::make_shared<AVCaptureDevice>("c", AVCaptureDevicePosition::kBack, AVCaptureDevice::Abilities{});
    session_ = std::make_shared<platform::AVCaptureSession>();
    output_ = std::make_shared<platform::AVCaptureStillImageOutput>();
    session_->addOutput(output_);
  }
  // The permission is static and shared by all devices, so a test that denies it would spoil the
  // next one.
  void TearDown() override { AVCaptureDevice::setAuthorizationStatus(platform::AVAuthorizationStatus::kAuthorized); }
  std::shared_ptr<platform::CMSampleBuffer> still() {
    std::shared_ptr<platform::CMSampleBuffer> got;
    // got is written before done is stored and read after done is seen true, so the atomic also
    // hands the buffer across threads.
    std::atomic<bool> done{false};
    output_->captureStillImageAsynchronouslyFromConnection(
        output_->connectionWithMediaType(platform::AVMediaTypeVideo),
        [&](std::shared_ptr<platform::CMSampleBuffer> buffer, std::optional<platform::Error>) {
          got = std::move(buffer);
          done = true;
        });
    EXPECT_TRUE(qktest::pumpUntil([&] { return done.load(); }));
    // Lets the main-queue block that lowers the output's capture count run before the next step.
    qktest::pumpUntilIdle();
    return got;
  }
  std::shared_ptr<AVCaptureDevice> camera_;
  std::shared_ptr<platform::AVCaptureSession> session_;
  std::shared_ptr<platform::AVCaptureStillImageOutput> output_;
};

TEST_F(AVCaptureSessionTest, ARunningSessionShowsTheTestCardThenWhatTheCameraIsFed) {
  session_->addInput(platform::AVCaptureDeviceInput::deviceInputWithDevice(camera_));
  EXPECT_EQ(session_->currentFrame(), nullptr) << "stopped";
  camera_->frameSource()->feedFrame(halves());  // dropped while stopped
  session_->startRunning();
  ASSERT_TRUE(session_->currentFrame());
  // The widths tell the pictures apart: 640 for the card, 200 for the fed frame.
  EXPECT_EQ(session_->currentFrame()->width(), 640) << "the test card";
  camera_->frameSource()->feedFrame(halves());
  EXPECT_EQ(session_->currentFrame()->width(), 200);
  // One camera at a time.
  auto other = std::make_shared<AVCaptureDevice>("d", AVCaptureDevicePosition::kFront, AVCaptureDevice::Abilities{});
  EXPECT_FALSE(session_->canAddInput(platform::AVCaptureDeviceInput::deviceInputWithDevice(other)));
  session_->stopRunning();
  EXPECT_FALSE(camera_->frameSource()->isRunning());
}

TEST_F(AVCaptureSessionTest, AStillIsAJPEGOfThePictureCutByTheZoomOfItsConnection) {
  EXPECT_EQ(output_->connectionWithMediaType(platform::AVMediaTypeVideo), nullptr) << "no camera yet";
  session_->addInput(platform::AVCaptureDeviceInput::deviceInputWithDevice(camera_));
  session_->startRunning();
  camera_->frameSource()->feedFrame(halves());
  auto connection = output_->connectionWithMediaType(platform::AVMediaTypeVideo);
  ASSERT_TRUE(connection);
  // The maximum is the default 4 of Abilities, so the request for 100 below is cut to 4.
  EXPECT_DOUBLE_EQ(connection->videoMaxScaleAndCropFactor(), camera_->maxZoomFactor());
  connection->setVideoScaleAndCropFactor(100);
  EXPECT_DOUBLE_EQ(connection->videoScaleAndCropFactor(), camera_->maxZoomFactor());
  // At factor 2 the middle 100 columns, 50 to 150, fill all 200: column 5 of the still shows
  // source column 52, which is red, and column 195 shows 147, which is blue.
  connection->setVideoScaleAndCropFactor(2);
  connection->setVideoOrientation(platform::AVCaptureVideoOrientation::kLandscapeLeft);
  auto buffer = still();
  ASSERT_TRUE(buffer);
  EXPECT_EQ(buffer->orientation, platform::AVCaptureVideoOrientation::kLandscapeLeft);
  auto decoded = platform::imagecodecs::decode(
      platform::AVCaptureStillImageOutput::jpegStillImageNSDataRepresentation(*buffer));
  ASSERT_TRUE(decoded.image);
  EXPECT_EQ(decoded.image->width(), 200);
  // The white edge is cut away; red and blue meet in the middle still.
  EXPECT_GT(decoded.image->colorAt(5, 50).red(), 0.8);
  // White has as much red as red itself, so the low green is what proves the strip is gone. The
  // bounds are loose because JPEG is lossy.
  EXPECT_LT(decoded.image->colorAt(5, 50).green(), 0.3);
  EXPECT_GT(decoded.image->colorAt(195, 50).blue(), 0.8);
  // Stopped, the session shows nothing to take.
  session_->stopRunning();
  // The connection is still there, as the input was not removed; the missing frame is what fails
  // the still.
  EXPECT_EQ(still(), nullptr);
}

TEST_F(AVCaptureSessionTest, NoInputForARefusedCameraAndNoChangeWithoutTheLock) {
  AVCaptureDevice::setAuthorizationStatus(platform::AVAuthorizationStatus::kDenied);
  platform::Error error;
  EXPECT_EQ(platform::AVCaptureDeviceInput::deviceInputWithDevice(camera_, &error), nullptr);
  EXPECT_FALSE(error.message.empty());
  camera_->setTorchMode(platform::AVCaptureTorchMode::kOn);
  EXPECT_EQ(camera_->torchMode(), platform::AVCaptureTorchMode::kOff);
  EXPECT_EQ(camera_->changesWithoutLock(), 1);
  ASSERT_TRUE(camera_->lockForConfiguration());
  camera_->setTorchMode(platform::AVCaptureTorchMode::kOn);
  camera_->unlockForConfiguration();
  // The setting outlives the lock.
  EXPECT_EQ(camera_->torchMode(), platform::AVCaptureTorchMode::kOn);
  camera_->setRefusesLock(true);
  EXPECT_FALSE(camera_->lockForConfiguration(&error));
}

}  // namespace capture_session_test
