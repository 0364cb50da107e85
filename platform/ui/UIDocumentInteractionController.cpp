/*
 * Offers a file URL through an action sheet and, on the tap, passes its path to an installed
 * opener or to xdg-open. The sheet's action calls handOver, whose answer is stored in lastOpened
 * and, when false, leads to the alert of sayNotOpened. The opener, the paths handed over and the
 * last answer are function statics shared by the whole process, not members, so resetForTesting
 * has to clear them between tests. The sheet and the alert belong to the controller that made
 * them, and both go up from the screen that presenter finds.
 */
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

// An empty function means that no opener is installed; handOver tests for that before it looks for
// xdg-open.
UIDocumentInteractionController::Opener& opener() {
  static UIDocumentInteractionController::Opener installed;
  return installed;
}
std::vector<std::string>& handedOver() {
  static std::vector<std::string> paths;
  return paths;
}
// Has three states: empty while no answer is known, then true or false.
std::optional<bool>& lastOpened() {
  static std::optional<bool> opened;
  return opened;
}

// Commands end their output with a newline, which would spoil the next argument or file name:
// "text/plain\n" becomes "text/plain". Leading blanks stay.
std::string trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

// A variable that is set but empty counts as no display.
bool hasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x && *x) || (wayland && *wayland);
}

// The Name= of a desktop entry in the data folders; none without one.
std::optional<std::string> desktopEntryName(const std::string& entry) {
  // The entry is appended to folder paths below, so a slash in it could lead out of the
  // applications folders.
  if (entry.empty() || entry.find('/') != std::string::npos) return std::nullopt;
  std::vector<std::string> folders;
  const char* home = std::getenv("XDG_DATA_HOME");
  // The user's own folder goes first, so its entry wins over a system one of the same name.
  if (home && *home) folders.emplace_back(home);
  else if (const char* user = std::getenv("HOME")) folders.push_back(std::string(user) + "/.local/share");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::string list = dirs && *dirs ? dirs : "/usr/local/share:/usr/share";
  size_t start = 0;
  // For "/a:/b" the first round pushes "/a" and sets start to 3; the second finds no colon, pushes
  // "/b" and stops.
  while (start <= list.size()) {
    const size_t colon = list.find(':', start);
    folders.push_back(list.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  for (const auto& folder : folders) {
    std::ifstream in(folder + "/applications/" + entry);
    std::string line;
    // A folder without the entry gives a failed stream and the search moves on. Only an
    // untranslated name matches, since "Name[de]=" has a bracket where the equals sign must be.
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

// Also true for a path that cannot be examined and for anything but a regular file, so callers
// refuse missing files and folders with this one test.
bool UIDocumentInteractionController::isRunnableFile(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return true;  // nothing to hand over
  if (!S_ISREG(info.st_mode)) return true;
  // One execute bit for anybody is enough: mode 0644 passes on to the extension test, 0744 is
  // refused.
  if (info.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) return true;
  std::string extension = std::filesystem::path(path).extension().string();
  // The cast matters because tolower is undefined for negative values, which a plain char may hold
  // for non-ASCII bytes.
  for (auto& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".desktop";
}

// Works in three steps: file to MIME type, type to desktop entry, entry to its Name= line. A step
// that fails or prints nothing ends the search with no name.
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
  // Keeps the first of several entries: "a.desktop;b.desktop" gives "a.desktop". Without a
  // semicolon, find returns npos and the whole text is kept.
  return desktopEntryName(name.substr(0, name.find(';')));
}

// Returns the opener that was installed before, so a caller can put it back later.
UIDocumentInteractionController::Opener UIDocumentInteractionController::setOpener(Opener o) {
  return std::exchange(opener(), std::move(o));
}

const std::vector<std::string>& UIDocumentInteractionController::handedOverPaths() {
  return handedOver();
}

std::optional<bool> UIDocumentInteractionController::lastHandOverOpened() { return lastOpened(); }

void UIDocumentInteractionController::resetForTesting() {
  opener() = nullptr;
  handedOver().clear();
  lastOpened().reset();
}

// The file is examined again because it may have changed while the sheet was up. A refused file is
// not recorded; one that passes is recorded before anything tries to open it, so the list also
// holds failed attempts. With an opener, or without a program to run, done is called before this
// returns.
void UIDocumentInteractionController::handOver(const std::string& path, std::function<void(bool)> done) {
  if (isRunnableFile(path)) return done(false);
  handedOver().push_back(path);
  if (opener()) return done(opener()(path));
  auto program = hasDisplay() ? Subprocess::findProgram("xdg-open") : std::nullopt;
  if (!program) return done(false);
  // xdg-open returns once the application has started, and fails when the
  // desktop has none for the type; off the main queue.
  DispatchQueue::global().async([program = *program, path, done = std::move(done)] {
    using namespace std::chrono_literals;
    // The path is an argument of its own, so spaces or quotes in it need no escaping. An exit
    // status other than 0 counts as not opened.
    const bool opened = Subprocess::run({program, path}, 30s).exitCode == 0;
    DispatchQueue::main().async([done, opened] { done(opened); });
  });
}

std::shared_ptr<UIViewController> UIDocumentInteractionController::presenter() const {
  std::shared_ptr<UIViewController> from;
  if (auto delegate = delegate_.lock()) from = delegate->documentInteractionControllerViewControllerForPreview(
      const_cast<UIDocumentInteractionController&>(*this));
  if (!from) {
    auto window = UIApplication::sharedApplication().keyWindow();
    from = window ? window->rootViewController() : nullptr;
  }
  if (!from) return nullptr;
  // Climbs to the topmost presented screen, so that the sheet or alert appears above whatever is
  // already shown.
  while (auto presented = from->presentedViewController()) {
    // A controller that reports itself as presented would keep this loop going for ever.
    if (presented == from) break;
    from = presented;
  }
  return from;
}

void UIDocumentInteractionController::sayNotOpened(const std::string& name) {
  failure_ = UIAlertController::alertControllerWithTitle(
      "\u201C" + name + "\u201D could not be opened",
      "No application on this computer opens files of this type.", UIAlertControllerStyle::Alert);
  failure_->addAction(UIAlertAction::actionWithTitle("OK", UIAlertActionStyle::Cancel, nullptr));
  if (auto from = presenter()) from->presentViewController(failure_, true);
}

bool UIDocumentInteractionController::presentOpenInMenuFromRect(const CGRect&,
                                                                const std::shared_ptr<UIView>&,
                                                                bool animated) {
  if (!url_ || !url_->isFileURL()) return false;
  const std::string path = url_->path().value_or("");
  if (path.empty() || isRunnableFile(path)) return false;
  // The name only changes the title; a file without a known application is still offered.
  const auto application = defaultApplicationNameForFile(path);
  const std::string name = std::filesystem::path(path).filename().string();
  menu_ = UIAlertController::alertControllerWithTitle(name, "", UIAlertControllerStyle::ActionSheet);
  const std::string title =
      application ? "Open with " + *application : std::string("Open with the default application");
  // The controller owns the menu, which holds this action; a strong capture would make a cycle
  // that keeps them all alive.
  std::weak_ptr<UIDocumentInteractionController> weak = sharedAs<UIDocumentInteractionController>();
  menu_->addAction(UIAlertAction::actionWithTitle(
      title, UIAlertActionStyle::Default, [weak, path, name](const std::shared_ptr<UIAlertAction>&) {
        // Forgets the previous answer first, so that a value found later belongs to this tap.
        lastOpened().reset();
        handOver(path, [weak, name](bool opened) {
          lastOpened() = opened;
          // The answer is stored even when the controller has gone meanwhile; only the alert needs
          // it.
          auto self = weak.lock();
          if (!opened && self) self->sayNotOpened(name);
        });
      }));
  menu_->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::Cancel, nullptr));
  auto from = presenter();
  if (!from) return false;
  from->presentViewController(menu_, animated);
  return true;
}

QK_CLASS(UIDocumentInteractionController, Object);

}  // namespace platform
