/*
 * Checks the table operations against database files, reading the results back by path with
 * separate queries. The fixture makes the user table before each of its tests. The other tests
 * cover queue sharing, creation of folders and files, and the file list table, whose answers are
 * fixed.
 */
#include "storage/QKDBOperationBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "foundation/util/QKUtil.h"
#include "storage/QKDBHelper.h"
#include "storage/QKDBSecrets.h"
#include "storage/QKStorageTesting.h"

namespace {

// The login time is derived from the id, so id "3" gives "t-3" and an expected row shows which
// record wrote it.
std::shared_ptr<DBUserInfo> user(const std::string& id, const std::string& name,
                                 std::optional<std::string> password = std::nullopt) {
  auto made = std::make_shared<DBUserInfo>();
  made->userId = id;
  made->name = name;
  made->password = std::move(password);
  made->last_login_time = "t-" + id;
  return made;
}

QKDBOperationParams single(platform::ObjectPtr record) {
  return {QKDBOperationParams::kMethodSingle, {std::move(record)}};
}

// Without records this asks for the whole table in deleteData and queryData, but gives insertData
// and updateData nothing to do.
QKDBOperationParams all(std::vector<platform::ObjectPtr> records = {}) {
  return {QKDBOperationParams::kMethodAll, std::move(records)};
}

class QKUserTableOperationTest : public testing::Test {
 protected:
  QKUserTableOperationTest() : file_("QKTask.db") {}
  void SetUp() override {
    // This call also stores the path in table_, which the operations need in order to open the
    // file.
    ASSERT_TRUE(table_.createTableFromDBPath(file_.path(), QKUserTableOperation::createSql()));
  }
  // Ordered by id so that the rows compare in a fixed order. The password is left out because a
  // random salt makes each verifier different.
  std::vector<std::vector<std::string>> rows() const {
    return qktest::querySql(file_.path(),
                            "select userid, username, lastlogintime from UserLoginInfo order by "
                            "userid");
  }

  // Declared first, so it is set up before the file and the table and destroyed after them.
  qktest::FastVerifiers fast_;
  qktest::DatabaseFile file_;
  QKUserTableOperation table_;
};

TEST(QKDBOperationBaseTest, OneSharedQueuePerPath) {
  qktest::DatabaseFile file("a.db");
  auto first = QKDBOperationBase::getSharedDatabaseQueue(file.path());
  // Comparing shared pointers tests identity: both calls must return the same queue object, not
  // merely an equal one.
  EXPECT_EQ(QKDBOperationBase::getSharedDatabaseQueue(file.path()), first);
  auto other = QKDBOperationBase::getSharedDatabaseQueue(file.path() + "2");
  EXPECT_NE(other, first);
  EXPECT_EQ(other->path(), file.path() + "2");
  // One file, one queue, whoever asks and however the path is spelt.
  EXPECT_EQ(QKDBHelper::helperWithFilePath(file.path())->dataBaseQueue(), first);
  EXPECT_EQ(QKSQLiteDatabaseQueue::queueForPath((file.folder() / "." / "a.db").string()), first);
  EXPECT_EQ(MyTaskDatabaseQueue::getSharedInstance(),
            QKDBOperationBase::getSharedDatabaseQueue(QKUtil::getDatabaseFilePath()));
}

TEST(QKDBOperationBaseTest, CreatesFolderFileAndTable) {
  qktest::DatabaseFile file("unused");
  // Two folder levels are missing here, so creation has to make the whole chain before the file
  // can open.
  const std::string path = (file.folder() / "deep/er/t.db").string();
  QKDBOperationBase base;
  EXPECT_TRUE(base.createTableFromDBPath(path, "create table if not exists T(x text)"));
  EXPECT_EQ(base.dbPath(), path);
  EXPECT_EQ(qktest::tablesIn(path), (std::set<std::string>{"T"}));
  // An existing file is answered without opening it.
  EXPECT_TRUE(base.createDatabase(path));
  // The file is there, but without a statement nothing ran, and that counts as false.
  EXPECT_FALSE(base.createTableFromDBPath(path, std::nullopt));
  EXPECT_FALSE(base.insertData(all()));
  EXPECT_FALSE(base.queryData(all()));

  // Shows that the callback ran; otherwise the checks inside it could be skipped unnoticed.
  bool checked = false;
  QKDBOperationBase::getSharedDatabaseQueue(path)->inDatabase([&](QKSQLiteDatabase* db) {
    EXPECT_TRUE(base.isExistTableFromDB(db, "T"));
    EXPECT_FALSE(base.isExistTableFromDB(db, "Missing"));
    EXPECT_FALSE(base.isExistDataFromDB(db, "select * from T", {}));
    EXPECT_EQ(qk_excuteQuerryCountWithSQLFormat(db, "select count(*) from T"), 0);
    // The zero above is a real count of an empty table, while this one comes from a query that
    // fails because the table does not exist.
    EXPECT_EQ(qk_excuteQuerryCountWithSQLFormat(db, "select count(*) from Missing"), 0);
    checked = true;
  });
  EXPECT_TRUE(checked);
  QKDBOperationBase::getSharedDatabaseQueue(path)->close();
}

TEST_F(QKUserTableOperationTest, InsertSkipsNamesThatAreThere) {
  // The second "ann" is skipped although the first was added in the same batch, and the call still
  // succeeds.
  EXPECT_TRUE(table_.insertData(all({user("1", "ann"), user("2", "ann"), user("3", "bob")})));
  EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"1", "ann", "t-1"}, {"3", "bob", "t-3"}}));
}

TEST_F(QKUserTableOperationTest, UpdateAndDeleteGoByName) {
  ASSERT_TRUE(table_.insertData(all({user("1", "ann"), user("2", "bob")})));
  // The name finds the row and the id is replaced, so 1 becomes 9 and "ann" now sorts after "bob".
  EXPECT_TRUE(table_.updateData(single(user("9", "ann"))));
  // No row has this name, so nothing changes and the update still reports success.
  EXPECT_TRUE(table_.updateData(single(user("8", "nobody"))));
  EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"2", "bob", "t-2"}, {"9", "ann", "t-9"}}));
  // The id "x" matches no row; the delete works because it looks at the name alone.
  EXPECT_TRUE(table_.deleteData(single(user("x", "ann"))));
  EXPECT_EQ(rows(), (std::vector<std::vector<std::string>>{{"2", "bob", "t-2"}}));
  EXPECT_TRUE(table_.deleteData(all()));
  EXPECT_TRUE(rows().empty());
}

TEST_F(QKUserTableOperationTest, QueriesGiveUsersAndKeepNoPassword) {
  const std::string obscured = QKUtil::rc4EncryptPassword("pw-1");
  ASSERT_TRUE(table_.insertData(single(user("1", "ann", obscured))));
  auto column = qktest::querySql(file_.path(), "select password from UserLoginInfo");
  ASSERT_EQ(column.size(), 1u);
  // The stored text cannot be compared with a fixed value because of its salt, so the plain
  // password is checked against it. This also shows that the reversible form was undone before the
  // verifier was made.
  EXPECT_TRUE(QKDBSecrets::verifyPassword("pw-1", column[0][0]));

  auto found = table_.queryData(single(user("", "ann")));
  ASSERT_TRUE(found);
  ASSERT_EQ(found->size(), 1u);
  EXPECT_EQ((*found)[0]->userId, "1");
  EXPECT_EQ((*found)[0]->last_login_time, "t-1");
  auto none = table_.queryData(single(user("", "nobody")));
  // A name that is not found gives an empty list, whereas the missing file below gives no value.
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->empty());
  EXPECT_EQ(table_.queryData(all())->size(), 1u);

  QKUserTableOperation missing;
  // Sets the path without making the file: the operations fail instead of creating it.
  missing.setDbPath(file_.path() + ".missing");
  EXPECT_FALSE(missing.queryData(all()));
  EXPECT_FALSE(missing.insertData(single(user("1", "a"))));
}

TEST(QKFileListTableOperationTest, AnswersWithoutTouchingTheFile) {
  QKFileListTableOperation table;
  qktest::DatabaseFile file("QKTask.db");
  // False because there is no statement to run, yet the file is made, as the next check shows.
  EXPECT_FALSE(table.createTableFromDBPath(file.path(), table.getCreateSql()));
  EXPECT_TRUE(std::filesystem::exists(file.path()));
  EXPECT_TRUE(table.insertData(all()));
  EXPECT_TRUE(table.updateData(all()));
  EXPECT_TRUE(table.deleteData(all()));
  EXPECT_FALSE(table.queryData(all()));
  // The inserts, updates and deletes above returned true without adding a table.
  EXPECT_TRUE(qktest::tablesIn(file.path()).empty());
  QKDBOperationBase::getSharedDatabaseQueue(file.path())->close();
}

}  // namespace
