/*
 * Turns files under the album folder into assets and reads their bytes. Lookups by identifier, by
 * path and by old-style address all pass accessGranted and fileInAlbum before the private assetAt
 * builds the object. assetAt classifies by extension, pairs live photos through a folder listing
 * cached for the whole process, and takes a picture's date from a second such cache. Each cache
 * has its own mutex, held for the lookup and the store but not during the disk work. A built asset
 * keeps its path and metadata but no contents, so size, writeDataToPath and getBytes go back to
 * the file at each call.
 */
#include "platform/graphics/PHAsset.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>
#include <system_error>
#include <tuple>

#include <sys/stat.h>

#include <libexif/exif-data.h>
#include <libexif/exif-loader.h>

#include "platform/foundation/NSDateFormatter.h"
#include "platform/foundation/NSLocale.h"
#include "platform/graphics/AVAsset.h"
#include "platform/graphics/PHPhotoLibrary.h"

namespace platform {

namespace {

namespace fs = std::filesystem;

std::string lower(std::string text) {
  // The lambda takes unsigned char because std::tolower is undefined for negative values, which a
  // plain char of a non-ASCII name can hold.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool isPicture(const fs::path& file) {
  // The kind is judged by the extension alone, dot included and in any case: "IMG_7.JPG" gives
  // ".jpg". The file is not opened.
  const std::string ext = lower(file.extension().string());
  return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".heic" || ext == ".heif" ||
         ext == ".gif";
}

bool isVideo(const fs::path& file) {
  const std::string ext = lower(file.extension().string());
  return ext == ".mov" || ext == ".mp4" || ext == ".m4v";
}

// The names of a folder's pictures and videos by stem, so that pairing a
// live photo's halves does not list the folder once per file. A folder is
// listed again whenever it changed, and at every call while its change is
// recent: its time stamp is coarser than the changes a second can bring.
struct FolderMedia {
  fs::file_time_type stamp;
  std::map<std::string, fs::path> videos;
  std::map<std::string, fs::path> pictures;
};

FolderMedia listMedia(const fs::path& folder) {
  FolderMedia media;
  std::error_code code;
  // With the error code, a folder that cannot be opened gives an empty loop and so an empty
  // listing.
  for (const auto& entry : fs::directory_iterator(folder, code)) {
    const fs::path& path = entry.path();
    // emplace keeps the first entry met for a stem, so of "IMG_7.JPG" and "IMG_7.PNG" only one is
    // stored. That suffices here, since pictures are looked up only for whether a stem exists.
    if (isVideo(path)) media.videos.emplace(path.stem().string(), path);
    else if (isPicture(path)) media.pictures.emplace(path.stem().string(), path);
  }
  return media;
}

std::shared_ptr<const FolderMedia> mediaOfFolder(const fs::path& folder) {
  static std::mutex lock;
  static std::map<fs::path, std::shared_ptr<const FolderMedia>> known;
  std::error_code code;
  // The stamp is taken before the listing: a change made while listing leaves the folder with a
  // newer stamp, and the next call lists it again.
  const auto stamp = fs::last_write_time(folder, code);
  if (code) return std::make_shared<const FolderMedia>();
  // A folder stamped 12:00:00 is listed afresh at 12:00:01, but at 12:00:05 a listing with the
  // same stamp may be reused. A stamp in the future gives a negative age and never counts as
  // settled.
  const bool settled = fs::file_time_type::clock::now() - stamp > std::chrono::seconds(2);
  {
    std::lock_guard guard(lock);
    auto found = known.find(folder);
    if (settled && found != known.end() && found->second->stamp == stamp) return found->second;
  }
  // Listing runs without the lock, so two threads may both list a folder, and the later store
  // wins. Callers hold a shared_ptr, so a listing replaced in the map stays valid for them.
  auto listed = std::make_shared<FolderMedia>(listMedia(folder));
  listed->stamp = stamp;
  std::lock_guard guard(lock);
  if (settled) known[folder] = listed;
  else known.erase(folder);
  return listed;
}

std::optional<fs::path> videoBeside(const fs::path& picture) {
  const auto media = mediaOfFolder(picture.parent_path());
  // Stems are compared exactly; only extensions ignore case. "IMG_7.HEIC" pairs with "IMG_7.mov"
  // but not with "img_7.mov".
  auto found = media->videos.find(picture.stem().string());
  if (found == media->videos.end()) return std::nullopt;
  return found->second;
}

// A path inside the album: plain names, at most one folder deep, nothing
// hidden, no way up and no way out through a link.
std::optional<fs::path> fileInAlbum(const std::string& identifier, const fs::path& album) {
  // System calls stop at a NUL, so a name containing one would be checked as one path and opened
  // as another.
  if (identifier.empty() || identifier.find('\0') != std::string::npos) return std::nullopt;
  const fs::path relative(identifier);
  if (relative.is_absolute()) return std::nullopt;
  size_t depth = 0;
  for (const auto& part : relative) {
    const std::string name = part.string();
    // The leading dot covers hidden names as well as "." and ".."; an empty part comes from a
    // trailing slash such as "Trip/".
    if (name.empty() || name.front() == '.') return std::nullopt;
    ++depth;
  }
  // "Trip/IMG_9.JPG" has two parts and passes; "a/b/c.jpg" has three and is refused.
  if (depth > 2) return std::nullopt;
  std::error_code code;
  // The root is resolved too, so that an album folder reached through a link still compares equal
  // below.
  const fs::path root = fs::canonical(album, code);
  if (code) return std::nullopt;
  const fs::path real = fs::canonical(album / relative, code);
  // If "Trip" links to /other, "Trip/IMG_9.JPG" resolves to the parent /other instead of the
  // album's Trip and is refused. canonical also fails for a file that does not exist.
  if (code || real.parent_path() != (root / relative).parent_path()) return std::nullopt;
  // The unresolved path is returned, because assetAt derives the identifier from it relative to
  // the album as given.
  return album / relative;
}

bool accessGranted() {
  const auto status = PHPhotoLibrary::authorizationStatus();
  return status != PHAuthorizationStatus::kDenied && status != PHAuthorizationStatus::kRestricted;
}

// "DateTimeOriginal" of a picture's Exif block, read from its first bytes
// only; none without one.
std::optional<NSDate> exifCaptureDate(const fs::path& file) {
  ExifLoader* loader = exif_loader_new();
  if (!loader) return std::nullopt;
  exif_loader_write_file(loader, file.c_str());
  ExifData* data = exif_loader_get_data(loader);
  // The data is an object of its own, so the loader can be released before the null check and is
  // freed on both paths.
  exif_loader_unref(loader);
  if (!data) return std::nullopt;
  std::optional<NSDate> date;
  if (ExifEntry* entry = exif_data_get_entry(data, EXIF_TAG_DATE_TIME_ORIGINAL)) {
    char text[64] = {};
    exif_entry_get_value(entry, text, sizeof text);
    // Built once, on first use, and kept for the life of the process. The fixed locale keeps the
    // pattern independent of the user's settings.
    static const auto* reader = [] {
      auto* formatter = new NSDateFormatter();
      formatter->setLocale(NSLocale::localeWithLocaleIdentifier("en_US_POSIX"));
      formatter->setDateFormat("yyyy:MM:dd HH:mm:ss");
      return formatter;
    }();
    date = reader->dateFromString(text);
  }
  exif_data_unref(data);
  return date;
}

// Capture dates by file, size and time, so that a large library is read
// once.
NSDate captureDate(const fs::path& file, bool picture) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return NSDate{};
  const auto bytes = static_cast<uintmax_t>(info.st_size);
  const NSDate fileTime = NSDate{} + std::chrono::duration_cast<NSDate::duration>(
                                         std::chrono::seconds(info.st_mtim.tv_sec) +
                                         std::chrono::nanoseconds(info.st_mtim.tv_nsec));
  if (!picture) return fileTime;
  static std::mutex mutex;
  static std::map<std::tuple<std::string, uintmax_t, int64_t>, NSDate> dates;
  // Size and time are part of the key, so a rewritten picture normally misses its old entry and is
  // read again.
  const auto key = std::make_tuple(file.string(), bytes, fileTime.time_since_epoch().count());
  {
    std::lock_guard lock(mutex);
    if (auto found = dates.find(key); found != dates.end()) return found->second;
  }
  // The file time is cached as the fallback too, so a picture without an Exif date is not opened
  // again either.
  const NSDate date = exifCaptureDate(file).value_or(fileTime);
  std::lock_guard lock(mutex);
  dates[key] = date;
  return date;
}

// For "id=IMG_7&ext=JPG" and the key "ext", the first pair does not match, start moves to 9, and
// "JPG" is returned. The first match wins, the text is returned without decoding, and a missing
// key gives an empty string.
std::string queryValue(const std::string& query, const std::string& key) {
  size_t start = 0;
  while (start <= query.size()) {
    const size_t end = std::min(query.find('&', start), query.size());
    const std::string pair = query.substr(start, end - start);
    if (pair.rfind(key + "=", 0) == 0) return pair.substr(key.size() + 1);
    start = end + 1;
  }
  return {};
}

}  // namespace

std::shared_ptr<PHAsset> PHAsset::assetAt(const fs::path& file, const fs::path& album) {
  std::error_code code;
  if (!fs::is_regular_file(file, code)) return nullptr;
  auto asset = std::make_shared<PHAsset>();
  asset->localIdentifier_ = file.lexically_relative(album).string();
  asset->file_ = file;
  if (isPicture(file)) {
    asset->mediaType_ = PHAssetMediaType::kImage;
    asset->pairedVideo_ = videoBeside(file);
    if (asset->pairedVideo_) asset->mediaSubtypes_ = kPHAssetMediaSubtypePhotoLive;
  } else if (isVideo(file)) {
    // A live photo's video belongs to its picture.
    if (mediaOfFolder(file.parent_path())->pictures.count(file.stem().string())) return nullptr;
    asset->mediaType_ = PHAssetMediaType::kVideo;
  } else {
    return nullptr;
  }
  // The media type must be set by now: it decides whether Exif is tried or the file time is used
  // directly.
  asset->creationDate_ = captureDate(file, asset->mediaType_ == PHAssetMediaType::kImage);
  return asset;
}

std::shared_ptr<PHAsset> PHAsset::assetAtPath(const fs::path& file) {
  if (!accessGranted()) return nullptr;
  const fs::path album = PHPhotoLibrary::albumFolder();
  const fs::path relative = file.lexically_relative(album);
  // lexically_relative compares text only: a file beside the album gives a path starting with
  // "..", and paths that cannot be related give an empty one.
  if (relative.empty() || *relative.begin() == "..") return nullptr;
  auto inside = fileInAlbum(relative.string(), album);
  return inside ? assetAt(*inside, album) : nullptr;
}

double PHAsset::duration() const {
  if (mediaType_ != PHAssetMediaType::kVideo) return 0;
  // Measured at the first call and then kept, so later calls do not open the video again.
  if (!duration_) {
    const CMTime length = AVURLAsset::URLAssetWithURL(file_)->duration();
    duration_ = length.seconds();
  }
  return *duration_;
}

std::vector<std::shared_ptr<PHAsset>> PHAsset::fetchAssetsWithLocalIdentifiers(
    const std::vector<std::string>& identifiers) {
  std::vector<std::shared_ptr<PHAsset>> assets;
  if (!accessGranted()) return assets;
  const fs::path album = PHPhotoLibrary::albumFolder();
  for (const auto& identifier : identifiers) {
    auto file = fileInAlbum(identifier, album);
    // Identifiers that match nothing are skipped, so the result can be shorter than the request
    // and its positions need not match.
    if (!file) continue;
    if (auto asset = assetAt(*file, album)) assets.push_back(asset);
  }
  return assets;
}

std::shared_ptr<PHAsset> PHAsset::assetForURL(const std::string& address) {
  const std::string scheme = "assets-library://asset/";
  const size_t at = address.find(scheme);
  if (at == std::string::npos) return nullptr;
  const size_t question = address.find('?', at);
  if (question == std::string::npos) return nullptr;
  const std::string query = address.substr(question + 1);
  const std::string id = queryValue(query, "id");
  const std::string ext = queryValue(query, "ext");
  if (id.empty() || ext.empty()) return nullptr;
  // "?id=IMG_7&ext=JPG" becomes the identifier "IMG_7.JPG"; the name before the question mark
  // plays no part.
  auto found = fetchAssetsWithLocalIdentifiers({id + "." + ext});
  return found.empty() ? nullptr : found.front();
}

int64_t PHAsset::size() const {
  std::error_code code;
  const auto bytes = fs::file_size(file_, code);
  return code ? 0 : static_cast<int64_t>(bytes);
}

bool PHAsset::writeDataToPath(const fs::path& target) const {
  std::error_code code;
  // copy_file without options refuses an existing target, so the old file goes first. After a
  // failed copy its former contents are gone.
  fs::remove(target, code);
  fs::copy_file(file_, target, code);
  if (code) return false;
  return static_cast<int64_t>(fs::file_size(target, code)) == size() && !code;
}

size_t PHAsset::getBytes(uint8_t* buffer, int64_t offset, size_t length, Error* error) const {
  auto fail = [&](long code, const char* message) -> size_t {
    if (error) *error = Error{"ALAssetsLibraryErrorDomain", code, message};
    return 0;
  };
  if (!buffer || offset < 0) return fail(-1, "invalid read");
  std::ifstream in(file_, std::ios::binary);
  if (!in) return fail(-3300, "the asset can no longer be read");
  in.seekg(0, std::ios::end);
  const auto end = static_cast<int64_t>(in.tellg());
  if (end < 0) return fail(-3300, "the asset can no longer be read");
  // The end of the file and a zero length are no failures: `error` stays untouched.
  if (offset >= end || length == 0) return 0;
  in.seekg(offset);
  in.read(reinterpret_cast<char*>(buffer), static_cast<std::streamsize>(length));
  // Near the end the read comes up short: offset 90 and length 32 in a 100-byte file give 10. The
  // stream then reports failure, so the count decides instead.
  const auto read = in.gcount();
  if (read <= 0) return fail(-3300, "the asset can no longer be read");
  return static_cast<size_t>(read);
}

}  // namespace platform
