#include "transfer/engine/QKDownloadTableOperation.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "foundation/util/QKUtil.h"
#include "platform/foundation/NSUserDefaults.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDatabaseService.h"
#include "testing/Edition.h"
#include "testing/wiring/AppSources.h"

namespace {

int rows(const std::string& path) {
  sqlite3* db = nullptr;
  int count = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select count(*) from DownloadTable", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      count = sqlite3_column_int(statement, 0);
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return count;
}

// The engine's table is made with the shared object and emptied by the
// schema check of a new version, not by one of the current version.
TEST(QKDownloadTableOperationTest, TheSchemaCheckRebuildsTheTransferRecords) {
  qktest::useAppSources<qktest::SourceOwner::transferEngine>();
  qktest::EditionScope edition("VersionPublic");
  auto table = QKDownloadTableOperation::shardDownloadTable();
  EXPECT_EQ(table->dbPath(), QKUtil::getDBFilePath());
  bool inserted = false;
  QKDBOperationBase::getSharedDatabaseQueue(table->dbPath())->inDatabase([&](QKSQLiteDatabase* db) {
    inserted = db && db->executeUpdate("insert into DownloadTable(userId, taskId) values(?, ?)",
                                       {"u", "t"});
  });
  ASSERT_TRUE(inserted);
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  defaults->setInteger(QKDatabaseService::kDataBaseVersion, QKDatabaseService::kDataBaseVersionKey);
  QKDatabaseService::checkDataBaseVersion();
  EXPECT_EQ(rows(table->dbPath()), 1);

  defaults->setInteger(2, QKDatabaseService::kDataBaseVersionKey);
  QKDatabaseService::checkDataBaseVersion();
  EXPECT_EQ(rows(table->dbPath()), 0);
  defaults->removeObjectForKey(QKDatabaseService::kDataBaseVersionKey);
  QKDBHelper::sharedDBHelper()->dataBaseQueue()->close();
}

}  // namespace
