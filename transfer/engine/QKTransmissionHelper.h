#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QKFileListModel;
class QKImagePickerResult;
class QKSettingsStore;

// Upload file models for what the user picked (picker results, local
// files) in a target folder, the size and type summaries the cloud-space
// check sends first, and the verified local copy of a downloaded file.
// Stateless, any thread but the hash check blocks for the file.
class QKTransmissionHelper {
 public:
  using Model = std::shared_ptr<QKFileListModel>;
  using Result = std::shared_ptr<QKImagePickerResult>;

  // A library item's name below the root takes the preferences' prefix.
  static Model uploadFileModelWithImagePickerResult(const Result& result,
                                                    const Model& target,
                                                    QKSettingsStore& settings);
  static std::optional<std::vector<Model>> uploadFileModelsWithImagePickerResults(
      const std::vector<Result>& results,
      const Model& target,
      QKSettingsStore& settings);
  // By the configured edition; the public one makes none.
  static Model uploadFileModelWithFileLocalPath(const std::optional<std::string>& path, const Model& target);
  static Model uploadFileModelWithFileLocalPathVersionPrivate(const std::optional<std::string>& path,
                                                              const Model& target);
  static Model uploadFileModelWithFileLocalPathVersionPublic(const std::optional<std::string>&, const Model&) {
    return nullptr;
  }
  static std::optional<std::vector<Model>> uploadFileModelsWithFileLocalPathArray(
      const std::vector<std::string>& paths, const Model& target);
  // The target folder's path and the file's name, one "/" between.
  static std::optional<std::string> remoteFilePathWithFileLocalPath(const std::optional<std::string>& path,
                                                                    const Model& target);
  static int64_t sizeOfUploadFileWithFileLocalPathArray(const std::vector<std::string>& paths);
  static std::optional<std::string> fileTypeWithImagePickerResult(const Result& result);
  static std::optional<std::vector<std::string>> fileTypesWithImagePickerResults(const std::vector<Result>& results);
  static std::optional<std::string> fileTypeWithFileLocalPath(const std::optional<std::string>& path);
  static std::optional<std::vector<std::string>> fileTypesWithFileLocalPathArray(const std::vector<std::string>& paths);
  // The local copy when it exists and has the model's content hash. Reads
  // the whole file: never on the main queue for a large one.
  static std::optional<std::string> absoluteLocalPathWithFileModel(const Model& model);
};
