/*
 * Tests the camera screen with a front and a back device whose frames are fed by hand, then the
 * overlay alone on a manual clock, and last the photo's name. The first fixture presents the
 * controller from a base screen and waits on the run loop, since the session starts and stops with
 * a delay; the second steps time itself, so its fades and timers are checked to a tenth of a
 * second. The device list, the device orientation, the time zone and the login record are shared
 * by the whole process, so a change to them has to be undone before the next test.
 */
#include "transfer/screens/picker/camera/QKImagePickerCameraViewController.h"

#include <gtest/gtest.h>

#include <cmath>

#include "account/session/QKLoginModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/graphics/CGContext.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/CATransition.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/Dates.h"
#include "testing/PixelTestSupport.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerUtil.h"
#include "transfer/screens/picker/camera/QKImagePickerCameraPhoto.h"

namespace picker_camera_test {

using platform::AVCaptureDevice;
using platform::AVCaptureDevicePosition;
using platform::AVCaptureFlashMode;
using platform::AVCaptureTorchMode;
using platform::CGPoint;
using Mask = QKImagePickerCameraMaskView;

// A picture of one colour with a white bar across, as a camera might see it.
std::shared_ptr<platform::CGImage> scene(uint32_t rgb, int width = 480, int height = 640) {
  auto context = platform::CGBitmapContextCreate(width, height);
  // The packed value holds one byte per channel: 0x1E88E5 splits into red 30, green 136 and blue
  // 229, each divided by 255.
  context->setFillColor(platform::UIColor::colorWithRed((rgb >> 16 & 0xFF) / 255.0, (rgb >> 8 & 0xFF) / 255.0,
                                                        (rgb & 0xFF) / 255.0, 1));
  context->fillRect({0, 0, double(width), double(height)});
  context->setFillColor(platform::UIColor::whiteColor());
  // The bar takes the middle tenth: at a height of 640 it runs from 288 to 352. As it is centred
  // on 320, a zoom about the centre makes it taller but does not move it.
  context->fillRect({0, height * 0.45, double(width), height * 0.1});
  return platform::CGBitmapContextCreateImage(*context);
}

// Records what the delegate is told, so that a test can wait on the run loop until a cancel or a
// photo has arrived.
struct Told : QKImagePickerCameraViewControllerDelegate {
  int cancelled = 0;
  std::vector<std::shared_ptr<QKImagePickerCameraPhoto>> photos;
  void didCanceledAtCameraViewController(QKImagePickerCameraViewController&) override { ++cancelled; }
  void cameraViewController(QKImagePickerCameraViewController&,
                            const std::shared_ptr<QKImagePickerCameraPhoto>& photo) override {
    photos.push_back(photo);
  }
};

class QKImagePickerCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The front device differs from the default abilities in its flash alone, so one overlay mode
    // has to lead to different settings on the two devices.
    AVCaptureDevice::Abilities front;
    front.hasFlash = false;
    front.flashModes = {0};
    back_ = std::make_shared<AVCaptureDevice>("back", AVCaptureDevicePosition::kBack, AVCaptureDevice::Abilities{});
    front_ = std::make_shared<AVCaptureDevice>("front", AVCaptureDevicePosition::kFront, front);
    // Set before a test opens the camera, so that the controller works with these very objects and
    // the tests can compare devices by pointer.
    AVCaptureDevice::setDevices(std::vector{back_, front_});
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    base_ = std::make_shared<platform::UIViewController>();
    // The base screen needs a place in a window before it can present the camera.
    window_->setRootViewController(base_);
    told_ = std::make_shared<Told>();
  }
  void TearDown() override {
    // The controller goes before the window and the base screen. The run loop is then drained
    // while the test's devices are still installed, so work queued by the closing screen does not
    // run into the next test's setup.
    camera_.reset();
    window_.reset();
    base_.reset();
    qktest::pumpUntilIdle();
    AVCaptureDevice::setDevices(std::nullopt);
    // The capture test ends with the device lying face up; the shared UIDevice is set upright
    // again so that the next test does not start from there.
    platform::UIDevice::currentDevice().setOrientation(platform::UIDeviceOrientation::Portrait);
  }
  // As the picker opens it: presented from the screen below.
  QKImagePickerCameraViewController& open() {
    camera_ = QKImagePickerCameraViewController::cameraViewControllerWithConfig(QKImagePickerConfig::defaultConfig());
    camera_->setDelegate(told_);
    base_->presentViewController(camera_, false);
    // The session does not run at once after the presentation, so everything that needs a live
    // picture has to wait for it.
    EXPECT_TRUE(qktest::pumpUntil([&] { return camera_->session()->isRunning(); }));
    qktest::pumpFor(std::chrono::milliseconds(300));  // the menu the overlay was built with has faded
    // Settles the frames, so that later taps and points meet the controls where they finally lie.
    window_->layoutIfNeeded();
    return *camera_;
  }
  // Needs camera_ to be set, by open() or by the test itself.
  Mask& mask() { return *camera_->cameraMaskView(); }
  // Every change so far took the lock and gave it back.
  void expectLocksGivenBack() {
    for (const auto& device : {back_, front_}) {
      EXPECT_FALSE(device->isLockedForConfiguration()) << device->uniqueID();
      // The counter tells of settings changed while the device was not locked, which the lock
      // state afterwards could not show.
      EXPECT_EQ(device->changesWithoutLock(), 0) << device->uniqueID();
    }
  }
  void pinch(double scale) {
    auto& recognizer = *mask().pinGesture();
    // A failure here leaves only this helper; the calling test goes on.
    ASSERT_TRUE(recognizer.canBegin());
    // The scale is set before the first state change, so Began and Ended report the same value. A
    // handler that multiplied the zoom at both would turn a pinch of 2 into 4.
    recognizer.setScale(scale);
    recognizer.setState(platform::UIGestureRecognizerState::Began);
    recognizer.setState(platform::UIGestureRecognizerState::Ended);
  }
  // Feeds both devices, blue to the back and red to the front, so it works whichever camera is
  // current. It returns a bool because ASSERT macros need a void function; false means that the
  // tap missed or the review never came.
  bool capture() {
    back_->frameSource()->feedFrame(scene(0x1E88E5));
    front_->frameSource()->feedFrame(scene(0xE53935));
    if (!qktest::tap(mask().captureButton())) return false;
    return qktest::pumpUntil([&] { return !mask().photoPreviewImageView()->isHidden(); });
  }
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    // writeViewPNG gives back an optional error, so nullopt means that the picture was written.
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png", 2), std::nullopt);
  }

  std::shared_ptr<AVCaptureDevice> back_, front_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIViewController> base_;
  // Held by the test as well as by the presentation, so the session can still be asked after the
  // screen was dismissed.
  std::shared_ptr<QKImagePickerCameraViewController> camera_;
  std::shared_ptr<Told> told_;
};

TEST_F(QKImagePickerCameraTest, TheBackCameraStartsOnAutomaticFlashAndTorchUnlockedAndShowsItsPicture) {
  auto& camera = open();
  EXPECT_FALSE(camera.currentFrontCamera());
  EXPECT_EQ(camera.session()->videoDevice(), back_);
  EXPECT_EQ(back_->flashMode(), AVCaptureFlashMode::kAuto);
  EXPECT_EQ(back_->torchMode(), AVCaptureTorchMode::kAuto);
  EXPECT_EQ(back_->focusMode(), platform::AVCaptureFocusMode::kContinuousAutoFocus);
  EXPECT_EQ(back_->whiteBalanceMode(), platform::AVCaptureWhiteBalanceMode::kContinuousAutoWhiteBalance);
  EXPECT_DOUBLE_EQ(camera.effectiveScale(), 1.0);
  EXPECT_FALSE(mask().flashLightButton()->isHidden());
  EXPECT_TRUE(mask().flashAutoButton()->isSelected());
  EXPECT_EQ(camera.stillImageOutput()->outputSettings().at(platform::AVVideoCodecKey), platform::AVVideoCodecJPEG);
  expectLocksGivenBack();
  // Before a frame the test card shows; then what the camera sees.
  ASSERT_TRUE(camera.session()->currentFrame());
  back_->frameSource()->feedFrame(scene(0x43A047));
  // The point near the corner lies far above the white bar, so it shows the plain colour that was
  // fed.
  EXPECT_EQ(camera.session()->currentFrame()->colorAt(10, 10), platform::UIColor::colorWithRed(0x43 / 255.0, 0xA0 / 255.0, 0x47 / 255.0, 1));
  // The overlay as the user sees it: grid, flash menu open on "auto".
  ASSERT_TRUE(qktest::tap(mask().flashLightButton()));
  EXPECT_TRUE(mask().isFlashMenuShown());
  writePNG("picker-camera-overlay");
  // Leaving stops the camera.
  camera.dismissViewControllerAnimated(false);
  // The session stops some time after the dismissal, so the test waits instead of checking at
  // once.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !camera.session()->isRunning(); }));
  EXPECT_FALSE(back_->frameSource()->isRunning());
}

// Walks through the three modes on each camera and reads the result from the device itself, not
// from the overlay. Both settings are checked each time because one mode drives the flash and the
// torch together.
TEST_F(QKImagePickerCameraTest, EachFlashModeSetsTheCurrentCamerasFlashAndTorchInsideItsLock) {
  open();
  struct Case {
    bool front;
    long mode;
    AVCaptureFlashMode flash;
    AVCaptureTorchMode torch;
  };
  // The front camera has a torch but no flash: its flash stays off.
  const Case cases[] = {
      {false, Mask::kFlashModeOn, AVCaptureFlashMode::kOn, AVCaptureTorchMode::kOn},
      {false, Mask::kFlashModeOff, AVCaptureFlashMode::kOff, AVCaptureTorchMode::kOff},
      {false, Mask::kFlashModeAuto, AVCaptureFlashMode::kAuto, AVCaptureTorchMode::kAuto},
      {true, Mask::kFlashModeOn, AVCaptureFlashMode::kOff, AVCaptureTorchMode::kOn},
      {true, Mask::kFlashModeOff, AVCaptureFlashMode::kOff, AVCaptureTorchMode::kOff},
      {true, Mask::kFlashModeAuto, AVCaptureFlashMode::kOff, AVCaptureTorchMode::kAuto},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE((c.front ? "front, mode " : "back, mode ") + std::to_string(c.mode));
    // The rows are grouped by camera, so this tap happens once, at the first front row; the front
    // camera then stays current to the end.
    if (camera_->currentFrontCamera() != c.front) ASSERT_TRUE(qktest::tap(mask().switchCameraButton()));
    // A different mode first, so that the one under test is a change.
    mask().setFlashMode(c.mode == Mask::kFlashModeOff ? Mask::kFlashModeOn : Mask::kFlashModeOff);
    mask().setFlashMode(c.mode);
    const auto& device = c.front ? front_ : back_;
    EXPECT_EQ(device->flashMode(), c.flash);
    EXPECT_EQ(device->torchMode(), c.torch);
    expectLocksGivenBack();
  }
  // An unknown mode changes no device.
  mask().setFlashMode(7);
  EXPECT_EQ(front_->torchMode(), AVCaptureTorchMode::kAuto);
}

// Follows the torch across a switch: the camera that is left must not keep shining, and the one
// that takes over does not inherit the mode. The flash button goes with the front camera and
// returns with the back one.
TEST_F(QKImagePickerCameraTest, SwitchingHidesTheFlashAndGivesTheLeftCamerasTorchBackToAutomatic) {
  open();
  ASSERT_TRUE(qktest::tap(mask().flashLightButton()));
  ASSERT_TRUE(qktest::tap(mask().flashOnButton()));
  EXPECT_EQ(back_->torchMode(), AVCaptureTorchMode::kOn);
  // Gives the menu time to fade out after the choice; while it is open, a tap on the flash button
  // closes it instead of opening it.
  qktest::pumpFor(std::chrono::milliseconds(300));
  ASSERT_TRUE(qktest::tap(mask().flashLightButton()));  // the menu is open when the camera turns
  ASSERT_TRUE(mask().isFlashMenuShown());
  ASSERT_TRUE(qktest::tap(mask().switchCameraButton()));
  EXPECT_TRUE(camera_->currentFrontCamera());
  EXPECT_EQ(camera_->session()->videoDevice(), front_);
  // One input means that the old camera was taken out when the new one came in.
  EXPECT_EQ(camera_->session()->inputs().size(), 1u);
  EXPECT_TRUE(mask().flashLightButton()->isHidden());
  qktest::pumpFor(std::chrono::milliseconds(300));
  EXPECT_FALSE(mask().isFlashMenuShown());
  EXPECT_EQ(back_->torchMode(), AVCaptureTorchMode::kAuto);
  EXPECT_EQ(front_->torchMode(), AVCaptureTorchMode::kOff) << "the mode is not applied to the new camera";
  EXPECT_TRUE(front_->frameSource()->isRunning());
  // The camera that was left must stop delivering frames, not merely lose its place on the screen.
  EXPECT_FALSE(back_->frameSource()->isRunning());
  // A double tap anywhere switches back.
  ASSERT_TRUE(qktest::fireGesture(mask().doubleTapGesture()));
  EXPECT_FALSE(camera_->currentFrontCamera());
  EXPECT_FALSE(mask().flashLightButton()->isHidden());
  expectLocksGivenBack();
}

TEST_F(QKImagePickerCameraTest, ALockRefusedKeepsTheSettingsAndShowsNothing) {
  // Refused before the screen opens, because the settings made at the start go through the lock as
  // well.
  back_->setRefusesLock(true);
  open();
  // Off and single autofocus are what the device has before anyone sets it; with the lock granted,
  // opening changes them to automatic flash and continuous focus.
  EXPECT_EQ(back_->flashMode(), AVCaptureFlashMode::kOff);
  EXPECT_EQ(back_->focusMode(), platform::AVCaptureFocusMode::kAutoFocus);
  mask().setFlashMode(Mask::kFlashModeOn);
  EXPECT_EQ(back_->torchMode(), AVCaptureTorchMode::kOff);
  // Zero shows that after the refusal no setting was tried without the lock.
  EXPECT_EQ(back_->changesWithoutLock(), 0);
  EXPECT_TRUE(platform::UIAlertView::visibleAlertViews().empty());
}

TEST_F(QKImagePickerCameraTest, ATapFocusesThereAndPinchZoomStaysWithinOneAndTheMaximum) {
  open();
  const CGPoint at{100, 200};
  ASSERT_TRUE(qktest::fireGesture(mask().tapGesture(), at));
  // A copy of the pointer, so the square can still be asked after it has left the overlay.
  auto square = mask().foucsView();
  ASSERT_EQ(square->superview(), camera_->cameraMaskView());
  EXPECT_EQ(square->center(), at);
  EXPECT_EQ(square->bounds().size, (platform::CGSize{100, 100}));
  // The device takes its points of interest in its own space from 0 to 1. The expected point is
  // converted by the same preview layer, so the test depends on neither the screen size nor the
  // picture's crop.
  const auto point = camera_->previewLayer()->captureDevicePointOfInterestForPoint(at);
  EXPECT_EQ(back_->focusPointOfInterest(), point);
  EXPECT_EQ(back_->exposurePointOfInterest(), point);
  EXPECT_EQ(back_->exposureMode(), platform::AVCaptureExposureMode::kContinuousAutoExposure);
  // The square goes 0.3 + 0.5 s later.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !square->superview(); }, std::chrono::seconds(3)));

  const double maximum = back_->maxZoomFactor();
  struct Step {
    double scale;
    double zoom;
  };
  // Each pinch goes on from where the last one left the zoom.
  const Step steps[] = {{2.0, 2.0}, {1.5, 3.0}, {10, maximum}, {0.01, 1.0}, {2.0, 2.0}};
  // Starting from 1, the pinches give 1 × 2 = 2, then 2 × 1.5 = 3, then 3 × 10 = 30, cut to the
  // maximum, then a hundredth of that, raised to 1, then 1 × 2 = 2. The last step shows that the
  // limited value is what the next pinch builds on: kept unlimited, the chain would end at 30 ×
  // 0.01 × 2 = 0.6.
  for (const auto& step : steps) {
    pinch(step.scale);
    EXPECT_DOUBLE_EQ(camera_->effectiveScale(), step.zoom) << step.scale;
    // The a entry of the transform is its horizontal scale, so the live picture has to grow with
    // the stored zoom.
    EXPECT_DOUBLE_EQ(camera_->previewLayer()->affineTransform().a, step.zoom);
  }
  expectLocksGivenBack();
}

// Takes a photo through both ends of the review: a first one is discarded and a second one
// confirmed. Zoom and orientation are set before the shutter, since the still takes the values
// that hold at that moment.
TEST_F(QKImagePickerCameraTest, ACaptureIsReviewedRetakenAndConfirmedWithTheZoomAndOrientationOfTheMoment) {
  open();
  pinch(2.0);
  platform::UIDevice::currentDevice().setOrientation(platform::UIDeviceOrientation::LandscapeLeft);
  ASSERT_TRUE(capture());
  auto connection = camera_->stillImageOutput()->connectionWithMediaType(platform::AVMediaTypeVideo);
  // Device and video name landscape from opposite sides, so a device turned landscape left needs a
  // video orientation of landscape right.
  EXPECT_EQ(connection->videoOrientation(), platform::AVCaptureVideoOrientation::kLandscapeRight);
  EXPECT_DOUBLE_EQ(connection->videoScaleAndCropFactor(), 2.0);
  // The live picture rests while the photo is under review; the retake below has to start it
  // again.
  EXPECT_FALSE(camera_->session()->isRunning());
  // The cast gives null both when no animation runs under this key and when it is of another kind,
  // so the next check covers both.
  auto iris = std::dynamic_pointer_cast<platform::CATransition>(
      mask().photoPreviewImageView()->layer().animationForKey(Mask::kIrisTransition));
  ASSERT_TRUE(iris);
  EXPECT_EQ(iris->type(), "cameraIris");
  EXPECT_DOUBLE_EQ(iris->duration(), 0.5);
  auto first = mask().photo();
  ASSERT_TRUE(first && first->orignalPhoto);
  // The still is the zoomed centre: the white bar fills twice the height.
  const auto& still = *first->orignalPhoto->cgImage();
  EXPECT_EQ(still.width(), 480);
  // Row 320 is the middle of the bar, while row 20 shows the blue that was fed, whose red share is
  // 30/255 or about 0.12.
  EXPECT_GT(still.colorAt(10, 320).red(), 0.9);
  EXPECT_LT(still.colorAt(10, 20).red(), 0.5);
  writePNG("picker-camera-review");

  // A tap on the photo does nothing; a retake goes live again, zoom kept.
  const auto focus = back_->focusPointOfInterest();
  ASSERT_TRUE(qktest::fireGesture(mask().tapGesture(), CGPoint{50, 50}));
  // Compared with the point read just before the tap, so the check holds whatever the default
  // point of interest is.
  EXPECT_EQ(back_->focusPointOfInterest(), focus);
  ASSERT_TRUE(qktest::tap(mask().remakeButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return camera_->session()->isRunning(); }));
  EXPECT_TRUE(mask().photoPreviewImageView()->isHidden());
  EXPECT_DOUBLE_EQ(camera_->effectiveScale(), 2.0);

  // Flat on the table: the last valid orientation stays.
  platform::UIDevice::currentDevice().setOrientation(platform::UIDeviceOrientation::FaceUp);
  ASSERT_TRUE(capture());
  EXPECT_EQ(connection->videoOrientation(), platform::AVCaptureVideoOrientation::kLandscapeRight);
  auto second = mask().photo();
  // The first photo is still held here, so its address cannot have been reused and the two
  // pointers differ only if the second capture made a new record.
  EXPECT_NE(second, first);
  ASSERT_TRUE(qktest::tap(mask().conformButton()));
  // The delegate hears of the photo after a delay, so the test waits for it before reading the
  // list.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !told_->photos.empty(); }));
  EXPECT_EQ(told_->photos.front(), second);
  EXPECT_EQ(base_->presentedViewController(), nullptr);
  // Confirming also closes the screen, but it must not count as a cancel.
  EXPECT_EQ(told_->cancelled, 0);
}

TEST_F(QKImagePickerCameraTest, CloseDismissesAndTellsTheDelegateWithoutAPhoto) {
  open();
  ASSERT_TRUE(qktest::tap(mask().cancelButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return told_->cancelled == 1; }));
  EXPECT_TRUE(told_->photos.empty());
  EXPECT_EQ(base_->presentedViewController(), nullptr);
}

// With an empty device list the screen still opens and its buttons still take taps. The capture
// must end quietly, without a review.
TEST_F(QKImagePickerCameraTest, WithoutACameraThereIsNoInputAndACaptureDoesNothing) {
  AVCaptureDevice::setDevices(std::vector<std::shared_ptr<AVCaptureDevice>>{});
  // Presented by hand, because open() expects a running session.
  camera_ = QKImagePickerCameraViewController::cameraViewControllerWithConfig(QKImagePickerConfig::defaultConfig());
  base_->presentViewController(camera_, false);
  qktest::pumpUntilIdle();
  EXPECT_TRUE(camera_->session()->inputs().empty());
  // Not even the test card shows, as there is no input that could supply it.
  EXPECT_EQ(camera_->session()->currentFrame(), nullptr);
  ASSERT_TRUE(qktest::tap(mask().captureButton()));
  qktest::pumpUntilIdle();
  EXPECT_TRUE(mask().photoPreviewImageView()->isHidden());
}

// --- the overlay on its own ----------------------------------------------------

class QKImagePickerCameraMaskTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    mask_ = std::make_shared<Mask>(window_->bounds());
    mask_->setBackgroundColor(platform::UIColor::colorWithWhite(0.2));
    window_->addSubview(mask_);
    mask_->flashModeChangedBlock = [this](long mode) { changes_.push_back(mode); };
    // Built with its menu on show, the overlay needs 0.2 s of fading before a test can start from
    // a closed menu; a full second covers that.
    clock_.advanceSeconds(1);  // the built menu has faded out
  }
  void TearDown() override {
    mask_.reset();
    window_.reset();
  }
  // A member of the fixture, so it exists before SetUp builds the overlay and the menu's first
  // fade already runs on it.
  platform::ManualClock clock_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<Mask> mask_;
  // Each reported mode in order, so a test can tell no report from a repeated one.
  std::vector<long> changes_;
};

TEST_F(QKImagePickerCameraMaskTest, TheFlashMenuOpensClosesItselfAfterThreeSecondsAndReportsOnlyChanges) {
  EXPECT_FALSE(mask_->isFlashMenuShown());
  ASSERT_TRUE(qktest::tap(mask_->flashLightButton()));
  EXPECT_TRUE(mask_->isFlashMenuShown());
  // This is 3.1 s after the tap, just before the closing begins at 0.2 + 3 = 3.2 s. The next step
  // reaches 3.5 s, past the end of the fade-out at 3.4 s.
  clock_.advanceSeconds(0.2 + 2.9);
  EXPECT_TRUE(mask_->isFlashMenuShown());
  clock_.advanceSeconds(0.2 + 0.2);
  EXPECT_FALSE(mask_->isFlashMenuShown());

  // Two quick taps: open, then closed again, and nothing reopens it later.
  ASSERT_TRUE(qktest::tap(mask_->flashLightButton()));
  ASSERT_TRUE(qktest::tap(mask_->flashLightButton()));
  clock_.advanceSeconds(0.3);
  EXPECT_FALSE(mask_->isFlashMenuShown());
  // Four seconds outlast the timer started by the first tap, so a leftover one would have acted by
  // now.
  clock_.advanceSeconds(4);
  EXPECT_FALSE(mask_->isFlashMenuShown());

  // Choosing the mode shown closes the menu and reports nothing.
  ASSERT_TRUE(qktest::tap(mask_->flashLightButton()));
  clock_.advanceSeconds(0.3);
  ASSERT_TRUE(qktest::tap(mask_->flashAutoButton()));
  clock_.advanceSeconds(0.3);
  EXPECT_FALSE(mask_->isFlashMenuShown());
  EXPECT_TRUE(changes_.empty());
  ASSERT_TRUE(qktest::tap(mask_->flashLightButton()));
  clock_.advanceSeconds(0.3);
  ASSERT_TRUE(qktest::tap(mask_->flashOnButton()));
  // The list holds a single entry, so neither opening the menu nor choosing the mode already set
  // was reported.
  EXPECT_EQ(changes_, (std::vector<long>{Mask::kFlashModeOn}));
  EXPECT_EQ(mask_->flashMode(), Mask::kFlashModeOn);
  EXPECT_TRUE(mask_->flashOnButton()->isSelected());
  EXPECT_FALSE(mask_->flashAutoButton()->isSelected());
  // Choosing "on" sets the mode only: the flash button keeps its off icon.
  EXPECT_FALSE(mask_->flashLightOn());
  EXPECT_EQ(mask_->flashLightButton()->imageForState(platform::UIControlStateNormal),
            QKImagePickerUtil::imageWithName("qk_image_picker_flashlight_off"));

  // Disabling the flash button closes an open menu.
  clock_.advanceSeconds(0.3);
  ASSERT_TRUE(qktest::tap(mask_->flashLightButton()));
  mask_->setFlashButtonEnable(false);
  clock_.advanceSeconds(0.3);
  EXPECT_FALSE(mask_->isFlashMenuShown());
  EXPECT_TRUE(mask_->flashLightButton()->isHidden());
}

TEST_F(QKImagePickerCameraMaskTest, TheGridLiesAtTheThirdsAndItsButtonShowsItsState) {
  const auto size = mask_->bounds().size;
  std::vector<platform::CGRect> lines;
  for (const auto& line : mask_->girdView()->subviews()) lines.push_back(line->frame());
  // The lines are compared in subview order, the two horizontal ones first and then the two
  // vertical ones, so the order in which they are added matters. Each starts exactly at its third
  // and is half a point thick; on a width of 300 the vertical ones begin at 100 and 200.
  EXPECT_EQ(lines, (std::vector<platform::CGRect>{{0, size.height / 3, size.width, 0.5},
                                                  {0, size.height * 2 / 3, size.width, 0.5},
                                                  {size.width / 3, 0, 0.5, size.height},
                                                  {size.width * 2 / 3, 0, 0.5, size.height}}));
  EXPECT_FALSE(mask_->girdViewHidden());
  EXPECT_FALSE(mask_->girdView()->isHidden());
  ASSERT_TRUE(qktest::tap(mask_->girdButton()));
  EXPECT_TRUE(mask_->girdViewHidden());
  EXPECT_TRUE(mask_->girdView()->isHidden());
  // The icon changes together with the flag, and both have to follow the same tap.
  EXPECT_EQ(mask_->girdButton()->imageForState(platform::UIControlStateNormal),
            QKImagePickerUtil::imageWithName("qk_image_picker_grid_off"));
  ASSERT_TRUE(qktest::tap(mask_->girdButton()));
  EXPECT_FALSE(mask_->isGirdViewHidden());
  EXPECT_FALSE(mask_->girdView()->isHidden());
}

TEST_F(QKImagePickerCameraMaskTest, TheButtonsTurnWithTheDeviceAndBackUprightWhenFlatOrUnknown) {
  struct Case {
    long orientation;
    double angle;
  };
  // The numbers are the platform's device orientations: 3 and 4 are the landscapes, 1 and 2 the
  // portraits, 5 and 6 face up and face down, 0 unknown. The landscapes come first, so the upright
  // rows also prove that a turned button goes back.
  const Case cases[] = {{3, M_PI_2}, {4, -M_PI_2}, {1, 0}, {2, 0}, {5, 0}, {6, 0}, {0, 0}};
  for (const auto& c : cases) {
    // The clock is not moved afterwards: the transform holds its final value at once, and the 0.3
    // s concern only what is seen on the way.
    mask_->updateMaskViewToOrientation(c.orientation, 0.3);
    for (const auto& button : {mask_->captureButton(), mask_->flashOnButton(), mask_->switchCameraButton()}) {
      const auto& t = button->transform();
      // Recovers the angle from the matrix: a quarter turn has a near 0 and b at 1, and atan2(1,
      // 0) is π/2. The tolerance takes up the rounding of the cosine.
      EXPECT_NEAR(std::atan2(t.b, t.a), c.angle, 1e-9) << c.orientation;
    }
    EXPECT_TRUE(mask_->conformButton()->transform().isIdentity());
  }
}

TEST_F(QKImagePickerCameraMaskTest, AFocusTapMovesTheSquareAndOnlyTheLatestDismissalRuns) {
  mask_->showFoucsViewAtPoint({50, 60});
  auto square = mask_->foucsView();
  EXPECT_DOUBLE_EQ(square->alpha(), 1);
  // The first square is due to go at 0.8 s, and this stops at 0.7 s.
  clock_.advanceSeconds(0.3 + 0.4);
  mask_->showFoucsViewAtPoint({200, 300});  // before the first one goes
  // Now at 1.2 s, past the first dismissal at 0.8 s but before the second, due at 0.7 + 0.8 = 1.5
  // s. A square that is gone here was taken away by the wrong one.
  clock_.advanceSeconds(0.3 + 0.2);
  ASSERT_EQ(square->superview(), mask_);
  EXPECT_EQ(square->center(), (CGPoint{200, 300}));
  // Reaches 1.6 s, just after the second dismissal.
  clock_.advanceSeconds(0.4);
  EXPECT_EQ(square->superview(), nullptr);
  // Its green border and four ticks.
  square->layoutIfNeeded();
  EXPECT_DOUBLE_EQ(square->layer().borderWidth(), 2);
  // In a square of side 100 a tick one point wide is centred at (100 − 1) / 2 = 49.5. The right
  // one is 10 long and so starts at 90.
  EXPECT_EQ(square->topLine()->frame(), (platform::CGRect{49.5, 0, 1, 10}));
  EXPECT_EQ(square->rightLine()->frame(), (platform::CGRect{90, 49.5, 10, 1}));
}

TEST_F(QKImagePickerCameraMaskTest, ARetakeWithoutAnimationStillReportsOnceTheReviewIsGone) {
  int retakes = 0;
  mask_->remakeButtonTapedBlock = [&] { ++retakes; };
  // A null photo must not open the review, even when animation is asked for.
  mask_->displayCapturePhoto(nullptr, true);
  EXPECT_TRUE(mask_->photoPreviewImageView()->isHidden());
  auto photo = QKImagePickerCameraPhoto::cameraPhotoWithImage(platform::UIImage::imageWithCGImage(scene(0x8E24AA)));
  mask_->displayCapturePhoto(photo, false);
  EXPECT_FALSE(mask_->photoPreviewImageView()->isHidden());
  // Without animation no iris transition may be left on the layer.
  EXPECT_TRUE(mask_->photoPreviewImageView()->layer().animationKeys().empty());
  mask_->hideCapturePhotoAnimated(false);
  // The retake report may come through the run loop, so it is drained before the count is read.
  qktest::pumpUntilIdle();
  EXPECT_EQ(retakes, 1);
  EXPECT_TRUE(mask_->photoPreviewImageView()->isHidden());
  EXPECT_EQ(mask_->photoPreviewImageView()->image(), nullptr);
  EXPECT_EQ(mask_->photo(), photo) << "kept until the next capture";
}

// A landscape photo on the upright overlay keeps its shape: it fills the width
// and the overlay's white shows above and below it.
TEST_F(QKImagePickerCameraMaskTest, TheReviewedPhotoKeepsItsAspectRatio) {
  auto photo = QKImagePickerCameraPhoto::cameraPhotoWithImage(platform::UIImage::imageWithCGImage(
      qktest::solidCGImage(640, 480, platform::UIColor::colorWithRed(1, 0, 0, 1))));
  mask_->displayCapturePhoto(photo, false);
  mask_->layoutIfNeeded();
  auto& preview = *mask_->photoPreviewImageView();
  const auto size = preview.bounds().size;
  // Guards the samples below: more than 20 points to spare leave over 10 of white on each side,
  // enough for points 4 pixels outside the photo.
  ASSERT_GT(size.height, size.width * 480 / 640 + 20) << "the overlay is upright";
  // At scale 1 one point is one pixel, so view sizes serve directly as pixel positions.
  auto shot = platform::snapshotView(preview, 1);
  ASSERT_TRUE(shot && shot->cgImage());
  const auto& pixels = *shot->cgImage();
  const int x = static_cast<int>(size.width / 2), mid = static_cast<int>(size.height / 2);
  const int photoHeight = static_cast<int>(size.width * 480 / 640);
  using namespace qktest::pixel;
  EXPECT_TRUE(qktest::pixelIs(pixels, x, mid, kRed, 2));
  // Samples lie 4 pixels to either side of the photo's edge, which leaves room for rounding. On a
  // preview of 400 by 800 the photo is 300 high around row 400, so row 254 must be red and row 246
  // white.
  EXPECT_TRUE(qktest::pixelIs(pixels, x, mid - photoHeight / 2 + 4, kRed, 2));
  EXPECT_TRUE(qktest::pixelIs(pixels, x, mid - photoHeight / 2 - 4, kWhite, 2));
  EXPECT_TRUE(qktest::pixelIs(pixels, x, mid + photoHeight / 2 + 4, kWhite, 2));
  EXPECT_TRUE(qktest::pixelIs(pixels, 2, 2, kWhite, 2));
}

TEST(QKImagePickerCameraPhotoTest, TheNameIsTheCreatorAndTheLocalTimeOfTakingToTheSecond) {
  // Fixes the zone at eight hours ahead of UTC, so the expected names do not depend on the
  // machine: 06:07:09 UTC is written as 140709.
  platform::NSTimeZone::setSystemTimeZone(platform::NSTimeZone::timeZoneWithName("Asia/Shanghai"));
  auto& login = QKLoginModel::shardStance();
  // The login record is shared by the process, so its name is saved here and put back at the end.
  const auto saved = login.createrName;
  login.createrName = "demo";
  QKImagePickerCameraPhoto photo;
  photo.photoCreation = qktest::utc(2024, 3, 5, 6, 7, 9);
  EXPECT_EQ(photo.photoName(login), "demo_20240305140709");
  photo.photoCreation = qktest::utc(2024, 12, 30, 1);  // the week-based year is 2025 there
  EXPECT_EQ(photo.photoName(login), "demo_20241230090000");
  login.createrName = "other";
  EXPECT_EQ(photo.photoName(login), "other_20241230090000") << "built on every read";
  // The system camera's metadata time, or the moment it arrived.
  platform::Dictionary exif{{"DateTimeDigitized", std::string("2024:03:05 14:07:09")}};
  // The metadata sits two levels down, under the media key and then "{Exif}". Its time carries no
  // zone and returns with the same digits, so it is read as local time.
  platform::Dictionary info{{QKImagePickerUtil::kMediaMetadataKey, platform::Dictionary{{"{Exif}", exif}}}};
  EXPECT_EQ(QKImagePickerCameraPhoto::cameraPhotoWithPhotoInfo(info)->photoName(login),
            "other_20240305140709");
  // An empty dictionary has no readable time, yet the record must still carry one for its name.
  EXPECT_TRUE(QKImagePickerCameraPhoto::cameraPhotoWithPhotoInfo({})->photoCreation.has_value());
  login.createrName = saved;
  platform::NSTimeZone::setSystemTimeZone(nullptr);
}

}  // namespace picker_camera_test
