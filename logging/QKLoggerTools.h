#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JsonFwd.h"

namespace platform {
class UIView;
class UIViewController;
}  // namespace platform

// The log viewer's small services: a text dump of a dictionary with its
// credentials masked, the app's and the device's facts, packing files into a
// zip archive, listing a folder and handing a file to the share sheet. Class
// operations only; the share sheet on the main thread.
class QKLoggerTools {
 public:
  static constexpr const char* kArchiveName = "log.zip";
  static constexpr const char* kMask = "******";

  // A text stays as it is; a dictionary gives one "key:value" line per
  // entry, in its order.
  static std::string toJsonStrWithDictionary(const Json& object);
  // Whether a user-defaults key holds a password, a session, a CSRF token,
  // a cookie or another access token.
  static bool isCredentialKey(const std::string& key);
  // A copy in which the value of every credential key is kMask, at every
  // depth: in dictionaries inside dictionaries and inside arrays.
  static Json maskedCredentials(const Json& value);
  static std::string getDocumentsPath();
  static std::string getAppInfo();
  static std::string getDeviceInfo();
  // Packs the files, each under its own file name, into a new kArchiveName
  // in Documents; unreadable files are left out. Answers the archive's path
  // whether packing succeeded or not.
  static std::string zipLogFilesWithFilesPath(const std::vector<std::string>& paths);
  // The folder's entries (not descending); none when it is no folder.
  static std::optional<std::vector<std::string>> filePathsFromFolder(const std::string& folder);
  // Presents the share sheet with the file, from the screen; on a pad it
  // points at the view.
  static void shareFileWithPath(const std::string& path,
                                platform::UIViewController& from,
                                const std::shared_ptr<platform::UIView>& sourceView);
  // The services the share sheet leaves out.
  static const std::vector<std::string>& excludedActivityTypes();
};
