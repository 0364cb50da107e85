/*
 * Exercises the app database helper on SQLite files: table creation per edition, first use,
 * damaged files, reads, writes, queue calls and concurrent writers. A case drives the helper, then
 * mostly inspects the result through qktest functions that take the file's path, so what is
 * checked is what reached the file rather than what the helper remembers. Cases on the fixture
 * start with the public edition's tables in place; the edition and damage cases choose their own
 * edition and file. Failures that are hard to provoke come from a fault hook in the SQLite layer,
 * which the cases clear again before they read the file back.
 */
#include "storage/QKDBHelper.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "foundation/util/QKUnity.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSUserDefaults.h"
#include "storage/QKDBOperationBase.h"
#include "storage/QKDatabase.h"
#include "storage/QKStorageTesting.h"
#include "testing/Edition.h"
#include "testing/Preferences.h"

namespace {

// Expected names are compared as whole sets, so an extra table fails a case just as a missing one
// does.
const std::set<std::string> kPrivateTables = {"UserLoginInfo", "FileListInfo", "RecentInfo",
                                              "CollectInfo",   "UpLoadInfo",   "DownLoadInfo",
                                              "ShareInfo"};

// Works on a copy, so the private set stays as it is; the public edition differs by this one
// table.
std::set<std::string> publicTables() {
  auto tables = kPrivateTables;
  tables.insert("PhotoUploadedInfo");
  return tables;
}

// Member order matters here: the edition is chosen and the file path exists before the helper is
// made on that path. Destruction runs the other way, so the fixture lets go of its helper before
// the file and the edition scope end.
class QKDBHelperTest : public testing::Test {
 protected:
  QKDBHelperTest()
      : edition_("VersionPublic"),
        file_("appsqlite.sqlite"),
        helper_(QKDBHelper::helperWithFilePath(file_.path())) {}

  void SetUp() override { helper_->createAllTables(); }

  const std::string& path() const { return file_.path(); }

  qktest::EditionScope edition_;
  qktest::DatabaseFile file_;
  std::shared_ptr<QKDBHelper> helper_;
};

TEST(QKDBHelperPathTest, LivesUnderLibrary) {
  EXPECT_EQ(QKDBHelper::databaseFilePath(),
            (platform::AppDirectories::library() / "Documents/sqlfile/appsqlite.sqlite").string());
}

TEST(QKDBHelperEditionTest, CreatesEveryTableOfTheEditionInAWALFile) {
  struct Case {
    const char* edition;
    std::set<std::string> tables;
  };
  for (const Case& c :
       {Case{"VersionPublic", publicTables()}, Case{"VersionPrivate", kPrivateTables}}) {
    SCOPED_TRACE(c.edition);
    qktest::EditionScope edition(c.edition);
    // Not the first use: the private edition keeps the file.
    platform::NSUserDefaults::standardUserDefaults()->setObject(Json("1"), QKUnity::kIsFirstUseKey);
    qktest::DatabaseFile file("appsqlite.sqlite");
    // Nothing is left at the path, so the file inspected below is one that createAllTables() made
    // itself.
    std::filesystem::remove(file.path());
    auto helper = QKDBHelper::helperWithFilePath(file.path());
    helper->createAllTables();
    EXPECT_EQ(qktest::tablesIn(file.path()), c.tables);
    // SQLite records WAL mode in the database file, so it can be asked for by path, apart from the
    // helper's own connection.
    EXPECT_EQ(qktest::querySql(file.path(), "PRAGMA journal_mode"),
              (std::vector<std::vector<std::string>>{{"wal"}}));
  }
}

// A new installation: neither record of a use.
void freshInstallation() {
  // Both records have to go. With either one left, the installation would still count as used, and
  // the private edition would keep its old file.
  platform::NSUserDefaults::standardUserDefaults()->removeObjectForKey(QKUnity::kIsFirstUseKey);
  std::filesystem::remove(platform::AppDirectories::home() / QKUnity::kFirstUseRecordFile);
}

TEST(QKDBHelperEditionTest, PrivateFirstUseStartsANewFileThatLaterLaunchesKeep) {
  qktest::EditionScope edition("VersionPrivate");
  freshInstallation();
  qktest::DatabaseFile file("appsqlite.sqlite");
  // Old serves as a marker: it is in no edition's set, so the exact comparison after
  // createAllTables() fails if the earlier file was kept.
  qktest::runSql(file.path(), "create table Old(value text); insert into Old values('x')");
  auto helper = QKDBHelper::helperWithFilePath(file.path());
  // The queue is open on the old file, as after the schema check.
  helper->excuteSqlInDatabaseWithBlock([](QKSQLiteDatabase* db) { ASSERT_TRUE(db); });

  helper->createAllTables();
  EXPECT_EQ(qktest::tablesIn(file.path()), kPrivateTables);
  bool written = false;
  // Writes through the queue that was already open on the old file. Were its connection still tied
  // to that file, the row would be missing from the count by path at the end.
  helper->excuteUpdateWithSql("insert into RecentInfo(fileName, userid) values(?, ?)",
                              {"/a.doc", "u1"}, [&](bool success) { written = success; });
  EXPECT_TRUE(written);

  // A second helper on the same path stands in for the next launch. The first use is on record by
  // now, so the row written above has to survive its createAllTables().
  auto nextLaunch = QKDBHelper::helperWithFilePath(file.path());
  nextLaunch->createAllTables();
  EXPECT_EQ(qktest::rowCount(file.path(), "RecentInfo"), 1);
}

// The preferences hold the first use too, and can be damaged on their own:
// the database must not go with them.
TEST(QKDBHelperEditionTest, DamagedPreferencesLeaveThePrivateDatabase) {
  qktest::EditionScope edition("VersionPrivate");
  freshInstallation();
  qktest::DatabaseFile file("appsqlite.sqlite");
  QKDBHelper::helperWithFilePath(file.path())->createAllTables();
  qktest::runSql(file.path(), "insert into RecentInfo(fileName, userid) values('/a.doc', 'u1')");

  qktest::damageStandardPreferences();
  // Makes sure the damage really removed the key; otherwise the case would pass without needing
  // the other first-use record.
  ASSERT_FALSE(
      platform::NSUserDefaults::standardUserDefaults()->objectForKey(QKUnity::kIsFirstUseKey));
  QKDBHelper::helperWithFilePath(file.path())->createAllTables();
  EXPECT_EQ(qktest::rowCount(file.path(), "RecentInfo"), 1);
}

// Damage of the kinds a crash, a full disk or a bad copy leaves.
struct Damage {
  const char* what;
  std::function<void(const std::string& path)> spoil;
};

// Binary mode keeps the bytes exact, which the comparison of the spoiled file with the one set
// aside relies on. A file that cannot be opened gives an empty string.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeBytes(const std::string& path, const std::string& bytes) {
  // The temporary stream is closed at the end of this statement, so the bytes are written out
  // before the function returns.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

const Damage kDamages[] = {
    {"not a database", [](const std::string& path) { writeBytes(path, std::string(4096, 'x')); }},
    {"bad header",
     [](const std::string& path) {
       std::string bytes = readBytes(path);
       // A SQLite file starts with a 16-byte signature. The replacement text is also 16 characters
       // long, so the file keeps its size and everything after the signature keeps its offset.
       bytes.replace(0, 16, "not SQLite here!");
       writeBytes(path, bytes);
     }},
    {"truncated",
     [](const std::string& path) {
       // The extra 100 bytes make the cut fall inside a page: with 4096-byte pages, a file of 10
       // pages (40960 bytes) is cut to 20580, which is 5 pages and 100 bytes.
       std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 100);
     }},
    {"corrupt pages",
     [](const std::string& path) {
       // Every page after the first (the schema) overwritten.
       std::string bytes = readBytes(path);
       const size_t page = 4096;
       // A failed ASSERT leaves just this lambda, not the test that called it. At least a third
       // page must be there, or there would be little beyond the schema to overwrite.
       ASSERT_GT(bytes.size(), 2 * page);
       // The cast keeps the low byte, so the value changes with the offset: 4096 * 7 is 0x7000,
       // giving 0x5a, and the next offset gives 0x5d. Each page therefore starts with 0x5a, which
       // is not a valid b-tree page type in SQLite.
       for (size_t i = page; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0x5a ^ (i * 7));
       writeBytes(path, bytes);
     }},
};

// What every file of the kind the app opens is made through.
struct Opener {
  const char* what;
  // Runs both on a path without a database and on a damaged one, so it has to go through the code
  // that checks the file.
  std::function<void(const std::string& path)> make;
  // A row the opener's own calls can write and read back.
  std::function<bool(const std::string& path)> works;
};

const Opener kOpeners[] = {
    {"the app database",
     [](const std::string& path) { QKDBHelper::helperWithFilePath(path)->createAllTables(); },
     [](const std::string& path) {
       auto helper = QKDBHelper::helperWithFilePath(path);
       // The count must be exactly 1 after one insert, which also shows that the new file started
       // without rows. The && keeps the count from running when the insert failed.
       return helper->insertOrUedateTableData(
                  "insert into ShareInfo(fileName, userid) values(?, ?)", {"/a", "u1"}) &&
              helper->isExistInfo("select count(*) from ShareInfo") == 1;
     }},
    {"the task database", [](const std::string& path) { (void)QKDatabase(path).createDatabase(); },
     [](const std::string& path) {
       QKDatabase database(path);
       // The first getAllUser() tests that the read succeeded at all, so the second can be
       // dereferenced for its size.
       return database.insertUserWithUserSlug("ann", "") && database.getAllUser() &&
              database.getAllUser()->size() == 1;
     }},
    {"a table of the older files",
     [](const std::string& path) {
       QKUserTableOperation table;
       (void)table.createTableFromDBPath(path, QKUserTableOperation::createSql());
     },
     [](const std::string& path) {
       QKUserTableOperation table;
       // This table object is a new one, unlike the one that created the table, so it must be told
       // the path before it can insert or query.
       table.setDbPath(path);
       auto user = std::make_shared<DBUserInfo>();
       user->userId = "u1";
       user->name = "ann";
       user->last_login_time = "t";
       return table.insertData({QKDBOperationParams::kMethodSingle, {user}}) &&
              table.queryData({QKDBOperationParams::kMethodAll, {}})->size() == 1;
     }},
};

// A damaged file is kept aside for support, and the app starts a new one
// whose calls work again.
TEST(QKDBHelperDamageTest, ADamagedFileIsSetAsideAndANewOneStarts) {
  qktest::EditionScope edition("VersionPublic");
  qktest::FastVerifiers fast;
  // Three openers and four kinds of damage give twelve combinations, each on a DatabaseFile of its
  // own.
  for (const Opener& opener : kOpeners) {
    for (const Damage& damage : kDamages) {
      SCOPED_TRACE(std::string(opener.what) + ", " + damage.what);
      qktest::DatabaseFile file("data.sqlite");
      opener.make(file.path());
      // Enough rows that the file has pages beyond the schema's.
      std::string rows = "begin; create table Filler(value text);";
      // 64 random bytes become 128 hex characters, so 100 rows hold at least 12800 characters,
      // more than three pages of 4096 bytes. The surrounding transaction makes them one commit.
      for (int i = 0; i < 100; ++i) rows += "insert into Filler values(hex(randomblob(64)));";
      rows += "commit;";
      qktest::runSql(file.path(), rows);
      // In WAL mode committed rows can still sit in the log beside the file. The checkpoint moves
      // them into the main file, which is the one the damage is done to.
      QKSQLiteDatabase::checkpointFile(file.path());
      // The queue's connection stays open between calls, so it is closed before the bytes change
      // underneath it.
      QKSQLiteDatabaseQueue::queueForPath(file.path())->close();
      damage.spoil(file.path());
      // Taken before the file is opened again, so the copy set aside can be compared byte for byte
      // with what was damaged.
      const std::string spoiled = readBytes(file.path());
      // Confirms that the spoiled bytes count as damage, so a missing ".damaged-1" below can only
      // be blamed on the opener.
      ASSERT_EQ(QKSQLiteDatabase::checkFile(file.path()), QKSQLiteFileCheck::Damaged);

      opener.make(file.path());
      const std::string aside = file.path() + ".damaged-1";
      ASSERT_TRUE(std::filesystem::exists(aside));
      EXPECT_EQ(readBytes(aside), spoiled);
      EXPECT_EQ(QKSQLiteDatabase::checkFile(file.path()), QKSQLiteFileCheck::Sound);
      EXPECT_TRUE(opener.works(file.path()));
      // A sound file stays where it is.
      opener.make(file.path());
      // The third make() meets the sound file that the second one started. A second set-aside copy
      // would mean that good data had been moved away.
      EXPECT_FALSE(std::filesystem::exists(file.path() + ".damaged-2"));
    }
  }
}

// Only what SQLite calls damage sets a file aside: a file that cannot be
// looked at now is left alone.
TEST(QKDBHelperDamageTest, AFileThatCannotBeReadNowStaysWhereItIs) {
  qktest::EditionScope edition("VersionPublic");
  qktest::DatabaseFile file("appsqlite.sqlite");
  QKDBHelper::helperWithFilePath(file.path())->createAllTables();
  QKSQLiteDatabaseQueue::queueForPath(file.path())->close();
  // These codes say that the file could not be read at this moment, unlike SQLITE_CORRUPT and
  // SQLITE_NOTADB, which speak of its content.
  for (int code : {SQLITE_BUSY, SQLITE_IOERR, SQLITE_CANTOPEN, SQLITE_NOMEM}) {
    SCOPED_TRACE(code);
    QKSQLiteSetFaultHookForTesting([code](QKSQLiteOperation operation, std::string_view) {
      return operation == QKSQLiteOperation::Step ? code : SQLITE_OK;
    });
    EXPECT_EQ(QKSQLiteDatabase::checkFile(file.path()), QKSQLiteFileCheck::Unavailable);
    // The helper has to be made while the hook is still set, because the check that may set a file
    // aside belongs to making a helper.
    auto helper = QKDBHelper::helperWithFilePath(file.path());
    QKSQLiteSetFaultHookForTesting(nullptr);
    EXPECT_FALSE(std::filesystem::exists(file.path() + ".damaged-1"));
  }
  // The tables created before the loop are still there after all four rounds, so the file was
  // neither moved nor replaced by an empty one.
  EXPECT_EQ(qktest::tablesIn(file.path()), publicTables());
}

TEST_F(QKDBHelperTest, ASecondSetUpKeepsTheLoginRows) {
  ASSERT_TRUE(helper_->insertOrUedateTableData("insert into UserLoginInfo values(?,?,?,?,?)",
                                               {"u1", "ann", "(null)", "t", "0"}));
  // The statement for UserLoginInfo is the one without "if not exists", so SQLite refuses it when
  // the table is there. The second pass must get past that without dropping the table.
  helper_->createAllTables();
  EXPECT_EQ(qktest::rowCount(path(), "UserLoginInfo"), 1);
}

TEST_F(QKDBHelperTest, SelectMapsRowsByTheTableTheQueryNames) {
  qktest::runSql(path(),
                 "insert into UserLoginInfo values('u1','ann','v1','t1','1');"
                 "insert into UserLoginInfo values('u2','bob','v2','t2','2');"
                 "insert into PhotoUploadedInfo values('u1','asset-1');"
                 "insert into PhotoUploadedInfo values('u1',NULL);"
                 "insert into RecentInfo(fileName) values('/a')");

  // The order is fixed by userid, so index 1 is sure to be u2.
  auto users = helper_->selectTableData("select * from UserLoginInfo order by userid");
  ASSERT_TRUE(users);
  ASSERT_EQ(users->size(), 2u);
  auto second = (*users)[1].as<std::shared_ptr<DBUserInfo>>();
  ASSERT_TRUE(second);
  EXPECT_EQ(second->userId, "u2");
  EXPECT_EQ(second->name, "bob");
  EXPECT_EQ(second->password, "v2");
  EXPECT_EQ(second->last_login_time, "t2");
  EXPECT_EQ(second->role, "2");

  auto photos = helper_->selectTableData("select localIdentifier from PhotoUploadedInfo");
  ASSERT_TRUE(photos);
  ASSERT_EQ(photos->size(), 2u);
  EXPECT_EQ((*photos)[0].as<std::string>(), "asset-1");
  // A NULL column still takes its place in the answer, as nil, so the number of results matches
  // the number of rows.
  EXPECT_TRUE((*photos)[1].isNil());

  // An empty list and no list mean different things: RecentInfo was read but its rows map to
  // nothing, while the missing table below is a failure and gives no list.
  auto recent = helper_->selectTableData("select * from RecentInfo");
  ASSERT_TRUE(recent);
  EXPECT_TRUE(recent->empty());

  EXPECT_FALSE(helper_->selectTableData("select * from Missing"));

  // The string as third argument selects the overload that answers a single user. Two rows match,
  // and the later one, u2, wins.
  auto last = helper_->selectTableData("select * from UserLoginInfo order by userid", {}, "");
  ASSERT_TRUE(last);
  EXPECT_EQ(last->userId, "u2");
  auto none = helper_->selectTableData("select * from UserLoginInfo where userid = ?", {"x"}, "");
  ASSERT_TRUE(none);
  // Without rows the user object exists but its fields are unset, so callers have to test userId
  // and not the pointer.
  EXPECT_FALSE(none->userId);
}

TEST_F(QKDBHelperTest, FileListRowsGoThroughTheInstalledReaderFirst) {
  // Notes the id of each row it reads.
  struct IdNotingRowReader : QKDBHelper::FileListRowReader {
    std::vector<std::string> ids;
    platform::ObjectPtr readFileListRow(const QKSQLiteResultSet& row) override {
      // Column 0 is the id because the query selects * and the table declares id first.
      ids.push_back(row.stringForColumnIndex(0).value_or(""));
      return std::make_shared<DBUserInfo>();
    }
  };
  auto reader = std::make_shared<IdNotingRowReader>();
  helper_->setFileListRowReader(reader);
  qktest::runSql(path(), "insert into FileListInfo(id, userid, filename) values('f1','u','a')");
  // The text names two tables. Taking it for a UserLoginInfo query would give a DBUserInfo without
  // calling the reader, and ids would stay empty. UserLoginInfo has no rows here, so "not in"
  // holds for f1.
  auto rows = helper_->selectTableData(
      "select * from FileListInfo where userid not in (select userid from UserLoginInfo)");
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->size(), 1u);
  EXPECT_EQ(reader->ids, std::vector<std::string>{"f1"});
}

TEST_F(QKDBHelperTest, ScalarQueries) {
  EXPECT_EQ(helper_->isExistInfo("select count(*) from ShareInfo"), 0);
  // -1 keeps a failed query apart from a true count of 0, as on the line above.
  EXPECT_EQ(helper_->isExistInfo("select count(*) from Missing"), -1);
  qktest::runSql(path(),
                 "insert into ShareInfo(fileName, userid, fileSharePass) values('/a','u1',NULL);"
                 "insert into ShareInfo(fileName, userid) values('/b','u1');"
                 "insert into ShareInfo(fileName, userid) values('/c','u1')");
  EXPECT_EQ(helper_->isExistInfo("select count(*) from ShareInfo where userid = ?", {"u1"}), 3);

  auto columns = helper_->selectTable(
      "select fileName, fileSharePass from ShareInfo where fileName = ?", 2, {"/a"});
  ASSERT_TRUE(columns);
  EXPECT_EQ(*columns, (std::vector<std::vector<std::string>>{{"/a", ""}}));
  EXPECT_FALSE(helper_->selectTable("select * from Missing", 2));

  // Rows come in ascending order and the last one counts, so the answer is /c and not /a.
  EXPECT_EQ(helper_->excuteQueryBySql("select fileName from ShareInfo order by fileName"), "/c");
  EXPECT_FALSE(helper_->excuteQueryBySql("select fileName from ShareInfo where userid = 'x'"));
}

TEST_F(QKDBHelperTest, DeleteAllDataKeepsUploadsAndPhotos) {
  qktest::runSql(path(),
                 "insert into UserLoginInfo values('u','n','(null)','t','r');"
                 "insert into FileListInfo(id, userid, filename) values('f','u','n');"
                 "insert into RecentInfo(fileName) values('/a');"
                 "insert into CollectInfo(fileName) values('/a');"
                 "insert into UpLoadInfo(fileName) values('/a');"
                 "insert into PhotoUploadedInfo(userid) values('u');"
                 "insert into DownLoadInfo(fileName) values('/a');"
                 "insert into ShareInfo(fileName, userid) values('/a','u')");
  helper_->deleteAllData();
  for (const std::string& table : publicTables()) {
    // Both exceptions hold one row from the setup; the tables that are emptied must show 0, so a
    // delete that stopped early is noticed too.
    bool kept = table == "UpLoadInfo" || table == "PhotoUploadedInfo";
    EXPECT_EQ(qktest::rowCount(path(), table), kept ? 1 : 0) << table;
  }
}

TEST_F(QKDBHelperTest, QueueOperations) {
  // Starts unset, so a completion that never ran differs from one that reported false. Capturing
  // locals by reference works because completions run before the call returns.
  std::optional<bool> updated;
  helper_->excuteUpdateWithSql(
      "insert into DownLoadInfo(fileName, userid, delivery_code) "
      "values(?, ?, ?)",
      {"/a.doc", "u1", std::optional<std::string>()}, [&](bool success) { updated = success; });
  EXPECT_EQ(updated, true);
  // The absent delivery_code is stored as the text "(null)", not as SQL NULL, so a query with "is
  // null" would not find this row.
  EXPECT_EQ(qktest::querySql(path(), "select delivery_code from DownLoadInfo"),
            (std::vector<std::vector<std::string>>{{"(null)"}}));

  std::optional<std::pair<bool, int64_t>> count;
  helper_->excuteQuerryCountWithSql("select count(*) from DownLoadInfo where userid = ?", {"u1"},
                                    [&](bool success, int64_t n) {
                                      count = {success, n};
                                    });
  EXPECT_EQ(count, std::make_pair(true, int64_t{1}));

  std::vector<std::string> names;
  helper_->excuteQuerryWithSql("select fileName from DownLoadInfo", {},
                               [&](bool success, QKSQLiteResultSet* rows) {
                                 ASSERT_TRUE(success);
                                 // The result set starts before the first row, so next() comes
                                 // before any column is read.
                                 while (rows->next())
                                   names.push_back(*rows->stringForColumnIndex(0));
                               });
  EXPECT_EQ(names, std::vector<std::string>{"/a.doc"});

  // No count can be -1, so the value also shows whether the block ran.
  int64_t inBlock = -1;
  helper_->excuteSqlInDatabaseWithBlock([&](QKSQLiteDatabase* db) {
    inBlock = QKDBHelper::querryCountWithSql("select count(*) from DownLoadInfo", db);
  });
  EXPECT_EQ(inBlock, 1);
  EXPECT_EQ(QKDBHelper::querryCountWithSql("(null)", nullptr), 0);

  // Runs on the helper's second connection, which sees the row that the queue's connection
  // committed.
  auto rows = helper_->excuteQuerryWithSql("select fileName from DownLoadInfo");
  ASSERT_TRUE(rows);
  ASSERT_TRUE(rows->next());
  // The column is declared fileName; the lookup by name ignores case.
  EXPECT_EQ(rows->stringForColumn("FILENAME"), "/a.doc");
}

TEST(QKDBHelperNoFileTest, WithoutAConnectionEverythingSaysSo) {
  qktest::DatabaseFile file("blocker");
  qktest::runSql(file.path(), "create table t(x)");
  // A file where the folder should be: nothing can be opened below it.
  auto helper = QKDBHelper::helperWithFilePath(file.path() + "/appsqlite.sqlite");
  bool called = false;
  helper->excuteSqlInDatabaseWithBlock([&](QKSQLiteDatabase* db) {
    called = true;
    EXPECT_EQ(db, nullptr);
  });
  // Callers may rely on the block running even without a connection, so a block has to test its
  // pointer before using it.
  EXPECT_TRUE(called);
  std::optional<bool> updated;
  helper->excuteUpdateWithSql("delete from t", {}, [&](bool success) { updated = success; });
  EXPECT_EQ(updated, false);
  std::optional<bool> queried;
  helper->excuteQuerryWithSql("select 1", {}, [&](bool success, QKSQLiteResultSet* rows) {
    queried = success;
    EXPECT_EQ(rows, nullptr);
  });
  EXPECT_EQ(queried, false);
  platform::Error error;
  EXPECT_FALSE(helper->insertOrUedateTableData("delete from t", {}, &error));
  EXPECT_EQ(error.domain, kQKSQLiteErrorDomain);
  // The statement itself is valid and needs no table, so -1 can only come from the missing
  // connection.
  EXPECT_EQ(helper->isExistInfo("select 1"), -1);
}

// Every failure of a write is reported with SQLite's own code.
TEST_F(QKDBHelperTest, WriteFailuresAreReportedWithTheirCode) {
  ASSERT_TRUE(helper_->insertOrUedateTableData("insert into UserLoginInfo values(?,?,?,?,?)",
                                               {"u1", "ann", "(null)", "t", "0"}));
  platform::Error error;
  EXPECT_FALSE(helper_->insertOrUedateTableData("insert into UserLoginInfo values(?,?,?,?,?)",
                                                {"u1", "bob", "(null)", "t", "0"}, &error));
  // SQLite may answer an extended code, whose low byte is the primary one: a primary key conflict
  // is 1555, and 1555 & 0xff is 19, SQLITE_CONSTRAINT.
  EXPECT_EQ(error.code & 0xff, SQLITE_CONSTRAINT);
  EXPECT_EQ(qktest::querySql(path(), "select username from UserLoginInfo"),
            (std::vector<std::vector<std::string>>{{"ann"}}));

  for (int code : {SQLITE_BUSY, SQLITE_FULL, SQLITE_READONLY, SQLITE_IOERR}) {
    SCOPED_TRACE(code);
    QKSQLiteSetFaultHookForTesting([code](QKSQLiteOperation operation, std::string_view) {
      return operation == QKSQLiteOperation::Step ? code : SQLITE_OK;
    });
    // Cleared in each round, so a code left from the round before cannot pass for this one's.
    error = {};
    EXPECT_FALSE(helper_->deleteTableData("delete from UserLoginInfo", {}, &error));
    QKSQLiteSetFaultHookForTesting(nullptr);
    // Compared without the mask, since the hook hands out plain primary codes and they must arrive
    // unchanged.
    EXPECT_EQ(error.code, code);
  }
  EXPECT_EQ(qktest::rowCount(path(), "UserLoginInfo"), 1);
}

// The queue's connection and direct connections write the same file at
// once; every row arrives.
TEST_F(QKDBHelperTest, ConcurrentWritersLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kRows = 50;
  // Atomic because the writer threads may count failures at the same time.
  std::atomic<int> failures{0};
  std::vector<std::thread> writers;
  for (int t = 0; t < kThreads; ++t) {
    // t is captured by value, as the loop changes it while the threads run. The other captures are
    // references, which hold until the joins below.
    writers.emplace_back([&, t] {
      for (int i = 0; i < kRows; ++i) {
        std::string name = "/" + std::to_string(t) + "/" + std::to_string(i);
        // Threads 0 and 2 write through the queue, 1 and 3 through direct connections, so both
        // ways in compete for the file's lock.
        if (t % 2 == 0) {
          helper_->excuteUpdateWithSql("insert into DownLoadInfo(fileName, userid) values(?, ?)",
                                       {name, "queue"}, [&](bool success) {
                                         if (!success) ++failures;
                                       });
        } else if (!helper_->insertOrUedateTableData(
                       "insert into DownLoadInfo(fileName, userid) values(?, ?)",
                       {name, "direct"})) {
          ++failures;
        }
      }
    });
  }
  for (auto& writer : writers) writer.join();
  EXPECT_EQ(failures.load(), 0);
  EXPECT_EQ(qktest::rowCount(path(), "DownLoadInfo"), kThreads * kRows);
  // The total of 200 rows shows that none was lost; 200 distinct names, such as "/2/17", show that
  // none was written twice in place of another.
  EXPECT_EQ(qktest::querySql(path(), "select count(distinct fileName) from DownLoadInfo"),
            (std::vector<std::vector<std::string>>{{std::to_string(kThreads * kRows)}}));
}

}  // namespace
