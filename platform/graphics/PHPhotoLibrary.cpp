/*
 * Keeps saved photos as numbered PNG files in one folder and tells observers when that folder
 * changes. A change block runs on a serial queue and leaves its requests in a per-thread list,
 * which carryOut() then encodes and writes as one batch. Separately, the first registration starts
 * a detached thread that watches the folder through inotify, so files put there by other programs
 * are noticed as well as those saved here. The chosen folder, the album's files and the observer
 * list have a mutex each, because callers, the queue and the watcher use them from different
 * threads.
 */
#include "platform/graphics/PHPhotoLibrary.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <system_error>
#include <thread>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Dispatch.h"
#include "platform/graphics/PHAssetChangeRequest.h"
#include "platform/graphics/UIImage.h"

namespace platform {

namespace {

// Atomic because it may be set on one thread while the queue reads it on another.
std::atomic<PHAuthorizationStatus> gStatus{PHAuthorizationStatus::kAuthorized};

// Guards gFolder, which callers set while the queue and the watcher thread read it.
std::mutex gFolderMutex;
std::optional<std::filesystem::path> gFolder;

// The album folder, without making it: the watcher only looks.
std::filesystem::path chosenFolder() {
  std::lock_guard lock(gFolderMutex);
  return gFolder.value_or(AppDirectories::home() / "PhotoLibrary");
}

// The number of an asset file name "IMG_<n>.PNG"; 0 for other names.
long assetNumber(const std::filesystem::path& path) {
  // "IMG_0042.PNG" has 12 characters: the 4 after the prefix are the digits, giving 42. "IMG_.PNG"
  // leaves no digits and gives 0, and so does "IMG_0000.PNG", so number 0 is never listed as an
  // asset.
  std::string name = path.filename().string();
  if (!name.starts_with("IMG_") || !name.ends_with(".PNG")) return 0;
  std::string digits = name.substr(4, name.size() - 8);
  if (digits.empty() || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return 0;
  return std::stol(digits);
}

// Pads to at least four digits: 7 gives "IMG_0007.PNG", while 12345 gives "IMG_12345.PNG". Names
// therefore stop sorting as text after 9999, and assetPaths() sorts by number instead.
std::string assetName(long number) {
  char name[32];
  std::snprintf(name, sizeof name, "IMG_%04ld.PNG", number);
  return name;
}

}  // namespace

// The eventfd is non-blocking so that the watcher can read it on every turn, asked or not. If it
// cannot be made, wake_ is negative, which whenChangesTold() and watch() both test for.
PHPhotoLibrary::PHPhotoLibrary(Passkey)
    : queue_(DispatchQueue::serial("PHPhotoLibrary")), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

PHPhotoLibrary& PHPhotoLibrary::sharedPhotoLibrary() {
  // Never deleted: queued blocks and the detached watcher hold `this` until the process ends.
  static auto* library = new PHPhotoLibrary(Passkey{});
  return *library;
}

PHAuthorizationStatus PHPhotoLibrary::authorizationStatus() {
  return gStatus.load();
}

void PHPhotoLibrary::setAuthorizationStatus(PHAuthorizationStatus status) {
  gStatus.store(status);
}

// Returns the slot itself, so performChanges() can point it at its local vector for just as long
// as the change block runs. Being per thread, it stays null for code running on other threads
// meanwhile.
std::vector<std::shared_ptr<PHAssetChangeRequest>>*& PHPhotoLibrary::currentRequests() {
  thread_local std::vector<std::shared_ptr<PHAssetChangeRequest>>* requests = nullptr;
  return requests;
}

void PHPhotoLibrary::performChanges(std::function<void()> changes, Completion completion) {
  queue_->async([this, changes = std::move(changes), completion = std::move(completion)] {
    std::optional<Error> error;
    // The status is read when the block reaches the front of the queue, not when performChanges()
    // is called. Not determined and limited fall to the default and are carried out like
    // authorized.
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
        // Cleared before carryOut(), since the pointer must not outlive the local vector.
        currentRequests() = nullptr;
        error = carryOut(requests);
      }
    }
    if (completion) completion(!error, error);
  });
}

void PHPhotoLibrary::setAlbumFolder(std::optional<std::filesystem::path> folder) {
  std::lock_guard lock(gFolderMutex);
  gFolder = std::move(folder);
}

// Takes the first usable entry. With HOME=/home/u, the line XDG_PICTURES_DIR="$HOME/Pics" gives
// /home/u/Pics. A missing file yields no lines, so the result is then the Pictures folder under
// the home.
std::filesystem::path PHPhotoLibrary::userPicturesFolder() {
  const char* home = std::getenv("HOME");
  const std::filesystem::path homeFolder = home && *home ? home : "/";
  const char* config = std::getenv("XDG_CONFIG_HOME");
  const std::filesystem::path dirs =
      (config && *config ? std::filesystem::path(config) : homeFolder / ".config") /
      "user-dirs.dirs";
  std::ifstream in(dirs);
  std::string line;
  while (std::getline(in, line)) {
    const std::string key = "XDG_PICTURES_DIR=\"";
    if (!line.starts_with(key) || !line.ends_with("\"")) continue;
    std::string value = line.substr(key.size(), line.size() - key.size() - 1);
    if (value.starts_with("$HOME")) value = homeFolder.string() + value.substr(5);
    // Only an absolute folder other than the home itself, as the desktop's
    // own tools read it.
    if (!value.empty() && value.front() == '/' && std::filesystem::path(value) != homeFolder)
      return value;
  }
  return homeFolder / "Pictures";
}

std::filesystem::path PHPhotoLibrary::albumFolder() {
  std::filesystem::path folder = chosenFolder();
  std::error_code ignored;  // a folder that cannot be made fails the write
  std::filesystem::create_directories(folder, ignored);
  return folder;
}

void PHPhotoLibrary::registerChangeObserver(PHPhotoLibraryChangeObserver* observer) {
  if (!observer) return;
  bool start = false;
  {
    std::lock_guard lock(observersMutex_);
    if (std::find(observers_.begin(), observers_.end(), observer) == observers_.end()) {
      observers_.push_back(observer);
    }
    start = !watching_;
    // Set under the lock, so two threads registering at once start one watcher between them. It is
    // not reset when the last observer leaves; later registrations reuse the running thread.
    watching_ = true;
  }
  if (start) std::thread([this] { watch(); }).detach();
}

void PHPhotoLibrary::unregisterChangeObserver(PHPhotoLibraryChangeObserver* observer) {
  std::lock_guard lock(observersMutex_);
  std::erase(observers_, observer);
}

void PHPhotoLibrary::whenChangesTold(std::function<void()> done) {
  {
    std::lock_guard lock(observersMutex_);
    if (watching_ && wake_ >= 0) {
      waitingForTold_.push_back(std::move(done));
      // A moved-from std::function has no specified state, so it is emptied by hand for the test
      // below.
      done = nullptr;
    }
  }
  if (done) {
    done();
    return;
  }
  // Written after `done` is queued, so the woken watcher finds it. Several writes add up in the
  // eventfd and a single read clears them, which is enough because the whole list is taken at
  // once.
  const uint64_t one = 1;
  (void)!write(wake_, &one, sizeof one);
}

void PHPhotoLibrary::tellObservers() {
  // Held during the calls, so once unregisterChangeObserver() returns on another thread, that
  // observer is not being called. The mutex is not recursive: an observer must not register,
  // unregister or call whenChangesTold() from its callback.
  std::lock_guard lock(observersMutex_);
  const PHChange change;
  for (auto* observer : observers_) observer->photoLibraryDidChange(change);
}

// Watches the album folder and its sub-folders for the rest of the process,
// following a change of the folder itself.
void PHPhotoLibrary::watch() {
  const int fd = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
  if (fd < 0) return;
  constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_FROM |
                               IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ATTRIB;
  std::map<int, std::filesystem::path> watches;
  std::filesystem::path watched;
  // False while the folder is missing: it is looked for again each turn.
  bool topWatched = false;
  auto rewatch = [&] {
    for (const auto& [wd, path] : watches) inotify_rm_watch(fd, wd);
    watches.clear();
    watched = chosenFolder();
    // The folder is watched before it is listed, so a sub-folder made after the listing still
    // raises an event and leads to another rewatch.
    const int top = inotify_add_watch(fd, watched.c_str(), kEvents);
    topWatched = top >= 0;
    if (topWatched) watches[top] = watched;
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator(watched, code)) {
      std::error_code kind;
      // is_directory() follows links, hence the separate test that leaves linked folders out. Only
      // direct sub-folders are watched, not deeper ones.
      if (!entry.is_directory(kind) || entry.is_symlink(kind)) continue;
      const int wd = inotify_add_watch(fd, entry.path().c_str(), kEvents);
      if (wd >= 0) watches[wd] = entry.path();
    }
  };
  rewatch();
  alignas(inotify_event) char buffer[8192];
  for (;;) {
    pollfd waits[2] = {{fd, POLLIN, 0}, {wake_, POLLIN, 0}};
    // A chosen folder of its own is followed within half a second.
    poll(waits, wake_ >= 0 ? 2 : 1, 500);
    // Taken before the folder and the events are looked at: every change
    // made before they asked is read below.
    std::vector<std::function<void()>> waiting;
    {
      std::lock_guard lock(observersMutex_);
      waiting.swap(waitingForTold_);
    }
    uint64_t asked = 0;
    if (wake_ >= 0) (void)!read(wake_, &asked, sizeof asked);
    bool changed = false;
    bool folders = false;
    if (chosenFolder() != watched || !topWatched) {
      const auto before = watched;
      rewatch();
      // A new folder, or the missing one made again.
      changed = watched != before || topWatched;
    }
    ssize_t length;
    // One read can return several events, each a header followed by `len` bytes of name. The
    // descriptor is non-blocking, so the loop ends once the queue is drained.
    while ((length = read(fd, buffer, sizeof buffer)) > 0) {
      for (char* at = buffer; at < buffer + length;) {
        const auto* event = reinterpret_cast<const inotify_event*>(at);
        at += sizeof(inotify_event) + event->len;
        // The end of a watch given up by rewatch() is no change.
        if (!watches.count(event->wd)) continue;
        changed = true;
        // A sub-folder came, went or changed, or a watched folder itself is gone, so the set of
        // watches may be out of date. It is rebuilt once after the loop, however many such events
        // came.
        if (event->mask & (IN_ISDIR | IN_DELETE_SELF | IN_MOVE_SELF | IN_IGNORED)) folders = true;
      }
    }
    if (folders) rewatch();
    if (changed) tellObservers();
    // Run after the observers are told and without the lock, so `done` may itself register an
    // observer or ask to wait again.
    for (const auto& done : waiting) done();
  }
}

std::vector<std::filesystem::path> PHPhotoLibrary::assetPaths() const {
  // Shares the mutex with carryOut(), so a listing does not show a batch half written or half
  // taken back.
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
  // One past the highest number present: with IMG_0002 and IMG_0007 the next is 8, and gaps are
  // not filled. Other files count as 0 and an empty folder leaves 1.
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
      // If the third of three writes fails, the first two files are removed again, which keeps the
      // change all or none.
      for (const auto& done : written) std::filesystem::remove(done, ignored);
      return Error{kCocoaErrorDomain, kFileWriteUnknownError,
                   "The photo could not be written to " + folder.string() + "."};
    }
    written.push_back(path);
  }
  return std::nullopt;
}

}  // namespace platform
