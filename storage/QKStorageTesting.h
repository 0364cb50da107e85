#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <sqlite3.h>

#include "platform/foundation/AppDirectories.h"
#include "storage/QKDBSecrets.h"
#include "storage/QKSQLite.h"

namespace qktest {

// A database file of its own for each test, under the test process's app
// root, removed with its WAL and shared-memory files.
class DatabaseFile {
 public:
  explicit DatabaseFile(const std::string& name) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    folder_ = platform::AppDirectories::home() / "db-tests" /
              (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    path_ = (folder_ / name).string();
  }
  ~DatabaseFile() {
    // The file's queue outlives the test: let go of the file first.
    QKSQLiteDatabaseQueue::queueForPath(path_)->close();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }

  const std::string& path() const { return path_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::string path_;
};

// Password verifiers of few rounds while it lives: the checks stay the
// same, only cheaper.
class FastVerifiers {
 public:
  FastVerifiers() { QKDBSecrets::setVerifierIterationsForTesting(1000); }
  ~FastVerifiers() { QKDBSecrets::setVerifierIterationsForTesting(0); }
};

// Plain SQLite on the file, for setting up and checking behind the code's
// back.
inline void runSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  sqlite3_busy_timeout(db, 5000);
  char* message = nullptr;
  int result = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
  std::string text = message ? message : "";
  sqlite3_free(message);
  sqlite3_close(db);
  ASSERT_EQ(result, SQLITE_OK) << sql << ": " << text;
}

// The rows of a query, each column as text ("NULL" for NULL); empty when it
// does not prepare.
inline std::vector<std::vector<std::string>> querySql(const std::string& path,
                                                      const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    return rows;
  }
  sqlite3_busy_timeout(db, 5000);
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      auto& row = rows.emplace_back();
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const unsigned char* text = sqlite3_column_text(statement, i);
        row.push_back(text ? reinterpret_cast<const char*>(text) : "NULL");
      }
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

inline std::set<std::string> tablesIn(const std::string& path) {
  std::set<std::string> tables;
  for (const auto& row : querySql(path, "select name from sqlite_master where type = 'table'")) {
    tables.insert(row[0]);
  }
  return tables;
}

inline int rowCount(const std::string& path, const std::string& table) {
  auto rows = querySql(path, "select count(*) from " + table);
  return rows.empty() ? -1 : std::stoi(rows[0][0]);
}

}  // namespace qktest
