#include "files/model/QKFileIconHelper.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

#include "app/framework/QKMEdition.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "platform/foundation/NSBundle.h"
#include "platform/runtime/ClassBuilder.h"

namespace {

constexpr const char* kLocalFileIconNameSelector = "localFileIconNameWithFileModel:";
constexpr const char* kIconResource = "FileIconResource";
constexpr const char* kFilePrefix = "qk_file_";
constexpr const char* kFolderPrefix = "qk_folder_";
constexpr const char* kUnknownFileWord = "other";

using FileModelPtr = std::shared_ptr<const QKFileListModel>;

// The key of a file's name: "3d" for a numbered part of a 3D model, else the
// extension in lower case.
std::string fileKey(std::string_view name) {
  std::string_view extension = qk_platformPathExtension(name);
  if (qk_isPureInt(extension) && QKUnity::isSecondPath3DFile(name)) return "3d";
  return qk_lowercaseString(extension);
}

std::string_view folderKind(const std::optional<int64_t>& dirType) {
  switch (dirType.value_or(0)) {
    case 1:
      return "folder_team";
    case 2:
      return "folder_cloud_share";
    case 3:
      return "folder_group";
    case 4:
      return "folder_cloud";
    case 6:
      return "folder_share";
    default:
      return "folder_normal";
  }
}

Json loadIcons(const platform::NSBundle& bundle) {
  auto path = bundle.pathForResource(kIconResource, "plist");
  if (!path) return Json::object();
  return qk_dictionaryWithPlistFile(*path).value_or(Json::object());
}

}  // namespace

QK_CLASS(QKFileIconHelper, platform::Object, QKMediatorRedirectMethodEnable)
    .classMethod(kLocalFileIconNameSelector, &QKFileIconHelper::localFileIconNameWithFileModel)
    .classMethod("localFileIconNameWithFileModelVersionPrivate:",
                 &QKFileIconHelper::localFileIconNameWithFileModelVersionPrivate);

std::string QKFileIconHelper::localFileIconNameWithFileModel(const FileModelPtr& model) {
  // Only the private deployment has its twin so far; elsewhere there is no
  // name rather than a message nobody answers.
  return qkm_callEdition(&localFileIconNameWithFileModelVersionPrivate, qkm_noTwin, model)
      .value_or("");
}

std::string QKFileIconHelper::localFileIconNameWithFileModelVersionPrivate(
    const FileModelPtr& model) {
  if (!model) return "";
  const std::shared_ptr<const Json> icons = fileIconDictionary();
  if (model->isDir) {
    return kFolderPrefix + qk_stringValueForKey(*icons, folderKind(model->dir_type));
  }
  std::optional<std::string> word =
      qk_stringValueForKey(*icons, fileKey(model->fileName.value_or("")), std::nullopt);
  return kFilePrefix + word.value_or(kUnknownFileWord);
}

std::shared_ptr<const Json> QKFileIconHelper::fileIconDictionary() {
  // Kept with the bundle it came from: pointing the main bundle elsewhere
  // (a test's fixture) reads that bundle's resource instead.
  static std::mutex mutex;
  static std::weak_ptr<platform::NSBundle> loadedFrom;
  static std::shared_ptr<const Json> icons;
  std::shared_ptr<platform::NSBundle> bundle = platform::NSBundle::mainBundle();
  std::lock_guard lock(mutex);
  if (!icons || loadedFrom.lock() != bundle) {
    icons = std::make_shared<const Json>(bundle ? loadIcons(*bundle) : Json::object());
    loadedFrom = bundle;
  }
  return icons;
}
