/*
 * Gives the app its access to one SQLite file by three routes. Table creation and the callback
 * methods run on the database queue, the select and change methods open a connection of their own
 * for each call, and one long-lived connection serves the result sets handed to callers. The
 * per-call connections refuse to create a missing file, so createAllTables has to come before them
 * on a fresh install. Read failures are kept apart from empty results wherever the return type
 * allows it.
 */
#include "storage/QKDBHelper.h"

#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <utility>

#include "app/framework/QKMEdition.h"
#include "foundation/util/QKUnity.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/InstalledInstance.h"

namespace {

// Reads by position, so the query must yield user id, name, password, last login time and role in
// this order. Another order would fill the wrong fields without an error. reserved is left unset.
std::shared_ptr<DBUserInfo> userFromRow(const QKSQLiteResultSet& row) {
  auto user = std::make_shared<DBUserInfo>();
  user->userId = row.stringForColumnIndex(0);
  user->name = row.stringForColumnIndex(1);
  user->password = row.stringForColumnIndex(2);
  user->last_login_time = row.stringForColumnIndex(3);
  user->role = row.stringForColumnIndex(4);
  return user;
}

// The first column of the last row of the query's rows, 0 without rows;
// nothing when a step fails.
std::optional<int64_t> lastRowNumber(QKSQLiteResultSet& rows) {
  int64_t number = 0;
  while (rows.next()) number = rows.longLongIntForColumnIndex(0);
  // The loop also ends when a step fails, so only this check tells a failure from the end of the
  // rows. A count query that yields 3 gives 3, and a query without rows gives 0.
  if (!rows.succeeded()) return std::nullopt;
  return number;
}

}  // namespace

// Members are initialised in declaration order, so filePath_ must stay declared ahead of the queue
// and the connection, which are built from it. The parameter has already been moved from by then.
QKDBHelper::QKDBHelper(Passkey, std::string filePath)
    : filePath_(std::move(filePath)),
      dataBaseQueue_(QKSQLiteDatabaseQueue::queueForPath(filePath_)),
      dataBase_(std::make_shared<QKSQLiteDatabase>(filePath_)) {
  // Before anything opens it: a damaged file would fail every call.
  QKSQLiteDatabase::setAsideIfDamaged(filePath_);
  // SQLite can create a database file but not its directory. A failure here is not reported; it
  // shows when the file is opened.
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(filePath_).parent_path(), ignored);
  dataBase_->setLogsErrors(true);
}

std::shared_ptr<QKDBHelper> QKDBHelper::sharedDBHelper() {
  return platform::installedInstanceOf<QKDBHelper>().get(
      [] { return helperWithFilePath(databaseFilePath()); });
}

// Works on the same slot that sharedDBHelper reads, so a helper installed here takes the place of
// the default one.
std::shared_ptr<QKDBHelper> QKDBHelper::installShared(std::shared_ptr<QKDBHelper> made) {
  return platform::installedInstanceOf<QKDBHelper>().install(std::move(made));
}

std::shared_ptr<QKDBHelper> QKDBHelper::helperWithFilePath(std::string filePath) {
  return std::make_shared<QKDBHelper>(Passkey{}, std::move(filePath));
}

std::string QKDBHelper::databaseFilePath() {
  return (platform::AppDirectories::library() / "Documents/sqlfile" / "appsqlite.sqlite").string();
}

std::shared_ptr<QKDBHelper::FileListRowReader> QKDBHelper::setFileListRowReader(
    std::shared_ptr<FileListRowReader> reader) {
  std::lock_guard<std::mutex> lock(rowReaderMutex_);
  // The swap returns the previous reader, so a caller can put it back later.
  return std::exchange(fileListRowReader_, std::move(reader));
}

std::shared_ptr<QKDBHelper::FileListRowReader> QKDBHelper::fileListRowReader() const {
  // The pointer is copied under the lock. The caller's copy keeps the reader alive through a query
  // even if another thread replaces it meanwhile.
  std::lock_guard<std::mutex> lock(rowReaderMutex_);
  return fileListRowReader_;
}

std::shared_ptr<QKDBHelper::TransferRecordTableRebuilder>
QKDBHelper::setTransferRecordTableRebuilder(std::shared_ptr<TransferRecordTableRebuilder> rebuilder) {
  std::lock_guard<std::mutex> lock(rowReaderMutex_);
  return std::exchange(transferRecordTableRebuilder_, std::move(rebuilder));
}

std::shared_ptr<QKDBHelper::TransferRecordTableRebuilder>
QKDBHelper::transferRecordTableRebuilder() const {
  std::lock_guard<std::mutex> lock(rowReaderMutex_);
  return transferRecordTableRebuilder_;
}

// MARK: - Tables

void QKDBHelper::createAllTables() {
  qkm_callEdition(&QKDBHelper::createAllTablesVersionPrivate,
                  &QKDBHelper::createAllTablesVersionPublic, this);
}

void QKDBHelper::createAllTablesVersionPublic(QKDBHelper* helper) {
  // Asked as in the other edition, so that the first use is spent at the
  // same point of the first launch; this edition keeps its file.
  (void)QKUnity::isFirstUse();
  helper->createTablesOfEdition(true);
}

void QKDBHelper::createAllTablesVersionPrivate(QKDBHelper* helper) {
  // isFirstUse stands first so that it is asked even when there is no file; with the operands
  // swapped, a launch without a file would not spend the first use.
  if (QKUnity::isFirstUse() && QKUtil::existFileWithFilePath(helper->filePath_)) {
    // The queue may hold the old file open; it opens the new one with its
    // next block.
    helper->dataBaseQueue_->close();
    helper->dataBase_->close();
    // The empty suffix is the database itself; the others are SQLite's write-ahead log, its shared
    // memory and the rollback journal. One left behind could be taken as belonging to the new file
    // of the same name. Most of them are usually absent, and the error_code form of remove does
    // not throw.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
      std::error_code ignored;
      std::filesystem::remove(helper->filePath_ + suffix, ignored);
    }
  }
  helper->createTablesOfEdition(false);
}

void QKDBHelper::createTablesOfEdition(bool withPhotos) {
  QKUnity::createFile(filePath_);
  createTable(QKDBTables::kCreateUserLoginInfo);
  createTable(QKDBTables::kCreateFileListInfo);
  createTable(QKDBTables::kCreateRecentInfo);
  createTable(QKDBTables::kCreateCollectInfo);
  createTable(QKDBTables::kCreateUpLoadInfo);
  // Only the public edition gets the photo table here, so code shared by both editions cannot
  // count on it.
  if (withPhotos) createTable(QKDBTables::kCreatePhotoUploadedInfo);
  createTable(QKDBTables::kCreateDownLoadInfo);
  createTable(QKDBTables::kCreateShareInfo);
}

void QKDBHelper::createTable(const std::string& sql) {
  // Each statement is a block of its own, so a table that fails does not stop the ones after it.
  dataBaseQueue_->inDatabase([&](QKSQLiteDatabase* db) {
    if (!db) return;
    // "Create Table UserLoginInfo" has no "if not exists": after the first
    // launch it fails here and the table keeps its rows. That is the
    // expected state, not worth a line; any other failure is logged, not
    // reported.
    db->setLogsErrors(false);
    if (db->executeUpdate(sql)) return;
    const std::string& message = db->lastError().message;
    // The text is compared because SQLite reports an existing table under its general error code,
    // which many other mistakes share.
    if (message.find("already exists") == std::string::npos)
      std::fprintf(stderr, "DB error %ld: %s\n", static_cast<long>(db->lastError().code), message.c_str());
  });
}

void QKDBHelper::dropTable(const std::string& sql) {
  // Not reported, as the header says: the drops make room for a table
  // made anew, whose own failure is logged.
  if (auto db = openDirect()) (void)db->executeStatements(sql);
}

// MARK: - Direct connections

std::unique_ptr<QKSQLiteDatabase> QKDBHelper::openDirect(platform::Error* error) const {
  // With createIfMissing off, a call made before the file exists fails at the open instead of
  // leaving an empty database without tables. Ownership passes to the caller, so the connection
  // lasts as long as that call's local variable.
  auto db = std::make_unique<QKSQLiteDatabase>(filePath_);
  if (!db->open(error, /*createIfMissing=*/false)) return nullptr;
  return db;
}

bool QKDBHelper::runChange(const std::string& sql,
                           const QKSQLValues& values,
                           platform::Error* error) const {
  auto db = openDirect(error);
  // When the open fails the statement is not tried, and error keeps the reason for the open.
  return db && db->executeUpdate(sql, values, error);
}

bool QKDBHelper::insertOrUedateTableData(const std::string& sql,
                                         const QKSQLValues& values,
                                         platform::Error* error) const {
  return runChange(sql, values, error);
}

bool QKDBHelper::deleteTableData(const std::string& sql,
                                 const QKSQLValues& values,
                                 platform::Error* error) const {
  return runChange(sql, values, error);
}

std::optional<std::vector<platform::Value>> QKDBHelper::selectTableData(
    const std::string& sql,
    const QKSQLValues& values,
    platform::Error* error) const {
  auto db = openDirect(error);
  if (!db) return std::nullopt;
  auto rows = db->executeQuery(sql, values, error);
  if (!rows) return std::nullopt;
  enum class Kind { FileList, UserLogin, Photo, Other };
  // The row format is chosen by looking for a table name in the SQL text. The search is
  // case-sensitive and the first match wins, so a join of FileListInfo and UserLoginInfo is read
  // as file list rows.
  Kind kind = sql.find("FileListInfo") != std::string::npos        ? Kind::FileList
              : sql.find("UserLoginInfo") != std::string::npos     ? Kind::UserLogin
              : sql.find("PhotoUploadedInfo") != std::string::npos ? Kind::Photo
                                                                   : Kind::Other;
  // Fetched once before the loop, so one query uses the same reader throughout even if it is
  // replaced meanwhile. Without a reader the file list rows are stepped over and the result is an
  // empty list, not a failure.
  std::shared_ptr<FileListRowReader> reader =
      kind == Kind::FileList ? fileListRowReader() : nullptr;
  std::vector<platform::Value> objects;
  while (rows->next()) {
    switch (kind) {
      case Kind::FileList:
        if (reader) {
          if (auto object = reader->readFileListRow(*rows)) objects.emplace_back(std::move(object));
        }
        break;
      case Kind::UserLogin:
        objects.emplace_back(platform::ObjectPtr(userFromRow(*rows)));
        break;
      case Kind::Photo:
        if (auto text = rows->stringForColumnIndex(0)) {
          objects.emplace_back(*text);
        } else {
          // A NULL keeps its place in the list, so positions still match the rows.
          objects.emplace_back(nullptr);
        }
        break;
      // A query on another table gives an empty list however many rows it has; selectTable is the
      // call for those.
      case Kind::Other:
        break;
    }
  }
  // A failure part way drops the objects already read, so a shortened list is not mistaken for the
  // full one.
  if (!rows->succeeded(error)) return std::nullopt;
  return objects;
}

// Returns null only on failure. A query without rows gives a user whose fields are all unset, so
// callers must look at userId to see whether someone was found. With several rows the last one
// wins. The filter text plays no part.
std::shared_ptr<DBUserInfo> QKDBHelper::selectTableData(const std::string& sql,
                                                        const QKSQLValues& values,
                                                        const std::string& /*filterStr*/,
                                                        platform::Error* error) const {
  auto db = openDirect(error);
  if (!db) return nullptr;
  auto rows = db->executeQuery(sql, values, error);
  if (!rows) return nullptr;
  auto user = std::make_shared<DBUserInfo>();
  while (rows->next()) {
    auto row = userFromRow(*rows);
    user->userId = row->userId;
    user->name = row->name;
    user->password = row->password;
    user->last_login_time = row->last_login_time;
    user->role = row->role;
  }
  if (!rows->succeeded(error)) return nullptr;
  return user;
}

// Returns -1 when the file cannot be opened or the query fails, 0 without rows, and otherwise the
// first column of the last row. A count query that finds two rows gives 2, so "exists" means
// greater than 0, not merely non-zero.
int32_t QKDBHelper::isExistInfo(const std::string& sql, const QKSQLValues& values) const {
  auto db = openDirect();
  if (!db) return -1;
  auto rows = db->executeQuery(sql, values);
  if (!rows) return -1;
  std::optional<int64_t> number = lastRowNumber(*rows);
  return number ? static_cast<int32_t>(*number) : -1;
}

std::optional<std::vector<std::vector<std::string>>> QKDBHelper::selectTable(
    const std::string& sql,
    int32_t columns,
    const QKSQLValues& values,
    platform::Error* error) const {
  auto db = openDirect(error);
  if (!db) return std::nullopt;
  auto rows = db->executeQuery(sql, values, error);
  if (!rows) return std::nullopt;
  std::vector<std::vector<std::string>> result;
  while (rows->next()) {
    std::vector<std::string>& row = result.emplace_back();
    // columns says how many values to take from each row, whatever the query selects. NULL becomes
    // "", so a row of 7 and NULL read with columns 2 gives {"7", ""}, and the two kinds of empty
    // can no longer be told apart.
    for (int32_t i = 0; i < columns; ++i) row.push_back(rows->stringForColumnIndex(i).value_or(""));
  }
  if (!rows->succeeded(error)) return std::nullopt;
  return result;
}

std::optional<std::string> QKDBHelper::excuteQueryBySql(const std::string& sql,
                                                        const QKSQLValues& values,
                                                        platform::Error* error) const {
  auto db = openDirect(error);
  if (!db) return std::nullopt;
  auto rows = db->executeQuery(sql, values, error);
  if (!rows) return std::nullopt;
  // Stays unset without rows, and a NULL in the last row unsets it again. A failure returns the
  // same nothing, so a caller that must tell them apart has to pass error.
  std::optional<std::string> text;
  while (rows->next()) text = rows->stringForColumnIndex(0);
  if (!rows->succeeded(error)) return std::nullopt;
  return text;
}

void QKDBHelper::deleteAllData() const {
  static constexpr const char* kStatements[] = {
      "delete from UserLoginInfo", "delete from FileListInfo", "delete from RecentInfo",
      "delete from CollectInfo",   "delete from DownLoadInfo", "delete from ShareInfo",
  };
  for (const char* sql : kStatements) {
    // Every delete opens its own connection and no transaction spans them. The first failure ends
    // the run, and the tables emptied before it stay empty. UpLoadInfo and PhotoUploadedInfo are
    // not in the list and keep their rows.
    if (!deleteTableData(sql)) return;
  }
}

// MARK: - The queue

void QKDBHelper::excuteUpdateWithSql(const std::string& sql,
                                     const QKSQLValues& values,
                                     const std::function<void(bool)>& completion) {
  // The lambda captures the arguments by reference, which relies on inDatabase finishing the block
  // before it returns. A null database counts as a failure, and completion still hears of it.
  dataBaseQueue_->inDatabase([&](QKSQLiteDatabase* db) {
    bool success = db && db->executeUpdate(sql, values);
    if (completion) completion(success);
  });
}

void QKDBHelper::excuteQuerryWithSql(const std::string& sql,
                                     const QKSQLValues& values,
                                     const QueryCompletion& completion) {
  dataBaseQueue_->inDatabase([&](QKSQLiteDatabase* db) {
    // The result set belongs to this block and is destroyed when it ends, so completion must read
    // what it needs and not keep the pointer. The flag only says that the query started; a failure
    // while stepping shows in the set's succeeded().
    std::unique_ptr<QKSQLiteResultSet> rows = db ? db->executeQuery(sql, values) : nullptr;
    if (completion) completion(rows != nullptr, rows.get());
  });
}

void QKDBHelper::excuteQuerryCountWithSql(const std::string& sql,
                                          const QKSQLValues& values,
                                          const std::function<void(bool, int64_t)>& completion) {
  dataBaseQueue_->inDatabase([&](QKSQLiteDatabase* db) {
    std::unique_ptr<QKSQLiteResultSet> rows = db ? db->executeQuery(sql, values) : nullptr;
    std::optional<int64_t> count = rows ? lastRowNumber(*rows) : std::nullopt;
    // A query without rows reports (true, 0) and a failure (false, 0), so the flag has to be read
    // before the number.
    if (completion) completion(count.has_value(), count.value_or(0));
  });
}

void QKDBHelper::excuteSqlInDatabaseWithBlock(const std::function<void(QKSQLiteDatabase*)>& block) {
  dataBaseQueue_->inDatabase([&](QKSQLiteDatabase* db) {
    // The database is passed on as it comes and can be null, so the block has to check it.
    if (block) block(db);
  });
}

// Meant for use inside a block that already holds a connection: the count runs on that same one
// and so sees its uncommitted changes. A null database, an empty statement and a failed query all
// give 0, the same as no matches.
int64_t QKDBHelper::querryCountWithSql(const std::string& sql,
                                       QKSQLiteDatabase* db,
                                       const QKSQLValues& values) {
  if (!db || QKUtil::IsEmpty(sql)) return 0;
  auto rows = db->executeQuery(sql, values);
  return rows ? lastRowNumber(*rows).value_or(0) : 0;
}

std::unique_ptr<QKSQLiteResultSet> QKDBHelper::excuteQuerryWithSql(const std::string& sql,
                                                                   const QKSQLValues& values) {
  // The returned rows outlive this call, so they need the member connection; one from openDirect
  // would end with the function. It is opened on first use, and again after the private edition's
  // first launch has closed it.
  if (!dataBase_->isOpen() && !dataBase_->open()) return nullptr;
  return dataBase_->executeQuery(sql, values);
}
