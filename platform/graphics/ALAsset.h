#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"
#include "platform/graphics/PHAsset.h"
#include "platform/graphics/UIImage.h"

namespace platform {

// The older library's names.
inline constexpr const char* ALAssetPropertyType = "ALAssetPropertyType";
inline constexpr const char* ALAssetPropertyDuration = "ALAssetPropertyDuration";
inline constexpr const char* ALAssetPropertyDate = "ALAssetPropertyDate";
inline constexpr const char* ALAssetPropertyURLs = "ALAssetPropertyURLs";
inline constexpr const char* ALAssetTypePhoto = "ALAssetTypePhoto";
inline constexpr const char* ALAssetTypeVideo = "ALAssetTypeVideo";
inline constexpr const char* ALAssetsGroupPropertyName = "ALAssetsGroupPropertyName";
inline constexpr const char* ALAssetsLibraryChangedNotification =
    "ALAssetsLibraryChangedNotification";

// The stored form of an asset of the photo library: its file name and its
// size in bytes, and, for an asset of the album folder, its address and file.
class ALAssetRepresentation : public Object {
  QK_OBJECT(ALAssetRepresentation)

 public:
  ALAssetRepresentation(std::string filename, int64_t size)
      : filename_(std::move(filename)), size_(size) {}
  explicit ALAssetRepresentation(std::shared_ptr<PHAsset> asset);

  const std::string& filename() const { return filename_; }
  int64_t size() const { return size_; }
  // "assets-library://asset/asset.JPG?id=IMG_7&ext=JPG"; empty for an asset
  // not in the album folder.
  const std::string& url() const { return url_; }
  // The file's uniform type ("public.jpeg", ...).
  std::string UTI() const;
  // Decoded no larger than the screen; none for a video or a damaged file.
  std::shared_ptr<UIImage> fullScreenImage() const;

 private:
  std::string filename_;
  int64_t size_ = 0;
  std::string url_;
  std::shared_ptr<PHAsset> asset_;
};

// One photo or video of the photo library.
class ALAsset : public Object {
  QK_OBJECT(ALAsset)

 public:
  explicit ALAsset(std::shared_ptr<ALAssetRepresentation> defaultRepresentation)
      : defaultRepresentation_(std::move(defaultRepresentation)) {}
  // An asset of the album folder.
  explicit ALAsset(std::shared_ptr<PHAsset> asset);
  // One whose data is not on the device.
  explicit ALAsset(std::nullptr_t) {}

  // None for an asset whose data is not on the device.
  const std::shared_ptr<ALAssetRepresentation>& defaultRepresentation() const {
    return defaultRepresentation_;
  }
  // Type (a text), duration (seconds, videos), date (seconds since 1970) and
  // URLs (a dictionary from UTI to address); nil for an unknown key.
  Value valueForProperty(const std::string& property) const;
  // 150 points at most on the longer side.
  std::shared_ptr<UIImage> aspectRatioThumbnail() const;
  const std::shared_ptr<PHAsset>& libraryAsset() const { return asset_; }

 private:
  std::shared_ptr<ALAssetRepresentation> defaultRepresentation_;
  std::shared_ptr<PHAsset> asset_;
};

enum class ALAssetsFilter { kAllAssets, kAllPhotos, kAllVideos };
inline constexpr uint32_t ALAssetsGroupAll = 0xFFFFFFFF;
inline constexpr uint32_t ALAssetsGroupSavedPhotos = 1u << 4;
inline constexpr uint32_t ALAssetsGroupAlbum = 1u << 1;

// A group of the older library: the saved photos (the album folder's own
// files) or an album (a sub-folder).
class ALAssetsGroup : public Object {
  QK_OBJECT(ALAssetsGroup)

 public:
  ALAssetsGroup(std::string name, std::vector<std::shared_ptr<PHAsset>> assets)
      : name_(std::move(name)), all_(std::move(assets)) {}

  Value valueForProperty(const std::string& property) const;
  void setAssetsFilter(ALAssetsFilter filter) { filter_ = filter; }
  size_t numberOfAssets() const { return filteredAssets().size(); }
  // Oldest first, or newest first with `reverse`; the asset is null once
  // at the end, as the platform's enumeration ends.
  void enumerateAssetsWithOptions(
      bool reverse,
      const std::function<void(std::shared_ptr<ALAsset>, size_t, bool*)>& block) const;
  // The newest asset's thumbnail; none for an empty group.
  std::shared_ptr<UIImage> posterImage() const;

 private:
  std::vector<std::shared_ptr<PHAsset>> filteredAssets() const;

  std::string name_;
  std::vector<std::shared_ptr<PHAsset>> all_;
  ALAssetsFilter filter_ = ALAssetsFilter::kAllAssets;
};

// The older library over the same album folder. Its enumeration runs on the
// calling thread; denied or restricted access fails it.
class ALAssetsLibrary : public Object {
  QK_OBJECT(ALAssetsLibrary)

 public:
  static constexpr const char* kErrorDomain = "ALAssetsLibraryErrorDomain";
  static constexpr long kAccessUserDeniedError = -3311;

  // Each group, then a null group at the end; or the failure alone.
  void enumerateGroupsWithTypes(
      uint32_t types,
      const std::function<void(std::shared_ptr<ALAssetsGroup>, bool*)>& groupBlock,
      const std::function<void(const Error&)>& failureBlock) const;
};

}  // namespace platform
