#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <string>

#include "storage/DBUserInfo.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDBOperationBase.h"
#include "storage/QKSQLite.h"
#include "storage/QKStorageTesting.h"

namespace {

// Fails the call numbered `failAt` (from 0) with `code`; counts them all.
class FaultInjection {
 public:
  explicit FaultInjection(int failAt = -1, int code = SQLITE_OK) {
    QKSQLiteSetFaultHookForTesting([this, failAt, code](QKSQLiteOperation, std::string_view) {
      int call = calls_++;
      return call == failAt ? code : SQLITE_OK;
    });
  }
  ~FaultInjection() { QKSQLiteSetFaultHookForTesting(nullptr); }
  int calls() const { return calls_.load(); }

 private:
  std::atomic<int> calls_{0};
};

// The failures a write meets in the field, taken in turn.
constexpr int kCodes[] = {SQLITE_BUSY, SQLITE_FULL, SQLITE_READONLY, SQLITE_CONSTRAINT,
                          SQLITE_IOERR, SQLITE_LOCKED};

struct Outcome {
  bool success = false;
  platform::Error error;
};

// Runs the write sequence once on a fresh file per call, with the i-th
// SQLite call failing, for every i the sequence makes; each time either the
// whole batch is there and success was reported, or none of it and the
// failure was.
void expectAllOrNothing(const std::function<void(const std::string& path)>& prepare,
                        const std::function<Outcome(const std::string& path)>& write,
                        const std::function<int(const std::string& path)>& rows,
                        int batchRows,
                        bool everyCallMatters) {
  int calls = 0;
  {
    qktest::DatabaseFile file("faults.sqlite");
    prepare(file.path());
    FaultInjection counting;
    ASSERT_TRUE(write(file.path()).success);
    calls = counting.calls();
  }
  ASSERT_GT(calls, 3);
  int failed = 0;
  for (int i = 0; i < calls; ++i) {
    SCOPED_TRACE("failing call " + std::to_string(i));
    qktest::DatabaseFile file("faults.sqlite");
    prepare(file.path());
    int code = kCodes[i % std::size(kCodes)];
    Outcome outcome;
    {
      FaultInjection fault(i, code);
      outcome = write(file.path());
    }
    int present = rows(file.path());
    if (outcome.success) {
      EXPECT_FALSE(everyCallMatters);
      EXPECT_EQ(present, batchRows);
    } else {
      ++failed;
      EXPECT_EQ(present, 0);
      EXPECT_NE(outcome.error.code, 0);
    }
  }
  EXPECT_GT(failed, 0);
}

TEST(QKSQLiteFaultTest, ABatchOnTheQueueFailingAnywhereLeavesNothingAndSaysWhy) {
  constexpr int kBatch = 3;
  std::shared_ptr<QKDBHelper> helper;
  expectAllOrNothing(
      [&](const std::string& path) {
        qktest::runSql(path, QKDBTables::kCreateDownLoadInfo);
        helper = QKDBHelper::helperWithFilePath(path);
      },
      [&](const std::string&) {
        Outcome outcome;
        outcome.success = helper->dataBaseQueue()->inTransaction(
            [](QKSQLiteDatabase* db, platform::Error* error) {
              for (int i = 0; i < kBatch; ++i) {
                if (!db->executeUpdate(
                        "insert into DownLoadInfo(fileName, userid, fileTaskId) values(?, ?, ?)",
                        {"/f" + std::to_string(i), "u1", std::to_string(i)}, error)) {
                  return false;
                }
              }
              return true;
            },
            &outcome.error);
        helper->dataBaseQueue()->close();
        return outcome;
      },
      [](const std::string& path) { return qktest::rowCount(path, "DownLoadInfo"); }, kBatch,
      /*everyCallMatters=*/true);
}

TEST(QKSQLiteFaultTest, TheUserTableBatchIsAllOrNothing) {
  constexpr int kBatch = 3;
  expectAllOrNothing(
      [](const std::string& path) { qktest::runSql(path, QKUserTableOperation::createSql()); },
      [](const std::string& path) {
        QKUserTableOperation table;
        table.setDbPath(path);
        QKDBOperationParams params;
        params.method = QKDBOperationParams::kMethodAll;
        for (int i = 0; i < kBatch; ++i) {
          auto user = std::make_shared<DBUserInfo>();
          user->userId = "u" + std::to_string(i);
          user->name = "name" + std::to_string(i);
          user->last_login_time = "20240101000000";
          params.records.push_back(user);
        }
        Outcome outcome;
        outcome.success = table.insertData(params);
        // The operation answers a flag; its failure is the flag.
        if (!outcome.success) outcome.error.code = 1;
        return outcome;
      },
      [](const std::string& path) { return qktest::rowCount(path, "UserLoginInfo"); }, kBatch,
      // The clean-up of old rows before the batch may fail on its own.
      /*everyCallMatters=*/false);
}

}  // namespace
