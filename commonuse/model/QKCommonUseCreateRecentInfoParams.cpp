/*
 * Builds the parameters through two factories that set the type and the private file list
 * together; the neids and the nsid are worked out from that list on each call.
 */
#include "commonuse/model/QKCommonUseCreateRecentInfoParams.h"

std::shared_ptr<QKCommonUseCreateRecentInfoParams>
QKCommonUseCreateRecentInfoParams::paramsWithFile(std::shared_ptr<QKFileListModel> file) {
  auto params = std::make_shared<QKCommonUseCreateRecentInfoParams>();
  params->type = 1;
  // A null file leaves the list empty, so both getters then return none.
  if (file) params->fileModels_.push_back(std::move(file));
  return params;
}

std::shared_ptr<QKCommonUseCreateRecentInfoParams>
QKCommonUseCreateRecentInfoParams::paramsWithImages(
    std::vector<std::shared_ptr<QKFileListModel>> images) {
  auto params = std::make_shared<QKCommonUseCreateRecentInfoParams>();
  params->type = 4;
  params->fileModels_ = std::move(images);
  return params;
}

std::optional<std::vector<std::string>> QKCommonUseCreateRecentInfoParams::arrayOfNeids() const {
  if (fileModels_.empty()) return std::nullopt;
  std::vector<std::string> neids;
  for (const auto& file : fileModels_) {
    // When each file is skipped here, the caller gets an empty list, not none.
    if (!file || !file->neid || file->neid->empty() || *file->neid == "(null)") continue;
    neids.push_back(*file->neid);
  }
  return neids;
}

std::optional<std::string> QKCommonUseCreateRecentInfoParams::nsid() const {
  if (fileModels_.empty() || !fileModels_.front()) return std::nullopt;
  return fileModels_.front()->nsid;
}
