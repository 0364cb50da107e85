/*
 * Runs the transfer engine end to end against a reference server whose files, blocks and faults
 * the tests set directly, then compares bytes, records, stored rows and logged requests. A test
 * queues work through QKTransferManager, pumps the main run loop until the record ends, and reads
 * the outcome from the record, the disk and the server. The manager, the record store and the
 * download folders are shared by the whole process, so the fixture empties them before and after
 * each test. Calling setNetworkParamForAll again stands for a relaunch, because it rebuilds the
 * lists from the store. Timing is steered by delayed replies and by a blocked store queue, and
 * many checks hold only if the request log was cleared just before.
 */
#include "transfer/engine/QKTransferManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/net/NSURLSession.h"
#include "server/api/QKNetWork.h"
#include "testing/FileSizeLimit.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/wiring/AppSources.h"
#include "transfer/engine/EngineConfig.h"
#include "transfer/engine/QKDownloadTableOperation.h"
#include "transfer/engine/QKTaskHelper.h"
#include "transfer/engine/QKTransferOperation.h"
#include "transfer/engine/QKTransmissionFileModelMaker.h"
#include "transfer/engine/QKTransmissionError.h"

namespace transfer_manager_test {

namespace fs = std::filesystem;
using qktest::RefEdition;

// The download and commit routes are followed by the file's server path, so a lookup for one file
// appends a path that starts with a slash. The chunk route is looked up alone and counts the
// blocks of every upload since the log was last cleared.
constexpr const char* kDownloadRoute = "/v2/dl_router/datahalvex";
constexpr const char* kChunkRoute = "/v2/chunked_upload";
constexpr const char* kCommitRoute = "/v2/commit_chunked_upload/commit/datahalvex";

// The same seed gives the same bytes, one draw per byte, so a shorter text is a prefix of a longer
// one with that seed. The server knows blocks by their hash: two uploads meant to be independent
// need different seeds, or the second finds its blocks already there. The text may hold zero
// bytes, so it must travel with its length.
std::string randomText(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string text(size, '\0');
  for (auto& c : text) c = static_cast<char>(generator());
  return text;
}

// Every state each record was announced in, in order, and how many records
// of a direction ran at once at most.
class Announcements {
 public:
  // Must exist before the transfers it is to hear, since nothing announced earlier is replayed. A
  // notification without task info, or with another kind of object in its place, is passed over.
  Announcements() {
    platform::NSNotificationCenter::defaultCenter().addObserver(
        this, kQKTransportChangedNotification, [this](const platform::NSNotification& n) {
          auto found = n.userInfo.find(kQKTransportChangedTaskInfoKey);
          if (found == n.userInfo.end()) return;
          auto info = std::dynamic_pointer_cast<QKTaskInfo>(found->second.object());
          if (!info) return;
          const auto fields = info->snapshot();
          states_[fields.taskId].push_back(fields.task_state);
          // Holds just the latest state of each record, so one that leaves the running state drops
          // out of the count below at its next announcement.
          current_[fields.taskId] = {fields.direction, fields.task_state};
          // A record may be announced as finished more than once. It is listed at its first, which
          // keeps the list in order of finishing and lets a test wait for an exact size.
          if (fields.task_state == kQKTaskStateFinished &&
              std::find(finished_.begin(), finished_.end(), fields.taskId) == finished_.end()) {
            finished_.push_back(fields.taskId);
          }
          // Recounted from scratch after every announcement, by direction. The maximum is kept
          // over time, so even a brief overlap stays visible: a second download announced as
          // running before the first is announced as stopped gives 2.
          std::map<int, int> running;
          for (const auto& [id, now] : current_) {
            if (now.second == kQKTaskStateRunning) ++running[now.first];
          }
          for (const auto& [direction, count] : running) {
            mostRunning_[direction] = std::max(mostRunning_[direction], count);
          }
        });
  }
  // The callback holds a bare pointer to this object, so it has to be gone before the object is.
  ~Announcements() { platform::NSNotificationCenter::defaultCenter().removeObserver(this); }
  const std::vector<std::string>& finished() const { return finished_; }
  // Gives 0 for a direction that was never heard running; the lookup adds that entry, which is why
  // the method is not const.
  int mostRunning(int direction) { return mostRunning_[direction]; }

 private:
  std::map<std::string, std::vector<int32_t>> states_;
  std::map<std::string, std::pair<int32_t, int32_t>> current_;
  std::vector<std::string> finished_;
  std::map<int, int> mostRunning_;
};

// Gives each test an empty store, empty download folders and a session on its own server. The
// helpers assume path type "ent" and a server path starting with a slash, and they answer with
// task ids that the other helpers take.
class TransferManagerTest : public qktest::FacadeWireTest {
 protected:
  // The base goes first because the server address and session id read here come from it.
  void SetUp() override {
    FacadeWireTest::SetUp();
    param_ = NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id);
    // Has to come before setNetworkParamForAll at the end: that call lists whatever the store
    // holds, and a record left by another test would come back as a paused transfer.
    forgetStoredRecords();
    fs::remove_all(platform::AppDirectories::home() / "Documents/File");
    fs::remove_all(QKTaskHelper::temporaryFolder());
    fs::create_directories(scratch());
    QKTransferManager::setNetworkParamForAll(param_);
  }
  // Stops the transfers first, then lets the store catch up, then empties it. With the last two
  // swapped, a write still queued could put a record back after the rows were deleted, and the
  // next test would find it.
  void TearDown() override {
    // Covers directions 0 to 4, so a transfer still running when a test ends early is dropped as
    // well.
    for (int direction = 0; direction < 5; ++direction) QKTransferManager::deleteAllTransfer(direction);
    drainStore();
    forgetStoredRecords();
    fs::remove_all(platform::AppDirectories::home() / "Documents/File");
    fs::remove_all(QKTaskHelper::temporaryFolder());
    fs::remove_all(scratch());
    FacadeWireTest::TearDown();
  }

  // Just names the folder; SetUp creates it and TearDown removes it. Upload sources live here,
  // apart from the folder downloads land in.
  static fs::path scratch() { return platform::AppDirectories::tmp() / "transfer-manager"; }

  // Deletes the rows of two owners, the current user and the guest. A test that stores rows under
  // another owner has to delete them itself.
  static void forgetStoredRecords() {
    auto table = QKDownloadTableOperation::shardDownloadTable();
    QKDBOperationParams all;
    all.method = QKDBOperationParams::kMethodAll;
    for (const auto& owner : {QKTransferOperation::storeOwner(), QKDownloadTableOperation::guestOwner()}) {
      EXPECT_TRUE(table->deleteData(all, owner));
    }
  }

  // Waits until the store's queue has written everything handed to it.
  static void drainStore() {
    bool drained = false;
    // Takes two hops: a job on the store's queue, which runs after the writes already there, then
    // one on the main queue, which sets the flag. The flag is thus touched on the main thread
    // alone and needs no lock.
    QKDownloadTableOperation::shardDownloadTable()->queue()->after(
        std::chrono::milliseconds(0), [&drained] {
          platform::DispatchQueue::main().async([&drained] { drained = true; });
        });
    EXPECT_TRUE(qktest::pumpUntil([&] { return drained; }));
  }

  // The records as the store has them once every write handed to it so far
  // is done: read on the store's queue of writes, before any write due
  // later (a progress write waiting out its second), however long the
  // writes before it took on a busy disk.
  static std::vector<std::shared_ptr<QKTaskInfo>> storedRecords() {
    // Shared between the caller and both queued jobs, so that it outlives whichever of them ends
    // last, even if the wait below gives up early.
    struct Read {
      std::vector<std::shared_ptr<QKTaskInfo>> records;
      bool done = false;
    };
    auto read = std::make_shared<Read>();
    auto table = QKDownloadTableOperation::shardDownloadTable();
    // The owner is fixed here, at the call, and not when the job gets its turn. A failed query
    // counts as an empty list, so a test that expects a record sees it as missing.
    table->queue()->async([table, read, owner = QKTransferOperation::storeOwner()] {
      QKDBOperationParams all;
      all.method = QKDBOperationParams::kMethodAll;
      auto records = table->queryTaskData(all, owner).value_or(std::vector<std::shared_ptr<QKTaskInfo>>{});
      // Handing the result over on the main queue means that the pumped wait sees the records and
      // the flag together, without a lock.
      platform::DispatchQueue::main().async([read, records = std::move(records)] {
        read->records = records;
        read->done = true;
      });
    });
    EXPECT_TRUE(qktest::pumpUntil([&] { return read->done; }));
    return read->records;
  }

  // Writes the content to a scratch file named after the last part of the server path and queues
  // it; answers the task id. Two uploads whose paths end in the same name share one source file,
  // and a test can rewrite the source of "/Documents/changing.bin" as "changing.bin" in the
  // scratch folder.
  std::string upload(const std::string& serverPath, const std::string& content) {
    const fs::path local = scratch() / fs::path(serverPath).filename();
    qktest::writeFile(local, content);
    QKTransferInfo request;
    request.direction = kQKTransferDirectionUpload;
    request.path = serverPath;
    request.path_type = "ent";
    request.localPath = local.string();
    return QKTransferManager::addFile(request);
  }

  // Names neither size nor hash, so the engine has to learn both from the server. The local path
  // repeats the server path, which is what landed() relies on.
  std::string download(const std::string& serverPath) {
    QKTransferInfo request;
    request.direction = kQKTransferDirectionDownload;
    request.path = serverPath;
    request.downloadPath = serverPath;
    request.path_type = "ent";
    return QKTransferManager::addFile(request);
  }

  // Answers -1 when the manager has no such record, so a deleted or unknown id differs from every
  // state the tests expect.
  static int32_t state(const std::string& taskId) {
    auto info = QKTransferManager::getTaskInfo(taskId);
    return info ? info->task_state() : -1;
  }

  // Waits for the record to end (finished or failed) and answers its state.
  static int32_t waitForEnd(const std::string& taskId, std::chrono::seconds timeout = std::chrono::seconds(60)) {
    // The result of the wait is dropped on purpose: after a timeout the caller gets whatever state
    // the record is in, and its own assertion then shows it. A record that has already failed ends
    // the wait at once, so this is no way to follow a resume after a failure.
    qktest::pumpUntil(
        [&] {
          const int32_t now = state(taskId);
          return now == kQKTaskStateFinished || now == kQKTaskStateFailed;
        },
        std::chrono::duration_cast<std::chrono::milliseconds>(timeout));
    const int32_t ended = state(taskId);
    // A failure says why in the test's output, whatever the test expected.
    if (ended == kQKTaskStateFailed) {
      const auto info = QKTransferManager::getTaskInfo(taskId);
      const auto error = info ? info->snapshot().transmissionError : nullptr;
      std::cerr << "task " << taskId << " failed: "
                << (error ? std::to_string(error->code()) + " " + error->message() : std::string("no error"))
                << "\n";
    }
    return ended;
  }

  // Maps a server path to its local copy: "/Documents/p.bin" becomes
  // Documents/File/ent/Documents/p.bin under the home folder. The leading slash has to go, since
  // joining an absolute path would replace everything before it.
  static fs::path landed(const std::string& serverPath) {
    return platform::AppDirectories::home() / "Documents/File/ent" / fs::path(serverPath).relative_path();
  }

  // One entry per logged request, repeats included, so its size counts fetches and not blocks. A
  // request without a Range header gives an empty entry.
  std::vector<std::string> rangesSentFor(const std::string& serverPath) {
    std::vector<std::string> ranges;
    for (const auto& request : server().requestsTo(std::string(kDownloadRoute) + serverPath)) {
      ranges.push_back(request.header("Range").value_or(""));
    }
    return ranges;
  }

  // Kept so that a test can set the same session a second time and get the lists rebuilt for the
  // same user.
  std::shared_ptr<NetworkParam> param_;
};

// Each size goes up and comes down again, with the content compared on the server and on disk.
TEST_P(TransferManagerTest, UploadsAndDownloadsEveryEdgeSizeByteForByte) {
  const int64_t bs = EngineConfig::enginConfig().uploadBlockSize();
  // With a block size of 1 the case bs - 1 would just repeat the empty file.
  ASSERT_GT(bs, 1);
  // Both sides of one block, then a length that needs three: 2 * bs + 1 leaves a last block of a
  // single byte.
  const std::vector<int64_t> sizes = {0, 1, bs - 1, bs, bs + 1, 2 * bs + 1};
  for (size_t i = 0; i < sizes.size(); ++i) {
    SCOPED_TRACE("size " + std::to_string(sizes[i]));
    const std::string path = "/Documents/edge-" + std::to_string(i) + ".bin";
    const std::string content = randomText(static_cast<size_t>(sizes[i]), static_cast<unsigned>(i + 1));
    server().clearRequests();
    const std::string up = upload(path, content);
    ASSERT_FALSE(up.empty());
    ASSERT_EQ(waitForEnd(up), kQKTaskStateFinished);
    EXPECT_EQ(qktest::refFileContent(server(), path), content);
    const std::string hash = qktest::refContentHash(content);
    // The hash is checked in two places, the server's entry and the finished record, because a
    // later download or resume is judged by what the record says.
    EXPECT_EQ(server().state("files")[path]["hash"], hash);
    EXPECT_EQ(QKTransferManager::getTaskInfo(up)->snapshot().fileHash, hash);
    // One commit, also for an empty file that has no blocks to ask about.
    if (sizes[i] == 0) EXPECT_EQ(server().requestsTo(std::string(kCommitRoute) + path).size(), 1u);

    const std::string down = download(path);
    // The lambda runs just when the assertion fails, so the error is looked up only for the
    // message.
    ASSERT_EQ(waitForEnd(down), kQKTaskStateFinished) << [&] {
      const auto error = QKTransferManager::getTaskInfo(down)->snapshot().transmissionError;
      return error ? std::to_string(error->code()) + " " + error->message() : std::string("no error");
    }();
    EXPECT_EQ(qktest::readFile(landed(path)), content);
    EXPECT_FALSE(fs::exists(QKTransferManager::getTaskInfo(down)->temporaryDownloadPath().value_or("")));
  }
}

TEST_P(TransferManagerTest, RunsOneTransferAtATimeInOrderAndRunNowGoesFirst) {
  // Created ahead of the first download so that no announcement is missed.
  Announcements heard;
  std::vector<std::string> ids;
  // Several blocks each, so that a running transfer is announced as such.
  const size_t size = static_cast<size_t>(2 * EngineConfig::enginConfig().downloadNormalBlockSize() + 1);
  for (int i = 0; i < 3; ++i) {
    const std::string path = "/Documents/order-" + std::to_string(i) + ".bin";
    // Seeds 20, 21 and 22 give the three files different bytes.
    ASSERT_TRUE(qktest::refStoreFile(server(), path, randomText(size, 20 + i)));
    ids.push_back(download(path));
  }
  // The first one was started; the third is run now and pushes it back.
  QKTransferManager::excuteTransfer(ids[2]);
  // Waiting in the order of the ids says nothing about the order of finishing; the announcements
  // heard alongside do.
  for (const auto& id : ids) EXPECT_EQ(waitForEnd(id), kQKTaskStateFinished);
  // The states above are read from the records, the list is filled by notifications, so it is
  // waited for separately.
  EXPECT_TRUE(qktest::pumpUntil([&] { return heard.finished().size() == 3; }));
  // The first download held the slot, the third took it over, and the first went behind the
  // second: hence 2, 1, 0. If the displaced transfer went back to the front, this would read 2, 0,
  // 1.
  EXPECT_EQ(heard.finished(), (std::vector<std::string>{ids[2], ids[1], ids[0]}));
  EXPECT_EQ(heard.mostRunning(kQKTransferDirectionDownload), 1);
}

// Follows one slot through pause, resume and delete, with a second download as the one that
// profits from the pause.
TEST_P(TransferManagerTest, PauseHandsTheSlotOnAndDeleteForgetsTheTransferAndItsFiles) {
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/p.bin", randomText(5000, 3)));
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/q.bin", randomText(5000, 4)));
  const std::string first = download("/Documents/p.bin");
  const std::string second = download("/Documents/q.bin");
  QKTransferManager::pauseTransfer(first);
  EXPECT_EQ(state(first), kQKTaskStatePaused);
  EXPECT_EQ(waitForEnd(second), kQKTaskStateFinished);
  // Asked again after the second has ended: a slot falling free must not wake a transfer that was
  // paused by hand.
  EXPECT_EQ(state(first), kQKTaskStatePaused);

  QKTransferManager::resumeTransfer(first);
  EXPECT_EQ(waitForEnd(first), kQKTaskStateFinished);

  // The flag asks for the files to go too. Memory, disk and store are then checked one by one, as
  // each is emptied separately.
  QKTransferManager::deleteTransfer(first, true);
  EXPECT_FALSE(QKTransferManager::getTaskInfo(first));
  EXPECT_FALSE(fs::exists(landed("/Documents/p.bin")));
  // Reading through the store's queue puts this look behind the deletion that was just handed to
  // it.
  for (const auto& record : storedRecords()) EXPECT_NE(record->taskId(), first);
  EXPECT_TRUE(fs::exists(landed("/Documents/q.bin")));
}

// An upload and a download can share one server path. Deleting the upload with its files may touch
// neither the landed copy nor the user's own source file.
TEST_P(TransferManagerTest, DeletingAnUploadKeepsTheDownloadedCopyOfItsPath) {
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/both.bin", "server copy"));
  const std::string down = download("/Documents/both.bin");
  ASSERT_EQ(waitForEnd(down), kQKTaskStateFinished);
  const std::string up = upload("/Documents/both.bin", "new content");
  // Paused before the delete, so that the server's copy is not replaced and the delete meets an
  // unfinished upload.
  QKTransferManager::pauseTransfer(up);
  QKTransferManager::deleteTransfer(up, true);
  EXPECT_EQ(qktest::readFile(landed("/Documents/both.bin")), "server copy");
  EXPECT_TRUE(fs::exists(scratch() / "both.bin"));
}

// The add still answers an id; the missing file shows up as a failed record with its own error
// code.
TEST_P(TransferManagerTest, AMissingUploadSourceFailsWithoutARequest) {
  // The check at the end wants the whole log empty, so anything sent while the fixture was set up
  // has to go first.
  server().clearRequests();
  QKTransferInfo request;
  request.direction = kQKTransferDirectionUpload;
  request.path = "/Documents/gone.bin";
  request.path_type = "ent";
  request.localPath = (scratch() / "gone.bin").string();
  const std::string id = QKTransferManager::addFile(request);
  ASSERT_EQ(waitForEnd(id), kQKTaskStateFailed);
  auto error = QKTransferManager::getTaskInfo(id)->snapshot().transmissionError;
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code(), QKTransmissionError::kLocalFileNotFound);
  EXPECT_TRUE(server().requests().empty());
}

// The server facade's transfer requests and a photo's original image are
// queued here once the engine's sources are installed, and run like any
// other transfer.
TEST_P(TransferManagerTest, TheFacadesTransfersRunHere) {
  // The facade is one shared instance, so its queue is taken out here and put back at the end.
  // With the queue empty, the transfers below can run only through what the next line installs.
  auto savedQueue = QKNetWork::shardstance()->setTransferQueue(nullptr);
  qktest::useAppSources<qktest::SourceOwner::transferEngine>();
  auto facade = QKNetWork::shardstance();

  const std::string content = randomText(3000, 41);
  const fs::path local = scratch() / "facade.bin";
  qktest::writeFile(local, content);
  // The answer is an optional task id, and it is the manager's own: looking it up there shows that
  // the facade queued the work and did not carry it out itself.
  const auto up = facade->uploadFile(local.string(), "/Documents/facade.bin", "ent", "", "", std::nullopt);
  ASSERT_TRUE(up && !up->empty());
  EXPECT_EQ(QKTransferManager::getTaskInfo(*up)->snapshot().direction, kQKTransferDirectionUpload);
  ASSERT_EQ(waitForEnd(*up), kQKTaskStateFinished);
  EXPECT_EQ(qktest::refFileContent(server(), "/Documents/facade.bin"), content);

  const auto down = facade->downloadFile(
      {.localPath = "/Documents/facade.bin", .remote = {.path = "/Documents/facade.bin", .pathType = "ent"}});
  ASSERT_TRUE(down && !down->empty());
  EXPECT_EQ(QKTransferManager::getTaskInfo(*down)->snapshot().direction, kQKTransferDirectionDownload);
  ASSERT_EQ(waitForEnd(*down), kQKTaskStateFinished);
  EXPECT_EQ(qktest::readFile(landed("/Documents/facade.bin")), content);

  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/photo.png", randomText(2000, 42)));
  auto photo = std::make_shared<QKFileListModel>();
  photo->filePath = "/Documents/photo.png";
  photo->pathType = "ent";
  const std::string original = facade->downloadOriginalImage(photo);
  ASSERT_FALSE(original.empty());
  // Taken before the wait, as direction and path are settled when the transfer is added. An
  // original image runs in the preview direction, apart from the user's downloads.
  const auto record = QKTransferManager::getTaskInfo(original)->snapshot();
  EXPECT_EQ(record.direction, kQKTransferDirectionPreview);
  EXPECT_EQ(record.path, "/Documents/photo.png");
  EXPECT_EQ(waitForEnd(original), kQKTaskStateFinished);

  QKNetWork::shardstance()->setTransferQueue(savedQueue);
}

// A record as a killed client left it: running, some blocks written.
struct Leftover {
  const char* name;
  // Becomes the record's bitmap, one entry per block. Its length has to match the split: a file of
  // 3 * configured + 1 bytes makes 4 blocks at the configured size and 7 at half of it.
  std::vector<bool> done;
  // How much of the temporary file is there: all blocks said done, or
  // nothing at all.
  bool temporaryFileKept;
  // Block numbers counted in the case's own block size, each of which must be asked for exactly
  // once.
  std::vector<int> expectedBlocks;
  // The block size the record was split with; 0: the configured one.
  int64_t blockSize = 0;
};

// Writes a record and a partial file straight to store and disk, relaunches, and compares the
// ranges then requested with the blocks the case says are missing.
TEST_P(TransferManagerTest, AfterARestartRecordsComeBackPausedAndResumeOnlyWhatIsMissing) {
  const int64_t configured = EngineConfig::enginConfig().downloadNormalBlockSize();
  const std::string content = randomText(static_cast<size_t>(3 * configured + 1), 9);
  const std::string path = "/Documents/resume.bin";
  ASSERT_TRUE(qktest::refStoreFile(server(), path, content));
  // In the first case blocks 1 and 3 are open. In the second the bitmap claims two blocks, but
  // without the file they count for nothing and all four are fetched. In the third, blocks 0, 1
  // and 6 of seven are there, which leaves 2 to 5; splitting by the configured size instead would
  // ask for other ranges.
  const std::vector<Leftover> cases = {
      {"blocks 0 and 2 on disk", {true, false, true, false}, true, {1, 3}},
      {"temporary file lost", {true, false, true, false}, false, {0, 1, 2, 3}},
      {"stored block size kept", {true, true, false, false, false, false, true}, true, {2, 3, 4, 5}, configured / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A copy landed by the previous case would let the resume finish without any request, so both
    // folders are emptied for each case.
    fs::remove_all(platform::AppDirectories::home() / "Documents/File");
    fs::remove_all(QKTaskHelper::temporaryFolder());
    const int64_t bs = c.blockSize ? c.blockSize : configured;
    QKTaskInfoFields fields;
    fields.taskId = std::string("left-") + c.name;
    fields.direction = kQKTransferDirectionDownload;
    fields.path = path;
    fields.downloadPath = path;
    fields.path_type = "ent";
    fields.fileSize = static_cast<int64_t>(content.size());
    fields.fileHash = qktest::refContentHash(content);
    fields.block_size = bs;
    // A killed process had no chance to write a better state, so the stored one still says
    // running.
    fields.task_state = kQKTaskStateRunning;
    fields.fileBits = c.done;
    // Derived from the same fields that are stored below, so the file written here is the one the
    // engine looks for after the relaunch.
    const fs::path temporary = fields.temporaryDownloadPath().value_or("");
    if (c.temporaryFileKept) {
      // Longer than the file, as a stale file might be.
      std::string partial(content.size() + 100, '\0');
      // Just the blocks marked done get their real bytes; the rest stay zero, so a block skipped
      // wrongly shows in the final comparison. The length is cut at the end of the file: at half
      // the configured size block 6 holds a single byte.
      for (size_t b = 0; b < c.done.size(); ++b) {
        if (c.done[b]) partial.replace(b * bs, std::min<size_t>(bs, content.size() - b * bs), content.substr(b * bs, bs));
      }
      fs::create_directories(temporary.parent_path());
      qktest::writeFile(temporary, partial);
    }
    QKDBOperationParams one;
    one.records = {QKTaskInfo::withFields(fields)};
    // Inserted into the table directly, so the manager knows nothing of the record until the lists
    // are rebuilt.
    ASSERT_TRUE(QKDownloadTableOperation::shardDownloadTable()->insertData(one, QKTransferOperation::storeOwner()));

    // A fresh launch: the lists are rebuilt from the store.
    QKTransferManager::setNetworkParamForAll(param_);
    EXPECT_EQ(state(fields.taskId), kQKTaskStatePaused);
    // Gives a transfer that wrongly starts by itself time to show.
    qktest::pumpFor(std::chrono::milliseconds(50));
    EXPECT_EQ(state(fields.taskId), kQKTaskStatePaused) << "nothing starts by itself";
    // The stored row has to be corrected as well as the one in memory, or a second kill would
    // leave a running record once more.
    for (const auto& record : storedRecords()) {
      EXPECT_NE(record->task_state(), kQKTaskStateRunning);
      EXPECT_NE(record->task_state(), kQKTaskStateWaiting);
    }

    server().clearRequests();
    QKTransferManager::resumeTransfer(fields.taskId);
    ASSERT_EQ(waitForEnd(fields.taskId), kQKTaskStateFinished);
    EXPECT_EQ(qktest::readFile(landed(path)), content);
    std::set<std::string> expected;
    for (int b : c.expectedBlocks) {
      // The minimum stops at the end of the file, and the maximum two lines down moves back to the
      // end of the block, so the last block is expected at full length. With blocks of 100 and a
      // file of 301 bytes, block 3 is expected as "bytes=300-399" although only byte 300 exists.
      const int64_t end = std::min<int64_t>((b + 1) * bs, static_cast<int64_t>(content.size())) - 1;
      expected.insert("bytes=" + std::to_string(b * bs) + "-" + std::to_string(std::max(end, (b + 1) * bs - 1)));
    }
    const auto sent = rangesSentFor(path);
    // The set shows that the right ranges were asked for, whatever their order; the count after it
    // shows that none was asked for twice.
    EXPECT_EQ(std::set<std::string>(sent.begin(), sent.end()), expected);
    EXPECT_EQ(sent.size(), c.expectedBlocks.size());
    QKTransferManager::deleteTransfer(fields.taskId, false);
  }
}

// Holds the store's queue of writes while it lives: the store lags behind
// the transfers, as on a busy disk.
class StoreWritesHeld {
 public:
  // Parks a job on the store's queue that sleeps until the destructor wakes it, so everything
  // queued later waits behind it. drainStore and storedRecords use the same queue and cannot
  // complete while such an object lives.
  StoreWritesHeld() {
    // The job owns a share of the state, so it may still be waking up after this object is gone.
    QKDownloadTableOperation::shardDownloadTable()->queue()->async([state = state_] {
      std::unique_lock lock(state->mutex);
      // The condition is tested before sleeping and after each wake, so a release that comes
      // before the job has even started is not missed.
      state->released.wait(lock, [&] { return state->gone; });
    });
  }
  ~StoreWritesHeld() {
    {
      // The flag changes under the lock, so the job cannot miss it between its test and its sleep.
      // The inner scope gives the lock back before the wake-up, so the job does not wake just to
      // wait for it.
      std::lock_guard lock(state_->mutex);
      state_->gone = true;
    }
    state_->released.notify_all();
  }
  // A copy would share the state, and the first of the two to be destroyed would release the queue
  // while the other still counts on it.
  StoreWritesHeld(const StoreWritesHeld&) = delete;
  StoreWritesHeld& operator=(const StoreWritesHeld&) = delete;

 private:
  struct State {
    std::mutex mutex;
    std::condition_variable released;
    bool gone = false;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

// A download's block hands its slot on, and the file lands, only once the
// store has the blocks done: a kill, however far the store lags, costs no
// more than the blocks in flight, and never a landed file fetched again.
TEST_P(TransferManagerTest, ADownloadGoesOnOnlyOverStoredBlocks) {
  const EngineConfig& config = EngineConfig::enginConfig();
  const int64_t bs = config.downloadNormalBlockSize();
  const int64_t inFlight = config.maxBlockCount();
  // The first case has more blocks than may be in flight, so the held store has to keep the next
  // request back; the second has so few that it has to keep the finished file from landing. With 4
  // in flight, 6 blocks stop after 4 requests and 2 blocks stop after 2.
  const int64_t cases[] = {inFlight + 2, 2};
  for (const int64_t blocks : cases) {
    SCOPED_TRACE(std::to_string(blocks) + " blocks");
    const std::string path = "/Documents/journal-" + std::to_string(blocks) + ".bin";
    // One byte short of full blocks, so the last block is a short one while the number of blocks
    // stays as named.
    const std::string content = randomText(static_cast<size_t>(blocks * bs - 1), static_cast<unsigned>(blocks));
    ASSERT_TRUE(qktest::refStoreFile(server(), path, content));
    const int64_t first = std::min(blocks, inFlight);
    std::string id;
    {
      // Has to come before the download, so that no block's write gets to the store ahead of it.
      // The end of this scope lets the store go on, which is why the id is declared outside.
      const StoreWritesHeld held;
      id = download(path);
      auto task = QKTransferManager::manager(kQKTransferDirectionDownload)->getTransferOperation(id)->task();
      // Waits on the bitmap in memory, which fills although the store is held. From then on only
      // the stored state can be what keeps the transfer back.
      ASSERT_TRUE(qktest::pumpUntil([&] {
        return task->taskInfo()->read([](const QKTaskInfoFields& f) {
          return f.fileBits ? std::count(f.fileBits->begin(), f.fileBits->end(), true) : 0;
        }) >= first;
      }));
      // Nothing is expected to happen here. The pause gives a premature request or landing time to
      // show before the two checks below.
      qktest::pumpFor(std::chrono::milliseconds(300));
      EXPECT_EQ(rangesSentFor(path).size(), static_cast<size_t>(first));
      EXPECT_FALSE(fs::exists(landed(path)));
    }
    ASSERT_EQ(waitForEnd(id), kQKTaskStateFinished);
    EXPECT_EQ(qktest::readFile(landed(path)), content);
    // The total equals the number of blocks: the wait for the store costs no second fetch.
    EXPECT_EQ(rangesSentFor(path).size(), static_cast<size_t>(blocks));
  }
}

// The server keeps an idle connection for as long as a loaded machine may
// leave a block's slot idle (a busy core, a slow disk under the store's
// write): the connections opened are then the engine's count alone.
class TransferManagerKeptConnectionsTest : public TransferManagerTest {
 protected:
  // Starts from the base's options, so the idle timeout is the one thing that differs from the
  // other tests.
  qktest::RefServer::Options serverOptions() const override {
    qktest::RefServer::Options options = TransferManagerTest::serverOptions();
    options.idleTimeout = std::chrono::seconds(30);
    return options;
  }
};

TEST_P(TransferManagerKeptConnectionsTest, TheBlocksOfATransferGoOutOnKeptConnections) {
  const EngineConfig& config = EngineConfig::enginConfig();
  // Rounds up: 10 bytes in blocks of 4 give (10 + 3) / 4 = 3.
  const auto blocksIn = [](int64_t size, int64_t block) {
    return static_cast<size_t>((size + block - 1) / block);
  };
  struct Case {
    const char* name;
    // Runs the transfer; answers its count of blocks.
    std::function<size_t()> run;
    // The connections it may open at most: a few for the blocks in flight
    // and the requests around them, never some for each block.
    uint64_t most;
  };
  const std::vector<Case> cases = {
      {"a download",
       [&] {
         // The largest file of the normal block size: the most blocks.
         const int64_t largest = config.downloadBlockSizeFlag();
         const int64_t bs = config.blockSizeForFile(kQKTransferDirectionDownload, largest);
         // Keeps a zero out of the divisions below; the count of 0 then fails the check after the
         // run, so a bad configuration does not pass unnoticed.
         if (bs <= 0) return size_t{0};
         // With at least twice as many blocks as may be in flight, opening a connection for each
         // block is plainly distinct from keeping a few.
         EXPECT_GE(largest / bs, 2 * config.maxBlockCount());
         const std::string content = randomText(static_cast<size_t>(largest), 47);
         EXPECT_TRUE(qktest::refStoreFile(server(), "/Documents/kept.bin", content));
         server().clearRequests();
         const std::string id = download("/Documents/kept.bin");
         EXPECT_EQ(waitForEnd(id), kQKTaskStateFinished);
         EXPECT_EQ(qktest::readFile(landed("/Documents/kept.bin")), content);
         const size_t ranges = rangesSentFor("/Documents/kept.bin").size();
         // Each block was fetched once. A repeated request would blur the comparison of
         // connections with blocks.
         EXPECT_EQ(ranges, blocksIn(largest, bs));
         return ranges;
       },
       // One for the file's details asked first, then one per block in flight.
       static_cast<uint64_t>(config.maxBlockCount()) + 1},
      {"an upload",
       [&] {
         // With 4 blocks in flight the size below makes 10 blocks, the last 7 bytes short, against
         // the 2 * 4 + 1 = 9 connections allowed.
         const int64_t bs = config.uploadBlockSize();
         // More blocks than connections it may open.
         const int64_t size = (2 * config.maxBlockCount() + 2) * bs - 7;
         const std::string content = randomText(static_cast<size_t>(size), 48);
         server().clearRequests();
         const std::string id = upload("/Documents/kept-up.bin", content);
         EXPECT_EQ(waitForEnd(id), kQKTaskStateFinished);
         EXPECT_EQ(qktest::refFileContent(server(), "/Documents/kept-up.bin"), content);
         EXPECT_EQ(server().requestsTo(kChunkRoute).size(), blocksIn(size, bs));
         return blocksIn(size, bs);
       },
       // Per block in flight one for its hash query and one for its body,
       // and one for the commit.
       2 * static_cast<uint64_t>(config.maxBlockCount()) + 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The counter runs for the whole process, so just the difference across the transfer says
    // anything about it.
    const uint64_t before = platform::NSURLSession::connectionStatistics().connectionsOpened;
    const size_t blocks = c.run();
    ASSERT_GT(blocks, 0u);
    const uint64_t opened =
        platform::NSURLSession::connectionStatistics().connectionsOpened - before;
    EXPECT_LE(opened, c.most);
    // Holds whatever the limit above is: with one connection per block the two numbers would be
    // equal at least.
    EXPECT_LT(opened, blocks);
  }
}

// A file that sits where a temporary file might be expected is the user's, so it must survive the
// download unread and unchanged.
TEST_P(TransferManagerTest, AFileNamedLikeAnOlderTemporaryFileIsNeitherUsedNorRemoved) {
  const std::string content = randomText(3000, 31);
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/stale.bin", content));
  // An older release kept its temporary file beside the target; such a
  // name may as well be a server file's copy.
  const fs::path beside = landed("/Documents/stale.bin").string() + QKTaskInfo::kTemporaryExtension;
  fs::create_directories(beside.parent_path());
  // Longer than the 3000 bytes to come and made of one letter, so any use of it as a partial file
  // would show in the landed content.
  qktest::writeFile(beside, std::string(10000, 'x'));
  const std::string id = download("/Documents/stale.bin");
  ASSERT_EQ(waitForEnd(id), kQKTaskStateFinished);
  EXPECT_EQ(qktest::readFile(landed("/Documents/stale.bin")), content);
  EXPECT_EQ(qktest::readFile(beside), std::string(10000, 'x'));
  // The download's real temporary file lies elsewhere, and is gone once the file has landed.
  EXPECT_FALSE(fs::exists(QKTransferManager::getTaskInfo(id)->temporaryDownloadPath().value_or("")));
}

TEST_P(TransferManagerTest, AnUploadSendsOnlyTheBlocksTheServerLacks) {
  const int64_t bs = EngineConfig::enginConfig().uploadBlockSize();
  // Makes three blocks, the last of one byte. The file uploaded first is cut at exactly two
  // blocks, so its blocks fall on the same offsets and have the same hashes.
  const std::string content = randomText(static_cast<size_t>(2 * bs + 1), 5);
  // Another file holding the first two blocks puts them on the server.
  const std::string earlier = upload("/Documents/first-two.bin", content.substr(0, 2 * bs));
  ASSERT_EQ(waitForEnd(earlier), kQKTaskStateFinished);
  // Drops the two blocks of the earlier upload from the log, which leaves the one-byte block as
  // the single chunk request counted below.
  server().clearRequests();
  const std::string id = upload("/Documents/whole.bin", content);
  ASSERT_EQ(waitForEnd(id), kQKTaskStateFinished);
  EXPECT_EQ(server().requestsTo(kChunkRoute).size(), 1u);
  EXPECT_EQ(qktest::refFileContent(server(), "/Documents/whole.bin"), content);
}

// After a restart an upload's pass checks every block again, and those the
// server holds come back confirmed: the record's count never goes below
// what it held, neither shown nor stored (a stop while they come back left
// less than was held for the next launch), and no block is counted twice.
TEST_P(TransferManagerTest, AResumedUploadNeverCountsBelowWhatItHolds) {
  // The record brings its own block size, so the numbers do not depend on the configuration: 9
  // blocks of 16384 bytes make 147456 held, out of a file of 12 * 16384 + 5 = 196613 bytes in 13
  // blocks.
  constexpr int64_t bs = 16 * 1024;
  constexpr int64_t heldBlocks = 9;
  constexpr int64_t held = heldBlocks * bs;
  const std::string content = randomText(static_cast<size_t>(12 * bs + 5), 12);
  const fs::path local = scratch() / "held.bin";
  qktest::writeFile(local, content);
  for (int64_t b = 0; b < heldBlocks; ++b) {
    const std::string block = content.substr(static_cast<size_t>(b * bs), bs);
    // Puts the first nine blocks on the server under the hash of their content, as if an earlier
    // run had sent them.
    server().setBlob("block:" + qktest::refSHA256(block), std::make_shared<const std::string>(block));
  }
  // As a launch leaves an upload record: paused, its bitmap dropped.
  QKTaskInfoFields fields;
  fields.taskId = "held-upload";
  fields.direction = kQKTransferDirectionUpload;
  fields.path = "/Documents/held.bin";
  fields.path_type = "ent";
  fields.localPath = local.string();
  fields.fileSize = static_cast<int64_t>(content.size());
  fields.block_size = bs;
  // With no bitmap in the record, this count is all it remembers of the nine blocks. A pass that
  // began again from 0 would show the user less than before.
  fields.total_transferred_bytes = held;
  fields.task_state = kQKTaskStatePaused;
  QKDBOperationParams one;
  one.records = {QKTaskInfo::withFields(fields)};
  ASSERT_TRUE(QKDownloadTableOperation::shardDownloadTable()->insertData(one, QKTransferOperation::storeOwner()));

  std::vector<int64_t> counts;
  bool stopAtFirstReport = true;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, kQKTransportChangedNotification, [&](const platform::NSNotification& n) {
        auto found = n.userInfo.find(kQKTransportChangedTaskInfoKey);
        auto info = found == n.userInfo.end() ? nullptr : std::dynamic_pointer_cast<QKTaskInfo>(found->second.object());
        // Other records may be announced too; just this one's counts are collected.
        if (!info || info->taskId() != fields.taskId) return;
        const auto now = info->snapshot();
        counts.push_back(now.total_transferred_bytes);
        // Pauses from inside the first running report, in the middle of the held blocks being
        // confirmed. The flag is cleared before the call, because a pause can itself be announced
        // and come back in here.
        if (stopAtFirstReport && now.task_state == kQKTaskStateRunning) {
          stopAtFirstReport = false;
          QKTransferManager::pauseTransfer(fields.taskId, false);
        }
      });
  // Relaunches and reads the finished size as the row shows it. Without a record, a row or a size
  // the answer is -1, which fails every comparison with the held bytes.
  const auto rowAtLaunch = [&] {
    QKTransferManager::setNetworkParamForAll(param_);
    auto info = QKTransferManager::getTaskInfo(fields.taskId);
    auto row = info ? QKTransmissionFileModelMaker::fileModelWithTaskInfo(info) : nullptr;
    return row && row->finishSize ? std::stoll(*row->finishSize) : -1;
  };
  EXPECT_EQ(rowAtLaunch(), held);

  // Stopped as the held blocks come back confirmed, then launched again.
  QKTransferManager::resumeTransfer(fields.taskId);
  // The paused state alone is not enough, as the record started out paused; the flag shows that it
  // has run in between.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !stopAtFirstReport && state(fields.taskId) == kQKTaskStatePaused; }));
  // The relaunch reads the store, so the paused record has to be written by then, or an older row
  // would be judged.
  drainStore();
  EXPECT_GE(rowAtLaunch(), held);

  server().clearRequests();
  QKTransferManager::resumeTransfer(fields.taskId);
  ASSERT_EQ(waitForEnd(fields.taskId), kQKTaskStateFinished);
  // The callback refers to locals of this test and must not outlive them.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
  ASSERT_FALSE(counts.empty());
  // Three views of one list: no report falls below the held bytes, none falls below the one before
  // it, and the last is exactly the file's size, which a block counted twice would overshoot.
  EXPECT_GE(*std::min_element(counts.begin(), counts.end()), held);
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end())) << "the count never goes back";
  EXPECT_EQ(counts.back(), fields.fileSize);
  // Only the blocks the server lacked were sent.
  EXPECT_EQ(server().requestsTo(kChunkRoute).size(), 4u);
  EXPECT_EQ(qktest::refFileContent(server(), fields.path), content);
}

// Covers both forms of source a photo may have, each with an item that exists and one that does
// not.
TEST_P(TransferManagerTest, UploadsPhotoLibraryItemsByIdentifierAndByOldAddress) {
  const fs::path album = platform::PHPhotoLibrary::albumFolder();
  fs::create_directories(album);
  // The picture and its video share a name up to the extension, so the identifier has to lead to
  // the one it names and not to its neighbour.
  qktest::writeFile(album / "IMG_0101.HEIC", "live picture bytes");
  qktest::writeFile(album / "IMG_0101.MOV", "its video");
  qktest::writeFile(album / "CLIP_2.MP4", "video bytes");
  qktest::writeFile(album / "IMG_0102.JPG", "old library bytes");
  // A null content means that the item does not exist and the upload must fail. An exported item
  // is first copied to a file of the engine's own, and the record's local path then points to that
  // copy.
  struct Case {
    const char* source;
    const char* content;
    bool exported;
  };
  const Case cases[] = {
      {"kVantorDoredaLocalIdentifier:IMG_0101.HEIC", "live picture bytes", true},
      {"kVantorDoredaLocalIdentifier:CLIP_2.MP4", "video bytes", true},
      {"assets-library://asset/asset.JPG?id=IMG_0102&ext=JPG", "old library bytes", false},
      {"kVantorDoredaLocalIdentifier:IMG_0999.HEIC", nullptr, false},
      {"assets-library://asset/asset.JPG?id=IMG_0999&ext=JPG", nullptr, false},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source);
    QKTransferInfo request;
    request.direction = kQKTransferDirectionUpload;
    request.path = "/Documents/photo-" + std::to_string(n++) + (c.exported ? ".heic" : ".jpg");
    request.path_type = "ent";
    request.localPath = c.source;
    const std::string id = QKTransferManager::addFile(request);
    if (!c.content) {
      ASSERT_EQ(waitForEnd(id), kQKTaskStateFailed);
      EXPECT_EQ(QKTransferManager::getTaskInfo(id)->snapshot().transmissionError->code(),
                QKTransmissionError::kLocalFileNotFound);
      continue;
    }
    ASSERT_EQ(waitForEnd(id), kQKTaskStateFinished);
    EXPECT_EQ(qktest::refFileContent(server(), request.path), c.content);
    const std::string localPath = QKTransferManager::getTaskInfo(id)->snapshot().localPath;
    // An exported upload is deleted to see its copy go with it. For an old address the record
    // keeps the address itself, so there is no copy to look for.
    if (c.exported) {
      EXPECT_NE(localPath.find("Documents/uploadTemp/"), std::string::npos) << localPath;
      // Deleting the upload removes its own export.
      QKTransferManager::deleteTransfer(id, true);
      EXPECT_FALSE(fs::exists(localPath));
    } else {
      EXPECT_EQ(localPath, c.source);
    }
  }
  // The album folder lies outside what the fixture empties, so the test removes it.
  fs::remove_all(album);
}

TEST_P(TransferManagerTest, ANewSessionStopsTheRunningTransferBeforeTheListIsRebuilt) {
  const size_t size = static_cast<size_t>(4 * EngineConfig::enginConfig().downloadNormalBlockSize());
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/session.bin", randomText(size, 12)));
  // Late replies for up to 8 requests keep the four blocks on their way while the session is set
  // again, so there is a running transfer to stop.
  server().injectFault(std::string(kDownloadRoute) + "/Documents/session.bin",
                       qktest::RefFault::delayedBy(std::chrono::milliseconds(300)), 8);
  const std::string id = download("/Documents/session.bin");
  // Held here so that the old operation can still be asked after the list has let go of it.
  auto before = QKTransferManager::manager(kQKTransferDirectionDownload)->getTransferOperation(id);
  // Makes sure that the operation starts out as not cancelled, so that the opposite answer below
  // is the work of the call in between.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !before->isCanceled(); }));
  QKTransferManager::setNetworkParamForAll(param_);
  // Nothing is pumped after the call: the old transfer has to be stopped by the time it returns,
  // or two operations could work on one record.
  EXPECT_TRUE(before->isCanceled());
  EXPECT_TRUE(QKTransferManager::manager(kQKTransferDirectionDownload)->transferringQueue()->runningQueue().empty());
  auto after = QKTransferManager::manager(kQKTransferDirectionDownload)->getTransferOperation(id);
  ASSERT_TRUE(after);
  // A fresh object built from the store takes the old one's place under the same id.
  EXPECT_NE(after, before);
  EXPECT_EQ(after->getTaskInfo()->task_state(), kQKTaskStatePaused);
  QKTransferManager::resumeTransfer(id);
  EXPECT_EQ(waitForEnd(id), kQKTaskStateFinished);
}

// A session's end stops every direction and leaves none of the user's
// operations in memory, where the next session would find them; their
// records stay stored for the user's return, but a preview nobody will
// view now goes, record and partial file.
TEST_P(TransferManagerTest, ASessionsEndStopsEveryDirectionAndForgetsItsOperations) {
  // Sets up four transfers: two uploads, a download and a preview. The downloads are slowed down,
  // so that both have partial files when the session ends.
  const size_t size = static_cast<size_t>(4 * EngineConfig::enginConfig().downloadNormalBlockSize());
  for (const char* path : {"/Documents/kept.bin", "/Documents/viewed.bin"}) {
    ASSERT_TRUE(qktest::refStoreFile(server(), path, randomText(size, 21)));
    server().injectFault(std::string(kDownloadRoute) + path,
                         qktest::RefFault::delayedBy(std::chrono::milliseconds(300)), 8);
  }
  (void)upload("/Documents/u1.txt", randomText(100, 22));
  (void)upload("/Documents/u2.txt", randomText(100, 23));
  const std::string kept = download("/Documents/kept.bin");
  QKTransferInfo preview;
  preview.direction = kQKTransferDirectionPreview;
  preview.path = preview.downloadPath = "/Documents/viewed.bin";
  preview.path_type = "ent";
  const std::string viewed = QKTransferManager::addFile(preview);
  // Has to be asked before the session is dropped; afterwards the manager has no record to take
  // the path from.
  const auto partialOf = [](const std::string& id) {
    auto info = QKTransferManager::getTaskInfo(id);
    return info ? info->temporaryDownloadPath().value_or("") : "";
  };
  const std::string keptPartial = partialOf(kept);
  const std::string viewedPartial = partialOf(viewed);
  // Both partial files appear without either transfer having to finish, since a download and a
  // preview each have a slot of their own direction.
  ASSERT_TRUE(qktest::pumpUntil([&] { return fs::exists(keptPartial) && fs::exists(viewedPartial); }));
  // Keeps the operations alive past the drop, so that their last states can still be read.
  std::vector<std::shared_ptr<QKTransferOperation>> before;
  for (const auto& each : QKTransferManager::getAllTransferManagers()) {
    for (const auto& operation : each->allOperationArray()) before.push_back(operation);
  }
  ASSERT_EQ(before.size(), 4u);

  QKTransferManager::dropSessionOperations();
  for (const auto& each : QKTransferManager::getAllTransferManagers()) {
    SCOPED_TRACE("direction " + std::to_string(each->direction()));
    // The list and the running queue are checked for each direction; an operation left in either
    // would turn up in the next session.
    EXPECT_TRUE(each->getTranferList().empty());
    EXPECT_TRUE(each->transferringQueue()->runningQueue().empty());
  }
  // A waiting operation is as wrong as a running one here, because it would start as soon as a
  // slot fell free.
  for (const auto& operation : before) {
    const int32_t now = operation->getTaskInfo()->task_state();
    EXPECT_NE(now, kQKTaskStateRunning) << operation->getTaskId();
    EXPECT_NE(now, kQKTaskStateWaiting) << operation->getTaskId();
  }
  EXPECT_FALSE(fs::exists(viewedPartial)) << "the preview's partial file";
  EXPECT_TRUE(fs::exists(keptPartial)) << "the download's, which its record resumes";
  std::map<int, int> stored;
  for (const auto& info : storedRecords()) ++stored[info->direction()];
  // Two uploads and one download are left; the preview has no entry at all, as its row was deleted
  // with its partial file.
  EXPECT_EQ(stored, (std::map<int, int>{{kQKTransferDirectionUpload, 2}, {kQKTransferDirectionDownload, 1}}));

  // The user's return lists them again, paused where they stopped.
  QKTransferManager::setNetworkParamForAll(param_);
  EXPECT_EQ(QKTransferManager::getTranferList(kQKTransferDirectionUpload).size(), 2u);
  EXPECT_EQ(QKTransferManager::getTranferList(kQKTransferDirectionPreview).size(), 0u);
  ASSERT_EQ(QKTransferManager::getTranferList(kQKTransferDirectionDownload).size(), 1u);
  EXPECT_EQ(QKTransferManager::getTaskInfo(kept)->task_state(), kQKTaskStatePaused);
  QKTransferManager::resumeTransfer(kept);
  EXPECT_EQ(waitForEnd(kept), kQKTaskStateFinished);
}

TEST_P(TransferManagerTest, ProgressAloneIsStoredAtMostOnceASecondStatesAtOnce) {
  QKTaskInfoFields fields;
  fields.taskId = "coalesced";
  fields.direction = kQKTransferDirectionDownload;
  fields.path = "/Documents/c.bin";
  fields.downloadPath = fields.path;
  fields.path_type = "ent";
  fields.fileSize = 100;
  fields.block_size = 10;
  // Built directly and never handed to a manager, so no transfer runs and the rows come from the
  // calls below alone.
  auto operation = QKTransferOperation::initWithTransferInfo(QKTaskInfo::withFields(fields), param_);
  // Reads through the store's queue. If the row is missing it answers default fields, which the
  // checks below do not accept.
  auto stored = [] {
    for (const auto& record : storedRecords()) {
      if (record->taskId() == "coalesced") return record->snapshot();
    }
    return QKTaskInfoFields{};
  };
  auto info = operation->getTaskInfo();
  // A change of state has to be stored straight away; the five progress updates that follow, 10 to
  // 50 bytes, leave the state as it is.
  info->update([](QKTaskInfoFields& f) { f.task_state = kQKTaskStateRunning; });
  operation->updateTaskInfoToDb(info);
  for (int bytes = 10; bytes <= 50; bytes += 10) {
    info->update([bytes](QKTaskInfoFields& f) { f.total_transferred_bytes = bytes; });
    operation->updateTaskInfoToDb(info);
  }
  // One read: a second one, after the first waited for the disk, might
  // come after the waiting write.
  const QKTaskInfoFields first = stored();
  // The running state is in the store while its count is still 0: the updates have neither been
  // written one by one nor held the state back.
  EXPECT_EQ(first.task_state, kQKTaskStateRunning);
  EXPECT_EQ(first.total_transferred_bytes, 0) << "progress waits";
  // The one waiting write carries the latest bytes.
  EXPECT_TRUE(qktest::pumpUntil([&] { return stored().total_transferred_bytes == 50; },
                                std::chrono::seconds(5)));
  // The second change of state is read back without waiting for a particular time to pass, since
  // it must not queue up behind the progress interval.
  info->update([](QKTaskInfoFields& f) { f.task_state = kQKTaskStateFailed; });
  operation->updateTaskInfoToDb(info);
  EXPECT_EQ(stored().task_state, kQKTaskStateFailed);
  operation->deleteTaskInfoToDb(info);
}

TEST_P(TransferManagerTest, AFileChangedWhileItIsUploadedIsNotCommitted) {
  const std::string path = "/Documents/changing.bin";
  // Holds the commit's reply back, which leaves time to rewrite the source while the upload is
  // still under way.
  server().injectFault("/v2/commit_chunked_upload/commit/datahalvex",
                       qktest::RefFault::delayedBy(std::chrono::milliseconds(400)), 1);
  const std::string id = upload(path, randomText(5000, 61));
  auto task = QKTransferManager::manager(kQKTransferDirectionUpload)->getTransferOperation(id)->task();
  // The bitmap appears once the upload has split the file into blocks. Rewriting before that would
  // just give it a different file to begin with.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return task->taskInfo()->read([](const QKTaskInfoFields& f) { return f.fileBits.has_value(); });
  }));
  // The same file that upload() wrote for this path, now with 6000 other bytes in place of 5000.
  qktest::writeFile(scratch() / "changing.bin", randomText(6000, 62));
  ASSERT_EQ(waitForEnd(id), kQKTaskStateFailed);
  // Caught at the commit (the file's stamp); or, when the rewrite lands
  // under a block being read, at that block; or by the server, when a block
  // read after the rewrite no longer matches the hash taken ahead of it
  // (its 400): either way it says why.
  const auto error = QKTransferManager::getTaskInfo(id)->snapshot().transmissionError;
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->code() == QKTransmissionError::kTransmissionFailed ||
              error->code() == QKTransmissionError::kLocalFileNotFound || error->code() == 400)
      << error->code();
  EXPECT_FALSE(error->message().empty());
  // Whichever check caught the change, the server must have no file at this path, neither the old
  // bytes nor a mixture.
  EXPECT_FALSE(qktest::refFileContent(server(), path));
}

// A commit can find a block gone that was already sent. The upload then sends it again, but just
// once: a second loss ends it.
TEST_P(TransferManagerTest, BlocksACommitFindsMissingAreSentOnceMore) {
  struct Case {
    const char* name;
    int losses;
    int32_t state;
  };
  const Case cases[] = {{"lost once", 1, kQKTaskStateFinished}, {"lost twice", 2, kQKTaskStateFailed}};
  // Each case gets its own bytes, so a block left by the first cannot stand in for one of the
  // second.
  unsigned seed = 90;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = std::string("/Documents/lost-") + std::to_string(c.losses) + ".bin";
    const std::string content = randomText(3000, seed++);
    // The 3000 bytes go up as one block, so the block's key is the hash of the whole content.
    const std::string key = "block:" + qktest::refSHA256(content);
    // The commits wait, so that the block can go missing before each.
    server().injectFault(std::string(kCommitRoute) + path,
                         qktest::RefFault::delayedBy(std::chrono::milliseconds(400)), 2);
    server().clearRequests();
    const std::string id = upload(path, content);
    for (int i = 0; i < c.losses; ++i) {
      // Waits until the block has arrived, then takes it away while the commit is delayed. In the
      // second round this waits for the block that was sent again.
      ASSERT_TRUE(qktest::pumpUntil([&] { return server().blob(key) != nullptr; }));
      server().setBlob(key, nullptr);
    }
    ASSERT_EQ(waitForEnd(id), c.state);
    if (c.state == kQKTaskStateFinished) {
      EXPECT_EQ(qktest::refFileContent(server(), path), content);
      // One for the first sending and one for the repeat.
      EXPECT_EQ(server().requestsTo(kChunkRoute).size(), 2u);
    } else {
      EXPECT_EQ(QKTransferManager::getTaskInfo(id)->snapshot().transmissionError->code(),
                QKTransmissionError::kCommitRefused);
    }
  }
}

// Opt-in (QK_BIG_TRANSFERS=1): too big for every run of the suite.
TEST_P(TransferManagerTest, UploadsAndDownloadsAGibibyteWhenAsked) {
  // Asks just whether the variable is set, so any value turns the test on.
  if (!std::getenv("QK_BIG_TRANSFERS")) GTEST_SKIP() << "set QK_BIG_TRANSFERS=1 to run";
  const std::string content = randomText(size_t{1} << 30, 1);
  const std::string path = "/Documents/big.bin";
  const std::string up = upload(path, content);
  ASSERT_EQ(waitForEnd(up, std::chrono::seconds(600)), kQKTaskStateFinished);
  EXPECT_EQ(server().state("files")[path]["hash"], qktest::refContentHash(content));
  // Compared as a plain condition, here and for the download, so that a mismatch does not print a
  // gibibyte of content.
  EXPECT_TRUE(qktest::refFileContent(server(), path) == content);
  const std::string down = download(path);
  ASSERT_EQ(waitForEnd(down, std::chrono::seconds(600)), kQKTaskStateFinished);
  EXPECT_TRUE(qktest::readFile(landed(path)) == content);
}

// How a commit reply ends an upload.
struct CommitCase {
  const char* name;
  // Without a value the server answers the commit normally.
  std::optional<qktest::RefFault> fault;
  // How many commit requests in a row get the fault; later ones are answered normally.
  int times;
  int32_t state;
  // Compared just for cases that fail, so the 0 of the others is not an expectation.
  uint64_t code;
};

// The replies fall into two kinds. A lost reply is tried again, up to three attempts in all, so
// two losses still finish and three do not. A reply that did arrive but brings no metadata ends
// the upload at once, as one fault is enough to fail it.
TEST_P(TransferManagerTest, OnlyACommitReplyWithMetadataFinishesAnUpload) {
  using qktest::RefFault;
  const std::vector<CommitCase> cases = {
      {"plain reply", std::nullopt, 0, kQKTaskStateFinished, 0},
      {"two lost replies", RefFault::dropped(), 2, kQKTaskStateFinished, 0},
      {"three lost replies", RefFault::dropped(), 3, kQKTaskStateFailed, QKTransmissionError::kTransmissionFailed},
      {"service error", RefFault::withStatus(500, RefFault::Body::ServiceError), 1, kQKTaskStateFailed,
       QKTransmissionError::kCommitRefused},
      {"expired session", RefFault::withStatus(401), 1, kQKTaskStateFailed, QKTransmissionError::kTransmissionFailed},
      {"HTML page", RefFault::withBody(RefFault::Body::NotJSON), 1, kQKTaskStateFailed,
       QKTransmissionError::kCommitRefused},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/Documents/commit-" + std::to_string(n) + ".bin";
    // The increment moves both the seed and the next path on, so no case meets the blocks or the
    // file of another.
    const std::string content = randomText(100, static_cast<unsigned>(40 + n++));
    if (c.fault) server().injectFault(std::string(kCommitRoute) + path, *c.fault, c.times);
    const std::string id = upload(path, content);
    ASSERT_EQ(waitForEnd(id), c.state);
    const auto fields = QKTransferManager::getTaskInfo(id)->snapshot();
    if (c.state == kQKTaskStateFailed) {
      ASSERT_TRUE(fields.transmissionError);
      EXPECT_EQ(fields.transmissionError->code(), c.code);
    }
  }
}

// The server already has a file at the path when the upload commits. That file counts as the
// upload's own result if it has the same content, and as somebody else's if not.
TEST_P(TransferManagerTest, ACommitAppliedWhoseReplyWasLostFinishesOnlyForTheSameBytes) {
  const std::string content = randomText(3000, 77);
  // Equal strings finish and different ones fail. The empty cases are tried from both sides, so
  // that a missing hash on one of them is not taken for a match.
  struct Case {
    const char* name;
    std::string onServer;
    std::string local;
    int32_t state;
  };
  // An empty file has no content hash: its size alone tells it apart.
  const Case cases[] = {
      {"same bytes", content, content, kQKTaskStateFinished},
      {"other bytes", content, content + "x", kQKTaskStateFailed},
      {"both empty", "", "", kQKTaskStateFinished},
      {"empty on the server only", "", "x", kQKTaskStateFailed},
      {"empty here only", content, "", kQKTaskStateFailed},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/Documents/applied-" + std::to_string(n++) + ".bin";
    // The server applied the commit; the client never heard of it.
    ASSERT_TRUE(qktest::refStoreFile(server(), path, c.onServer));
    const std::string id = upload(path, c.local);
    ASSERT_EQ(waitForEnd(id), c.state);
    const auto fields = QKTransferManager::getTaskInfo(id)->snapshot();
    if (c.state == kQKTaskStateFinished) {
      // A finish by comparison has to leave the record as complete as an ordinary one, with its
      // content hash.
      EXPECT_EQ(fields.fileHash, qktest::refContentHash(c.local));
    } else {
      ASSERT_TRUE(fields.transmissionError);
      EXPECT_EQ(fields.transmissionError->code(), QKTransmissionError::kCommitRefused);
    }
    // Checked for both outcomes: a refused upload must not have replaced the file that was there.
    EXPECT_EQ(qktest::refFileContent(server(), path), c.onServer);
  }
}

// A table of faults, each in a folder of its own. A case prepares server and device, starts its
// transfers, and is judged by its first transfer's state and error and then by its own checks; at
// the end, every file reported as finished is compared with the server's.
TEST_P(TransferManagerTest, ADownloadLandsTheServersBytesOrFailsSayingWhyNeverWrongBytes) {
  const EngineConfig& config = EngineConfig::enginConfig();
  const int64_t bs = config.blockSizeForFile(kQKTransferDirectionDownload, 1);
  // The lengths below take 5 or 3 bytes off whole blocks, which must leave the last block with
  // something in it.
  ASSERT_GT(bs, 16);
  const std::string threeBlocks = randomText(static_cast<size_t>(3 * bs - 5), 91);
  const std::string twoBlocks = randomText(static_cast<size_t>(2 * bs), 92);
  const std::string eightBlocks = randomText(static_cast<size_t>(8 * bs - 3), 94);
  const fs::path elsewhere = scratch() / "elsewhere";
  const std::string outside = "The file is not inside the folder being downloaded";
  const std::string linkRefused = "A link in the download folder was refused";
  const std::string mismatch = "The downloaded file does not match the file on the server";

  // Writes the folder's entry straight into the server's state. The id is made from the number of
  // entries so far, which keeps it different from the others.
  auto makeFolder = [&](const std::string& path) {
    server().updateState("files", [&](nlohmann::json& files) {
      files[path] = {{"neid", "f" + std::to_string(files.size())}, {"is_dir", true}, {"bytes", 0}};
      return nlohmann::json();
    });
  };
  auto store = [&](const std::string& path, const std::string& content) {
    EXPECT_TRUE(qktest::refStoreFile(server(), path, content)) << path;
  };
  // Like download(), but open to other directions and to folders.
  auto start = [&](const std::string& path, int32_t direction = kQKTransferDirectionDownload,
                   bool isDir = false) {
    QKTransferInfo request;
    request.direction = direction;
    request.path = path;
    request.downloadPath = path;
    request.path_type = "ent";
    request.isDir = isDir;
    return QKTransferManager::addFile(request);
  };
  auto downloadRequests = [&](const std::string& path) {
    return server().requestsTo(std::string(kDownloadRoute) + path).size();
  };
  // Gives "<code> <message>", or "none" if there is no error or no record, so a case can state its
  // expectation as one string.
  auto error = [](const std::string& id) {
    auto info = QKTransferManager::getTaskInfo(id);
    const auto fields = info ? info->snapshot() : QKTaskInfoFields{};
    return fields.transmissionError ? std::to_string(fields.transmissionError->code()) + " " +
                                          fields.transmissionError->message()
                                    : std::string("none");
  };
  auto text = [](uint64_t code, const std::string& message) { return std::to_string(code) + " " + message; };
  // A failed record resumed: whether it runs to its end.
  auto finishes = [](const std::string& id) {
    // Waits for the finished state alone. waitForEnd takes a failure for an end and could answer
    // with the one from before the resume.
    return qktest::pumpUntil([&] { return state(id) == kQKTaskStateFinished; }, std::chrono::seconds(60));
  };
  const auto failedText = QKTransmissionError::defaultTransmissionErrorWithCode(QKTransmissionError::kTransmissionFailed)->message();

  struct Case {
    const char* name;
    // Sets the server and the device up under the case's own folder and
    // starts the transfers: (id, remote path) of each, the first the one
    // judged.
    std::function<std::vector<std::pair<std::string, std::string>>(const std::string& folder)> start;
    // Applies to the first transfer; any others started with it have to finish.
    int32_t state;
    // The first transfer's error when it failed: "<code> <message>".
    std::string error;
    std::function<void(const std::vector<std::pair<std::string, std::string>>& started,
                       const std::string& folder)>
        after;
  };
  // Lives outside the cases because one of them sets the limit when it starts and lifts it in its
  // own check, with the whole transfer in between.
  std::unique_ptr<qktest::FileSizeLimit> fullDisk;
  const std::vector<Case> cases = {
      {"a block with one byte changed",
       [&](const std::string& f) {
         store(f + "/a.bin", threeBlocks);
         server().injectFault(kDownloadRoute + f + "/a.bin", qktest::RefFault::withBody(qktest::RefFault::Body::FlippedByte));
         return std::vector{std::pair{start(f + "/a.bin"), f + "/a.bin"}};
       },
       kQKTaskStateFailed, text(QKTransmissionError::kTransmissionFailed, mismatch),
       [&](const auto& started, const std::string&) {
         // The copy set aside and the landed file are kept apart, so bytes that failed the check
         // cannot be taken for the file.
         const auto fields = QKTransferManager::getTaskInfo(started[0].first)->snapshot();
         // The bytes that came are kept aside, not in place.
         EXPECT_TRUE(fs::exists(QKTaskHelper::asidePath(fields).value_or("")));
         // The next start fetches the whole file again, and lands it.
         QKTransferManager::resumeTransfer(started[0].first);
         ASSERT_TRUE(finishes(started[0].first));
         EXPECT_EQ(qktest::readFile(landed(started[0].second)), threeBlocks);
       }},
      {"a 206 carrying another range's bytes",
       [&](const std::string& f) {
         // The range served lies one block before the one asked for. Two blocks and one repeated
         // request make the three counted below.
         store(f + "/b.bin", twoBlocks);
         server().injectFault(kDownloadRoute + f + "/b.bin", qktest::RefFault::shiftingRange(-bs));
         return std::vector{std::pair{start(f + "/b.bin"), f + "/b.bin"}};
       },
       kQKTaskStateFinished, "none",
       [&](const auto& started, const std::string&) { EXPECT_EQ(downloadRequests(started[0].second), 3u); }},
      {"a server file named like a temporary file",
       [&](const std::string& f) {
         // The second name is the first plus a temporary file's extension. Were temporary files
         // kept beside their targets, fetching one file would write over the other.
         store(f + "/c.txt", "the file itself");
         store(f + "/c.txt.vantorhalvextmp", "a file of its own");
         return std::vector{std::pair{start(f + "/c.txt.vantorhalvextmp"), f + "/c.txt.vantorhalvextmp"},
                            std::pair{start(f + "/c.txt"), f + "/c.txt"}};
       },
       kQKTaskStateFinished, "none", {}},
      {"a preview and a download of one file at once",
       [&](const std::string& f) {
         // Two transfers of different directions work on the same server file. Each needs its own
         // temporary file, or their writes would mix.
         store(f + "/d.bin", threeBlocks);
         return std::vector{std::pair{start(f + "/d.bin"), f + "/d.bin"},
                            std::pair{start(f + "/d.bin", kQKTransferDirectionPreview), f + "/d.bin"}};
       },
       kQKTaskStateFinished, "none", {}},
      {"a folder listing naming a file outside the folder",
       [&](const std::string& f) {
         // The user's edited copy lies beside the folder to be downloaded, and the listing is
         // altered to name that path for one of the folder's files.
         store(f + "/Welcome.txt", "the server's welcome");
         qktest::writeFile(landed(f + "/Welcome.txt"), "the user's edited copy");
         makeFolder(f + "/Projects");
         store(f + "/Projects/in.txt", "inside");
         store(f + "/Projects/evil.txt", "hostile");
         server().updateState("files", [&](nlohmann::json& files) {
           files[f + "/Projects/evil.txt"][qktest::kRefListedPathKey] = f + "/Welcome.txt";
           return nlohmann::json();
         });
         return std::vector{std::pair{start(f + "/Projects", kQKTransferDirectionDownload, true), f + "/Projects"}};
       },
       // The folder ends incomplete: one of its files failed.
       kQKTaskStateFailed, text(QKTransmissionError::kTransmissionFailed, failedText),
       [&](const auto& started, const std::string& f) {
         // Maps each child's path to its state number and error, so the whole outcome can be
         // compared at once. Children of other folders are skipped by their parent's id.
         std::map<std::string, std::string> children;
         for (const auto& info : QKTransferManager::getTranferList(kQKTransferDirectionFolderFile)) {
           const auto child = info->snapshot();
           if (child.parentTaskId != started[0].first) continue;
           children[child.path] = std::to_string(child.task_state) + " " + error(child.taskId);
         }
         EXPECT_EQ(children, (std::map<std::string, std::string>{
                                 {f + "/Projects/in.txt", "5 none"},
                                 {f + "/Welcome.txt", "4 " + text(QKTransmissionError::kTransmissionFailed, outside)}}));
         EXPECT_EQ(qktest::readFile(landed(f + "/Projects/in.txt")), "inside");
         EXPECT_EQ(qktest::readFile(landed(f + "/Welcome.txt")), "the user's edited copy");
         // The file was turned away before anything was fetched for it, so the edited copy was at
         // no time at risk of being replaced.
         EXPECT_EQ(downloadRequests(f + "/Welcome.txt"), 0u);
       }},
      {"a symbolic link in the download tree",
       [&](const std::string& f) {
         store(f + "/e.txt", "never through a link");
         fs::create_directories(elsewhere);
         // Removes the empty folder that the loop created and puts a link to another folder in its
         // place.
         fs::remove(landed(f));
         fs::create_directory_symlink(elsewhere, landed(f));
         return std::vector{std::pair{start(f + "/e.txt"), f + "/e.txt"}};
       },
       kQKTaskStateFailed, text(QKTransmissionError::kTransmissionFailed, linkRefused),
       [&](const auto& started, const std::string&) {
         EXPECT_TRUE(qktest::namesIn(elsewhere).empty());
         EXPECT_EQ(downloadRequests(started[0].second), 0u);
         // Removes the link itself and not the folder it points to, so that later files are not
         // led there.
         fs::remove(landed(started[0].second).parent_path());
       }},
      {"one 500",
       [&](const std::string& f) {
         // The transfer recovers within its own run: the case finishes without any resume, as does
         // the next one, whose reply also names a time to wait.
         store(f + "/g.bin", threeBlocks);
         server().injectFault(kDownloadRoute + f + "/g.bin",
                              qktest::RefFault::withStatus(500, qktest::RefFault::Body::ServiceError));
         return std::vector{std::pair{start(f + "/g.bin"), f + "/g.bin"}};
       },
       kQKTaskStateFinished, "none", {}},
      {"one 503 with its Retry-After",
       [&](const std::string& f) {
         store(f + "/h.bin", threeBlocks);
         server().injectFault(kDownloadRoute + f + "/h.bin",
                              qktest::RefFault::withStatusAndHeader(503, "Retry-After", "1"));
         return std::vector{std::pair{start(f + "/h.bin"), f + "/h.bin"}};
       },
       kQKTaskStateFinished, "none", {}},
      {"a file larger than the free space",
       [&](const std::string& f) {
         server().updateState("files", [&](nlohmann::json& files) {
           // The size given is 2 to the power of 56 bytes, more than any device has free. The
           // entry needs no content, since the transfer must give up before it asks for a block or
           // creates its temporary file.
           files[f + "/huge.bin"] = {{"neid", "huge"}, {"is_dir", false}, {"bytes", int64_t{1} << 56},
                                     {"blocks", nlohmann::json::array()}, {"hash", "0123"}};
           return nlohmann::json();
         });
         return std::vector{std::pair{start(f + "/huge.bin"), f + "/huge.bin"}};
       },
       kQKTaskStateFailed,
       text(QKTransmissionError::kNoLocalSpace,
            QKTransmissionError::defaultTransmissionErrorWithCode(QKTransmissionError::kNoLocalSpace)->message()),
       [&](const auto& started, const std::string&) {
         EXPECT_EQ(downloadRequests(started[0].second), 0u);
         const auto fields = QKTransferManager::getTaskInfo(started[0].first)->snapshot();
         EXPECT_FALSE(fs::exists(fields.temporaryDownloadPath().value_or("")));
       }},
      {"a disk that fills while blocks are written",
       [&](const std::string& f) {
         // Eight blocks against a limit of six and a half: blocks 0 to 5 fit, block 6 crosses the
         // limit in its middle and block 7 lies beyond it.
         store(f + "/full.bin", eightBlocks);
         // Writes past six and a half blocks fail as on a full disk (high
         // enough for the record store's own file to grow meanwhile).
         fullDisk = std::make_unique<qktest::FileSizeLimit>(static_cast<rlim_t>(6 * bs + bs / 2));
         return std::vector{std::pair{start(f + "/full.bin"), f + "/full.bin"}};
       },
       kQKTaskStateFailed,
       text(QKTransmissionError::kNoLocalSpace,
            QKTransmissionError::defaultTransmissionErrorWithCode(QKTransmissionError::kNoLocalSpace)->message()),
       [&](const auto& started, const std::string&) {
         // Lifted before anything else, because the resume below has to write the whole file.
         fullDisk.reset();
         const std::string id = started[0].first;
         bool stored = false;
         for (const auto& record : storedRecords()) {
           if (record->taskId() == id) stored = record->task_state() == kQKTaskStateFailed;
         }
         EXPECT_TRUE(stored) << "the failure is stored";
         // The partial file stays only where a block of it can resume.
         const auto fields = QKTransferManager::getTaskInfo(id)->snapshot();
         // Without a single finished block there is nothing to resume, so the partial file must be
         // gone; with one it must still be there.
         const bool resumable = fields.fileBits && std::count(fields.fileBits->begin(), fields.fileBits->end(), true) > 0;
         EXPECT_EQ(fs::exists(fields.temporaryDownloadPath().value_or("")), resumable);
         QKTransferManager::resumeTransfer(id);
         ASSERT_TRUE(finishes(id));
         EXPECT_EQ(qktest::readFile(landed(started[0].second)), eightBlocks);
       }},
      {"a name longer than the local file system holds",
       [&](const std::string& f) {
         // The name is 296 + 4 = 300 characters long, beyond the 255 bytes that common file
         // systems allow for one name.
         const std::string path = f + "/" + std::string(296, 'n') + ".txt";
         store(path, "a long name");
         // The check for this case wants no request of any kind, so the log has to start empty.
         server().clearRequests();
         return std::vector{std::pair{start(path), path}};
       },
       kQKTaskStateFailed,
       text(QKTransmissionError::kPathTooLong,
            QKTransmissionError::defaultTransmissionErrorWithCode(QKTransmissionError::kPathTooLong)->message()),
       [&](const auto&, const std::string&) { EXPECT_EQ(server().requestCount(), 0u) << "nothing was asked"; }},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = "/faults-" + std::to_string(n++);
    makeFolder(folder);
    // The cases rely on the local folder being there: one writes a file into it and one replaces
    // it with a link.
    fs::create_directories(landed(folder));
    const auto started = c.start(folder);
    ASSERT_FALSE(started.empty());
    for (const auto& [id, path] : started) {
      ASSERT_FALSE(id.empty()) << path;
      // Every transfer is waited for, so none is still writing when the checks read the files.
      EXPECT_EQ(waitForEnd(id), id == started[0].first ? c.state : kQKTaskStateFinished) << path;
    }
    EXPECT_EQ(error(started[0].first), c.error);
    if (c.after) c.after(started, folder);
    // Never a finished record over bytes the server does not hold.
    for (const auto& [id, path] : started) {
      // The state is read afresh, as the case's own check may have resumed a failed transfer.
      // Deleted records, unfinished ones and folders have no file to compare.
      auto info = QKTransferManager::getTaskInfo(id);
      if (!info || info->task_state() != kQKTaskStateFinished || info->snapshot().isDir) continue;
      EXPECT_EQ(qktest::readFile(landed(path)), qktest::refFileContent(server(), path)) << path;
    }
    // A fault that was not used up would otherwise stay on the server.
    server().clearFaults();
  }
}

// A kill can fall between the moment a file is moved into place and the moment its record is
// stored as finished. The resume then has to recognise the file by comparing it with the record.
TEST_P(TransferManagerTest, AResumeFindingTheFileLandedFinishesWithoutARequest) {
  const std::string content = randomText(3000, 93);
  const std::string path = "/Documents/landed.bin";
  ASSERT_TRUE(qktest::refStoreFile(server(), path, content));
  struct Case {
    const char* name;
    std::optional<std::string> onDisk;
    size_t requests;
  };
  const Case cases[] = {
      {"stopped between the move into place and the stored end", content, 0},
      {"another file in its place", std::string("an older copy"), 1},
      {"nothing in its place", std::nullopt, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(platform::AppDirectories::home() / "Documents/File");
    fs::remove_all(QKTaskHelper::temporaryFolder());
    QKTaskInfoFields fields;
    fields.taskId = std::string("landed-") + c.name;
    fields.direction = kQKTransferDirectionDownload;
    fields.path = path;
    fields.downloadPath = path;
    fields.path_type = "ent";
    fields.fileSize = static_cast<int64_t>(content.size());
    fields.fileHash = qktest::refContentHash(content);
    fields.block_size = EngineConfig::enginConfig().blockSizeForFile(kQKTransferDirectionDownload, fields.fileSize);
    fields.task_state = kQKTaskStateRunning;
    // The single block is marked done although there is no temporary file. Unless the right file
    // is in place, the mark counts for nothing and the block is fetched, which is the one request
    // expected in the other two cases.
    fields.fileBits = std::vector<bool>{true};
    if (c.onDisk) {
      fs::create_directories(landed(path).parent_path());
      qktest::writeFile(landed(path), *c.onDisk);
    }
    QKDBOperationParams one;
    one.records = {QKTaskInfo::withFields(fields)};
    ASSERT_TRUE(QKDownloadTableOperation::shardDownloadTable()->insertData(one, QKTransferOperation::storeOwner()));
    QKTransferManager::setNetworkParamForAll(param_);
    // Cleared after the relaunch, so the count covers the resume alone.
    server().clearRequests();
    QKTransferManager::resumeTransfer(fields.taskId);
    ASSERT_EQ(waitForEnd(fields.taskId), kQKTaskStateFinished);
    EXPECT_EQ(qktest::readFile(landed(path)), content);
    EXPECT_EQ(rangesSentFor(path).size(), c.requests);
    QKTransferManager::deleteTransfer(fields.taskId, false);
  }
}

// Whichever of its replies names the file's content hash, a download is
// checked against it: changed bytes never land as the file.
TEST_P(TransferManagerTest, ADownloadIsCheckedAgainstAnyHashTheServerOffers) {
  const std::string mismatch = "The downloaded file does not match the file on the server";
  // Each flag gives the hash one way to reach the client. The served bytes are changed in all four
  // cases, so the state shows whether the hash was noticed.
  struct Case {
    const char* name;
    bool inListing;   // the request carries the hash, as a listing gives it
    bool inMetadata;  // the server's metadata names it from the start
    bool atLanding;   // the server names it only once the bytes are in
    int32_t state;
  };
  const Case cases[] = {
      {"in the listing only", true, false, false, kQKTaskStateFailed},
      {"in the metadata only", false, true, false, kQKTaskStateFailed},
      {"only when the file lands", false, false, true, kQKTaskStateFailed},
      // Nothing to check against: the size alone, as before.
      {"nowhere", false, false, false, kQKTaskStateFinished},
  };
  unsigned seed = 300;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = "/Documents/checked-" + std::to_string(seed) + ".bin";
    const std::string content = randomText(3000, seed++);
    ASSERT_TRUE(qktest::refStoreFile(server(), path, content));
    auto setHash = [&](const std::string& hash) {
      server().updateState("files", [&](nlohmann::json& files) {
        files[path]["hash"] = hash;
        return nlohmann::json();
      });
    };
    // A stored file carries its hash in the metadata from the start, so this has to happen before
    // the download can read it.
    if (!c.inMetadata) setHash("");
    // The bytes come changed, and late enough for the server to change its
    // word meanwhile.
    qktest::RefFault flipped = qktest::RefFault::withBody(qktest::RefFault::Body::FlippedByte);
    flipped.delay = std::chrono::milliseconds(400);
    server().injectFault(kDownloadRoute + path, flipped);
    QKTransferInfo request;
    request.direction = kQKTransferDirectionDownload;
    request.path = path;
    request.downloadPath = path;
    request.path_type = "ent";
    // The content's true hash, which the changed bytes cannot match.
    if (c.inListing) request.fileHash = qktest::refContentHash(content);
    const std::string id = QKTransferManager::addFile(request);
    if (c.atLanding) {
      auto task = QKTransferManager::manager(kQKTransferDirectionDownload)->getTransferOperation(id)->task();
      // The bitmap shows that the download has been laid out, hence that the metadata was read
      // without a hash. Naming it now, while the delayed reply is still on its way, leaves only
      // the check at landing to find it.
      ASSERT_TRUE(qktest::pumpUntil([&] {
        return task->taskInfo()->read([](const QKTaskInfoFields& f) { return f.fileBits.has_value(); });
      }));
      setHash(qktest::refContentHash(content));
    }
    ASSERT_EQ(waitForEnd(id), c.state);
    const auto fields = QKTransferManager::getTaskInfo(id)->snapshot();
    if (c.state == kQKTaskStateFailed) {
      ASSERT_TRUE(fields.transmissionError);
      EXPECT_EQ(fields.transmissionError->message(), mismatch);
      // A mismatch leaves nothing at the target; the bytes are found under the name set aside for
      // them.
      EXPECT_FALSE(fs::exists(landed(path)));
      EXPECT_TRUE(fs::exists(QKTaskHelper::asidePath(fields).value_or("")));
    } else {
      // With no hash offered the changed bytes do land, so just the length can be compared here.
      EXPECT_EQ(fs::file_size(landed(path)), content.size());
    }
  }
}

// A killed process leaves temporary files that no record names; the first
// start clears them, and keeps every file a record still needs.
TEST_P(TransferManagerTest, TemporaryFilesNoRecordNamesAreClearedAtStart) {
  const fs::path folder = QKTaskHelper::temporaryFolder();
  fs::create_directories(folder);
  auto table = QKDownloadTableOperation::shardDownloadTable();
  // Stores a half-finished download, one block of two done, which therefore still needs its
  // temporary file. File names start with the task id, so the id decides which files below belong
  // to a record.
  auto storeRecord = [&](const std::string& taskId, const std::string& owner) {
    QKTaskInfoFields f;
    f.taskId = taskId;
    f.direction = kQKTransferDirectionDownload;
    f.path = "/Documents/" + taskId + ".bin";
    f.downloadPath = f.path;
    f.path_type = "ent";
    f.fileBits = std::vector<bool>{true, false};
    QKDBOperationParams one;
    one.records = {QKTaskInfo::withFields(f)};
    ASSERT_TRUE(table->insertData(one, owner));
  };
  // Three owners, since the clearing goes through a folder that all users share: looking at the
  // current user's records alone would delete the partial files of the others.
  storeRecord("kept-mine", QKTransferOperation::storeOwner());
  storeRecord("kept-guest", QKDownloadTableOperation::guestOwner());
  storeRecord("kept-someone-else", "another-user");
  // A file is kept if its name is the id of a stored record plus one of the two extensions. The
  // bare id "kept-mine" is not such a name and goes, as do both orphans and the stray file.
  struct Case {
    const char* name;
    bool kept;
  };
  const Case cases[] = {
      {"kept-mine.vantorhalvextmp", true},
      {"kept-mine.vantorhalvexaside", true},
      {"kept-guest.vantorhalvextmp", true},
      {"kept-someone-else.vantorhalvextmp", true},
      {"0A1B2C3D-orphan.vantorhalvextmp", false},
      {"0A1B2C3D-orphan.vantorhalvexaside", false},
      {"kept-mine", false},
      {"stray.bin", false},
  };
  for (const Case& c : cases) qktest::writeFile(folder / c.name, "bytes of " + std::string(c.name));
  // A transfer of this process whose record is still on its way is kept too.
  const std::string path = "/Documents/live.bin";
  ASSERT_TRUE(qktest::refStoreFile(server(), path, randomText(100, 5)));
  // The late reply keeps this download unfinished, with its temporary file on disk, while the
  // clearing runs.
  server().injectFault(kDownloadRoute + path, qktest::RefFault::delayedBy(std::chrono::milliseconds(300)));
  const std::string live = download(path);
  auto liveFile = [&] {
    return QKTransferManager::getTaskInfo(live)->temporaryDownloadPath().value_or("");
  };
  ASSERT_TRUE(qktest::pumpUntil([&] { return fs::exists(liveFile()); }));

  const auto removed = QKTransferManager::clearOrphanedTemporaryFiles();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(fs::exists(folder / c.name), c.kept);
  }
  // Exactly the four entries marked as not kept. The live file being removed would make it five,
  // even if it were written again at once.
  EXPECT_EQ(removed.size(), 4u);
  EXPECT_TRUE(fs::exists(liveFile()));
  // The download has to be able to finish with the file it was using when the folder was cleared.
  ASSERT_EQ(waitForEnd(live), kQKTaskStateFinished);
  QKDBOperationParams all;
  all.method = QKDBOperationParams::kMethodAll;
  // The fixture deletes the rows of the current user and the guest only, so this owner's row would
  // stay for later tests.
  EXPECT_TRUE(table->deleteData(all, "another-user"));
}

// Gives the two runs of each test readable names in place of numbers. GoogleTest accepts letters,
// digits and underscores here.
const auto editionName = [](const auto& info) {
  return info.param == RefEdition::Private ? "Private" : "Public";
};

INSTANTIATE_TEST_SUITE_P(Editions, TransferManagerTest, ::testing::Values(RefEdition::Private, RefEdition::Public),
                         editionName);
// A derived fixture is a suite of its own: it does not run the tests of its base, and without this
// line its own test would not run either.
INSTANTIATE_TEST_SUITE_P(Editions, TransferManagerKeptConnectionsTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public), editionName);

}  // namespace transfer_manager_test
