#include "platform/graphics/PHPhotoLibrary.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <string>
#include <system_error>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/PHAssetChangeRequest.h"
#include "platform/graphics/UIImage.h"

namespace platform {

namespace {

std::atomic<PHAuthorizationStatus> gStatus{PHAuthorizationStatus::kAuthorized};

// The number of an asset file name "IMG_<n>.PNG"; 0 for other names.
long assetNumber(const std::filesystem::path& path) {
  std::string name = path.filename().string();
  if (!name.starts_with("IMG_") || !name.ends_with(".PNG")) return 0;
  std::string digits = name.substr(4, name.size() - 8);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return 0;
  return std::stol(digits);
}

std::string assetName(long number) {
  char name[32];
  std::snprintf(name, sizeof name, "IMG_%04ld.PNG", number);
  return name;
}

}  // namespace

PHPhotoLibrary::PHPhotoLibrary(Passkey) : queue_(DispatchQueue::serial("PHPhotoLibrary")) {}

PHPhotoLibrary& PHPhotoLibrary::sharedPhotoLibrary() {
  static auto* library = new PHPhotoLibrary(Passkey{});
  return *library;
}

PHAuthorizationStatus PHPhotoLibrary::authorizationStatus() {
  return gStatus.load();
}

void PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus status) {
  gStatus.store(status);
}

std::vector<std::shared_ptr<PHAssetChangeRequest>>*& PHPhotoLibrary::currentRequests() {
  thread_local std::vector<std::shared_ptr<PHAssetChangeRequest>>* requests = nullptr;
  return requests;
}

void PHPhotoLibrary::performChanges(std::function<void()> changes, Completion completion) {
  queue_->async([this, changes = std::move(changes), completion = std::move(completion)] {
    std::optional<Error> error;
    switch (authorizationStatus()) {
      case PHAuthorizationStatus::kDenied:
        error = Error{kPHPhotosErrorDomain, kAccessUserDenied,
                      "Access to the photo library was denied."};
        break;
      case PHAuthorizationStatus::kRestricted:
        error = Error{kPHPhotosErrorDomain, kAccessRestricted,
                      "Access to the photo library is restricted."};
        break;
      default: {
        std::vector<std::shared_ptr<PHAssetChangeRequest>> requests;
        currentRequests() = &requests;
        if (changes) changes();
        currentRequests() = nullptr;
        error = carryOut(requests);
      }
    }
    if (completion) completion(!error, error);
  });
}

std::filesystem::path PHPhotoLibrary::albumFolder() {
  std::filesystem::path folder = AppDirectories::home() / "PhotoLibrary";
  std::error_code ignored;  // a folder that cannot be made fails the write
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

std::vector<std::filesystem::path> PHPhotoLibrary::assetPaths() const {
  std::lock_guard lock(mutex_);
  std::vector<std::filesystem::path> paths;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(albumFolder(), error)) {
    if (assetNumber(entry.path()) > 0) paths.push_back(entry.path());
  }
  std::sort(paths.begin(), paths.end(),
            [](const auto& a, const auto& b) { return assetNumber(a) < assetNumber(b); });
  return paths;
}

std::optional<Error> PHPhotoLibrary::carryOut(
    const std::vector<std::shared_ptr<PHAssetChangeRequest>>& requests) {
  // Every image is encoded before anything is written, so that a bad one
  // leaves the album as it was.
  std::vector<std::vector<uint8_t>> pngs;
  for (const auto& request : requests) {
    std::vector<uint8_t> png;
    if (request->image()) png = UIImagePNGRepresentation(*request->image());
    if (png.empty()) {
      return Error{kPHPhotosErrorDomain, kInvalidResource, "The image could not be saved."};
    }
    pngs.push_back(std::move(png));
  }

  std::lock_guard lock(mutex_);
  const std::filesystem::path folder = albumFolder();
  long next = 1;
  std::error_code listError;
  for (const auto& entry : std::filesystem::directory_iterator(folder, listError)) {
    next = std::max(next, assetNumber(entry.path()) + 1);
  }
  std::vector<std::filesystem::path> written;
  for (const auto& png : pngs) {
    std::filesystem::path path = folder / assetName(next++);
    if (!writeFileAtomically(path, png.data(), png.size())) {
      std::error_code ignored;
      for (const auto& done : written) std::filesystem::remove(done, ignored);
      return Error{kCocoaErrorDomain, kFileWriteUnknownError,
                   "The photo could not be written to " + folder.string() + "."};
    }
    written.push_back(path);
  }
  return std::nullopt;
}

}  // namespace platform
