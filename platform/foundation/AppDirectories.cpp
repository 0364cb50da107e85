/*
 * Works out where the app's home lies and hands out the folders under it, making each one when
 * asked for. The folder getters go through home(), which takes the location from homeLocation()
 * and creates it. keepPrivate() covers what the process makes later, makeHomePrivate() what is
 * already on disk.
 */
#include "platform/foundation/AppDirectories.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

namespace platform {

namespace {

// Guards gHome. homeLocation() returns a copy, so the disk is touched without holding the lock.
std::mutex gMutex;
std::optional<std::filesystem::path> gHome;

constexpr auto kFolderMode = std::filesystem::perms::owner_all;
constexpr auto kFileMode = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

std::filesystem::path made(std::filesystem::path folder) {
  std::error_code ignored;  // a folder that cannot be made fails where it is used
  // True just when a folder was created, so an existing one keeps its mode here.
  if (std::filesystem::create_directories(folder, ignored)) {
    std::filesystem::permissions(folder, kFolderMode, ignored);
  }
  return folder;
}

}  // namespace

void AppDirectories::setHome(std::filesystem::path home) {
  std::lock_guard lock(gMutex);
  gHome = std::move(home);
}

std::filesystem::path AppDirectories::home() {
  return made(homeLocation());
}

std::filesystem::path AppDirectories::homeLocation() {
  std::lock_guard lock(gMutex);
  // The default is worked out once; later changes to the environment have no effect.
  if (!gHome) gHome = defaultHome();
  return *gHome;
}

std::filesystem::path AppDirectories::documents() {
  return made(home() / "Documents");
}

std::filesystem::path AppDirectories::library() {
  return made(home() / "Library");
}

std::filesystem::path AppDirectories::applicationSupport() {
  return made(home() / "Library" / "Application Support");
}

std::filesystem::path AppDirectories::caches() {
  return made(home() / "Library" / "Caches");
}

std::filesystem::path AppDirectories::tmp() {
  return made(home() / "tmp");
}

void AppDirectories::keepPrivate() {
  ::umask(S_IRWXG | S_IRWXO);
}

void AppDirectories::makeHomePrivate() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path root = homeLocation();
  // A missing home is left for first use. A home that is itself a link is left too, as its status
  // is not followed.
  if (!fs::is_directory(fs::symlink_status(root, error))) return;
  // Once set right, the home stays so (the process makes only private
  // files): later starts skip the walk over every download.
  const fs::path done = root / "Library" / ".home-made-private";
  if (fs::exists(fs::symlink_status(done, error))) return;
  fs::permissions(root, kFolderMode, error);
  // A walk that fails half way leaves the rest to the next start.
  for (fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error), end;
       !error && it != end; it.increment(error)) {
    const fs::file_status status = it->symlink_status(error);
    if (error) break;
    // A folder gets its mode before the iterator steps into it. A link matches neither branch and
    // stays untouched.
    if (fs::is_directory(status)) {
      if ((status.permissions() & fs::perms::all) != kFolderMode) {
        fs::permissions(it->path(), kFolderMode, error);
      }
    } else if (fs::is_regular_file(status)) {
      if ((status.permissions() & fs::perms::all) != kFileMode) {
        fs::permissions(it->path(), kFileMode, error);
      }
    }
    error.clear();
  }
  // The marker is empty, as its existence is all that counts. A walk cut short leaves none, so the
  // next start walks again.
  if (!error) {
    fs::create_directories(done.parent_path(), error);
    if (const int fd = ::open(done.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600); fd >= 0) ::close(fd);
  }
}

std::filesystem::path AppDirectories::defaultHome() {
  // A variable set to "" counts as unset.
  if (const char* home = std::getenv("VANTORHALVEX_HOME"); home && *home) return home;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    return std::filesystem::path(data) / "vantorhalvex";
  }
  const char* user = std::getenv("HOME");
  return std::filesystem::path(user && *user ? user : ".") / ".local" / "share" / "vantorhalvex";
}

}  // namespace platform
