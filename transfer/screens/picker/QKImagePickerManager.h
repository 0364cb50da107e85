#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/ALAsset.h"
#include "platform/graphics/AVAsset.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/PHImageManager.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/graphics/UIImage.h"
#include "transfer/screens/picker/QKImagePickerRecords.h"

class QKImagePickerConfig;
class QKImagePickerController;
class QKImagePickerResult;

// The image picker's one way into the photo library: access, album lists
// (kept until the library changes or memory runs short), the album of every
// photo by day, images and videos of assets, and the results picked assets
// become. Assets are PHAsset, or ALAsset on the older path; anything else is
// ignored without an answer. Main thread, except where a call says; lists and
// results are made on the global queue and handed back on the main queue.
class QKImagePickerManager : public platform::Object,
                             public platform::PHPhotoLibraryChangeObserver {
  QK_OBJECT(QKImagePickerManager)

 public:
  static constexpr const char* kLocalIdentifierPrefix = "kVantorDoredaLocalIdentifier:";
  static constexpr const char* kCameraImagePrefix = "cameraImage:";
  // The poster's side in points.
  static constexpr double kPosterSide = 55;

  using Completion = std::function<void()>;
  using ThumbnailCompletion =
      std::function<void(std::shared_ptr<platform::UIImage>, bool isPhoto, double duration)>;
  using ImageCompletion = std::function<void(std::shared_ptr<platform::UIImage>)>;
  using ResultsCompletion =
      std::function<void(std::optional<std::vector<std::shared_ptr<QKImagePickerResult>>>,
                         int64_t totalSize)>;
  using ResultCompletion = std::function<void(std::shared_ptr<QKImagePickerResult>)>;
  using EncodeCompletion = std::function<void(const std::string& path,
                                              int64_t sizeKB,
                                              std::shared_ptr<platform::UIImage> thumbnail,
                                              int64_t duration)>;

  QKImagePickerManager();
  ~QKImagePickerManager() override;

  static QKImagePickerManager& defaultManager();

  // The library in use: 0 the older one, 1 the newer one; 2 reads as 1 on
  // every system this client runs on (8.0 and later).
  int64_t libType() const;
  void setLibType(int64_t type);
  bool showEmptyAlbum() const { return showEmptyAlbum_; }
  void setShowEmptyAlbum(bool show);
  const std::shared_ptr<QKImagePickerConfig>& config() const { return config_; }
  void setConfig(std::shared_ptr<QKImagePickerConfig> config);

  const std::optional<std::vector<std::shared_ptr<QKImagePickerAlbum>>>& photoAlbums() const {
    return photoAlbums_;
  }
  const std::optional<std::vector<std::shared_ptr<QKImagePickerAlbum>>>& videoAlbums() const {
    return videoAlbums_;
  }
  bool hasPhotoAlbums() const { return photoAlbums_.has_value(); }
  bool hasVideoAlbums() const { return videoAlbums_.has_value(); }

  // The temporary folder until set.
  std::string defaultCachePath();
  void setDefaultCachePath(std::string path) { defaultCachePath_ = std::move(path); }
  int64_t videoMaximumDuration() const { return videoMaximumDuration_; }
  void setVideoMaximumDuration(int64_t seconds) { videoMaximumDuration_ = seconds; }

  const std::shared_ptr<QKImagePickerController>& imagePickerController() const {
    return imagePickerController_;
  }
  void setImagePickerController(std::shared_ptr<QKImagePickerController> picker) {
    imagePickerController_ = std::move(picker);
  }
  const std::shared_ptr<platform::ALAssetsLibrary>& library();

  void fetchPhotoAlbumsWithCompletion(Completion completion);
  void fetchVideoAlbumsWithCompletion(Completion completion);
  void fetchMomentAlbumsSubType(
      int64_t subType,
      std::function<void(std::shared_ptr<QKImagePickerAlbum>)> completion);

  void albumAuthorizationWithAvailableCompletion(Completion completion);
  void cameraAuthorizationWithAvailableCompletion(Completion completion);

  // The request's identifier (PHImageManager) for the newer library, so that
  // a cell can cancel it; 0 otherwise.
  platform::PHImageRequestID fetchThumbnailForAsset(const platform::ObjectPtr& asset,
                                                    platform::CGSize targetSize,
                                                    ThumbnailCompletion completion);
  platform::PHImageRequestID fetchImageForAsset(const platform::ObjectPtr& asset,
                                                ImageCompletion completion);
  platform::PHImageRequestID fetchImageForAsset(
      const platform::ObjectPtr& asset,
      platform::PHAssetImageProgressHandler progressHandler,
      ImageCompletion completion);
  void fetchVideoForAsset(const platform::ObjectPtr& asset,
                          std::function<void(std::shared_ptr<platform::AVPlayerItem>,
                                             const platform::Dictionary&)> completion);

  void prepareAlbums() {}
  void photoLibraryDidChange(const platform::PHChange& change) override;

  // Results: see the picked assets' records.
  void transformToImagePickerResultsWithAssets(
      const std::optional<std::vector<platform::ObjectPtr>>& assets,
      int64_t resultType,
      ResultsCompletion completion);
  void transformToImagePickerResultWithImage(const std::shared_ptr<platform::UIImage>& image,
                                             const std::optional<std::string>& imageName,
                                             ResultCompletion completion);
  void encodeVideoWithURL(const std::filesystem::path& url, EncodeCompletion completion);
  void scaleImagesForAssets(
      const std::vector<platform::ObjectPtr>& assets,
      platform::CGSize maxSize,
      double scale,
      std::function<void(std::vector<std::shared_ptr<platform::UIImage>>)> completion);
  void scaleImage(const std::shared_ptr<platform::UIImage>& image,
                  platform::CGSize maxSize,
                  double scale,
                  ImageCompletion completion);
  static std::shared_ptr<platform::UIImage> _thumbImageForVedioWithAsset(
      const std::shared_ptr<platform::AVURLAsset>& asset);

  // "yyyyMMdd HHmmss" in the device's calendar, locale and time zone.
  static std::string nameStemForDate(platform::NSDate date);
  // The extension of a picked photo: that of the file the information
  // names, else that of its type identifier, else "jpg"; lower case.
  static std::string photoExtensionFromInfo(const platform::Dictionary& info);

  // Screen points times scale: the pixels asked of the library.
  static platform::CGSize pixelSize(platform::CGSize points);

 private:
  void fetchAlbums(int64_t mediaKind, Completion completion);
  static std::vector<std::shared_ptr<QKImagePickerAlbum>> photosAlbums(int64_t mediaKind);
  std::optional<std::vector<std::shared_ptr<QKImagePickerAlbum>>> assetsLibraryAlbums(
      int64_t mediaKind) const;
  static std::shared_ptr<QKImagePickerAlbum> momentAlbum(int64_t mediaKind);
  static std::shared_ptr<platform::UIImage> posterFor(
      const std::shared_ptr<platform::PHAsset>& asset);
  void startObserving();
  void stopObserving();
  void clearAlbums();
  void reportError(int64_t code);

  int64_t libType_ = 0;
  bool showEmptyAlbum_ = true;
  bool observing_ = false;
  bool observingAssetsLibrary_ = false;
  std::shared_ptr<QKImagePickerConfig> config_;
  std::optional<std::vector<std::shared_ptr<QKImagePickerAlbum>>> photoAlbums_;
  std::optional<std::vector<std::shared_ptr<QKImagePickerAlbum>>> videoAlbums_;
  std::optional<std::string> defaultCachePath_;
  int64_t videoMaximumDuration_ = 0;
  std::shared_ptr<QKImagePickerController> imagePickerController_;
  std::shared_ptr<platform::ALAssetsLibrary> library_;
};
