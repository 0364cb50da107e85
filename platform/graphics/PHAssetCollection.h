#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"
#include "platform/graphics/PHAsset.h"

namespace platform {

// The platform's values.
enum class PHAssetCollectionType : int64_t { kAlbum = 1, kSmartAlbum = 2, kMoment = 3 };
enum class PHAssetCollectionSubtype : int64_t {
  kAlbumRegular = 2,
  kAlbumMyPhotoStream = 100,
  kSmartAlbumVideos = 202,
  kSmartAlbumRecentlyAdded = 206,
  kSmartAlbumUserLibrary = 209,
  kSmartAlbumLivePhotos = 213,
  kAny = INT64_MAX,
};

// One key of a sort: "creationDate" (assets), "startDate" or "endDate"
// (collections).
struct NSSortDescriptor {
  std::string key;
  bool ascending = true;
};

// What a fetch keeps and in which order: the predicate is that of the
// platform's "mediaType == %d", the only one its callers use.
struct PHFetchOptions {
  std::vector<NSSortDescriptor> sortDescriptors;
  std::optional<PHAssetMediaType> mediaType;
};

// The answer of a fetch: an ordered, fixed list.
template <typename T>
class PHFetchResult {
 public:
  PHFetchResult() = default;
  explicit PHFetchResult(std::vector<std::shared_ptr<T>> objects) : objects_(std::move(objects)) {}

  size_t count() const { return objects_.size(); }
  const std::shared_ptr<T>& objectAtIndex(size_t index) const { return objects_.at(index); }
  std::shared_ptr<T> firstObject() const { return objects_.empty() ? nullptr : objects_.front(); }
  std::shared_ptr<T> lastObject() const { return objects_.empty() ? nullptr : objects_.back(); }
  const std::vector<std::shared_ptr<T>>& objects() const& { return objects_; }
  // A result that goes hands its list over, so that a loop over it stays valid.
  std::vector<std::shared_ptr<T>> objects() && { return std::move(objects_); }
  void enumerateObjectsUsingBlock(
      const std::function<void(const std::shared_ptr<T>&, size_t, bool&)>& block) const {
    bool stop = false;
    for (size_t i = 0; i < objects_.size() && !stop; ++i) block(objects_[i], i, stop);
  }

 private:
  std::vector<std::shared_ptr<T>> objects_;
};

// A group of the library's assets. The album folder gives:
// - the user's albums: its sub-folders (album, regular), by name;
// - the smart albums: the whole library (209), videos (202), recently added
//   (206: taken in the last 30 days) and live photos (213);
// - the photo stream (album, 100): nothing is kept in a cloud here, so it is
//   always empty;
// - moments: the pictures and videos of one folder taken on one day (device
//   time zone), from the capture time.
// Every fetch reads the folder as it is; none answers while access is denied
// or restricted. Thread-safe.
class PHAssetCollection : public Object {
  QK_OBJECT(PHAssetCollection)

 public:
  // A collection from the folder, from a fetch.
  PHAssetCollection(PHAssetCollectionType type,
                    PHAssetCollectionSubtype subtype,
                    std::string title,
                    std::string folder)
      : type_(type), subtype_(subtype), title_(std::move(title)), folder_(std::move(folder)) {}

  // Of a type and subtype (kAny for every subtype); the smart albums and the
  // user's albums in a fixed order (user albums by name).
  static PHFetchResult<PHAssetCollection> fetchAssetCollectionsWithType(
      PHAssetCollectionType type,
      PHAssetCollectionSubtype subtype,
      const PHFetchOptions& options = {});
  // The user's albums (the sub-folders), by name.
  static PHFetchResult<PHAssetCollection> fetchTopLevelUserCollectionsWithOptions(
      const PHFetchOptions& options = {});
  // The moments, sorted as asked ("startDate" or "endDate"); by start date
  // otherwise.
  static PHFetchResult<PHAssetCollection> fetchMomentsWithOptions(
      const PHFetchOptions& options = {});

  PHAssetCollectionType assetCollectionType() const { return type_; }
  PHAssetCollectionSubtype assetCollectionSubtype() const { return subtype_; }
  const std::string& localizedTitle() const { return title_; }
  std::optional<NSDate> startDate() const { return startDate_; }
  std::optional<NSDate> endDate() const { return endDate_; }

  // The collection's assets; in capture order, oldest first, unless sorted
  // by "creationDate".
  static PHFetchResult<PHAsset> fetchAssetsInAssetCollection(const PHAssetCollection& collection,
                                                             const PHFetchOptions& options = {});

 private:
  friend struct PHLibraryScan;
  PHAssetCollectionType type_;
  PHAssetCollectionSubtype subtype_;
  std::string title_;
  // The sub-folder of a user album or of a moment ("" for the top).
  std::string folder_;
  std::optional<NSDate> startDate_;
  std::optional<NSDate> endDate_;
  // A moment's assets, as found.
  std::vector<std::shared_ptr<PHAsset>> momentAssets_;
};

// Every asset of the library.
PHFetchResult<PHAsset> PHAssetFetchAssetsWithOptions(const PHFetchOptions& options);
PHFetchResult<PHAsset> PHAssetFetchAssetsWithMediaType(PHAssetMediaType type,
                                                       const PHFetchOptions& options);

}  // namespace platform
