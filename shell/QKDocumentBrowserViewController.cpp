#include "shell/QKDocumentBrowserViewController.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKFileHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKDocumentBrowserViewController, platform::UIDocumentBrowserViewController);

namespace {

// A folder name no earlier pick has used in this run or a past one.
std::string freshPickFolder() {
  static std::atomic<uint64_t> next{0};
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(now).count()) + "-" +
         std::to_string(next++);
}

std::optional<std::vector<uint8_t>> readWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return data;
}

// "name.ext", then "name (2).ext", "name (3).ext"... within one pick.
std::string uniqueName(const std::string& name, std::set<std::string>& taken) {
  if (taken.insert(name).second) return name;
  const auto dot = name.find_last_of('.');
  const std::string stem = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  const std::string ext = dot == std::string::npos || dot == 0 ? "" : name.substr(dot);
  for (int n = 2;; ++n) {
    std::string candidate = stem + " (" + std::to_string(n) + ")" + ext;
    if (taken.insert(candidate).second) return candidate;
  }
}

}  // namespace

QKPickedDocuments QKDocumentBrowserViewController::copyPickedDocuments(
    const std::vector<std::shared_ptr<platform::NSURL>>& urls, const std::string& uploadTemp) {
  QKPickedDocuments picked;
  const std::filesystem::path folder = std::filesystem::path(uploadTemp) / freshPickFolder();
  std::set<std::string> sources;
  std::set<std::string> names;
  for (const auto& url : urls) {
    if (!url || !url->isFileURL()) continue;
    const auto source = url->path();
    if (!source || source->empty()) continue;
    std::error_code ignored;
    const auto canonical = std::filesystem::weakly_canonical(*source, ignored).string();
    // The same document picked twice is uploaded once.
    if (!sources.insert(canonical.empty() ? *source : canonical).second) continue;
    auto data = readWhole(*source);
    if (!data) continue;
    const std::string name = std::filesystem::path(*source).filename().string();
    if (name.empty() || name == "." || name == "..") continue;
    const auto destination = (folder / uniqueName(name, names)).string();
    const uint64_t length = data->size();
    if (!QKFileHelper::writeFileAtPath(destination, platform::Value(std::move(*data)))) continue;
    picked.fileSizes += length;
    picked.filePathArr.push_back(destination);
  }
  return picked;
}

void QKDocumentBrowserViewController::viewDidLoad() {
  platform::UIDocumentBrowserViewController::viewDidLoad();
  setDelegate(std::static_pointer_cast<platform::UIDocumentBrowserViewControllerDelegate>(
      sharedAs<QKDocumentBrowserViewController>()));
  setAllowsDocumentCreation(false);
  setAllowsPickingMultipleItems(true);
  setTitle(QKUnity::getLocalizedString(std::string("Upload Files")));
  std::weak_ptr<QKDocumentBrowserViewController> weak = sharedAs<QKDocumentBrowserViewController>();
  setAdditionalTrailingNavigationBarButtonItems({std::make_shared<platform::UIBarButtonItem>(
      QKUnity::getLocalizedString(std::string("Cancel")), platform::UIBarButtonItemStyle::Plain,
      [weak](const auto&) {
        if (auto self = weak.lock()) self->dismissViewControllerAnimated(true);
      })});
}

void QKDocumentBrowserViewController::documentBrowserDidPickDocumentURLs(
    const std::vector<std::shared_ptr<platform::NSURL>>& urls) {
  if (urls.empty()) return;
  picked_ = copyPickedDocuments(urls, (platform::AppDirectories::documents() / "uploadTemp").string());
  const bool copied = !picked_.filePathArr.empty();
  std::weak_ptr<QKDocumentBrowserViewController> weak = sharedAs<QKDocumentBrowserViewController>();
  auto keep = sharedAs<QKDocumentBrowserViewController>();  // until the closing has run
  dismissViewControllerAnimated(true, [keep, copied] {
    if (!copied) {
      QKHUDHelper::showToastWithMessage(
          QKUnity::getLocalizedString(std::string("Do not support this kind of file")));
      return;
    }
    keep->uploadPicked();
  });
}

void QKDocumentBrowserViewController::uploadPicked() { presentUploadScreen(fileModel_, picked_); }

bool QKDocumentBrowserViewController::presentUploadScreen(const std::shared_ptr<QKFileListModel>& folder,
                                                          const QKPickedDocuments& picked) {
  // The upload screen, by its name: the user confirms or changes the folder.
  const auto cls = platform::Runtime::classNamed(kUploadScreenClassName);
  auto screen = cls ? std::dynamic_pointer_cast<platform::UIViewController>(cls->instantiate()) : nullptr;
  auto window = QKMediator::sharedInstance().navigator().appWindow();
  if (!window) window = platform::UIApplication::sharedApplication().keyWindow();
  auto root = window ? window->rootViewController() : nullptr;
  if (!screen || !root) return false;
  platform::Runtime::perform(screen, "setFileModel:", platform::ObjectPtr(folder));
  platform::Runtime::perform(screen, "setFilePathArr:", picked.filePathArr);
  platform::Runtime::perform(screen, "setFileSizes:", picked.fileSizes);
  // Over whatever the root already shows.
  auto from = root;
  while (from->presentedViewController()) from = from->presentedViewController();
  from->presentViewController(std::make_shared<platform::UINavigationController>(screen), true);
  return true;
}
