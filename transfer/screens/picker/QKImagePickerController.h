#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/Object.h"
#include "server/api/QKUserContextClient.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"

class QKImagePickerResult;
class QKImagePickerUploadDataSource;
namespace platform {
class UIViewController;
}

// One use of the image picker: its settings and the caller's two blocks,
// which every screen of that use hands on unchanged. Presenting checks that
// the source is there and allowed, then opens the album list, the system
// camera or the picker's own camera; the camera's photo goes on to the
// naming screen. Refusals reach the error block as a code, which callers
// usually show with showAlertViewWithError(). The screens live above this
// folder; so does the implementation of what opens them. Main thread.
class QKImagePickerController : public platform::Object, public virtual QKUserContextClient {
  QK_OBJECT(QKImagePickerController)

 public:
  using FinishBlock =
      std::function<void(const std::vector<std::shared_ptr<QKImagePickerResult>>& results,
                         int64_t totalSize)>;
  using ErrorBlock = std::function<void(int64_t code)>;
  static constexpr const char* kAppNameKey = "CFBundleDisplayName";

  explicit QKImagePickerController(
      std::shared_ptr<const QKUserContext> context,
      QKImagePickerConfig::Ptr config = QKImagePickerConfig::defaultConfig())
      : QKUserContextClient(std::move(context)), config_(std::move(config)) {}

  // Both hand the settings to the library manager at once.
  static std::shared_ptr<QKImagePickerController> imagePickerControllerWithConfig(
      std::shared_ptr<const QKUserContext> context,
      QKImagePickerConfig::Ptr config);
  static std::shared_ptr<QKImagePickerController> imagePickerControllerUseConfigBlock(
      std::shared_ptr<const QKUserContext> context,
      const std::function<void(QKImagePickerConfig&)>& block);

  const QKImagePickerConfig::Ptr& config() const { return config_; }
  const FinishBlock& pickAssetsFinishBlock() const { return pickAssetsFinishBlock_; }
  void setPickAssetsFinishBlock(FinishBlock block) { pickAssetsFinishBlock_ = std::move(block); }
  const ErrorBlock& pickAssetsErrorBlock() const { return pickAssetsErrorBlock_; }
  void setPickAssetsErrorBlock(ErrorBlock block) { pickAssetsErrorBlock_ = std::move(block); }
  void setUploadDataSource(std::shared_ptr<QKImagePickerUploadDataSource> target);
  std::shared_ptr<platform::UIViewController> fromViewController() const { return fromViewController_.lock(); }

  void presentInViewController(const std::shared_ptr<platform::UIViewController>& from);

  static bool isPhotosLibraryAvailable();
  static bool isCameraAvailable();

  // 0, 1, 2, 3 and 5 each show their alert; 4 and any other code nothing.
  static void showAlertViewWithError(int64_t code);
  static void showAlbumUnAuthorizedAlert();
  static void showCameraUnAuthorizedAlert();
  static void showAlbumUnavailable();
  static void showCameraUnavailable();
  static void showOutLimit();
  // The limit with the configured maximum in place of the fixed 999.
  static void showOutLimitForCount(uint64_t maxImageCount);

  // What the cameras and the naming screen report (their delegates are
  // adapters that call these).
  void cameraPhotoTaken(const platform::ObjectPtr& photo);
  void retakeFromRenameScreen(const std::shared_ptr<platform::UIViewController>& renameNavigation);

 private:
  struct Delegates;
  using Presenter = std::function<std::shared_ptr<platform::UIViewController>(QKImagePickerController&)>;

  // Availability first, then permission; allowed, the screen made is presented.
  void _presentAfterChecks(bool camera, const Presenter& present);
  void _presentAlbums();
  void _presentSystemCamera();
  void _presentOwnCamera();
  void _presentRenameScreen(const platform::ObjectPtr& photo);
  void _openCamera();
  void _reportError(int64_t code) const;
  static void _showAlertViewWithMessage(const std::string& message);
  Delegates& delegates();

  QKImagePickerConfig::Ptr config_;
  FinishBlock pickAssetsFinishBlock_;
  ErrorBlock pickAssetsErrorBlock_;
  std::weak_ptr<platform::UIViewController> fromViewController_;
  std::shared_ptr<Delegates> delegates_;
};
