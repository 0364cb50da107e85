/*
 * Runs a full-screen camera on one capture session and turns a shot into a photo for the delegate.
 * The session, its JPEG output, the preview layer, the devices and both views are built on first
 * use, and viewDidLoad pulls in the whole chain through _prepare. Controls on the overlay reach
 * the private handlers through blocks, and changes to focus, exposure, flash and torch mostly go
 * through one helper that locks the current device. A shot is decoded on the capture side, moved
 * to the main queue, and stops the session for the review. From there the user either restarts the
 * session or closes the screen with the photo.
 */
#include "transfer/screens/picker/camera/QKImagePickerCameraViewController.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CATransition.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/camera/QKImagePickerCameraPhoto.h"

using platform::AVCaptureDevice;
using platform::AVCaptureDevicePosition;
using platform::AVCaptureExposureMode;
using platform::AVCaptureFlashMode;
using platform::AVCaptureFocusMode;
using platform::AVCaptureTorchMode;
using platform::AVCaptureVideoOrientation;

QK_CLASS(QKImagePickerCameraViewController, platform::UIViewController);

QKImagePickerCameraViewController::QKImagePickerCameraViewController(std::shared_ptr<QKImagePickerConfig> config)
    : config_(std::move(config)) {
  // The handler holds a bare this, so the registration must not outlive the controller; the
  // destructor ends it.
  platform::NSNotificationCenter::defaultCenter().addObserver(this, kOrientationNotification,
                                                             [this](const platform::NSNotification&) {
                                                               deviceOrientationDidChanged();
                                                             });
}

QKImagePickerCameraViewController::~QKImagePickerCameraViewController() {
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<QKImagePickerCameraViewController> QKImagePickerCameraViewController::cameraViewControllerWithConfig(
    std::shared_ptr<QKImagePickerConfig> config) {
  return std::make_shared<QKImagePickerCameraViewController>(std::move(config));
}

const std::shared_ptr<platform::AVCaptureStillImageOutput>& QKImagePickerCameraViewController::stillImageOutput() {
  if (!stillImageOutput_) {
    stillImageOutput_ = std::make_shared<platform::AVCaptureStillImageOutput>();
    // The capture completion asks for a JPEG representation of the sample buffer, which works only
    // if the output delivers JPEG.
    stillImageOutput_->setOutputSettings({{platform::AVVideoCodecKey, platform::AVVideoCodecJPEG}});
  }
  return stillImageOutput_;
}

const std::shared_ptr<platform::AVCaptureSession>& QKImagePickerCameraViewController::session() {
  if (!session_) {
    session_ = std::make_shared<platform::AVCaptureSession>();
    // The output joins the session once, here; the camera input comes later and is swapped by
    // setCurrentFrontCamera.
    if (session_->canAddOutput(stillImageOutput())) session_->addOutput(stillImageOutput());
  }
  return session_;
}

const std::shared_ptr<platform::AVCaptureVideoPreviewLayer>& QKImagePickerCameraViewController::previewLayer() {
  if (!previewLayer_) {
    previewLayer_ = platform::AVCaptureVideoPreviewLayer::layerWithSession(session());
    // Each new picture redraws the live view.
    std::weak_ptr<QKImagePickerCameraViewController> weak = sharedAs<QKImagePickerCameraViewController>();
    // The observer is stored in the session, which this controller owns, so a strong capture would
    // keep both alive for good. It tests the field instead of calling the getter, so an arriving
    // frame never builds the view.
    session()->setFrameObserver([weak] {
      if (auto self = weak.lock(); self && self->cameraDisplayView_) self->cameraDisplayView_->setNeedsLayout();
    });
  }
  return previewLayer_;
}

const std::shared_ptr<platform::UIView>& QKImagePickerCameraViewController::cameraDisplayView() {
  if (!cameraDisplayView_) {
    cameraDisplayView_ = std::make_shared<platform::UIView>(view()->bounds());
    // This first call also creates the session and the still output, because the layer is made
    // from the session.
    previewLayer()->setFrame(cameraDisplayView_->bounds());
    previewLayer()->setVideoGravity(platform::AVLayerVideoGravityResizeAspectFill);
    // A pinch enlarges the preview layer by a transform; without the mask the enlarged picture
    // would spill over the edges of this view.
    cameraDisplayView_->layer().setMasksToBounds(true);
    cameraDisplayView_->layer().insertSublayer(previewLayer(), 0);
  }
  return cameraDisplayView_;
}

const std::shared_ptr<QKImagePickerCameraMaskView>& QKImagePickerCameraViewController::cameraMaskView() {
  if (!cameraMaskView_) {
    cameraMaskView_ = std::make_shared<QKImagePickerCameraMaskView>(view()->bounds());
    cameraMaskView_->setCenter(view()->center());
    cameraMaskView_->setBackgroundColor(platform::UIColor::clearColor());
    // Must come after the field is assigned, since _bindMaskView dereferences it directly.
    _bindMaskView();
  }
  return cameraMaskView_;
}

// Connects each overlay control to its handler. The controller owns the mask and the mask owns
// these blocks, so they capture weakly to avoid an ownership cycle, and a block that fires after
// the controller is gone does nothing.
void QKImagePickerCameraViewController::_bindMaskView() {
  std::weak_ptr<QKImagePickerCameraViewController> weak = sharedAs<QKImagePickerCameraViewController>();
  auto& mask = *cameraMaskView_;
  mask.cancelButtonTapedBlock = [weak] {
    if (auto self = weak.lock()) self->_handleCancel();
  };
  mask.captureButtonTapedBlock = [weak] {
    if (auto self = weak.lock()) self->_handleCapture();
  };
  mask.flashModeChangedBlock = [weak](long mode) {
    if (auto self = weak.lock()) self->_handleFlashModeChanged(mode);
  };
  mask.switchCameraButtonTapedBlock = [weak] {
    if (auto self = weak.lock()) self->_handleSwitchCamera();
  };
  // A double tap on the overlay does the same as the switch button.
  mask.doubleTapedBlock = [weak](platform::UITapGestureRecognizer&) {
    if (auto self = weak.lock()) self->_handleSwitchCamera();
  };
  mask.remakeButtonTapedBlock = [weak] {
    if (auto self = weak.lock()) self->_handleRemakePhoto();
  };
  mask.conformButtonTapedBlock = [weak](const std::shared_ptr<QKImagePickerCameraPhoto>& photo) {
    if (auto self = weak.lock()) self->_handleConformPhoto(photo);
  };
  mask.gestureRecognizerShouldBeginBlock = [weak](platform::UIGestureRecognizer& recognizer) {
    auto self = weak.lock();
    // With no controller left the gesture may begin, as it also may in the normal case; the call
    // matters for the zoom value it records.
    return self ? self->_handleMaskViewGestureRecognizerShouldBegin(recognizer) : true;
  };
  mask.handlePinGestureBlock = [weak](platform::UIPinchGestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->_handleMaskViewPinGesture(recognizer);
  };
  mask.singleTapedBlock = [weak](platform::UITapGestureRecognizer& recognizer) {
    if (auto self = weak.lock()) self->_handleMaskViewSingleTapedGesture(recognizer);
  };
}

// Returns the first video device at the given position, or null if there is none. A refused lock
// only skips the focus setting; the device is still returned.
std::shared_ptr<AVCaptureDevice> QKImagePickerCameraViewController::deviceAt(AVCaptureDevicePosition position) {
  for (const auto& device : AVCaptureDevice::devicesWithMediaType(platform::AVMediaTypeVideo)) {
    if (device->position() != position) continue;
    // Continuous focus from the start; the lock is given back at once so
    // that every later change can take it.
    if (device->lockForConfiguration()) {
      if (device->isFocusModeSupported(AVCaptureFocusMode::kContinuousAutoFocus))
        device->setFocusMode(AVCaptureFocusMode::kContinuousAutoFocus);
      device->unlockForConfiguration();
    }
    return device;
  }
  return nullptr;
}

const std::shared_ptr<AVCaptureDevice>& QKImagePickerCameraViewController::backDevice() {
  // Only a device that was found is kept. After a null result the field stays empty, so the next
  // call searches again.
  if (!backDevice_) backDevice_ = deviceAt(AVCaptureDevicePosition::kBack);
  return backDevice_;
}

const std::shared_ptr<AVCaptureDevice>& QKImagePickerCameraViewController::frontDevice() {
  if (!frontDevice_) frontDevice_ = deviceAt(AVCaptureDevicePosition::kFront);
  return frontDevice_;
}

void QKImagePickerCameraViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  _prepare();
}

// Builds the screen from bottom to top: the live picture first, then the overlay that covers it.
// The camera is chosen after both, and the flash mode last, because it is applied to whichever
// camera is current.
void QKImagePickerCameraViewController::_prepare() {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
  effectiveScale_ = 1.0;
  view()->setBackgroundColor(platform::UIColor::blackColor());
  view()->addSubview(cameraDisplayView());
  view()->addSubview(cameraMaskView());
  // The field starts as false, and setCurrentFrontCamera(false) returns at once when the value is
  // unchanged. Setting it to true first forces the full switch, which gives the session its back
  // camera input. No front device has been looked up yet, so the torch step finds nothing to
  // reset.
  currentFrontCamera_ = true;
  setCurrentFrontCamera(false);
  _handleFlashModeChanged(cameraMaskView()->flashMode());
}

void QKImagePickerCameraViewController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  // The session starts before the screen is visible and stops only once it has gone, so the
  // picture is live during both transitions.
  session()->startRunning();
}

void QKImagePickerCameraViewController::viewDidAppear(bool animated) {
  UIViewController::viewDidAppear(animated);
  // The status bar setting belongs to the whole application, so viewWillDisappear has to undo it
  // for the next screen.
  platform::UIApplication::sharedApplication().setStatusBarHidden(true, platform::UIStatusBarAnimation::None);
}

void QKImagePickerCameraViewController::viewWillDisappear(bool animated) {
  UIViewController::viewWillDisappear(animated);
  platform::UIApplication::sharedApplication().setStatusBarHidden(false, platform::UIStatusBarAnimation::None);
}

void QKImagePickerCameraViewController::viewDidDisappear(bool animated) {
  UIViewController::viewDidDisappear(animated);
  session()->stopRunning();
}

void QKImagePickerCameraViewController::viewWillLayoutSubviews() {
  UIViewController::viewWillLayoutSubviews();
  cameraDisplayView()->setFrame(view()->frame());
  // A sublayer does not follow the size of its view by itself, so the preview gets its frame again
  // at each layout pass.
  previewLayer()->setFrame(cameraDisplayView()->bounds());
}

// Swaps the session's camera: the torch of the old one is reset, its input removed, the new input
// added, and then the flag and the flash button follow. Asking for the current camera changes
// nothing.
void QKImagePickerCameraViewController::setCurrentFrontCamera(bool front) {
  if (currentFrontCamera_ == front) return;
  // The camera being left gives its torch back to automatic, inside its lock.
  auto& leaving = front ? backDevice_ : frontDevice_;
  // The choice above reads the fields and not the getters, so a camera that was never used is not
  // looked up just to reset its torch.
  if (leaving && leaving->hasTorch() && leaving->lockForConfiguration()) {
    leaving->setTorchMode(AVCaptureTorchMode::kAuto);
    leaving->unlockForConfiguration();
  }
  auto input = platform::AVCaptureDeviceInput::deviceInputWithDevice(front ? frontDevice() : backDevice());
  // This is a copy of the list, so removing inputs from the session does not disturb the loop.
  auto inputs = session()->inputs();
  for (const auto& old : inputs) {
    auto camera = std::dynamic_pointer_cast<platform::AVCaptureDeviceInput>(old);
    // Only camera inputs are taken out; an input of another kind stays in the session.
    if (!camera || !camera->device() || !camera->device()->hasMediaType(platform::AVMediaTypeVideo)) continue;
    session()->beginConfiguration();
    session()->removeInput(old);
    session()->commitConfiguration();
  }
  session()->beginConfiguration();
  // The question is put to the session after the old camera has been removed, because a plain
  // capture session does not accept a second camera beside the first.
  if (input && session()->canAddInput(input)) session()->addInput(input);
  session()->commitConfiguration();
  currentFrontCamera_ = front;
  // Flash can be chosen for the back camera only: front = false enables the button, front = true
  // disables it.
  cameraMaskView()->setFlashButtonEnable(!front);
}

platform::AVCaptureVideoOrientation QKImagePickerCameraViewController::_avOrientationForDeviceOrientation(
    long orientation) {
  // The platform numbers the two landscape cases crosswise: device landscape left and capture
  // landscape right are both 3, so a plain cast is the correct mapping. After 3, a flat 5 still
  // yields 3; before any valid value the answer is portrait.
  if (orientation >= 1 && orientation <= 4) lastOrientation_ = static_cast<AVCaptureVideoOrientation>(orientation);
  return lastOrientation_;
}

// The shared path for device settings. The callback runs while the lock is held, so it sets
// properties directly. Each successful call also puts white balance back to continuous automatic
// where the device supports it, whatever the change itself is.
void QKImagePickerCameraViewController::_modifyDevicePropertyWithBlock(
    const std::function<void(AVCaptureDevice&)>& change) {
  auto device = currentFrontCamera_ ? frontDevice() : backDevice();
  if (!device || !device->lockForConfiguration()) return;
  if (device->isWhiteBalanceModeSupported(platform::AVCaptureWhiteBalanceMode::kContinuousAutoWhiteBalance))
    device->setWhiteBalanceMode(platform::AVCaptureWhiteBalanceMode::kContinuousAutoWhiteBalance);
  if (change) change(*device);
  device->unlockForConfiguration();
}

void QKImagePickerCameraViewController::_setFlashMode(AVCaptureFlashMode mode) {
  _modifyDevicePropertyWithBlock([mode](AVCaptureDevice& device) {
    // Setting a mode the device lacks raises an exception in AVFoundation, so support is tested
    // first and an unsupported mode is dropped. The other setters follow the same rule.
    if (device.isFlashModeSupported(mode)) device.setFlashMode(mode);
  });
}

void QKImagePickerCameraViewController::_setTorchMode(AVCaptureTorchMode mode) {
  _modifyDevicePropertyWithBlock([mode](AVCaptureDevice& device) {
    if (device.isTorchModeSupported(mode)) device.setTorchMode(mode);
  });
}

void QKImagePickerCameraViewController::_setFocusMode(AVCaptureFocusMode mode) {
  _modifyDevicePropertyWithBlock([mode](AVCaptureDevice& device) {
    if (device.isFocusModeSupported(mode)) device.setFocusMode(mode);
  });
}

void QKImagePickerCameraViewController::_setExposureMode(AVCaptureExposureMode mode) {
  _modifyDevicePropertyWithBlock([mode](AVCaptureDevice& device) {
    if (device.isExposureModeSupported(mode)) device.setExposureMode(mode);
  });
}

// Flash and torch move together, each under its own lock. With the mode on, the torch therefore
// lights the scene during the live view and not just at the shot. An unknown mode leaves the
// device as it is.
void QKImagePickerCameraViewController::_handleFlashModeChanged(long mode) {
  switch (mode) {
    case QKImagePickerCameraMaskView::kFlashModeAuto:
      _setFlashMode(AVCaptureFlashMode::kAuto);
      return _setTorchMode(AVCaptureTorchMode::kAuto);
    case QKImagePickerCameraMaskView::kFlashModeOff:
      _setFlashMode(AVCaptureFlashMode::kOff);
      return _setTorchMode(AVCaptureTorchMode::kOff);
    case QKImagePickerCameraMaskView::kFlashModeOn:
      _setFlashMode(AVCaptureFlashMode::kOn);
      return _setTorchMode(AVCaptureTorchMode::kOn);
    default:
      return;
  }
}

void QKImagePickerCameraViewController::_handleSwitchCamera() { setCurrentFrontCamera(!currentFrontCamera_); }

// The delegate hears of the cancel from the completion, once the screen has closed, and only if
// the controller still exists then.
void QKImagePickerCameraViewController::_handleCancel() {
  std::weak_ptr<QKImagePickerCameraViewController> weak = sharedAs<QKImagePickerCameraViewController>();
  dismissViewControllerAnimated(true, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto d = self->delegate()) d->didCanceledAtCameraViewController(*self);
  });
}

void QKImagePickerCameraViewController::_handleConformPhoto(const std::shared_ptr<QKImagePickerCameraPhoto>& photo) {
  std::weak_ptr<QKImagePickerCameraViewController> weak = sharedAs<QKImagePickerCameraViewController>();
  // The photo is captured by value, so it stays alive until the delegate receives it, even if the
  // overlay lets go of it during the animation.
  dismissViewControllerAnimated(true, [weak, photo] {
    auto self = weak.lock();
    if (!self) return;
    if (auto d = self->delegate()) d->cameraViewController(*self, photo);
  });
}

// Resumes the session that _photoArrived stopped, which brings the live picture back.
void QKImagePickerCameraViewController::_handleRemakePhoto() { session()->startRunning(); }

void QKImagePickerCameraViewController::_handleCapture() {
  auto connection = stillImageOutput()->connectionWithMediaType(platform::AVMediaTypeVideo);
  // Without a video connection there is nothing to capture from, so the tap is ignored.
  if (!connection) return;
  // The interface does not rotate, so the orientation is read from the device at the moment of the
  // shot and written to the connection.
  connection->setVideoOrientation(
      _avOrientationForDeviceOrientation(static_cast<long>(platform::UIDevice::currentDevice().orientation())));
  // Pinch zoom only scales the preview layer. The same factor has to be given to the connection,
  // or the photo would show more than the user saw.
  connection->setVideoScaleAndCropFactor(effectiveScale_);
  std::weak_ptr<QKImagePickerCameraViewController> weak = sharedAs<QKImagePickerCameraViewController>();
  stillImageOutput()->captureStillImageAsynchronouslyFromConnection(
      connection, [weak](std::shared_ptr<platform::CMSampleBuffer> buffer, std::optional<platform::Error>) {
        // A failed capture arrives without a buffer and ends here, with the live view still
        // running.
        if (!buffer) return;
        auto data = platform::AVCaptureStillImageOutput::jpegStillImageNSDataRepresentation(*buffer);
        // The picture is decoded here, off the main queue; the rest there.
        auto image = platform::UIImage::imageWithData(data);
        // Views and the session are handled on the main queue. The controller is locked again only
        // there, so it may disappear in between without harm to this step.
        platform::DispatchQueue::main().async([weak, image] {
          if (auto self = weak.lock()) self->_photoArrived(image);
        });
      });
}

void QKImagePickerCameraViewController::_photoArrived(const std::shared_ptr<platform::UIImage>& image) {
  // Data that could not be decoded gives no image; the session keeps running and the user can
  // shoot again.
  if (!image) return;
  session()->stopRunning();
  cameraMaskView()->displayCapturePhoto(QKImagePickerCameraPhoto::cameraPhotoWithImage(image), true);
}

bool QKImagePickerCameraViewController::_handleMaskViewGestureRecognizerShouldBegin(
    platform::UIGestureRecognizer& recognizer) {
  // A pinch reports its scale relative to its own start, so the zoom reached so far is saved as
  // the base. Other gestures leave the base alone.
  if (dynamic_cast<platform::UIPinchGestureRecognizer*>(&recognizer)) beginGestureScale_ = effectiveScale_;
  return true;
}

void QKImagePickerCameraViewController::_handleMaskViewPinGesture(platform::UIPinchGestureRecognizer& recognizer) {
  double scale = beginGestureScale_ * recognizer.scale();
  auto connection = stillImageOutput()->connectionWithMediaType(platform::AVMediaTypeVideo);
  // Without a connection the upper limit is 1, which keeps the zoom at its normal size.
  const double maximum = connection ? connection->videoMaxScaleAndCropFactor() : 1.0;
  // With a base of 2 and a pinch of 1.5 the result is 3, or 2.5 if the connection allows no more.
  // The inner max keeps the upper bound at 1 or above, since std::clamp needs its bounds in order.
  effectiveScale_ = std::clamp(scale, 1.0, std::max(1.0, maximum));
  platform::CATransaction::begin();
  // A layer change is otherwise animated over the longer default time, and the picture would lag
  // behind the fingers.
  platform::CATransaction::setAnimationDuration(kZoomAnimationDuration);
  previewLayer()->setAffineTransform(platform::CGAffineTransform{effectiveScale_, 0, 0, effectiveScale_, 0, 0});
  platform::CATransaction::commit();
  cameraDisplayView()->setNeedsLayout();
}

void QKImagePickerCameraViewController::_handleMaskViewSingleTapedGesture(platform::UITapGestureRecognizer& recognizer) {
  // During the review the session is stopped, so a tap on the photo does not refocus.
  if (!session()->isRunning()) return;
  const auto point = recognizer.locationInView(cameraMaskView().get());
  // The device expects a point in its own normalized space from 0 to 1, while the cursor is drawn
  // at the tap's position in the overlay; hence the two points.
  const auto devicePoint = previewLayer()->captureDevicePointOfInterestForPoint(point);
  _showFoucsCursorAtPoint(point);
  _focusWithMode(AVCaptureFocusMode::kContinuousAutoFocus, AVCaptureExposureMode::kContinuousAutoExposure,
                 devicePoint);
}

void QKImagePickerCameraViewController::_focusWithMode(AVCaptureFocusMode focus,
                                                       AVCaptureExposureMode exposure,
                                                       const platform::CGPoint& point) {
  _modifyDevicePropertyWithBlock([focus, exposure, point](AVCaptureDevice& device) {
    // The points are set before the modes: in AVFoundation a new point of interest takes effect
    // only when the mode is set after it.
    if (device.isFocusPointOfInterestSupported()) device.setFocusPointOfInterest(point);
    if (device.isExposurePointOfInterestSupported()) device.setExposurePointOfInterest(point);
    if (device.isExposureModeSupported(exposure)) device.setExposureMode(exposure);
    if (device.isFocusModeSupported(focus)) device.setFocusMode(focus);
  });
}

void QKImagePickerCameraViewController::_showFoucsCursorAtPoint(const platform::CGPoint& point) {
  cameraMaskView()->showFoucsViewAtPoint(point);
}

void QKImagePickerCameraViewController::deviceOrientationDidChanged() {
  // The controller refuses autorotation, so the overlay is told to turn its contents itself.
  cameraMaskView()->updateMaskViewToOrientation(static_cast<long>(platform::UIDevice::currentDevice().orientation()),
                                               kOrientationTurnDuration);
}
