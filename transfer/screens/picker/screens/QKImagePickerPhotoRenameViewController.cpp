/*
 * Lets the user name a photo just taken and sends it on as a PNG. The screen shows the photo with
 * a naming bar above a tool bar, and fills both photo and name from photo_, at loading and again
 * after a retake. Confirming checks the typed name, has the manager write the file, then closes
 * the picker and calls the finish block. Keyboard notifications raise and lower the bars through
 * one remembered height, which later layout passes reuse. Most callbacks hold the screen weakly,
 * because they may run after it has gone.
 */
#include "transfer/screens/picker/screens/QKImagePickerPhotoRenameViewController.h"

#include "account/session/QKLoginModel.h"
#include "foundation/ui/QKImageHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/graphics/UIFont.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/CALayer.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/QKImagePickerUploadConfirm.h"
#include "transfer/screens/picker/QKImagePickerUtil.h"
#include "transfer/screens/picker/camera/QKImagePickerCameraPhoto.h"
#include "ui/screens/QKHUDHelper.h"

using platform::CGFloat;

QK_CLASS(QKImagePickerInputToolBar, platform::UIToolbar);
QK_CLASS(QKImagePickerPhotoRenameViewController, platform::UIViewController);

namespace {

std::string renameText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

}  // namespace

// --- naming bar ------------------------------------------------------------

QKImagePickerInputToolBar::QKImagePickerInputToolBar(const platform::CGRect& frame) : UIToolbar(frame) {
  // Adds the subviews but not the field's delegate: a shared pointer to the bar cannot be had
  // inside its own constructor.
  _prepare();
}

// Like the other accessors here, makes its view on first use and returns the same one afterwards,
// so they can be called in any order and do not return null.
const std::shared_ptr<platform::UILabel>& QKImagePickerInputToolBar::titleLabel() {
  if (!titleLabel_) {
    titleLabel_ = std::make_shared<platform::UILabel>();
    titleLabel_->setText(renameText("Rename"));
    titleLabel_->setTextColor(platform::UIColor::whiteColor());
    titleLabel_->setFont(platform::UIFont::systemFontOfSize(15));
  }
  return titleLabel_;
}

// Draws the rounded border around the text field and clips the field to it.
const std::shared_ptr<platform::UIView>& QKImagePickerInputToolBar::nameContainerView() {
  if (!nameContainerView_) {
    nameContainerView_ = std::make_shared<platform::UIView>();
    nameContainerView_->layer().setBorderColor(platform::UIColor::colorWithRed(1, 1, 1, 0.5));
    nameContainerView_->layer().setBorderWidth(0.5);
    nameContainerView_->layer().setCornerRadius(4);
    nameContainerView_->setClipsToBounds(true);
  }
  return nameContainerView_;
}

const std::shared_ptr<platform::UITextField>& QKImagePickerInputToolBar::nameTextField() {
  if (!nameTextField_) {
    nameTextField_ = std::make_shared<platform::UITextField>();
    nameTextField_->setFont(platform::UIFont::systemFontOfSize(14));
    nameTextField_->setTextColor(platform::UIColor::whiteColor());
    nameTextField_->setTintColor(platform::UIColor::whiteColor());
    nameTextField_->setClearButtonMode(platform::UITextFieldViewMode::Always);
  }
  return nameTextField_;
}

void QKImagePickerInputToolBar::_prepare() {
  setBackgroundImage(qk_imageWithColor(platform::UIColor::colorWithRed(84 / 255.0, 84 / 255.0, 84 / 255.0, 0.8)));
  addSubview(titleLabel());
  addSubview(nameContainerView());
  // The field sits inside the container, so its frame is relative to the border and not to the
  // bar.
  nameContainerView()->addSubview(nameTextField());
}

// Runs on each change of superview, so a delegate that is already set is left alone.
void QKImagePickerInputToolBar::didMoveToSuperview() {
  UIToolbar::didMoveToSuperview();
  // The bar cannot name itself while it is being made.
  if (!nameTextField()->delegate()) nameTextField()->setDelegate(sharedAs<platform::UITextFieldDelegate>());
}

// The title takes its natural width and the name gets the rest. In a bar 375 wide with a title 45
// wide, the title ends at 55, the container starts at 65 and is 300 wide, and the field inside is
// 290. The lower bound of 0 keeps widths from going negative in a narrow bar.
void QKImagePickerInputToolBar::layoutSubviews() {
  UIToolbar::layoutSubviews();
  const CGFloat w = bounds().width(), h = bounds().height();
  const auto title = titleLabel()->sizeThatFits({w, h});
  titleLabel()->setFrame({10, (h - title.height) / 2, title.width, title.height});
  const CGFloat left = titleLabel()->frame().maxX() + 10;
  nameContainerView()->setFrame({left, (h - 30) / 2, std::max<CGFloat>(0, w - 10 - left), 30});
  nameTextField()->setFrame({10, 0, std::max<CGFloat>(0, nameContainerView()->bounds().width() - 10), 30});
}

// Fills in a proposed name. An empty one leaves the field as it is, and forbidden characters are
// dropped, so "de/mo" becomes "demo". A name the user types is not altered this way but refused by
// nameCheckFailure.
void QKImagePickerInputToolBar::setPhotoName(const std::optional<std::string>& name) {
  if (qk_isEmptyWithString(name)) return;
  nameTextField()->setText(QKImagePickerUtil::containsSpecialCharactForString(*name) ? trimSpecialChar(*name)
                                                                                   : *name);
}

// --- naming screen -----------------------------------------------------------

QKImagePickerPhotoRenameViewController::QKImagePickerPhotoRenameViewController(
    std::shared_ptr<const QKUserContext> context,
    std::shared_ptr<QKImagePickerConfig> config)
    : QKUserContextClient(std::move(context)), config_(std::move(config)) {
  // Observing starts before the view exists, so each handler must cope with a screen that is not
  // loaded yet.
  _addNotifications();
}

QKImagePickerPhotoRenameViewController::~QKImagePickerPhotoRenameViewController() {
  // The observers hold a plain pointer to this screen, so they must be gone before it is.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<QKImagePickerPhotoRenameViewController>
QKImagePickerPhotoRenameViewController::photoRenameViewControllerWithConfig(
    std::shared_ptr<const QKUserContext> context,
    std::shared_ptr<QKImagePickerConfig> config) {
  // The screen has to be owned by a shared pointer, since its setup and callbacks ask for one to
  // itself.
  return std::make_shared<QKImagePickerPhotoRenameViewController>(context, std::move(config));
}

void QKImagePickerPhotoRenameViewController::_addNotifications() {
  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.addObserver(this, platform::UIKeyboardWillShowNotification,
                     [this](const platform::NSNotification& note) { keyBoardWillShowWithNotification(note); });
  center.addObserver(this, platform::UIKeyboardWillHideNotification,
                     [this](const platform::NSNotification& note) { keyBoardWillHidenWithNotification(note); });
  center.addObserver(this, kQKImagePickerNotificationNameNeedReloadUpload,
                     [this](const platform::NSNotification& note) {
                       didReceiveNeedReloadUploadNotification(note);
                     });
}

void QKImagePickerPhotoRenameViewController::didReceiveNeedReloadUploadNotification(
    const platform::NSNotification&) {
  // Tests the member and not the accessor, which would make the tool bar just to reload it. A bar
  // made later loads its data in _prepareData.
  if (bottomToolBar_) bottomToolBar_->reloadData();
}

const std::shared_ptr<platform::UIImageView>& QKImagePickerPhotoRenameViewController::photoImageView() {
  if (!photoImageView_) {
    photoImageView_ = std::make_shared<platform::UIImageView>();
    // Fitted: a desktop camera's photo need not have the screen's shape, and
    // a stretched one misleads about what will be uploaded.
    photoImageView_->setContentMode(platform::UIViewContentMode::ScaleAspectFit);
  }
  return photoImageView_;
}

const std::shared_ptr<QKImagePickerInputToolBar>& QKImagePickerPhotoRenameViewController::bottomBar() {
  // The width is only a starting value; _placeBars sets the real frame.
  if (!bottomBar_)
    bottomBar_ = std::make_shared<QKImagePickerInputToolBar>(
        platform::CGRect{0, 0, platform::UIScreen::mainScreen().bounds().width(), kBarHeight});
  return bottomBar_;
}

const std::shared_ptr<QKImagePickerToolBar>& QKImagePickerPhotoRenameViewController::bottomToolBar() {
  if (!bottomToolBar_) {
    bottomToolBar_ = std::make_shared<QKImagePickerToolBar>();
    // Needs a shared pointer to the screen, so this accessor must not be called from the
    // constructor.
    auto self = sharedAs<QKImagePickerPhotoRenameViewController>();
    bottomToolBar_->setQk_dataSource(self);
    bottomToolBar_->setQk_delegate(self);
  }
  return bottomToolBar_;
}

void QKImagePickerPhotoRenameViewController::viewDidLoad() {
  UIViewController::viewDidLoad();
  _prepare();
  _placeSubViews();
}

void QKImagePickerPhotoRenameViewController::_prepare() {
  // The buttons belong to the screen's own navigation item. A strong pointer in their actions
  // would form a cycle and keep the screen alive.
  std::weak_ptr<QKImagePickerPhotoRenameViewController> weak = sharedAs<QKImagePickerPhotoRenameViewController>();
  navigationItem()->setLeftBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
      renameText("cancel"), platform::UIBarButtonItemStyle::Plain, [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
        if (auto self = weak.lock()) self->cancelButtonTaped();
      }));
  navigationItem()->setRightBarButtonItem(std::make_shared<platform::UIBarButtonItem>(
      renameText("Remake"), platform::UIBarButtonItemStyle::Plain, [weak](const std::shared_ptr<platform::UIBarButtonItem>&) {
        if (auto self = weak.lock()) self->remakeButtonTaped();
      }));
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  // The photo is added first so that it lies behind the bars, which cover part of it when the
  // keyboard raises them.
  view()->addSubview(photoImageView());
  view()->addSubview(bottomToolBar());
  view()->addSubview(bottomBar());
  _prepareData();
}

// Runs when the view loads and again after a retake with the system camera. A new photo brings its
// own proposed name, which replaces whatever was typed; without a photo, name and image stay as
// they are.
void QKImagePickerPhotoRenameViewController::_prepareData() {
  if (photo_) {
    bottomBar()->setPhotoName(photo_->photoName(userLoginRecord()));
    photoImageView()->setImage(photo_->orignalPhoto);
  }
  bottomToolBar()->reloadData();
}

// Stacks the bars upwards from the safe bottom: the tool bar sits directly above the keyboard and
// the naming bar on top of it. In a view 667 high with no inset, a keyboard of 260 puts the tool
// bar's lower edge at 407; with 0 it rests at 667.
void QKImagePickerPhotoRenameViewController::_placeBars(CGFloat keyboardHeight) {
  const auto bounds = view()->bounds();
  const CGFloat safeBottom = bounds.height() - view()->safeAreaInsets().bottom;
  bottomToolBar()->setFrame({0, safeBottom - keyboardHeight - kBarHeight, bounds.width(), kBarHeight});
  bottomBar()->setFrame({0, bottomToolBar()->frame().minY() - kBarHeight, bounds.width(), kBarHeight});
}

void QKImagePickerPhotoRenameViewController::_placeSubViews() {
  const auto bounds = view()->bounds();
  const CGFloat safeBottom = bounds.height() - view()->safeAreaInsets().bottom;
  // Leaves room for the resting tool bar only and ignores the keyboard, so the photo neither moves
  // nor shrinks while the user types. The naming bar overlaps its lowest strip.
  photoImageView()->setFrame({0, 0, bounds.width(), std::max<CGFloat>(0, safeBottom - kBarHeight)});
  _placeBars(keyboardHeight_);
}

void QKImagePickerPhotoRenameViewController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  // Layout passes also come while the keyboard is up. Placing from keyboardHeight_ keeps the bars
  // raised then.
  _placeSubViews();
}

// Height and duration stay 0 when the notification lacks them, which leaves the bars at the bottom
// and the change without animation time.
void QKImagePickerPhotoRenameViewController::keyBoardWillShowWithNotification(const platform::NSNotification& note) {
  CGFloat height = 0;
  double duration = 0;
  if (auto end = note.userInfo.find(platform::UIKeyboardFrameEndUserInfoKey); end != note.userInfo.end()) {
    if (auto frame = end->second.get<platform::CGRect>()) height = frame->size.height;
  }
  if (auto d = note.userInfo.find(platform::UIKeyboardAnimationDurationUserInfoKey); d != note.userInfo.end())
    duration = d->second.as<double>();
  // Asking for the view here would load it early, so a screen not yet loaded ignores the keyboard.
  if (!isViewLoaded()) return;
  // Must be stored before the animation: the layout inside it runs _placeSubViews, which would put
  // the bars back at the old height.
  keyboardHeight_ = height;
  std::weak_ptr<QKImagePickerPhotoRenameViewController> weak = sharedAs<QKImagePickerPhotoRenameViewController>();
  platform::UIView::animateWithDuration(duration, [weak, height] {
    if (auto self = weak.lock()) {
      self->_placeBars(height);
      self->view()->layoutIfNeeded();
    }
  });
}

void QKImagePickerPhotoRenameViewController::keyBoardWillHidenWithNotification(const platform::NSNotification& note) {
  double duration = 0;
  if (auto d = note.userInfo.find(platform::UIKeyboardAnimationDurationUserInfoKey); d != note.userInfo.end())
    duration = d->second.as<double>();
  if (!isViewLoaded()) return;
  // Cleared before the animation for the same reason as when showing: the layout pass inside would
  // otherwise raise the bars again.
  keyboardHeight_ = 0;
  std::weak_ptr<QKImagePickerPhotoRenameViewController> weak = sharedAs<QKImagePickerPhotoRenameViewController>();
  platform::UIView::animateWithDuration(duration, [weak] {
    if (auto self = weak.lock()) {
      self->_placeBars(0);
      self->view()->layoutIfNeeded();
    }
  });
}

// Only ends the typing; moving the bars is left to the keyboard's hide notification.
void QKImagePickerPhotoRenameViewController::touchesBegan(const platform::UIEvent*) {
  QKImagePickerUtil::clodeKeyboard();
}

void QKImagePickerPhotoRenameViewController::remakeButtonTaped() {
  // The screen does not reopen a camera itself, and without a delegate the button does nothing.
  if (auto d = delegate()) d->didReTakePhotoTapedAtImagePickerPhotoRenameViewController(*this);
}

void QKImagePickerPhotoRenameViewController::cancelButtonTaped() {
  // No completion is passed, so the finish block is not called and nothing is handed on.
  QKImagePickerUploadConfirm::dismissPicker(*this, nullptr);
}

// Returns the text key of the first rule broken, or nullopt for a usable name. The empty check
// must come first because the later ones read the optional's value. The caller translates the key.
std::optional<std::string> QKImagePickerPhotoRenameViewController::nameCheckFailure(
    const std::optional<std::string>& name) {
  if (qk_isEmptyWithString(name)) return std::string(kEmptyNameKey);
  if (QKImagePickerUtil::containsSpecialCharactForString(*name)) return std::string(kForbiddenCharacterKey);
  // Counts UTF-16 units and not bytes: 255 units pass and 256 fail, while 200 Chinese characters
  // pass although they take 600 bytes.
  if (qk_utf16Length(*name) >= 256) return std::string(kTooLongKey);
  return std::nullopt;
}

// Checks the name, writes the file through the manager, and closes the picker only once the
// outcome is known. A refused name shows its toast and returns before any work starts, so the user
// can correct it.
void QKImagePickerPhotoRenameViewController::_uploadImageWith(const std::optional<std::string>& name) {
  QKImagePickerUtil::clodeKeyboard();
  if (auto failure = nameCheckFailure(name)) return QKHUDHelper::showToastWithMessage(renameText(failure->c_str()));
  // A typed "photo.jpg" therefore becomes "photo.jpg.png".
  const std::string fileName = *name + ".png";  // whatever the name ends in
  auto image = photoImageView()->image();
  QKHUDHelper::showHUDLoadingInView(view());
  std::weak_ptr<QKImagePickerPhotoRenameViewController> weak = sharedAs<QKImagePickerPhotoRenameViewController>();
  // hadImage lets the callback tell a failed write from a screen that had no photo, as both arrive
  // as a null result.
  QKImagePickerManager::defaultManager().transformToImagePickerResultWithImage(
      image, fileName, [weak, hadImage = image != nullptr](std::shared_ptr<QKImagePickerResult> result) {
        auto self = weak.lock();
        // If the screen has gone meanwhile, the result is dropped and the finish block is not
        // called.
        if (!self) return;
        // Comes before the branches below, so the loading sign goes away on failure as well as on
        // success.
        QKHUDHelper::hideHUDLoadingInView(self->view());
        // A photo that could not be written stays here, with the name typed.
        if (!result && hadImage) return QKHUDHelper::showToastWithMessage(renameText(kWriteFailedKey), self->view());
        // Copied out because the screen may be destroyed by the time the dismissal completes.
        auto finish = self->pickAssetsFinishBlock_;
        QKImagePickerUploadConfirm::dismissPicker(*self, [finish, result] {
          // Runs after the picker has closed, so the receiver can present something of its own.
          // With neither image nor result the picker just closes. The list holds one photo, so the
          // total is that file's size.
          if (result && finish) finish({result}, result->fileSize);
        });
      });
}

std::optional<std::string> QKImagePickerPhotoRenameViewController::titleForSelectButtonAtToolBar(QKImagePickerToolBar&) {
  return QKImagePickerUploadConfirm::selectTitle(config_.get());
}

std::optional<std::string> QKImagePickerPhotoRenameViewController::titleForConfirmButtonAtToolBar(QKImagePickerToolBar&) {
  return QKImagePickerUploadConfirm::confirmTitle(config_.get());
}

std::optional<bool> QKImagePickerPhotoRenameViewController::useEnableForConfirmButtonAtToolBar(QKImagePickerToolBar&) {
  // The count is fixed at 1 because this screen carries exactly one photo.
  return QKImagePickerUploadConfirm::confirmEnabled(config_.get(), 1);
}

void QKImagePickerPhotoRenameViewController::didTapedSelectButtonAtToolBar(QKImagePickerToolBar&) {
  QKImagePickerUploadConfirm::runSelectBlock(config_.get());
}

void QKImagePickerPhotoRenameViewController::didTapedConfirmButtonAtToolBar(QKImagePickerToolBar&) {
  // Reads the field at the moment of the tap, so the latest edit is what gets checked and sent.
  _uploadImageWith(bottomBar()->nameTextField()->text());
}

// Takes the picture from a system camera. The camera is dismissed first and the photo taken over
// when that is done, so info is captured by copy: the reference may no longer be valid by then.
void QKImagePickerPhotoRenameViewController::imagePickerControllerDidFinishPickingMediaWithInfo(
    platform::UIImagePickerController& picker, const platform::Dictionary& info) {
  std::weak_ptr<QKImagePickerPhotoRenameViewController> weak = sharedAs<QKImagePickerPhotoRenameViewController>();
  picker.dismissViewControllerAnimated(true, [weak, info] {
    auto self = weak.lock();
    if (!self) return;
    // Must be replaced before _prepareData, which reads the name and the image from it.
    self->photo_ = QKImagePickerCameraPhoto::cameraPhotoWithPhotoInfo(info);
    self->_prepareData();
  });
}
