#include "storage/QKDatabaseService.h"

#include <optional>
#include <string>

#include "app/framework/QKMEdition.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDBShareInfo.h"
#include "storage/QKDBUserLogin.h"
#include "storage/QKDatabase.h"

namespace {

// Whether the version stored in the preferences is the current one;
// nothing when none is stored.
std::optional<bool> storedVersionIsCurrent() {
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  std::optional<Json> stored = defaults->objectForKey(QKDatabaseService::kDataBaseVersionKey);
  if (!stored) return std::nullopt;
  // A number, or a text whose integer value is the version.
  if (stored->is_number()) {
    return stored->is_number_integer()
               ? stored->get<int64_t>() == QKDatabaseService::kDataBaseVersion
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

void storeVersion() {
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  defaults->setInteger(QKDatabaseService::kDataBaseVersion, QKDatabaseService::kDataBaseVersionKey);
  defaults->synchronize();
}

// The schema version the app database records itself (its user_version):
// the preferences can be lost or damaged on their own, and the tables must
// not be rebuilt for that.
int64_t fileVersion(QKDBHelper& helper) {
  int64_t version = 0;
  helper.excuteQuerryCountWithSql("PRAGMA user_version", {},
                                  [&](bool, int64_t value) { version = value; });
  return version;
}

void recordFileVersion(QKDBHelper& helper) {
  helper.excuteUpdateWithSql(
      "PRAGMA user_version = " + std::to_string(QKDatabaseService::kDataBaseVersion), {}, nullptr);
}

void rebuild(bool withPhotos) {
  auto helper = QKDBHelper::sharedDBHelper();
  const std::optional<bool> stored = storedVersionIsCurrent();
  const bool fileIsCurrent = fileVersion(*helper) == QKDatabaseService::kDataBaseVersion;
  if (stored.value_or(fileIsCurrent)) {
    // Each record keeps the other: the file's for installs of earlier
    // versions, the preferences' when they were lost.
    if (!fileIsCurrent) recordFileVersion(*helper);
    if (!stored) storeVersion();
    return;
  }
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
  if (auto transferRecords = helper->transferRecordTableRebuilder()) transferRecords->rebuildTransferRecordTable();
  recordFileVersion(*helper);
  storeVersion();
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
  // The private edition's first use starts a new file after the check: it
  // holds the tables of the version the check settled.
  if (storedVersionIsCurrent().value_or(false) &&
      fileVersion(*helper) != QKDatabaseService::kDataBaseVersion) {
    recordFileVersion(*helper);
  }
  // The task store's creation of the legacy task database is this one.
  QKDatabase legacy;
  // False also when the file is there already; one that cannot be made
  // fails its first use.
  (void)legacy.createDatabase();
  // Rows of earlier versions lose their reversible passwords at the first
  // launch that can read them: what fails now is tried at the next.
  (void)QKDBUserLogin::replaceLegacyPasswords(*helper);
  (void)QKDBShareInfo::replaceLegacyPasswords(*helper);
  (void)legacy.replaceLegacyPasswords();
}
