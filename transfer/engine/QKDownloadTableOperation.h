#pragma once

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "storage/QKDBOperationBase.h"
#include "transfer/engine/QKTaskInfo.h"

class QKDBHelper;

// A statement with the values bound to its "?" in order; no value is ever
// written into the text.
struct QKSQLStatement {
  std::string sql;
  QKSQLValues values;
};

// The transfer records' table "DownloadTable" in the transfer-record
// database (QKUtil::getDBFilePath()): one row per owner and taskId, the
// record's stored dictionary as JSON text in otherParam.
//
// The owner is the signed-in user's login name, or the device's name for
// records made while nobody is signed in (the guest's). The operations
// without an owner argument read it from the current login, which belongs
// to the main thread: a caller elsewhere takes currentOwner() on the main
// thread and passes it.
//
// Every operation runs its statements on the file's shared database queue
// and waits; writes that must not wait go to queue() with a copy of the
// record. A batch is one transaction: a statement that fails logs the
// database's error and undoes the whole batch, which then answers false.
class QKDownloadTableOperation : public QKDBOperationBase {
  QK_OBJECT(QKDownloadTableOperation)

 public:
  static constexpr const char* kTableName = "DownloadTable";
  static constexpr const char* kCreateSqlFormat =
      "create table if not exists %@(id integer primary key,userId text not null,taskId text not "
      "null,otherParam text)";
  static constexpr const char* kMethodMulti = "DBOperationMethodValue_Multi";
  static constexpr const char* kMethodDownloadUserId = "DBOperationMethodValue_Download_userId";

  QKDownloadTableOperation();

  // Makes the schema check rebuild this table: the app's wiring, on the
  // database helper it makes at launch.
  static void installSources(QKDBHelper& database);

  // Made once; making it makes the file and the table.
  static std::shared_ptr<QKDownloadTableOperation> shardDownloadTable();
  static std::string createSql();

  // The serial queue of the writes that callers do not wait for.
  const std::shared_ptr<platform::DispatchQueue>& queue() const { return queue_; }

  // Main thread: the signed-in user's login name, else the guest's.
  static std::string currentOwner();
  // The device's name.
  static std::string guestOwner();

  // Records: the one of kMethodSingle, or all of kMethodMulti; any other
  // method has none. Inserts only records whose row is absent; updates
  // and deletes only rows that exist. kMethodAll deletes every row of the
  // owner, then the records given. False when the file does not open or a
  // statement fails (then nothing of the batch is kept).
  [[nodiscard]] bool insertData(const QKDBOperationParams& params) override;
  [[nodiscard]] bool updateData(const QKDBOperationParams& params) override;
  [[nodiscard]] bool deleteData(const QKDBOperationParams& params) override;
  [[nodiscard]] bool insertData(const QKDBOperationParams& params, const std::string& owner);
  [[nodiscard]] bool updateData(const QKDBOperationParams& params, const std::string& owner);
  [[nodiscard]] bool deleteData(const QKDBOperationParams& params, const std::string& owner);

  // The owner's records in row order, each with its taskId from the row:
  // kMethodSingle the row of the given record, kMethodAll and
  // kMethodDownloadUserId every row; any other method none. None when the
  // file does not open or the query fails.
  [[nodiscard]] std::optional<std::vector<std::shared_ptr<QKTaskInfo>>> queryTaskData(
      const QKDBOperationParams& params);
  [[nodiscard]] std::optional<std::vector<std::shared_ptr<QKTaskInfo>>> queryTaskData(
      const QKDBOperationParams& params,
      const std::string& owner);
  // kMethodAll: the guest's records; any other method none.
  [[nodiscard]] std::optional<std::vector<std::shared_ptr<QKTaskInfo>>> queryGuestData(
      const QKDBOperationParams& params);
  // The task ids of every row, whoever owns it; none when the file does not
  // open or the query fails.
  [[nodiscard]] std::optional<std::set<std::string>> queryAllTaskIds();

  // Neither reports its outcome.
  void createTable() override;
  void dropTable() override;

  // The statements.
  static QKSQLStatement getCreateSql();
  static QKSQLStatement getExistSql(const QKTaskInfoFields& record, const std::string& owner);
  // None when the record has no JSON text (a text that is not UTF-8).
  static std::optional<QKSQLStatement> getInsertSql(const QKTaskInfoFields& record,
                                                    const std::string& owner);
  static std::optional<QKSQLStatement> getUpdateSql(const QKTaskInfoFields& record,
                                                    const std::string& owner);
  static QKSQLStatement getDeleteSql(const QKTaskInfoFields& record, const std::string& owner);
  static QKSQLStatement getDeleteAllSql(const std::string& owner);
  static QKSQLStatement getSelectSql(const std::string& owner);
  static QKSQLStatement getSelectGuestSql();
  static QKSQLStatement getSelectAllTaskIdsSql();
  static QKSQLStatement getDropSql();
  // The record's stored dictionary as pretty-printed JSON text; none for a
  // record whose texts JSON cannot carry.
  static std::optional<std::string> safeParamsStringWith(const QKTaskInfoFields& record);
  // The records of a result set's rows; none when stepping the rows fails.
  static std::optional<std::vector<std::shared_ptr<QKTaskInfo>>> parseArrayWithResult(
      QKSQLiteResultSet& rows);

 private:
  enum class Change { Insert, Update, Delete };
  [[nodiscard]] bool change(Change kind,
                            const QKDBOperationParams& params,
                            const std::string& owner);
  [[nodiscard]] std::optional<std::vector<std::shared_ptr<QKTaskInfo>>> query(
      const QKSQLStatement& statement);

  std::shared_ptr<platform::DispatchQueue> queue_;
};
