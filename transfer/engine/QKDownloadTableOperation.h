#pragma once

#include <memory>
#include <string>

#include "storage/QKDBOperationBase.h"

// The transfer records' table "DownloadTable" in the transfer-record
// database (QKUtil::getDBFilePath()). Only its making and dropping are here
// yet: the schema check rebuilds it through them.
class QKDownloadTableOperation : public QKDBOperationBase {
  QK_OBJECT(QKDownloadTableOperation)

 public:
  static constexpr const char* kTableName = "DownloadTable";
  static constexpr const char* kCreateSqlFormat =
      "create table if not exists %@(id integer primary key,userId text not null,taskId text not "
      "null,otherParam text)";

  // Makes the schema check rebuild this table. Called once, by the app's
  // wiring at launch.
  static void installSources();

  // Made once; making it makes the file and the table.
  static std::shared_ptr<QKDownloadTableOperation> shardDownloadTable();
  static std::string createSql();

  // Neither reports its outcome.
  void createTable() override;
  void dropTable() override;
};
