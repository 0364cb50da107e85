/*
 * Reads the device's pictures and videos for the image picker, through the Photos classes or the
 * older assets library, and turns picked items into results, images or encoded files. libType()
 * decides the library for listing albums and confirming a choice, while fetches for a single item
 * go by that item's own class. Album lists are built on a background queue and stored on the main
 * one; clearAlbums() drops them when they may be stale. setConfig() ties this together: it takes
 * over the library kind and restarts the matching change observer. Refused access is reported
 * through reportError().
 */
#include "transfer/screens/picker/QKImagePickerManager.h"

#include <fcntl.h>
#include <unistd.h>
#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/AVCaptureDevice.h"
#include "platform/graphics/PHAssetCollection.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIScreen.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerController.h"
#include "transfer/screens/picker/QKImagePickerUtil.h"

QK_CLASS(QKImagePickerManager, platform::Object);

namespace fs = std::filesystem;
using platform::DispatchQueue;
using platform::PHAsset;
using platform::PHAssetCollection;
using platform::PHAssetCollectionSubtype;
using platform::PHAssetCollectionType;
using platform::PHAssetMediaType;
using platform::PHFetchOptions;
using platform::PHImageManager;
using platform::PHImageRequestOptions;
using platform::PHImageRequestOptionsDeliveryMode;

namespace {

std::string lowerText(std::string text) {
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // bytes of non-ASCII text can have as plain char.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

// The part after the last ".", lower case; "" without one.
std::string lastExtension(const std::string& text) {
  const size_t dot = text.rfind('.');
  // The second test covers a text that ends in its dot, such as "photo.".
  if (dot == std::string::npos || dot + 1 >= text.size()) return "";
  const std::string ext = text.substr(dot + 1);
  // A slash after the last dot means the dot belongs to a folder name, as in "a.b/photo", so there
  // is no extension.
  if (ext.find('/') != std::string::npos) return "";
  return lowerText(ext);
}

// Any kind other than kSubTypeVideos counts as photos.
PHAssetMediaType mediaTypeOfKind(int64_t mediaKind) {
  return mediaKind == QKImagePickerAlbum::kSubTypeVideos ? PHAssetMediaType::kVideo
                                                         : PHAssetMediaType::kImage;
}

std::vector<platform::ObjectPtr> asObjects(const std::vector<std::shared_ptr<PHAsset>>& assets) {
  return {assets.begin(), assets.end()};
}

// A name of one file in the cache folder; none names a folder or leaves it.
bool isPlainFileName(const std::string& name) {
  // A zero byte has to be refused too: open() reads a C string and would cut the path off there,
  // creating a file under a different name.
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// Writes the bytes into a file of its own in the folder: the name, or the
// name with " (2)", " (3)"... before its extension when it is taken. None
// when nothing could be written.
std::optional<fs::path> writeNewFile(const fs::path& folder,
                                     const std::string& name,
                                     const std::vector<uint8_t>& data) {
  const fs::path base(name);
  for (int n = 1; n < 10000; ++n) {
    // With "shot.png" taken, the second round tries "shot (2).png" and the third "shot (3).png".
    // The number goes between stem and extension, so the type can still be read from the name.
    const fs::path path = n == 1 ? folder / base
                                 : folder / (base.stem().string() + " (" + std::to_string(n) + ")" +
                                             base.extension().string());
    // O_EXCL makes the check for a taken name and the creation one step. Testing for the file
    // first would let two writers choose the same name and one overwrite the other.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) {
      // A taken name moves on to the next number. Any other failure, such as a missing folder,
      // would recur for every name, so it ends the search.
      if (errno == EEXIST) continue;
      return std::nullopt;
    }
    size_t written = 0;
    // write() may accept fewer bytes than it was offered, so the loop goes on from where the last
    // call stopped.
    while (written < data.size()) {
      const ssize_t step = ::write(fd, data.data() + written, data.size() - written);
      if (step <= 0) break;
      written += static_cast<size_t>(step);
    }
    // close() can still report a failed write, so its answer counts as well. A file that is not
    // complete is removed rather than left behind under the wanted name.
    const bool ok = ::close(fd) == 0 && written == data.size();
    if (ok) return path;
    std::error_code ignored;
    fs::remove(path, ignored);
    return std::nullopt;
  }
  // Reached when all 9999 names tried were taken.
  return std::nullopt;
}

}  // namespace

// These three observers stay for the manager's whole life, unlike the library observer that
// setConfig() stops and starts. They capture a raw pointer to this object, so the destructor has
// to remove them.
QKImagePickerManager::QKImagePickerManager() {
  auto& center = platform::NSNotificationCenter::defaultCenter();
  center.addObserver(this, platform::UIApplicationDidReceiveMemoryWarningNotification,
                     [this](const platform::NSNotification&) { clearAlbums(); });
  center.addObserver(this, platform::UIApplicationDidFinishLaunchingNotification,
                     [this](const platform::NSNotification&) { prepareAlbums(); });
  center.addObserver(this, platform::UIApplicationWillEnterForegroundNotification,
                     [this](const platform::NSNotification&) { prepareAlbums(); });
}

QKImagePickerManager::~QKImagePickerManager() {
  // The photo library also holds this object by raw pointer, so its registration must end before
  // the object does.
  stopObserving();
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
}

QKImagePickerManager& QKImagePickerManager::defaultManager() {
  // The manager is owned by a shared pointer because its asynchronous methods take weak or shared
  // references to it. That pointer is allocated and not deleted, so no destructor runs at exit
  // while other static objects are being torn down.
  static auto* manager =
      new std::shared_ptr<QKImagePickerManager>(std::make_shared<QKImagePickerManager>());
  return **manager;
}

// Resolves the "by system version" setting on each call; the two concrete settings are answered as
// they are stored.
int64_t QKImagePickerManager::libType() const {
  if (libType_ != QKImagePickerConfig::kLibTypeBySystemVersion) return libType_;
  // The version is compared as a number: "10.3" becomes 10.3 and selects Photos, whereas a text
  // comparison would place it before "8.0". "7.1" selects the assets library.
  const double version = std::atof(platform::UIDevice::currentDevice().systemVersion().c_str());
  return version < 8.0 ? QKImagePickerConfig::kLibTypeAssetsLibrary
                       : QKImagePickerConfig::kLibTypePhotos;
}

void QKImagePickerManager::setLibType(int64_t type) {
  if (libType_ != type) libType_ = type;
}

void QKImagePickerManager::setShowEmptyAlbum(bool show) {
  if (showEmptyAlbum_ == show) return;
  showEmptyAlbum_ = show;
  // Stored lists were built under the other setting, so they are dropped and have to be fetched
  // again.
  clearAlbums();
}

void QKImagePickerManager::setConfig(std::shared_ptr<QKImagePickerConfig> config) {
  config_ = std::move(config);
  // Stopping comes before the new library kind is taken over and starting comes after, because
  // startObserving() picks its source from libType(). With a null configuration the previous kind
  // and empty-album setting stay in force.
  stopObserving();
  if (config_) {
    setLibType(config_->libType());
    setShowEmptyAlbum(config_->showEmptyAlbum());
  }
  startObserving();
}

// This is the temporary folder that receives encoded videos, not the configuration's option of the
// same name, which is where captured images go. The path is looked up once and then kept.
std::string QKImagePickerManager::defaultCachePath() {
  if (!defaultCachePath_) defaultCachePath_ = platform::AppDirectories::tmp().string();
  return *defaultCachePath_;
}

const std::shared_ptr<platform::ALAssetsLibrary>& QKImagePickerManager::library() {
  if (!library_) library_ = std::make_shared<platform::ALAssetsLibrary>();
  return library_;
}

void QKImagePickerManager::stopObserving() {
  // The flags record which observer was registered. Asking libType() here instead could remove the
  // wrong one after the setting had changed.
  if (observing_) {
    platform::PHPhotoLibrary::sharedPhotoLibrary().unregisterChangeObserver(this);
    observing_ = false;
  }
  if (observingAssetsLibrary_) {
    // Removed by name, so the three lifetime observers from the constructor stay registered.
    platform::NSNotificationCenter::defaultCenter().removeObserver(
        this, platform::ALAssetsLibraryChangedNotification);
    observingAssetsLibrary_ = false;
  }
}

void QKImagePickerManager::startObserving() {
  // Without granted access nothing is registered and both flags stay false. A permission granted
  // later takes effect when this is called again, as setConfig() does.
  if (platform::PHPhotoLibrary::authorizationStatus() !=
      platform::PHAuthorizationStatus::kAuthorized)
    return;
  if (libType() == QKImagePickerConfig::kLibTypeAssetsLibrary) {
    platform::NSNotificationCenter::defaultCenter().addObserver(
        this, platform::ALAssetsLibraryChangedNotification,
        [this](const platform::NSNotification&) { clearAlbums(); });
    observingAssetsLibrary_ = true;
  } else {
    platform::PHPhotoLibrary::sharedPhotoLibrary().registerChangeObserver(this);
    observing_ = true;
  }
}

// Resetting leaves the lists absent, which differs from an empty list: empty means that a fetch
// ran and found no albums.
void QKImagePickerManager::clearAlbums() {
  photoAlbums_.reset();
  videoAlbums_.reset();
}

void QKImagePickerManager::photoLibraryDidChange(const platform::PHChange&) {
  // Every reader of the lists is on the main thread. The library's watcher
  // may tell a manager that is going away: then there is nothing to clear.
  std::weak_ptr<platform::Object> weak = weak_from_this();
  DispatchQueue::main().async([weak] {
    if (auto self = std::dynamic_pointer_cast<QKImagePickerManager>(weak.lock())) self->clearAlbums();
  });
}

// May be called from any queue, as the camera check does. The block is looked up on the main queue
// at delivery time, so the code goes to the controller that is current then, and is dropped if
// there is none or it has no error block.
void QKImagePickerManager::reportError(int64_t code) {
  std::weak_ptr<QKImagePickerManager> weak = sharedAs<QKImagePickerManager>();
  DispatchQueue::main().async([weak, code] {
    auto self = weak.lock();
    if (self && self->imagePickerController_ &&
        self->imagePickerController_->pickAssetsErrorBlock()) {
      self->imagePickerController_->pickAssetsErrorBlock()(code);
    }
  });
}

void QKImagePickerManager::albumAuthorizationWithAvailableCompletion(Completion completion) {
  switch (platform::PHPhotoLibrary::authorizationStatus()) {
    case platform::PHAuthorizationStatus::kRestricted:
    case platform::PHAuthorizationStatus::kDenied:
      reportError(kQKImagePickerErrorAlbumDenied);
      break;
    // An undecided status passes as allowed, and this method asks the user nothing itself. The
    // completion is queued even when the caller is already on the main thread, so it runs after
    // the caller returns.
    case platform::PHAuthorizationStatus::kNotDetermined:
    case platform::PHAuthorizationStatus::kAuthorized:
      if (completion) DispatchQueue::main().async(std::move(completion));
      break;
    // A status outside the four above runs neither the completion nor the error report.
    default:
      break;
  }
}

// Reads the status on a background queue and comes back to the main one for the outcome. If the
// manager is gone by then, the caller hears nothing.
void QKImagePickerManager::cameraAuthorizationWithAvailableCompletion(Completion completion) {
  std::weak_ptr<QKImagePickerManager> weak = sharedAs<QKImagePickerManager>();
  DispatchQueue::global().async([weak, completion = std::move(completion)] {
    auto self = weak.lock();
    if (!self) return;
    switch (
        platform::AVCaptureDevice::authorizationStatusForMediaType(platform::AVMediaTypeVideo)) {
      case platform::AVAuthorizationStatus::kRestricted:
      case platform::AVAuthorizationStatus::kDenied:
        self->reportError(kQKImagePickerErrorCameraDenied);
        break;
      case platform::AVAuthorizationStatus::kNotDetermined:
      case platform::AVAuthorizationStatus::kAuthorized:
        if (completion) DispatchQueue::main().async(completion);
        break;
    }
  });
}

// Image requests are measured in pixels while layout uses points: at scale 2, a 320 by 568 point
// screen gives 640 by 1136.
platform::CGSize QKImagePickerManager::pixelSize(platform::CGSize points) {
  const double scale = platform::UIScreen::mainScreen().scale();
  return platform::CGSize{points.width * scale, points.height * scale};
}

std::shared_ptr<platform::UIImage> QKImagePickerManager::posterFor(
    const std::shared_ptr<PHAsset>& asset) {
  if (!asset) return nullptr;
  PHImageRequestOptions options;
  // The request has to be synchronous because its block writes to a local variable by reference.
  // An asynchronous answer would come after this method had returned. It blocks the caller, so the
  // album builders that use it run on a background queue.
  options.synchronous = true;
  options.deliveryMode = PHImageRequestOptionsDeliveryMode::kFastFormat;
  std::shared_ptr<platform::UIImage> poster;
  PHImageManager::defaultManager().requestImageForAsset(
      asset, pixelSize({kPosterSide, kPosterSide}), platform::PHImageContentMode::kAspectFit,
      options, [&](std::shared_ptr<platform::UIImage> image, const platform::Dictionary&) {
        poster = std::move(image);
      });
  return poster;
}

// Joins smart albums, the photo stream and the user's top-level collections in that order, then
// keeps those with items of the wanted kind. For photos, one album with everything, grouped by
// moment, is added at the end.
std::vector<std::shared_ptr<QKImagePickerAlbum>> QKImagePickerManager::photosAlbums(
    int64_t mediaKind) {
  std::vector<std::shared_ptr<PHAssetCollection>> collections;
  for (const auto& fetch :
       {PHAssetCollection::fetchAssetCollectionsWithType(PHAssetCollectionType::kSmartAlbum,
                                                         PHAssetCollectionSubtype::kAlbumRegular),
        PHAssetCollection::fetchAssetCollectionsWithType(
            PHAssetCollectionType::kAlbum, PHAssetCollectionSubtype::kAlbumMyPhotoStream),
        PHAssetCollection::fetchTopLevelUserCollectionsWithOptions()}) {
    collections.insert(collections.end(), fetch.objects().begin(), fetch.objects().end());
  }
  PHFetchOptions options;
  // Newest first. The poster is taken from the first asset, so an album shows its most recent
  // item.
  options.sortDescriptors = {{"creationDate", false}};
  options.mediaType = mediaTypeOfKind(mediaKind);
  std::vector<std::shared_ptr<QKImagePickerAlbum>> albums;
  for (const auto& collection : collections) {
    const auto subtype = static_cast<int64_t>(collection->assetCollectionSubtype());
    // The user-library smart album is left out; for photos, the moment album added below takes the
    // place of such a complete listing.
    if (subtype > 211 ||
        subtype == static_cast<int64_t>(PHAssetCollectionSubtype::kSmartAlbumUserLibrary))
      continue;
    auto assets = PHAssetCollection::fetchAssetsInAssetCollection(*collection, options);
    // Collections without a matching item are skipped whatever the empty-album setting says; that
    // setting takes effect in assetsLibraryAlbums().
    if (assets.count() == 0) continue;
    auto album = std::make_shared<QKImagePickerAlbum>();
    album->title = collection->localizedTitle();
    album->assets = asObjects(assets.objects());
    album->assetCount = assets.count();
    album->subType = mediaKind;
    album->posterImage = posterFor(assets.firstObject());
    albums.push_back(album);
  }
  if (mediaKind == QKImagePickerAlbum::kSubTypePhotos) {
    auto all = momentAlbum(mediaKind);
    // The moment album comes without a poster, so one is made here from the first asset of its
    // first day. Moments are sorted by rising end date, so that is the oldest one. A library
    // without pictures gets the album with no poster.
    if (all->momentArray && !all->momentArray->empty() &&
        !all->momentArray->front()->assets.empty()) {
      all->posterImage =
          posterFor(std::dynamic_pointer_cast<PHAsset>(all->momentArray->front()->assets.front()));
    }
    albums.push_back(all);
  }
  return albums;
}

// Builds the "all photos" album with one entry per moment that holds images. The count is the sum
// over the moments, so moments of 3 and 5 images give 8. The media kind does not affect the
// search; it is stored as the album's sub type.
std::shared_ptr<QKImagePickerAlbum> QKImagePickerManager::momentAlbum(int64_t mediaKind) {
  PHFetchOptions byEnd;
  byEnd.sortDescriptors = {{"endDate", true}};
  PHFetchOptions images;
  images.mediaType = PHAssetMediaType::kImage;
  auto calendar = platform::NSCalendar::currentCalendar();
  std::vector<std::shared_ptr<QKMomentCollection>> days;
  uint64_t total = 0;
  for (const auto& moment : PHAssetCollection::fetchMomentsWithOptions(byEnd).objects()) {
    auto assets = PHAssetCollection::fetchAssetsInAssetCollection(*moment, images);
    if (assets.count() == 0) continue;
    // Reduces the moment's end to year, month and day for its heading; a moment without an end
    // date uses the clock's zero date. Two moments on one day stay two entries.
    auto parts = calendar->components(
        platform::NSCalendarUnitYear | platform::NSCalendarUnitMonth | platform::NSCalendarUnitDay,
        moment->endDate().value_or(platform::NSDate{}));
    auto day = QKMomentCollection::initWithMomentCollection(parts);
    day->assets = asObjects(assets.objects());
    total += assets.count();
    days.push_back(day);
  }
  auto album = std::make_shared<QKImagePickerAlbum>();
  album->title = QKUnity::getLocalizedString(std::string("All photos"));
  album->momentArray = std::move(days);
  album->assetCount = total;
  album->subType = mediaKind;
  return album;
}

// Lists the groups of the older library, largest first. None means that the library refused or
// failed, while an empty list means that it had nothing to show.
std::optional<std::vector<std::shared_ptr<QKImagePickerAlbum>>>
QKImagePickerManager::assetsLibraryAlbums(int64_t mediaKind) const {
  std::vector<std::shared_ptr<QKImagePickerAlbum>> albums;
  bool failed = false;
  const bool showEmpty = showEmptyAlbum_;
  // Both blocks write to local variables by reference, so this relies on the enumeration being
  // over when the call returns.
  platform::ALAssetsLibrary().enumerateGroupsWithTypes(
      platform::ALAssetsGroupAll,
      [&](std::shared_ptr<platform::ALAssetsGroup> group, bool*) {
        // The older library marks the end of its enumeration with a null group, and the end of a
        // group with a null asset.
        if (!group) return;
        // The filter has to be set before the assets are enumerated, otherwise pictures and videos
        // would arrive mixed.
        group->setAssetsFilter(mediaKind == QKImagePickerAlbum::kSubTypeVideos
                                   ? platform::ALAssetsFilter::kAllVideos
                                   : platform::ALAssetsFilter::kAllPhotos);
        std::vector<platform::ObjectPtr> assets;
        group->enumerateAssetsWithOptions(
            true, [&](std::shared_ptr<platform::ALAsset> asset, size_t, bool*) {
              if (asset) assets.push_back(asset);
            });
        if (assets.empty() && !showEmpty) return;
        auto album = std::make_shared<QKImagePickerAlbum>();
        album->title =
            group->valueForProperty(platform::ALAssetsGroupPropertyName).as<std::string>();
        // The count is read before the vector is moved away on the next line; in the other order
        // it would be taken from a moved-from vector.
        album->assetCount = assets.size();
        album->assets = std::move(assets);
        album->posterImage = group->posterImage();
        albums.push_back(album);
      },
      [&](const platform::Error&) { failed = true; });
  // Groups collected before the failure are discarded, so that a partial list is not taken for the
  // complete one.
  if (failed) return std::nullopt;
  // The stable sort keeps groups of equal size in the library's order: sizes 3, 9, 3 become 9, 3,
  // 3 with the first 3 still ahead.
  std::stable_sort(albums.begin(), albums.end(),
                   [](const auto& a, const auto& b) { return a->assetCount > b->assetCount; });
  return albums;
}

// Shared path of the photo and the video fetch. The library kind is read before the work leaves
// the calling thread, and the shared reference keeps the manager alive until the list is stored.
void QKImagePickerManager::fetchAlbums(int64_t mediaKind, Completion completion) {
  const bool older = libType() == QKImagePickerConfig::kLibTypeAssetsLibrary;
  auto self = sharedAs<QKImagePickerManager>();
  DispatchQueue::global().async([self, mediaKind, older, completion = std::move(completion)] {
    auto albums =
        older ? self->assetsLibraryAlbums(mediaKind) : std::make_optional(photosAlbums(mediaKind));
    // Storing and completing both happen on the main queue, where the lists are read, so the
    // completion finds the new list in place. It also runs after a failed fetch; the list is then
    // absent.
    DispatchQueue::main().async([self, mediaKind, albums, completion] {
      (mediaKind == QKImagePickerAlbum::kSubTypeVideos ? self->videoAlbums_ : self->photoAlbums_) =
          albums;
      if (completion) completion();
    });
  });
}

void QKImagePickerManager::fetchPhotoAlbumsWithCompletion(Completion completion) {
  fetchAlbums(QKImagePickerAlbum::kSubTypePhotos, std::move(completion));
}

void QKImagePickerManager::fetchVideoAlbumsWithCompletion(Completion completion) {
  fetchAlbums(QKImagePickerAlbum::kSubTypeVideos, std::move(completion));
}

// Hands the album straight to the completion and stores nothing, so clearAlbums() has no effect on
// it.
void QKImagePickerManager::fetchMomentAlbumsSubType(
    int64_t subType,
    std::function<void(std::shared_ptr<QKImagePickerAlbum>)> completion) {
  DispatchQueue::global().async([subType, completion = std::move(completion)] {
    auto album = momentAlbum(subType);
    DispatchQueue::main().async([album, completion] {
      if (completion) completion(album);
    });
  });
}

// The target size is passed on unscaled, so for Photos assets it must already be in pixels. The
// returned id serves to cancel the request; older assets answer the invalid id although their
// completion still comes. An object of neither class gets no completion at all.
platform::PHImageRequestID QKImagePickerManager::fetchThumbnailForAsset(
    const platform::ObjectPtr& asset,
    platform::CGSize targetSize,
    ThumbnailCompletion completion) {
  if (!completion) return platform::PHInvalidImageRequestID;
  if (auto photo = std::dynamic_pointer_cast<PHAsset>(asset)) {
    PHImageRequestOptions options;
    // This delivery mode answers once with the final quality, so a cell is not handed a blurred
    // picture first.
    options.deliveryMode = PHImageRequestOptionsDeliveryMode::kHighQualityFormat;
    const bool isPhoto = photo->mediaType() == PHAssetMediaType::kImage;
    return PHImageManager::defaultManager().requestImageForAsset(
        photo, targetSize, platform::PHImageContentMode::kAspectFit, options,
        [photo, isPhoto, completion](std::shared_ptr<platform::UIImage> image,
                                     const platform::Dictionary&) {
          completion(image, isPhoto, photo->duration());
        });
  }
  if (auto old = std::dynamic_pointer_cast<platform::ALAsset>(asset)) {
    // The older library ignores the target size and offers its own thumbnail. Its properties are
    // read on a background queue and the answer is brought back to the main one.
    DispatchQueue::global().async([old, completion] {
      const bool isPhoto = old->valueForProperty(platform::ALAssetPropertyType).as<std::string>() ==
                           platform::ALAssetTypePhoto;
      const double duration = old->valueForProperty(platform::ALAssetPropertyDuration).as<double>();
      auto image = old->aspectRatioThumbnail();
      DispatchQueue::main().async([=] { completion(image, isPhoto, duration); });
    });
  }
  return platform::PHInvalidImageRequestID;
}

platform::PHImageRequestID QKImagePickerManager::fetchImageForAsset(
    const platform::ObjectPtr& asset,
    ImageCompletion completion) {
  return fetchImageForAsset(asset, nullptr, std::move(completion));
}

// The completion must accept more than one call, since both libraries may first deliver a rough
// picture and then a better one. The shorter overload comes here with no progress handler.
platform::PHImageRequestID QKImagePickerManager::fetchImageForAsset(
    const platform::ObjectPtr& asset,
    platform::PHAssetImageProgressHandler progressHandler,
    ImageCompletion completion) {
  if (!completion) return platform::PHInvalidImageRequestID;
  // Decoded at the screen's pixels, so that the picture is sharp where it is shown.
  const auto screen = pixelSize(platform::UIScreen::mainScreen().bounds().size);
  if (auto photo = std::dynamic_pointer_cast<PHAsset>(asset)) {
    PHImageRequestOptions options;
    options.networkAccessAllowed = true;
    // Opportunistic delivery is what allows an early low-quality picture while the full one is
    // loaded, possibly over the network.
    options.deliveryMode = PHImageRequestOptionsDeliveryMode::kOpportunistic;
    if (progressHandler) {
      options.resizeMode = platform::PHImageRequestOptionsResizeMode::kFast;
      options.progressHandler = std::move(progressHandler);
    }
    return PHImageManager::defaultManager().requestImageForAsset(
        photo, screen, platform::PHImageContentMode::kAspectFit, options,
        [completion](std::shared_ptr<platform::UIImage> image, const platform::Dictionary&) {
          completion(image);
        });
  }
  if (auto old = std::dynamic_pointer_cast<platform::ALAsset>(asset)) {
    // The small picture is handed over at once on the caller's thread and the full-screen one
    // follows on the main queue. That second answer is null when the asset has no default
    // representation.
    completion(old->aspectRatioThumbnail());
    DispatchQueue::global().async([old, completion] {
      auto image =
          old->defaultRepresentation() ? old->defaultRepresentation()->fullScreenImage() : nullptr;
      DispatchQueue::main().async([image, completion] { completion(image); });
    });
  }
  return platform::PHInvalidImageRequestID;
}

// Gets a playable item for either kind of asset. For an older one, every failed lookup returns
// without calling the completion, so a caller must not wait for it.
void QKImagePickerManager::fetchVideoForAsset(
    const platform::ObjectPtr& asset,
    std::function<void(std::shared_ptr<platform::AVPlayerItem>, const platform::Dictionary&)>
        completion) {
  if (!completion) return;
  if (auto video = std::dynamic_pointer_cast<PHAsset>(asset)) {
    PHImageManager::defaultManager().requestPlayerItemForVideo(video, {}, completion);
    return;
  }
  if (auto old = std::dynamic_pointer_cast<platform::ALAsset>(asset)) {
    auto representation = old->defaultRepresentation();
    if (!representation) return;
    const auto urls =
        old->valueForProperty(platform::ALAssetPropertyURLs).as<platform::Dictionary>();
    // The URLs are keyed by type identifier, so the one belonging to the default representation is
    // looked up by its UTI.
    auto found = urls.find(representation->UTI());
    if (found == urls.end()) return;
    auto file = PHAsset::assetForURL(found->second.as<std::string>());
    if (!file) return;
    completion(platform::AVPlayerItem::playerItemWithURL(file->file()), platform::Dictionary{});
  }
}

// The stem is exact to the second, so two items created within the same second get the same name.
std::string QKImagePickerManager::nameStemForDate(platform::NSDate date) {
  return QKImagePickerUtil::dateStringWithDate(date, "yyyyMMdd HHmmss");
}

std::string QKImagePickerManager::photoExtensionFromInfo(const platform::Dictionary& info) {
  // The file's URL is tried before its type identifier, because it carries the real extension.
  // "IMG_1.HEIC" gives "heic"; with no usable URL, "public.jpeg" gives "jpeg"; with neither, the
  // name ends in "jpg".
  for (const char* key : {platform::PHImageFileURLKey, platform::PHImageFileUTIKey}) {
    auto found = info.find(key);
    if (found == info.end()) continue;
    const std::string ext = lastExtension(found->second.as<std::string>());
    if (!ext.empty()) return ext;
  }
  return "jpg";
}

namespace {

// What one confirm collects: appended on the main thread only.
struct QKPickedResults {
  std::vector<std::shared_ptr<QKImagePickerResult>> results;
  size_t waiting = 0;
  QKImagePickerManager::ResultsCompletion completion;

  void add(std::shared_ptr<QKImagePickerResult> result) {
    // A null result counts as an arrival but adds no entry. This is how skipped assets are
    // reported.
    if (result) results.push_back(std::move(result));
    // The arrival that brings the count to zero sums the sizes and completes. Results stand in
    // order of arrival, which need not be the order of selection.
    if (--waiting > 0) return;
    int64_t total = 0;
    for (const auto& one : results) total += one->fileSize;
    if (completion) completion(results, total);
  }
};

}  // namespace

// Turns the confirmed assets into results and completes once, when all have been answered. Each
// asset must reach arrive() exactly once on every path of the loop: a missed call would leave the
// completion waiting for good, and a second one would complete too early.
void QKImagePickerManager::transformToImagePickerResultsWithAssets(
    const std::optional<std::vector<platform::ObjectPtr>>& assets,
    int64_t resultType,
    ResultsCompletion completion) {
  if (!assets || assets->empty()) {
    // No selection is answered at once on the caller's thread with none, which differs from the
    // empty list that results when every asset was skipped.
    if (completion) completion(std::nullopt, 0);
    return;
  }
  auto picked = std::make_shared<QKPickedResults>();
  // Two assets give a count of 3: one arrival for each and one from the last line of this method.
  picked->waiting = assets->size() + 1;  // one more until every request is made
  picked->completion = std::move(completion);
  auto arrive = [picked](std::shared_ptr<QKImagePickerResult> result) {
    // Answers may come from different threads. Queuing them all on the main one lets the results
    // and the count do without a lock.
    DispatchQueue::main().async([picked, result] { picked->add(result); });
  };
  const bool older = libType() == QKImagePickerConfig::kLibTypeAssetsLibrary;
  for (const auto& asset : *assets) {
    if (older) {
      auto old = std::dynamic_pointer_cast<platform::ALAsset>(asset);
      // An older asset without a representation has no URL or size to report, so it is counted and
      // skipped.
      if (!old || !old->defaultRepresentation()) {
        arrive(nullptr);
        continue;
      }
      DispatchQueue::global().async([old, resultType, arrive] {
        auto result = std::make_shared<QKImagePickerResult>();
        const auto& representation = *old->defaultRepresentation();
        result->absoluteURL = representation.url();
        result->fileSize = representation.size();
        // The date is read as seconds in a double; the cast converts them to the clock's own ticks
        // so that they can be added to its zero date.
        const double seconds = old->valueForProperty(platform::ALAssetPropertyDate).as<double>();
        const auto date =
            platform::NSDate{} + std::chrono::duration_cast<platform::NSDate::duration>(
                                     std::chrono::duration<double>(seconds));
        // The name takes the file's extension: the upload reads the type from it.
        const std::string ext = lastExtension(representation.filename());
        result->fileName = nameStemForDate(date) + (ext.empty() ? "" : "." + ext);
        result->fileType = resultType;
        arrive(result);
      });
      continue;
    }
    auto photo = std::dynamic_pointer_cast<PHAsset>(asset);
    // Unlike the older branch, which stores any result type, this one can handle photos and videos
    // and skips the rest.
    if (!photo || (resultType != QKImagePickerResult::kTypePhoto &&
                   resultType != QKImagePickerResult::kTypeVideo)) {
      arrive(nullptr);
      continue;
    }
    const std::string stem = nameStemForDate(photo->creationDate());
    // The result refers to the asset by prefix and library identifier, not by a file path, so the
    // bytes loaded below serve for the size and the extension and are not kept.
    const std::string source = std::string(kLocalIdentifierPrefix) + photo->localIdentifier();
    if (resultType == QKImagePickerResult::kTypePhoto) {
      PHImageRequestOptions options;
      options.deliveryMode = PHImageRequestOptionsDeliveryMode::kFastFormat;
      options.networkAccessAllowed = true;
      PHImageManager::defaultManager().requestImageDataForAsset(
          photo, options,
          [stem, source, arrive](std::optional<std::vector<uint8_t>> data, const std::string&,
                                 platform::UIImageOrientation, const platform::Dictionary& info) {
            auto result = std::make_shared<QKImagePickerResult>();
            result->absoluteURL = source;
            result->fileName = stem + "." + photoExtensionFromInfo(info);
            // A picture whose data could not be loaded is still delivered, with size 0.
            result->fileSize = data ? static_cast<int64_t>(data->size()) : 0;
            result->fileType = QKImagePickerResult::kTypePhoto;
            arrive(result);
          });
    } else {
      platform::PHVideoRequestOptions options;
      // Asks for the video as recorded, without the user's edits. Network access lets an item that
      // is not on the device be fetched first.
      options.version = platform::PHVideoRequestOptionsVersion::kOriginal;
      options.networkAccessAllowed = true;
      PHImageManager::defaultManager().requestAVAssetForVideo(
          photo, options,
          [stem, source, arrive](std::shared_ptr<platform::AVURLAsset> media,
                                 const platform::Dictionary&) {
            auto result = std::make_shared<QKImagePickerResult>();
            result->fileType = QKImagePickerResult::kTypeVideo;
            // Without media the result carries little more than its type, but it still arrives, so
            // the count comes out right.
            if (media) {
              std::error_code code;
              const auto bytes = fs::file_size(media->URL(), code);
              result->absoluteURL = source;
              // On failure file_size() returns the largest unsigned value, so the error code
              // decides and a failure counts as 0 bytes.
              result->fileSize = code ? 0 : static_cast<int64_t>(bytes);
              result->fileName = stem + "." + lastExtension(media->URL().filename().string());
            }
            arrive(result);
          });
    }
  }
  // Gives back the extra count taken at the start. It adds no result, and it is queued after the
  // loop so that the completion cannot run before every request has been made.
  DispatchQueue::main().async([picked] { picked->add(nullptr); });
}

// Saves a captured picture as PNG and describes it as a result. Without an image or a usable name,
// or when nothing could be written, the completion gets null.
void QKImagePickerManager::transformToImagePickerResultWithImage(
    const std::shared_ptr<platform::UIImage>& image,
    const std::optional<std::string>& imageName,
    ResultCompletion completion) {
  // "(null)" is the text that formatting a missing string produces on this platform, so it is
  // treated as no name.
  if (!image || !imageName || imageName->empty() || *imageName == "(null)") {
    if (completion) completion(nullptr);
    return;
  }
  // The folder is read from the configuration before the work moves to the background, so a later
  // setConfig() does not redirect this capture.
  std::string folder = config_ ? config_->defaultCachePath() : std::string();
  if (folder.empty()) folder = (platform::AppDirectories::home() / "Documents/image").string();
  const std::string name = *imageName;
  DispatchQueue::global().async([image, name, folder, completion = std::move(completion)] {
    std::shared_ptr<QKImagePickerResult> result;
    const auto png = platform::UIImagePNGRepresentation(*QKImagePickerUtil::normalizeImage(image));
    // The error code is not examined: if the folder could not be made, opening the file fails and
    // the result stays null.
    std::error_code code;
    fs::create_directories(folder, code);
    // A name that is no plain file name writes nothing; a taken one gets a
    // file of its own, so that no earlier capture is lost.
    if (auto written = !png.empty() && isPlainFileName(name) ? writeNewFile(folder, name, png)
                                                             : std::nullopt) {
      result = std::make_shared<QKImagePickerResult>();
      // The result keeps the requested name, while its URL carries the path really written. With
      // "shot.png" taken, the two are "shot.png" and a path ending in "shot (2).png".
      result->fileName = name;
      result->absoluteURL = std::string(kCameraImagePrefix) + written->string();
      result->fileSize = static_cast<int64_t>(fs::file_size(*written, code));
      result->fileType = QKImagePickerResult::kTypeCapturedImage;
    }
    DispatchQueue::main().async([result, completion] {
      if (completion) completion(result);
    });
  });
}

std::shared_ptr<platform::UIImage> QKImagePickerManager::_thumbImageForVedioWithAsset(
    const std::shared_ptr<platform::AVURLAsset>& asset) {
  if (!asset) return nullptr;
  platform::AVAssetImageGenerator generator(asset);
  // Applies the rotation stored in the track; without it a clip recorded upright would give a
  // picture lying on its side.
  generator.setAppliesPreferredTrackTransform(true);
  generator.setApertureMode(platform::AVAssetImageGeneratorApertureModeEncodedPixels);
  // Takes the frame one sixtieth of a second into the clip. A frame that cannot be read gives a
  // null picture and does not stop the export.
  auto frame = generator.copyCGImageAtTime(platform::CMTime{1, 60});
  return frame ? platform::UIImage::imageWithCGImage(frame) : nullptr;
}

// Exports the clip as a medium-quality MP4 in the temporary folder and answers on the main queue
// with path, size, thumbnail and whole seconds. The thumbnail is made before the export, on the
// caller's thread.
void QKImagePickerManager::encodeVideoWithURL(const fs::path& url, EncodeCompletion completion) {
  if (!completion) return;
  auto asset = platform::AVURLAsset::URLAssetWithURL(url);
  const platform::CMTime length = asset->duration();
  // Integer division drops the fraction: 2730 units at 30 per second are 91 seconds, and 2740 are
  // 91 as well. The zero test avoids dividing by the timescale of an unknown length.
  int64_t duration = length.timescale == 0 ? 0 : length.value / length.timescale;
  auto thumbnail = _thumbImageForVedioWithAsset(asset);
  auto session = std::make_shared<platform::AVAssetExportSession>(
      asset, platform::AVAssetExportPresetMediumQuality);
  // The picker's setting is the limit; without one, the manager's own (0: none).
  const int64_t limit = config_ ? config_->videoMaximumDuration() : videoMaximumDuration_;
  // With a limit of 60, a clip of 91 seconds is cut to the range from 0 to 1800 units at 30 per
  // second, and 60 is reported as its duration. A limit of 0 or less leaves the clip whole.
  if (limit > 0 && duration > limit) {
    session->setTimeRange({platform::CMTime{0, 30}, platform::CMTime{limit * 30, 30}});
    duration = limit;
  }
  char name[64];
  // The current time with six decimals makes the name, so exports started at different moments get
  // files of their own.
  std::snprintf(name, sizeof name, "%f.mp4",
                platform::timeIntervalSince1970(std::chrono::system_clock::now()));
  const fs::path output = fs::path(defaultCachePath()) / name;
  session->setOutputURL(output);
  session->setShouldOptimizeForNetworkUse(true);
  session->setOutputFileType(platform::AVFileTypeMPEG4);
  // The handler captures the session, which keeps it alive until the export ends and lets the
  // handler read its final status.
  session->exportAsynchronouslyWithCompletionHandler([session, output, thumbnail, duration,
                                                      completion] {
    if (session->status() == platform::AVAssetExportSessionStatus::kCompleted) {
      const int64_t size = QKImagePickerUtil::fileSizeAtPath(output.string());
      DispatchQueue::main().async([=] { completion(output.string(), size, thumbnail, duration); });
    } else {
      // A failed or cancelled export is told by the empty path and the size of -1.
      DispatchQueue::main().async([completion] { completion("", -1, nullptr, 0); });
    }
  });
}

// A scale other than 0 wins and the maximum size is then ignored; 0 selects fitting to the size.
// The work is done on the caller's thread and the completion runs before this returns.
void QKImagePickerManager::scaleImage(const std::shared_ptr<platform::UIImage>& image,
                                      platform::CGSize maxSize,
                                      double scale,
                                      ImageCompletion completion) {
  if (!completion) return;
  if (!image) {
    completion(nullptr);
    return;
  }
  completion(scale != 0 ? QKImagePickerUtil::imageWithImage(image, scale)
                        : QKImagePickerUtil::imageScaleWithImage(image, maxSize));
}

// Loads and scales the assets one after another in the background, by the same scale rule as
// scaleImage(), and answers once on the main queue.
void QKImagePickerManager::scaleImagesForAssets(
    const std::vector<platform::ObjectPtr>& assets,
    platform::CGSize maxSize,
    double scale,
    std::function<void(std::vector<std::shared_ptr<platform::UIImage>>)> completion) {
  if (!completion) return;
  // The screen is asked here, before the work leaves the caller's thread, because UIKit values
  // belong to the main thread.
  const auto screen = pixelSize(platform::UIScreen::mainScreen().bounds().size);
  DispatchQueue::global().async([assets, maxSize, scale, screen, completion] {
    std::vector<std::shared_ptr<platform::UIImage>> images;
    for (const auto& asset : assets) {
      std::shared_ptr<platform::UIImage> image;
      if (auto photo = std::dynamic_pointer_cast<PHAsset>(asset)) {
        PHImageRequestOptions options;
        options.deliveryMode = PHImageRequestOptionsDeliveryMode::kHighQualityFormat;
        // Waiting for each picture keeps the output in the order of the assets and lets the block
        // write to the local variable.
        options.synchronous = true;
        PHImageManager::defaultManager().requestImageForAsset(
            photo, screen, platform::PHImageContentMode::kAspectFit, options,
            [&](std::shared_ptr<platform::UIImage> answer, const platform::Dictionary&) {
              image = std::move(answer);
            });
      } else if (auto old = std::dynamic_pointer_cast<platform::ALAsset>(asset)) {
        if (old->defaultRepresentation()) image = old->defaultRepresentation()->fullScreenImage();
      }
      // Assets without a picture leave no gap: five assets with one unreadable give four images,
      // so positions need not match those of the input.
      if (!image) continue;
      auto scaled = scale != 0 ? QKImagePickerUtil::imageWithImage(image, scale)
                               : QKImagePickerUtil::imageScaleWithImage(image, maxSize);
      if (scaled) images.push_back(scaled);
    }
    DispatchQueue::main().async([images, completion] { completion(images); });
  });
}
