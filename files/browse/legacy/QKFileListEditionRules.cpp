#include "files/browse/legacy/QKFileListEditionRules.h"

#include <algorithm>

#include "files/model/QKFileListModel.h"
#include "files/model/QKPriviligeHelper.h"
#include "foundation/values/QKStringHelper.h"

namespace {

using Action = QKFilesAction;
using Privileges = QKPriviligeHelper;

// Where the file operations begin in a Files sheet; from there on both
// screens offer the same items.
std::vector<Action>::const_iterator fileOperations(const std::vector<Action>& items) {
  return std::find_if(items.begin(), items.end(), [](Action action) {
    switch (action) {
      case Action::move:
      case Action::fileCopy:
      case Action::createFileCopy:
      case Action::rename:
      case Action::remove:
      case Action::versionList:
      case Action::property:
        return true;
      default:
        return false;
    }
  });
}

}  // namespace

std::vector<QKFilesAction> QKFileListEditionRules::sheetVersionPrivate(const Model& record,
                                                                       const Model& folder) {
  std::vector<Action> items;
  if (!record) return items;
  if (Privileges::canCreateLinkWithModel(record)) items.push_back(Action::createDelivery);
  if (!qk_isEmptyWithString(record->delivery_code)) items.push_back(Action::shareDelivery);
  if (Privileges::canCommentWithModel(record)) items.push_back(Action::comment);
  items.push_back(QKFilesEditionRules::isFavourite(*record) ? Action::cancelCollect
                                                            : Action::collect);
  if (Privileges::canDownloadWithModel(record)) items.push_back(Action::download);
  // Move, copy and the copy in place; then the rights of authorisation and
  // sharing, whatever the space; then rename to the properties.
  const auto files = QKFilesEditionRules::sheetVersionPublic(record, folder).items;
  auto tail = fileOperations(files);
  auto rename = std::find_if(tail, files.end(), [](Action action) {
    return action != Action::move && action != Action::fileCopy && action != Action::createFileCopy;
  });
  items.insert(items.end(), tail, rename);
  if (Privileges::canAuthorizationWithFileModel(record)) items.push_back(Action::authoriseManager);
  if (Privileges::canSharedWithFileModel(record)) {
    items.push_back(record->is_Shared ? Action::shareManager : Action::share);
  }
  items.insert(items.end(), rename, files.end());
  return items;
}

std::vector<QKFilesAction> QKFileListEditionRules::sheetVersionPublic(const Model& record) {
  // The Files sheet without a folder to copy into: no copy in place here.
  return QKFilesEditionRules::sheetVersionPublic(record, nullptr).items;
}

const std::vector<QKFilesToolItem>& QKFileListEditionRules::toolItems() {
  static const std::vector<QKFilesToolItem> items = {
      QKFilesToolItem::download, QKFilesToolItem::collect, QKFilesToolItem::remove,
      QKFilesToolItem::fileCopy, QKFilesToolItem::fileMove};
  return items;
}
