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

void QKFileListModel::setValueWithAnotherFileModel(const QKFileListModel& other) {
  if (&other == this) return;
  fileName = other.fileName;
  filePath = other.filePath;
  pathType = other.pathType;
  from = other.from;
  prefix_neid = other.prefix_neid;
  neid = other.neid;
  nsid = other.nsid;
  filehash = other.filehash;
  fileVersion = other.fileVersion;
  version = other.version;
  fileSize = other.fileSize;
  createTime = other.createTime;
  isDir = other.isDir;
  totalFile = other.totalFile;
  isVirus = other.isVirus;
  dir_type = other.dir_type;
  team_id = other.team_id;
  is_Shared = other.is_Shared;
  op = other.op;
  fileState = other.fileState;
  transmissionState = other.transmissionState;
  fileId = other.fileId;
  userId = other.userId;
  parentId = other.parentId;
  access_mode = other.access_mode;
  delivery_code = other.delivery_code;
  is_bookmark = other.is_bookmark;
  bookmarkId = other.bookmarkId;
  fileTaskId = other.fileTaskId;
  previewDateTime = other.previewDateTime;
  finishSize = other.finishSize;
  finishTime = other.finishTime;
  snapShot = other.snapShot;
}
