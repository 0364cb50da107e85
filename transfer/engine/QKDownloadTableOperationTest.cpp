/*
 * Runs the transfer records' table against real database files and checks the outcome two ways:
 * through the operation's own queries and with plain SQL on the same file. The first test goes
 * through the shared object and the stored schema version; the fixture's tests create the table in
 * a file held by the fixture and mostly name the owner outright. Small helpers build records and
 * the parameter sets for one, many or all of them, and pathsOf turns an owner's rows into short
 * strings to compare.
 */
#include "transfer/engine/QKDownloadTableOperation.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "account/session/QKLoginModel.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/ui/UIDevice.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDatabaseService.h"
#include "storage/QKStorageTesting.h"
#include "testing/Edition.h"
#include "testing/wiring/AppSources.h"

namespace {

// Counts over a separate read-only connection, so the count does not pass through the code under
// test. The answer stays -1 when the file does not open or the table is absent, which keeps a
// missing table apart from an empty one (0).
int rows(const std::string& path) {
  sqlite3* db = nullptr;
  int count = -1;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "select count(*) from DownloadTable", -1, &statement, nullptr) ==
            SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW) {
      count = sqlite3_column_int(statement, 0);
    }
    // Must come before the close, which SQLite refuses while a statement is outstanding. When
    // preparing failed the pointer is null, and finalizing null does nothing.
    sqlite3_finalize(statement);
  }
  // Also runs after a failed open, because SQLite normally hands back a handle even then and it
  // has to be released.
  sqlite3_close(db);
  return count;
}

// The engine's table is made with the shared object and emptied by the
// schema check of a new version, not by one of the current version.
TEST(QKDownloadTableOperationTest, TheSchemaCheckRebuildsTheTransferRecords) {
  qktest::useAppSources<qktest::SourceOwner::transferEngine>();
  qktest::EditionScope edition("VersionPublic");
  auto table = QKDownloadTableOperation::shardDownloadTable();
  EXPECT_EQ(table->dbPath(), QKUtil::getDBFilePath());
  bool inserted = false;
  // The flag stays false both when the queue hands over no database and when the insert fails, so
  // one assertion covers the two cases. The row gives no otherParam; only its presence is counted.
  QKDBOperationBase::getSharedDatabaseQueue(table->dbPath())->inDatabase([&](QKSQLiteDatabase* db) {
    inserted = db && db->executeUpdate("insert into DownloadTable(userId, taskId) values(?, ?)",
                                       {"u", "t"});
  });
  ASSERT_TRUE(inserted);
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  // The stored version equals the current one, so the check must leave the row alone and the count
  // stays 1.
  defaults->setInteger(QKDatabaseService::kDataBaseVersion, QKDatabaseService::kDataBaseVersionKey);
  QKDatabaseService::checkDataBaseVersion();
  EXPECT_EQ(rows(table->dbPath()), 1);

  // A stored version other than the current one makes the check rebuild the table. Expecting 0 and
  // not -1 shows that the table exists again and is empty.
  defaults->setInteger(2, QKDatabaseService::kDataBaseVersionKey);
  QKDatabaseService::checkDataBaseVersion();
  EXPECT_EQ(rows(table->dbPath()), 0);
  // The standard defaults are shared by the whole process, so the key is taken out again for the
  // tests that follow.
  defaults->removeObjectForKey(QKDatabaseService::kDataBaseVersionKey);
  QKDBHelper::sharedDBHelper()->dataBaseQueue()->close();
}

using Records = std::vector<std::shared_ptr<QKTaskInfo>>;

// The path is the part that varies: tests that write the same taskId twice use it to tell which
// write is stored.
std::shared_ptr<QKTaskInfo> recordOf(const std::string& taskId, const std::string& path) {
  QKTaskInfoFields f;
  f.taskId = taskId;
  f.path = path;
  f.path_type = "ent";
  f.direction = kQKTransferDirectionDownload;
  f.fileSize = 10;
  f.fileBits = std::vector<bool>{true, false};
  return QKTaskInfo::withFields(f);
}

QKDBOperationParams single(const std::shared_ptr<QKTaskInfo>& record) {
  return {.method = QKDBOperationParams::kMethodSingle, .records = {record}};
}

// The records are assigned through iterators, so the parameter's element type only has to be
// constructible from these pointers.
QKDBOperationParams many(const Records& records) {
  QKDBOperationParams params{.method = QKDownloadTableOperation::kMethodMulti};
  params.records.assign(records.begin(), records.end());
  return params;
}

// Carries no records: a delete with it clears the owner's rows, a query returns them all, and an
// insert has nothing to add.
QKDBOperationParams all() {
  return {.method = QKDBOperationParams::kMethodAll};
}

// GoogleTest builds a new fixture object for each test. Members are destroyed in reverse order, so
// table_ is released before file_.
class QKDownloadTableStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running against a file without the table.
    ASSERT_TRUE(table_->createTableFromDBPath(file_.path(), QKDownloadTableOperation::createSql()));
  }

  // Gives "taskId:path" in row order, for example "t2:/b". A failed query is reported by the
  // expectation, and the empty fallback then keeps the loop from reading an absent list.
  std::vector<std::string> pathsOf(const std::string& owner) {
    std::vector<std::string> paths;
    auto records = table_->queryTaskData(all(), owner);
    EXPECT_TRUE(records);
    for (const auto& record : records.value_or(Records())) {
      paths.push_back(record->taskId() + ":" + record->snapshot().path);
    }
    return paths;
  }

  qktest::DatabaseFile file_{"QKTransferTask.db"};
  std::shared_ptr<QKDownloadTableOperation> table_ = std::make_shared<QKDownloadTableOperation>();
  qktest::EditionScope edition_{"VersionPrivate"};
};

TEST_F(QKDownloadTableStoreTest, RecordsRoundTripPerOwner) {
  // The path holds both kinds of quotes and a complete SQL statement. It comes back unchanged only
  // if it is bound as a value and escaped in the JSON.
  auto quoted = recordOf("t1", "/it's \"here\"'; drop table DownloadTable; --");
  quoted->update([](QKTaskInfoFields& f) {
    f.nsid = "ns";
    f.localIdentifier = "kVantorDoredaLocalIdentifier:x";
    f.isOriginalImage = true;
    f.currentTransferbytes = 7;
    f.folderSubTaskResumeStartBytes = 3;
    f.optionType = "create_upload";
    f.pkgExtractPassword = "pw-secret";
    f.extractDownloadPassword = "pw-secret";
  });
  ASSERT_TRUE(table_->insertData(many({quoted, recordOf("t2", "/b")}), "alice"));
  // Looks at the raw column, because a record read back without the password would not show that
  // the password was never written.
  for (const auto& row : qktest::querySql(file_.path(), "select otherParam from DownloadTable")) {
    EXPECT_EQ(row.front().find("pw-secret"), std::string::npos);
  }
  // The same taskId under another owner is a separate row, so this is not skipped as already
  // present.
  ASSERT_TRUE(table_->insertData(single(recordOf("t1", "/bob's")), "bob"));

  EXPECT_EQ(pathsOf("alice"), (std::vector<std::string>{
                                  "t1:/it's \"here\"'; drop table DownloadTable; --", "t2:/b"}));
  EXPECT_EQ(pathsOf("bob"), (std::vector<std::string>{"t1:/bob's"}));

  // The record passed in has an empty path, so the row has to be found by owner and taskId.
  auto back = table_->queryTaskData(single(recordOf("t1", "")), "alice");
  ASSERT_TRUE(back);
  ASSERT_EQ(back->size(), 1u);
  auto f = back->front()->snapshot();
  EXPECT_EQ(f.taskId, "t1");
  EXPECT_EQ(f.fileBits, (std::vector<bool>{true, false}));
  EXPECT_EQ(f.optionType, "create_upload");
  EXPECT_FALSE(f.subFileHashArray);
  // These fields were set before the insert but are not part of the stored text, so they return
  // with their defaults. Joining the two texts checks both at once, as the sum below does for 7
  // and 3.
  EXPECT_EQ(f.nsid + f.localIdentifier, "");
  EXPECT_FALSE(f.isOriginalImage);
  EXPECT_EQ(f.currentTransferbytes + f.folderSubTaskResumeStartBytes, 0);
}

TEST_F(QKDownloadTableStoreTest, AStoredRecordIsInsertedOnceAndChangedOnlyByAnUpdate) {
  ASSERT_TRUE(table_->insertData(single(recordOf("t1", "/first")), "alice"));
  // The raw text is kept so that the second insert, which answers true, can be shown to have left
  // the row exactly as it was.
  const auto stored = qktest::querySql(file_.path(), "select otherParam from DownloadTable");
  ASSERT_TRUE(table_->insertData(single(recordOf("t1", "/second")), "alice"));
  EXPECT_EQ(qktest::querySql(file_.path(), "select otherParam from DownloadTable"), stored);

  ASSERT_TRUE(table_->updateData(single(recordOf("t1", "/third")), "alice"));
  // Updating an absent row succeeds and creates nothing. The next call checks the same for bob,
  // whose t1 does not exist although alice's does.
  ASSERT_TRUE(table_->updateData(single(recordOf("missing", "/x")), "alice"));
  ASSERT_TRUE(table_->updateData(single(recordOf("t1", "/not bob's")), "bob"));
  EXPECT_EQ(pathsOf("alice"), (std::vector<std::string>{"t1:/third"}));
  EXPECT_TRUE(pathsOf("bob").empty());
}

TEST_F(QKDownloadTableStoreTest, DeletesTouchOnlyTheOwnersRows) {
  ASSERT_TRUE(table_->insertData(many({recordOf("t1", "/a"), recordOf("t2", "/b")}), "alice"));
  ASSERT_TRUE(table_->insertData(single(recordOf("t1", "/c")), "bob"));

  // Deleting a row that does not exist counts as success.
  ASSERT_TRUE(table_->deleteData(single(recordOf("missing", "")), "alice"));
  ASSERT_TRUE(table_->deleteData(single(recordOf("t1", "")), "alice"));
  EXPECT_EQ(pathsOf("alice"), (std::vector<std::string>{"t2:/b"}));

  QKDBOperationParams everything = all();
  ASSERT_TRUE(table_->deleteData(everything, "alice"));
  EXPECT_TRUE(pathsOf("alice").empty());
  EXPECT_EQ(pathsOf("bob"), (std::vector<std::string>{"t1:/c"}));
}

TEST_F(QKDownloadTableStoreTest, MethodsWithoutRecordsChangeAndAnswerNothing) {
  ASSERT_TRUE(table_->insertData(single(recordOf("t1", "/a")), "alice"));
  // The method decides whether records are used: t2 is passed along, but an unknown method makes
  // an empty batch, which answers true.
  QKDBOperationParams unknown{.method = "Unknown", .records = {recordOf("t2", "/b")}};
  EXPECT_TRUE(table_->insertData(unknown, "alice"));
  EXPECT_TRUE(table_->insertData(all(), "alice"));
  // The fallback holds one record, so a failed query would show as size 1; only a query that
  // succeeds with no rows gives 0.
  EXPECT_EQ(table_->queryTaskData(unknown, "alice").value_or(Records{recordOf("x", "")}).size(),
            0u);
  EXPECT_EQ(table_->queryGuestData(unknown).value_or(Records{recordOf("x", "")}).size(), 0u);
  QKDBOperationParams byUser{.method = QKDownloadTableOperation::kMethodDownloadUserId};
  // Here the fallback is empty, so a failed query would give 0 and cannot pass for the one
  // expected row.
  EXPECT_EQ(table_->queryTaskData(byUser, "alice").value_or(Records()).size(), 1u);
}

TEST_F(QKDownloadTableStoreTest, TheOwnerIsTheLoginNameOrTheDevice) {
  auto& login = QKLoginModel::shardStance();
  // The login object is shared, so its name is saved here and put back after the two inserts that
  // depend on it.
  const auto saved = login.userName;
  login.userName.reset();
  ASSERT_TRUE(table_->insertData(single(recordOf("guest", "/g"))));
  login.userName = "alice";
  ASSERT_TRUE(table_->insertData(single(recordOf("mine", "/m"))));
  login.userName = saved;

  EXPECT_EQ(QKDownloadTableOperation::guestOwner(), platform::UIDevice::currentDevice().name());
  auto guest = table_->queryGuestData(all());
  ASSERT_TRUE(guest);
  ASSERT_EQ(guest->size(), 1u);
  EXPECT_EQ(guest->front()->taskId(), "guest");
  EXPECT_EQ(pathsOf("alice"), (std::vector<std::string>{"mine:/m"}));
}

TEST_F(QKDownloadTableStoreTest, AFailedBatchReportsItAndKeepsNothing) {
  ASSERT_TRUE(table_->insertData(single(recordOf("t1", "/a")), "alice"));
  // A record whose text is not UTF-8 has no JSON form: the batch it is in
  // fails whole.
  auto unreadable = recordOf("t3", std::string("/bad\xff"));
  // The good record comes first, so the absence of t2 afterwards shows that the batch is kept or
  // dropped as a whole. The update below does the same with t1, which must still have the path
  // "/a".
  EXPECT_FALSE(table_->insertData(many({recordOf("t2", "/b"), unreadable}), "alice"));
  EXPECT_FALSE(table_->updateData(
      many({recordOf("t1", "/changed"), recordOf("t1", std::string("/bad\xff"))}), "alice"));
  EXPECT_EQ(pathsOf("alice"), (std::vector<std::string>{"t1:/a"}));

  // With the table gone the statements themselves fail. The query must then answer none, which
  // callers can tell from an empty list.
  qktest::runSql(file_.path(), "drop table DownloadTable");
  EXPECT_FALSE(table_->insertData(single(recordOf("t1", "/a")), "alice"));
  EXPECT_FALSE(table_->deleteData(all(), "alice"));
  EXPECT_FALSE(table_->queryTaskData(all(), "alice"));
}

TEST_F(QKDownloadTableStoreTest, AStoredTextThatIsNotJsonGivesADefaultRecordUnderItsTaskId) {
  // One row holds broken JSON and the other NULL. Neither may fail the query or drop the row.
  qktest::runSql(file_.path(),
                 "insert into DownloadTable(userId, taskId, otherParam) values('alice', 't9', "
                 "'{not json'), ('alice', 't10', NULL)");
  auto records = table_->queryTaskData(all(), "alice");
  ASSERT_TRUE(records);
  ASSERT_EQ(records->size(), 2u);
  for (const auto& record : *records) {
    auto f = record->snapshot();
    EXPECT_EQ(f.path, "");
    EXPECT_FALSE(f.fileBits);
  }
  // The id survives because it is read from the row's own column and not from the unreadable text.
  EXPECT_EQ(records->front()->taskId(), "t9");
}

}  // namespace
