#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "platform/graphics/AVCaptureSession.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UIImageView.h"
#include "platform/ui/UIViewController.h"

namespace platform {

class UIImagePickerController;

enum class UIImagePickerControllerSourceType : long { PhotoLibrary = 0, Camera = 1, SavedPhotosAlbum = 2 };

// Keys of what the picker hands over: the media type ("public.image"), the
// picture as taken and as the user cropped it (UIImage), and the album's
// address of the photo ("assets-library://asset/asset.PNG?id=...").
inline constexpr const char* UIImagePickerControllerMediaType = "UIImagePickerControllerMediaType";
inline constexpr const char* UIImagePickerControllerOriginalImage = "UIImagePickerControllerOriginalImage";
inline constexpr const char* UIImagePickerControllerEditedImage = "UIImagePickerControllerEditedImage";
inline constexpr const char* UIImagePickerControllerReferenceURL = "UIImagePickerControllerReferenceURL";
// The camera's: the picture's metadata, {"{Exif}": {"DateTimeDigitized": "2024:03:05 14:07:09"}}.
inline constexpr const char* UIImagePickerControllerMediaMetadata = "UIImagePickerControllerMediaMetadata";
inline constexpr const char* kUTTypeImage = "public.image";

class UIImagePickerControllerDelegate {
 public:
  virtual ~UIImagePickerControllerDelegate() = default;
  virtual void imagePickerControllerDidFinishPickingMediaWithInfo(UIImagePickerController&, const Dictionary&) {}
  virtual void imagePickerControllerDidCancel(UIImagePickerController& picker);
};

// The system's picker over the device's photo album (PHPhotoLibrary's
// folder): a grid of the album's photos; a tap picks one. With the camera
// source it shows the back camera's live picture (AVCaptureSession on its
// frame source) and a shutter button instead. Main thread.
class UIImagePickerController : public UIViewController {
  QK_OBJECT(UIImagePickerController)

 public:
  UIImagePickerControllerSourceType sourceType() const { return sourceType_; }
  void setSourceType(UIImagePickerControllerSourceType type) { sourceType_ = type; }
  bool allowsEditing() const { return allowsEditing_; }
  void setAllowsEditing(bool allows) { allowsEditing_ = allows; }
  std::shared_ptr<UIImagePickerControllerDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<UIImagePickerControllerDelegate> delegate) { delegate_ = std::move(delegate); }
  const std::vector<std::string>& mediaTypes() const { return mediaTypes_; }
  void setMediaTypes(std::vector<std::string> types) { mediaTypes_ = std::move(types); }

  // The library is there unless a test says otherwise; the camera while the
  // machine has one (AVCaptureDevice's list).
  static bool isSourceTypeAvailable(UIImagePickerControllerSourceType type);
  static void setPhotoLibraryAvailable(bool available);

  // The album's photos, oldest first.
  static std::vector<std::filesystem::path> albumPhotos();
  // The photo behind an album address, on the main queue; none when the
  // album has no such photo.
  static void photoForReferenceURL(const std::string& url,
                                   std::function<void(const std::optional<std::filesystem::path>& photo)> result);

  // What a person does: picks the photo at the index (false when there is
  // none), or cancels.
  bool pickPhotoAtIndex(size_t index);
  void cancel();
  // The camera source: takes what the camera shows (false when it shows
  // nothing) and hands it to the delegate with its time of taking.
  bool takePicture();
  const std::shared_ptr<AVCaptureSession>& captureSession() const { return session_; }
  const std::shared_ptr<UIButton>& shutterButton() const { return shutterButton_; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  void prepareCamera();

  UIImagePickerControllerSourceType sourceType_ = UIImagePickerControllerSourceType::PhotoLibrary;
  bool allowsEditing_ = false;
  std::weak_ptr<UIImagePickerControllerDelegate> delegate_;
  std::vector<std::string> mediaTypes_{kUTTypeImage};
  std::vector<std::shared_ptr<UIView>> cells_;
  std::shared_ptr<AVCaptureSession> session_;
  std::shared_ptr<UIImageView> cameraView_;
  std::shared_ptr<UIButton> shutterButton_;
  std::shared_ptr<UIButton> cameraCancelButton_;
};

}  // namespace platform
