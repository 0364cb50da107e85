/*
 * Stores transfer records in an SQLite table whose rows hold an owner, a task id and the record as
 * JSON text. Inserts, updates and deletes all go through change, which handles a batch in one
 * transaction and looks for a record's row before touching it. Reads that return records go
 * through query, which rebuilds them from the JSON. The owner is the logged-in user or, without
 * one, the device's name, which keeps the users' records apart. A result of false or no value
 * means failure, while an empty list means that nothing matched.
 */
#include "transfer/engine/QKDownloadTableOperation.h"

#include <sqlite3.h>

#include <cstdio>

#include "account/session/QKLoginModel.h"
#include "foundation/util/QKUtil.h"
#include "platform/ui/UIDevice.h"
#include "storage/QKDBHelper.h"

namespace {

constexpr const char* kQueueLabel = "com.vantorhalvex.transfer.records";

// Skips objects that are not transfer records. With single set it takes the first one that is,
// which need not be the first object. It works on snapshots, so later changes to a live record
// don't reach the batch.
std::vector<QKTaskInfoFields> recordsOf(const QKDBOperationParams& params, bool single) {
  std::vector<QKTaskInfoFields> records;
  for (const auto& object : params.records) {
    if (auto record = std::dynamic_pointer_cast<QKTaskInfo>(object)) {
      records.push_back(record->snapshot());
      if (single) break;
    }
  }
  return records;
}

// The records a write works on: the one of the single method, all of the
// many method, none for any other.
std::vector<QKTaskInfoFields> writtenRecords(const QKDBOperationParams& params) {
  if (params.method == QKDBOperationParams::kMethodSingle) return recordsOf(params, true);
  if (params.method == QKDownloadTableOperation::kMethodMulti) return recordsOf(params, false);
  return {};
}

// The error goes to the system log; the values never do (paths and names
// of the user's files).
void logFailure(const char* what, const platform::Error& error) {
  std::fprintf(stderr, "DownloadTable: %s failed (%ld): %s\n", what, error.code,
               error.message.c_str());
}

// The statement that failed is kept in *failedAt for the one log line of
// the batch.
bool run(QKSQLiteDatabase* db,
         const std::optional<QKSQLStatement>& statement,
         const char* what,
         const char** failedAt,
         platform::Error* error) {
  *failedAt = what;
  // There is no statement when the record could not be written as JSON. This is reported like a
  // database error, so the batch fails instead of leaving the record out unnoticed.
  if (!statement) {
    *error = platform::Error{"DownloadTable", SQLITE_MISUSE, "the record has no JSON text"};
    return false;
  }
  return db->executeUpdate(statement->sql, statement->values, error);
}

// Whether the statement yields a row; none when it fails.
std::optional<bool> hasRow(QKSQLiteDatabase* db,
                           const QKSQLStatement& statement,
                           const char** failedAt,
                           platform::Error* error) {
  *failedAt = "exists";
  auto rows = db->executeQuery(statement.sql, statement.values, error);
  if (!rows) return std::nullopt;
  bool found = false;
  while (rows->next()) found = true;
  // The loop also ends when reading fails, so this check tells "no row" from "could not look".
  // Without it a failed lookup would pass for a missing row and lead to an insert.
  if (!rows->succeeded(error)) return std::nullopt;
  return found;
}

// The schema check's rebuild of the transfer records goes through the
// shared table, which the engine's records use.
class DownloadTableRebuilder final : public QKDBHelper::TransferRecordTableRebuilder {
 public:
  // The drop comes first and takes the rows with it, so stored records do not survive a rebuild.
  void rebuildTransferRecordTable() override {
    auto table = QKDownloadTableOperation::shardDownloadTable();
    table->dropTable();
    table->createTable();
  }
};

}  // namespace

QKDownloadTableOperation::QKDownloadTableOperation()
    : queue_(platform::DispatchQueue::serial(kQueueLabel)) {}

void QKDownloadTableOperation::installSources(QKDBHelper& database) {
  database.setTransferRecordTableRebuilder(std::make_shared<DownloadTableRebuilder>());
}

std::string QKDownloadTableOperation::createSql() {
  return statementForTable(kCreateSqlFormat, kTableName);
}

std::shared_ptr<QKDownloadTableOperation> QKDownloadTableOperation::shardDownloadTable() {
  // Made once, on the first call, even when several threads arrive together; the others wait until
  // the table has been set up.
  static const std::shared_ptr<QKDownloadTableOperation> table = [] {
    auto made = std::make_shared<QKDownloadTableOperation>();
    // A table that could not be made fails its first use, which reports it.
    (void)made->createTableFromDBPath(QKUtil::getDBFilePath(), createSql());
    return made;
  }();
  return table;
}

// Asked again for each operation that names no owner, so a login or logout takes effect with the
// next call.
std::string QKDownloadTableOperation::currentOwner() {
  const auto& name = QKLoginModel::shardStance().userName;
  if (name && !name->empty()) return *name;
  return guestOwner();
}

// A function of its own, so that queryGuestData can reach the guest's rows while a user is logged
// in.
std::string QKDownloadTableOperation::guestOwner() {
  return platform::UIDevice::currentDevice().name();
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
    if (db) (void)db->executeUpdate(getDropSql().sql);
  });
}

// MARK: - Statements

QKSQLStatement QKDownloadTableOperation::getCreateSql() {
  return {createSql(), {}};
}

// Reads the whole row although change only asks whether it exists, because a single-record query
// uses the same statement and needs the JSON.
QKSQLStatement QKDownloadTableOperation::getExistSql(const QKTaskInfoFields& record,
                                                     const std::string& owner) {
  return {"select userId, taskId, otherParam from DownloadTable where userId = ? and taskId = ?",
          {owner, record.taskId}};
}

// Gives no statement when the record has no JSON text. The values are bound, not pasted into the
// SQL, so quotes in a path do no harm.
std::optional<QKSQLStatement> QKDownloadTableOperation::getInsertSql(const QKTaskInfoFields& record,
                                                                     const std::string& owner) {
  auto text = safeParamsStringWith(record);
  if (!text) return std::nullopt;
  return QKSQLStatement{"insert into DownloadTable(userId, taskId, otherParam) values(?, ?, ?)",
                        {owner, record.taskId, *text}};
}

std::optional<QKSQLStatement> QKDownloadTableOperation::getUpdateSql(const QKTaskInfoFields& record,
                                                                     const std::string& owner) {
  auto text = safeParamsStringWith(record);
  if (!text) return std::nullopt;
  // The JSON text comes first here, unlike in the insert, because the values must follow the order
  // of the question marks.
  return QKSQLStatement{"update DownloadTable set otherParam = ? where userId = ? and taskId = ?",
                        {*text, owner, record.taskId}};
}

QKSQLStatement QKDownloadTableOperation::getDeleteSql(const QKTaskInfoFields& record,
                                                      const std::string& owner) {
  return {"delete from DownloadTable where userId = ? and taskId = ?", {owner, record.taskId}};
}

QKSQLStatement QKDownloadTableOperation::getDeleteAllSql(const std::string& owner) {
  return {"delete from DownloadTable where userId = ?", {owner}};
}

QKSQLStatement QKDownloadTableOperation::getSelectSql(const std::string& owner) {
  // SQLite promises no row order without the order clause, so the list could otherwise change from
  // one load to the next.
  return {"select userId, taskId, otherParam from DownloadTable where userId = ? order by id",
          {owner}};
}

QKSQLStatement QKDownloadTableOperation::getSelectGuestSql() {
  return getSelectSql(guestOwner());
}

// Has no owner condition, so it covers the rows of all users and guests.
QKSQLStatement QKDownloadTableOperation::getSelectAllTaskIdsSql() {
  return {"select taskId from DownloadTable", {}};
}

QKSQLStatement QKDownloadTableOperation::getDropSql() {
  // A table name can't be bound as a value, so it is written into the text.
  return {statementForTable("DROP TABLE IF EXISTS %@", kTableName), {}};
}

std::optional<std::string> QKDownloadTableOperation::safeParamsStringWith(
    const QKTaskInfoFields& record) {
  const QKTaskInfo written(record);
  try {
    // Strict: a text that is not UTF-8 refuses the record rather than
    // storing a changed path.
    return written.objectToDictionary().dump(4);
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;
  }
}

std::optional<std::vector<std::shared_ptr<QKTaskInfo>>>
QKDownloadTableOperation::parseArrayWithResult(QKSQLiteResultSet& rows) {
  std::vector<std::shared_ptr<QKTaskInfo>> records;
  while (rows.next()) {
    auto record = QKTaskInfo::initWithAttributes(
        QKUtil::stringToDictionary(rows.stringForColumn("otherParam")));
    // The column wins over the id inside the JSON: it is what the other statements match on, so a
    // record read here can be found again for an update or delete.
    const std::string taskId = rows.stringForColumn("taskId").value_or("");
    record->update([&](QKTaskInfoFields& f) { f.taskId = taskId; });
    records.push_back(std::move(record));
  }
  // A read that breaks off gives no list, since a shortened one would look complete.
  if (!rows.succeeded()) return std::nullopt;
  return records;
}

// MARK: - Operations

bool QKDownloadTableOperation::insertData(const QKDBOperationParams& params) {
  return insertData(params, currentOwner());
}

bool QKDownloadTableOperation::updateData(const QKDBOperationParams& params) {
  return updateData(params, currentOwner());
}

bool QKDownloadTableOperation::deleteData(const QKDBOperationParams& params) {
  return deleteData(params, currentOwner());
}

bool QKDownloadTableOperation::insertData(const QKDBOperationParams& params,
                                          const std::string& owner) {
  return change(Change::Insert, params, owner);
}

bool QKDownloadTableOperation::updateData(const QKDBOperationParams& params,
                                          const std::string& owner) {
  return change(Change::Update, params, owner);
}

bool QKDownloadTableOperation::deleteData(const QKDBOperationParams& params,
                                          const std::string& owner) {
  return change(Change::Delete, params, owner);
}

// Applies one kind of change to a batch. The first failing lookup or statement ends it with false;
// a record that needs no change counts as done.
bool QKDownloadTableOperation::change(Change kind,
                                      const QKDBOperationParams& params,
                                      const std::string& owner) {
  std::vector<QKTaskInfoFields> records;
  // A delete takes the given records for any method but the single one, where an insert or update
  // with a method it doesn't know takes none.
  if (kind == Change::Delete && params.method != QKDBOperationParams::kMethodSingle) {
    records = recordsOf(params, false);
  } else {
    records = writtenRecords(params);
  }
  platform::Error error;
  // Stays if the transaction fails before a statement has run, so the log then names the opening.
  const char* failedAt = "open";
  const bool done = getSharedDatabaseQueue(dbPath())->inTransaction(
      [&](QKSQLiteDatabase* db, platform::Error* failure) {
        // Deletes the owner's rows only. Records passed along with this method are still looked up
        // afterwards, but their rows are gone by then and nothing more happens.
        if (kind == Change::Delete && params.method == QKDBOperationParams::kMethodAll &&
            !run(db, getDeleteAllSql(owner), "delete all", &failedAt, failure)) {
          return false;
        }
        for (const auto& record : records) {
          // Looked up inside the transaction and one record at a time, so a batch sees its own
          // changes: if an insert holds the same task id twice, the second finds the first one's
          // row and is skipped.
          std::optional<bool> exists = hasRow(db, getExistSql(record, owner), &failedAt, failure);
          if (!exists) return false;
          switch (kind) {
            case Change::Insert:
              // A row that exists keeps its stored text; an insert does not overwrite it.
              if (!*exists && !run(db, getInsertSql(record, owner), "insert", &failedAt, failure)) {
                return false;
              }
              break;
            case Change::Update:
              // A missing row is not created. The update still succeeds, so true does not prove
              // that anything was written.
              if (*exists && !run(db, getUpdateSql(record, owner), "update", &failedAt, failure)) {
                return false;
              }
              break;
            case Change::Delete:
              if (*exists && !run(db, getDeleteSql(record, owner), "delete", &failedAt, failure)) {
                return false;
              }
              break;
          }
        }
        return true;
      },
      &error);
  if (!done) logFailure(failedAt, error);
  return done;
}

std::optional<std::vector<std::shared_ptr<QKTaskInfo>>> QKDownloadTableOperation::queryTaskData(
    const QKDBOperationParams& params) {
  return queryTaskData(params, currentOwner());
}

std::optional<std::vector<std::shared_ptr<QKTaskInfo>>> QKDownloadTableOperation::queryTaskData(
    const QKDBOperationParams& params,
    const std::string& owner) {
  if (params.method == QKDBOperationParams::kMethodSingle) {
    auto records = recordsOf(params, true);
    // Without a record there is no id to look for, which counts as no match and not as a failure.
    if (records.empty()) return std::vector<std::shared_ptr<QKTaskInfo>>();
    return query(getExistSql(records.front(), owner));
  }
  if (params.method == QKDBOperationParams::kMethodAll || params.method == kMethodDownloadUserId) {
    return query(getSelectSql(owner));
  }
  // An unknown method also gives an empty list, without asking the database.
  return std::vector<std::shared_ptr<QKTaskInfo>>();
}

std::optional<std::vector<std::shared_ptr<QKTaskInfo>>> QKDownloadTableOperation::queryGuestData(
    const QKDBOperationParams& params) {
  if (params.method != QKDBOperationParams::kMethodAll) {
    return std::vector<std::shared_ptr<QKTaskInfo>>();
  }
  return query(getSelectGuestSql());
}

// Gives no value when the database can't be opened or read, so a caller can tell that from a table
// without tasks. An id stored for two owners appears once.
std::optional<std::set<std::string>> QKDownloadTableOperation::queryAllTaskIds() {
  std::optional<std::set<std::string>> ids;
  const QKSQLStatement statement = getSelectAllTaskIdsSql();
  getSharedDatabaseQueue(dbPath())->inDatabase([&](QKSQLiteDatabase* db) {
    if (!db) return;
    platform::Error error;
    auto rows = db->executeQuery(statement.sql, statement.values, &error);
    if (!rows) {
      logFailure("query", error);
      return;
    }
    // Collected apart and handed over only after the whole read has succeeded, so a partial set
    // does not get out.
    std::set<std::string> found;
    while (rows->next()) found.insert(rows->stringForColumn("taskId").value_or(""));
    if (!rows->succeeded()) {
      logFailure("query", rows->error().value_or(platform::Error{}));
      return;
    }
    ids = std::move(found);
  });
  return ids;
}

// Runs a select and turns its rows into records. The result stays without a value if there is no
// database, the statement fails or the reading breaks off; the last two are logged.
std::optional<std::vector<std::shared_ptr<QKTaskInfo>>> QKDownloadTableOperation::query(
    const QKSQLStatement& statement) {
  std::optional<std::vector<std::shared_ptr<QKTaskInfo>>> records;
  getSharedDatabaseQueue(dbPath())->inDatabase([&](QKSQLiteDatabase* db) {
    if (!db) return;
    platform::Error error;
    auto rows = db->executeQuery(statement.sql, statement.values, &error);
    if (!rows) {
      logFailure("query", error);
      return;
    }
    records = parseArrayWithResult(*rows);
    // The reason is taken from the rows, because the error above covers only the start of the
    // statement.
    if (!records) logFailure("query", rows->error().value_or(platform::Error{}));
  });
  return records;
}
