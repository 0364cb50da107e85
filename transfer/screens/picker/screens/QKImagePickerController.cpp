/*
 * Opens the screen that the config's source type asks for, and takes a camera photo on to the
 * rename screen. Presenting first registers the picker and its config with the shared manager,
 * then checks that the device has the source, then asks for permission, and shows the screen if
 * that is granted. Camera and rename screens answer to a helper object that the picker owns and
 * that refers back weakly. Error codes go to the caller's error block, and showAlertViewWithError
 * turns such codes into alerts.
 */
#include "transfer/screens/picker/QKImagePickerController.h"

#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIImagePickerController.h"
#include "platform/ui/UINavigationController.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "transfer/screens/picker/camera/QKImagePickerCameraPhoto.h"
#include "transfer/screens/picker/camera/QKImagePickerCameraViewController.h"
#include "transfer/screens/picker/screens/QKImagePickerAlbumsViewController.h"
#include "transfer/screens/picker/screens/QKImagePickerPhotoRenameViewController.h"
#include "transfer/screens/upload/QKImagePickerUploadDataSource.h"

QK_CLASS(QKImagePickerController, platform::Object);

namespace {

std::string pickerText(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// A bundle, key or string value that is missing gives an empty name, so the alert texts are still
// built, without the app's name.
std::string appDisplayName() {
  auto bundle = platform::NSBundle::mainBundle();
  auto name = bundle ? bundle->objectForInfoDictionaryKey(QKImagePickerController::kAppNameKey) : std::nullopt;
  return name && name->is_string() ? name->get<std::string>() : std::string();
}

}  // namespace

// The picker's answers to the screens it opens; the picker itself stays a
// plain object.
struct QKImagePickerController::Delegates : public platform::Object,
                                            public platform::UIImagePickerControllerDelegate,
                                            public QKImagePickerCameraViewControllerDelegate,
                                            public QKImagePickerPhotoRenameViewControllerDelegate {
  // The picker owns this object through delegates_, and the reference back is weak, so the two do
  // not keep each other alive. Each answer first checks that the picker is still there.
  QK_OBJECT(QKImagePickerControllerDelegates)

  std::weak_ptr<QKImagePickerController> picker;

  void imagePickerControllerDidFinishPickingMediaWithInfo(platform::UIImagePickerController& system,
                                                          const platform::Dictionary& info) override {
    auto owner = picker.lock();
    if (!owner) return;
    auto photo = QKImagePickerCameraPhoto::cameraPhotoWithPhotoInfo(info);
    std::weak_ptr<QKImagePickerController> weak = owner;
    // The rename screen is presented by the same view controller that presented the camera, so it
    // has to wait until the camera's dismissal is done. The photo is made from the info beforehand
    // and travels in the block.
    system.dismissViewControllerAnimated(true, [weak, photo] {
      if (auto self = weak.lock()) self->cameraPhotoTaken(photo);
    });
  }
  void cameraViewController(QKImagePickerCameraViewController&,
                            const std::shared_ptr<QKImagePickerCameraPhoto>& photo) override {
    // Goes straight on to the rename screen, without a dismissal here, unlike the system camera's
    // answer.
    if (auto owner = picker.lock()) owner->cameraPhotoTaken(photo);
  }
  void didReTakePhotoTapedAtImagePickerPhotoRenameViewController(
      QKImagePickerPhotoRenameViewController& screen) override {
    auto owner = picker.lock();
    if (!owner) return;
    auto navigation = screen.navigationController();
    // The rename screen is presented inside a navigation controller, so that is what has to be
    // dismissed; the screen itself stands in when it has none.
    owner->retakeFromRenameScreen(navigation ? std::static_pointer_cast<platform::UIViewController>(navigation)
                                             : screen.sharedAs<platform::UIViewController>());
  }
};

std::shared_ptr<QKImagePickerController> QKImagePickerController::imagePickerControllerWithConfig(
    std::shared_ptr<const QKUserContext> context,
    QKImagePickerConfig::Ptr config) {
  if (!config) config = QKImagePickerConfig::defaultConfig();
  auto picker = std::make_shared<QKImagePickerController>(context, config);
  // The manager is shared by the whole app and holds one config at a time, so a picker made later
  // replaces this one's. presentInViewController therefore sets it again.
  QKImagePickerManager::defaultManager().setConfig(config);
  return picker;
}

std::shared_ptr<QKImagePickerController>
QKImagePickerController::imagePickerControllerUseConfigBlock(
    std::shared_ptr<const QKUserContext> context,
    const std::function<void(QKImagePickerConfig&)>& block) {
  auto config = QKImagePickerConfig::defaultConfig();
  // The block changes the config before the picker is built around it; with an empty block the
  // defaults stand.
  if (block) block(*config);
  return imagePickerControllerWithConfig(std::move(context), config);
}

void QKImagePickerController::setUploadDataSource(std::shared_ptr<QKImagePickerUploadDataSource> target) {
  // Stored in the config and not in the picker, so the screens that are given this config can
  // reach it.
  config_->setUploadDataSource(std::move(target));
}

QKImagePickerController::Delegates& QKImagePickerController::delegates() {
  // Built on first use because the weak reference needs the picker to be owned by a shared
  // pointer, which is not yet so in its constructor.
  if (!delegates_) {
    delegates_ = std::make_shared<Delegates>();
    delegates_->picker = sharedAs<QKImagePickerController>();
  }
  return *delegates_;
}

bool QKImagePickerController::isPhotosLibraryAvailable() {
  return platform::UIImagePickerController::isSourceTypeAvailable(
      platform::UIImagePickerControllerSourceType::PhotoLibrary);
}

bool QKImagePickerController::isCameraAvailable() {
  return platform::UIImagePickerController::isSourceTypeAvailable(platform::UIImagePickerControllerSourceType::Camera);
}

void QKImagePickerController::_reportError(int64_t code) const {
  // Without an error block the code is dropped; no alert is shown in its place.
  if (pickAssetsErrorBlock_) pickAssetsErrorBlock_(code);
}

void QKImagePickerController::presentInViewController(const std::shared_ptr<platform::UIViewController>& from) {
  auto& manager = QKImagePickerManager::defaultManager();
  manager.setImagePickerController(sharedAs<QKImagePickerController>());
  manager.setConfig(config_);
  // Has to be set before the switch: permission may be answered at once, and the block that
  // presents the screen reads it.
  fromViewController_ = from;
  switch (config_->sourceType()) {
    case QKImagePickerConfig::kSourcePhotoAlbums:
    case QKImagePickerConfig::kSourceVideoAlbums:
      return _presentAlbums();
    case QKImagePickerConfig::kSourceSystemCamera:
      return _presentSystemCamera();
    case QKImagePickerConfig::kSourceOwnCamera:
      return _presentOwnCamera();
    // An unknown source type opens nothing and reports no error.
    default:
      return;
  }
}

// Shared way in for albums and cameras. With camera true on a device without one, the error block
// gets kQKImagePickerErrorCameraUnavailable and permission is not asked for.
void QKImagePickerController::_presentAfterChecks(bool camera, const Presenter& present) {
  // No question about a source the device does not have.
  if (camera ? !isCameraAvailable() : !isPhotosLibraryAvailable())
    return _reportError(camera ? kQKImagePickerErrorCameraUnavailable : kQKImagePickerErrorLibraryUnavailable);
  std::weak_ptr<QKImagePickerController> weak = sharedAs<QKImagePickerController>();
  // Holds its own copy of present, because the argument is a temporary of the caller and the
  // answer may come after that has returned. If the picker or the presenting screen has gone by
  // then, nothing opens.
  auto allowed = [weak, present] {
    auto self = weak.lock();
    auto from = self ? self->fromViewController() : nullptr;
    if (!from) return;
    // Makes sure the helper exists, since the camera presenters read the field delegates_ directly
    // and would otherwise pass on a null delegate.
    self->delegates();
    from->presentViewController(present(*self), true);
  };
  auto& manager = QKImagePickerManager::defaultManager();
  if (camera) return manager.cameraAuthorizationWithAvailableCompletion(allowed);
  manager.albumAuthorizationWithAvailableCompletion(allowed);
}

void QKImagePickerController::_presentAlbums() {
  _presentAfterChecks(false, [](QKImagePickerController& self) -> std::shared_ptr<platform::UIViewController> {
    auto albums = std::make_shared<QKImagePickerAlbumsViewController>(self.config_);
    // The blocks are copied when the screen is made, after permission, and before the navigation
    // controller can load the album list, which may open a grid at once.
    albums->setPickAssetsFinishBlock(self.pickAssetsFinishBlock_);
    albums->setPickAssetsErrorBlock(self.pickAssetsErrorBlock_);
    return std::make_shared<platform::UINavigationController>(albums);
  });
}

void QKImagePickerController::_presentSystemCamera() {
  _presentAfterChecks(true, [](QKImagePickerController& self) -> std::shared_ptr<platform::UIViewController> {
    auto camera = std::make_shared<platform::UIImagePickerController>();
    camera->setSourceType(platform::UIImagePickerControllerSourceType::Camera);
    // Still images only; the answer is turned into a camera photo, which has no place for a film.
    camera->setMediaTypes({platform::kUTTypeImage});
    camera->setAllowsEditing(self.config_->allowsEdit());
    camera->setDelegate(std::static_pointer_cast<platform::UIImagePickerControllerDelegate>(self.delegates_));
    return camera;
  });
}

void QKImagePickerController::_presentOwnCamera() {
  _presentAfterChecks(true, [](QKImagePickerController& self) -> std::shared_ptr<platform::UIViewController> {
    auto camera = QKImagePickerCameraViewController::cameraViewControllerWithConfig(self.config_);
    // Kept alive by the picker's own field, so the picker has to outlive the camera screen for a
    // photo to get through.
    camera->setDelegate(self.delegates_);
    return camera;
  });
}

// Both cameras meet here, the system one through its dismissal and the own one directly.
void QKImagePickerController::cameraPhotoTaken(const platform::ObjectPtr& photo) { _presentRenameScreen(photo); }

void QKImagePickerController::_presentRenameScreen(const platform::ObjectPtr& photo) {
  auto from = fromViewController();
  if (!from) return;
  delegates();
  auto rename = QKImagePickerPhotoRenameViewController::photoRenameViewControllerWithConfig(
      userContext(), config_);
  // An object of another type becomes null in this cast, and the rename screen is then opened with
  // a null photo.
  rename->setPhoto(std::dynamic_pointer_cast<QKImagePickerCameraPhoto>(photo));
  rename->setPickAssetsFinishBlock(pickAssetsFinishBlock_);
  rename->setPickAssetsErrorBlock(pickAssetsErrorBlock_);
  rename->setDelegate(delegates_);
  from->presentViewController(std::make_shared<platform::UINavigationController>(rename), true);
}

void QKImagePickerController::retakeFromRenameScreen(const std::shared_ptr<platform::UIViewController>& renameNavigation) {
  std::weak_ptr<QKImagePickerController> weak = sharedAs<QKImagePickerController>();
  auto reopen = [weak] {
    if (auto self = weak.lock()) self->_openCamera();
  };
  if (!renameNavigation) return reopen();
  // The camera is reopened from the completion, because the presenting screen must be free of the
  // rename screen first. Leaving out the animation shortens the change.
  renameNavigation->dismissViewControllerAnimated(false, reopen);
}

// Goes through the same checks as the first opening, so availability and permission are looked at
// again. An album source opens nothing here.
void QKImagePickerController::_openCamera() {
  if (config_->sourceType() == QKImagePickerConfig::kSourceOwnCamera) return _presentOwnCamera();
  if (config_->sourceType() == QKImagePickerConfig::kSourceSystemCamera) return _presentSystemCamera();
}

void QKImagePickerController::_showAlertViewWithMessage(const std::string& message) {
  // One button and no delegate: the alert informs and nothing follows from its being closed.
  auto alert = std::make_shared<platform::UIAlertView>(pickerText("Message"), message, nullptr,
                                                       pickerText("determine"), std::vector<std::string>{});
  alert->show();
}

void QKImagePickerController::showAlbumUnAuthorizedAlert() {
  // The translated text carries a %@ that is replaced by the app's display name, so translations
  // can place the name where they need it.
  _showAlertViewWithMessage(QKUnity::stringWithObjectFormat(pickerText("album %@ unauthorized"), appDisplayName()));
}

void QKImagePickerController::showCameraUnAuthorizedAlert() {
  _showAlertViewWithMessage(QKUnity::stringWithObjectFormat(pickerText("camera %@ unauthorized"), appDisplayName()));
}

void QKImagePickerController::showAlbumUnavailable() { _showAlertViewWithMessage(pickerText("album unavailable")); }

void QKImagePickerController::showCameraUnavailable() { _showAlertViewWithMessage(pickerText("camera unavailable")); }

void QKImagePickerController::showOutLimit() {
  // The number is part of this text; it serves when the manager has no config to take a limit
  // from.
  _showAlertViewWithMessage(pickerText("The maximum number of choices cannot exceed 999"));
}

// A maxImageCount of 9 becomes the string "9" and takes the place of %@.
void QKImagePickerController::showOutLimitForCount(uint64_t maxImageCount) {
  _showAlertViewWithMessage(QKUnity::stringWithObjectFormat(pickerText("The maximum number of choices cannot exceed %@"),
                                                            std::to_string(maxImageCount)));
}

// Maps the picker's error codes to their alerts; a code not listed shows nothing.
void QKImagePickerController::showAlertViewWithError(int64_t code) {
  switch (code) {
    case kQKImagePickerErrorAlbumDenied:
      return showAlbumUnAuthorizedAlert();
    case kQKImagePickerErrorCameraDenied:
      return showCameraUnAuthorizedAlert();
    case kQKImagePickerErrorLibraryUnavailable:
      return showAlbumUnavailable();
    case kQKImagePickerErrorCameraUnavailable:
      return showCameraUnavailable();
    // The braces give config a scope of its own, without which the jump to default would cross its
    // initialization and not compile.
    case kQKImagePickerErrorTooManySelected: {
      // The limit the user ran into, not a fixed one.
      const auto& config = QKImagePickerManager::defaultManager().config();
      return config ? showOutLimitForCount(config->maxImageCount()) : showOutLimit();
    }
    default:
      return;
  }
}
