#include "files/model/QKFileListModel.h"

#include <memory>

#include "files/model/QKUnityFileIcons.h"
#include "foundation/values/QKStringHelper.h"

std::string QKFileListModel::fileType() const {
  // Lent for the call only, so that a record not held by a shared pointer
  // answers too.
  return QKUnity::fileTypeWithFileModel(
      std::shared_ptr<const QKFileListModel>(std::shared_ptr<const QKFileListModel>(), this));
}

std::string QKFileListModel::getGuid() const {
  return qk_stringWithUUID();
}
