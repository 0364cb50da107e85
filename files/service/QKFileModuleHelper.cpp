#include "files/service/QKFileModuleHelper.h"

#include "files/model/QKFileListModel.h"
#include "files/service/QKFileServiceProtocol.h"
#include "foundation/util/QKRegularExpressionHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "foundation/values/QKStringValidators.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

constexpr size_t kNameLimit = 256;  // UTF-16 units

}  // namespace

std::optional<std::vector<std::shared_ptr<QKFileListModel>>> QKFileModuleHelper::allSubFileModelsWithFile(
    const std::shared_ptr<QKFileListModel>& file, bool isDir) {
  if (!file) return std::nullopt;
  std::vector<std::string> parts;
  const std::string path = file->filePath.value_or("");
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }
  if (!isDir && !parts.empty()) parts.pop_back();
  std::vector<std::shared_ptr<QKFileListModel>> chain;
  std::string running;
  for (const std::string& part : parts) {
    if (qk_isEmptyWithString(part)) continue;
    running += "/" + part;
    auto folder = std::make_shared<QKFileListModel>();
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
  long code = 0;
  const char* toast = nullptr;
  if (qk_isEmptyWithString(name)) {
    code = QKFileServiceProtocol::kNameEmpty;
    toast = isFolder ? "Please enter the folder name." : "Please enter the file name";
  } else if (qk_isIncludeSpecialCharacters(*name, qk_fileNameRegularString()) ||
             name->find('/') != std::string::npos || name->find('\\') != std::string::npos) {
    // A separator is never part of a name, whatever the edition's set says.
    code = QKFileServiceProtocol::kNameForbiddenCharacter;
    toast = "File names can not contain any of the following characters /: *? “<> | ”";
  } else if ((*name)[0] == '.') {
    code = QKFileServiceProtocol::kNameLeadingDot;
    toast = "The file or folder name can't begin with .";
  } else if (qk_utf16Length(*name) >= kNameLimit) {
    code = QKFileServiceProtocol::kNameTooLong;
    toast = "Character can not be longer than 255 bytes.";
  } else {
    return true;
  }
  if (error) *error = platform::Error{QKFileServiceProtocol::kNameErrorDomain, code, ""};
  if (showDefaultToast) QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString(toast));
  return false;
}
