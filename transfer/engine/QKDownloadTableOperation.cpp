#include "transfer/engine/QKDownloadTableOperation.h"

#include "foundation/util/QKUtil.h"
#include "storage/QKDatabaseService.h"

void QKDownloadTableOperation::installSources() {
  // Through the shared table, which the engine's records use.
  QKDatabaseService::setTransferRecordTableRebuilder([] {
    auto table = shardDownloadTable();
    table->dropTable();
    table->createTable();
  });
}

std::string QKDownloadTableOperation::createSql() {
  return statementForTable(kCreateSqlFormat, kTableName);
}

std::shared_ptr<QKDownloadTableOperation> QKDownloadTableOperation::shardDownloadTable() {
  static const std::shared_ptr<QKDownloadTableOperation> table = [] {
    auto made = std::make_shared<QKDownloadTableOperation>();
    // A table that could not be made fails its first use, which reports it.
    (void)made->createTableFromDBPath(QKUtil::getDBFilePath(), createSql());
    return made;
  }();
  return table;
}

// Neither answers: a table that could not be made fails its first use,
// which reports it.
void QKDownloadTableOperation::createTable() {
  getSharedDatabaseQueue(dbPath())->inDatabase([](QKSQLiteDatabase* db) {
    if (db) (void)db->executeUpdate(createSql());
  });
}

void QKDownloadTableOperation::dropTable() {
  getSharedDatabaseQueue(dbPath())->inDatabase([](QKSQLiteDatabase* db) {
    if (db) (void)db->executeUpdate(statementForTable("DROP TABLE IF EXISTS %@", kTableName));
  });
}
