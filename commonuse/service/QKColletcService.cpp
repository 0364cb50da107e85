/*
 * Handles marking favourites and recording viewed files, with separate behaviour for the public
 * and the private edition. Calls made by name enter through the ByName methods, which turn loosely
 * typed arguments into file models and pass them to virtual methods that the edition classes
 * override. Favourite changes finish later, in a callback from the picker or the network facade. A
 * viewed file becomes a server request, an audit-log entry or a row in the local RecentInfo table,
 * depending on the edition and the method called.
 */
#include "commonuse/service/QKColletcService.h"

#include "analytics/QKAnalysis.h"
#include "app/config/settings/QKSettingsStore.h"
#include "app/framework/QKMNavigator.h"
#include "app/framework/QKMediator.h"
#include "commonuse/model/QKCommonUseCreateRecentInfoParams.h"
#include "commonuse/service/QKCommonUseSelectFavoriteFolderViewController.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUnity.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/Json.h"
#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKRecordLogHelper.h"
#include "storage/QKDBHelper.h"
#include "ui/screens/QKHUDHelper.h"

// The bound functions are not virtual themselves. They end in collectFileModel or
// collectFileModels, which are, so an edition's override still runs behind a call by name.
QK_CLASS(QKColletcService, QKMediatorObject, QKCollectServiceProtocol)
    .method("collectFileModel:withCollectFlag:completion:", &QKColletcService::collectFileModelByName)
    .method("collectFileModels:withCollectFlag:completion:", &QKColletcService::collectFileModelsByName);
QK_CLASS(QKColletcServiceVersionPublic, QKColletcService);
QK_CLASS(QKColletcServiceVersionPrivate, QKColletcService);
QK_CLASS(QKRecentService, QKMediatorObject, QKRecentServiceProtocol)
    .method("recordWithFileModel:", &QKRecentService::recordWithFileModelByName)
    .method("recordWithFileModels:", &QKRecentService::recordWithFileModelsByName);
QK_CLASS(QKRecentServiceVersionPublic, QKRecentService);
QK_CLASS(QKRecentServiceVersionPrivate, QKRecentService);
QK_CLASS(QKCommonUseServiceVersionPublic, QKMediatorObject, QKCommonUseServiceProtocol);
QK_CLASS(QKCommonUseServiceVersionPrivate, QKMediatorObject, QKCommonUseServiceProtocol);

namespace {

// The audit log's code of a viewed file.
constexpr unsigned kViewedFileLogType = 7;

// An empty completion has to stay empty: wrapped in the lambda it would pass the later null tests
// and throw std::bad_function_call when run.
std::function<void(bool)> collectDoneByName(std::function<void(platform::Value)> completion) {
  if (!completion) return nullptr;
  return [completion](bool success) { completion(platform::Value(success)); };
}

// Only the first entry decides. A picture followed by a document counts as pictures, the same two
// the other way round do not. An empty list or a null first entry gives false.
bool collectStartsWithPicture(const QKColletcService::Files& files) {
  return !files.empty() && files.front() && QKUnity::isImageType(files.front()->fileName.value_or(""));
}

void sendRecentParams(QKNetWork& facade, const std::shared_ptr<QKCommonUseCreateRecentInfoParams>& params) {
  // What the server says is not the viewer's business.
  facade.createRecentInfoWithParams(params, [](bool, const QKNetWork::Error&) {});
}

std::optional<std::string> collectErrorMessage(const QKNetWork::Error& error) {
  return error ? error->message : std::nullopt;
}

}  // namespace

// Favourites ----------------------------------------------------------------------

void QKColletcService::collectFileModel(const std::shared_ptr<QKFileListModel>& file, bool collectFlag,
                                        Completion completion) {
  if (!file) {
    if (completion) completion(false);
    return;
  }
  collectFileModels({file}, collectFlag, std::move(completion));
}

void QKColletcService::collectFileModelByName(const platform::ObjectPtr& file, bool collectFlag,
                                              std::function<void(platform::Value)> completion) {
  // An object of another class casts to null, which collectFileModel answers with false.
  collectFileModel(std::dynamic_pointer_cast<QKFileListModel>(file), collectFlag, collectDoneByName(completion));
}

void QKColletcService::collectFileModelsByName(const Files& files, bool collectFlag,
                                               std::function<void(platform::Value)> completion) {
  collectFileModels(files, collectFlag, collectDoneByName(completion));
}

void QKColletcServiceVersionPublic::collectFileModels(const Files& files, bool collectFlag, Completion completion) {
  if (files.empty() || !files.front()) return;
  auto file = files.front();
  // Recorded before the picker opens or the request is sent, so the event also counts attempts
  // that are then dismissed or fail.
  QKAnalysis::recordDefaultEventWithStatType(
      std::string(file->isDir ? "halvex_folder_act_hit" : "halvex_file_act_hit"), std::string("book_mark"), std::nullopt);
  if (collectFlag) {
    auto picker =
        QKCommonUseSelectFavoriteFolderViewController::selectFavoriteViewControllerWithFileModel(
            userContext(), file);
    // The block holds the file by shared pointer and does not use the service, so it can run after
    // this call has returned. The record changes only on success and before completion runs, so
    // the caller's completion already sees the new bookmark state.
    picker->didDismissBlock = [file, completion](bool success, const std::optional<std::string>& bookmarkId) {
      if (success) {
        file->is_bookmark = std::string("1");
        file->bookmarkId = bookmarkId;
      }
      if (completion) completion(success);
    };
    picker->showFromViewController(QKMediator::sharedInstance().navigator().topmostNavigationController());
    return;
  }
  QKHUDHelper::showHUDLoading();
  userFacade()->deleteFavoriteFromAllFoldersWithFileModel(
      file, [file, completion](bool success, const QKNetWork::Error& error) {
        // The HUD raised before the request comes down on either outcome, ahead of the toast.
        // After a failure the record keeps its old bookmark values.
        QKHUDHelper::hideHUDLoading();
        if (success) {
          QKHUDHelper::showToastWithMessage(QKUnity::getLocalizedString("Cancel success"));
          file->is_bookmark = std::string("0");
          file->bookmarkId = std::string();
        } else if (error) {
          QKHUDHelper::showToastWithMessage(error->message);
        }
        if (completion) completion(success);
      });
}

void QKColletcServiceVersionPrivate::collectFileModels(const Files& files, bool collectFlag, Completion completion) {
  // An empty list is answered before the HUD goes up, because no request would follow to take it
  // down again.
  if (files.empty()) {
    if (completion) completion(false);
    return;
  }
  QKHUDHelper::showHUDLoading();
  auto network = userFacade();
  if (collectFlag) {
    network->collectFileModels(files, [completion](bool success, const QKNetWork::Error& error) {
      QKHUDHelper::hideHUDLoading();
      // The localized text is wrapped in an optional so that both arms have one type. A failure
      // without a message yields an empty optional.
      QKHUDHelper::showToastWithMessage(success ? std::optional(QKUnity::getLocalizedString("Bookmarked"))
                                                : collectErrorMessage(error));
      if (completion) completion(success);
    });
    return;
  }
  network->cancelCollectFileModels(
      files, [completion](bool success, const QKNetWork::File&, const QKNetWork::Error& error) {
        QKHUDHelper::hideHUDLoading();
        QKHUDHelper::showToastWithMessage(success ? std::optional(QKUnity::getLocalizedString("Cancel success"))
                                                  : collectErrorMessage(error));
        if (completion) completion(success);
      });
}

// Viewed files -------------------------------------------------------------------

void QKRecentService::recordWithFileModelByName(const platform::ObjectPtr& file) {
  recordWithFileModel(std::dynamic_pointer_cast<QKFileListModel>(file));
}

void QKRecentService::recordWithFileModelsByName(const platform::Array& files) {
  Files records;
  for (const auto& value : files) {
    // Entries of another type, or holding null, are dropped, so the first usable file moves to the
    // front. From null, picture, document the list becomes picture, document, and the picture is
    // what the later test of the first entry sees.
    if (auto file = value.get<std::shared_ptr<QKFileListModel>>(); file && *file) records.push_back(*file);
  }
  recordWithFileModels(records);
}

void QKRecentServiceVersionPublic::recordWithFileModel(const std::shared_ptr<QKFileListModel>& file) {
  if (file) recordWithFileModels({file});
}

void QKRecentServiceVersionPublic::recordWithFileModels(const Files& files) {
  if (files.empty() || !files.front()) return;
  sendRecentParams(*userFacade(), collectStartsWithPicture(files) ? QKCommonUseCreateRecentInfoParams::paramsWithImages(files)
                                                   : QKCommonUseCreateRecentInfoParams::paramsWithFile(files.front()));
}

void QKRecentServiceVersionPrivate::recordWithFileModel(const std::shared_ptr<QKFileListModel>& file) {
  if (file) QKRecordLogHelper::recordLogWithType(kViewedFileLogType, file);
}

void QKRecentServiceVersionPrivate::recordWithFileModels(const Files& files) {
  if (!collectStartsWithPicture(files)) return;
  sendRecentParams(*userFacade(), QKCommonUseCreateRecentInfoParams::paramsWithImages(files));
}

// The local recent table -------------------------------------------------------------

void QKCommonUseServiceVersionPublic::savePreviewFileModel(const std::shared_ptr<QKFileListModel>& file) {
  if (!file) return;
  sendRecentParams(*userFacade(), QKUnity::isImageType(file->fileName.value_or(""))
                       ? QKCommonUseCreateRecentInfoParams::paramsWithImages({file})
                       : QKCommonUseCreateRecentInfoParams::paramsWithFile(file));
}

// Counts the rows for this path and user, then updates on a match or inserts. With both values
// set, viewing one file twice leaves one row with the later dateTime.
void QKCommonUseServiceVersionPrivate::savePreviewFileModel(const std::shared_ptr<QKFileListModel>& file) {
  if (!file) return;
  // The fileName column of RecentInfo holds this path, not file->fileName, so files of the same
  // name in different folders keep separate rows.
  const std::optional<std::string> path = file->filePath;
  const std::optional<std::string> user = userSettings().loginUserId();
  const std::string now = QKUnity::currentDateTime();
  // A missing value is NULL.
  auto text = [](const std::optional<std::string>& value) { return value ? QKSQLValue(*value) : QKSQLValue::null(); };
  // A JSON string is taken as its bare characters, because dump would put quotes round it. Other
  // values are stored as JSON text, so the number 3 becomes the text 3, and a JSON null counts as
  // missing.
  auto jsonText = [](const std::optional<Json>& value) -> std::optional<std::string> {
    if (!value || value->is_null()) return std::nullopt;
    return value->is_string() ? value->get<std::string>() : value->dump();
  };
  const std::optional<std::string> lockUid = jsonText(file->lock_uid);
  const std::optional<std::string> accessMode = jsonText(file->access_mode);
  const std::optional<std::string> from = static_cast<const std::string&>(file->from);
  // The test and the write are one block on the database's queue; every
  // value is bound, none is written into the statements.
  QKDBHelper::sharedDBHelper()->excuteSqlInDatabaseWithBlock([&](QKSQLiteDatabase* db) {
    // The enclosing block captures the locals by reference, so it must have run by the time this
    // method returns. Without a database nothing is saved.
    if (!db) return;
    const int64_t rows = QKDBHelper::querryCountWithSql(
        "select count(*) from RecentInfo where fileName = ? and userid = ?", db, {text(path), text(user)});
    // Values are bound by position, so their order must follow the question marks: thirteen
    // columns to set, then path and user for the where clause. The column from stands in brackets
    // because FROM is an SQL keyword. The update does not touch neid and creatorId.
    if (rows > 0) {
      (void)db->executeUpdate(
          "update RecentInfo set fileSize = ?, dateTime = ?, userid = ?, fileVersion = ?, accessModel = ?, "
          "fileHash = ?, pathtype = ?, [from] = ?, prefix_neid = ?, delivery_code = ?, is_bookmark = ?, "
          "bookmarkId = ?, lock_uid = ? where fileName = ? and userid = ?",
          {text(file->fileSize), now, text(user), text(file->fileVersion), text(accessMode),
           text(file->filehash), text(file->pathType), text(from), text(file->prefix_neid),
           text(file->delivery_code), text(file->is_bookmark), text(file->bookmarkId), text(lockUid), text(path),
           text(user)});
      // Leaves the whole block, which keeps the insert below from adding a second row for the same
      // path and user.
      return;
    }
    (void)db->executeUpdate(
        "insert into RecentInfo (fileName, fileSize, dateTime, userid, fileVersion, accessModel, fileHash, "
        "pathtype, [from], prefix_neid, neid, delivery_code, is_bookmark, bookmarkId, creatorId, lock_uid) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
        {text(path), text(file->fileSize), now, text(user), text(file->fileVersion), text(accessMode),
         text(file->filehash), text(file->pathType), text(from), text(file->prefix_neid), text(file->neid),
         text(file->delivery_code), text(file->is_bookmark), text(file->bookmarkId), text(file->creatorId),
         text(lockUid)});
  });
}
