/*
 * Drives the older transfer engine against a reference server, once per server edition. Most tests
 * create tasks through a QKTaskManager, start them and pump the run loop until they end, then
 * compare the server's files and request log, the local files and the stored records. Others work
 * on QKTask or single block operations directly, to reach errors and sizes that are hard to
 * provoke by a whole transfer. The task database, the login user and the scratch folder are shared
 * state, which the fixture prepares and clears around each test.
 */
#include "transfer/legacy/QKTask.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "app/config/QKConfig.h"
#include "app/config/settings/QKSettingsStore.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "storage/QKSQLite.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "transfer/legacy/QKTaskManager.h"
#include "transfer/legacy/QKTaskStore.h"
#include "transport/ErrorInfo.h"
#include "transport/QKTypedResponses.h"

namespace legacy_task_test {

namespace fs = std::filesystem;
using qktest::RefEdition;
using qktest::RefFault;

// Used to pick requests out of the server's log. The download route is completed with the file's
// server path, so a count covers one file only.
constexpr const char* kDownloadRoute = "/v2/dl_router/datahalvex";
constexpr const char* kQueryRoute = "/v2/commit_chunked_upload/commit/datahalvex";
constexpr const char* kChunkRoute = "/v2/chunked_upload";
// 16384 bytes. Contents are sized as multiples of it plus a few bytes, which fixes the number of
// blocks and the length of the last.
constexpr int64_t kDownloadBlock = 16384;

// The generator's sequence is fixed by the C++ standard, so one seed gives the same bytes on each
// run. Only the low eight bits of a number are kept, so zero bytes and bytes above 127 can occur,
// as in a binary file.
std::string randomText(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string text(size, '\0');
  for (auto& c : text) c = static_cast<char>(generator());
  return text;
}

// A file that cannot be opened reads as empty text, so a test about an empty file also has to
// check that it exists.
std::string contentOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The stream is a temporary: it is closed at the end of the statement, and the content is on file
// before the engine is asked to read it.
void write(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << content;
}

// Gives each test a signed-in network, an empty task database, an empty scratch folder and a count
// of the manager's refresh notifications.
class LegacyTaskTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    // The base comes first: the server address and the session used below are taken from it.
    FacadeWireTest::SetUp();
    network_ = NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id,
                                            testSession());
    // createDatabase reports false when a file already stands there, so one left behind has to go
    // first.
    fs::remove(QKUtil::getDatabaseFilePath());
    ASSERT_TRUE(QKTaskStore().createDatabase());
    // The records the engine saves go under this id, and the tests load them by it.
    QKSettingsStore::shared().setLoginUserId(std::string("u1"));
    fs::remove_all(scratch());
    fs::create_directories(scratch());
    platform::NSNotificationCenter::defaultCenter().addObserver(
        this, QKTaskManager::kTaskRefreshNotification,
        [this](const platform::NSNotification&) { ++refreshes_; });
  }
  // The order matters: the observer goes first because it captures this object, then the manager.
  // Pumping lets work still queued run out before the database is closed and its file removed.
  void TearDown() override {
    platform::NSNotificationCenter::defaultCenter().removeObserver(this);
    manager_.reset();
    qktest::pumpUntilIdle();
    QKSQLiteDatabaseQueue::queueForPath(QKUtil::getDatabaseFilePath())->close();
    fs::remove(QKUtil::getDatabaseFilePath());
    fs::remove_all(scratch());
    QKSettingsStore::shared().setLoginUserId(std::nullopt);
    FacadeWireTest::TearDown();
  }

  static fs::path scratch() { return platform::AppDirectories::tmp() / "legacy-task"; }

  // The manager is also kept in manager_, where finishes() looks for tasks. A second call replaces
  // it, so from then on only the newer manager's tasks can be waited for.
  std::shared_ptr<QKTaskManager> manager(int32_t fileCount = 2, bool autoStart = false) {
    manager_ = QKTaskManager::initWithNetworkParam(network_, fileCount, autoStart);
    return manager_;
  }

  // Parameters for a single file, in blocks small enough that short contents still need several.
  TaskParam downloadParam(const std::string& server, const fs::path& local) const {
    TaskParam p = TaskParam::initWithDownloadTaskParam(false, server, local.string());
    p.block_size = kDownloadBlock;
    p.src_path_type = "ent";
    p.src_from = "";
    return p;
  }
  // The block size is left to the caller, since it decides how many chunk requests a test can
  // expect.
  TaskParam uploadParam(const fs::path& local, const std::string& server, int64_t block) const {
    TaskParam p = TaskParam::initWithUploadTaskParam(false, local.string(), server);
    p.block_size = block;
    p.dst_path_type = "ent";
    p.dst_from = "";
    p.dst_prefix_neid = "";
    return p;
  }

  // True for a failed task as well as a finished one, so callers still have to check the state. An
  // id the manager does not know never satisfies the condition, and the wait ends without success.
  bool finishes(const std::string& id) {
    return qktest::pumpUntil([&] {
      auto t = manager_->getTaskById(id, false);
      return t && (t->getTaskState() == QKTask::kFinished || t->getTaskState() == QKTask::kFailed);
    });
  }

  std::shared_ptr<NetworkParam> network_;
  std::shared_ptr<QKTaskManager> manager_;
  int refreshes_ = 0;
};

TEST_P(LegacyTaskTest, UploadsByHashQueryBlockAndCommit) {
  // 8199 bytes in blocks of 4096 make three: 4096, 4096 and 7.
  const std::string content = randomText(2 * 4096 + 7, 3);
  // The apostrophe, comma and space have to survive the request address as well as the stored
  // record.
  const fs::path local = scratch() / "O'Brien, notes.bin";
  write(local, content);
  auto m = manager();
  const std::string id = m->newTask(uploadParam(local, "/Documents/O'Brien, notes.bin", 4096));
  // Adding a task announces one refresh before anything is started.
  EXPECT_EQ(refreshes_, 1);
  ASSERT_TRUE(m->startTask(id));
  ASSERT_TRUE(finishes(id));
  auto task = m->getTaskById(id, false);
  ASSERT_EQ(task->getTaskState(), QKTask::kFinished) << task->getTaskInfo().taskStat.message.value_or("");
  EXPECT_EQ(qktest::refFileContent(server(), "/Documents/O'Brien, notes.bin"), content);
  // One chunk request and one hash query for each of the three blocks.
  EXPECT_EQ(server().requestsTo(kChunkRoute).size(), 3u);
  EXPECT_EQ(server().requestsTo(kQueryRoute).size(), 3u);
  EXPECT_EQ(task->getTaskInfo().taskStat.total_transferred_bytes, static_cast<int64_t>(content.size()));
  EXPECT_EQ(task->getCurrentProgress(), 100);
  // The source is where it was, the record stored done, the path intact.
  EXPECT_TRUE(fs::exists(local));
  // Lets the task's last record reach the database before it is read.
  qktest::pumpUntilIdle();
  auto stored = QKTaskStore().loadAllTaskByUserId(std::string("u1"));
  ASSERT_TRUE(stored && stored->size() == 1u);
  EXPECT_EQ((*stored)[0].taskStat.task_state, QKTask::kFinished);
  EXPECT_EQ((*stored)[0].taskParam.src_path, local.string());

  // The same bytes again: the server holds every block, none is sent.
  server().clearRequests();
  const fs::path again = scratch() / "again.bin";
  write(again, content);
  const std::string second = m->newTask(uploadParam(again, "/Documents/again.bin", 4096));
  ASSERT_TRUE(m->startTask(second));
  ASSERT_TRUE(finishes(second));
  EXPECT_EQ(m->getTaskById(second, false)->getTaskState(), QKTask::kFinished);
  EXPECT_TRUE(server().requestsTo(kChunkRoute).empty());
  EXPECT_EQ(qktest::refFileContent(server(), "/Documents/again.bin"), content);
}

TEST_P(LegacyTaskTest, DownloadsSixteenKiBBlocksIntoTheTemporaryFile) {
  // 32773 bytes: two full blocks and one of 5.
  const std::string content = randomText(2 * kDownloadBlock + 5, 5);
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/data.bin", content));
  const fs::path dest = scratch() / "out" / "data.bin";
  // Data is gathered under the final name with .tmp added, and the final name appears only at the
  // end.
  const fs::path temp = dest.string() + ".tmp";
  bool seenTemporary = false;
  bool seenFinalEarly = false;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, QKTask::kTaskChangedNotification, [&](const platform::NSNotification& note) {
        auto notice = std::dynamic_pointer_cast<QKTaskStatsNotice>(note.object);
        // Only notices from a running task that has already moved bytes count. Earlier the
        // temporary file need not exist yet, and once finished the final file is there by right.
        if (!notice || notice->stats.task_state != QKTask::kRunning ||
            notice->stats.total_transferred_bytes == 0) {
          return;
        }
        seenTemporary = seenTemporary || fs::exists(temp);
        seenFinalEarly = seenFinalEarly || fs::exists(dest);
      });
  auto m = manager();
  const std::string id = m->newTask(downloadParam("/Documents/data.bin", dest));
  ASSERT_TRUE(m->startTask(id));
  ASSERT_TRUE(finishes(id));
  auto task = m->getTaskById(id, false);
  ASSERT_EQ(task->getTaskState(), QKTask::kFinished) << task->getTaskInfo().taskStat.message.value_or("");
  EXPECT_TRUE(seenTemporary);
  EXPECT_FALSE(seenFinalEarly);
  EXPECT_EQ(contentOf(dest), content);
  EXPECT_FALSE(fs::exists(temp));
  auto blocks = server().requestsTo(kDownloadRoute + std::string("/Documents/data.bin"));
  ASSERT_EQ(blocks.size(), 3u);
  std::vector<std::string> ranges;
  for (const auto& b : blocks) ranges.push_back(b.header("range").value_or(""));
  // Blocks may be requested in any order, so the ranges are sorted before they are compared.
  std::sort(ranges.begin(), ranges.end());
  // Both ends of a range are inclusive: the third block starts at 2 * 16384 = 32768 and its 5
  // bytes end at 32772.
  EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=0-16383", "bytes=16384-32767",
                                              "bytes=32768-32772"}));
  // A finished download is not queued again, and not restarted.
  EXPECT_FALSE(m->startTask(id));
  // A finished task does not count as present, so the same file can be downloaded again as a new
  // task.
  EXPECT_FALSE(m->hasThisTask(downloadParam("/Documents/data.bin", dest)));
}

TEST_P(LegacyTaskTest, DownloadsANamedRevision) {
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/v.txt", "first version"));
  // Storing to the same path again makes a second revision, and the reply carries its rev.
  auto current = qktest::refStoreFile(server(), "/Documents/v.txt", "the second, longer version");
  ASSERT_TRUE(current);
  const std::string rev = (*current)["rev"].get<std::string>();
  // The current revision is fetched once by its rev and once without any; both have to give the
  // second content. Separate file names keep one result from passing for the other.
  struct Case {
    std::optional<std::string> rev;
    std::string content;
  } cases[] = {{rev, "the second, longer version"}, {std::nullopt, "the second, longer version"}};
  auto m = manager();
  for (const auto& c : cases) {
    const fs::path dest = scratch() / (c.rev ? "named.txt" : "current.txt");
    TaskParam p = downloadParam("/Documents/v.txt", dest);
    p.rev = c.rev;
    const std::string id = m->newTask(p);
    ASSERT_TRUE(m->startTask(id));
    ASSERT_TRUE(finishes(id));
    auto task = m->getTaskById(id, false);
    ASSERT_EQ(task->getTaskState(), QKTask::kFinished)
        << task->getTaskInfo().taskStat.message.value_or("") << " "
        << task->getTaskInfo().taskStat.server_error_code.value_or("");
    EXPECT_EQ(contentOf(dest), c.content);
  }
  // A revision the file never had fails the task.
  TaskParam missing = downloadParam("/Documents/v.txt", scratch() / "none.txt");
  // The file exists, so the failure can only come from the revision asked for.
  missing.rev = "no-such-rev";
  const std::string id = m->newTask(missing);
  ASSERT_TRUE(m->startTask(id));
  ASSERT_TRUE(finishes(id));
  EXPECT_EQ(m->getTaskById(id, false)->getTaskState(), QKTask::kFailed);
}

// A size of zero means no blocks, so both directions have to finish without a block ever reporting
// its end.
TEST_P(LegacyTaskTest, AnEmptyFileMovesWithoutBlocks) {
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/empty.txt", ""));
  const fs::path dest = scratch() / "empty.txt";
  auto m = manager();
  const std::string down = m->newTask(downloadParam("/Documents/empty.txt", dest));
  ASSERT_TRUE(m->startTask(down));
  ASSERT_TRUE(finishes(down));
  EXPECT_EQ(m->getTaskById(down, false)->getTaskState(), QKTask::kFinished);
  // contentOf would read a missing file as empty too, hence the separate checks for existence and
  // size.
  EXPECT_TRUE(fs::exists(dest));
  EXPECT_EQ(fs::file_size(dest), 0u);
  // The empty local file is made without asking the server for content.
  EXPECT_TRUE(server().requestsTo(kDownloadRoute + std::string("/Documents/empty.txt")).empty());

  const fs::path local = scratch() / "zero.txt";
  write(local, "");
  const std::string up = m->newTask(uploadParam(local, "/Documents/zero.txt", 4096));
  ASSERT_TRUE(m->startTask(up));
  ASSERT_TRUE(finishes(up));
  EXPECT_EQ(m->getTaskById(up, false)->getTaskState(), QKTask::kFinished);
  EXPECT_EQ(qktest::refFileContent(server(), "/Documents/zero.txt"), "");
  // The upload sends no chunk, yet the file has to stand on the server, empty.
  EXPECT_TRUE(server().requestsTo(kChunkRoute).empty());
}

TEST_P(LegacyTaskTest, FileCountLimitsTheTasksRunningAtOnce) {
  // Room for one running task, so the other two have to wait for their turn.
  auto m = manager(1);
  std::vector<std::string> ids;
  for (int i = 0; i < 3; ++i) {
    const std::string path = "/Documents/f" + std::to_string(i) + ".bin";
    // Three blocks per file keep a task running over several steps, which gives an unwanted second
    // one time to show up.
    ASSERT_TRUE(qktest::refStoreFile(server(), path, randomText(3 * kDownloadBlock, 9 + i)));
    ids.push_back(m->newTask(downloadParam(path, scratch() / ("f" + std::to_string(i)))));
  }
  EXPECT_EQ(refreshes_, 3);
  // The highest number seen at any change. Looking only after the end would miss two tasks that
  // had overlapped for a moment.
  int mostRunning = 0;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, QKTask::kTaskChangedNotification, [&](const platform::NSNotification&) {
        mostRunning = std::max(mostRunning, m->getRunningTaskCount());
      });
  for (const auto& id : ids) ASSERT_TRUE(m->startTask(id));
  // All three starts are accepted, but just one task runs; the rest are taken up as the one before
  // them ends.
  EXPECT_EQ(m->runningTaskCount(), 1);
  for (const auto& id : ids) ASSERT_TRUE(finishes(id));
  for (const auto& id : ids) EXPECT_EQ(m->getTaskById(id, false)->getTaskState(), QKTask::kFinished);
  EXPECT_EQ(mostRunning, 1);
  // Finished tasks stay in the total and count as neither running nor failed.
  EXPECT_EQ(m->getTaskStatistics(), (Json{{"total", 3}, {"running", 0}, {"failed", 0}}));
}

TEST_P(LegacyTaskTest, StoredTasksComeBackPausedAndStartWhenAsked) {
  // Stands for a task that was under way when its record was last saved.
  TaskInfo running;
  running.taskParam = downloadParam("/Documents/r.bin", scratch() / "r.bin");
  running.taskStat.task_id = "running";
  running.taskStat.task_state = QKTask::kRunning;
  running.taskStat.direction = 1;
  running.taskStat.src_path = "/Documents/r.bin";
  running.taskStat.src_path_type = "ent";
  running.taskStat.dst_path = (scratch() / "r.bin").string();
  TaskInfo done = running;
  done.taskStat.task_id = "done";
  done.taskStat.task_state = QKTask::kFinished;
  TaskInfo nameless = running;
  // A record without a task id cannot be addressed, and loading has to leave it out.
  nameless.taskStat.task_id.reset();
  // Written through the store alone, so the managers below learn of the tasks only by loading
  // them.
  QKTaskStore().insertTaskInfoByArr({running, done, nameless});
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/r.bin", randomText(100, 1)));

  auto paused = manager(2, false);
  ASSERT_TRUE(paused->loadTask(std::string("u1")));
  EXPECT_EQ(refreshes_, 1);
  // Three rows were stored; the one without an id is missing here.
  ASSERT_EQ(paused->getTaskArray().size(), 2u);
  // Nothing is transferring after a load, so the stored running state becomes paused when the
  // manager does not start tasks by itself.
  EXPECT_EQ(paused->getTaskById("running", false)->getTaskState(), QKTask::kPaused);
  // The ids are joined without a separator, in the order they were stored.
  EXPECT_EQ(paused->getTaskIdList(), "runningdone");

  // Takes the place of the first manager in manager_, so finishes() below watches this one.
  auto started = manager(2, true);
  ASSERT_TRUE(started->loadTask(std::string("u1")));
  ASSERT_TRUE(finishes("running"));
  EXPECT_EQ(started->getTaskById("running", false)->getTaskState(), QKTask::kFinished);
  // A start time still at 0 shows that the finished task was not run again by the automatic start.
  EXPECT_EQ(started->getTaskById("done", false)->getTaskInfo().taskStat.start_time_ms, 0);
}

TEST_P(LegacyTaskTest, RemovingWithTheFlagDeletesOnlyWhatTheEngineWrote) {
  auto m = manager();
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/d.bin", randomText(100, 2)));
  const fs::path dest = scratch() / "d.bin";
  const std::string down = m->newTask(downloadParam("/Documents/d.bin", dest));
  ASSERT_TRUE(m->startTask(down));
  ASSERT_TRUE(finishes(down));
  ASSERT_TRUE(fs::exists(dest));

  const fs::path source = scratch() / "source.bin";
  // The user's own file: an upload only reads it, so removing the task must not delete it.
  write(source, "keep me");
  const std::string up = m->newTask(uploadParam(source, "/Documents/source.bin", 4096));

  const fs::path partial = scratch() / "partial.bin";
  // Made by hand as the remains of a download broken off half way. Its task is never started, so
  // removal has to find the temporary file by name.
  write(partial.string() + ".tmp", "half");
  const std::string paused = m->newTask(downloadParam("/Documents/missing.bin", partial));

  // An empty path means there is nothing to check on that side.
  struct Case {
    std::string id;
    fs::path gone;
    fs::path kept;
  } cases[] = {{down, dest, {}}, {up, {}, source}, {paused, partial.string() + ".tmp", {}}};
  for (const auto& c : cases) {
    EXPECT_TRUE(m->removeTask(c.id, true));
    if (!c.gone.empty()) EXPECT_FALSE(fs::exists(c.gone)) << c.gone;
    if (!c.kept.empty()) EXPECT_TRUE(fs::exists(c.kept)) << c.kept;
    // The first call took the task out of the manager, so a second finds none.
    EXPECT_FALSE(m->removeTask(c.id, true));
  }
  // The store writes on its own queue: the records go once it has.
  auto left = [] {
    auto records = QKTaskStore().loadAllTaskByUserId(std::string("u1"));
    // A database that does not open counts as one record left, so it cannot pass for an emptied
    // one.
    return records ? records->size() : size_t{1};
  };
  EXPECT_TRUE(qktest::pumpUntil([&] { return left() == 0; })) << left() << " records left";
}

TEST_P(LegacyTaskTest, FailuresKeepTheServersWordAndResumeByCode) {
  auto m = manager();
  const fs::path dest = scratch() / "nowhere.bin";
  // No such file was stored on the server, so the failure comes with the server's own error code.
  const std::string id = m->newTask(downloadParam("/Documents/nowhere.bin", dest));
  ASSERT_TRUE(m->startTask(id));
  ASSERT_TRUE(finishes(id));
  auto task = m->getTaskById(id, false);
  EXPECT_EQ(task->getTaskState(), QKTask::kFailed);
  EXPECT_TRUE(task->getTaskInfo().taskStat.server_error_code.has_value());

  // What a message is shown as: the second is replaced by a fixed text, the other two pass
  // unchanged.
  struct Case {
    std::string message;
    std::string shown;
  } messages[] = {{"Hash mismatch for block 2", "Hash mismatch for block 2"},
                  {"连接元服务器失败", "time out!"},
                  {"quota exceeded", "quota exceeded"}};
  for (const auto& c : messages) {
    // Built without a manager's help, so that onError can be called with chosen texts and no
    // transfer behind it.
    auto t = QKTask::initWithTaskParam(downloadParam("/x", dest), std::nullopt, TaskStats{}, network_,
                                       nullptr);
    // The task has to be running first: an error on one that has already failed is ignored, as the
    // last check of the loop shows.
    t->setState(QKTask::kRunning);
    t->onError(std::string("e"), c.message);
    EXPECT_EQ(t->getTaskInfo().taskStat.message, c.shown);
    EXPECT_EQ(t->getTaskState(), QKTask::kFailed);
    // A second error on a failed task changes nothing.
    t->onError(std::string("other"), std::string("other"));
    EXPECT_EQ(t->getTaskInfo().taskStat.server_error_code, "e");
  }

  // The stored error code decides where a failed task takes up again. After -1001 both bits stay
  // and the finished block need not be fetched again; after 1005 they are dropped and the transfer
  // begins anew.
  struct Resume {
    std::string code;
    size_t bitsKept;
  } resumes[] = {{"-1001", 2}, {"1005", 0}};
  for (const auto& r : resumes) {
    TaskStats stats;
    stats.task_state = QKTask::kFailed;
    stats.server_error_code = r.code;
    stats.total_transferred_bytes = 10;
    auto t = QKTask::initWithTaskParam(downloadParam("/x", dest),
                                       std::vector<TaskFileBit>{TaskFileBit(true), TaskFileBit(false)},
                                       stats, network_, nullptr);
    // Brings the failed task back to waiting and clears the old error code, whichever way the bits
    // go.
    t->prepareTask();
    EXPECT_EQ(t->getTaskState(), QKTask::kWaiting);
    EXPECT_EQ(t->getTaskInfo().fileBits->size(), r.bitsKept) << r.code;
    EXPECT_EQ(t->getTaskInfo().taskStat.server_error_code, "");
  }
}

// Every source has to lead to an end state. A read that merely gave up without telling the task
// would leave it running, and finishes() would fail.
TEST_P(LegacyTaskTest, AnUnreadablePhotoSourceFailsInsteadOfWaiting) {
  auto m = manager();
  const fs::path photo = scratch() / "photo.jpg";
  write(photo, "jpeg bytes");
  // In turn: a library address with an unknown id, a camera path to a missing file, and a camera
  // path to one that exists.
  struct Case {
    std::string source;
    int32_t state;
  } cases[] = {{"assets-library://asset/asset.JPG?id=none&ext=JPG", QKTask::kFailed},
               {std::string(QKTask::kCameraImageMarker) + (scratch() / "gone.jpg").string(),
                QKTask::kFailed},
               {std::string(QKTask::kCameraImageMarker) + photo.string(), QKTask::kFinished}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    // The local path only fills the parameter; the source under test replaces it on the next line.
    TaskParam p = uploadParam(scratch() / "unused", "/Documents/photo.jpg", 4096);
    p.src_path = c.source;
    const std::string id = m->newTask(p);
    ASSERT_TRUE(m->startTask(id));
    ASSERT_TRUE(finishes(id));
    auto task = m->getTaskById(id, false);
    EXPECT_EQ(task->getTaskState(), c.state);
    if (c.state == QKTask::kFailed) {
      EXPECT_EQ(task->getTaskInfo().taskStat.server_error_code, "1005");
      EXPECT_EQ(task->getTaskInfo().taskStat.message, "Get file error");
    }
  }
  // Only the third case can have put this content there, as the two before it failed.
  EXPECT_EQ(qktest::refFileContent(server(), "/Documents/photo.jpg"), "jpeg bytes");
}

// A photo-library video is read in pieces of its own; every byte goes up,
// a video that is gone fails the task.
TEST_P(LegacyTaskTest, APhotoLibraryVideoIsSentWhole) {
  const fs::path album = platform::PHPhotoLibrary::albumFolder();
  fs::create_directories(album);
  // Two full pieces and 5 bytes more, so the reader has to go round several times and also handle
  // a short last piece.
  const std::string video = randomText(2 * QKTask::kVideoReadPieceSize + 5, 7);
  // The file's name without its extension is the id used in the addresses below.
  write(album / "CLIP_9.MOV", video);
  auto m = manager();
  // Blocks of 1 MiB, set apart from the size of the pieces the video is read in.
  TaskParam p = uploadParam(scratch() / "unused", "/Documents/clip.mov", 1 << 20);
  p.src_path = "assets-library://asset/asset.MOV?id=CLIP_9&ext=MOV";
  const std::string id = m->newTask(p);
  ASSERT_TRUE(m->startTask(id));
  ASSERT_TRUE(finishes(id));
  EXPECT_EQ(m->getTaskById(id, false)->getTaskState(), QKTask::kFinished);
  // Compared inside EXPECT_TRUE, so a mismatch does not print the whole video.
  EXPECT_TRUE(qktest::refFileContent(server(), "/Documents/clip.mov") == video);

  struct Case {
    const char* url;
    bool read;
  };
  // CLIP_9 is in the album and CLIP_8 is not.
  for (const Case& c : {Case{"assets-library://asset/asset.MOV?id=CLIP_9&ext=MOV", true},
                        Case{"assets-library://asset/asset.MOV?id=CLIP_8&ext=MOV", false}}) {
    SCOPED_TRACE(c.url);
    // Two levels: the outer value says that the callback has come, the inner one whether it
    // brought a video. A missing video has to answer too, only without data.
    std::optional<QKTask::VideoData> answer;
    QKTask::videoWithUrl(c.url, "asset.MOV", [&](QKTask::VideoData data) { answer = std::move(data); });
    ASSERT_TRUE(qktest::pumpUntil([&] { return answer.has_value(); }));
    ASSERT_EQ(answer->has_value(), c.read);
    if (c.read) EXPECT_TRUE(std::string((*answer)->begin(), (*answer)->end()) == video);
  }
  // The album lies outside the scratch folder, so TearDown would not remove it.
  fs::remove_all(album);
}

// The engine's texts come from the InfoPlist table of the chosen language.
TEST_P(LegacyTaskTest, FailureTextsAreThoseOfTheChosenLanguage) {
  struct Case {
    const char* lang;
    std::string text;
  };
  // The same failure twice, with only the configured language changed between them.
  for (const Case& c : {Case{"2", "Get file error"}, Case{"1", "获取文件失败"}}) {
    SCOPED_TRACE(c.lang);
    fs::create_directories(QKConfig::configFilePath().parent_path());
    QKConfigInfoModel model;
    model.lang = c.lang;
    // Saved before the manager and its task are made, so the failure already finds the new
    // language.
    ASSERT_TRUE(QKConfig::saveConfigInfo(model));
    auto m = manager();
    TaskParam p = uploadParam(scratch() / "unused", "/Documents/gone.mov", 4096);
    p.src_path = "assets-library://asset/asset.MOV?id=none&ext=MOV";
    const std::string id = m->newTask(p);
    ASSERT_TRUE(m->startTask(id));
    ASSERT_TRUE(finishes(id));
    EXPECT_EQ(m->getTaskById(id, false)->getTaskInfo().taskStat.message, c.text);
  }
  // Other tests expect the English text, so the chosen language must not outlast this one.
  fs::remove(QKConfig::configFilePath());
}

TEST_P(LegacyTaskTest, BlockGeometry) {
  struct Case {
    // The count is rounded up and the last block takes the rest: 13 bytes in blocks of 4 give four
    // blocks, the last of 1 byte. 12 divides evenly, so its last block is a full 4.
    int64_t size, block, count, last;
  } cases[] = {{12, 4, 3, 4}, {13, 4, 4, 1}, {10 << 20, 4 << 20, 3, 2 << 20}, {0, 4, 0, 4}};
  for (const auto& c : cases) {
    TaskStats stats;
    stats.precalc_total_bytes = c.size;
    TaskParam p = downloadParam("/x", scratch() / "x");
    p.block_size = c.block;
    auto t = QKTask::initWithTaskParam(p, std::nullopt, stats, network_, nullptr);
    EXPECT_EQ(t->getTotalBlockCount(), c.count) << c.size;
    // A size of zero has no last block to ask about.
    if (c.count) EXPECT_EQ(t->getBlockSizeByIndex(c.count - 1), c.last) << c.size;
  }
  // One trailing slash or backslash is taken off, and empty text stays empty.
  EXPECT_EQ(QKTaskManager::removeBacksplash("/a/"), "/a");
  EXPECT_EQ(QKTaskManager::removeBacksplash("/a\\"), "/a");
  EXPECT_EQ(QKTaskManager::removeBacksplash(""), "");
  auto m = manager();
  EXPECT_EQ(m->getTaskStatistics(), (Json{{"total", 0}, {"running", 0}, {"failed", 0}}));
}

// What a block operation told its task.
class BlockOwner : public QKTaskBlockOwner {
 public:
  // Takes the place of QKTask behind the block operations: it serves them the inputs the test sets
  // in info and source, and keeps the last report in said.
  explicit BlockOwner(std::shared_ptr<NetworkParam> network) : network_(std::move(network)) {}
  std::shared_ptr<QKNewSeverApi> getServerApi() const override {
    return QKNewSeverApi::initWithServer(network_->server, network_->fileServer,
                                         network_->sessionId, network_->signedIn);
  }
  TaskInfo getTaskInfo() const override { return info; }
  std::string getSrcPath() const override { return source; }
  void onBlockDownloaded(int64_t, const std::shared_ptr<GetFileResponse>& r) override {
    // An error adds its code to the word, so that a test can tell failures apart. A null reply
    // counts as downloaded here.
    said = r && r->errorInfo ? "failed " + r->errorInfo->code.value_or("") : "downloaded";
  }
  void onHashCalculated(int64_t, const std::string&) override { ++hashes; }
  // Progress is left out, as the test looks only at how an operation ends.
  void onBlockTransferred(int64_t, int64_t) override {}
  void onBlockUploaded(int64_t, const std::string&, int64_t,
                       const std::shared_ptr<HttpResponse>& r) override {
    said = r && r->errorInfo ? "failed" : "uploaded";
  }
  void onBlockUnreadable(int64_t) override { said = "unreadable"; }

  TaskInfo info;
  std::string source = "/local/file";
  std::string said;
  int hashes = 0;

 private:
  std::shared_ptr<NetworkParam> network_;
};

TEST_P(LegacyTaskTest, BlockOperationsReportEveryEnd) {
  auto owner = std::make_shared<BlockOwner>(network_);
  // No handle: the block cannot be read.
  auto unreadable = std::make_shared<QKTaskUploadOperation>(
      owner, QKUploadFileInfo::initWithFileHandle(nullptr, 10, 4), 0);
  // Called directly instead of through a list, so the report is there as soon as the call returns.
  unreadable->main();
  EXPECT_EQ(owner->said, "unreadable");

  // Three failing hash queries end the block with the error.
  owner->said.clear();
  owner->source = "cameraImage:/local/photo.jpg";
  owner->info.taskStat.serverPath = server().baseURL();
  // Exactly as many faults as there are attempts: a fourth query would meet a healthy server and
  // the block would not fail.
  server().injectFault(kQueryRoute, RefFault::withBody(RefFault::Body::ServiceError), 3);
  auto data = std::make_shared<const std::vector<uint8_t>>(std::vector<uint8_t>(10, 7));
  // 10 bytes in blocks of 4: index 2 is the last block, bytes 8 and 9, hence the upload size of 2
  // checked below.
  auto failing = std::make_shared<QKTaskUploadOperation>(
      owner, QKUploadFileInfo::initWithFileData(data, 10, 4), 2);
  auto list = std::make_shared<QKTaskOperationList>(1);
  list->addOperation(failing);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !owner->said.empty(); }));
  EXPECT_EQ(owner->said, "failed");
  EXPECT_EQ(server().requestsTo(kQueryRoute).size(), 3u);
  EXPECT_EQ(failing->uploadSize, 2);

  // A reply of the wrong length is not tried again.
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/short.bin", "abc"));
  owner->said.clear();
  server().clearRequests();
  auto info = QKDownloadFileInfo::initWithPath(
      {.path = "/Documents/short.bin", .fileSize = 8, .blockSize = 8, .pathType = "ent", .from = ""});
  auto download = std::make_shared<QKTaskDownloadOperation>(owner, info, 0);
  list->addOperation(download);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !owner->said.empty(); }));
  EXPECT_EQ(owner->said, "failed 1002");
  // One request shows that there was no second attempt, unlike the failing query above with its
  // three.
  EXPECT_EQ(server().requestsTo(kDownloadRoute + std::string("/Documents/short.bin")).size(), 1u);

  // A cancelled operation reports nothing.
  owner->said.clear();
  // The delay keeps the query unanswered for long enough to cancel the operation in the middle of
  // it.
  server().injectFault(kQueryRoute, RefFault::delayedBy(std::chrono::seconds(3)));
  auto cancelled = std::make_shared<QKTaskUploadOperation>(
      owner, QKUploadFileInfo::initWithFileData(data, 10, 4), 0);
  list->addOperation(cancelled);
  // Waits until the block's data has been read, which shows that the operation has begun.
  // Cancelled earlier, it might never have run at all.
  ASSERT_TRUE(qktest::pumpUntil([&] { return cancelled->fileData.has_value(); }));
  list->cancelAllOperations();
  EXPECT_TRUE(cancelled->isFinished());
  // Gives a late report the chance to arrive before its absence is checked.
  qktest::pumpUntilIdle();
  EXPECT_EQ(owner->said, "");
}

// Runs each test against both editions, which are named in the test's title instead of numbered.
INSTANTIATE_TEST_SUITE_P(Editions, LegacyTaskTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         [](const auto& info) {
                           return info.param == RefEdition::Private ? "Private" : "Public";
                         });

}  // namespace legacy_task_test
