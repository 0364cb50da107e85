/*
 * Turns the path of a file record into a chain of folder records, one for each level, and passes
 * name checks on to QKFileNameCheck.
 */
#include "files/service/QKFileModuleHelper.h"

#include "files/model/QKFileListModel.h"
#include "files/model/QKFileNameCheck.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/values/QKStringHelper.h"

std::optional<std::vector<std::shared_ptr<QKFileListModel>>> QKFileModuleHelper::allSubFileModelsWithFile(
    const std::shared_ptr<QKFileListModel>& file, bool isDir) {
  if (!file) return std::nullopt;
  std::vector<std::string> parts;
  const std::string path = file->filePath.value_or("");
  size_t start = 0;
  // The <= also takes in the part after the last slash: "/a/b" splits into "", "a" and "b".
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  // With b a file, "b" is dropped here and the chain holds just "/a".
  if (!isDir && !parts.empty()) parts.pop_back();
  std::vector<std::shared_ptr<QKFileListModel>> chain;
  std::string running;
  for (const std::string& part : parts) {
    if (qk_isEmptyWithString(part)) continue;
    running += "/" + part;
    auto folder = std::make_shared<QKFileListModel>();
    // Only these location fields are copied. The neid is left unset, because the item's own would
    // not identify its ancestors.
    folder->pathType = file->pathType;
    folder->prefix_neid = file->prefix_neid;
    folder->from = file->from;
    folder->nsid = file->nsid;
    folder->filePath = running;
    folder->fileName = running;
    chain.push_back(folder);
  }
  return chain;
}

bool QKFileModuleHelper::validateFileName(const std::optional<std::string>& name,
                                          bool showDefaultToast, bool isFolder,
                                          platform::Error* error) {
  return QKFileNameCheck::validate(name, showDefaultToast, isFolder, error);
}
