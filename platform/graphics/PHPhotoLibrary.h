#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

namespace platform {

class DispatchQueue;
class PHAssetChangeRequest;

// What changed; the folder is read again as a whole, so it says nothing more.
class PHChange {};

class PHPhotoLibraryChangeObserver {
 public:
  virtual ~PHPhotoLibraryChangeObserver() = default;
  // On the library's watching thread.
  virtual void photoLibraryDidChange(const PHChange& change) = 0;
};

// The platform's values.
enum class PHAuthorizationStatus {
  kNotDetermined = 0,
  kRestricted = 1,
  kDenied = 2,
  kAuthorized = 3,
  kLimited = 4,
};

// The device's photo album: a folder (home/PhotoLibrary unless the app
// chooses the user's pictures folder) whose pictures and videos are the
// assets (PHAsset, PHAssetCollection); images saved here are PNG files
// ("IMG_0001.PNG", ...). Changes are carried out on the library's own serial
// queue, and their completion runs there too, off the main thread, as on the
// platform. The folder and its sub-folders are watched (inotify) while an
// observer is registered: any file made, changed, moved or removed tells
// every observer. Thread-safe.
class PHPhotoLibrary : public Object {
  QK_OBJECT(PHPhotoLibrary)

  struct Passkey {};

 public:
  static constexpr const char* kPHPhotosErrorDomain = "PHPhotosErrorDomain";
  // The platform's codes: the user denied access, access is restricted, a
  // request could not be carried out.
  static constexpr long kAccessUserDenied = 3311;
  static constexpr long kAccessRestricted = 3310;
  static constexpr long kInvalidResource = 3302;
  // A file that could not be written, in the platform's file error domain.
  static constexpr const char* kCocoaErrorDomain = "NSCocoaErrorDomain";
  static constexpr long kFileWriteUnknownError = 512;

  using Completion = std::function<void(bool success, const std::optional<Error>& error)>;

  explicit PHPhotoLibrary(Passkey);

  static PHPhotoLibrary& sharedPhotoLibrary();

  // What the user answered the permission question. Authorized until a test
  // says otherwise; a prompt is never shown, so "not determined" counts as
  // authorized.
  static PHAuthorizationStatus authorizationStatus();
  static void setAuthorizationStatus(PHAuthorizationStatus status);

  // Runs `changes` on the library's queue, where it makes its requests, then
  // carries them out: all or none. `completion` (may be empty) then gets
  // (true, none), or (false, the error): denied or restricted access, or an
  // asset that could not be written (nothing of that change is kept).
  void performChanges(std::function<void()> changes, Completion completion);

  // The chosen folder, else home/PhotoLibrary; made on first use.
  static std::filesystem::path albumFolder();
  // None goes back to home/PhotoLibrary.
  static void setAlbumFolder(std::optional<std::filesystem::path> folder);
  // The desktop's pictures folder: XDG_PICTURES_DIR of the user's
  // user-dirs.dirs, else ~/Pictures.
  static std::filesystem::path userPicturesFolder();

  // Not owned: an observer unregisters before it goes.
  void registerChangeObserver(PHPhotoLibraryChangeObserver* observer);
  void unregisterChangeObserver(PHPhotoLibraryChangeObserver* observer);
  // Calls `done` on the watching thread once the observers have been told
  // of every change made before this call (and of the folder chosen before
  // it); at once, on this thread, when nothing is watched. What they are
  // told later comes from later changes.
  void whenChangesTold(std::function<void()> done);
  // The asset files, oldest first.
  std::vector<std::filesystem::path> assetPaths() const;

 private:
  friend class PHAssetChangeRequest;
  // The requests of the change block running on this thread; none outside.
  static std::vector<std::shared_ptr<PHAssetChangeRequest>>*& currentRequests();

  std::optional<Error> carryOut(const std::vector<std::shared_ptr<PHAssetChangeRequest>>& requests);

  void watch();
  void tellObservers();

  std::shared_ptr<DispatchQueue> queue_;
  mutable std::mutex mutex_;
  std::mutex observersMutex_;
  std::vector<PHPhotoLibraryChangeObserver*> observers_;
  std::vector<std::function<void()>> waitingForTold_;
  bool watching_ = false;
  // Wakes the watcher for those waiting.
  int wake_ = -1;
};

}  // namespace platform
