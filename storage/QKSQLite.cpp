/*
 * Wraps SQLite in a connection, a result set that owns its statement, and a queue that shares one
 * connection per file. The queue opens its connection at first use, runs blocks one at a time
 * under a recursive lock and passes them null when the file cannot be opened. Opening, preparing,
 * binding, stepping and executing first ask a fault hook, so that tests can make any of these
 * steps fail. Errors of the connection go through fail(), which keeps the last one; errors met
 * while reading rows stay with the result set. Further functions judge whether a file is damaged
 * and move such a file aside.
 */
#include "storage/QKSQLite.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <system_error>

#include <sqlite3.h>

#include "platform/foundation/AtomicFile.h"

namespace {

// Lets calls without a hook skip the mutex. The hook itself is read and written only under
// gFaultHookMutex.
std::atomic<bool> gHasFaultHook{false};
std::mutex gFaultHookMutex;
QKSQLiteFaultHook gFaultHook;

// SQLITE_OK unless a test's hook fails this call.
int injectedFault(QKSQLiteOperation operation, std::string_view sql) {
  if (!gHasFaultHook.load(std::memory_order_acquire)) return SQLITE_OK;
  QKSQLiteFaultHook hook;
  {
    // The hook is copied under the lock and called after it is released, so a hook may use the
    // database or replace itself without a deadlock.
    std::lock_guard<std::mutex> lock(gFaultHookMutex);
    hook = gFaultHook;
  }
  // The hook may have been taken away between the flag and the lock; an empty one counts as no
  // fault.
  return hook ? hook(operation, sql) : SQLITE_OK;
}

platform::Error makeError(int code, std::string message) {
  return platform::Error{kQKSQLiteErrorDomain, code, std::move(message)};
}

std::string lowercased(std::string_view text) {
  std::string result(text);
  // The cast matters: std::tolower is undefined for negative values, which bytes above 127 have
  // where char is signed.
  for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return result;
}

// Steps through the fault hook.
int step(sqlite3_stmt* statement, std::string_view sql) {
  // An injected fault takes the place of the SQLite call, which is then not made.
  int fault = injectedFault(QKSQLiteOperation::Step, sql);
  return fault != SQLITE_OK ? fault : sqlite3_step(statement);
}

}  // namespace

void QKSQLiteSetFaultHookForTesting(QKSQLiteFaultHook hook) {
  std::lock_guard<std::mutex> lock(gFaultHookMutex);
  gFaultHook = std::move(hook);
  // Set after the hook is in place; an empty hook turns the flag off and the quick path on again.
  gHasFaultHook.store(static_cast<bool>(gFaultHook), std::memory_order_release);
}

// MARK: - Result set

QKSQLiteResultSet::QKSQLiteResultSet(sqlite3_stmt* statement, std::string sql)
    : statement_(statement), sql_(std::move(sql)) {
  // Bound to the thread that made it.
  sequence_.check("QKSQLiteResultSet::QKSQLiteResultSet");
}

QKSQLiteResultSet::~QKSQLiteResultSet() {
  close();
}

void QKSQLiteResultSet::close() {
  sequence_.check("QKSQLiteResultSet::close");
  // Finalizing null does nothing, so closing twice is harmless. The null pointer is also what
  // marks the set as closed for the other methods.
  sqlite3_finalize(statement_);
  statement_ = nullptr;
}

// Gives false both at the end and on an error; only error_ tells them apart. Either way the
// statement is finalized at once, which ends its hold on the file, and later calls give false
// again.
bool QKSQLiteResultSet::next() {
  sequence_.check("QKSQLiteResultSet::next");
  if (!statement_) return false;
  int result = step(statement_, sql_);
  if (result == SQLITE_ROW) return true;
  if (result != SQLITE_DONE) {
    // The message belongs to the connection and is reached through the statement, so it has to be
    // read before close().
    sqlite3* db = sqlite3_db_handle(statement_);
    error_ = makeError(result, std::string(sqlite3_errstr(result)) + ": " +
                                   (db ? sqlite3_errmsg(db) : "") + " (" + sql_ + ")");
  }
  close();
  return false;
}

int QKSQLiteResultSet::columnCount() const {
  sequence_.check("QKSQLiteResultSet::columnCount");
  return statement_ ? sqlite3_column_count(statement_) : 0;
}

int QKSQLiteResultSet::columnIndexForName(std::string_view name) const {
  sequence_.check("QKSQLiteResultSet::columnIndexForName");
  if (!statement_) return -1;
  // The map is built at the first lookup by name. emplace keeps the first of equal names: with the
  // columns ID, name, id, a lookup of "id" gives 0.
  if (columns_.empty()) {
    int count = sqlite3_column_count(statement_);
    for (int i = 0; i < count; ++i) {
      const char* column = sqlite3_column_name(statement_, i);
      if (column) columns_.emplace(lowercased(column), i);
    }
  }
  auto found = columns_.find(lowercased(name));
  return found == columns_.end() ? -1 : found->second;
}

// A closed set and an index out of range count as null. An unknown name therefore reads as null
// too, since its index is -1.
bool QKSQLiteResultSet::columnIsNull(int index) const {
  sequence_.check("QKSQLiteResultSet::columnIsNull");
  return !statement_ || index < 0 || index >= sqlite3_column_count(statement_) ||
         sqlite3_column_type(statement_, index) == SQLITE_NULL;
}

std::optional<std::string> QKSQLiteResultSet::stringForColumnIndex(int index) const {
  if (columnIsNull(index)) return std::nullopt;
  // The text is fetched before its length: this call may convert the value, and the byte count has
  // to be that of the converted text. Using the count keeps zero bytes inside the text.
  const unsigned char* text = sqlite3_column_text(statement_, index);
  if (!text) return std::nullopt;
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<size_t>(sqlite3_column_bytes(statement_, index)));
}

std::optional<std::string> QKSQLiteResultSet::stringForColumn(std::string_view name) const {
  return stringForColumnIndex(columnIndexForName(name));
}

// NULL, an unknown column and a stored 0 all give 0; columnIsNull() tells a NULL from a 0.
int64_t QKSQLiteResultSet::longLongIntForColumnIndex(int index) const {
  if (columnIsNull(index)) return 0;
  return sqlite3_column_int64(statement_, index);
}

int64_t QKSQLiteResultSet::longLongIntForColumn(std::string_view name) const {
  return longLongIntForColumnIndex(columnIndexForName(name));
}

// MARK: - Database

QKSQLiteDatabase::QKSQLiteDatabase(std::string path) : path_(std::move(path)) {}

QKSQLiteDatabase::~QKSQLiteDatabase() {
  close();
}

namespace {

// A new database file is the user's alone: made 0600 before SQLite opens
// it (its journal and write-ahead files take the database file's mode).
// An empty file is an empty database; memory and temporary ones have no file.
void createPrivately(const std::string& path) {
  if (path.empty() || path == ":memory:" || path.rfind("file:", 0) == 0) return;
  // O_EXCL leaves an existing file and its mode alone. A failure is not reported here, because
  // opening the database right after reports what is really wrong.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd >= 0) ::close(fd);
}

}  // namespace

// An open connection is kept as it is, and the call succeeds. Without createIfMissing, a missing
// file is an error and is not made.
bool QKSQLiteDatabase::open(platform::Error* error, bool createIfMissing) {
  if (db_) return true;
  int flags =
      SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX | (createIfMissing ? SQLITE_OPEN_CREATE : 0);
  int fault = injectedFault(QKSQLiteOperation::Open, "");
  if (fault == SQLITE_OK && createIfMissing) createPrivately(path_);
  int result = fault != SQLITE_OK ? fault : sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
  if (result != SQLITE_OK) {
    // Before close(), because SQLite usually gives a handle even for a failed open: fail() takes
    // the message from it, and close() then has to release it.
    fail(result, "open " + path_, error);
    close();
    return false;
  }
  configure(false);
  return true;
}

// Neither creates a file nor changes its journal mode.
bool QKSQLiteDatabase::openReadOnly(platform::Error* error) {
  if (db_) return true;
  int fault = injectedFault(QKSQLiteOperation::Open, "");
  int result = fault != SQLITE_OK
                   ? fault
                   : sqlite3_open_v2(path_.c_str(), &db_,
                                     SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX, nullptr);
  if (result != SQLITE_OK) {
    fail(result, "open " + path_, error);
    close();
    return false;
  }
  configure(true);
  return true;
}

void QKSQLiteDatabase::configure(bool readOnly) {
  // Error codes now carry details above the low byte, so a comparison with a basic code has to
  // mask them first, as checkFile() does.
  sqlite3_extended_result_codes(db_, 1);
  // Set before the statements below, so that they too wait for a lock held by another connection.
  sqlite3_busy_timeout(db_, kBusyTimeoutMilliseconds);
  // Settings, not data: a failure here (another connection holding the file
  // past the time-out) leaves the connection usable as it is.
  sqlite3_exec(db_, "PRAGMA secure_delete = ON", nullptr, nullptr, nullptr);
  // Left out for a read-only connection, since the mode is recorded in the file and changing it
  // means writing.
  if (!readOnly) sqlite3_exec(db_, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr);
}

void QKSQLiteDatabase::close() {
  // The cached statements belong to this connection and would otherwise keep it alive after the
  // close.
  finalizeCache();
  // The v2 form allows a result set that is still in use: SQLite frees the connection when its
  // last statement is finalized.
  if (db_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

void QKSQLiteDatabase::setShouldCacheStatements(bool cache) {
  cacheStatements_ = cache;
  if (!cache) finalizeCache();
}

void QKSQLiteDatabase::finalizeCache() {
  for (auto& [sql, statement] : cache_) sqlite3_finalize(statement);
  cache_.clear();
}

// Returns false in every case, so that callers can record an error and return in one expression.
bool QKSQLiteDatabase::fail(int code, std::string_view sql, platform::Error* error) {
  std::string message = sqlite3_errstr(code);
  // The connection's message is added only when it is about this code. After an injected fault or
  // a misuse it would describe some other call.
  if (db_ && sqlite3_errcode(db_) == code) message += std::string(": ") + sqlite3_errmsg(db_);
  lastError_ = makeError(code, message + " (" + std::string(sql) + ")");
  if (logsErrors_) std::fprintf(stderr, "DB error %d: %s\n", code, lastError_.message.c_str());
  if (error) *error = lastError_;
  return false;
}

// The caller owns the statement. Only the first statement of the text is compiled; for several
// there is executeStatements().
sqlite3_stmt* QKSQLiteDatabase::prepare(std::string_view sql, platform::Error* error) {
  if (!db_) {
    fail(SQLITE_MISUSE, sql, error);
    return nullptr;
  }
  sqlite3_stmt* statement = nullptr;
  int fault = injectedFault(QKSQLiteOperation::Prepare, sql);
  int result =
      fault != SQLITE_OK
          ? fault
          : sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement, nullptr);
  if (result != SQLITE_OK || !statement) {
    sqlite3_finalize(statement);
    // An empty text prepares to no statement: nothing to run is a misuse.
    fail(result != SQLITE_OK ? result : SQLITE_MISUSE, sql, error);
    return nullptr;
  }
  return statement;
}

bool QKSQLiteDatabase::bind(sqlite3_stmt* statement,
                            const QKSQLValues& values,
                            std::string_view sql,
                            platform::Error* error) {
  // The number of values has to match exactly; a missing one would otherwise be bound as NULL
  // without notice.
  if (static_cast<int>(values.size()) != sqlite3_bind_parameter_count(statement)) {
    return fail(SQLITE_RANGE, sql, error);
  }
  for (size_t i = 0; i < values.size(); ++i) {
    // SQLite counts parameters from 1: values[0] goes to parameter 1.
    int index = static_cast<int>(i) + 1;
    int fault = injectedFault(QKSQLiteOperation::Bind, "");
    int result = fault;
    if (fault == SQLITE_OK) {
      const auto& value = values[i].value();
      if (const auto* text = std::get_if<std::string>(&value)) {
        // SQLITE_TRANSIENT makes SQLite copy the text, so the statement does not depend on the
        // caller's values living on.
        result = sqlite3_bind_text(statement, index, text->data(), static_cast<int>(text->size()),
                                   SQLITE_TRANSIENT);
      } else if (const auto* number = std::get_if<int64_t>(&value)) {
        result = sqlite3_bind_int64(statement, index, *number);
      } else {
        // A value that is neither text nor an integer is bound as NULL.
        result = sqlite3_bind_null(statement, index);
      }
    }
    if (result != SQLITE_OK) return fail(result, sql, error);
  }
  return true;
}

bool QKSQLiteDatabase::executeUpdate(std::string_view sql,
                                     const QKSQLValues& values,
                                     platform::Error* error) {
  sqlite3_stmt* statement = nullptr;
  bool cached = false;
  if (cacheStatements_) {
    // Keyed by the exact text of the SQL, so values belong in parameters: text with values built
    // into it would add a statement for each value.
    auto found = cache_.find(sql);
    if (found != cache_.end()) {
      statement = found->second;
      cached = true;
    }
  }
  if (!statement) statement = prepare(sql, error);
  if (!statement) return false;
  bool ok = bind(statement, values, sql, error);
  if (ok) {
    int result = step(statement, sql);
    while (result == SQLITE_ROW) result = step(statement, sql);
    ok = result == SQLITE_DONE || fail(result, sql, error);
  }
  // Done after failures too. A statement that is not reset refuses new values and can keep its
  // lock, and clearing the bindings lets go of the copied texts.
  if (cacheStatements_) {
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    if (!cached) cache_.emplace(std::string(sql), statement);
  } else {
    sqlite3_finalize(statement);
  }
  return ok;
}

std::unique_ptr<QKSQLiteResultSet> QKSQLiteDatabase::executeQuery(std::string_view sql,
                                                                  const QKSQLValues& values,
                                                                  platform::Error* error) {
  // Not taken from the cache: the result set finalizes its statement, and two sets open on the
  // same SQL need one each.
  sqlite3_stmt* statement = prepare(sql, error);
  if (!statement) return nullptr;
  if (!bind(statement, values, sql, error)) {
    sqlite3_finalize(statement);
    return nullptr;
  }
  // No row has been read yet. Errors that arise while stepping show up in the result set, not in
  // this call's error.
  return std::unique_ptr<QKSQLiteResultSet>(new QKSQLiteResultSet(statement, std::string(sql)));
}

// Runs the statements in turn and stops at the first that fails. Outside a transaction, the ones
// before it stay in effect.
bool QKSQLiteDatabase::executeStatements(std::string_view sql, platform::Error* error) {
  if (!db_) return fail(SQLITE_MISUSE, sql, error);
  // sqlite3_exec needs a terminating zero, which a string_view does not promise.
  std::string text(sql);
  int fault = injectedFault(QKSQLiteOperation::Exec, text);
  int result =
      fault != SQLITE_OK ? fault : sqlite3_exec(db_, text.c_str(), nullptr, nullptr, nullptr);
  return result == SQLITE_OK || fail(result, sql, error);
}

bool QKSQLiteDatabase::beginTransaction(platform::Error* error) {
  // Immediate: the write lock is taken now, so a busy file fails here and
  // not half-way through the batch.
  return executeStatements("BEGIN IMMEDIATE", error);
}

// A commit can fail on a busy file and leave the transaction open; the caller then has to roll
// back, as inTransaction() does.
bool QKSQLiteDatabase::commit(platform::Error* error) {
  return executeStatements("COMMIT", error);
}

bool QKSQLiteDatabase::rollback(platform::Error* error) {
  // SQLite may have rolled back already (a full disk, an I/O error).
  if (!isInTransaction()) return true;
  return executeStatements("ROLLBACK", error);
}

bool QKSQLiteDatabase::isInTransaction() const {
  // SQLite turns autocommit off between BEGIN and the end of the transaction.
  return db_ && !sqlite3_get_autocommit(db_);
}

void QKSQLiteDatabase::checkpoint() {
  // Copies the log into the database file and cuts it to zero length. The result is ignored: when
  // others are using the file, the content simply stays in the log.
  if (db_) sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
}

void QKSQLiteDatabase::checkpointFile(const std::string& path) {
  QKSQLiteDatabase db(path);
  // Opened without creating, so that a path without a file stays without one.
  if (db.open(nullptr, false)) db.checkpoint();
}

QKSQLiteFileCheck QKSQLiteDatabase::checkFile(const std::string& path, platform::Error* error) {
  std::error_code status;
  // Does not follow links, so a link is reported as not a plain file. A status that cannot be read
  // is not a regular file either and gives Unavailable, not Missing.
  std::filesystem::file_type type = std::filesystem::symlink_status(path, status).type();
  if (type == std::filesystem::file_type::not_found) return QKSQLiteFileCheck::Missing;
  if (type != std::filesystem::file_type::regular) {
    if (error) *error = makeError(SQLITE_CANTOPEN, "not a plain file: " + path);
    return QKSQLiteFileCheck::Unavailable;
  }
  platform::Error failure;
  // Refers to failure, so it judges whatever the step just before put there. Anything but damage,
  // such as a lock or a missing permission, is Unavailable, which keeps a good file from being set
  // aside.
  auto judged = [&] {
    if (error) *error = failure;
    // Keeps the basic code: the extended code 267, for example, is 11 + 256, and its low byte 11
    // is SQLITE_CORRUPT.
    int code = failure.code & 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB ? QKSQLiteFileCheck::Damaged
                                                           : QKSQLiteFileCheck::Unavailable;
  };
  QKSQLiteDatabase db(path);
  if (!db.open(&failure, /*createIfMissing=*/false)) return judged();
  // SQLite reads little when it opens a file, so much of the damage shows only here. A sound file
  // gives the single row "ok", others a row for each finding.
  auto rows = db.executeQuery("PRAGMA quick_check", {}, &failure);
  if (!rows) return judged();
  std::optional<std::string> first;
  if (rows->next()) first = rows->stringForColumnIndex(0);
  // next() gives false for an error as well, so the lack of a row is not yet an answer.
  if (!rows->succeeded(&failure)) return judged();
  if (first == "ok") return QKSQLiteFileCheck::Sound;
  // Its first findings are enough to tell support what kind of damage.
  std::string findings = first.value_or("no answer").substr(0, 300);
  // Keeps the message on one line in the log.
  std::replace(findings.begin(), findings.end(), '\n', ' ');
  // Findings are rows, not an SQLite error, so the code is set here for judged() to give Damaged.
  failure = makeError(SQLITE_CORRUPT, "quick check: " + findings);
  return judged();
}

namespace {

// Moves the file with its log and journal aside under the mark.
std::optional<std::string> setDatabaseFileAside(const std::string& path, std::string_view mark) {
  // No connection of the queue may go on writing the file it holds open.
  QKSQLiteDatabaseQueue::queueForPath(path)->close();
  std::error_code ignored;
  // Only an index of the log, made again from it.
  std::filesystem::remove(path + "-shm", ignored);
  std::optional<std::filesystem::path> aside = platform::setFileAside(path, mark);
  // The log and journal have not been touched yet, so they stay beside a file that could not be
  // moved.
  if (!aside) return std::nullopt;
  // The log and journal go with their file: a new file must never be
  // replayed from the old one's.
  for (const char* suffix : {"-wal", "-journal"}) {
    if (std::filesystem::exists(path + suffix, ignored)) {
      // The suffix follows the new name, where SQLite looks for it: the set-aside copy can still
      // be opened with the changes in its log.
      std::filesystem::rename(path + suffix, aside->string() + suffix, ignored);
    }
  }
  return aside->string();
}

}  // namespace

std::optional<std::string> QKSQLiteDatabase::setAsideIfDamaged(const std::string& path) {
  platform::Error why;
  // Only proven damage moves a file. Nothing is returned for a sound, missing or unavailable file
  // alike, so an empty result does not mean that the file is sound.
  if (checkFile(path, &why) != QKSQLiteFileCheck::Damaged) return std::nullopt;
  std::optional<std::string> aside = setDatabaseFileAside(path, kDamagedFileMark);
  if (!aside) {
    std::fprintf(stderr, "Database: the damaged file %s (%s) cannot be set aside\n", path.c_str(),
                 why.message.c_str());
    return std::nullopt;
  }
  std::fprintf(stderr, "Database: %s is damaged (%s); it was kept as %s and a new one is started\n",
               path.c_str(), why.message.c_str(), aside->c_str());
  return aside;
}

int64_t QKSQLiteDatabase::changes() const {
  return db_ ? sqlite3_changes64(db_) : 0;
}

// MARK: - Queue

std::shared_ptr<QKSQLiteDatabaseQueue> QKSQLiteDatabaseQueue::queueForPath(
    const std::string& path) {
  static std::mutex mutex;
  // Never destroyed, so the queues remain usable while other static objects are torn down at exit.
  static auto* queues = new std::map<std::string, std::shared_ptr<QKSQLiteDatabaseQueue>>();
  // One file, one key, however the path was spelt.
  std::error_code ignored;
  // "/d/a/../x.db" and "/d/x.db" give the same key. This works on the text alone: links are not
  // resolved, so a file reached through a link has a key of its own.
  std::string key = std::filesystem::absolute(path, ignored).lexically_normal().string();
  std::lock_guard<std::mutex> lock(mutex);
  auto& queue = (*queues)[key];
  // The map keeps a reference, so a queue lives until the process ends, even after close().
  if (!queue) queue = std::make_shared<QKSQLiteDatabaseQueue>(path);
  return queue;
}

QKSQLiteDatabaseQueue::QKSQLiteDatabaseQueue(std::string path) : path_(std::move(path)) {}

QKSQLiteDatabaseQueue::~QKSQLiteDatabaseQueue() {
  close();
}

void QKSQLiteDatabaseQueue::inDatabase(const std::function<void(QKSQLiteDatabase*)>& block) {
  // Held while the block runs, so blocks from different threads follow one another. Being
  // recursive, it lets a block call the queue again on its own thread.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  if (!db_) {
    auto db = std::make_unique<QKSQLiteDatabase>(path_);
    db->setShouldCacheStatements(true);
    // Only a connection that opened is kept. After a failure the next call tries again, and
    // openError_ holds the reason for inTransaction().
    if (db->open(&openError_)) db_ = std::move(db);
  }
  // The block runs even without a connection and has to check for null. The pointer is valid only
  // during the call.
  if (block) block(db_.get());
}

bool QKSQLiteDatabaseQueue::inTransaction(
    const std::function<bool(QKSQLiteDatabase*, platform::Error*)>& block,
    platform::Error* error) {
  bool committed = false;
  // A call nested in another's block fails at its BEGIN, since SQLite does not nest transactions.
  // The outer transaction stays open, because the rollback is reached only after a begin that
  // succeeded.
  inDatabase([&](QKSQLiteDatabase* db) {
    platform::Error failure;
    if (!db) {
      failure =
          openError_.code != 0 ? openError_ : makeError(SQLITE_CANTOPEN, "cannot open " + path_);
    } else if (db->beginTransaction(&failure)) {
      // A block that returns false stops the batch. When it gives no error of its own,
      // SQLITE_ABORT stands in, so a failure never arrives with code 0. An empty block commits
      // nothing and succeeds.
      if (block && !block(db, &failure)) {
        if (failure.code == 0) failure = makeError(SQLITE_ABORT, "the batch stopped");
      } else {
        committed = db->commit(&failure);
      }
      // The caller gets the batch's own error; a transaction that a failed
      // rollback leaves open fails the next begin, which reports it.
      if (!committed) (void)db->rollback();
    }
    // On success the caller's error is left as it was, so the return value decides.
    if (!committed && error) *error = failure;
  });
  return committed;
}

void QKSQLiteDatabaseQueue::close() {
  // Waits for a block running on another thread. A block must not call this on its own queue: the
  // lock would let it through, and its database pointer would be left dangling.
  std::lock_guard<std::recursive_mutex> lock(mutex_);
  // The queue itself stays usable, since the next block opens the file again. Setting a file aside
  // relies on this to start a new one.
  db_.reset();
}
