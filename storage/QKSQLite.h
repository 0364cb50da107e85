#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/SequenceChecker.h"

struct sqlite3;
struct sqlite3_stmt;

// The client's one SQLite wrapper: a connection, its result sets and a serial
// database queue. Every value goes to a "?" placeholder; nothing is ever
// written into a statement's text.
//
// Every connection waits up to kBusyTimeoutMilliseconds for another that
// holds the file, zeroes what it deletes (secure_delete, so a replaced
// secret does not linger in a free page) and, unless it is read-only, keeps
// the file in WAL mode.

inline constexpr const char* kQKSQLiteErrorDomain = "QKSQLiteErrorDomain";
// The text the tables hold for a value the writer did not have.
inline constexpr const char* kQKSQLNullText = "(null)";

// One bound value: a text, an integer or SQL NULL. An absent text binds as
// kQKSQLNullText, the form in which the tables keep missing values.
class QKSQLValue {
 public:
  QKSQLValue(std::string text) : value_(std::move(text)) {}
  QKSQLValue(const char* text) : value_(std::string(text ? text : kQKSQLNullText)) {}
  QKSQLValue(const std::optional<std::string>& text)
      : value_(text ? *text : std::string(kQKSQLNullText)) {}
  QKSQLValue(int64_t number) : value_(number) {}
  QKSQLValue(int number) : value_(int64_t{number}) {}
  static QKSQLValue null() { return QKSQLValue(); }

  const std::variant<std::monostate, std::string, int64_t>& value() const { return value_; }

 private:
  QKSQLValue() = default;
  std::variant<std::monostate, std::string, int64_t> value_;
};
using QKSQLValues = std::vector<QKSQLValue>;

// The calls a test can make fail, one at a time (QKSQLiteFaultHook).
enum class QKSQLiteOperation { Open, Prepare, Bind, Step, Exec };

// Asked before each such call with the statement's text ("" for Open and
// Bind); SQLITE_OK lets the call run, any other result code fails it with
// that code as SQLite would. Process-wide; for tests only.
using QKSQLiteFaultHook = std::function<int(QKSQLiteOperation, std::string_view sql)>;
void QKSQLiteSetFaultHookForTesting(QKSQLiteFaultHook hook);

// The rows of one query. Owns its statement; valid while its connection is
// open. Not thread-safe: read and close it where it was made (a debug build
// stops at a call from another thread).
class QKSQLiteResultSet {
 public:
  ~QKSQLiteResultSet();
  QKSQLiteResultSet(const QKSQLiteResultSet&) = delete;
  QKSQLiteResultSet& operator=(const QKSQLiteResultSet&) = delete;

  // Steps to the next row; false at the end or on an error (then error()).
  [[nodiscard]] bool next();
  // Whether a step failed; the rows read before stay valid.
  const std::optional<platform::Error>& error() const { return error_; }
  // False when a step failed, with its error: the rows read so far are then
  // only part of the answer and must not pass for all of it.
  [[nodiscard]] bool succeeded(platform::Error* error = nullptr) const {
    if (error_ && error) *error = *error_;
    return !error_;
  }
  void close();

  int columnCount() const;
  // -1 when the set has no column of that name (case-insensitive).
  int columnIndexForName(std::string_view name) const;
  bool columnIsNull(int index) const;
  // Nothing for NULL or a column out of range.
  std::optional<std::string> stringForColumnIndex(int index) const;
  std::optional<std::string> stringForColumn(std::string_view name) const;
  int64_t longLongIntForColumnIndex(int index) const;
  int64_t longLongIntForColumn(std::string_view name) const;

 private:
  friend class QKSQLiteDatabase;
  QKSQLiteResultSet(sqlite3_stmt* statement, std::string sql);

  sqlite3_stmt* statement_;
  std::string sql_;
  std::optional<platform::Error> error_;
  mutable std::map<std::string, int> columns_;
  platform::SequenceChecker sequence_;
};

// What a look at a database file found.
enum class QKSQLiteFileCheck {
  Missing,      // nothing at the path
  Sound,        // opens and passes SQLite's quick check of every page
  Damaged,      // not a database, or its header or pages are damaged
  Unavailable,  // could not be looked at now (busy, no access, not a file)
};

// One connection to a database file. Not thread-safe: use it on one thread
// at a time (the queue below hands its connection to one block at a time).
class QKSQLiteDatabase {
 public:
  static constexpr int kBusyTimeoutMilliseconds = 5000;
  // The mark of a damaged file that was set aside: "<path>.damaged-<n>".
  static constexpr const char* kDamagedFileMark = ".damaged-";

  // Opens the file as the app does and runs SQLite's quick check. Only
  // what SQLite calls corrupt or not a database counts as damage; a busy or
  // unreadable file is Unavailable, and nothing is known of it.
  [[nodiscard]] static QKSQLiteFileCheck checkFile(const std::string& path,
                                                   platform::Error* error = nullptr);
  // A damaged file is set aside as "<path>.damaged-<n>" with its journal
  // and write-ahead log ("<path>.damaged-<n>-wal" ...), kept for support,
  // and said so on stderr: otherwise every call would fail on it for good.
  // The path's queue is closed first, so that its next block opens a new
  // file. The name it was kept under; nothing when it was not damaged or
  // could not be moved.
  static std::optional<std::string> setAsideIfDamaged(const std::string& path);

  explicit QKSQLiteDatabase(std::string path);
  ~QKSQLiteDatabase();
  QKSQLiteDatabase(const QKSQLiteDatabase&) = delete;
  QKSQLiteDatabase& operator=(const QKSQLiteDatabase&) = delete;

  const std::string& databasePath() const { return path_; }

  // Opens the file, creating it when it is missing (unless createIfMissing
  // is false).
  [[nodiscard]] bool open(platform::Error* error = nullptr, bool createIfMissing = true);
  [[nodiscard]] bool openReadOnly(platform::Error* error = nullptr);
  bool isOpen() const { return db_ != nullptr; }
  void close();

  // Logs each failure to stderr with its statement.
  void setLogsErrors(bool logs) { logsErrors_ = logs; }
  bool logsErrors() const { return logsErrors_; }
  // Keeps the prepared statements of executeUpdate() for the next call of
  // the same text: for a long-lived connection.
  void setShouldCacheStatements(bool cache);

  // Prepares the first statement of the text, binds the values and steps it
  // to the end. True only when SQLite answers SQLITE_DONE (a row-yielding
  // statement counts when its rows end well); a busy, full, read-only or
  // constraint failure is false with its code in the error.
  [[nodiscard]] bool executeUpdate(std::string_view sql,
                                   const QKSQLValues& values = {},
                                   platform::Error* error = nullptr);
  // Nothing when the statement does not prepare or a value does not bind.
  [[nodiscard]] std::unique_ptr<QKSQLiteResultSet> executeQuery(std::string_view sql,
                                                                const QKSQLValues& values = {},
                                                                platform::Error* error = nullptr);
  // Runs every statement of the text, none of which takes a value.
  [[nodiscard]] bool executeStatements(std::string_view sql, platform::Error* error = nullptr);

  [[nodiscard]] bool beginTransaction(platform::Error* error = nullptr);
  [[nodiscard]] bool commit(platform::Error* error = nullptr);
  [[nodiscard]] bool rollback(platform::Error* error = nullptr);
  bool isInTransaction() const;

  // Copies the write-ahead log into the file and empties it, so that what
  // was replaced is gone from both; not reported.
  void checkpoint();
  static void checkpointFile(const std::string& path);

  // The rows the last changing statement changed.
  int64_t changes() const;
  // The error of the last call that failed on this connection.
  const platform::Error& lastError() const { return lastError_; }

  sqlite3* handle() const { return db_; }

 private:
  void configure(bool readOnly);
  bool fail(int code, std::string_view sql, platform::Error* error);
  [[nodiscard]] sqlite3_stmt* prepare(std::string_view sql, platform::Error* error);
  [[nodiscard]] bool bind(sqlite3_stmt* statement,
                          const QKSQLValues& values,
                          std::string_view sql,
                          platform::Error* error);
  void finalizeCache();

  std::string path_;
  sqlite3* db_ = nullptr;
  bool logsErrors_ = false;
  bool cacheStatements_ = false;
  std::map<std::string, sqlite3_stmt*, std::less<>> cache_;
  platform::Error lastError_;
};

// A serial queue with one connection to its file, opened on the first block
// and kept until close() or the queue's end. Blocks run one at a time, in
// turn, while their callers wait; like the platform's synchronous dispatch
// each runs on its caller's thread, so that a row's update costs no thread
// switch. A block that is already on the queue runs its inner blocks at
// once. Thread-safe.
class QKSQLiteDatabaseQueue {
 public:
  // The one queue of the file for the whole process, made on the first
  // request and kept until the process ends: every user of a file shares
  // it, so that their blocks never run at once.
  static std::shared_ptr<QKSQLiteDatabaseQueue> queueForPath(const std::string& path);

  // A queue of its own (a benchmark's, a tool's); the app's users of a file
  // take queueForPath().
  explicit QKSQLiteDatabaseQueue(std::string path);
  ~QKSQLiteDatabaseQueue();

  const std::string& path() const { return path_; }

  // The block gets the open connection, or nullptr when the file cannot be
  // opened.
  void inDatabase(const std::function<void(QKSQLiteDatabase*)>& block);
  // Runs the block inside a transaction: committed when the block answers
  // true and the commit succeeds, rolled back otherwise. Answers whether
  // it was committed; the error says why not (the block may set it; a file
  // that does not open gives the open's own error).
  [[nodiscard]] bool inTransaction(
      const std::function<bool(QKSQLiteDatabase*, platform::Error*)>& block,
      platform::Error* error = nullptr);
  // Closes the connection after the blocks already queued; the next block
  // opens it again (on a file that may have been replaced).
  void close();

 private:
  std::string path_;
  std::recursive_mutex mutex_;
  std::unique_ptr<QKSQLiteDatabase> db_;
  // Why the connection last failed to open: what inTransaction() reports.
  platform::Error openError_;
};
