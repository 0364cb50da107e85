#include "files/model/QKFileListModel.h"

#include <memory>

#include "files/model/QKUnityFileIcons.h"
#include "foundation/values/QKStringHelper.h"
#include "transport/Entry.h"

std::string QKFileListModel::fileType() const {
  // Lent for the call only, so that a record not held by a shared pointer
  // answers too.
  return QKUnity::fileTypeWithFileModel(
      std::shared_ptr<const QKFileListModel>(std::shared_ptr<const QKFileListModel>(), this));
}

std::string QKFileListModel::getGuid() const {
  return qk_stringWithUUID();
}

namespace {

// A reply value in its text form; none when the reply had none.
std::optional<std::string> textOf(const std::optional<Json>& value) {
  if (!value || value->is_null()) return std::nullopt;
  return qk_safeStringWithAnyValue(*value);
}

// A flag sent as a boolean, a number or the texts "true" and "1".
bool flagOf(const std::optional<Json>& value) {
  if (!value) return false;
  if (value->is_boolean()) return value->get<bool>();
  if (value->is_number()) return value->get<double>() != 0;
  if (value->is_string()) return *value == "true" || *value == "1";
  return false;
}

std::optional<Json> valueAt(const Json& dictionary, const char* key) {
  if (!dictionary.is_object()) return std::nullopt;
  auto found = dictionary.find(key);
  if (found == dictionary.end()) return std::nullopt;
  return *found;
}

}  // namespace

std::shared_ptr<QKFileListModel> QKFileListModel::convertFileListModelByEntry(
    const std::shared_ptr<const Entry>& entry) {
  auto model = std::make_shared<QKFileListModel>();
  if (!entry) return model;
  model->fileName = textOf(entry->path);
  model->filePath = model->fileName;
  model->pathType = textOf(entry->path_type);
  model->from = textOf(entry->from);
  model->prefix_neid = textOf(entry->prefix_neid);
  model->neid = textOf(entry->neid);
  model->nsid = textOf(entry->nsid);
  model->filehash = textOf(entry->fileHash);
  model->fileVersion = textOf(entry->rev);
  model->fileSize = textOf(entry->bytes);
  model->createTime = textOf(entry->modified);
  model->access_mode = textOf(entry->accessMode);
  model->delivery_code = textOf(entry->deliveryCode);
  model->is_bookmark = textOf(entry->is_bookmark);
  model->bookmarkId = textOf(entry->bookmarkId);
  model->region_id = textOf(entry->region_id);
  model->snapShot = entry->snapShot;
  model->parentId = entry->pid;
  if (entry->teamId) model->team_id = *entry->teamId;
  if (entry->dir_type && entry->dir_type->is_number_integer()) {
    model->dir_type = entry->dir_type->get<int64_t>();
  }
  model->totalFile = textOf(entry->total_size);
  model->isDir = flagOf(entry->isDir);
  model->is_Shared = flagOf(entry->isShared);
  model->deleted = flagOf(entry->isDeleted);
  if (model->deleted) model->is_deleted = "1";
  return model;
}

std::shared_ptr<QKFileListModel> QKFileListModel::fileListModelWithDictionary(
    const Json& dictionary) {
  auto model = std::make_shared<QKFileListModel>();
  if (!dictionary.is_object()) return model;
  model->fileName = textOf(valueAt(dictionary, "path"));
  model->filePath = model->fileName;
  model->pathType = textOf(valueAt(dictionary, "path_type"));
  model->from = textOf(valueAt(dictionary, "from"));
  model->prefix_neid = textOf(valueAt(dictionary, "prefix_neid"));
  model->neid = textOf(valueAt(dictionary, "neid"));
  model->nsid = textOf(valueAt(dictionary, "nsid"));
  model->filehash = textOf(valueAt(dictionary, "hash"));
  model->fileVersion = textOf(valueAt(dictionary, "rev"));
  model->fileSize = textOf(valueAt(dictionary, "bytes"));
  model->createTime = textOf(valueAt(dictionary, "modified"));
  model->access_mode = textOf(valueAt(dictionary, "access_mode"));
  model->region_id = textOf(valueAt(dictionary, "region_id"));
  model->isDir = flagOf(valueAt(dictionary, "is_dir"));
  model->deleted = flagOf(valueAt(dictionary, "is_deleted"));
  if (model->deleted) model->is_deleted = "1";
  return model;
}

void QKFileListModel::setValueWithAnotherFileModel(const QKFileListModel& other) {
  if (&other == this) return;
  fileName = other.fileName;
  filePath = other.filePath;
  pathType = other.pathType;
  from = other.from;
  prefix_neid = other.prefix_neid;
  neid = other.neid;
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
  nsid = other.nsid;
  region_id = other.region_id;
  snapShot = other.snapShot;
  deleted = other.deleted;
  is_deleted = other.is_deleted;
  isCloudEdit = other.isCloudEdit;
  commentsNumber = other.commentsNumber;
  securityLevel = other.securityLevel;
}

std::shared_ptr<QKFileListModel> QKFileListModel::qk_copy() const {
  auto copy = std::make_shared<QKFileListModel>();
  copy->setValueWithAnotherFileModel(*this);
  return copy;
}
