#include "transfer/legacy/QKUserSessionTasks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "account/session/QKUserInfo.h"
#include "account/session/QKUserSession.h"
#include "app/config/settings/QKSettingsStore.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "storage/QKSQLite.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "transfer/legacy/QKTaskStore.h"
#include "transport/Entry.h"
#include "ui/screens/QKHUDHelper.h"

namespace session_tasks_test {

namespace fs = std::filesystem;
using qktest::RefEdition;

void write(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

class UserSessionTasksTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    fs::remove(QKUtil::getDatabaseFilePath());
    ASSERT_TRUE(QKTaskStore().createDatabase());
    QKSettingsStore::shared().setLoginUserId(std::string("u1"));
    QKUserSession::shareUserSession().setSessionid(session_.id);
    auto user = std::make_shared<QKUserInfo>();
    user->uid = "u1";
    QKUserSession::shareUserSession().setLoginUserInfo(user);
    fs::remove_all(scratch());
    fs::create_directories(scratch());
    auto network = NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id,
                                                testSession());
    // Nothing starts: the tasks stay queued where the test can see them.
    tasks().setTaskManager(QKTaskManager::initWithNetworkParam(network, 0, false));
  }
  void TearDown() override {
    tasks().setTaskManager(nullptr);
    QKUserSession::shareUserSession().setLoginUserInfo(nullptr);
    qktest::pumpUntilIdle();
    QKSQLiteDatabaseQueue::queueForPath(QKUtil::getDatabaseFilePath())->close();
    fs::remove(QKUtil::getDatabaseFilePath());
    fs::remove_all(scratch());
    QKSettingsStore::shared().setLoginUserId(std::nullopt);
    FacadeWireTest::TearDown();
  }

  static QKUserSessionTasks& tasks() { return QKUserSessionTasks::shareUserSession(); }
  static fs::path scratch() { return platform::AppDirectories::tmp() / "session-tasks"; }

  // Source and destination of each queued task.
  std::set<std::pair<std::string, std::string>> queued() const {
    std::set<std::pair<std::string, std::string>> all;
    for (const auto& t : tasks().getAllTask()) {
      all.emplace(t->getSrcPath(), t->getTaskInfo().taskParam.dst_path.value_or(""));
    }
    return all;
  }

  void addFolder(const std::string& path) {
    auto files = server().state("files");
    files[path] = {{"neid", "9" + std::to_string(files.size())}, {"is_dir", true}, {"bytes", 0},
                   {"rev", "r1"}, {"rev_index", 1}, {"blocks", nlohmann::json::array()}};
    server().setState("files", files);
  }

  // Set in SetUp, once the server has opened the session.
  qktest::ScopedOverride<std::optional<std::string>> sessionId_{
      [] { return QKUserSession::shareUserSession().sessionid(); },
      [](std::optional<std::string> id) { QKUserSession::shareUserSession().setSessionid(std::move(id)); }};
};

TEST_P(UserSessionTasksTest, UploadWalkMirrorsTheFolderAndSkipsHiddenFiles) {
  const fs::path a = scratch() / "A";
  write(a / "one.txt", "1");
  write(a / ".hidden", "h");
  write(a / "S" / "two.txt", "2");
  fs::create_directories(a / "Empty");
  Entry folder;
  folder.path = "/R";
  folder.path_type = "ent";
  tasks().uploadFile({a.string()}, folder);
  EXPECT_EQ(queued(), (std::set<std::pair<std::string, std::string>>{
                          {(a / "one.txt").string(), "/R/A"}, {(a / "S" / "two.txt").string(), "/R/A/S"}}));
  for (const auto& t : tasks().getAllTask()) {
    const TaskParam p = t->getTaskInfo().taskParam;
    EXPECT_EQ(p.block_size, QKUserSessionTasks::kUploadBlockSize);
    EXPECT_EQ(p.dst_path_type, "ent");
    EXPECT_EQ(p.encryption, 0);
  }

  // A missing path is said, nothing queued.
  tasks().uploadFile({(scratch() / "gone.txt").string()}, folder);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "Can not find file:gone.txt");
  EXPECT_EQ(tasks().getAllTask().size(), 2u);
  EXPECT_EQ(tasks().getAllTaskCount(), 2);

  // Only hidden files and empty folders: no task.
  const fs::path quiet = scratch() / "Quiet";
  write(quiet / ".DS_Store", "x");
  fs::create_directories(quiet / "Nothing");
  tasks().uploadFile({quiet.string()}, folder);
  EXPECT_EQ(tasks().getAllTask().size(), 2u);
}

TEST_P(UserSessionTasksTest, APasswordIsKeptOnlyObscured) {
  write(scratch() / "p.txt", "p");
  auto id = tasks().uploadFile({.localPath = (scratch() / "p.txt").string(), .remotePath = "/R",
                                .password = std::string("secret")});
  ASSERT_TRUE(id);
  auto info = tasks().taskManager()->getTaskById(*id, false)->getTaskInfo();
  EXPECT_EQ(info.taskParam.encryption, 1);
  EXPECT_EQ(info.taskParam.password, QKUtil::rc4EncryptPassword("secret"));
  qktest::pumpUntilIdle();
  auto stored = QKTaskStore().loadAllTaskByUserId(std::string("u1"));
  ASSERT_TRUE(stored && stored->size() == 1u);
  EXPECT_FALSE((*stored)[0].taskParam.password);
}

TEST_P(UserSessionTasksTest, TheSameDownloadIsQueuedOnce) {
  const QKUserSessionTasks::Download d{.localPath = (scratch() / "readme.txt").string(),
                                       .remotePath = "/readme.txt",
                                       .remotePathType = "ent"};
  const int32_t turnedAway = tasks().existTaskcount();
  auto first = tasks().downloadFile(d);
  ASSERT_TRUE(first);
  EXPECT_NE(*first, QKUserSessionTasks::kExistingTask);
  EXPECT_EQ(tasks().downloadFile(d), std::string(QKUserSessionTasks::kExistingTask));
  EXPECT_EQ(tasks().existTaskcount(), turnedAway + 1);
  EXPECT_EQ(tasks().taskManager()->getTaskById(*first, false)->getTaskInfo().taskParam.block_size,
            QKUserSessionTasks::kDownloadBlockSize);
  // Removing by the local path removes the download into it.
  qktest::pumpUntilIdle();
  EXPECT_TRUE(tasks().removeTransferTask(d.localPath));
  EXPECT_TRUE(tasks().getAllTask().empty());
  qktest::pumpUntilIdle();
  EXPECT_EQ(tasks().getAllTaskCount(), 0);
}

TEST_P(UserSessionTasksTest, DownloadWalkListsFoldersAndMakesEmptyOnes) {
  addFolder("/Documents/Empty");
  addFolder("/Documents/Full");
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/Full/a.txt", "a"));
  auto empty = std::make_shared<Entry>();
  empty->path = "/Documents/Empty";
  empty->isDir = true;
  empty->path_type = "ent";
  auto full = std::make_shared<Entry>();
  full->path = "/Documents/Full";
  full->isDir = true;
  full->path_type = "ent";
  auto file = std::make_shared<Entry>();
  file->path = "/readme.txt";
  file->path_type = "ent";
  const fs::path local = scratch() / "L";
  tasks().downloadFile({empty, full, file}, local.string());
  ASSERT_TRUE(qktest::pumpUntil([&] { return fs::exists(local / "Empty") && queued().size() == 2; }));
  EXPECT_EQ(queued(), (std::set<std::pair<std::string, std::string>>{
                          {"/readme.txt", (local / "readme.txt").string()},
                          {"/Documents/Full/a.txt", (local / "Full" / "a.txt").string()}}));
}

TEST(UserSessionTasksPathTest, LocalPathsOfServerFiles) {
  struct Case {
    std::string server, local;
  } cases[] = {{"/a/b/report.pdf.lock", "/l/report.pdf"},
               {"/a/b/report.pdf", "/l/report.pdf"},
               {"/a/lockers", "/l/lockers"}};
  for (const auto& c : cases) {
    EXPECT_EQ(QKUserSessionTasks::filePathWithHalvexDataPath(c.server, "/l"), c.local);
  }
  QKUserSessionTasks idle;
  EXPECT_FALSE(idle.startTask("x"));
  EXPECT_FALSE(idle.uploadFile(QKUserSessionTasks::Upload{.localPath = "/x"}));
  EXPECT_EQ(idle.getRunningTaskCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Editions, UserSessionTasksTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         [](const auto& info) {
                           return info.param == RefEdition::Private ? "Private" : "Public";
                         });

}  // namespace session_tasks_test
