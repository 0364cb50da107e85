#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/config/settings/QKSettingsStore.h"
#include "platform/foundation/Object.h"

class ErrorInfo;
class QKLoginUserManager;
namespace platform {
class UIImage;
}

// The launch (advertising) images the server publishes per system, language
// and screen size: downloaded ahead of time into "Documents/customLaunch",
// and at launch the one to show now, looked up in the bundle, then in that
// folder. One per process, main thread only.
class QKCustomLaunchManager : public platform::Object {
  QK_OBJECT(QKCustomLaunchManager)

 public:
  static constexpr const char* kNoImageCode = "99999";
  static constexpr const char* kFolderName = "customLaunch";

  using Completion = std::function<void(bool success,
                                        const std::shared_ptr<ErrorInfo>& error,
                                        const std::shared_ptr<platform::UIImage>& image)>;

  static QKCustomLaunchManager& shareInstance();
  // The login user manager's set-up caches the images through this one:
  // the wiring, on the manager the root made.
  static void installSources(QKLoginUserManager& loginUserManager);

  // Completes once, on the main queue.
  void requestCurrentLaunchImageWithCompletion(Completion completion);
  // Downloads the published images the folder does not hold yet.
  void cacheLaunchImage();

  // "qk_<language>_<resolution>_": "zh" for both Chinese scripts, "en"
  // otherwise; "1242*2688" on a phone with a bottom safe area, else
  // "1242*2208".
  static std::string fileNamePrefix();
  static std::string languageCode();
  static std::string resolution();
  static std::filesystem::path folder();

  // The server's name made a file name of the folder: none for a name that
  // is empty, holds "/", "\", ".." or NUL, or starts with a dot.
  static std::optional<std::string> safeFileName(const std::string& publishedName);

  // One download into the folder: nothing when the file is there already;
  // the bytes go to a temporary file renamed into place, so that a failed
  // or cut download leaves no file behind.
  void _downloadImage(const std::string& url, const std::string& name);
};

// The older lookup of a custom image by the name under
// "kCustomLaunchImageName", in "Documents/customImage".
namespace QKAuthorizeHelper {
inline constexpr const char* kCustomLaunchImageNameKey = QKSettingsStore::kCustomLaunchImageNameKey;
std::shared_ptr<platform::UIImage> customLaunchImage(QKSettingsStore& settings);
}  // namespace QKAuthorizeHelper
