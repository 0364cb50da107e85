/*
 * Runs QKTaskStore on a real database file, with u1 as the login user unless a test changes it.
 * The tests save tasks and users through the store, then read them back through it or straight
 * from the file by SQL. The login user and the named row are shared by the whole process, so the
 * fixture resets both after each test.
 */
#include "transfer/legacy/QKTaskStore.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/config/settings/QKSettingsStore.h"
#include "foundation/util/QKUtil.h"
#include "storage/QKDBSecrets.h"
#include "storage/QKSQLite.h"
#include "storage/QKStorageTesting.h"
#include "testing/RunLoop.h"
#include "transport/QKSession.h"

namespace task_store_test {

// Holds a fresh database with both tables, and a session on which tests can name a user row.
class QKTaskStoreTest : public testing::Test {
 protected:
  // file_ is declared before store_ and so is constructed first; the store needs its path.
  QKTaskStoreTest() : file_("QKTask.db"), store_(file_.path()) {}
  void SetUp() override {
    QKSettingsStore::shared().setLoginUserId(std::string("u1"));
    // Creation succeeds only where no file stands yet, so this also proves that the test starts
    // without leftovers.
    ASSERT_TRUE(store_.createDatabase());
  }
  void TearDown() override {
    // The next test logs in as u1 again, so a row named under u1 could still match there if it
    // were not withdrawn.
    QKTaskStore::setUserId(*session_, std::nullopt);
    QKSettingsStore::shared().setLoginUserId(std::nullopt);
  }

  // Sets the direction in the stat as well as choosing the kind of parameters: the store's upload
  // and download lists look at the stat alone.
  static TaskInfo task(const std::string& id, int32_t direction = 0,
                       const std::optional<std::string>& parent = std::nullopt) {
    TaskInfo t;
    t.taskParam = direction ? TaskParam::initWithDownloadTaskParam(false, "/r/x", "/l/x")
                            : TaskParam::initWithUploadTaskParam(false, "/l/x", "/r");
    t.taskStat.task_id = id;
    t.taskStat.parent_task_id = parent;
    t.taskStat.direction = direction;
    return t;
  }

  qktest::DatabaseFile file_;
  QKTaskStore store_;
  const std::shared_ptr<QKSession> session_ = std::make_shared<QKSession>();
};

TEST(QKTaskStorePathTest, IsTheLegacyTaskDatabase) {
  EXPECT_EQ(QKTaskStore().filePath(), QKUtil::getDatabaseFilePath());
}

TEST_F(QKTaskStoreTest, CreateDatabaseOnlyOnce) {
  EXPECT_EQ(qktest::tablesIn(file_.path()), (std::set<std::string>{"user", "task"}));
  // A second call finds the file and reports false.
  EXPECT_FALSE(store_.createDatabase());
}

TEST_F(QKTaskStoreTest, CreateDatabaseMakesTheFolder) {
  // Neither a nor b exists yet, so opening the file would fail unless the folders were made first.
  const std::string nested = (file_.folder() / "a" / "b" / "QKTask.db").string();
  QKTaskStore deep(nested);
  EXPECT_TRUE(deep.createDatabase());
  EXPECT_TRUE(std::filesystem::exists(nested));
  QKSQLiteDatabaseQueue::queueForPath(nested)->close();
}

TEST_F(QKTaskStoreTest, SavingTwiceUpdatesTheOneRow) {
  TaskInfo t = task("t1");
  // 10 bytes in blocks of 4 make three bits, for 4, 4 and 2 bytes.
  t.fileBits = TaskHelper::splitFileBits(10, 4);
  store_.saveTaskInfo(t);
  t.taskStat.message = "second";
  (*t.fileBits)[1] = TaskFileBit(true);
  // Takes the update branch, as the first save left a row with this task id.
  store_.saveTaskInfo(t);
  EXPECT_EQ(qktest::rowCount(file_.path(), "task"), 1);
  auto all = store_.loadAllTaskByUserId(std::string("u1"));
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 1u);
  EXPECT_EQ((*all)[0].taskStat.message, "second");
  ASSERT_TRUE((*all)[0].fileBits);
  ASSERT_EQ((*all)[0].fileBits->size(), 3u);
  EXPECT_FALSE((*(*all)[0].fileBits)[0].boolValue());
  EXPECT_TRUE((*(*all)[0].fileBits)[1].boolValue());
}

// Quotes, commas, a line break and SQL text have to come back unchanged, which holds because
// values are bound to the statement.
TEST_F(QKTaskStoreTest, HostileTextsAreStoredIntact) {
  TaskInfo t = task("it's, \"1\"");
  t.taskParam.src_path = "/l/O'Brien, a; drop table task;--.txt";
  t.taskParam.dst_path = "/r/x,y'z";
  t.taskStat.message = "a'b,c\nd";
  store_.saveTaskInfo(t);
  // The first save covers the insert and this one the update; both have to find the quoted task id
  // as plain text.
  store_.saveTaskInfo(t);
  auto all = store_.loadAllTaskByUserId(std::string("u1"));
  ASSERT_TRUE(all && all->size() == 1u);
  EXPECT_EQ((*all)[0].taskParam.src_path, t.taskParam.src_path);
  EXPECT_EQ((*all)[0].taskParam.dst_path, t.taskParam.dst_path);
  EXPECT_EQ((*all)[0].taskStat.message, t.taskStat.message);
  EXPECT_EQ((*all)[0].taskStat.task_id, t.taskStat.task_id);
  // A task saved without bits comes back without them, not with an empty list.
  EXPECT_FALSE((*all)[0].fileBits);
}

TEST_F(QKTaskStoreTest, DeleteTaskTakesItsChildren) {
  // The folder and its two children go, three of four rows, and only the unrelated task stays.
  store_.insertTaskInfoByArr({task("folder"), task("c1", 0, "folder"), task("c2", 0, "folder"),
                              task("other")});
  EXPECT_EQ(store_.getAllTaskCount(), 4);
  EXPECT_TRUE(store_.deleteTask("folder"));
  auto all = store_.loadAllTaskByUserId(std::string("u1"));
  ASSERT_TRUE(all && all->size() == 1u);
  EXPECT_EQ((*all)[0].taskStat.task_id, "other");
}

TEST_F(QKTaskStoreTest, SyncDeletesKeepPlainTasks) {
  TaskInfo synced = task("s1");
  synced.taskStat.sync_id = "sync";
  // The plain task is stored with an empty sync id, which the delete passes over.
  store_.insertTaskInfoByArr({synced, task("plain")});
  EXPECT_TRUE(store_.deleteAllSyncTask());
  auto all = store_.loadAllTaskByUserId(std::string("u1"));
  ASSERT_TRUE(all && all->size() == 1u);
  EXPECT_EQ((*all)[0].taskStat.task_id, "plain");
}

TEST_F(QKTaskStoreTest, CountsAndDirectionsBelongToTheCurrentUser) {
  TaskInfo done = task("d", 1);
  done.taskStat.task_state = 5;
  store_.insertTaskInfoByArr({task("up"), done});
  // With no login user and no named row, the task below is stored under the empty user id. The
  // count then sees that one row and not the two of u1.
  QKSettingsStore::shared().setLoginUserId(std::nullopt);
  store_.saveTaskInfo(task("before-login"));
  EXPECT_EQ(store_.getAllTaskCount(), 1);
  QKSettingsStore::shared().setLoginUserId(std::string("u1"));
  EXPECT_EQ(store_.getAllTaskCount(), 2);
  // Only the download carries state 5, the one counted as complete.
  EXPECT_EQ(store_.getCompleteTaskCount(), 1);
  EXPECT_EQ(store_.loadAllUploadTaskByUserId(std::string("u1")).size(), 1u);
  EXPECT_EQ(store_.loadAllDownloadTaskByUserId(std::string("u1")).size(), 1u);
}

// The row the legacy session names keys the tasks until a later login
// stores another user.
TEST_F(QKTaskStoreTest, TheNamedUserRowHoldsUntilAnotherLogin) {
  QKTaskStore::setUserId(*session_, std::string("row-1"));
  store_.saveTaskInfo(task("legacy"));
  EXPECT_EQ(QKTaskStore::getUserId(), "row-1");
  // The login user is still u1, yet the task lies under the named row.
  EXPECT_EQ(store_.loadAllTaskByUserId(std::string("row-1"))->size(), 1u);
  EXPECT_EQ(store_.getAllTaskCount(), 1);
  // row-1 was named while u1 was logged in, so storing u2 is enough to put it out of use.
  QKSettingsStore::shared().setLoginUserId(std::string("u2"));
  EXPECT_EQ(QKTaskStore::getUserId(), "u2");
  EXPECT_EQ(store_.getAllTaskCount(), 0);
  // Withdrawing the name changes nothing, since the login user was already the answer.
  QKTaskStore::setUserId(*session_, std::nullopt);
  EXPECT_EQ(QKTaskStore::getUserId(), "u2");
}

// The row is the named session's user's: once that user ends (a logout
// that leaves the settings store's login user as it was), the next tasks
// go under the login user, not under the ended user's row.
TEST_F(QKTaskStoreTest, TheNamedUserRowEndsWithItsSessionsUser) {
  QKTaskStore::setUserId(*session_, std::string("row-1"));
  ASSERT_EQ(QKTaskStore::getUserId(), "row-1");
  session_->end();
  // The named row may be dropped only after end() has returned, so the run loop is pumped until
  // the login user shows through.
  EXPECT_TRUE(qktest::pumpUntil([] { return QKTaskStore::getUserId() == "u1"; }));
  store_.saveTaskInfo(task("after"));
  EXPECT_EQ(store_.loadAllTaskByUserId(std::string("row-1"))->size(), 0u);
  EXPECT_EQ(store_.loadAllTaskByUserId(std::string("u1"))->size(), 1u);
  // The next user of the session names a row of their own.
  QKTaskStore::setUserId(*session_, std::string("row-2"));
  EXPECT_EQ(QKTaskStore::getUserId(), "row-2");
}

TEST_F(QKTaskStoreTest, AMissingFileAnswersNothing) {
  QKTaskStore missing((file_.folder() / "none.db").string());
  // No value, unlike the empty list an existing file without tasks would give.
  EXPECT_FALSE(missing.loadAllTaskByUserId(std::string("u1")));
  EXPECT_EQ(missing.getAllTaskCount(), 0);
  EXPECT_FALSE(missing.deleteTask("x"));
  missing.saveTaskInfo(task("x"));
  // Neither the reads nor the save may bring the missing file into being.
  EXPECT_FALSE(std::filesystem::exists(file_.folder() / "none.db"));
}

TEST_F(QKTaskStoreTest, UserRowsNeverHoldThePassword) {
  const std::string obscured = QKUtil::rc4EncryptPassword("pa'ss");
  // Nothing comes back from the first save because the row was new; the second returns the id of
  // the row it updated.
  EXPECT_FALSE(store_.saveUserInfo("id1", std::string("ann"), obscured, std::string("guid")));
  EXPECT_EQ(store_.saveUserInfo("id1", std::string("ann"), obscured, std::string("g2")),
            std::string("id1"));
  auto rows = qktest::querySql(file_.path(), "select password from user");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], std::vector<std::string>{""});
  std::vector<std::shared_ptr<DBUserInfo>> users;
  store_.getLoginUser(users);
  ASSERT_EQ(users.size(), 1u);
  // The obscured form went in, and the list gives back the plain password from the keychain.
  EXPECT_EQ(users[0]->password, "pa'ss");
  EXPECT_EQ(users[0]->reserved, "g2");
  store_.saveUserPath("id1", "/last");
  EXPECT_EQ(store_.getUserPath("id1"), "/last");
  // Saved under u1, while the next task goes under id1. Deleting id1 therefore leaves exactly one
  // task.
  store_.saveTaskInfo(task("t"));
  QKSettingsStore::shared().setLoginUserId(std::string("id1"));
  store_.saveTaskInfo(task("t2"));
  EXPECT_TRUE(store_.deleteUser("id1"));
  // The kept password has to go along with the user row.
  EXPECT_FALSE(QKDBSecrets::secret(QKDBSecrets::kTaskUserPasswordService, "id1"));
  EXPECT_EQ(qktest::rowCount(file_.path(), "task"), 1);
}

}  // namespace task_store_test
