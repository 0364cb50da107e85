#include "preview/QKEditableListPackages.h"

#include <string>
#include <vector>

#include "app/framework/QKMediator.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

std::vector<std::string> splitAtSlash(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t at = path.find('/', start);
    parts.push_back(path.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) break;
    start = at + 1;
  }
  return parts;
}

}  // namespace

bool packageAtRootPathOfShareOutNode(const QKFileListModel& file) {
  if (file.pathType.value_or("") != "share_in") return false;
  return splitAtSlash(file.filePath.value_or("")).size() == 2;
}

void openPackage(const std::shared_ptr<QKFileListModel>& file) {
  if (!file) return;
  std::shared_ptr<QKFileListModel> parent;
  if (!packageAtRootPathOfShareOutNode(*file)) {
    parent = std::make_shared<QKFileListModel>();
    parent->neid = file->parentId;
    parent->pathType = file->pathType;
    parent->prefix_neid = file->prefix_neid;
  }
  auto service = QKMediator::sharedInstance().service<QKPreviewServiceProtocol>();
  if (!service) return;
  auto request = std::make_shared<QKPreviewRequest>(file);
  request->parentFileModel = parent;
  service->previewFileWithRequest(request, [](const std::shared_ptr<QKPreviewResponse>& response) {
    if (response && !response->isSucceed)
      QKHUDHelper::showToastWithMessage(response->error ? response->error->message : std::nullopt);
  });
}
