#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "storage/DBUserInfo.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDBOperationBase.h"
#include "storage/QKDatabase.h"
#include "storage/QKSQLite.h"
#include "storage/QKStorageTesting.h"
#include "testing/Edition.h"

namespace {

// One call the wrapper made through the fault hook.
struct HookedCall {
  QKSQLiteOperation operation;
  std::string sql;
};

// Fails the call numbered `failAt` (from 0) with `code`, counting only the
// calls `counts` takes (all by default); remembers the call it failed.
class FaultInjection {
 public:
  using Filter = std::function<bool(QKSQLiteOperation, std::string_view)>;

  explicit FaultInjection(int failAt = -1, int code = SQLITE_OK, Filter counts = nullptr) {
    QKSQLiteSetFaultHookForTesting(
        [this, failAt, code, counts](QKSQLiteOperation operation, std::string_view sql) {
          if (counts && !counts(operation, sql)) return SQLITE_OK;
          int call = calls_++;
          if (call != failAt) return SQLITE_OK;
          std::lock_guard<std::mutex> lock(mutex_);
          failed_ = HookedCall{operation, std::string(sql)};
          return code;
        });
  }
  ~FaultInjection() { QKSQLiteSetFaultHookForTesting(nullptr); }
  int calls() const { return calls_.load(); }
  // The call that was made to fail; nothing when the sequence never got there.
  std::optional<HookedCall> failed() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return failed_;
  }

 private:
  std::atomic<int> calls_{0};
  mutable std::mutex mutex_;
  std::optional<HookedCall> failed_;
};

// The failures a write meets in the field, taken in turn.
constexpr int kCodes[] = {SQLITE_BUSY,       SQLITE_FULL,  SQLITE_READONLY,
                          SQLITE_CONSTRAINT, SQLITE_IOERR, SQLITE_LOCKED};

struct Outcome {
  bool success = false;
  // The failure the write reports; nothing for a write that answers a flag
  // only.
  std::optional<platform::Error> error;
};

// Runs the write sequence once on a fresh file per call, with the i-th
// SQLite call failing, for every i the sequence makes. Each time either the
// write failed, left none of the batch and (where it says why) gave the
// injected code, or the failed call is one the write may pass over and the
// whole batch is there.
void expectAllOrNothing(const std::function<void(const std::string& path)>& prepare,
                        const std::function<Outcome(const std::string& path)>& write,
                        const std::function<int(const std::string& path)>& rows,
                        int batchRows,
                        const std::function<bool(const HookedCall&)>& passedOver) {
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
    std::optional<HookedCall> failedCall;
    {
      FaultInjection fault(i, code);
      outcome = write(file.path());
      failedCall = fault.failed();
    }
    // Every run must really meet its failure, or it tests nothing.
    ASSERT_TRUE(failedCall);
    SCOPED_TRACE(failedCall->sql);
    int present = rows(file.path());
    if (outcome.success) {
      EXPECT_TRUE(passedOver(*failedCall));
      EXPECT_EQ(present, batchRows);
    } else {
      ++failed;
      EXPECT_EQ(present, 0);
      if (outcome.error) {
        EXPECT_EQ(outcome.error->code, code);
      }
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
        outcome.error.emplace();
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
            &*outcome.error);
        helper->dataBaseQueue()->close();
        return outcome;
      },
      [](const std::string& path) { return qktest::rowCount(path, "DownLoadInfo"); }, kBatch,
      [](const HookedCall&) { return false; });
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
        // The operation answers a flag: its failure is the flag.
        return Outcome{table.insertData(params), std::nullopt};
      },
      [](const std::string& path) { return qktest::rowCount(path, "UserLoginInfo"); }, kBatch,
      // Only the clean-up of old passwords ahead of the batch may fail on
      // its own: the batch then goes ahead whole.
      [](const HookedCall& call) {
        return call.sql == "select userid, password from UserLoginInfo";
      });
}

// Reads that fail part-way: at the first step, or after a row.

class QKSQLiteReadFaultTest : public testing::Test {
 protected:
  QKSQLiteReadFaultTest()
      : edition_("VersionPublic"),
        app_("appsqlite.sqlite"),
        task_("QKTask.db"),
        helper_(QKDBHelper::helperWithFilePath(app_.path())),
        legacy_(task_.path()) {}

  void SetUp() override {
    helper_->createAllTables();
    qktest::runSql(app_.path(),
                   "insert into UserLoginInfo values('u1','ann','v','t1','0');"
                   "insert into UserLoginInfo values('u2','bob','v','t2','0');"
                   "insert into ShareInfo(fileName, userid) values('/a','u1');"
                   "insert into ShareInfo(fileName, userid) values('/b','u1');"
                   "insert into ShareInfo(fileName, userid) values('/c','u1')");
    ASSERT_TRUE(legacy_.createDatabase());
    qktest::runSql(task_.path(),
                   "insert into user(id, name, password, last_login_time) values"
                   "('i1','ann','','1'), ('i2','bob','','2')");
    table_.setDbPath(task_.path());
    qktest::runSql(task_.path(), QKUserTableOperation::createSql());
    qktest::runSql(task_.path(),
                   "insert into UserLoginInfo values('u1','ann','','t1'), ('u2','bob','','t2')");
  }

  qktest::EditionScope edition_;
  qktest::DatabaseFile app_;
  qktest::DatabaseFile task_;
  std::shared_ptr<QKDBHelper> helper_;
  QKDatabase legacy_;
  QKUserTableOperation table_;
};

TEST_F(QKSQLiteReadFaultTest, AReadFailingPartWayGivesNothingAndTheError) {
  struct Read {
    const char* what;
    // The statement whose steps fail.
    std::string sql;
    // Runs the read: true when it answered its failure. A read that gives
    // the error fills `error`; the others leave it alone.
    std::function<bool(platform::Error* error)> failed;
    bool givesError;
  };
  const std::string countRows = "select rowid from ShareInfo order by rowid";
  const std::string users = "select * from UserLoginInfo order by userid";
  const Read reads[] = {
      {"isExistInfo", countRows,
       [&](platform::Error*) { return helper_->isExistInfo(countRows) == -1; }, false},
      {"selectTable", countRows,
       [&](platform::Error* error) { return !helper_->selectTable(countRows, 1, {}, error); },
       true},
      {"selectTableData", users,
       [&](platform::Error* error) { return !helper_->selectTableData(users, {}, error); }, true},
      {"selectTableData with a filter", users,
       [&](platform::Error* error) { return !helper_->selectTableData(users, {}, "", error); },
       true},
      {"excuteQueryBySql", countRows,
       [&](platform::Error* error) { return !helper_->excuteQueryBySql(countRows, {}, error); },
       true},
      {"excuteQuerryCountWithSql", countRows,
       [&](platform::Error*) {
         std::optional<std::pair<bool, int64_t>> answer;
         helper_->excuteQuerryCountWithSql(countRows, {}, [&](bool ok, int64_t n) {
           answer = {ok, n};
         });
         return answer == std::make_pair(false, int64_t{0});
       },
       false},
      {"querryCountWithSql", countRows,
       [&](platform::Error*) {
         int64_t count = -1;
         helper_->excuteSqlInDatabaseWithBlock(
             [&](QKSQLiteDatabase* db) { count = QKDBHelper::querryCountWithSql(countRows, db); });
         return count == 0;
       },
       false},
      {"qk_excuteQuerryCountWithSQLFormat", countRows,
       [&](platform::Error*) {
         int64_t count = -1;
         helper_->excuteSqlInDatabaseWithBlock([&](QKSQLiteDatabase* db) {
           count = qk_excuteQuerryCountWithSQLFormat(db, countRows);
         });
         return count == 0;
       },
       false},
      {"the user table's query",
       "select userid, username, password, lastlogintime from UserLoginInfo",
       [&](platform::Error*) {
         return !table_.queryData({QKDBOperationParams::kMethodAll, {}});
       },
       false},
      {"the task database's users", "select * from user order by last_login_time desc",
       [&](platform::Error*) { return !legacy_.getAllUser(); }, false},
      {"the task database's user by name", "select * from user where name = ?",
       [&](platform::Error*) { return !legacy_.getUserWithUserName("ann"); }, false},
      {"a sign-in whose look-up fails", "select id from user where name = ?",
       [&](platform::Error*) {
         bool refused = !legacy_.insertUserWithUserSlug("ann", "");
         // No second row of the name.
         return refused && qktest::rowCount(task_.path(), "user") == 2;
       },
       false},
  };
  for (const Read& read : reads) {
    SCOPED_TRACE(read.what);
    {
      platform::Error error;
      ASSERT_FALSE(read.failed(&error)) << "fails without a fault";
    }
    // The first step, and the one after a row.
    for (int step : {0, 1}) {
      SCOPED_TRACE("failing step " + std::to_string(step));
      platform::Error error;
      bool failed = false;
      std::optional<HookedCall> failedCall;
      {
        FaultInjection fault(step, SQLITE_IOERR,
                             [&](QKSQLiteOperation operation, std::string_view sql) {
                               return operation == QKSQLiteOperation::Step && sql == read.sql;
                             });
        failed = read.failed(&error);
        failedCall = fault.failed();
      }
      ASSERT_TRUE(failedCall);
      EXPECT_TRUE(failed);
      if (read.givesError) {
        EXPECT_EQ(error.domain, kQKSQLiteErrorDomain);
        EXPECT_EQ(error.code, SQLITE_IOERR);
      }
    }
  }
}

}  // namespace
