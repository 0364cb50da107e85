/*
 * Maps file records to paths on the device and decides whether a preview may start without asking.
 * Record fields that form folders go through appendComponents() and localPathUnder(), which build
 * below a given base or refuse. localCopyPathWithFileModel() only names a place, and
 * getLocalFilePath() adds the check that something is there. The cached preview image is named
 * after the query of the address from getPreViewImageUrl(), so a changed address means another
 * cache file. checkPreviewPromptForFileModel() combines the record's states, getLocalFilePath()
 * and the network state, in that order.
 */
#include "files/model/QKUnityLocalFilePaths.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "files/model/QKFileListModel.h"
#include "files/model/QKPreviewCaches.h"
#include "files/model/QKUtilDisplayTexts.h"
#include "foundation/ui/QKAlertViewHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/NetworkReachabilityMonitor.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIScreen.h"

namespace {

namespace fs = std::filesystem;
using platform::NSFileManager;

constexpr int32_t kFileStateOnDevice = 5;
constexpr int32_t kTransmissionStateDownloaded = 4;

// Appends the "/"-separated components of a text that came from the server.
// Empty components are separators only; ".", ".." and a NUL byte refuse the
// text. Answers how many components it appended, or none when refused.
std::optional<size_t> appendComponents(fs::path& path, std::string_view text) {
  // A NUL ends a path as soon as it is passed on as a C string, so "a\0b" would name "a". The
  // check comes before anything is appended.
  if (text.find('\0') != std::string_view::npos) return std::nullopt;
  size_t count = 0;
  while (!text.empty()) {
    size_t slash = text.find('/');
    // Without a further "/" slash is npos: substr() takes the rest and the next line ends the
    // loop. "/a/b.pdf" splits into "", "a" and "b.pdf", and two of them count.
    std::string_view component = text.substr(0, slash);
    text = slash == std::string_view::npos ? std::string_view() : text.substr(slash + 1);
    if (component.empty()) continue;
    // A refusal can leave earlier components in path, so the caller has to drop it.
    if (component == "." || component == "..") return std::nullopt;
    // The component holds no "/", which matters because operator/= replaces the whole path when
    // its right side is absolute.
    path /= fs::path(std::string(component));
    ++count;
  }
  return count;
}

// base/<pathType>/<filePath>[/<last>]: each part must bring at least one
// component, and the result must lie below the base.
std::optional<fs::path> localPathUnder(const fs::path& base,
                                       const std::optional<std::string>& pathType,
                                       const std::optional<std::string>& filePath,
                                       const std::optional<std::string>& last = std::nullopt) {
  // Works on a copy, so that a refusal halfway leaves the base untouched.
  fs::path path = base;
  // With "ent", "/a/b.pdf" and "3.pdf" the parts add 1, 2 and 1 components.
  for (const auto* part : {&pathType, &filePath, &last}) {
    // Only the last part may be left out. A missing pathType or filePath becomes "" below and is
    // refused for adding nothing.
    if (part == &last && !last) break;
    std::optional<size_t> added = appendComponents(path, part->value_or(""));
    // A part such as "/" adds no component; letting it pass would make the result name the
    // enclosing folder, such as Documents/File/ent.
    if (!added || *added == 0) return std::nullopt;
  }
  // A comparison of texts that needs no file on disk, because callers also ask for paths where
  // nothing has been stored yet.
  fs::path inside = path.lexically_normal().lexically_relative(base.lexically_normal());
  if (inside.empty() || *inside.begin() == "..") return std::nullopt;
  return path;
}

// The platform's last path component: a trailing "/" is dropped, then what
// follows the last "/".
std::string_view lastPathComponent(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  // Must come before the search below, which would give an empty text for "/".
  if (path == "/") return path;
  // When there is no "/", npos + 1 wraps to 0 and the whole text is the component.
  return path.substr(path.rfind('/') + 1);
}

fs::path home() {
  return platform::AppDirectories::home();
}

}  // namespace

std::optional<std::string> QKUnity::localCopyPathWithFileModel(
    const std::shared_ptr<const QKFileListModel>& model) {
  if (!model) return std::nullopt;
  std::optional<fs::path> path;
  if (qk_isEmptyWithString(model->version)) {
    path = localPathUnder(home() / kLocalFileFolder, model->pathType, model->filePath);
  } else {
    // The extension is copied into a string within this statement, while the temporary text it was
    // taken from still exists.
    std::string name =
        *model->version + "." + std::string(qk_platformPathExtension(model->filePath.value_or("")));
    // Here filePath names a folder, so the versions of one file lie side by side: b.pdf/3.pdf next
    // to b.pdf/4.pdf.
    path = localPathUnder(home() / kLocalVersionFolder, model->pathType, model->filePath, name);
  }
  if (!path) return std::nullopt;
  return path->string();
}

std::optional<std::string> QKUnity::getLocalFilePath(
    const std::shared_ptr<QKFileListModel>& model) {
  std::optional<std::string> path = localCopyPathWithFileModel(model);
  if (!path || !NSFileManager::defaultManager().fileExistsAtPath(*path)) return std::nullopt;
  return path;
}

std::optional<std::string> QKUnity::getGroupLocalFilePath(
    const std::shared_ptr<QKFileListModel>& model) {
  std::optional<std::string> root = QKUtil::getGroupRootFilePath();
  if (!model || !root) return std::nullopt;
  std::optional<fs::path> path = localPathUnder(*root, model->pathType, model->filePath);
  if (!path || !QKUtil::existFileWithFilePath(path->string())) return std::nullopt;
  return path->string();
}

std::string QKUnity::localPreviewImageFilePathWithFileModel(
    const QKSession& session,
    const std::shared_ptr<QKFileListModel>& model,
    bool* exist) {
  QKPreviewCaches::endWithSession(session);
  std::string folder = (home() / kPreviewImageCacheFolder).string();
  createDir(folder);
  std::shared_ptr<platform::NSURL> url = getPreViewImageUrl(session, model);
  // Without a record or an address the query is empty and a path is still returned, so only *exist
  // tells whether there is an image.
  std::string query = url ? url->query().value_or("") : "";
  // The query is percent-encoded, so the name holds no "/" or NUL.
  std::string path = folder + "/" + convertUniqueKey(query).value_or("") + "." +
                     std::string(qk_platformPathExtension(query));
  if (exist) *exist = QKUtil::existFileWithFilePath(path);
  return path;
}

std::shared_ptr<platform::NSURL> QKUnity::getPreViewImageUrl(
    const QKSession& session,
    const std::shared_ptr<QKFileListModel>& model) {
  if (!model) return nullptr;
  const platform::UIScreen& screen = platform::UIScreen::mainScreen();
  // Whole pixels: below ten million they print as the same digits here.
  platform::CGSize pixels = {
      static_cast<platform::CGFloat>(static_cast<int>(screen.bounds().size.width * screen.scale())),
      static_cast<platform::CGFloat>(
          static_cast<int>(screen.bounds().size.height * screen.scale()))};
  std::string address = QKUtil::previewImageURLWithFileModel(session, model, pixels).value_or("");
  return platform::NSURL::URLWithString(address);
}

std::optional<std::string> QKUnity::getLocalFileFullModel(
    const std::shared_ptr<QKFileListModel>& model,
    unsigned long operationPath) {
  if (!model || operationPath > 2) return std::nullopt;
  // Version "9" and name "report.pdf" give "9_report.pdf"; a missing version gives "_report.pdf".
  // The name "/" stays "/" and is refused below.
  std::string name = model->fileVersion.value_or("") + "_" +
                     std::string(lastPathComponent(model->fileName.value_or("")));
  // One file name: nothing of the server's may reach another folder.
  if (name.find_first_of(std::string("/\0", 2)) != std::string::npos) return std::nullopt;
  std::string inImages = (home() / kLocalImageFolder / name).string();
  std::string inTemporary = (platform::AppDirectories::tmp() / "vantorHalvex" / name).string();
  // The two conditions encode the choice: 0 skips the image folder, 1 skips the temporary one, and
  // 2 tries both with the image folder first.
  if (operationPath != 0 && fileExist(inImages)) return inImages;
  if (operationPath != 1 && fileExist(inTemporary)) return inTemporary;
  return std::nullopt;
}

void QKUnity::checkPreviewPromptForFileModel(const std::shared_ptr<QKFileListModel>& model,
                                             std::function<void(bool proceed)> completion) {
  // Captures by reference, so it may run only before completion is moved into the alert's callback
  // further down.
  auto report = [&](bool proceed) {
    if (completion) completion(proceed);
  };
  if (!model) return report(false);
  // The two states are compared first, so the disk is asked only when neither settles the matter.
  if (model->transmissionState == kTransmissionStateDownloaded ||
      model->fileState == kFileStateOnDevice || getLocalFilePath(model)) {
    return report(true);
  }
  if (!isNetworkReachableViaWWAN()) return report(true);
  std::string message = QKUnity::stringWithObjectFormat(
      getLocalizedString("file preview size prompt via wan"), fileSizeFormat(model->fileSize));
  auto alert = std::make_shared<platform::UIAlertView>(
      getLocalizedString("Message"), message, nullptr, getLocalizedString("cancel"),
      std::vector<std::string>{getLocalizedString("Continue")});
  // Read up front and captured by value, so that the callback can tell "Continue" from "cancel"
  // without holding the alert.
  long continueIndex = alert->firstOtherButtonIndex();
  qk_showWithCompletion(alert, [completion = std::move(completion), continueIndex](long index) {
    if (completion) completion(index == continueIndex);
  });
}
