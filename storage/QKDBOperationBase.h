#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "storage/DBUserInfo.h"
#include "storage/QKSQLite.h"

// The argument of the table operations: "DBOperationMethodKey" and
// "DBOperationParamsKey" as one value.
struct QKDBOperationParams {
  static constexpr const char* kMethodSingle = "DBOperationMethodValue_Single";
  static constexpr const char* kMethodAll = "DBOperationMethodValue_All";

  // kMethodSingle: the one record of `records` (none when it is empty);
  // otherwise all of them, or all rows.
  std::string method = kMethodSingle;
  std::vector<platform::ObjectPtr> records;
};

// A table of one of the older database files: knows the file, creates the
// file and the table on first use, and runs statements through the file's
// shared database queue. Subclasses give the operations their meaning.
class QKDBOperationBase : public platform::Object {
  QK_OBJECT(QKDBOperationBase)

 public:
  // The process's one queue of the file (QKSQLiteDatabaseQueue::queueForPath).
  static std::shared_ptr<QKSQLiteDatabaseQueue> getSharedDatabaseQueue(const std::string& dbPath);

  // True when the file exists, or was made and opens. A damaged file is set
  // aside first (QKSQLiteDatabase::setAsideIfDamaged) and a new one made.
  [[nodiscard]] bool createDatabase(const std::string& dbPath);
  // Sets dbPath; true when the file is there and the statement ran. No
  // statement makes only the file, and gives false.
  [[nodiscard]] virtual bool createTableFromDBPath(const std::string& dbPath,
                                                   const std::optional<std::string>& tableSql);
  [[nodiscard]] bool isExistTableFromDB(QKSQLiteDatabase* db, const std::string& tableName);
  // The statement with the table's name in place of its "%@".
  static std::string statementForTable(const std::string& format, const std::string& tableName);
  [[nodiscard]] bool isExistDataFromDB(QKSQLiteDatabase* db,
                                       const std::string& sql,
                                       const QKSQLValues& values);

  // Drop and make the object's table; nothing in the base.
  virtual void dropTable() {}
  virtual void createTable() {}

  [[nodiscard]] virtual bool insertData(const QKDBOperationParams& params);
  [[nodiscard]] virtual bool updateData(const QKDBOperationParams& params);
  [[nodiscard]] virtual bool deleteData(const QKDBOperationParams& params);
  [[nodiscard]] virtual std::optional<std::vector<std::shared_ptr<DBUserInfo>>> queryData(
      const QKDBOperationParams& params);

  const std::string& dbPath() const { return dbPath_; }
  void setDbPath(std::string dbPath) { dbPath_ = std::move(dbPath); }

 private:
  std::string dbPath_;
  std::mutex existenceLock_;
};

// The count of a query on a connection: the first column of the last row;
// 0 without rows or when the query fails.
[[nodiscard]] int64_t qk_excuteQuerryCountWithSQLFormat(QKSQLiteDatabase* db,
                                                        const std::string& sql,
                                                        const QKSQLValues& values = {});

// A user table in the legacy task database (no role column; unrelated to
// the app database's table of the same name). Its `password` column holds
// the salted verifier of the password, never a form that can be turned
// back. Each changing operation is one transaction on a connection of its
// own: it succeeds whole or leaves the table as it was.
class QKUserTableOperation : public QKDBOperationBase {
  QK_OBJECT(QKUserTableOperation)

 public:
  static constexpr const char* kTableName = "UserLoginInfo";
  static constexpr const char* kCreateSqlFormat =
      "Create Table if not exists %@(userid  text not null primary key,username text not "
      "null,password text not null,lastlogintime text not null)";

  // The table in QKUtil::getDatabaseFilePath(), made on the first call.
  static std::shared_ptr<QKUserTableOperation> shardUserTable();
  static std::string createSql();

  [[nodiscard]] bool insertData(const QKDBOperationParams& params) override;
  [[nodiscard]] bool updateData(const QKDBOperationParams& params) override;
  [[nodiscard]] bool deleteData(const QKDBOperationParams& params) override;
  [[nodiscard]] std::optional<std::vector<std::shared_ptr<DBUserInfo>>> queryData(
      const QKDBOperationParams& params) override;

 private:
  enum class Change { Insert, Update, Delete };
  [[nodiscard]] bool change(Change kind, const QKDBOperationParams& params);
};

// Answers fixed values and leaves its file alone.
class QKFileListTableOperation : public QKDBOperationBase {
  QK_OBJECT(QKFileListTableOperation)

 public:
  static std::shared_ptr<QKFileListTableOperation> shardFilelistTable();
  std::optional<std::string> getCreateSql() const { return std::nullopt; }

  [[nodiscard]] bool insertData(const QKDBOperationParams&) override { return true; }
  [[nodiscard]] bool updateData(const QKDBOperationParams&) override { return true; }
  [[nodiscard]] bool deleteData(const QKDBOperationParams&) override { return true; }
  [[nodiscard]] std::optional<std::vector<std::shared_ptr<DBUserInfo>>> queryData(
      const QKDBOperationParams&) override {
    return std::nullopt;
  }
};

// The task engine's queue on the legacy task database: the file's one
// queue, which the table operations of that file share.
class MyTaskDatabaseQueue : public platform::Object {
  QK_OBJECT(MyTaskDatabaseQueue)

 public:
  static std::shared_ptr<QKSQLiteDatabaseQueue> getSharedInstance();
};
