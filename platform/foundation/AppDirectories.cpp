#include "platform/foundation/AppDirectories.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

namespace platform {

namespace {

std::mutex gMutex;
std::optional<std::filesystem::path> gHome;

std::filesystem::path made(std::filesystem::path folder) {
  std::error_code ignored;  // a folder that cannot be made fails where it is used
  std::filesystem::create_directories(folder, ignored);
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

std::filesystem::path AppDirectories::defaultHome() {
  if (const char* home = std::getenv("VANTORHALVEX_HOME"); home && *home) return home;
  if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data) {
    return std::filesystem::path(data) / "vantorhalvex";
  }
  const char* user = std::getenv("HOME");
  return std::filesystem::path(user && *user ? user : ".") / ".local" / "share" / "vantorhalvex";
}

}  // namespace platform
