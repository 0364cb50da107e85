/*
 * Runs the SQLite wrapper against real database files and checks what callers rely on: bound
 * values, error codes, result set reads, file permissions, the thread check and the queue's
 * transactions. The fixture gives its tests an open connection to a table T, and written data is
 * read back by path through the qktest helpers, not through the connection that wrote it. The
 * queue test stands outside the fixture because a queue opens its own connection.
 */
#include "storage/QKSQLite.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "storage/QKStorageTesting.h"
#include "testing/ProgrammingErrors.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class QKSQLiteTest : public testing::Test {
 protected:
  QKSQLiteTest() : file_("t.sqlite"), db_(file_.path()) {}
  void SetUp() override {
    ASSERT_TRUE(db_.open());
    // Column b has no declared type, so SQLite converts nothing stored there: a bound 7 stays an
    // integer, which the typeof(b) check depends on.
    ASSERT_TRUE(db_.executeStatements("create table T(a text, b)"));
  }

  // Declared before db_ because db_ is built from its path; destruction runs in reverse, so the
  // connection goes before the file object.
  qktest::DatabaseFile file_;
  QKSQLiteDatabase db_;
};

// A new database and its write-ahead files are the user's alone, whatever
// the umask (older versions made them readable by every local account).
TEST_F(QKSQLiteTest, ANewDatabaseIsMadeForItsUserAlone) {
  namespace fs = std::filesystem;
  const fs::path path = fs::path(file_.path()).parent_path() / "private.sqlite";
  // Permissions are set when a file is created, so a file left by an earlier run would hide what
  // open() does now.
  fs::remove(path);
  {
    QKSQLiteDatabase db(path.string());
    ASSERT_TRUE(db.open());
    ASSERT_TRUE(db.executeStatements("pragma journal_mode=wal; create table P(a)"));
    ASSERT_TRUE(db.executeStatements("insert into P values (1)"));
    // Checked while db is still open: SQLite normally deletes the -wal and -shm files when the
    // last connection closes.
    for (const char* suffix : {"", "-wal", "-shm"}) {
      const fs::path made = path.string() + suffix;
      ASSERT_TRUE(fs::exists(made)) << made;
      EXPECT_EQ(fs::status(made).permissions() & fs::perms::all,
                fs::perms::owner_read | fs::perms::owner_write)
          << made;
    }
  }
  // A companion file that is already gone does no harm here, as remove() just returns false for
  // it.
  for (const char* suffix : {"", "-wal", "-shm"}) fs::remove(path.string() + suffix);
}

TEST_F(QKSQLiteTest, ValuesAreBoundNeverWrittenIntoTheStatement) {
  const std::string hostile = "x'); drop table T; --";
  ASSERT_TRUE(db_.executeUpdate("insert into T values(?, ?)", {hostile, 7}));
  // An absent optional is stored as the text "(null)", while QKSQLValue::null() stores a real SQL
  // NULL; typeof(b) tells that NULL from a text.
  ASSERT_TRUE(db_.executeUpdate("insert into T values(?, ?)",
                                {std::optional<std::string>(), QKSQLValue::null()}));
  EXPECT_EQ(qktest::querySql(file_.path(), "select a, b, typeof(b) from T order by rowid"),
            (Rows{{hostile, "7", "integer"}, {"(null)", "NULL", "null"}}));
}

TEST_F(QKSQLiteTest, BadStatementsAreRefusedWithTheirCode) {
  struct Case {
    const char* sql;
    QKSQLValues values;
    int code;
  };
  // SQLite itself reads an unbound placeholder as NULL, so one value for two placeholders must be
  // refused by the wrapper or a half-filled row would be written.
  for (const Case& c : {Case{"insert into T values(?, ?)", {"only one"}, SQLITE_RANGE},
                        Case{"insert into T values(?, ?)", {"a", "b", "c"}, SQLITE_RANGE},
                        Case{"", {}, SQLITE_MISUSE},
                        Case{"insert into Missing values(?)", {"a"}, SQLITE_ERROR}}) {
    SCOPED_TRACE(c.sql);
    platform::Error error;
    EXPECT_FALSE(db_.executeUpdate(c.sql, c.values, &error));
    EXPECT_EQ(error.domain, kQKSQLiteErrorDomain);
    EXPECT_EQ(error.code, c.code);
    EXPECT_EQ(db_.lastError(), error);
    EXPECT_FALSE(db_.executeQuery(c.sql, c.values));
  }
  EXPECT_EQ(qktest::rowCount(file_.path(), "T"), 0);
}

TEST_F(QKSQLiteTest, AReadOnlyConnectionRefusesWrites) {
  QKSQLiteDatabase reader(file_.path());
  ASSERT_TRUE(reader.openReadOnly());
  platform::Error error;
  EXPECT_FALSE(reader.executeUpdate("insert into T values(?, ?)", {"a", 1}, &error));
  // The low byte is the primary result code. An extended code such as 264 (8 + 256) is reduced to
  // 8, SQLITE_READONLY.
  EXPECT_EQ(error.code & 0xff, SQLITE_READONLY);
  EXPECT_EQ(qktest::rowCount(file_.path(), "T"), 0);
}

TEST_F(QKSQLiteTest, AResultSetReadsByIndexAndName) {
  ASSERT_TRUE(db_.executeStatements("insert into T values('one', 1); insert into T values(NULL, 2)"));
  auto rows = db_.executeQuery("select a as Name, b from T where b >= ? order by b", {1});
  ASSERT_TRUE(rows);
  ASSERT_TRUE(rows->next());
  EXPECT_EQ(rows->columnCount(), 2);
  EXPECT_EQ(rows->stringForColumn("name"), "one");
  EXPECT_EQ(rows->longLongIntForColumn("B"), 1);
  EXPECT_EQ(rows->columnIndexForName("missing"), -1);
  EXPECT_FALSE(rows->stringForColumn("missing"));
  ASSERT_TRUE(rows->next());
  EXPECT_TRUE(rows->columnIsNull(0));
  EXPECT_FALSE(rows->stringForColumnIndex(0));
  EXPECT_FALSE(rows->next());
  // next() also answers false when a step fails, so only the empty error shows that the rows
  // really ended.
  EXPECT_FALSE(rows->error());
}

TEST_F(QKSQLiteTest, AResultSetReadOnAnotherThreadIsReportedInDebugBuilds) {
#ifdef NDEBUG
  GTEST_SKIP() << "the check is a debug build's";
#endif
  struct Case {
    const char* entry;
    void (*call)(QKSQLiteResultSet&);
  };
  // The entry is the name expected in the report, not always the method called:
  // stringForColumnIndex() is expected to report under columnIsNull, and only once.
  const Case cases[] = {
      {"QKSQLiteResultSet::next", [](QKSQLiteResultSet& rows) { (void)rows.next(); }},
      {"QKSQLiteResultSet::columnCount", [](QKSQLiteResultSet& rows) { (void)rows.columnCount(); }},
      {"QKSQLiteResultSet::columnIndexForName",
       [](QKSQLiteResultSet& rows) { (void)rows.columnIndexForName("a"); }},
      {"QKSQLiteResultSet::columnIsNull",
       [](QKSQLiteResultSet& rows) { (void)rows.stringForColumnIndex(0); }},
      {"QKSQLiteResultSet::close", [](QKSQLiteResultSet& rows) { rows.close(); }},
  };
  ASSERT_TRUE(db_.executeUpdate("insert into T values(?, ?)", {"a", 1}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Made here, so bound here.
    auto rows = db_.executeQuery("select a, b from T");
    ASSERT_TRUE(rows);
    qktest::ProgrammingErrors errors;
    // Joined at once, so the messages are complete before they are read and the two threads never
    // use the set together.
    std::thread([&] { c.call(*rows); }).join();
    EXPECT_EQ(errors.messages(),
              (std::vector<std::string>{std::string(c.entry) + " called from a second thread"}));
    // The same call on the owning thread must add no message, so the count stays at 1. For close()
    // this is also a second call on the same set.
    c.call(*rows);
    EXPECT_EQ(errors.messages().size(), 1u);
  }
}

TEST(QKSQLiteQueueTest, BlocksNestAndBatchesRollBack) {
  qktest::DatabaseFile file("q.sqlite");
  auto queue = QKSQLiteDatabaseQueue::queueForPath(file.path());
  bool inner = false;
  queue->inDatabase([&](QKSQLiteDatabase* db) {
    // A failed ASSERT here leaves only the lambda, not the test; inner then stays false and the
    // check after the block fails too.
    ASSERT_TRUE(db);
    ASSERT_TRUE(db->executeStatements("create table T(a text)"));
    // Already on the queue: runs at once, on the same connection.
    queue->inDatabase([&](QKSQLiteDatabase* same) { inner = same == db; });
  });
  EXPECT_TRUE(inner);

  platform::Error error;
  EXPECT_FALSE(queue->inTransaction(
      [](QKSQLiteDatabase* db, platform::Error*) {
        EXPECT_TRUE(db->executeUpdate("insert into T values(?)", {"undone"}));
        return false;  // the batch gives up after its first row
      },
      &error));
  // The block gave up without filling in its error, so this code comes from the queue.
  EXPECT_EQ(error.code, SQLITE_ABORT);
  EXPECT_TRUE(queue->inTransaction([](QKSQLiteDatabase* db, platform::Error* failure) {
    return db->executeUpdate("insert into T values(?)", {"kept"}, failure);
  }));
  EXPECT_EQ(qktest::querySql(file.path(), "select a from T"), (Rows{{"kept"}}));
  // Both the rollback and the commit must have ended their transaction, since later blocks get
  // this same connection.
  queue->inDatabase([](QKSQLiteDatabase* db) { EXPECT_FALSE(db->isInTransaction()); });
}

}  // namespace
