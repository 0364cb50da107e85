/*
 * Keeps the records of finished downloads twice, as rows of DownLoadInfo and as a map from task id
 * to model, so that lookups need no query. initializeWithUserId fills the map and has to come
 * first: without a user, recording does nothing and amending returns the model unchanged. Row
 * deletion and photo recording take the user id from the settings store instead of that member.
 * File removal goes through std::error_code, so a file that cannot be removed raises no exception
 * here.
 */
#include "transfer/engine/QKTransmissionLocalFileManager.h"

#include <filesystem>
#include <string_view>
#include <system_error>

#include "app/config/settings/QKSettingsStore.h"
#include "files/model/QKArchiveEntryCopies.h"
#include "files/model/QKDBTableFileModels.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/ui/QKDeviceHelper.h"
#include "foundation/util/QKFileHelper.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Check.h"
#include "platform/ui/UIDevice.h"
#include "storage/QKDBHelper.h"
#include "transfer/engine/QKLocalFileHelper.h"
#include "transfer/engine/QKTaskHelper.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransmissionFileModelMaker.h"

namespace fs = std::filesystem;

namespace local_file_manager {

// Turns a JSON value into column text. A string is taken without its JSON quotes, which dump()
// would add; other values are dumped, so the number 3 becomes "3". Absent and JSON null both give
// nullopt.
std::optional<std::string> textOf(const std::optional<Json>& value) {
  if (!value || value->is_null()) return std::nullopt;
  if (value->is_string()) return value->get<std::string>();
  return value->dump();
}

// With no login id in the settings this is an empty string, and statements then run with an empty
// userid instead of being skipped.
std::string userIdFromDefaults() {
  return QKSettingsStore::shared().loginUserId().value_or("");
}

// Takes a whole folder tree as well as a single file. The empty path is turned away before it
// reaches remove_all.
void removeIfThere(const std::optional<std::string>& path) {
  if (!path || path->empty()) return;
  std::error_code code;
  // What cannot be removed stays; nothing reports it.
  fs::remove_all(*path, code);
}

}  // namespace local_file_manager

void QKTransmissionLocalFileManager::initializeLocalFolder() {
  const fs::path documents = platform::AppDirectories::home() / "Documents";
  for (const char* folder : {"image", "File", "Visions"}) {
    (void)QKFileHelper::createDirectoriesForPath((documents / folder).string());
  }
}

void QKTransmissionLocalFileManager::initializeWithUserId(const std::string& userId,
                                                          const std::function<void()>& completion) {
  platform::checkMainThread("QKTransmissionLocalFileManager");
  loginUserId_ = userId;
  // Emptied before the query, so a failed load leaves no records of the previous user behind.
  downloadedFileModelDic_.clear();
  // Archive entries landed from now on are this user's.
  QKArchiveEntryCopies::sharedInstance().setSignedInUser(userId);
  QKDBHelper::sharedDBHelper()->excuteQuerryWithSql(
      "select * from DownLoadInfo where userid = ?", {QKSQLValue(userId)},
      [this](bool success, QKSQLiteResultSet* rows) {
        if (!success || !rows) return;
        for (auto& model : QKDBTableFileModels::fileModelsWithResultSet<QKDBTableDownloadInfo>(rows)) {
          // Rows without a task id stay out of the map, as nothing could look them up. When two
          // rows share a task id, the one read later wins.
          if (model->fileTaskId) downloadedFileModelDic_[*model->fileTaskId] = model;
        }
      });
  if (completion) completion();
}

void QKTransmissionLocalFileManager::disposeWithCurrentUser() {
  platform::checkMainThread("QKTransmissionLocalFileManager");
  // From here until the next initializeWithUserId, recording and amending have no effect.
  loginUserId_.reset();
  downloadedFileModelDic_.clear();
}

void QKTransmissionLocalFileManager::recordDownloadInfoWithFileModel(const std::shared_ptr<QKFileListModel>& model) {
  using local_file_manager::textOf;
  platform::checkMainThread("QKTransmissionLocalFileManager");
  if (!model || model->fileState == QKTransmissionFileModelMaker::kFileStateUploadItem || !loginUserId_) return;
  // Written into the caller's model, which therefore carries the new time even when the insert
  // fails.
  model->createTime = QKUnity::currentDateTimeWithFormat(QKDBTables::kDownLoadInfoDateFormat);
  // The order must match the column list of the insert below, since values are bound by position.
  // The column fileName receives filePath, and deleteDownloadInfoWithFileModel relies on that when
  // it matches rows.
  const QKSQLValues values = {QKSQLValue(model->filePath),       QKSQLValue(model->fileSize),
                              QKSQLValue(model->createTime),     QKSQLValue(*loginUserId_),
                              QKSQLValue(model->fileVersion),    QKSQLValue(textOf(model->access_mode)),
                              QKSQLValue(model->pathType),       QKSQLValue(std::optional<std::string>(model->from)),
                              QKSQLValue(model->prefix_neid),    QKSQLValue(model->neid),
                              QKSQLValue(model->delivery_code),  QKSQLValue(std::string(model->isDir ? "1" : "0")),
                              QKSQLValue(model->fileTaskId),     QKSQLValue(model->is_bookmark),
                              QKSQLValue(model->bookmarkId),     QKSQLValue(model->filehash)};
  // Stays false when no database is handed to the block. It is captured by reference and read
  // straight after the call, so the block has to have finished by then.
  bool written = false;
  QKDBHelper::sharedDBHelper()->excuteSqlInDatabaseWithBlock([&](QKSQLiteDatabase* db) {
    if (!db) return;
    written = db->executeUpdate(
        "insert into DownLoadInfo (fileName, fileSize, dateTime, userid, fileVersion, accessModel, pathtype, "
        "[from], prefix_neid, neid, delivery_code, isDir, fileTaskId, is_bookmark, bookmarkId, fileHash) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        values);
  });
  // The map shares the caller's object, so later changes to that model show in the record too.
  if (written && model->fileTaskId) downloadedFileModelDic_[*model->fileTaskId] = model;
}

std::shared_ptr<QKFileListModel> QKTransmissionLocalFileManager::amendFileModelFromDownloadInfoDBWithFileModel(
    const std::shared_ptr<QKFileListModel>& model) {
  if (!model) return nullptr;
  if (!model->fileTaskId || model->fileTaskId->empty() || !loginUserId_) return model;
  auto found = downloadedFileModelDic_.find(*model->fileTaskId);
  if (found == downloadedFileModelDic_.end()) return model;
  // The record overwrites the fields below even where its own are empty. Fields not listed, such
  // as access_mode and delivery_code, keep the caller's values. The record may be the very same
  // object as the model, in which case the copies change nothing.
  const QKFileListModel& record = *found->second;
  model->createTime = record.createTime;
  model->fileTaskId = record.fileTaskId;
  model->pathType = record.pathType;
  model->fileVersion = record.fileVersion;
  model->prefix_neid = record.prefix_neid;
  model->isDir = record.isDir;
  model->neid = record.neid;
  model->localPath = record.localPath;
  model->filehash = record.filehash;
  model->fileSize = record.fileSize;
  model->finishSize = record.finishSize;
  model->fileName = record.fileName;
  model->fileState = record.fileState;
  model->filePath = record.filePath;
  return model;
}

void QKTransmissionLocalFileManager::deleteDownloadInfoWithFileModel(const std::shared_ptr<QKFileListModel>& model) {
  using local_file_manager::removeIfThere;
  platform::checkMainThread("QKTransmissionLocalFileManager");
  if (!model) return;
  (void)QKDBHelper::sharedDBHelper()->deleteTableData(
      "delete from DownLoadInfo where fileName = ? and userid = ?",
      {QKSQLValue(model->filePath), QKSQLValue(local_file_manager::userIdFromDefaults())});
  removeIfThere(QKUnity::getGroupLocalFilePath(model));
  removeIfThere(QKUnity::getLocalFilePath(model));
}

bool QKTransmissionLocalFileManager::deleteUploadCopyAtPath(const std::optional<std::string>& path) {
  if (!path || path->empty()) return false;
  std::error_code code;
  // Both paths are resolved first, so ".." parts and symbolic links are judged by where they
  // really lead. The weak form also accepts a path that does not exist.
  const fs::path uploadTemp = fs::weakly_canonical(platform::AppDirectories::documents() / "uploadTemp", code);
  if (code) return false;
  const fs::path copy = fs::weakly_canonical(*path, code);
  if (code) return false;
  // Exactly uploadTemp/<its folder>/<name>: nothing above, nothing deeper.
  const fs::path folder = copy.parent_path();
  // For example, uploadTemp/a/x.jpg passes, while uploadTemp/x.jpg and uploadTemp/a/b/x.jpg are
  // refused because the folder's parent is not uploadTemp.
  if (folder.parent_path() != uploadTemp || folder == uploadTemp) return false;
  // Refuses folders, and also a path where nothing exists.
  if (!fs::is_regular_file(fs::symlink_status(copy, code))) return false;
  if (!fs::remove(copy, code)) return false;
  // A folder that still holds something, or cannot be read, stays. The answer is true either way,
  // because the copy itself is gone.
  if (fs::is_empty(folder, code)) fs::remove(folder, code);
  return true;
}

void QKTransmissionLocalFileManager::deleteTemporaryFileWithFileModel(const std::shared_ptr<QKFileListModel>& model,
                                                                      const std::shared_ptr<QKTaskInfo>& taskInfo) {
  // A finished upload's own copy goes: nothing else will send it again.
  if (model) deleteUploadCopyAtPath(model->localPath);
  if (!taskInfo) return;
  std::error_code code;
  // An exported copy that exists ends the work here, whether or not its removal succeeds; the
  // captured image is only considered without one.
  if (const auto exported = QKTaskHelper::uploadTemporaryFilePathWithTaskInfo(taskInfo);
      exported && fs::exists(*exported, code)) {
    fs::remove(*exported, code);
    return;
  }
  const QKTaskInfoFields f = taskInfo->snapshot();
  const std::string_view camera = QKLocalFileHelper::kCameraImagePrefix;
  if (!std::string_view(f.localPath).starts_with(camera)) return;
  const std::string real = f.realLocalPath().value_or("");
  // The prefix may sit anywhere in the real path, and what follows it is the image's path. If a
  // prefix of 7 characters began at index 3, the path would start at index 10.
  const size_t at = real.find(camera);
  if (at == std::string::npos) return;
  const std::string image = real.substr(at + camera.size());
  if (!image.empty() && fs::is_regular_file(image, code)) fs::remove(image, code);
}

void QKTransmissionLocalFileManager::recordUploadPhotoWithPhotoLocalIdentifier(
    const std::optional<std::string>& source) {
  platform::checkMainThread("QKTransmissionLocalFileManager");
  const std::string_view prefix = QKLocalFileHelper::kLocalIdentifierPrefix;
  // A bare prefix is refused too, as it would store an empty identifier.
  if (!source || !std::string_view(*source).starts_with(prefix) || source->size() == prefix.size()) return;
  const std::string identifier = source->substr(prefix.size());
  const std::string userId = local_file_manager::userIdFromDefaults();
  QKDBHelper::sharedDBHelper()->excuteSqlInDatabaseWithBlock([&](QKSQLiteDatabase* db) {
    if (!db) return;
    // Counting and inserting share one block on the database, and a photo already held for this
    // user adds no second row.
    const int64_t held = QKDBHelper::querryCountWithSql(
        "select count(*) from PhotoUploadedInfo where userid = ? and localIdentifier = ?", db,
        {QKSQLValue(userId), QKSQLValue(identifier)});
    if (held > 0) return;
    (void)db->executeUpdate("insert into PhotoUploadedInfo (userid, localIdentifier) values (?, ?)",
                            {QKSQLValue(userId), QKSQLValue(identifier)});
  });
}

bool QKTransmissionLocalFileManager::haveEnoughLocalSpaceWithFileModels(
    const std::vector<std::shared_ptr<QKFileListModel>>& models) const {
  int64_t needed = 0;
  for (const auto& model : models) {
    // A missing model or size counts as zero, so a download of unknown size does not block the
    // others.
    if (model && model->fileSize) needed += qk_longLongValue(*model->fileSize);
  }
  const int64_t free = freeSpaceSource_ ? freeSpaceSource_() : diskSpaceFree(platform::UIDevice::currentDevice());
  // A negative figure means the free space could not be read and fails even an empty list. An
  // exact fit passes: sizes 300 and 700 fit into 1000, but not into 999.
  return free >= 0 && needed <= free;
}
