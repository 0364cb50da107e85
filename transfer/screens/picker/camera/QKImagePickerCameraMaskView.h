/*
 * Turns taps and pinches on the camera screen into calls of the std::function members that the
 * owner assigns, while the owner pushes state back in through the setters and display methods.
 * Flash mode, grid and review state live here, so a change goes through its setter and not through
 * a button's icon, or the stored value and the picture drift apart. A taken photo enters with
 * displayCapturePhoto and leaves either confirmed, through conformButtonTapedBlock, or by
 * hideCapturePhotoAnimated, which ends in remakeButtonTapedBlock.
 */
#pragma once

#include <functional>
#include <memory>

#include "platform/ui/UIButton.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIPinchGestureRecognizer.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIView.h"
#include "transfer/screens/picker/camera/QKImagePickerCameraFoucsView.h"

// A forward declaration is enough while this header only handles the photo through shared_ptr;
// code that reads the photo's members needs its full header.
class QKImagePickerCameraPhoto;

// The controls the camera screen lays over its live picture: capture,
// close, grid and camera switch, the flash button with its menu of three
// modes, the rule-of-thirds grid, the focus square and the review of a
// taken photo. It knows nothing of the cameras: every action leaves through
// a block; it keeps only what it shows. Main thread.
class QKImagePickerCameraMaskView : public platform::UIView,
                                    public platform::UIGestureRecognizerDelegate {
  QK_OBJECT(QKImagePickerCameraMaskView)

 public:
  // The overlay's flash modes.
  static constexpr long kFlashModeAuto = 0;
  // Zero is automatic here and not off, so a mode must not be tested as a boolean.
  static constexpr long kFlashModeOff = 1;
  static constexpr long kFlashModeOn = 2;
  static constexpr platform::CGFloat kButtonSide = 54;
  static constexpr platform::CGFloat kBigButtonSide = 150;
  static constexpr double kMenuFadeDuration = 0.2;
  // Counted from the end of the fade-in: a menu opened at 0 s starts to close at 3.2 s and is
  // hidden at 3.4 s.
  static constexpr double kMenuAutoCloseDelay = 3;
  static constexpr double kReviewTransitionDuration = 0.5;
  static constexpr const char* kIrisTransition = "cameraIris";

  explicit QKImagePickerCameraMaskView(const platform::CGRect& frame);
  ~QKImagePickerCameraMaskView() override;

  long flashMode() const { return flashMode_; }
  // A changed mode reaches the owner through flashModeChangedBlock, whether it comes from a menu
  // button or straight from code.
  void setFlashMode(long mode);
  bool girdViewHidden() const { return girdViewHidden_; }
  bool isGirdViewHidden() const { return girdViewHidden(); }
  void setGirdViewHidden(bool hidden);
  bool flashLightOn() const { return flashLightOn_; }
  bool isFlashLightOn() const { return flashLightOn(); }
  // Separate from the flash mode: choosing "on" in the menu leaves this flag false and the button
  // on its off icon.
  void setFlashLightOn(bool on);
  // Passing false hides the flash button and also closes an open menu, which would otherwise stay
  // behind without its button.
  void setFlashButtonEnable(bool enable);
  const std::shared_ptr<QKImagePickerCameraPhoto>& photo() const { return photo_; }
  long deviceOrientation() const { return deviceOrientation_; }
  // Stores the number and turns nothing; updateMaskViewToOrientation is what rotates the buttons.
  void setDeviceOrientation(long orientation) { deviceOrientation_ = orientation; }

  // Orientation 3 turns the buttons by a quarter turn, 4 by a quarter turn the other way, and
  // other values set them upright. The confirm button of the review keeps its place.
  void updateMaskViewToOrientation(long orientation, double duration);
  // A null photo leaves the review hidden.
  void displayCapturePhoto(const std::shared_ptr<QKImagePickerCameraPhoto>& photo, bool animated);
  // Runs remakeButtonTapedBlock once the review is gone, with or without animation. The preview
  // image is cleared, but photo() keeps the last picture until the next capture.
  void hideCapturePhotoAnimated(bool animated);
  // A call while the square still shows moves it and restarts its time, so the dismissal of the
  // earlier call must not take it away.
  void showFoucsViewAtPoint(const platform::CGPoint& point);
  // Whether the flash menu is on show (opening, open or closing).
  bool isFlashMenuShown() const { return !flashButtonContainer_->isHidden(); }

  std::function<void()> captureButtonTapedBlock;
  std::function<void()> cancelButtonTapedBlock;
  std::function<void()> switchCameraButtonTapedBlock;
  std::function<void()> remakeButtonTapedBlock;
  std::function<void()> flashLightButtonTapedBlock;  // declared by the overlay's users; never run
  // Receives the photo under review, so the owner need not ask photo() for it.
  std::function<void(const std::shared_ptr<QKImagePickerCameraPhoto>&)> conformButtonTapedBlock;
  std::function<void(long mode)> flashModeChangedBlock;
  std::function<bool(platform::UIGestureRecognizer&)> gestureRecognizerShouldBeginBlock;
  std::function<void(platform::UIPinchGestureRecognizer&)> handlePinGestureBlock;
  std::function<void(platform::UITapGestureRecognizer&)> singleTapedBlock;
  std::function<void(platform::UITapGestureRecognizer&)> doubleTapedBlock;

  const std::shared_ptr<platform::UIButton>& captureButton();
  const std::shared_ptr<platform::UIButton>& cancelButton();
  const std::shared_ptr<platform::UIButton>& girdButton();
  const std::shared_ptr<platform::UIButton>& flashLightButton();
  const std::shared_ptr<platform::UIView>& flashButtonContainer();
  const std::shared_ptr<platform::UIButton>& flashOnButton();
  const std::shared_ptr<platform::UIButton>& flashOffButton();
  const std::shared_ptr<platform::UIButton>& flashAutoButton();
  const std::shared_ptr<platform::UIButton>& switchCameraButton();
  const std::shared_ptr<platform::UIView>& girdView();
  const std::shared_ptr<QKImagePickerCameraFoucsView>& foucsView();
  const std::shared_ptr<platform::UIImageView>& photoPreviewImageView();
  const std::shared_ptr<platform::UIButton>& remakeButton();
  const std::shared_ptr<platform::UIButton>& conformButton();
  const std::shared_ptr<platform::UIPinchGestureRecognizer>& pinGesture();
  const std::shared_ptr<platform::UITapGestureRecognizer>& tapGesture();
  const std::shared_ptr<platform::UITapGestureRecognizer>& doubleTapGesture();

  // The buttons' actions, as their taps run them.
  void captureButtonTaped();
  void cancelButtonTaped();
  void switchCameraButtonTaped();
  void girdButtonTaped();
  void flashLightButtonTaped();
  void flashOnButtonTaped();
  void flashOffButtonTaped();
  void flashAutoButtonTaped();
  void remakeButtonTaped();
  void conformButtonTaped();

  bool gestureRecognizerShouldBegin(platform::UIGestureRecognizer& recognizer) override;
  void layoutSubviews() override;
  void didMoveToSuperview() override;

 private:
  void _prepare();
  void _placeSubViews();
  void _showFlashMenu();
  void _hideFlashMenu();
  // Gets the base type while handlePinGestureBlock takes the pinch type, so the concrete
  // recogniser has to be recovered on the way.
  void handlePinGesture(platform::UIGestureRecognizer& recognizer);
  void handleTapGesture(platform::UIGestureRecognizer& recognizer);
  std::shared_ptr<platform::UIButton> imageButton(const char* normal, const char* highlighted,
                                                  void (QKImagePickerCameraMaskView::*action)());
  std::shared_ptr<platform::UIButton> flashModeButton(const char* key,
                                                      void (QKImagePickerCameraMaskView::*action)());

  long flashMode_ = kFlashModeAuto;
  bool girdViewHidden_ = false;
  bool flashLightOn_ = false;
  // Zero is the platform's "unknown" orientation, for which the buttons stand upright.
  long deviceOrientation_ = 0;
  std::shared_ptr<QKImagePickerCameraPhoto> photo_;
  // The scheduled closing of the flash menu, held so that it can be cancelled: the timer of an
  // earlier opening must not act on a menu closed or reopened since.
  std::shared_ptr<QKImagePickerCancellableBlock> pendingMenuClose_;

  std::shared_ptr<platform::UIButton> captureButton_, cancelButton_, girdButton_, flashLightButton_;
  // isFlashMenuShown reads this pointer without a null check, so it must be set before anyone
  // asks.
  std::shared_ptr<platform::UIView> flashButtonContainer_;
  std::shared_ptr<platform::UIButton> flashOnButton_, flashOffButton_, flashAutoButton_;
  std::shared_ptr<platform::UIButton> switchCameraButton_;
  std::shared_ptr<platform::UIView> girdView_;
  std::vector<std::shared_ptr<platform::UIView>> girdLines_;
  std::shared_ptr<QKImagePickerCameraFoucsView> foucsView_;
  std::shared_ptr<platform::UIImageView> photoPreviewImageView_;
  std::shared_ptr<platform::UIButton> remakeButton_, conformButton_;
  std::shared_ptr<platform::UIPinchGestureRecognizer> pinGesture_;
  std::shared_ptr<platform::UITapGestureRecognizer> tapGesture_, doubleTapGesture_;
};
