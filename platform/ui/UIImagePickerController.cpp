#include "platform/ui/UIImagePickerController.h"

#include <algorithm>

#include "platform/foundation/Dispatch.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIImageView.h"

namespace platform {

QK_CLASS(UIImagePickerController, UIViewController);

namespace {
constexpr const char* kAlbumAddress = "assets-library://asset/asset.PNG?id=";
constexpr CGFloat kPhotoCell = 100;
constexpr CGFloat kPhotoGap = 4;
}  // namespace

void UIImagePickerControllerDelegate::imagePickerControllerDidCancel(UIImagePickerController& picker) {
  picker.dismissViewControllerAnimated(true);
}

std::vector<std::filesystem::path> UIImagePickerController::albumPhotos() {
  return PHPhotoLibrary::sharedPhotoLibrary().assetPaths();
}

void UIImagePickerController::photoForReferenceURL(
    const std::string& url, std::function<void(const std::optional<std::filesystem::path>&)> result) {
  std::optional<std::filesystem::path> found;
  if (url.rfind(kAlbumAddress, 0) == 0) {
    const std::string name = url.substr(std::string_view(kAlbumAddress).size());
    for (const auto& photo : albumPhotos()) {
      if (photo.filename().string() == name) found = photo;
    }
  }
  DispatchQueue::main().async([found, result] {
    if (result) result(found);
  });
}

bool UIImagePickerController::pickPhotoAtIndex(size_t index) {
  const auto photos = albumPhotos();
  if (index >= photos.size()) return false;
  auto image = UIImage::imageWithContentsOfFile(photos[index].string());
  if (!image) return false;
  Dictionary info;
  info[UIImagePickerControllerMediaType] = std::string("public.image");
  info[UIImagePickerControllerOriginalImage] = image;
  if (allowsEditing_) info[UIImagePickerControllerEditedImage] = image;
  info[UIImagePickerControllerReferenceURL] = std::string(kAlbumAddress) + photos[index].filename().string();
  if (auto d = delegate()) d->imagePickerControllerDidFinishPickingMediaWithInfo(*this, info);
  return true;
}

void UIImagePickerController::cancel() {
  if (auto d = delegate()) return d->imagePickerControllerDidCancel(*this);
  dismissViewControllerAnimated(true);
}

void UIImagePickerController::viewDidLoad() {
  UIViewController::viewDidLoad();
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
  const CGFloat width = view()->bounds().size.width;
  const size_t columns = std::max<size_t>(1, static_cast<size_t>((width + kPhotoGap) / (kPhotoCell + kPhotoGap)));
  for (size_t i = 0; i < cells_.size(); ++i) {
    const CGFloat x = kPhotoGap + (i % columns) * (kPhotoCell + kPhotoGap);
    const CGFloat y = kPhotoGap + (i / columns) * (kPhotoCell + kPhotoGap);
    cells_[i]->setFrame({{x, y}, {kPhotoCell, kPhotoCell}});
  }
}

}  // namespace platform
