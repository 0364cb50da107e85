/*
 * Builds the models that describe uploads into a target folder, summarises sizes and types of the
 * chosen files, and finds verified local copies. The single-item calls do the work; the list calls
 * run them through `each` or `distinct`, which share one rule: empty input gives no list at all,
 * and items that yield nothing are skipped. Each upload model takes its server place from the
 * target through `takeTarget` and gets its remote path from `inFolder`. No state is kept between
 * calls.
 */
#include "transfer/engine/QKTransmissionHelper.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMEdition.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUtil.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/engine/QKTransmissionFileModelMaker.h"

namespace transmission_helper {

// Cuts the name down to its last path component first, so a dot in a folder is not taken for an
// extension: "/a.b/c" gives "". The dot itself is left out, and the letter case is kept.
std::string extensionOf(const std::string& name) {
  const std::string last = std::filesystem::path(name).filename().string();
  const size_t dot = last.find_last_of('.');
  return dot == std::string::npos ? std::string() : last.substr(dot + 1);
}

// "<folder>/<name>", with one "/" in the root folder.
std::string inFolder(const std::string& folder, const std::string& name) {
  return folder == "/" ? "/" + name : folder + "/" + name;
}

// Copies where the upload goes, not what is uploaded: the target's `filePath` is left alone,
// because in the new model that field holds the local source, which the caller sets.
void takeTarget(QKFileListModel& model, const QKFileListModel& target) {
  model.fileState = QKTransmissionFileModelMaker::kFileStateUploadItem;
  model.pathType = target.pathType;
  model.from = target.from;
  model.prefix_neid = target.prefix_neid;
  model.neid = target.neid;
}

// Separates two kinds of nothing: `nullopt` for empty input or a null target, but an existing,
// possibly empty vector when `make` refused the items. The result can be shorter than the input,
// so indexes of the two need not match.
template <class T, class F>
std::optional<std::vector<QKTransmissionHelper::Model>> each(const std::vector<T>& items,
                                                              const QKTransmissionHelper::Model& target, F make) {
  if (items.empty() || !target) return std::nullopt;
  std::vector<QKTransmissionHelper::Model> models;
  for (const auto& item : items) {
    if (auto model = make(item, target)) models.push_back(std::move(model));
  }
  return models;
}

// A linear search keeps the order in which types first appear, which a set would lose. ".JPG" and
// ".jpg" count as two types, since the comparison is exact.
template <class T, class F>
std::optional<std::vector<std::string>> distinct(const std::vector<T>& items, F typeOf) {
  if (items.empty()) return std::nullopt;
  std::vector<std::string> types;
  for (const auto& item : items) {
    auto type = typeOf(item);
    if (type && std::find(types.begin(), types.end(), *type) == types.end()) types.push_back(*type);
  }
  return types;
}

}  // namespace transmission_helper

QKTransmissionHelper::Model QKTransmissionHelper::uploadFileModelWithImagePickerResult(
    const Result& result,
    const Model& target,
    QKSettingsStore& settings) {
  using namespace transmission_helper;
  if (!result || !target) return nullptr;
  auto model = std::make_shared<QKFileListModel>();
  // A target without a path counts as the root folder.
  const std::string folder = target->filePath.value_or("/");
  model->filePath = result->absoluteURL;
  takeTarget(*model, *target);
  if (result->isLibraryItem()) {
    std::string name = result->fileName.value_or("");
    // The root case returns before the settings are read, so no prefix can reach a name there.
    if (folder == "/") {
      model->fileName = name;
      model->uploadedPath = "/" + name;
      return model;
    }
    const std::string prefix = settings.prefixName().value_or("");
    if (!prefix.empty()) name = prefix + name;
    model->fileName = name;
    model->uploadedPath = inFolder(folder, name);
    return model;
  }
  const std::string source = result->absoluteURL.value_or("");
  std::string name;
  // A png address is kept whole as `fileName`; only `uploadedPath` below is cut to the last
  // component. The comparison is case-sensitive.
  if (extensionOf(source) == "png") {
    name = source;
  } else {
    // An address naming the image in its query: the first value, as a
    // picture.
    const size_t equals = source.find('=');
    // For "cameraImage:shot?id=XYZ&ext=jpg" the first "=" stands before XYZ and the next "&" after
    // it, so the name becomes "XYZ" and then "XYZ.png". With no "&" the value runs to the end;
    // with no "=" the last path component is used.
    const size_t end = equals == std::string::npos ? std::string::npos : source.find('&', equals + 1);
    name = equals == std::string::npos ? std::filesystem::path(source).filename().string()
                                       : source.substr(equals + 1, end == std::string::npos ? end : end - equals - 1);
    name += ".png";
  }
  model->fileName = name;
  model->uploadedPath = inFolder(folder, std::filesystem::path(name).filename().string());
  return model;
}

std::optional<std::vector<QKTransmissionHelper::Model>>
QKTransmissionHelper::uploadFileModelsWithImagePickerResults(const std::vector<Result>& results,
                                                             const Model& target,
                                                             QKSettingsStore& settings) {
  // Capturing `settings` by reference is enough, because `each` calls the lambda before it returns
  // and does not store it.
  return transmission_helper::each(results, target, [&settings](const Result& r, const Model& t) {
    return uploadFileModelWithImagePickerResult(r, t, settings);
  });
}

QKTransmissionHelper::Model QKTransmissionHelper::uploadFileModelWithFileLocalPath(
    const std::optional<std::string>& path, const Model& target) {
  return qkm_edition() == QKMEdition::VersionPublic ? uploadFileModelWithFileLocalPathVersionPublic(path, target)
                                                    : uploadFileModelWithFileLocalPathVersionPrivate(path, target);
}

QKTransmissionHelper::Model QKTransmissionHelper::uploadFileModelWithFileLocalPathVersionPrivate(
    const std::optional<std::string>& path, const Model& target) {
  if (!target || !path || path->empty()) return nullptr;
  auto model = std::make_shared<QKFileListModel>();
  model->filePath = path;
  // The full local path serves as the name too; the bare file name appears only in `uploadedPath`.
  model->fileName = path;
  transmission_helper::takeTarget(*model, *target);
  // Stays unset when the target has no path, unlike the picker variant, which falls back to the
  // root.
  model->uploadedPath = remoteFilePathWithFileLocalPath(path, target);
  model->snapShot = target->snapShot.get();
  return model;
}

std::optional<std::vector<QKTransmissionHelper::Model>> QKTransmissionHelper::uploadFileModelsWithFileLocalPathArray(
    const std::vector<std::string>& paths, const Model& target) {
  // In the public edition a non-empty list with a valid target gives an empty vector, not
  // `nullopt`, as each single call returns null.
  return transmission_helper::each(paths, target, [](const std::string& p, const Model& t) {
    return uploadFileModelWithFileLocalPath(p, t);
  });
}

std::optional<std::string> QKTransmissionHelper::remoteFilePathWithFileLocalPath(
    const std::optional<std::string>& path, const Model& target) {
  if (!path || !target || !target->filePath) return std::nullopt;
  return transmission_helper::inFolder(*target->filePath, std::filesystem::path(*path).filename().string());
}

int64_t QKTransmissionHelper::sizeOfUploadFileWithFileLocalPathArray(const std::vector<std::string>& paths) {
  int64_t total = 0;
  // A path listed twice is counted twice.
  for (const auto& path : paths) total += QKUtil::fileSizeForPathString(path);
  return total;
}

std::optional<std::string> QKTransmissionHelper::fileTypeWithImagePickerResult(const Result& result) {
  if (!result) return std::nullopt;
  // Matches the ".png" ending that the upload model gives such an item, so the name is not
  // consulted. A library item without an extension gives just ".".
  if (!result->isLibraryItem()) return std::string(".png");
  if (!result->fileName) return std::nullopt;
  return "." + transmission_helper::extensionOf(*result->fileName);
}

std::optional<std::vector<std::string>> QKTransmissionHelper::fileTypesWithImagePickerResults(
    const std::vector<Result>& results) {
  return transmission_helper::distinct(results, [](const Result& r) { return fileTypeWithImagePickerResult(r); });
}

std::optional<std::string> QKTransmissionHelper::fileTypeWithFileLocalPath(const std::optional<std::string>& path) {
  if (!path) return std::nullopt;
  return "." + transmission_helper::extensionOf(*path);
}

std::optional<std::vector<std::string>> QKTransmissionHelper::fileTypesWithFileLocalPathArray(
    const std::vector<std::string>& paths) {
  return transmission_helper::distinct(paths, [](const std::string& p) { return fileTypeWithFileLocalPath(p); });
}

std::optional<std::string> QKTransmissionHelper::absoluteLocalPathWithFileModel(const Model& model) {
  if (!model || !model->filehash || model->filehash->empty()) return std::nullopt;
  auto path = QKUnity::getLocalFilePath(model);
  // The hash comparison comes last because it is the costly step; a model without a hash, or
  // without a local path, is turned away before it.
  if (!path || !QKUnity::hashContrast(*model->filehash, *path)) return std::nullopt;
  return path;
}
