/*
 * Makes the database file and its tables, and runs the inserts, updates, deletes and queries of
 * the user table in it. Creation goes through the file's shared queue, whereas each user table
 * operation opens a connection of its own on the stored path, so createTableFromDBPath or
 * setDbPath has to come first. Before rows are changed by record or queried, password columns in
 * the older reversible form are rewritten as verifiers. The three kinds of change share one
 * transaction loop that finds rows by user name, not by id.
 */
#include "storage/QKDBOperationBase.h"

#include <filesystem>
#include <system_error>

#include "foundation/util/QKUtil.h"
#include "storage/QKDBSecrets.h"

namespace {

// Records that are not users are dropped by the cast. In single mode the loop stops after the
// first record even if that one was dropped, so a non-user followed by a user gives an empty list.
std::vector<std::shared_ptr<DBUserInfo>> usersOf(const QKDBOperationParams& params) {
  std::vector<std::shared_ptr<DBUserInfo>> users;
  for (const auto& record : params.records) {
    if (auto user = std::dynamic_pointer_cast<DBUserInfo>(record)) users.push_back(user);
    if (params.method == QKDBOperationParams::kMethodSingle) break;
  }
  return users;
}

// Rows of earlier versions hold a reversible form of the password: each
// gets the verifier of the password it held.
bool replaceLegacyPasswords(QKSQLiteDatabase& db) {
  // Each update below commits on its own, so a run that stops halfway keeps the rows already done
  // and the next run finds just the rest.
  auto rows = db.executeQuery("select userid, password from UserLoginInfo");
  if (!rows) return false;
  std::vector<std::pair<std::string, std::string>> legacy;
  while (rows->next()) {
    auto id = rows->stringForColumnIndex(0);
    auto password = rows->stringForColumnIndex(1);
    if (id && QKDBSecrets::isLegacyPasswordColumn(password)) legacy.emplace_back(*id, *password);
  }
  // next() also ends the loop on a read error; without this check a partial list would pass as the
  // whole table.
  if (!rows->succeeded()) return false;
  // Ends the select before the same connection starts to write to the table it was reading.
  rows.reset();
  for (const auto& [id, password] : legacy) {
    auto verifier = QKDBSecrets::protectedPasswordColumnValue(password);
    // Matching the old password too leaves a row alone if another connection changed it after the
    // select.
    if (!verifier || !db.executeUpdate("update UserLoginInfo set password = ? where userid = ? and "
                                       "password = ?",
                                       {*verifier, id, password})) {
      return false;
    }
  }
  if (!legacy.empty()) db.checkpoint();
  return true;
}

}  // namespace

// MARK: - Base

std::shared_ptr<QKSQLiteDatabaseQueue> QKDBOperationBase::getSharedDatabaseQueue(
    const std::string& dbPath) {
  return QKSQLiteDatabaseQueue::queueForPath(dbPath);
}

bool QKDBOperationBase::createDatabase(const std::string& dbPath) {
  // A damaged file would fail every call: it is kept aside and a new one made.
  QKSQLiteDatabase::setAsideIfDamaged(dbPath);
  // Has to follow the damage check: a file that was set aside is gone from this path, so control
  // goes on to make a new one. A file still there is answered without being opened.
  if (QKUtil::existFileWithFilePath(dbPath)) return true;
  std::error_code ignored;
  // The error is not looked at here, since a folder that could not be made shows up below as a
  // database that does not open.
  std::filesystem::create_directories(std::filesystem::path(dbPath).parent_path(), ignored);
  bool open = false;
  getSharedDatabaseQueue(dbPath)->inDatabase([&](QKSQLiteDatabase* db) { open = db != nullptr; });
  return open;
}

bool QKDBOperationBase::createTableFromDBPath(const std::string& dbPath,
                                              const std::optional<std::string>& tableSql) {
  // The path is kept even when creation fails, so later operations on this object still go to this
  // file.
  setDbPath(dbPath);
  if (!createDatabase(dbPath_)) return false;
  bool ran = false;
  getSharedDatabaseQueue(dbPath_)->inDatabase(
      [&](QKSQLiteDatabase* db) { ran = db && tableSql && db->executeUpdate(*tableSql); });
  return ran;
}

std::string QKDBOperationBase::statementForTable(const std::string& format,
                                                 const std::string& tableName) {
  std::string sql = format;
  // Just the first marker is replaced, and a format without one comes back unchanged: "drop table
  // %@" with "T" gives "drop table T". The name goes in as plain text because SQL cannot bind a
  // table name, so it must already be a valid identifier.
  size_t at = sql.find("%@");
  if (at != std::string::npos) sql.replace(at, 2, tableName);
  return sql;
}

bool QKDBOperationBase::isExistTableFromDB(QKSQLiteDatabase* db, const std::string& tableName) {
  // This lock is shared with isExistDataFromDB and is not recursive, so neither method may call
  // the other on the same object.
  std::lock_guard<std::mutex> lock(existenceLock_);
  if (!db) return false;
  auto rows = db->executeQuery(
      "select count(*) as 'count' from sqlite_master where type ='table' and name = ?",
      {tableName});
  // A count query gives a row even when nothing matches, so the value decides and not the presence
  // of a row.
  return rows && rows->next() && rows->longLongIntForColumn("count") != 0;
}

bool QKDBOperationBase::isExistDataFromDB(QKSQLiteDatabase* db,
                                          const std::string& sql,
                                          const QKSQLValues& values) {
  std::lock_guard<std::mutex> lock(existenceLock_);
  if (!db) return false;
  auto rows = db->executeQuery(sql, values);
  // Stays false both when no row matches and when the query cannot be run; callers cannot tell the
  // two apart.
  bool found = false;
  while (rows && rows->next()) found = true;
  return found;
}

bool QKDBOperationBase::insertData(const QKDBOperationParams&) {
  return false;
}
bool QKDBOperationBase::updateData(const QKDBOperationParams&) {
  return false;
}
bool QKDBOperationBase::deleteData(const QKDBOperationParams&) {
  return false;
}
// No value means that there is no answer, which differs from an empty list, the answer of a query
// that matched nothing.
std::optional<std::vector<std::shared_ptr<DBUserInfo>>> QKDBOperationBase::queryData(
    const QKDBOperationParams&) {
  return std::nullopt;
}

int64_t qk_excuteQuerryCountWithSQLFormat(QKSQLiteDatabase* db,
                                          const std::string& sql,
                                          const QKSQLValues& values) {
  if (!db) return 0;
  auto rows = db->executeQuery(sql, values);
  if (!rows) return 0;
  int64_t count = 0;
  while (rows->next()) count = rows->longLongIntForColumnIndex(0);
  // An error partway discards the count read so far. A result of 0 may therefore mean an empty
  // table, no rows or a failed query.
  return rows->succeeded() ? count : 0;
}

// MARK: - User table

std::string QKUserTableOperation::createSql() {
  return statementForTable(kCreateSqlFormat, kTableName);
}

std::shared_ptr<QKUserTableOperation> QKUserTableOperation::shardUserTable() {
  // The static is initialised once, even with several threads calling, so a failed creation is not
  // tried again by later calls.
  static const std::shared_ptr<QKUserTableOperation> table = [] {
    auto made = std::make_shared<QKUserTableOperation>();
    // A table that could not be made fails its first use, which reports it.
    (void)made->createTableFromDBPath(QKUtil::getDatabaseFilePath(), createSql());
    return made;
  }();
  return table;
}

bool QKUserTableOperation::insertData(const QKDBOperationParams& params) {
  return change(Change::Insert, params);
}

bool QKUserTableOperation::updateData(const QKDBOperationParams& params) {
  return change(Change::Update, params);
}

bool QKUserTableOperation::deleteData(const QKDBOperationParams& params) {
  // Here "all" means every row of the table, and the records are ignored. For insert and update it
  // means every record passed in.
  if (params.method == QKDBOperationParams::kMethodAll) {
    QKSQLiteDatabase db(dbPath());
    return db.open(nullptr, false) && db.executeUpdate("delete from UserLoginInfo");
  }
  return change(Change::Delete, params);
}

// Insert skips a name that is already there, while update and delete skip one that is not; a
// skipped record still counts as success. The lookup runs inside the transaction and so sees
// earlier records of the batch: inserting ids 1 and 2, both named "ann", stores just id 1.
bool QKUserTableOperation::change(Change kind, const QKDBOperationParams& params) {
  QKSQLiteDatabase db(dbPath());
  if (!db.open(nullptr, false)) return false;
  // Runs before the transaction begins, so a rollback of the batch does not undo the rewritten
  // passwords.
  replaceLegacyPasswords(db);
  if (!db.beginTransaction()) return false;
  // Any statement that fails undoes the whole operation: a half-applied
  // batch is never reported as done.
  bool ok = true;
  for (const auto& user : usersOf(params)) {
    // Users without a name all share this one text, so they count as the same user in the lookup.
    const std::string name = user->name.value_or(kQKSQLNullText);
    bool exists = false;
    {
      // The inner block ends this select before the statements below write on the same connection.
      auto rows = db.executeQuery("select userid from UserLoginInfo where username = ?", {name});
      if (!rows) {
        ok = false;
        break;
      }
      while (rows->next()) exists = true;
      // A failed read must not pass for an absent name: the username column has no unique
      // constraint, so an insert would then add a second row.
      if (rows->error()) {
        ok = false;
        break;
      }
    }
    switch (kind) {
      case Change::Insert:
        if (!exists) {
          auto verifier = QKDBSecrets::protectedPasswordColumnValue(user->password);
          ok = verifier && db.executeUpdate(
                               "insert into UserLoginInfo(userid,username,password,lastlogintime) "
                               "values(?,?,?,?)",
                               {user->userId, name, *verifier, user->last_login_time});
        }
        break;
      case Change::Update:
        if (exists) {
          // A user without a password overwrites the stored verifier with the null text. Passing
          // back the verifier that queryData returned keeps it as it is.
          auto verifier = QKDBSecrets::protectedPasswordColumnValue(user->password);
          // The userid is rewritten as well. With rows 1 "ann" and 2 "bob", giving "ann" the id 2
          // breaks the primary key and undoes the whole batch.
          ok = verifier &&
               db.executeUpdate(
                   "update UserLoginInfo set userid = ?, password = ?, lastlogintime = ? where "
                   "username = ?",
                   {user->userId, *verifier, user->last_login_time, name});
        }
        break;
      case Change::Delete:
        if (exists) ok = db.executeUpdate("delete from UserLoginInfo where username = ?", {name});
        break;
    }
    if (!ok) break;
  }
  // A commit that fails falls through to the rollback, just like a failed statement.
  if (ok && db.commit()) return true;
  // The connection closes on return, which ends what a failed rollback left.
  (void)db.rollback();
  return false;
}

std::optional<std::vector<std::shared_ptr<DBUserInfo>>> QKUserTableOperation::queryData(
    const QKDBOperationParams& params) {
  QKSQLiteDatabase db(dbPath());
  if (!db.open(nullptr, false)) return std::nullopt;
  // A query can therefore write to the file. The users it returns carry the password column as
  // stored, not a password.
  replaceLegacyPasswords(db);
  std::unique_ptr<QKSQLiteResultSet> rows;
  if (params.method == QKDBOperationParams::kMethodSingle) {
    auto users = usersOf(params);
    // The name alone selects the row; the other fields of the record are ignored.
    std::optional<std::string> name = users.empty() ? std::nullopt : users.front()->name;
    rows = db.executeQuery(
        "select userid, username, password, lastlogintime from UserLoginInfo where username = ?",
        {name});
  } else {
    rows = db.executeQuery("select userid, username, password, lastlogintime from UserLoginInfo");
  }
  if (!rows) return std::nullopt;
  std::vector<std::shared_ptr<DBUserInfo>> result;
  while (rows->next()) {
    auto user = std::make_shared<DBUserInfo>();
    user->userId = rows->stringForColumn("userid");
    user->name = rows->stringForColumn("username");
    user->password = rows->stringForColumn("password");
    user->last_login_time = rows->stringForColumn("lastlogintime");
    result.push_back(user);
  }
  // Rows read before an error are dropped, so a caller never takes a partial list for the full
  // one.
  if (!rows->succeeded()) return std::nullopt;
  return result;
}

// MARK: - File list table and task queue

std::shared_ptr<QKFileListTableOperation> QKFileListTableOperation::shardFilelistTable() {
  // getCreateSql gives no statement, so this call makes just the file and its false result is
  // expected.
  static const std::shared_ptr<QKFileListTableOperation> table = [] {
    auto made = std::make_shared<QKFileListTableOperation>();
    // A table that could not be made fails its first use, which reports it.
    (void)made->createTableFromDBPath(QKUtil::getDatabaseFilePath(), made->getCreateSql());
    return made;
  }();
  return table;
}

std::shared_ptr<QKSQLiteDatabaseQueue> MyTaskDatabaseQueue::getSharedInstance() {
  // The same queue as every other user of the file's.
  return QKSQLiteDatabaseQueue::queueForPath(QKUtil::getDatabaseFilePath());
}
