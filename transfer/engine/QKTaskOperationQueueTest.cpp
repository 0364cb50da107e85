/*
 * Runs the scheduler against a reference server over the wire and checks that steps arriving late
 * cannot change how a pass ends. The fixture stores a file on the server and builds a one-block
 * download record or an eight-block upload record. Each test then injects a fault or a delay,
 * starts a scheduler on the record and calls into it at the awkward moment. No journal is set, so
 * block ends go on without waiting for a store. Callbacks may run off the test's thread, so the
 * tests pump the run loop and guard shared state with a mutex.
 */
#include "transfer/engine/QKTaskOperationQueue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/foundation/AppDirectories.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "transfer/engine/QKTaskHelper.h"
#include "transfer/engine/QKTransmissionError.h"

namespace task_scheduler_test {

namespace fs = std::filesystem;
using qktest::RefEdition;
using qktest::RefFault;

constexpr int64_t kSchedulerBlock = 1024;
constexpr const char* kSchedulerDownloadRoute = "/v2/dl_router/datahalvex";
constexpr const char* kSchedulerChunkRoute = "/v2/chunked_upload";
// Where the check before landing asks for a file's metadata.
constexpr const char* kSchedulerMetadataRoute = "/v2/metadata/datahalvex/root";

// The same seed gives the same bytes on each run, because mt19937's sequence is fixed by the
// standard. The cast keeps the low byte of each number, so zero bytes can occur and the string
// must be handled by its size.
std::string schedulerBytes(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string text(size, '\0');
  for (auto& c : text) c = static_cast<char>(generator());
  return text;
}

class TaskSchedulerTest : public qktest::FacadeWireTest {
 protected:
  // The base class goes first because server() and session_ are used right after it. The stored
  // file is 1024 + 100 = 1124 bytes.
  void SetUp() override {
    FacadeWireTest::SetUp();
    content_ = schedulerBytes(kSchedulerBlock + 100, 7);
    ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/s.bin", content_));
    param_ = NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id);
    fs::create_directories(scratch());
  }
  // The download records share one task id and one path, so files left on disk could meet the next
  // test's download. The base class is torn down last.
  void TearDown() override {
    fs::remove_all(platform::AppDirectories::home() / "Documents/File");
    fs::remove_all(QKTaskHelper::temporaryFolder());
    fs::remove_all(scratch());
    FacadeWireTest::TearDown();
  }

  static fs::path scratch() { return platform::AppDirectories::tmp() / "task-scheduler"; }

  // Takes id, revision and hash from the server's own state, so an undamaged download matches its
  // record and a flipped byte does not.
  std::shared_ptr<QKTaskInfo> downloadRecord() {
    const nlohmann::json file = server().state("files")["/Documents/s.bin"];
    QKTaskInfoFields f;
    f.direction = kQKTransferDirectionDownload;
    f.taskId = "s1";
    f.path = "/Documents/s.bin";
    f.downloadPath = f.path;
    f.path_type = "ent";
    f.neid = file["neid"].get<std::string>();
    f.rev = file["rev"].get<std::string>();
    f.fileHash = file["hash"].get<std::string>();
    f.fileSize = static_cast<int64_t>(content_.size());
    // One block: nothing else of the pass is left when it ends.
    f.block_size = 2 * kSchedulerBlock;
    // The split needs fileSize and block_size, so both are set before it: 1124 bytes in blocks of
    // 2048 give a single block.
    f.fileBits = QKTaskHelper::splitFileBits(f);
    // EXPECT rather than ASSERT, since a fatal assertion returns void and cannot stand in a
    // function that returns a value.
    EXPECT_FALSE(QKTaskHelper::createFile(f));
    return QKTaskInfo::withFields(std::move(f));
  }

  // Eight blocks: those still out when one fails have not sent them all.
  std::shared_ptr<QKTaskInfo> uploadRecord() {
    // 8 * 1024 - 3 = 8189 bytes: seven full blocks and a last one of 1021, so the short final
    // block is covered too.
    const std::string content = schedulerBytes(8 * kSchedulerBlock - 3, 8);
    const fs::path local = scratch() / "s.bin";
    qktest::writeFile(local, content);
    QKTaskInfoFields f;
    f.direction = kQKTransferDirectionUpload;
    f.taskId = "s2";
    f.path = "/Documents/up-s.bin";
    f.path_type = "ent";
    f.localPath = local.string();
    f.fileSize = static_cast<int64_t>(content.size());
    f.block_size = kSchedulerBlock;
    f.fileBits = QKTaskHelper::splitFileBits(f);
    return QKTaskInfo::withFields(std::move(f));
  }

  std::string content_;
  std::shared_ptr<NetworkParam> param_;
};

// The scheduler's starting thread and the blocks' ends run apart: a late
// step of the start (one more block asked for) or a late progress report
// of a block still out may come when the pass has just failed. The record
// stays failed, saying why, and the failure is the last thing reported.
TEST_P(TaskSchedulerTest, APassThatFailedStaysFailedWhateverComesLate) {
  using Late = std::function<void(QKTaskOperationQueue&, const std::shared_ptr<QKTaskInfo>&)>;
  const Late lateStart = [](QKTaskOperationQueue& scheduler, const std::shared_ptr<QKTaskInfo>&) {
    scheduler.startNextTask();
  };
  const Late lateProgress = [](QKTaskOperationQueue& scheduler,
                               const std::shared_ptr<QKTaskInfo>& record) {
    scheduler.uploadProgressChanged(record, 1, 10);
  };
  // The record and the fault are functions, so each is made only when its case runs.
  struct Case {
    const char* name;
    std::function<std::shared_ptr<QKTaskInfo>()> record;
    std::function<void()> fault;
    Late late;
    std::string error;
  };
  const std::string mismatch = "The downloaded file does not match the file on the server";
  const std::vector<Case> cases = {
      {"a refused download block, then a late start", [&] { return downloadRecord(); },
       [&] {
         server().injectFault(std::string(kSchedulerDownloadRoute) + "/Documents/s.bin",
                              RefFault::withStatus(403), 10);
       },
       lateStart, "403"},
      {"downloaded bytes that do not match, then a late start", [&] { return downloadRecord(); },
       [&] {
         server().injectFault(std::string(kSchedulerDownloadRoute) + "/Documents/s.bin",
                              RefFault::withBody(RefFault::Body::FlippedByte), 10);
       },
       lateStart, std::to_string(QKTransmissionError::kTransmissionFailed) + " " + mismatch},
      {"a refused upload block, then a late progress report", [&] { return uploadRecord(); },
       [&] { server().injectFault(kSchedulerChunkRoute, RefFault::withStatus(403), 10); },
       lateProgress, "403"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The first two cases put a fault on the same route; without clearing, the 403 of the first
    // could still answer the second.
    server().clearFaults();
    c.fault();
    auto record = c.record();
    auto scheduler = QKTaskOperationQueue::initTaskOperationQueue(record, param_);
    std::mutex lock;
    std::vector<int32_t> heard;
    bool lateDone = false;
    // The scheduler keeps this callback, so a strong pointer captured in it would be a cycle and
    // the scheduler would never be freed.
    std::weak_ptr<QKTaskOperationQueue> weak = scheduler;
    scheduler->setOperationFinish([&, weak](const std::shared_ptr<QKTaskInfo>& info) {
      const int32_t now = info->task_state();
      bool first = false;
      {
        std::lock_guard hold(lock);
        // Looked up before the push below, which would otherwise make the search succeed every
        // time. Only the first failure triggers the late step, so a second failure report cannot
        // start it again.
        first = now == kQKTaskStateFailed &&
                std::find(heard.begin(), heard.end(), kQKTaskStateFailed) == heard.end();
        heard.push_back(now);
      }
      // Right where the failure is told: the late step comes now.
      if (!first) return;
      // The mutex is free here: the late step may report on this same thread, and re-entering the
      // callback with a non-recursive mutex held would deadlock.
      if (auto self = weak.lock()) c.late(*self, info);
      std::lock_guard hold(lock);
      lateDone = true;
    });
    scheduler->start();
    ASSERT_TRUE(qktest::pumpUntil([&] {
      std::lock_guard hold(lock);
      return lateDone;
    }));
    // Lets reports still queued after the late step arrive, so that the last entry of heard is
    // really the last.
    qktest::pumpUntilIdle();
    const QKTaskInfoFields ended = record->snapshot();
    EXPECT_EQ(ended.task_state, kQKTaskStateFailed);
    ASSERT_TRUE(ended.transmissionError);
    // A 403 is compared by code alone; other failures by code and message, as in the expected
    // strings above.
    const std::string said =
        std::to_string(ended.transmissionError->code()) +
        (ended.transmissionError->code() == 403 ? "" : " " + ended.transmissionError->message());
    EXPECT_EQ(said, c.error);
    std::lock_guard hold(lock);
    ASSERT_FALSE(heard.empty());
    EXPECT_EQ(heard.back(), kQKTaskStateFailed);
    // The callback refers to locals of this loop turn and locks the mutex held here, so it is
    // removed before pause and before those locals go.
    scheduler->setOperationFinish(nullptr);
    scheduler->pause();
  }
}

// Until its bytes are checked against the server's hash and in place, a
// download runs, whatever else of its pass comes meanwhile.
TEST_P(TaskSchedulerTest, ADownloadBeingCheckedIsNotFinishedByALateStart) {
  auto record = downloadRecord();
  // Without a hash of its own the check asks the server, which answers late.
  record->update([](QKTaskInfoFields& f) { f.fileHash.clear(); });
  const std::string metadata = kSchedulerMetadataRoute;
  server().injectFault(metadata, RefFault::delayedBy(std::chrono::milliseconds(1000)));
  auto scheduler = QKTaskOperationQueue::initTaskOperationQueue(record, param_);
  scheduler->start();
  // The metadata request shows that the only block has ended and the check has begun. Its answer
  // is held back for 1000 ms, which leaves time for the late start below.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo(metadata).empty(); }));
  scheduler->startNextTask();
  EXPECT_NE(record->task_state(), kQKTaskStateFinished) << "finished before its file is in place";
  ASSERT_TRUE(qktest::pumpUntil([&] { return record->task_state() == kQKTaskStateFinished; }));
  // Read only after the finished state is seen, so this also proves that the file was in place by
  // then.
  EXPECT_EQ(qktest::readFile(*record->realDonwloadPath()), content_);
  scheduler->pause();
}

// Runs both tests once per edition, four in all. The lambda names them by edition instead of by
// index, and a test name may hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Editions,
                         TaskSchedulerTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         [](const auto& info) {
                           return info.param == RefEdition::Private ? "Private" : "Public";
                         });

}  // namespace task_scheduler_test
