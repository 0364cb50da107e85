/*
 * Works out what an upload's source text names, whether that still exists and where it lies now.
 * localFileIsExist chooses the lookup by the form of the text and sends it to the photo library,
 * to a replaceable lookup for old library addresses, or to the file manager. That lookup is shared
 * by the whole process and guarded by one mutex. The path functions rewrite or strip the text and
 * do not promise that a file is there.
 */
#include "transfer/engine/QKLocalFileHelper.h"

#include <filesystem>
#include <mutex>
#include <string_view>

#include "files/model/QKFileListModel.h"
#include "foundation/util/QKFileHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/graphics/PHAsset.h"

namespace {

constexpr const char* kUploadTempFolder = "uploadTemp";
constexpr const char* kCameraImageFolder = "image";

bool startsWith(std::string_view text, std::string_view prefix) {
  return text.substr(0, prefix.size()) == prefix;
}

// The platform's last path component: trailing "/" dropped, then what
// follows the last "/".
std::string lastPathComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // A path made of slashes alone has shrunk to "/" by now and has no component, so it gives an
  // empty string.
  if (path == "/") return std::string();
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so "a.jpg" comes back whole;
  // "/a/b/" has become "/a/b" and gives "b".
  return std::string(path.substr(path.rfind('/') + 1));
}

bool fileExists(const std::string& path) {
  return !path.empty() && platform::NSFileManager::defaultManager().fileExistsAtPath(path);
}

std::mutex& lookupLock() {
  static std::mutex lock;
  return lock;
}

QKLocalFileHelper::AssetAddressLookup& assetAddressLookup() {
  static QKLocalFileHelper::AssetAddressLookup lookup;
  return lookup;
}

}  // namespace

// The order of the tests decides mixed texts: the marker is searched for anywhere, so a camera
// path containing it goes to the old library.
bool QKLocalFileHelper::localFileIsExist(const std::optional<std::string>& source) {
  if (!source || source->empty()) return false;
  const std::string& text = *source;
  if (startsWith(text, kLocalIdentifierPrefix)) {
    return fileIsExistWithLocalIdentifier(
        text.substr(std::string_view(kLocalIdentifierPrefix).size()));
  }
  if (text.find(kAssetsLibraryMarker) != std::string::npos) {
    return QKLocalFileHelper().fileIsExistAtPath(text);
  }
  if (startsWith(text, kCameraImagePrefix)) {
    return fileExists(text.substr(std::string_view(kCameraImagePrefix).size()));
  }
  return fileExists(text);
}

bool QKLocalFileHelper::fileIsExistWithLocalIdentifier(const std::string& identifier) {
  if (identifier.empty()) return false;
  return !platform::PHAsset::fetchAssetsWithLocalIdentifiers({identifier}).empty();
}

bool QKLocalFileHelper::fileIsExistAtPath(const std::string& assetAddress) const {
  AssetAddressLookup lookup;
  {
    // The function is copied out and called after the lock is released, so a slow lookup does not
    // hold up setAssetAddressLookup.
    std::lock_guard<std::mutex> hold(lookupLock());
    lookup = assetAddressLookup();
  }
  if (!lookup) return platform::PHAsset::assetForURL(assetAddress) != nullptr;
  // The library answers on a queue of its own while the caller waits.
  bool found = false;
  // The block refers to locals of this frame, which last because the frame waits for the signal.
  // The answer is written before the signal, so it is complete when read.
  platform::Semaphore answered(0);
  platform::DispatchQueue::global().async([&] {
    found = lookup(assetAddress);
    answered.signal();
  });
  answered.wait();
  return found;
}

void QKLocalFileHelper::setAssetAddressLookup(AssetAddressLookup lookup) {
  std::lock_guard<std::mutex> hold(lookupLock());
  assetAddressLookup() = std::move(lookup);
}

std::optional<std::string> QKLocalFileHelper::currentLocalCameraImagePathWithOriginAbsoluteFilePath(
    const std::optional<std::string>& source) {
  if (!source || source->empty()) return std::nullopt;
  // Taken before the form is looked at, so "/" gives none.
  const std::string last = lastPathComponent(*source);
  if (last.empty()) return std::nullopt;
  if (startsWith(*source, kLocalIdentifierPrefix)) return source;
  // An old library address is no path: re-rooting it would lose the asset.
  if (source->find(kAssetsLibraryMarker) != std::string::npos) return source;
  // Only the last component survives: "cameraImage:/old/x/shot.jpg" becomes "cameraImage:" and
  // shot.jpg in the current image folder. The result is not checked for existence.
  if (source->find(kCameraImagePrefix) != std::string::npos) {
    return std::string(kCameraImagePrefix) +
           (std::filesystem::path(
                QKFileHelper::pathForDocumentsDirectoryWithPath(kCameraImageFolder)) /
            last)
               .string();
  }
  if (!fileExists(*source)) {
    return (std::filesystem::path(
                QKFileHelper::pathForDocumentsDirectoryWithPath(kUploadTempFolder)) /
            last)
        .string();
  }
  return source;
}

std::optional<std::string> QKLocalFileHelper::cameraImageRealFilePathWithFileModel(
    const std::shared_ptr<QKFileListModel>& model) {
  // Reads the record's localPath, not the attached qk_transmissionLocalFilePath.
  if (!model || !model->localPath || model->localPath->empty()) return std::nullopt;
  const std::string& path = *model->localPath;
  if (startsWith(path, kCameraImagePrefix)) {
    return path.substr(std::string_view(kCameraImagePrefix).size());
  }
  return path;
}
