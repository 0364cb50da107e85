#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QKFileListModel;

// Where an upload's bytes come from, given as one text (the file model's
// qk_transmissionLocalFilePath, the record's localPath):
//   "kVantorDoredaLocalIdentifier:" and an identifier: an item of the photo
//     library;
//   a text containing "assets-library:": an asset address of the old photo
//     library;
//   "cameraImage:" and a path: an image the app captured into
//     Documents/image;
//   anything else: a plain file path.
// Any thread; the old library's lookup blocks its caller.
class QKLocalFileHelper {
 public:
  static constexpr const char* kLocalIdentifierPrefix = "kVantorDoredaLocalIdentifier:";
  static constexpr const char* kAssetsLibraryMarker = "assets-library:";
  static constexpr const char* kCameraImagePrefix = "cameraImage:";

  // Whether the source still exists.
  static bool localFileIsExist(const std::optional<std::string>& source);
  // Whether the photo library holds an item of the identifier (the text
  // after the prefix).
  static bool fileIsExistWithLocalIdentifier(const std::string& identifier);
  // Whether the old photo library finds an asset at the address. Asked of
  // an instance, as the library is.
  bool fileIsExistAtPath(const std::string& assetAddress) const;
  // The stored source as it lies in the app's folders now, which move when
  // the app is updated: none for an empty source or an empty last
  // component; a photo-library item or an old library address unchanged; a captured image re-rooted
  // into Documents/image; a file that is no longer there re-rooted into
  // Documents/uploadTemp under its last component; an existing file
  // unchanged.
  static std::optional<std::string> currentLocalCameraImagePathWithOriginAbsoluteFilePath(
      const std::optional<std::string>& source);
  // The model's localPath without a leading "cameraImage:"; none for no
  // model or no path.
  static std::optional<std::string> cameraImageRealFilePathWithFileModel(
      const std::shared_ptr<QKFileListModel>& model);

  // The old photo library's lookup; without one set here the album's
  // assets answer (platform::PHAsset::assetForURL). An empty function
  // restores that default.
  using AssetAddressLookup = std::function<bool(const std::string& assetAddress)>;
  static void setAssetAddressLookup(AssetAddressLookup lookup);
};
