/*
 * Presents the PHAsset photo library through the older asset, group and library classes.
 * ALAssetsLibrary checks access, collects the groups and hands them to a block; a group filters
 * its assets and wraps each in a new ALAsset as it is enumerated; an asset answers properties from
 * its PHAsset and its representation. Images come from PHImageManager through one shared helper
 * that asks synchronously. Both enumerations end with a null item unless the block has asked to
 * stop.
 */
#include "platform/graphics/ALAsset.h"

#include <algorithm>

#include "platform/foundation/NSDate.h"
#include "platform/graphics/PHAssetCollection.h"
#include "platform/graphics/PHImageManager.h"
#include "platform/graphics/PHPhotoLibrary.h"

namespace platform {

namespace {

// A phone screen's longer side in pixels: what a full-screen image needs.
constexpr CGFloat kFullScreenPixels = 2048;
constexpr CGFloat kThumbnailPixels = 150;

// The request is synchronous, so the block, which captures the local image by reference, is meant
// to run before this returns. Null comes back for a null asset, or when the block delivers no
// image.
std::shared_ptr<UIImage> imageOf(const std::shared_ptr<PHAsset>& asset, CGFloat side) {
  if (!asset) return nullptr;
  PHImageRequestOptions options;
  options.synchronous = true;
  std::shared_ptr<UIImage> image;
  PHImageManager::defaultManager().requestImageForAsset(
      asset, CGSize{side, side}, PHImageContentMode::kAspectFit, options,
      [&](std::shared_ptr<UIImage> answer, const Dictionary&) { image = std::move(answer); });
  return image;
}

std::string addressOf(const PHAsset& asset) {
  const std::filesystem::path name(asset.localIdentifier());
  std::string ext = name.extension().string();
  // extension() includes the dot, which the address must not repeat.
  if (!ext.empty()) ext.erase(0, 1);
  const std::string stem = (name.parent_path() / name.stem()).string();
  return "assets-library://asset/asset." + ext + "?id=" + stem + "&ext=" + ext;
}

}  // namespace

// Members are initialised in the order the class declares them. asset_ comes last there, so the
// pointer is moved away only after the others have read it.
ALAssetRepresentation::ALAssetRepresentation(std::shared_ptr<PHAsset> asset)
    : filename_(asset ? asset->file().filename().string() : std::string()),
      size_(asset ? asset->size() : 0),
      url_(asset ? addressOf(*asset) : std::string()),
      asset_(std::move(asset)) {}

// Without a library asset only the bare file name is left to tell the type from.
std::string ALAssetRepresentation::UTI() const {
  return PHImageManager::typeIdentifierForFile(asset_ ? asset_->file()
                                                      : std::filesystem::path(filename_));
}

std::shared_ptr<UIImage> ALAssetRepresentation::fullScreenImage() const {
  if (!asset_ || asset_->mediaType() != PHAssetMediaType::kImage) return nullptr;
  return imageOf(asset_, kFullScreenPixels);
}

// The representation takes its own copy of the pointer first; the move into asset_ comes second
// and would otherwise leave it null.
ALAsset::ALAsset(std::shared_ptr<PHAsset> asset)
    : defaultRepresentation_(std::make_shared<ALAssetRepresentation>(asset)),
      asset_(std::move(asset)) {}

Value ALAsset::valueForProperty(const std::string& property) const {
  // An asset made from a representation alone has no PHAsset and so answers nil to every key.
  if (!asset_) return nullptr;
  if (property == ALAssetPropertyType) {
    // Any media type other than video is reported as a photo.
    return std::string(asset_->mediaType() == PHAssetMediaType::kVideo ? ALAssetTypeVideo
                                                                       : ALAssetTypePhoto);
  }
  if (property == ALAssetPropertyDuration) return asset_->duration();
  if (property == ALAssetPropertyDate) return timeIntervalSince1970(asset_->creationDate());
  // One entry, with the type as key and the address as value, such as "public.jpeg" to the asset's
  // address.
  if (property == ALAssetPropertyURLs) {
    return Dictionary{{defaultRepresentation_->UTI(), defaultRepresentation_->url()}};
  }
  return nullptr;
}

std::shared_ptr<UIImage> ALAsset::aspectRatioThumbnail() const {
  return imageOf(asset_, kThumbnailPixels);
}

Value ALAssetsGroup::valueForProperty(const std::string& property) const {
  if (property == ALAssetsGroupPropertyName) return name_;
  return nullptr;
}

// Works on a copy, so all_ stays whole and a later change of filter can bring assets back. With
// kAllAssets neither condition holds and nothing is removed.
std::vector<std::shared_ptr<PHAsset>> ALAssetsGroup::filteredAssets() const {
  std::vector<std::shared_ptr<PHAsset>> assets = all_;
  std::erase_if(assets, [&](const auto& asset) {
    return (filter_ == ALAssetsFilter::kAllPhotos &&
            asset->mediaType() != PHAssetMediaType::kImage) ||
           (filter_ == ALAssetsFilter::kAllVideos &&
            asset->mediaType() != PHAssetMediaType::kVideo);
  });
  return assets;
}

void ALAssetsGroup::enumerateAssetsWithOptions(
    bool reverse,
    const std::function<void(std::shared_ptr<ALAsset>, size_t, bool*)>& block) const {
  if (!block) return;
  // The filtered list is fixed before the first call, so a block that changes the filter does not
  // disturb the running enumeration.
  auto assets = filteredAssets();
  if (reverse) std::reverse(assets.begin(), assets.end());
  bool stop = false;
  for (size_t i = 0; i < assets.size() && !stop; ++i) {
    // The index is the place in oldest-first order in both directions: three assets in reverse are
    // passed as 2, 1, 0.
    block(std::make_shared<ALAsset>(assets[i]), reverse ? assets.size() - 1 - i : i, &stop);
  }
  // The closing call has no asset and SIZE_MAX as its index. It also comes for an empty group, but
  // not after a stop.
  if (!stop) block(nullptr, SIZE_MAX, &stop);
}

std::shared_ptr<UIImage> ALAssetsGroup::posterImage() const {
  auto assets = filteredAssets();
  // The list runs oldest first, so the last one is the newest that passes the filter.
  return assets.empty() ? nullptr : imageOf(assets.back(), kThumbnailPixels);
}

void ALAssetsLibrary::enumerateGroupsWithTypes(
    uint32_t types,
    const std::function<void(std::shared_ptr<ALAssetsGroup>, bool*)>& groupBlock,
    const std::function<void(const Error&)>& failureBlock) const {
  // Only denied and restricted access fail; any other status goes on to the enumeration. On
  // failure the group block is not called, not even with the closing null.
  const auto status = PHPhotoLibrary::authorizationStatus();
  if (status == PHAuthorizationStatus::kDenied || status == PHAuthorizationStatus::kRestricted) {
    if (failureBlock)
      failureBlock(Error{kErrorDomain, kAccessUserDeniedError, "User denied access"});
    return;
  }
  if (!groupBlock) return;
  std::vector<std::shared_ptr<ALAssetsGroup>> groups;
  if (types & ALAssetsGroupSavedPhotos) {
    std::vector<std::shared_ptr<PHAsset>> top;
    for (const auto& asset : PHAssetFetchAssetsWithOptions({}).objects()) {
      // A slash in the identifier means the file lies in a sub-folder. Those assets belong to an
      // album, not to the saved photos.
      if (asset->localIdentifier().find('/') == std::string::npos) top.push_back(asset);
    }
    groups.push_back(std::make_shared<ALAssetsGroup>("Camera Roll", std::move(top)));
  }
  // The type bits are tested separately, so a mask with both gives the saved photos first and the
  // albums after them.
  if (types & ALAssetsGroupAlbum) {
    for (const auto& album :
         PHAssetCollection::fetchTopLevelUserCollectionsWithOptions().objects()) {
      groups.push_back(std::make_shared<ALAssetsGroup>(
          album->localizedTitle(),
          PHAssetCollection::fetchAssetsInAssetCollection(*album).objects()));
    }
  }
  // The groups are all collected before the first call, so a stop saves calls to the block but not
  // the fetching.
  bool stop = false;
  for (size_t i = 0; i < groups.size() && !stop; ++i) groupBlock(groups[i], &stop);
  if (!stop) groupBlock(nullptr, &stop);
}

}  // namespace platform
