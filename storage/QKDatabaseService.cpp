#include "storage/QKDatabaseService.h"

#include <mutex>
#include <string>

#include "app/framework/QKMEdition.h"
#include "platform/foundation/NSUserDefaults.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDBShareInfo.h"
#include "storage/QKDBUserLogin.h"
#include "storage/QKDatabase.h"

namespace {

// Made on first use: the engine installs its step while the libraries'
// globals are still being made.
struct Rebuilder {
  std::mutex mutex;
  std::function<void()> rebuild;
};
Rebuilder& rebuilder() {
  static Rebuilder* shared = new Rebuilder();
  return *shared;
}

bool storedVersionIsCurrent() {
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  std::optional<Json> stored = defaults->objectForKey(QKDatabaseService::kDataBaseVersionKey);
  if (!stored) return false;
  // A number, or a text whose integer value is the version.
  if (stored->is_number()) {
    return stored->is_number_integer() ? stored->get<int64_t>() == QKDatabaseService::kDataBaseVersion
                                       : stored->get<double>() == QKDatabaseService::kDataBaseVersion;
  }
  if (stored->is_string()) {
    try {
      return std::stoll(stored->get<std::string>()) == QKDatabaseService::kDataBaseVersion;
    } catch (const std::exception&) {
      return false;
    }
  }
  return false;
}

void rebuild(bool withPhotos) {
  if (storedVersionIsCurrent()) return;
  auto helper = QKDBHelper::sharedDBHelper();
  struct Table {
    const char* drop;
    const char* create;
  };
  const Table tables[] = {
      {"DROP TABLE IF EXISTS CollectInfo", QKDBTables::kCreateCollectInfo},
      {"DROP TABLE IF EXISTS DownLoadInfo", QKDBTables::kCreateDownLoadInfo},
      {"DROP TABLE IF EXISTS FileListInfo", QKDBTables::kCreateFileListInfo},
      {"DROP TABLE IF EXISTS RecentInfo", QKDBTables::kCreateRecentInfo},
      {"DROP TABLE IF EXISTS ShareInfo", QKDBTables::kCreateShareInfo},
      {"DROP TABLE IF EXISTS UpLoadInfo", QKDBTables::kCreateUpLoadInfo},
      {"DROP TABLE IF EXISTS PhotoUploadedInfo", QKDBTables::kCreatePhotoUploadedInfo},
      {"DROP TABLE IF EXISTS UserLoginInfo", QKDBTables::kCreateUserLoginInfo},
  };
  for (const Table& table : tables) {
    if (!withPhotos && std::string(table.create) == QKDBTables::kCreatePhotoUploadedInfo) continue;
    helper->dropTable(table.drop);
    helper->createTable(table.create);
  }
  std::function<void()> rebuildTransferRecords;
  {
    std::lock_guard<std::mutex> lock(rebuilder().mutex);
    rebuildTransferRecords = rebuilder().rebuild;
  }
  if (rebuildTransferRecords) rebuildTransferRecords();
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  defaults->setInteger(QKDatabaseService::kDataBaseVersion, QKDatabaseService::kDataBaseVersionKey);
  defaults->synchronize();
}

}  // namespace

void QKDatabaseService::checkDataBaseVersion() {
  qkm_callEdition(&QKDatabaseService::checkDataBaseVersionVersionPrivate,
                  &QKDatabaseService::checkDataBaseVersionVersionPublic);
}

void QKDatabaseService::checkDataBaseVersionVersionPublic() {
  rebuild(true);
}

void QKDatabaseService::checkDataBaseVersionVersionPrivate() {
  rebuild(false);
}

void QKDatabaseService::setupDatabase() {
  auto helper = QKDBHelper::sharedDBHelper();
  helper->createAllTables();
  // The task store's creation of the legacy task database is this one.
  QKDatabase legacy;
  legacy.createDatabase();
  // Rows of earlier versions lose their reversible passwords at the first
  // launch that can read them.
  QKDBUserLogin::replaceLegacyPasswords(*helper);
  QKDBShareInfo::replaceLegacyPasswords(*helper);
  legacy.replaceLegacyPasswords();
}

void QKDatabaseService::setTransferRecordTableRebuilder(std::function<void()> rebuild) {
  std::lock_guard<std::mutex> lock(rebuilder().mutex);
  rebuilder().rebuild = std::move(rebuild);
}
