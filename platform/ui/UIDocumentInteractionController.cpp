#include "platform/ui/UIDocumentInteractionController.h"

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Subprocess.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"

namespace platform {

namespace {

UIDocumentInteractionController::Opener& opener() {
  static UIDocumentInteractionController::Opener installed;
  return installed;
}
std::vector<std::string>& handedOver() {
  static std::vector<std::string> paths;
  return paths;
}

std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// The Name= of a desktop entry in the data folders; none without one.
std::optional<std::string> desktopEntryName(const std::string& entry) {
  if (entry.empty() || entry.find('/') != std::string::npos) return std::nullopt;
  std::vector<std::string> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  if (home && *home) folders.emplace_back(home);
  else if (const char* user = std::getenv("HOME")) folders.push_back(std::string(user) + "/.local/share");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  size_t start = 0;
  while (start <= list.size()) {
    const size_t colon = list.find(':', start);
    folders.push_back(list.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  for (const auto& folder : folders) {
    std::ifstream in(folder + "/applications/" + entry);
    std::string line;
    while (in && std::getline(in, line)) {
      if (line.rfind("Name=", 0) == 0) return trimmed(line.substr(5));
    }
  }
  return std::nullopt;
}

}  // namespace

std::shared_ptr<UIDocumentInteractionController>
UIDocumentInteractionController::interactionControllerWithURL(std::shared_ptr<NSURL> url) {
  auto controller = std::make_shared<UIDocumentInteractionController>();
  controller->setURL(std::move(url));
  return controller;
}

bool UIDocumentInteractionController::isRunnableFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return true;  // nothing to hand over
  if (!S_ISREG(info.st_mode)) return true;
  if (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return true;
  std::string extension = std::filesystem::path(path).extension().string();
  for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".desktop";
}

std::optional<std::string> UIDocumentInteractionController::defaultApplicationNameForFile(
    const std::string& path) {
  auto mime = Subprocess::findProgram("xdg-mime");
  if (!mime) return std::nullopt;
  using namespace std::chrono_literals;
  const auto type = Subprocess::run({*mime, "query", "filetype", path}, 5s);
  const std::string kind = trimmed(type.output);
  if (type.exitCode != 0 || kind.empty()) return std::nullopt;
  const auto entry = Subprocess::run({*mime, "query", "default", kind}, 5s);
  const std::string name = trimmed(entry.output);
  if (entry.exitCode != 0 || name.empty()) return std::nullopt;
  return desktopEntryName(name.substr(0, name.find(';')));
}

UIDocumentInteractionController::Opener UIDocumentInteractionController::setOpener(Opener o) {
  return std::exchange(opener(), std::move(o));
}

const std::vector<std::string>& UIDocumentInteractionController::handedOverPaths() {
  return handedOver();
}

void UIDocumentInteractionController::resetForTesting() {
  opener() = nullptr;
  handedOver().clear();
}

bool UIDocumentInteractionController::handOver(const std::string& path) {
  if (isRunnableFile(path)) return false;
  handedOver().push_back(path);
  if (opener()) return opener()(path);
  if (!hasDisplay()) return false;
  auto program = Subprocess::findProgram("xdg-open");
  if (!program) return false;
  // xdg-open returns once the application has started; off the main queue.
  DispatchQueue::global().async([program = *program, path] {
    using namespace std::chrono_literals;
    (void)Subprocess::run({program, path}, 30s);
  });
  return true;
}

bool UIDocumentInteractionController::presentOpenInMenuFromRect(const CGRect&,
                                                                const std::shared_ptr<UIView>&,
                                                                bool animated) {
  if (!url_ || !url_->isFileURL()) return false;
  const std::string path = url_->path().value_or("");
  if (path.empty() || isRunnableFile(path)) return false;
  const auto application = defaultApplicationNameForFile(path);
  const std::string name = std::filesystem::path(path).filename().string();
  menu_ = UIAlertController::alertControllerWithTitle(name, "", UIAlertControllerStyle::ActionSheet);
  const std::string title =
      application ? "Open with " + *application : std::string("Open with the default application");
  menu_->addAction(UIAlertAction::actionWithTitle(title, UIAlertActionStyle::Default,
                                                  [path](const std::shared_ptr<UIAlertAction>&) { (void)handOver(path); }));
  menu_->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::Cancel, nullptr));
  std::shared_ptr<UIViewController> from;
  if (auto delegate = delegate_.lock()) from = delegate->documentInteractionControllerViewControllerForPreview(*this);
  if (!from) {
    auto window = UIApplication::sharedApplication().keyWindow();
    from = window ? window->rootViewController() : nullptr;
  }
  if (!from) return false;
  while (auto presented = from->presentedViewController()) {
    if (presented == from) break;
    from = presented;
  }
  from->presentViewController(menu_, animated);
  return true;
}

QK_CLASS(UIDocumentInteractionController, Object);

}  // namespace platform
