/*
 * Handles local files and the app's surroundings: it creates files and folders, checks hashes,
 * notices the first launch, reads a proposed server address from the settings bundle and passes on
 * the network state. Writing the log builds on createFile, which builds on createDir, and these
 * two leave what already exists alone. The first launch has two independent records, one in the
 * preferences and one in a file under the home folder, so losing one of them does not look like a
 * new installation.
 */
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string_view>
#include <system_error>

#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPropertyListSerialization.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/NetworkReachabilityMonitor.h"

namespace {

namespace fs = std::filesystem;
using platform::NSFileManager;

// The platform's last path component: a trailing "/" is dropped, then what
// follows the last "/".
std::string_view lastPathComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // A lone "/" is its own name; the cut below would leave nothing of it.
  if (path == "/") return path;
  // Without a "/" rfind returns npos, and npos + 1 wraps to 0, so the whole path is the name.
  return path.substr(path.rfind('/') + 1);
}

fs::path home() {
  return platform::AppDirectories::home();
}

}  // namespace

std::optional<std::string> QKUnity::convertUniqueKey(const std::string& text) {
  return qk_toMD5(text);
}

std::string QKUnity::fileNameFormat(const std::string& text) {
  // Gives the text between the first and second separator, the rest if there is no second, or the
  // whole text if there is none. "cameraimage:/tmp/shot.jpg:extra" gives "/tmp/shot.jpg". The
  // result is a view into text, so the callers copy it into a string.
  auto between = [&](char separator) {
    size_t first = text.find(separator);
    if (first == std::string::npos) return std::string_view(text);
    std::string_view rest = std::string_view(text).substr(first + 1);
    return rest.substr(0, rest.find(separator));
  };
  if (text.find("assets-library") != std::string::npos && text.find('+') != std::string::npos) {
    return std::string(lastPathComponent(between('+')));
  }
  if (text.find("cameraimage") != std::string::npos) {
    return std::string(lastPathComponent(between(':')));
  }
  return std::string(lastPathComponent(text));
}

bool QKUnity::fileExist(const std::string& path) {
  return NSFileManager::defaultManager().fileExistsAtPath(path);
}

bool QKUnity::isExistFile(const std::string& path, bool /*isDir*/) {
  return fileExist(path);
}

void QKUnity::createDir(const std::string& path) {
  if (fileExist(path)) return;
  NSFileManager::defaultManager().createDirectoryAtPath(path, true);
}

void QKUnity::createFile(const std::string& path) {
  // The folder must exist before the file can. The check that follows keeps the contents of an
  // existing file, which creating it again would empty.
  createDir(fs::path(path).parent_path().string());
  if (fileExist(path)) return;
  NSFileManager::defaultManager().createFileAtPath(path, {});
}

void QKUnity::writeLog(const std::optional<std::string>& text) {
  if (!text || text->empty()) return;
  std::string path = (home() / kLogFile).string();
  createFile(path);
  // Replaced whole, so no bytes of a longer earlier text stay behind.
  NSFileManager::defaultManager().createFileAtPath(
      path, std::vector<uint8_t>(text->begin(), text->end()));
}

// The comparison is exact, so hash must have the spelling that createFileHash gives, letter case
// included. An empty local hash is refused first, otherwise it would match an empty argument.
bool QKUnity::hashContrast(const std::string& hash, const std::string& path) {
  if (!fileExist(path)) return false;
  std::string local = QKUtil::createFileHash(path);
  return !local.empty() && local == hash;
}

bool QKUnity::isFirstUse() {
  // Looking and recording must be one step: when several threads ask at once on a new
  // installation, one gets true and the others find its record.
  static std::mutex mutex;
  std::lock_guard lock(mutex);
  const fs::path record = home() / kFirstUseRecordFile;
  // With an error_code these calls report a failure instead of throwing. symlink_status then
  // returns a type other than not_found, and it looks at a link itself, so a dangling link counts
  // as a record too.
  std::error_code error;
  // Anything at the path records a use; a path that cannot be looked at
  // counts as one too, so that doubt never starts the installation afresh.
  const bool recorded = fs::symlink_status(record, error).type() != fs::file_type::not_found;
  const bool inPreferences = QKUserDefaults::qk_boolForKey(kIsFirstUseKey);
  // Each record is restored when it is missing, even if the other exists, so a later loss of
  // either one is still covered.
  if (!inPreferences) QKUserDefaults::qk_setString("1", kIsFirstUseKey);
  if (!recorded) {
    fs::create_directories(record.parent_path(), error);
    static constexpr uint8_t kUsed[] = {'1'};
    (void)platform::writeFileAtomically(record, kUsed, sizeof kUsed);
  }
  // Both values were read before the writes above, so true means that neither record existed on
  // entry.
  return !recorded && !inPreferences;
}

// Looks through the PreferenceSpecifiers of Root.plist for the entry with the server address
// title. A missing bundle, an unreadable file or an unexpected shape leads to the fallback, which
// may itself be empty.
std::optional<std::string> QKUnity::getHost(const std::optional<std::string>& fallback) {
  std::optional<std::string> settings =
      platform::NSBundle::mainBundle()->pathForResource("Settings", "bundle");
  if (!settings) return fallback;
  std::optional<std::vector<uint8_t>> data =
      NSFileManager::defaultManager().contentsAtPath(*settings + "/Root.plist");
  std::optional<Json> root =
      data ? platform::NSPropertyListSerialization::propertyListWithData(*data) : std::nullopt;
  if (!root || !root->is_object()) return fallback;
  auto specifiers = root->find("PreferenceSpecifiers");
  if (specifiers == root->end() || !specifiers->is_array()) return fallback;
  for (const Json& entry : *specifiers) {
    if (!entry.is_object()) continue;
    auto title = entry.find("Title");
    if (title == entry.end() || !title->is_string() || *title != kServerAddressSettingTitle) {
      continue;
    }
    auto value = entry.find("DefaultValue");
    // A titled entry without a default value does not end the search, so a later entry with the
    // same title can still supply one.
    if (value != entry.end()) return qk_safeStringWithAnyValue(*value);
  }
  return fallback;
}

bool QKUnity::isNetworkReachableViaWWAN() {
  return platform::NetworkReachabilityMonitor::sharedMonitor().isReachableViaWWAN();
}

bool QKUnity::isNetworkReachableViaWIFI() {
  return platform::NetworkReachabilityMonitor::sharedMonitor().isReachableViaWiFi();
}
