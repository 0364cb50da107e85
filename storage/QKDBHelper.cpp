#include "storage/QKDBHelper.h"

#include <filesystem>
#include <system_error>

#include <sqlite3.h>

#include "platform/foundation/AppDirectories.h"

namespace {

constexpr int kBusyTimeoutMilliseconds = 5000;

// A connection that closes itself.
struct Connection {
  sqlite3* db = nullptr;
  ~Connection() { sqlite3_close(db); }
};

// A prepared statement that finalizes itself.
struct Statement {
  sqlite3_stmt* stmt = nullptr;
  ~Statement() { sqlite3_finalize(stmt); }
};

}  // namespace

QKDBHelper::QKDBHelper(Passkey, std::string filePath) : filePath_(std::move(filePath)) {
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(filePath_).parent_path(), ignored);
}

std::shared_ptr<QKDBHelper> QKDBHelper::sharedDBHelper() {
  static const std::shared_ptr<QKDBHelper> helper =
      std::make_shared<QKDBHelper>(Passkey{}, databaseFilePath());
  return helper;
}

std::string QKDBHelper::databaseFilePath() {
  return (platform::AppDirectories::library() / "Documents/sqlfile" / "appsqlite.sqlite").string();
}

bool QKDBHelper::deleteTableData(const std::string& sql) const {
  Connection connection;
  if (sqlite3_open_v2(filePath_.c_str(), &connection.db, SQLITE_OPEN_READWRITE, nullptr) !=
      SQLITE_OK) {
    return false;
  }
  // The database queue's connection may be writing: wait for it rather than
  // fail the statement.
  sqlite3_busy_timeout(connection.db, kBusyTimeoutMilliseconds);
  Statement statement;
  if (sqlite3_prepare_v2(connection.db, sql.c_str(), -1, &statement.stmt, nullptr) != SQLITE_OK ||
      !statement.stmt) {
    return false;
  }
  int result = sqlite3_step(statement.stmt);
  return result == SQLITE_DONE || result == SQLITE_ROW;
}

void QKDBHelper::deleteAllData() const {
  static constexpr const char* kStatements[] = {
      "delete from UserLoginInfo", "delete from FileListInfo", "delete from RecentInfo",
      "delete from CollectInfo",   "delete from DownLoadInfo", "delete from ShareInfo",
  };
  for (const char* sql : kStatements) {
    if (!deleteTableData(sql)) return;
  }
}
