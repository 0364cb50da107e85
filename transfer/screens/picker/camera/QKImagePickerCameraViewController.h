#pragma once

#include <functional>
#include <memory>

#include "platform/graphics/AVCaptureSession.h"
#include "platform/ui/AVCaptureVideoPreviewLayer.h"
#include "platform/ui/UIViewController.h"
#include "transfer/screens/picker/camera/QKImagePickerCameraMaskView.h"

class QKImagePickerConfig;
class QKImagePickerCameraPhoto;
class QKImagePickerCameraViewController;

// Told after the camera screen has closed, with or without a photo.
class QKImagePickerCameraViewControllerDelegate {
 public:
  virtual ~QKImagePickerCameraViewControllerDelegate() = default;
  virtual void didCanceledAtCameraViewController(QKImagePickerCameraViewController&) {}
  virtual void cameraViewController(QKImagePickerCameraViewController&,
                                    const std::shared_ptr<QKImagePickerCameraPhoto>&) {}
};

// The picker's own full-screen camera: one camera input and a JPEG still
// output on a capture session, the live picture under the overlay, focus
// and exposure at a tap, pinch zoom, flash and torch, back and front
// cameras, and a review in which the photo is kept or taken again. It never
// stores the photo and shows no message. Main thread (the still's
// completion comes from the capture queue and is carried back here).
class QKImagePickerCameraViewController : public platform::UIViewController {
  QK_OBJECT(QKImagePickerCameraViewController)

 public:
  static constexpr double kOrientationTurnDuration = 0.3;
  static constexpr double kZoomAnimationDuration = 0.025;
  static constexpr const char* kOrientationNotification = "UIDeviceOrientationDidChangeNotification";

  explicit QKImagePickerCameraViewController(std::shared_ptr<QKImagePickerConfig> config);
  ~QKImagePickerCameraViewController() override;
  static std::shared_ptr<QKImagePickerCameraViewController> cameraViewControllerWithConfig(
      std::shared_ptr<QKImagePickerConfig> config);

  std::shared_ptr<QKImagePickerCameraViewControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(const std::shared_ptr<QKImagePickerCameraViewControllerDelegate>& delegate) {
    delegate_ = delegate;
  }
  const std::shared_ptr<QKImagePickerConfig>& config() const { return config_; }

  const std::shared_ptr<platform::AVCaptureSession>& session();
  const std::shared_ptr<platform::AVCaptureDevice>& backDevice();
  const std::shared_ptr<platform::AVCaptureDevice>& frontDevice();
  const std::shared_ptr<platform::AVCaptureStillImageOutput>& stillImageOutput();
  const std::shared_ptr<platform::AVCaptureVideoPreviewLayer>& previewLayer();
  const std::shared_ptr<platform::UIView>& cameraDisplayView();
  const std::shared_ptr<QKImagePickerCameraMaskView>& cameraMaskView();
  bool currentFrontCamera() const { return currentFrontCamera_; }
  void setCurrentFrontCamera(bool front);
  double beginGestureScale() const { return beginGestureScale_; }
  double effectiveScale() const { return effectiveScale_; }

  // Device orientation (the platform's number) to the capture orientation;
  // the ones without a counterpart (unknown, flat) keep the last valid one.
  platform::AVCaptureVideoOrientation _avOrientationForDeviceOrientation(long orientation);

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;
  bool prefersStatusBarHidden() const override { return true; }
  bool shouldAutorotate() const override { return false; }

  void deviceOrientationDidChanged();

 private:
  void _prepare();
  void _bindMaskView();
  void _handleCancel();
  void _handleCapture();
  void _handleFlashModeChanged(long mode);
  void _handleSwitchCamera();
  void _handleRemakePhoto();
  void _handleConformPhoto(const std::shared_ptr<QKImagePickerCameraPhoto>& photo);
  bool _handleMaskViewGestureRecognizerShouldBegin(platform::UIGestureRecognizer& recognizer);
  void _handleMaskViewPinGesture(platform::UIPinchGestureRecognizer& recognizer);
  void _handleMaskViewSingleTapedGesture(platform::UITapGestureRecognizer& recognizer);
  void _photoArrived(const std::shared_ptr<platform::UIImage>& image);

  // Runs the change on the current camera inside the configuration lock,
  // which it releases again; a refused lock drops the change.
  void _modifyDevicePropertyWithBlock(const std::function<void(platform::AVCaptureDevice&)>& change);
  void _setFlashMode(platform::AVCaptureFlashMode mode);
  void _setTorchMode(platform::AVCaptureTorchMode mode);
  void _setFocusMode(platform::AVCaptureFocusMode mode);
  void _setExposureMode(platform::AVCaptureExposureMode mode);
  void _focusWithMode(platform::AVCaptureFocusMode focus,
                      platform::AVCaptureExposureMode exposure,
                      const platform::CGPoint& point);
  void _showFoucsCursorAtPoint(const platform::CGPoint& point);
  std::shared_ptr<platform::AVCaptureDevice> deviceAt(platform::AVCaptureDevicePosition position);

  std::weak_ptr<QKImagePickerCameraViewControllerDelegate> delegate_;
  std::shared_ptr<QKImagePickerConfig> config_;
  std::shared_ptr<platform::AVCaptureSession> session_;
  std::shared_ptr<platform::AVCaptureDevice> backDevice_, frontDevice_;
  std::shared_ptr<platform::AVCaptureStillImageOutput> stillImageOutput_;
  std::shared_ptr<platform::AVCaptureVideoPreviewLayer> previewLayer_;
  std::shared_ptr<platform::UIView> cameraDisplayView_;
  std::shared_ptr<QKImagePickerCameraMaskView> cameraMaskView_;
  bool currentFrontCamera_ = false;
  double beginGestureScale_ = 1;
  double effectiveScale_ = 1;
  platform::AVCaptureVideoOrientation lastOrientation_ = platform::AVCaptureVideoOrientation::kPortrait;
};
