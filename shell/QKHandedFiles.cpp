/*
 * Takes file paths, rejects the unusable ones with a toast, and has the rest copied in the
 * background. The finished copies gather in waiting_, which survives until the upload screen has
 * accepted them. presentIfReady is tried both when a copy batch ends and when the home screen
 * appears, so either event may come last.
 */
#include "shell/QKHandedFiles.h"

#include <unistd.h>

#include <filesystem>

#include "account/session/QKLoginUserState.h"
#include "app/framework/QKMediator.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSURL.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "server/api/QKNetWork.h"
#include "shell/QKDocumentBrowserViewController.h"
#include "shell/QKHomeViewController.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKHandedFiles, platform::Object);

QKHandedFiles& QKHandedFiles::sharedInstance() {
  static auto* instance = new QKHandedFiles(nullptr);  // lives for the whole run
  return *instance;
}

// The error_code overload keeps a bad path from throwing. Existence is tested before type, so a
// folder gives "not a regular file" and an absent path "missing".
std::optional<std::string> QKHandedFiles::problemWithPath(const std::string& path) {
  if (path.empty()) return "no path";
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return "missing";
  if (!std::filesystem::is_regular_file(status)) return "not a regular file";
  if (::access(path.c_str(), R_OK) != 0) return "unreadable";
  return std::nullopt;
}

void QKHandedFiles::handFiles(const std::vector<std::string>& paths) {
  std::vector<std::shared_ptr<platform::NSURL>> urls;
  for (const auto& path : paths) {
    if (problemWithPath(path)) {
      // A path ending in a slash, such as "docs/", has an empty filename; the toast then shows the
      // whole path.
      const std::string name = std::filesystem::path(path).filename().string();
      QKHUDHelper::showToastWithMessage(QKUnity::stringWithObjectFormat(
          QKUnity::getLocalizedString(std::string(kUnusableFileKey)), name.empty() ? path : name));
      continue;
    }
    urls.push_back(platform::NSURL::fileURLWithPath(path));
  }
  if (urls.empty()) return;
  // Copied in the background; the upload screen waits for the copies.
  QKPickedDocumentCopier::copyShowingProgress(
      std::move(urls), (platform::AppDirectories::documents() / "uploadTemp").string(),
      [](QKPickedDocuments copied) {
        auto& self = sharedInstance();
        if (copied.filePathArr.empty()) return;
        // Appended, not assigned: a batch of three finishing while two copies still wait leaves
        // five, with the sizes summed to match.
        self.waiting_.filePathArr.insert(self.waiting_.filePathArr.end(), copied.filePathArr.begin(),
                                         copied.filePathArr.end());
        self.waiting_.fileSizes += copied.fileSizes;
        self.presentIfReady();
      });
}

void QKHandedFiles::presentIfReady() {
  if (waiting_.filePathArr.empty()) return;
  // The home screen shows only once signed in; a guest has no folder to
  // upload into, a refused session none it may use.
  const auto state = userSession().loginState();
  if (state == QKLoginUserState::kLoginStateGuest || state == QKLoginUserState::kLoginStateRefused)
    return;
  auto window = QKMediator::sharedInstance().navigator().appWindow();
  if (!window) window = platform::UIApplication::sharedApplication().keyWindow();
  if (!window || !std::dynamic_pointer_cast<QKHomeViewController>(window->rootViewController()))
    return;
  // The list is cleared only after the upload screen was presented. On failure the copies stay for
  // the next call.
  if (!QKDocumentBrowserViewController::presentUploadScreen(nullptr, waiting_)) return;
  waiting_ = {};
}
