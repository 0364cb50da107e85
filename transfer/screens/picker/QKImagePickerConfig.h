#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics/Geometry.h"
#include "ui/screens/QKChainableConfig.h"

class QKFileListModel;
class QKImagePickerUploadDataSource;

// The codes a picker hands to its caller's error block.
enum QKImagePickerErrorCode : int64_t {
  kQKImagePickerErrorAlbumDenied = 0,
  kQKImagePickerErrorCameraDenied = 1,
  kQKImagePickerErrorLibraryUnavailable = 2,
  kQKImagePickerErrorCameraUnavailable = 3,
  kQKImagePickerErrorNothingSelected = 4,
  kQKImagePickerErrorTooManySelected = 5,
};

// The settings of one use of the image picker, shared by reference by every
// screen it opens and by the library manager, so that a change one of them
// makes (a new upload target) is seen by all. Options are set in one chain:
// config->setMaxImageCount()(9)->setSourceType()(1). Main thread.
class QKImagePickerConfig : public QKChainableConfig<QKImagePickerConfig> {
  QK_OBJECT(QKImagePickerConfig)

 public:
  // Which library interface serves it.
  static constexpr int64_t kLibTypeAssetsLibrary = 0;
  static constexpr int64_t kLibTypePhotos = 1;
  static constexpr int64_t kLibTypeBySystemVersion = 2;
  // What the picker opens.
  static constexpr int64_t kSourcePhotoAlbums = 0;
  static constexpr int64_t kSourceVideoAlbums = 1;
  static constexpr int64_t kSourceSystemCamera = 3;
  static constexpr int64_t kSourceOwnCamera = 4;

  static Ptr defaultConfig();

  QK_CHAINABLE_OPTION(QKImagePickerConfig, uint64_t, maxImageCount, MaxImageCount, 999)
  QK_CHAINABLE_OPTION(QKImagePickerConfig, bool, allowsEdit, AllowsEdit, false)
  QK_CHAINABLE_OPTION(QKImagePickerConfig, bool, showEmptyAlbum, ShowEmptyAlbum, false)
  QK_CHAINABLE_OPTION(QKImagePickerConfig, int64_t, libType, LibType, kLibTypePhotos)
  QK_CHAINABLE_OPTION(QKImagePickerConfig, int64_t, sourceType, SourceType, kSourcePhotoAlbums)
  QK_CHAINABLE_OPTION(QKImagePickerConfig,
                      platform::CGSize,
                      scaleAspectFitSize,
                      ScaleAspectFitSize,
                      (platform::CGSize{1280, 1280}))
  QK_CHAINABLE_OPTION(QKImagePickerConfig, double, scale, Scale, 0)
  QK_CHAINABLE_OPTION(QKImagePickerConfig, std::string, defaultCachePath, DefaultCachePath, "")
  QK_CHAINABLE_OPTION(QKImagePickerConfig, double, previewPagePadding, PreviewPagePadding, 10.0)

 public:
  int64_t videoMaximumDuration() const { return videoMaximumDuration_; }
  // Seconds, truncated toward zero.
  Setter<double> setVideoMaximumDuration();

  void setPreviewPagePadding(double padding) { previewPagePadding_ = padding; }
  const std::shared_ptr<QKFileListModel>& currentFileModel() const { return currentFileModel_; }
  void setCurrentFileModel(std::shared_ptr<QKFileListModel> folder) {
    currentFileModel_ = std::move(folder);
  }
  const std::shared_ptr<QKImagePickerUploadDataSource>& uploadDataSource() const {
    return uploadDataSource_;
  }
  void setUploadDataSource(std::shared_ptr<QKImagePickerUploadDataSource> target) {
    uploadDataSource_ = std::move(target);
  }

 private:
  int64_t videoMaximumDuration_ = 60;
  std::shared_ptr<QKFileListModel> currentFileModel_;
  std::shared_ptr<QKImagePickerUploadDataSource> uploadDataSource_;
};
