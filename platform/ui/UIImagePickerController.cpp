/*
 * Shows either a grid of album photos or a live camera preview, and hands the chosen picture to
 * the delegate as a dictionary. viewDidLoad picks one of the two by the source type; the camera
 * session then starts when the view appears and stops when it has gone. Later methods tell the
 * modes apart by whether the session and the camera view exist. pickPhotoAtIndex and takePicture
 * build the dictionary, and a photo's reference URL can be turned back into its path by
 * photoForReferenceURL.
 */
#include "platform/ui/UIImagePickerController.h"

#include <algorithm>
#include <atomic>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSLocale.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIImageView.h"

namespace platform {

QK_CLASS(UIImagePickerController, UIViewController);

namespace {
// pickPhotoAtIndex writes this prefix and photoForReferenceURL matches it, so changing it makes
// URLs that were kept from before unfindable.
constexpr const char* kAlbumAddress = "assets-library://asset/asset.PNG?id=";
constexpr CGFloat kPhotoCell = 100;
constexpr CGFloat kPhotoGap = 4;
}  // namespace

// The default answer to a cancel closes the picker; a delegate that overrides it has to do that
// itself.
void UIImagePickerControllerDelegate::imagePickerControllerDidCancel(UIImagePickerController& picker) {
  picker.dismissViewControllerAnimated(true);
}

std::vector<std::filesystem::path> UIImagePickerController::albumPhotos() {
  return PHPhotoLibrary::sharedPhotoLibrary().assetPaths();
}

// The result is posted to the main queue even when nothing was found, so the callback does not run
// inside this call. A URL with another prefix gives no path.
void UIImagePickerController::photoForReferenceURL(
    const std::string& url, std::function<void(const std::optional<std::filesystem::path>&)> result) {
  std::optional<std::filesystem::path> found;
  if (url.rfind(kAlbumAddress, 0) == 0) {
    // What follows the prefix is the photo's file name, as pickPhotoAtIndex put it there.
    const std::string name = url.substr(std::string_view(kAlbumAddress).size());
    for (const auto& photo : albumPhotos()) {
      if (photo.filename().string() == name) found = photo;
    }
  }
  DispatchQueue::main().async([found, result] {
    if (result) result(found);
  });
}

// False for an index past the end or an image that cannot be loaded, and the delegate is then not
// told. True means that the photo was loaded, even if there is no delegate.
bool UIImagePickerController::pickPhotoAtIndex(size_t index) {
  const auto photos = albumPhotos();
  if (index >= photos.size()) return false;
  auto image = UIImage::imageWithContentsOfFile(photos[index].string());
  if (!image) return false;
  Dictionary info;
  info[UIImagePickerControllerMediaType] = std::string("public.image");
  info[UIImagePickerControllerOriginalImage] = image;
  // There is no editing step here, so the edited image is the original one.
  if (allowsEditing_) info[UIImagePickerControllerEditedImage] = image;
  info[UIImagePickerControllerReferenceURL] = std::string(kAlbumAddress) + photos[index].filename().string();
  // The picker stays on the screen afterwards; closing it is left to the delegate.
  if (auto d = delegate()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
  return true;
}

void UIImagePickerController::cancel() {
  // Without a delegate the picker closes itself, just as the delegate's default does.
  if (auto d = delegate()) return d->imagePickerControllerDidCancel(*this);
  dismissViewControllerAnimated(true);
}

namespace {
// Shared by the whole process and atomic, so it may be set on one thread and read on another.
std::atomic<bool>& photoLibraryAvailable() {
  static std::atomic<bool> available{true};
  return available;
}
}  // namespace

// The camera is available when there is a video device; any other source follows the switch set by
// setPhotoLibraryAvailable.
bool UIImagePickerController::isSourceTypeAvailable(UIImagePickerControllerSourceType type) {
  if (type == UIImagePickerControllerSourceType::Camera)
    return !AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo).empty();
  return photoLibraryAvailable().load();
}

void UIImagePickerController::setPhotoLibraryAvailable(bool available) {
  photoLibraryAvailable().store(available);
}

// False without a session, as with the photo library, or while the session has no frame yet.
bool UIImagePickerController::takePicture() {
  auto frame = session_ ? session_->currentFrame() : nullptr;
  if (!frame) return false;
  auto formatter = std::make_shared<NSDateFormatter>();
  // The fixed locale keeps the user's language and region settings out of the text. Exif writes
  // its dates with colons and a 24-hour clock, as in the format below.
  formatter->setLocale(NSLocale::localeWithLocaleIdentifier("en_US"));
  formatter->setDateFormat("yyyy:MM:dd HH:mm:ss");
  Dictionary exif;
  exif["DateTimeDigitized"] = formatter->stringFromDate(std::chrono::system_clock::now());
  Dictionary metadata;
  metadata["{Exif}"] = exif;
  Dictionary info;
  info[UIImagePickerControllerMediaType] = std::string(kUTTypeImage);
  auto image = UIImage::imageWithCGImage(frame);
  info[UIImagePickerControllerOriginalImage] = image;
  if (allowsEditing_) info[UIImagePickerControllerEditedImage] = image;
  info[UIImagePickerControllerMediaMetadata] = metadata;
  if (auto d = delegate()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
  return true;
}

void UIImagePickerController::prepareCamera() {
  view()->setBackgroundColor(UIColor::blackColor());
  session_ = std::make_shared<AVCaptureSession>();
  // Takes the first back camera and stops there, even if no input could be made for it. Without
  // one, the session stays without an input and the controls are still built.
  for (const auto& device : AVCaptureDevice::devicesWithMediaType(AVMediaTypeVideo)) {
    if (device->position() != AVCaptureDevicePosition::kBack) continue;
    if (auto input = AVCaptureDeviceInput::deviceInputWithDevice(device)) session_->addInput(input);
    break;
  }
  cameraView_ = std::make_shared<UIImageView>();
  cameraView_->setContentMode(UIViewContentMode::ScaleAspectFill);
  cameraView_->setClipsToBounds(true);
  view()->addSubview(cameraView_);
  // The picker owns the session and the buttons that keep these closures; strong captures would
  // stop it from ever being freed.
  std::weak_ptr<UIImagePickerController> weak = sharedAs<UIImagePickerController>();
  session_->setFrameObserver([weak] {
    auto self = weak.lock();
    // Both can be missing: the picker may have gone, or the session may have no frame.
    auto frame = self ? self->session_->currentFrame() : nullptr;
    if (frame) self->cameraView_->setImage(UIImage::imageWithCGImage(frame));
  });
  shutterButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  shutterButton_->setTitle("Take Photo", UIControlStateNormal);
  shutterButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  shutterButton_->addTarget(nullptr, [weak](UIControl&, const UIEvent*) {
    if (auto self = weak.lock()) self->takePicture();
  }, UIControlEventTouchUpInside);
  view()->addSubview(shutterButton_);
  cameraCancelButton_ = UIButton::buttonWithType(UIButtonType::Custom);
  cameraCancelButton_->setTitle("Cancel", UIControlStateNormal);
  cameraCancelButton_->setTitleColor(UIColor::whiteColor(), UIControlStateNormal);
  cameraCancelButton_->addTarget(nullptr, [weak](UIControl&, const UIEvent*) {
    if (auto self = weak.lock()) self->cancel();
  }, UIControlEventTouchUpInside);
  view()->addSubview(cameraCancelButton_);
}

void UIImagePickerController::viewWillAppear(bool animated) {
  UIViewController::viewWillAppear(animated);
  // The photo grid has no session, so there is nothing to start.
  if (!session_) return;
  session_->startRunning();
  // Shows a frame that is already there at once, instead of leaving the preview empty until the
  // observer is next called.
  if (auto frame = session_->currentFrame()) cameraView_->setImage(UIImage::imageWithCGImage(frame));
}

void UIImagePickerController::viewDidDisappear(bool animated) {
  UIViewController::viewDidDisappear(animated);
  if (session_) session_->stopRunning();
}

void UIImagePickerController::viewDidLoad() {
  UIViewController::viewDidLoad();
  // The camera returns before any cell is made, so cells_ stays empty in that mode and cameraView_
  // stays null in the other.
  if (sourceType_ == UIImagePickerControllerSourceType::Camera) return prepareCamera();
  view()->setBackgroundColor(UIColor::whiteColor());
  for (const auto& photo : albumPhotos()) {
    auto cell = std::make_shared<UIImageView>();
    cell->setImage(UIImage::imageWithContentsOfFile(photo.string()));
    cell->setContentMode(UIViewContentMode::ScaleAspectFill);
    cell->setClipsToBounds(true);
    view()->addSubview(cell);
    cells_.push_back(cell);
  }
}

void UIImagePickerController::viewDidLayoutSubviews() {
  UIViewController::viewDidLayoutSubviews();
  // prepareCamera makes the two buttons along with this view, so they exist whenever it does.
  if (cameraView_) {
    const auto bounds = view()->bounds();
    // Leaves a strip of 100 below the preview for the buttons. In a view of 320 by 480 the preview
    // ends at 380 and the buttons reach from 400 to 460, with Cancel at 10 to 90 and the shutter
    // at 100 to 220 across.
    cameraView_->setFrame({0, 0, bounds.width(), bounds.height() - 100});
    shutterButton_->setFrame({bounds.width() / 2 - 60, bounds.height() - 80, 120, 60});
    cameraCancelButton_->setFrame({10, bounds.height() - 80, 80, 60});
    return;
  }
  const CGFloat width = view()->bounds().size.width;
  // One gap is added because the last column needs none after it: a width of 320 gives 324 / 104,
  // so 3 columns. The minimum of 1 keeps the division and remainder below from using zero in a
  // narrow view.
  const size_t columns = std::max<size_t>(1, static_cast<size_t>((width + kPhotoGap) / (kPhotoCell + kPhotoGap)));
  for (size_t i = 0; i < cells_.size(); ++i) {
    // Fills row by row: with 3 columns, cell 4 is in column 1 of row 1, so x and y are both 4 +
    // 104 = 108.
    const CGFloat x = kPhotoGap + (i % columns) * (kPhotoCell + kPhotoGap);
    const CGFloat y = kPhotoGap + (i / columns) * (kPhotoCell + kPhotoGap);
    cells_[i]->setFrame({{x, y}, {kPhotoCell, kPhotoCell}});
  }
}

}  // namespace platform
