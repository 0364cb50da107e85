/*
 * Answers fetches by listing the album folder and building ordered results. albumFolders and
 * assetsOfFolder walk the disk and hand files to PHAsset::assetAtPath, wholeLibrary merges the
 * folders, and filtered applies the options as the last step of an asset fetch. Album and smart
 * album collections carry a description only, and their contents are worked out when
 * fetchAssetsInAssetCollection is called; moments instead hold the assets they were grouped from.
 * Public fetches check libraryReadable, directly or through the fetch they call, and answer an
 * empty result when it refuses.
 */
#include "platform/graphics/PHAssetCollection.h"

#include <algorithm>
#include <map>
#include <system_error>
#include <tuple>

#include "platform/foundation/NSCalendar.h"
#include "platform/graphics/PHPhotoLibrary.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// Only denied and restricted block reading; every other status lets a fetch go on.
bool libraryReadable() {
  const auto status = PHPhotoLibrary::authorizationStatus();
  return status != PHAuthorizationStatus::kDenied && status != PHAuthorizationStatus::kRestricted;
}

// Capture order; the identifier orders pictures of one instant.
bool capturedEarlier(const std::shared_ptr<PHAsset>& a, const std::shared_ptr<PHAsset>& b) {
  // Identifiers are paths inside the album and so differ between files, which makes the order
  // independent of how the directory happens to be listed.
  if (a->creationDate() != b->creationDate()) return a->creationDate() < b->creationDate();
  return a->localIdentifier() < b->localIdentifier();
}

bool hiddenName(const fs::path& path) {
  const std::string name = path.filename().string();
  return name.empty() || name.front() == '.';
}

// The user's albums: the folder's visible sub-folders, by name.
std::vector<std::string> albumFolders(const fs::path& album) {
  std::vector<std::string> names;
  std::error_code code;
  for (const auto& entry : fs::directory_iterator(album, code)) {
    std::error_code kind;
    // The link test comes first because is_directory follows links. An entry whose kind cannot be
    // read counts as no directory and is skipped.
    if (hiddenName(entry.path()) || entry.is_symlink(kind) || !entry.is_directory(kind)) continue;
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no defined order. The sort compares bytes, so "Zoo" comes before
  // "apple".
  std::sort(names.begin(), names.end());
  return names;
}

// The assets of one folder of the album, in capture order.
std::vector<std::shared_ptr<PHAsset>> assetsOfFolder(const fs::path& album,
                                                     const std::string& folder) {
  std::vector<std::shared_ptr<PHAsset>> assets;
  std::error_code code;
  // An empty folder name means the album's top level. The iteration does not descend, so
  // sub-folders need a call of their own.
  for (const auto& entry : fs::directory_iterator(folder.empty() ? album : album / folder, code)) {
    std::error_code kind;
    if (hiddenName(entry.path()) || entry.is_symlink(kind) || !entry.is_regular_file(kind))
      continue;
    // Null comes back for files that are neither picture nor video, and for a live photo's video,
    // which its picture already represents.
    if (auto asset = PHAsset::assetAtPath(entry.path())) assets.push_back(asset);
  }
  std::stable_sort(assets.begin(), assets.end(), capturedEarlier);
  return assets;
}

std::vector<std::shared_ptr<PHAsset>> wholeLibrary(const fs::path& album) {
  std::vector<std::shared_ptr<PHAsset>> all = assetsOfFolder(album, "");
  for (const auto& folder : albumFolders(album)) {
    auto more = assetsOfFolder(album, folder);
    all.insert(all.end(), more.begin(), more.end());
  }
  // Each folder arrives sorted, but joined lists are not: 1 and 3 May from the top followed by 2
  // May from "Trip" must be merged into 1, 2, 3.
  std::stable_sort(all.begin(), all.end(), capturedEarlier);
  return all;
}

PHFetchResult<PHAsset> filtered(std::vector<std::shared_ptr<PHAsset>> assets,
                                const PHFetchOptions& options) {
  if (options.mediaType) {
    std::erase_if(assets,
                  [&](const auto& asset) { return asset->mediaType() != *options.mediaType; });
  }
  // Sorting runs from the last descriptor to the first. As each sort is stable, the first
  // descriptor ends up deciding and later ones only break its ties.
  for (auto sort = options.sortDescriptors.rbegin(); sort != options.sortDescriptors.rend();
       ++sort) {
    // Other keys are ignored, and the assets keep the order they came in.
    if (sort->key != "creationDate") continue;
    const bool ascending = sort->ascending;
    // Descending order swaps the operands instead of negating the comparison, since a negated one
    // would call equal dates smaller than each other and break the sort's contract. Equal dates
    // keep their incoming order both ways.
    std::stable_sort(assets.begin(), assets.end(), [ascending](const auto& a, const auto& b) {
      return ascending ? a->creationDate() < b->creationDate()
                       : b->creationDate() < a->creationDate();
    });
  }
  return PHFetchResult<PHAsset>(std::move(assets));
}

// The first instant of the asset's day in the device's calendar and zone.
NSDate dayOf(NSDate date) {
  // Dropping the time parts maps 1 May 15:40 and 1 May 09:00 to the same instant, which then
  // serves as the grouping key. If the calendar gives no date, the original one is used.
  auto calendar = NSCalendar::currentCalendar();
  auto parts =
      calendar->components(NSCalendarUnitYear | NSCalendarUnitMonth | NSCalendarUnitDay, date);
  return calendar->dateFromComponents(parts).value_or(date);
}

}  // namespace

// A friend of PHAssetCollection, so that it can fill the private moment fields that the public
// constructor leaves unset.
struct PHLibraryScan {
  static std::shared_ptr<PHAssetCollection> moment(const std::string& folder,
                                                   std::vector<std::shared_ptr<PHAsset>> assets) {
    auto collection = std::make_shared<PHAssetCollection>(
        PHAssetCollectionType::kMoment, PHAssetCollectionSubtype::kAlbumRegular, "", folder);
    // The assets must be non-empty and in capture order: the first and last supply the dates. Both
    // are read before the vector is moved away.
    collection->startDate_ = assets.front()->creationDate();
    collection->endDate_ = assets.back()->creationDate();
    collection->momentAssets_ = std::move(assets);
    return collection;
  }
};

PHFetchResult<PHAsset> PHAssetFetchAssetsWithOptions(const PHFetchOptions& options) {
  if (!libraryReadable()) return {};
  return filtered(wholeLibrary(PHPhotoLibrary::albumFolder()), options);
}

PHFetchResult<PHAsset> PHAssetFetchAssetsWithMediaType(PHAssetMediaType type,
                                                       const PHFetchOptions& options) {
  PHFetchOptions typed = options;
  // The type argument replaces any media type already in the options; the sort descriptors stay.
  typed.mediaType = type;
  return PHAssetFetchAssetsWithOptions(typed);
}

PHFetchResult<PHAssetCollection> PHAssetCollection::fetchAssetCollectionsWithType(
    PHAssetCollectionType type,
    PHAssetCollectionSubtype subtype,
    const PHFetchOptions& options) {
  if (!libraryReadable()) return {};
  // Moments have no subtypes here, so the subtype argument is ignored for them.
  if (type == PHAssetCollectionType::kMoment) return fetchMomentsWithOptions(options);
  std::vector<std::shared_ptr<PHAssetCollection>> found;
  // For smart albums, kAny and kAlbumRegular select all four entries, while kSmartAlbumVideos
  // selects just "Videos".
  auto wanted = [&](PHAssetCollectionSubtype kind) {
    return subtype == PHAssetCollectionSubtype::kAny || subtype == kind ||
           // The platform's "any" smart album is asked for with the regular subtype.
           (type == PHAssetCollectionType::kSmartAlbum &&
            subtype == PHAssetCollectionSubtype::kAlbumRegular);
  };
  if (type == PHAssetCollectionType::kSmartAlbum) {
    const std::tuple<PHAssetCollectionSubtype, const char*> smart[] = {
        {PHAssetCollectionSubtype::kSmartAlbumUserLibrary, "Recents"},
        {PHAssetCollectionSubtype::kSmartAlbumRecentlyAdded, "Recently Added"},
        {PHAssetCollectionSubtype::kSmartAlbumVideos, "Videos"},
        {PHAssetCollectionSubtype::kSmartAlbumLivePhotos, "Live Photos"},
    };
    // The table's order is the order of the result.
    for (const auto& [kind, title] : smart) {
      if (wanted(kind)) found.push_back(std::make_shared<PHAssetCollection>(type, kind, title, ""));
    }
  } else if (type == PHAssetCollectionType::kAlbum) {
    if (subtype == PHAssetCollectionSubtype::kAny ||
        subtype == PHAssetCollectionSubtype::kAlbumMyPhotoStream) {
      found.push_back(std::make_shared<PHAssetCollection>(
          type, PHAssetCollectionSubtype::kAlbumMyPhotoStream, "My Photo Stream", ""));
    }
    if (subtype == PHAssetCollectionSubtype::kAny ||
        subtype == PHAssetCollectionSubtype::kAlbumRegular) {
      // objects() on a temporary moves the list out, so `users` owns it. With kAny the user's
      // albums follow the photo stream.
      auto users = fetchTopLevelUserCollectionsWithOptions(options).objects();
      found.insert(found.end(), users.begin(), users.end());
    }
  }
  return PHFetchResult<PHAssetCollection>(std::move(found));
}

PHFetchResult<PHAssetCollection> PHAssetCollection::fetchTopLevelUserCollectionsWithOptions(
    const PHFetchOptions&) {
  if (!libraryReadable()) return {};
  std::vector<std::shared_ptr<PHAssetCollection>> found;
  for (const auto& folder : albumFolders(PHPhotoLibrary::albumFolder())) {
    // The folder name serves twice: as the title shown and as the key by which assetsOfFolder
    // finds the contents later.
    found.push_back(std::make_shared<PHAssetCollection>(
        PHAssetCollectionType::kAlbum, PHAssetCollectionSubtype::kAlbumRegular, folder, folder));
  }
  return PHFetchResult<PHAssetCollection>(std::move(found));
}

PHFetchResult<PHAssetCollection> PHAssetCollection::fetchMomentsWithOptions(
    const PHFetchOptions& options) {
  if (!libraryReadable()) return {};
  const fs::path album = PHPhotoLibrary::albumFolder();
  // The empty name stands for the top level. Grouping is done per folder, so pictures taken on one
  // day in two folders give two moments.
  std::vector<std::string> folders{""};
  for (const auto& folder : albumFolders(album)) folders.push_back(folder);
  std::vector<std::shared_ptr<PHAssetCollection>> moments;
  for (const auto& folder : folders) {
    // A day exists in the map only once an asset was added, so moment() never gets an empty list.
    // Assets arrive in capture order, and appending keeps each day in that order.
    std::map<NSDate, std::vector<std::shared_ptr<PHAsset>>> days;
    for (const auto& asset : assetsOfFolder(album, folder))
      days[dayOf(asset->creationDate())].push_back(asset);
    for (auto& [day, assets] : days)
      moments.push_back(PHLibraryScan::moment(folder, std::move(assets)));
  }
  bool byEnd = false;
  bool ascending = true;
  // The first descriptor with a usable key decides alone; without one, moments are sorted by start
  // date, ascending.
  for (const auto& sort : options.sortDescriptors) {
    if (sort.key == "endDate" || sort.key == "startDate") {
      byEnd = sort.key == "endDate";
      ascending = sort.ascending;
      break;
    }
  }
  // Both dates can be dereferenced because moment() sets them on every entry. Moments with equal
  // dates keep the folder order, the top level first.
  std::stable_sort(moments.begin(), moments.end(), [&](const auto& a, const auto& b) {
    const NSDate x = byEnd ? *a->endDate() : *a->startDate();
    const NSDate y = byEnd ? *b->endDate() : *b->startDate();
    return ascending ? x < y : y < x;
  });
  return PHFetchResult<PHAssetCollection>(std::move(moments));
}

PHFetchResult<PHAsset> PHAssetCollection::fetchAssetsInAssetCollection(
    const PHAssetCollection& collection,
    const PHFetchOptions& options) {
  if (!libraryReadable()) return {};
  const fs::path album = PHPhotoLibrary::albumFolder();
  std::vector<std::shared_ptr<PHAsset>> assets;
  switch (collection.type_) {
    case PHAssetCollectionType::kMoment:
      // This is the list stored when the moment was fetched; files added since do not appear in
      // it.
      assets = collection.momentAssets_;
      break;
    case PHAssetCollectionType::kAlbum:
      // Other album subtypes, such as the photo stream, leave the list empty.
      if (collection.subtype_ == PHAssetCollectionSubtype::kAlbumRegular) {
        assets = assetsOfFolder(album, collection.folder_);
      }
      break;
    case PHAssetCollectionType::kSmartAlbum: {
      assets = wholeLibrary(album);
      // The limit is 720 hours before now: an asset dated 29 days ago stays, one dated 31 days ago
      // goes.
      const auto cutoff = std::chrono::system_clock::now() - std::chrono::hours(24 * 30);
      // The predicate answers true for assets to remove, so each case states what does not belong.
      // The default removes nothing, which gives the user library every asset.
      std::erase_if(assets, [&](const auto& asset) {
        switch (collection.subtype_) {
          case PHAssetCollectionSubtype::kSmartAlbumVideos:
            return asset->mediaType() != PHAssetMediaType::kVideo;
          case PHAssetCollectionSubtype::kSmartAlbumLivePhotos:
            return (asset->mediaSubtypes() & kPHAssetMediaSubtypePhotoLive) == 0;
          case PHAssetCollectionSubtype::kSmartAlbumRecentlyAdded:
            return asset->creationDate() < cutoff;
          default:
            return false;
        }
      });
      break;
    }
  }
  // Without a "creationDate" descriptor the capture order built above is kept.
  return filtered(std::move(assets), options);
}

}  // namespace platform
