#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"

namespace platform {

// The values of the platform's asset kinds.
enum class PHAssetMediaType { kUnknown = 0, kImage = 1, kVideo = 2 };
inline constexpr uint64_t kPHAssetMediaSubtypePhotoLive = 8;

// An item of the photo album (PHPhotoLibrary::albumFolder()), read from the
// folder: each picture or video file of the folder or of one of its
// sub-folders (the user's albums) is an asset; its local identifier is its
// path inside the folder ("IMG_7.JPG", "Trip/IMG_9.JPG"). A picture with a
// video of the same stem beside it ("IMG_7.HEIC" and "IMG_7.MOV") is a live
// photo, and that video is no asset of its own. Old-style addresses
// ("assets-library://asset/asset.JPG?id=IMG_7&ext=JPG") name the same
// files. Nothing outside the folder is ever an asset, and nothing is found
// while access is denied or restricted. Thread-safe: every call reads the
// folder as it is.
class PHAsset : public Object {
  QK_OBJECT(PHAsset)

 public:
  static std::vector<std::shared_ptr<PHAsset>> fetchAssetsWithLocalIdentifiers(
      const std::vector<std::string>& identifiers);
  // The asset an old-style address names; none for another text.
  static std::shared_ptr<PHAsset> assetForURL(const std::string& address);
  // The asset of a file inside the album folder; none for another file.
  static std::shared_ptr<PHAsset> assetAtPath(const std::filesystem::path& file);

  const std::string& localIdentifier() const { return localIdentifier_; }
  PHAssetMediaType mediaType() const { return mediaType_; }
  uint64_t mediaSubtypes() const { return mediaSubtypes_; }
  // The picture or the video.
  const std::filesystem::path& file() const { return file_; }
  // A live photo's video.
  const std::optional<std::filesystem::path>& pairedVideo() const { return pairedVideo_; }
  // When it was taken: a picture's Exif "DateTimeOriginal" (the device's
  // time zone), else the file's modification time.
  NSDate creationDate() const { return creationDate_; }
  // A video's length in seconds; 0 for a picture.
  double duration() const;
  // The size of the default representation: the file's bytes; 0 when it
  // can no longer be read.
  int64_t size() const;

  // Writes the asset's data (a picture's bytes, a video's file) to the
  // path; answers whether all of it was written.
  [[nodiscard]] bool writeDataToPath(const std::filesystem::path& target) const;

  // Reads up to `length` bytes of the default representation (the picture
  // or the video file) from `offset` into `buffer`: the count read, 0 at
  // its end. A failure reads 0 and fills `error`, so that a reader can tell
  // the end from a file that went away.
  size_t getBytes(uint8_t* buffer, int64_t offset, size_t length, Error* error) const;

 private:
  static std::shared_ptr<PHAsset> assetAt(const std::filesystem::path& file,
                                          const std::filesystem::path& album);

  std::string localIdentifier_;
  PHAssetMediaType mediaType_ = PHAssetMediaType::kUnknown;
  uint64_t mediaSubtypes_ = 0;
  std::filesystem::path file_;
  std::optional<std::filesystem::path> pairedVideo_;
  NSDate creationDate_{};
  mutable std::optional<double> duration_;
};

}  // namespace platform
