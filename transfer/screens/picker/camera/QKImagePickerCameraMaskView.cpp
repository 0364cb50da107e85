/*
 * Lays the camera's controls over the live picture and turns taps and gestures into calls of the
 * blocks its owner has set. Subviews are made on first use, put together once in the constructor
 * and placed again at each layout. Some input is handled here, such as the grid, the flash menu
 * and the retake button, while capture, cancel, camera switch and zoom are passed on. After a
 * capture the owner calls displayCapturePhoto, which covers the controls with a preview holding
 * its own two buttons. Delayed and animated work holds the overlay weakly or captures only the
 * subview it changes.
 */
#include "transfer/screens/picker/camera/QKImagePickerCameraMaskView.h"

#include <cmath>

#include "foundation/ui/QKViewHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/CATransition.h"
#include "transfer/screens/picker/QKImagePickerUtil.h"
#include "transfer/screens/picker/camera/QKImagePickerCameraPhoto.h"

using platform::CGFloat;
using platform::UIButton;
using platform::UIControlStateHighlighted;
using platform::UIControlStateNormal;
using platform::UIControlStateSelected;

QK_CLASS(QKImagePickerCameraMaskView, platform::UIView);

namespace {

constexpr CGFloat kCameraMaskMargin = 10;
constexpr CGFloat kCameraMaskMenuGap = 5;

std::shared_ptr<platform::UIImage> cameraImage(const char* name) {
  return QKImagePickerUtil::imageWithName(name);
}

// With y pointing down, a positive angle turns clockwise: a quarter turn gives {0, 1, -1, 0},
// which sends a point on the right to the bottom.
platform::CGAffineTransform rotationBy(double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return platform::CGAffineTransform{c, s, -s, c, 0, 0};
}

}  // namespace

// The frame should already have its real size here, as _prepare builds the grid and its lines from
// it.
QKImagePickerCameraMaskView::QKImagePickerCameraMaskView(const platform::CGRect& frame) : UIView(frame) {
  _prepare();
  _placeSubViews();
}

QKImagePickerCameraMaskView::~QKImagePickerCameraMaskView() {
  // Reads the fields, not the accessors, which would make a recognizer just to remove it.
  if (pinGesture_) removeGestureRecognizer(pinGesture_.get());
  if (tapGesture_) removeGestureRecognizer(tapGesture_.get());
}

// A null name leaves the image of that state unset; the text buttons of the flash menu pass null
// for both.
std::shared_ptr<UIButton> QKImagePickerCameraMaskView::imageButton(
    const char* normal, const char* highlighted, void (QKImagePickerCameraMaskView::*action)()) {
  auto button = UIButton::buttonWithType(platform::UIButtonType::Custom);
  if (normal) button->setImage(cameraImage(normal), UIControlStateNormal);
  if (highlighted) button->setImage(cameraImage(highlighted), UIControlStateHighlighted);
  // The overlay is built in its constructor: the action finds it through
  // the button's superview chain instead of a reference to itself.
  button->addTarget(nullptr, [action](platform::UIControl& control, const platform::UIEvent*) {
    // The number of steps differs: a capture button finds the overlay at once, a flash mode button
    // passes its container first and a retake button the preview. A button moved out of the
    // overlay finds nothing and its tap has no effect.
    for (auto view = control.superview(); view; view = view->superview()) {
      if (auto* mask = dynamic_cast<QKImagePickerCameraMaskView*>(view.get())) return (mask->*action)();
    }
  }, platform::UIControlEventTouchUpInside);
  return button;
}

// The colour follows the selected state, so setFlashMode marks the current mode just by selecting
// its button.
std::shared_ptr<UIButton> QKImagePickerCameraMaskView::flashModeButton(
    const char* key, void (QKImagePickerCameraMaskView::*action)()) {
  auto button = imageButton(nullptr, nullptr, action);
  button->setTitle(QKImagePickerUtil::localizedStringWithKey(key), UIControlStateNormal);
  button->setTitleColor(platform::UIColor::whiteColor(), UIControlStateNormal);
  button->setTitleColor(qk_imagePickerCameraGreen(), UIControlStateSelected);
  button->titleLabel()->setFont(platform::UIFont::systemFontOfSize(14));
  return button;
}

// Like the other accessors, makes its view on the first call and returns the same one afterwards,
// so the order in which methods ask for views does not matter.
const std::shared_ptr<UIButton>& QKImagePickerCameraMaskView::captureButton() {
  if (!captureButton_)
    captureButton_ = imageButton("qk_image_picker_camera", "qk_image_picker_camera_hl",
                                 &QKImagePickerCameraMaskView::captureButtonTaped);
  return captureButton_;
}
const std::shared_ptr<UIButton>& QKImagePickerCameraMaskView::cancelButton() {
  if (!cancelButton_)
    cancelButton_ = imageButton("qk_Image_picker_close", nullptr, &QKImagePickerCameraMaskView::cancelButtonTaped);
  return cancelButton_;
}
const std::shared_ptr<UIButton>& QKImagePickerCameraMaskView::girdButton() {
  if (!girdButton_)
    girdButton_ = imageButton("qk_image_picker_grid_on", "qk_image_picker_grid_on",
                              &QKImagePickerCameraMaskView::girdButtonTaped);
  return girdButton_;
}
const std::shared_ptr<UIButton>& QKImagePickerCameraMaskView::flashLightButton() {
  if (!flashLightButton_)
    flashLightButton_ = imageButton("qk_image_picker_flashlight_off", "qk_image_picker_flashlight_off_hl",
                                    &QKImagePickerCameraMaskView::flashLightButtonTaped);
  return flashLightButton_;
}
const std::shared_ptr<platform::UIView>& QKImagePickerCameraMaskView::flashButtonContainer() {
  if (!flashButtonContainer_) {
    flashButtonContainer_ = viewWithColor(platform::UIColor::colorWithRed(0, 0, 0, 0.3));
    flashButtonContainer_->layer().setCornerRadius(27);
  }
  return flashButtonContainer_;
}
const std::shared_ptr<UIButton>& QKImagePickerCameraMaskView::flashOnButton() {
  if (!flashOnButton_) flashOnButton_ = flashModeButton("flash on", &QKImagePickerCameraMaskView::flashOnButtonTaped);
  return flashOnButton_;
}
const std::shared_ptr<UIButton>& QKImagePickerCameraMaskView::flashOffButton() {
  if (!flashOffButton_)
    flashOffButton_ = flashModeButton("flash off", &QKImagePickerCameraMaskView::flashOffButtonTaped);
  return flashOffButton_;
}
const std::shared_ptr<UIButton>& QKImagePickerCameraMaskView::flashAutoButton() {
  if (!flashAutoButton_)
    flashAutoButton_ = flashModeButton("flash auto", &QKImagePickerCameraMaskView::flashAutoButtonTaped);
  return flashAutoButton_;
}
const std::shared_ptr<UIButton>& QKImagePickerCameraMaskView::switchCameraButton() {
  if (!switchCameraButton_)
    switchCameraButton_ = imageButton("qk_image_picker_camera_switch", "qk_image_picker_camera_switch",
                                      &QKImagePickerCameraMaskView::switchCameraButtonTaped);
  return switchCameraButton_;
}
const std::shared_ptr<platform::UIView>& QKImagePickerCameraMaskView::girdView() {
  if (!girdView_) {
    // Lines at the thirds of the size of this moment; they stay there.
    const auto size = frame().size;
    girdView_ = std::make_shared<platform::UIView>(platform::CGRect{{0, 0}, size});
    const CGFloat w = size.width, h = size.height;
    // For 300 x 600 the horizontal lines lie at y 200 and 400, the vertical ones at x 100 and 200,
    // each half a point thick.
    for (const platform::CGRect& line :
         {platform::CGRect{0, h / 3, w, 0.5}, platform::CGRect{0, h * 2 / 3, w, 0.5},
          platform::CGRect{w / 3, 0, 0.5, h}, platform::CGRect{w * 2 / 3, 0, 0.5, h}}) {
      auto view = viewWithColor(platform::UIColor::whiteColor());
      view->setAlpha(0.5);
      view->setFrame(line);
      girdView_->addSubview(view);
      girdLines_.push_back(view);
    }
  }
  return girdView_;
}
// Not added in _prepare: the square puts itself into the overlay when shown and leaves it
// afterwards.
const std::shared_ptr<QKImagePickerCameraFoucsView>& QKImagePickerCameraMaskView::foucsView() {
  if (!foucsView_) foucsView_ = std::make_shared<QKImagePickerCameraFoucsView>(platform::CGRect{0, 0, 100, 100});
  return foucsView_;
}
const std::shared_ptr<platform::UIImageView>& QKImagePickerCameraMaskView::photoPreviewImageView() {
  if (!photoPreviewImageView_) {
    photoPreviewImageView_ = std::make_shared<platform::UIImageView>();
    // Fitted: the desktop camera's pictures need not have the overlay's shape,
    // and a stretched photo misleads about what will be uploaded.
    photoPreviewImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
    // Fills the strips a fitted picture leaves free, so the camera controls do not show through
    // beside it.
    photoPreviewImageView_->setBackgroundColor(platform::UIColor::whiteColor());
    // Image views ignore touches by default, and the retake and confirm buttons inside would then
    // get none.
    photoPreviewImageView_->setUserInteractionEnabled(true);
    photoPreviewImageView_->setHidden(true);
  }
  return photoPreviewImageView_;
}
const std::shared_ptr<UIButton>& QKImagePickerCameraMaskView::remakeButton() {
  if (!remakeButton_)
    remakeButton_ = imageButton("qk_Image_picker_close", nullptr, &QKImagePickerCameraMaskView::remakeButtonTaped);
  return remakeButton_;
}
const std::shared_ptr<UIButton>& QKImagePickerCameraMaskView::conformButton() {
  if (!conformButton_)
    conformButton_ = imageButton("qk_image_picker_crop_finish", "qk_image_picker_crop_finish_hl",
                                 &QKImagePickerCameraMaskView::conformButtonTaped);
  return conformButton_;
}

const std::shared_ptr<platform::UIPinchGestureRecognizer>& QKImagePickerCameraMaskView::pinGesture() {
  if (!pinGesture_) {
    pinGesture_ = std::make_shared<platform::UIPinchGestureRecognizer>();
    // Finds the overlay through the recognizer's view, for the same reason as the buttons: no
    // shared reference exists yet during construction.
    pinGesture_->addTarget(nullptr, [](platform::UIGestureRecognizer& recognizer) {
      if (auto* mask = dynamic_cast<QKImagePickerCameraMaskView*>(recognizer.view().get()))
        mask->handlePinGesture(recognizer);
    });
  }
  return pinGesture_;
}

const std::shared_ptr<platform::UITapGestureRecognizer>& QKImagePickerCameraMaskView::tapGesture() {
  if (!tapGesture_) {
    tapGesture_ = std::make_shared<platform::UITapGestureRecognizer>();
    tapGesture_->setNumberOfTapsRequired(1);
    tapGesture_->setNumberOfTouchesRequired(1);
    tapGesture_->addTarget(nullptr, [](platform::UIGestureRecognizer& recognizer) {
      if (auto* mask = dynamic_cast<QKImagePickerCameraMaskView*>(recognizer.view().get()))
        mask->handleTapGesture(recognizer);
    });
  }
  return tapGesture_;
}

// Shares its handler with the single tap; handleTapGesture tells them apart by the number of taps
// required.
const std::shared_ptr<platform::UITapGestureRecognizer>& QKImagePickerCameraMaskView::doubleTapGesture() {
  if (!doubleTapGesture_) {
    doubleTapGesture_ = std::make_shared<platform::UITapGestureRecognizer>();
    doubleTapGesture_->setNumberOfTapsRequired(2);
    doubleTapGesture_->setNumberOfTouchesRequired(1);
    doubleTapGesture_->addTarget(nullptr, [](platform::UIGestureRecognizer& recognizer) {
      if (auto* mask = dynamic_cast<QKImagePickerCameraMaskView*>(recognizer.view().get()))
        mask->handleTapGesture(recognizer);
    });
  }
  return doubleTapGesture_;
}

void QKImagePickerCameraMaskView::_prepare() {
  // No owner can have set flashModeChangedBlock yet, so the starting mode selects its button
  // without being reported.
  setFlashMode(kFlashModeAuto);
  // The order of adding is the order of stacking: the grid lies under all controls and the
  // preview, added last of the direct subviews, covers them when visible.
  addSubview(girdView());
  addSubview(captureButton());
  addSubview(cancelButton());
  addSubview(girdButton());
  addSubview(flashButtonContainer());
  flashButtonContainer()->addSubview(flashOnButton());
  flashButtonContainer()->addSubview(flashOffButton());
  flashButtonContainer()->addSubview(flashAutoButton());
  // Has to follow the container, whose frame reaches down behind this button; added earlier, it
  // would lie under the open menu and could not be tapped to close it.
  addSubview(flashLightButton());
  addSubview(switchCameraButton());
  addSubview(photoPreviewImageView());
  // As children of the preview these two appear, fade and vanish with it and need no handling of
  // their own.
  photoPreviewImageView()->addSubview(remakeButton());
  photoPreviewImageView()->addSubview(conformButton());
  addGestureRecognizer(pinGesture());
  addGestureRecognizer(tapGesture());
  addGestureRecognizer(doubleTapGesture());
  // Holds the single tap back until a second one can no longer follow; without it a double tap
  // would run singleTapedBlock as well. The price is a short delay for single taps.
  tapGesture()->requireGestureRecognizerToFail(doubleTapGesture());
  // The container starts out visible, so it is put into the closed state here.
  _hideFlashMenu();
}

void QKImagePickerCameraMaskView::_placeSubViews() {
  const CGFloat w = bounds().width(), h = bounds().height();
  const CGFloat side = kButtonSide, big = kBigButtonSide, m = kCameraMaskMargin, gap = kCameraMaskMenuGap;
  girdView()->setFrame({0, 0, w, h});
  // The big buttons reach 20 below the bottom edge: their artwork is a
  // ring in the middle of a larger touch area.
  captureButton()->setFrame({(w - big) / 2, h + 20 - big, big, big});
  cancelButton()->setFrame({m, m, side, side});
  girdButton()->setFrame({w - m - side, m, side, side});
  const platform::CGRect flash{m, h - m - side, side, side};
  flashLightButton()->setFrame(flash);
  // The menu is stacked upwards from the flash button. Taking a height of 600 and a side of 50 as
  // an example, the flash button is at y 540, auto at 485, off at 430 and on at 375.
  const CGFloat autoY = flash.origin.y - gap - side;
  const CGFloat offY = autoY - gap - side;
  const CGFloat onY = offY - gap - side;
  // Starts one gap above the top mode button and ends at the lower edge of the flash button: in
  // the example from y 370 to 590, 220 high. Inside it the modes then lie at 5, 60 and 115.
  const platform::CGRect container{flash.origin.x, onY - gap, side, flash.origin.y + side - (onY - gap)};
  flashButtonContainer()->setFrame(container);
  // The mode buttons lie inside the container, in its coordinates.
  flashOnButton()->setFrame({0, onY - container.origin.y, side, side});
  flashOffButton()->setFrame({0, offY - container.origin.y, side, side});
  flashAutoButton()->setFrame({0, autoY - container.origin.y, side, side});
  switchCameraButton()->setFrame({w - m - side, h - m - side, side, side});
  photoPreviewImageView()->setFrame({0, 0, w, h});
  // Same numbers as cancel and capture: the preview fills the overlay, so retake and confirm
  // appear exactly where those two were.
  remakeButton()->setFrame({m, m, side, side});
  conformButton()->setFrame({(w - big) / 2, h + 20 - big, big, big});
}

void QKImagePickerCameraMaskView::didMoveToSuperview() {
  UIView::didMoveToSuperview();
  // The overlay cannot name itself while it is being made.
  if (!pinGesture()->delegate())
    pinGesture()->setDelegate(sharedAs<platform::UIGestureRecognizerDelegate>());
}

void QKImagePickerCameraMaskView::layoutSubviews() {
  UIView::layoutSubviews();
  _placeSubViews();
}

void QKImagePickerCameraMaskView::setFlashMode(long mode) {
  // For a known mode exactly one of the three buttons ends up selected. Any other value leaves the
  // selection as it was, but is still reported and stored.
  const bool known = mode == kFlashModeAuto || mode == kFlashModeOff || mode == kFlashModeOn;
  if (known) {
    flashOnButton()->setSelected(mode == kFlashModeOn);
    flashOffButton()->setSelected(mode == kFlashModeOff);
    flashAutoButton()->setSelected(mode == kFlashModeAuto);
  }
  // Reported only on a real change, and before flashMode_ is updated: the block should use its
  // argument, since the overlay still holds the old mode while it runs.
  if (mode != flashMode_ && flashModeChangedBlock) flashModeChangedBlock(mode);
  flashMode_ = mode;
}

// Keeps the flag, the lines and the button's two icons in step; changing the view's hidden state
// directly would leave the icon wrong.
void QKImagePickerCameraMaskView::setGirdViewHidden(bool hidden) {
  girdViewHidden_ = hidden;
  girdView()->setHidden(hidden);
  girdButton()->setImage(cameraImage(hidden ? "qk_image_picker_grid_off" : "qk_image_picker_grid_on"),
                         UIControlStateNormal);
  girdButton()->setImage(cameraImage(hidden ? "qk_image_picker_grid_off_hl" : "qk_image_picker_grid_on_hl"),
                         UIControlStateHighlighted);
}

// Changes the flag and the icons only; no lamp is switched here.
void QKImagePickerCameraMaskView::setFlashLightOn(bool on) {
  flashLightOn_ = on;
  flashLightButton()->setImage(cameraImage(on ? "qk_image_picker_flashlight_on" : "qk_image_picker_flashlight_off"),
                               UIControlStateNormal);
  flashLightButton()->setImage(
      cameraImage(on ? "qk_image_picker_flashlight_on_hl" : "qk_image_picker_flashlight_off_hl"),
      UIControlStateHighlighted);
}

void QKImagePickerCameraMaskView::setFlashButtonEnable(bool enable) {
  // Closed first, as the button that opens and closes the menu is about to disappear.
  if (!enable) _hideFlashMenu();
  flashLightButton()->setHidden(!enable);
}

void QKImagePickerCameraMaskView::_showFlashMenu() {
  // An open menu stays as it is, and its closing time is not extended.
  if (!flashButtonContainer()->isHidden()) return;
  flashButtonContainer()->setHidden(false);
  // Visible but fully transparent, so the animation has something to fade in from.
  flashButtonContainer()->setAlpha(0);
  // Closing the menu by hand leaves its timed block waiting. If the menu is opened again before
  // that time is up, the old block would shut it too early.
  if (pendingMenuClose_) pendingMenuClose_->cancel();
  pendingMenuClose_.reset();
  std::weak_ptr<QKImagePickerCameraMaskView> weak = sharedAs<QKImagePickerCameraMaskView>();
  // Weak, because pendingMenuClose_ makes the overlay the owner of this block.
  auto close = QKImagePickerCancellableBlock::blockWith([weak] {
    if (auto self = weak.lock()) self->_hideFlashMenu();
  });
  pendingMenuClose_ = close;
  auto container = flashButtonContainer();
  platform::UIView::animateWithDuration(
      kMenuFadeDuration, [container] { container->setAlpha(1); },
      [container, close](bool) {
        container->setAlpha(1);
        // The delay starts once the menu is fully shown. Unlike the focus square, this ignores
        // whether the fade finished, so a menu whose fade was interrupted still closes by itself.
        QKImagePickerCancellableBlock::runAfter(close, kMenuAutoCloseDelay);
      });
}

void QKImagePickerCameraMaskView::_hideFlashMenu() {
  if (flashButtonContainer()->isHidden()) return;
  // Captures the container alone: _prepare calls this from the constructor, where the overlay
  // cannot yet hand out a reference to itself.
  auto container = flashButtonContainer();
  platform::UIView::animateWithDuration(
      kMenuFadeDuration, [container] { container->setAlpha(0); },
      [container](bool) {
        container->setAlpha(0);
        // Hidden only after the fade, or nothing of it would be seen. This flag is also what tells
        // open from closed, so until the fade ends the menu still counts as open.
        container->setHidden(true);
      });
}

void QKImagePickerCameraMaskView::updateMaskViewToOrientation(long orientation, double duration) {
  // The angle is absolute, not added to the current one: calling twice with the same orientation
  // changes nothing, and values other than 3 and 4 turn the buttons back upright.
  double angle = 0;
  if (orientation == 3) angle = M_PI_2;        // landscape left
  else if (orientation == 4) angle = -M_PI_2;  // landscape right
  const auto turn = rotationBy(angle);
  std::vector<std::shared_ptr<UIButton>> buttons{cancelButton(),   captureButton(),  girdButton(),
                                                 flashLightButton(), flashOnButton(), flashOffButton(),
                                                 flashAutoButton(), switchCameraButton()};
  platform::UIView::animateWithDuration(duration, [buttons, turn] {
    // Only the buttons turn, the overlay stays. Each is laid out as a square, so a quarter turn
    // about its centre covers the same area. The two preview buttons are not in the list and keep
    // their position.
    for (const auto& button : buttons) button->setTransform(turn);
  });
}

void QKImagePickerCameraMaskView::displayCapturePhoto(const std::shared_ptr<QKImagePickerCameraPhoto>& photo,
                                                      bool animated) {
  // Without a photo nothing changes; a preview already showing stays.
  if (!photo) return;
  // Kept for conformButtonTaped, which hands this same object to the owner.
  photo_ = photo;
  photoPreviewImageView()->setHidden(false);
  // hideCapturePhotoAnimated leaves the alpha at 0, so without this a second photo would stay
  // invisible.
  photoPreviewImageView()->setAlpha(1);
  photoPreviewImageView()->setImage(photo->orignalPhoto);
  // The preview is complete at this point; the transition only decorates its appearance.
  if (!animated) return;
  auto iris = platform::CATransition::animation();
  iris->setDuration(kReviewTransitionDuration);
  iris->setTimingFunction(platform::kCAMediaTimingFunctionEaseInEaseOut);
  iris->setType(kIrisTransition);
  iris->setSubtype(kIrisTransition);
  photoPreviewImageView()->layer().addAnimation(iris, kIrisTransition);
}

void QKImagePickerCameraMaskView::hideCapturePhotoAnimated(bool animated) {
  std::weak_ptr<QKImagePickerCameraMaskView> weak = sharedAs<QKImagePickerCameraMaskView>();
  // Held strongly so that the preview is cleaned up even if the overlay is gone by then; only the
  // call to the owner needs the overlay.
  auto preview = photoPreviewImageView();
  platform::UIView::animateWithDuration(
      animated ? kMenuFadeDuration : 0, [preview] { preview->setAlpha(0); },
      [weak, preview](bool) {
        preview->setHidden(true);
        // Dropped after the fade, as clearing it earlier would blank the preview while it can
        // still be seen.
        preview->setImage(nullptr);
        auto self = weak.lock();
        // Runs on every hide, also when the owner calls this method without a tap on the retake
        // button, and only once the preview is out of the way.
        if (self && self->remakeButtonTapedBlock) self->remakeButtonTapedBlock();
      });
}

void QKImagePickerCameraMaskView::showFoucsViewAtPoint(const platform::CGPoint& point) {
  // The square becomes a child of the overlay, so the point is in the overlay's coordinates.
  foucsView()->showAtView(sharedAs<platform::UIView>(), point);
}

// A block that was not set makes the tap do nothing; the other forwarding methods follow the same
// rule.
void QKImagePickerCameraMaskView::captureButtonTaped() {
  if (captureButtonTapedBlock) captureButtonTapedBlock();
}
void QKImagePickerCameraMaskView::cancelButtonTaped() {
  if (cancelButtonTapedBlock) cancelButtonTapedBlock();
}
void QKImagePickerCameraMaskView::switchCameraButtonTaped() {
  if (switchCameraButtonTapedBlock) switchCameraButtonTapedBlock();
}
void QKImagePickerCameraMaskView::girdButtonTaped() { setGirdViewHidden(!isGirdViewHidden()); }
void QKImagePickerCameraMaskView::flashLightButtonTaped() {
  if (flashButtonContainer()->isHidden()) _showFlashMenu();
  else _hideFlashMenu();
}
void QKImagePickerCameraMaskView::flashOnButtonTaped() {
  // The owner hears of the new mode before the menu begins to fade; the off and auto buttons keep
  // this order too.
  setFlashMode(kFlashModeOn);
  _hideFlashMenu();
}
void QKImagePickerCameraMaskView::flashOffButtonTaped() {
  setFlashMode(kFlashModeOff);
  _hideFlashMenu();
}
void QKImagePickerCameraMaskView::flashAutoButtonTaped() {
  setFlashMode(kFlashModeAuto);
  _hideFlashMenu();
}
void QKImagePickerCameraMaskView::remakeButtonTaped() { hideCapturePhotoAnimated(true); }
void QKImagePickerCameraMaskView::conformButtonTaped() {
  // Leaves the preview up: taking it or the whole overlay away is up to the block.
  if (conformButtonTapedBlock) conformButtonTapedBlock(photo_);
}

bool QKImagePickerCameraMaskView::gestureRecognizerShouldBegin(platform::UIGestureRecognizer& recognizer) {
  // Without a block every gesture that asks may begin.
  return gestureRecognizerShouldBeginBlock ? gestureRecognizerShouldBeginBlock(recognizer) : true;
}

void QKImagePickerCameraMaskView::handlePinGesture(platform::UIGestureRecognizer& recognizer) {
  // The recognizer arrives as its base type; the cast gives the owner the pinch itself, and
  // anything else is dropped.
  if (auto* pinch = dynamic_cast<platform::UIPinchGestureRecognizer*>(&recognizer); pinch && handlePinGestureBlock)
    handlePinGestureBlock(*pinch);
}

void QKImagePickerCameraMaskView::handleTapGesture(platform::UIGestureRecognizer& recognizer) {
  auto* tap = dynamic_cast<platform::UITapGestureRecognizer*>(&recognizer);
  if (!tap) return;
  // Each recognizer has a fixed number of required taps, so this picks the block by recognizer and
  // not by counting touches. A single tap without singleTapedBlock does not fall through to the
  // double tap, as the second test asks for two taps.
  if (tap->numberOfTapsRequired() == 1 && singleTapedBlock) singleTapedBlock(*tap);
  else if (tap->numberOfTapsRequired() == 2 && doubleTapedBlock) doubleTapedBlock(*tap);
}
