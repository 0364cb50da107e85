#include "files/model/QKUnityFileIcons.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/framework/QKMEdition.h"
#include "files/browse/records/QKSearchResultItem.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSBundle.h"
#include "platform/graphics/UIImage.h"
#include "platform/runtime/ClassBuilder.h"

namespace {

constexpr const char* kFileTypeWithFileModelSelector = "fileTypeWithFileModel:";
constexpr const char* kUnityIconResource = "FileIconResource";
constexpr const char* kOtherIcon = "other_80";
// What lists show for image files instead of a type icon.
constexpr const char* kImageFileIcon = "default";

// The server's folder kinds (dir_type) that are cloud folders.
constexpr int64_t kCloudsDirType = 2;
constexpr int64_t kCloudDirType = 4;

using FileModelPtr = std::shared_ptr<const QKFileListModel>;

std::string iconName(const std::optional<std::string>& base) {
  return qk_isEmptyWithString(base) ? std::string(kOtherIcon) : *base + "_80";
}

// The bundle's icon table, read on first use; none when the bundle has no
// such dictionary.
const std::optional<Json>& iconTable() {
  static const std::optional<Json> table = []() -> std::optional<Json> {
    auto path = platform::NSBundle::mainBundle()->pathForResource(kUnityIconResource, "plist");
    if (!path) return std::nullopt;
    return qk_dictionaryWithPlistFile(*path);
  }();
  return table;
}

// team_id as the server's number written in decimal: "" for the null marker,
// "0" when there is none or it reads as no number.
std::string teamIdText(const std::optional<Json>& teamId) {
  if (!teamId) return "0";
  if (teamId->is_null()) return "";
  if (teamId->is_string()) return qk_stringWithInteger(qk_integerValue(teamId->get<std::string>()));
  if (teamId->is_boolean()) return teamId->get<bool>() ? "1" : "0";
  if (teamId->is_number_integer()) return qk_stringWithInteger(teamId->get<int64_t>());
  if (teamId->is_number()) {
    return qk_stringWithInteger(platform::Number(teamId->get<double>()).to<int64_t>());
  }
  return "0";
}

// The version operations' display texts, by operation code.
const std::map<std::string, std::string, std::less<>>& operationNames() {
  static const std::map<std::string, std::string, std::less<>> names = {
      {"create", QKUnity::getLocalizedString("create")},
      {"restore", QKUnity::getLocalizedString("restore")},
      {"delete", QKUnity::getLocalizedString("delete")},
      {"rename", QKUnity::getLocalizedString("Rename")},
      {"update", QKUnity::getLocalizedString("Update")},
  };
  return names;
}

}  // namespace

// QK_CLASS() wants the C++ name to be the runtime name, which a namespace
// cannot carry.
using QKUnityClassBuilder =
    platform::ClassBuilder<QKUnityRuntimeClass, platform::Object, QKMediatorRedirectMethodEnable>;
static platform::ClassRegistration qk_class_QKUnity __attribute__((init_priority(101))) =
    QKUnityClassBuilder()
        .classMethod(kFileTypeWithFileModelSelector, &QKUnity::fileTypeWithFileModel)
        .classMethod("fileTypeWithFileModelVersionPrivate:",
                     &QKUnity::fileTypeWithFileModelVersionPrivate)
        .classMethod("fileTypeWithFileModelVersionPublic:",
                     &QKUnity::fileTypeWithFileModelVersionPublic)
        .classMethod("fileIconImageNameWithFileModelVersionPrivate:",
                     &QKUnity::fileIconImageNameWithFileModelVersionPrivate)
        .classMethod("fileIconImageNameWithFileModelVersionPublic:",
                     &QKUnity::fileIconImageNameWithFileModelVersionPublic);

std::optional<std::string> QKUnity::getImageUrl(std::string_view extensionOrType) {
  const std::optional<Json>& table = iconTable();
  if (!table) return std::nullopt;
  return qk_stringValueForKey(*table, qk_lowercaseString(extensionOrType));
}

std::shared_ptr<platform::UIImage> QKUnity::iconForFileWithFilePath(std::string_view path) {
  std::optional<std::string> base = getImageUrl(qk_platformPathExtension(path));
  if (auto image = platform::UIImage::imageNamed(base.value_or("") + "_80")) return image;
  return platform::UIImage::imageNamed(kOtherIcon);
}

std::string QKUnity::fileTypeWithFileModel(const FileModelPtr& model) {
  // An edition without its twin has no type words, as the public one.
  return qkm_callEdition(&fileTypeWithFileModelVersionPrivate, &fileTypeWithFileModelVersionPublic,
                         model)
      .value_or("");
}

std::string QKUnity::fileTypeWithFileModelVersionPrivate(const FileModelPtr& model) {
  if (!model) return "";
  if (!model->isDir) {
    if (!model->fileName) return "";
    std::string extension(qk_platformPathExtension(*model->fileName));
    return extension.empty() ? "other" : extension;
  }
  if (model->dir_type == kCloudsDirType) return "clouds";
  if (model->dir_type == kCloudDirType) return "cloud";
  std::string team = teamIdText(model->team_id);
  if (team != "0" && !team.empty()) return "team";
  return model->is_Shared ? "share" : "file";
}

std::string QKUnity::fileTypeWithFileModelVersionPublic(const FileModelPtr& /*model*/) {
  return "";
}

std::string QKUnity::fileIconImageNameWithFileModelVersionPrivate(const FileModelPtr& model) {
  std::optional<std::string> base = getImageUrl(model ? model->fileType() : std::string());
  if (model && !model->isDir && model->fileName && isImageType(*model->fileName)) {
    return kImageFileIcon;
  }
  return iconName(base);
}

std::string QKUnity::fileIconImageNameWithFileModelVersionPublic(const FileModelPtr& /*model*/) {
  return "";
}

std::optional<std::string> QKUnity::fileTypeWithSearchResultItem(
    const std::shared_ptr<const QKSearchResultItem>& item) {
  if (!item) return std::nullopt;
  if (!item->isDir && item->filePath) return std::string(qk_platformPathExtension(*item->filePath));
  if (item->isDir) return item->isShared ? "share" : "file";
  return "";
}

std::string QKUnity::dirTypeWithSearchResultItem(
    const std::shared_ptr<const QKSearchResultItem>& item) {
  if (!item) return "";
  const bool shared = item->isShared;
  switch (item->folderDcType) {
    case 0:
      return shared ? "folder_share" : "folder_normal";
    case 1:
      return shared ? "folder_localshare" : "folder_local";
    case 2:
    case 3:
      return shared ? "folder_expediteshare" : "folder_expedite";
    case 4:
      return shared ? "folder_fusion_share" : "folder_fusion_person";
    default:
      return "";
  }
}

std::optional<std::string> QKUnity::fileImageURLWithSearchResultItem(
    const std::shared_ptr<const QKSearchResultItem>& item) {
  if (!item) return std::nullopt;
  std::optional<std::string> base = getImageUrl(fileTypeWithSearchResultItem(item).value_or(""));
  // Folders too: the test is on the path alone.
  if (item->filePath && isImageType(*item->filePath)) return kImageFileIcon;
  if (item->isDir) return dirTypeWithSearchResultItem(item);
  return iconName(base);
}

std::string QKUnity::historyOperationDisplayStringWithFileModel(const FileModelPtr& model) {
  if (!model || qk_isEmptyWithString(model->op)) return "";
  const auto& names = operationNames();
  auto it = names.find(*model->op);
  return it == names.end() ? std::string() : it->second;
}

bool QKUnity::isNotLocalSupportImageTypeWithFileModel(
    const std::shared_ptr<const QKFileListModel>& model) {
  return model && isNotLocalSupportImageTypeWithFileName(model->fileName.value_or(""));
}
