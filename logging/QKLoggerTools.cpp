#include "logging/QKLoggerTools.h"

#include <minizip/zip.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/HostInfo.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UIActivityViewController.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UIViewController.h"

namespace fs = std::filesystem;

namespace {

// Keys that hold credentials whatever their name says.
constexpr const char* kCredentialKeys[] = {
    "sessionID",
    "KCsrfString",
    "KOfflineSessionID",
    "QKShareCookieKeyValuesKey",
    "KAutoLoginSession",
};

// Words that mark a key as holding a credential, matched in any case.
constexpr const char* kCredentialWords[] = {
    "password", "passwd", "pwd", "token", "session", "csrf", "cookie", "secret", "credential",
};

std::string lowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

std::string description(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  return value.dump();
}

std::string infoText(const char* key) {
  auto value = platform::NSBundle::mainBundle()->objectForInfoDictionaryKey(key);
  return value ? description(*value) : "(null)";
}

// Adds one file to the archive; false when it could not be read whole.
bool addFile(zipFile archive, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::error_code error;
  if (!in || !fs::is_regular_file(path, error)) return false;
  std::string name = fs::path(path).filename().string();
  zip_fileinfo info{};
  if (zipOpenNewFileInZip64(archive, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                            Z_DEFLATED, Z_DEFAULT_COMPRESSION, 1) != ZIP_OK) {
    return false;
  }
  char buffer[64 * 1024];
  bool ok = true;
  while (in) {
    in.read(buffer, sizeof buffer);
    auto count = static_cast<unsigned>(in.gcount());
    if (count > 0 && zipWriteInFileInZip(archive, buffer, count) != ZIP_OK) {
      ok = false;
      break;
    }
  }
  if (in.bad()) ok = false;
  return zipCloseFileInZip(archive) == ZIP_OK && ok;
}

}  // namespace

std::string QKLoggerTools::toJsonStrWithDictionary(const Json& object) {
  if (object.is_string()) return object.get<std::string>();
  std::string text;
  if (!object.is_object()) return text;
  for (const auto& [key, value] : object.items()) {
    text += key + ":" + description(value) + "\n";
  }
  return text;
}

bool QKLoggerTools::isCredentialKey(const std::string& key) {
  for (const char* k : kCredentialKeys) {
    if (key == k) return true;
  }
  std::string lower = lowered(key);
  for (const char* word : kCredentialWords) {
    if (lower.find(word) != std::string::npos) return true;
  }
  return false;
}

namespace {

// Stored values nest (a list of accounts, a dictionary per server), and a
// credential three levels down is as secret as one at the top.
void maskInPlace(Json& value) {
  if (value.is_object()) {
    for (auto& [key, inner] : value.items()) {
      if (QKLoggerTools::isCredentialKey(key)) {
        inner = QKLoggerTools::kMask;
      } else {
        maskInPlace(inner);
      }
    }
  } else if (value.is_array()) {
    for (auto& inner : value) maskInPlace(inner);
  }
}

}  // namespace

Json QKLoggerTools::maskedCredentials(const Json& value) {
  Json masked = value;
  maskInPlace(masked);
  return masked;
}

std::string QKLoggerTools::getDocumentsPath() {
  return platform::AppDirectories::documents().string();
}

std::string QKLoggerTools::getAppInfo() {
  auto identifier = platform::NSBundle::mainBundle()->bundleIdentifier();
  return "Name:" + infoText("CFBundleDisplayName") +
         "\nAppVersion:" + infoText("CFBundleShortVersionString") +
         "\nBuildNo:" + infoText("CFBundleVersion") +
         "\nBundleID:" + identifier.value_or("(null)") + "\n";
}

std::string QKLoggerTools::getDeviceInfo() {
  return "iOSVersion:" + platform::UIDevice::currentDevice().systemVersion() +
         "\nPhoneType:" + platform::HostInfo::machineModel().value_or("(null)");
}

std::string QKLoggerTools::zipLogFilesWithFilesPath(const std::vector<std::string>& paths) {
  std::string archivePath = (fs::path(getDocumentsPath()) / kArchiveName).string();
  std::error_code error;
  fs::remove(archivePath, error);
  zipFile archive = zipOpen64(archivePath.c_str(), APPEND_STATUS_CREATE);
  if (!archive) return archivePath;
  for (const auto& path : paths) addFile(archive, path);
  zipClose(archive, nullptr);
  return archivePath;
}

std::optional<std::vector<std::string>> QKLoggerTools::filePathsFromFolder(
    const std::string& folder) {
  std::error_code error;
  if (!fs::is_directory(folder, error)) return std::nullopt;
  std::vector<std::string> paths;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    paths.push_back((fs::path(folder) / it->path().filename()).string());
  }
  return paths;
}

const std::vector<std::string>& QKLoggerTools::excludedActivityTypes() {
  static const std::vector<std::string> types = {
      platform::UIActivityTypePostToTwitter,    platform::UIActivityTypePostToFacebook,
      platform::UIActivityTypePostToWeibo,      platform::UIActivityTypeMessage,
      platform::UIActivityTypeMail,             platform::UIActivityTypePrint,
      platform::UIActivityTypeCopyToPasteboard, platform::UIActivityTypeAssignToContact,
      platform::UIActivityTypeSaveToCameraRoll, platform::UIActivityTypeAddToReadingList,
      platform::UIActivityTypePostToFlickr,     platform::UIActivityTypePostToVimeo,
      platform::UIActivityTypePostToTencentWeibo,
  };
  return types;
}

void QKLoggerTools::shareFileWithPath(const std::string& path,
                                      platform::UIViewController& from,
                                      const std::shared_ptr<platform::UIView>& sourceView) {
  auto sheet = std::make_shared<platform::UIActivityViewController>(
      std::vector<std::shared_ptr<platform::NSURL>>{platform::NSURL::fileURLWithPath(path)});
  sheet->setExcludedActivityTypes(excludedActivityTypes());
  if (platform::UIDevice::currentDevice().model() == "iPad" &&
      sheet->popoverPresentationController()) {
    sheet->popoverPresentationController()->setSourceView(sourceView);
  }
  from.presentViewController(sheet, true);
}
