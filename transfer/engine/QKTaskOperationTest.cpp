/*
 * Runs single transfer blocks through QKTaskOperation against a reference server and judges them
 * from three sides: what the recorder was told, which requests the server logged, and which bytes
 * ended up in the temporary file or the server's block store. A test fills in task fields, wraps
 * them in a QKTaskInfo, starts an operation for one block index and pumps the run loop until the
 * outcome is known. Downloads report through the delegate, uploads through a completion handler,
 * and both end in the same recorder. The recorder and the server's request log accumulate, so a
 * test with several runs renews the one and clears the other before the next run.
 */
#include "transfer/engine/QKTaskOperation.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "foundation/util/QKBlockHasher.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "transfer/engine/QKTaskHelper.h"

namespace {

namespace fs = std::filesystem;
using qktest::RefEdition;
using qktest::RefFault;
using qktest::RefRequest;

// Small enough that ranges can be worked out by hand: block i starts at i * 1024 and ends at i *
// 1024 + 1023. With the file size below that makes blocks 0 and 1 full and block 2 a single byte.
constexpr int64_t kBlock = 1024;
// Two blocks and one byte.
constexpr int64_t kFileSize = 2 * kBlock + 1;
// The server path of the file is appended to this one, so tests can match a single file or, by
// prefix, all downloads.
constexpr const char* kDownloadRoute = "/v2/dl_router/datahalvex";
constexpr const char* kQueryRoute = "/v2/commit_chunked_upload/commit/datahalvex";
// Not a prefix of the query route, which has "commit_" in that place, so counting requests by
// prefix keeps hash queries and block uploads apart.
constexpr const char* kChunkRoute = "/v2/chunked_upload";

// A fixed seed gives the same bytes on each run. The cast keeps the low eight bits of each number,
// so the text may hold zero bytes and must be handled by length, not as a C string.
std::string randomText(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string text(size, '\0');
  for (auto& c : text) c = static_cast<char>(generator());
  return text;
}

// What the block told its scheduler.
class Recorder : public QKOperationDelegate {
 public:
  // Progress arrives as increments, so the sum is what the block claims to have sent; the upload
  // tests compare it with the block's length.
  void uploadProgressChanged(const std::shared_ptr<QKTaskInfo>&, int, int64_t progress) override {
    std::lock_guard hold(mutex_);
    sent_ += progress;
  }
  // The way a download ends: on the main thread and without a hash. An upload's completion handler
  // calls record() directly, so these two expectations don't apply to it.
  void operationCompletionDelegate(const std::optional<platform::Error>& error,
                                   int index,
                                   const std::optional<std::string>& hash) override {
    EXPECT_TRUE(platform::isMainThread());
    EXPECT_FALSE(hash);
    record(error, index, hash);
  }
  // Counts ends instead of setting a flag, so that a block which reports twice is noticed. Index,
  // hash and text are those of the latest end.
  void record(const std::optional<platform::Error>& error,
              int index,
              const std::optional<std::string>& hash) {
    std::lock_guard hold(mutex_);
    ++ends_;
    index_ = index;
    hash_ = hash;
    // The transport's own descriptions are left out.
    const bool described =
        error && !error->message.empty() && error->domain != platform::NSURLErrorDomain;
    // Folds the outcome into one string that the case tables can compare: code 404 with message
    // "stale" becomes "failed 404 stale", while a transport error becomes "failed" and its code
    // alone.
    said_ = error ? "failed " + std::to_string(error->code) + (described ? " " + error->message : "")
                  : "done";
  }
  int ends() const {
    std::lock_guard hold(mutex_);
    return ends_;
  }
  std::string said() const {
    std::lock_guard hold(mutex_);
    return said_;
  }
  std::optional<std::string> hash() const {
    std::lock_guard hold(mutex_);
    return hash_;
  }
  int64_t sent() const {
    std::lock_guard hold(mutex_);
    return sent_;
  }
  int index() const {
    std::lock_guard hold(mutex_);
    return index_;
  }

 private:
  // Taken by every reader and writer here, so the recorder makes no assumption about the thread on
  // which progress is reported.
  mutable std::mutex mutex_;
  int ends_ = 0;
  // Stays at -1 until the first end, a value no block index has.
  int index_ = -1;
  std::string said_;
  std::optional<std::string> hash_;
  int64_t sent_ = 0;
};

// Holds one stored file with its server-side identity, the network parameters and the operation
// under test. It also has the helpers that start a block and wait for it.
class TaskOperationTest : public qktest::FacadeWireTest {
 protected:
  // The base class goes first because the server and the session used below come from it. The
  // revision and neid are read back from the server's state, since downloads must name the ones it
  // really holds.
  void SetUp() override {
    FacadeWireTest::SetUp();
    content_ = randomText(kFileSize, 11);
    ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/data.bin", content_));
    rev_ = server().state("files")["/Documents/data.bin"]["rev"].get<std::string>();
    neid_ = server().state("files")["/Documents/data.bin"]["neid"].get<std::string>();
    // Both server addresses are the reference server's, so a request reaches it whichever of the
    // two it is built from.
    param_ = NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id);
  }
  void TearDown() override {
    // Lets go of the operation before its files are removed and before the base class tears down
    // what it talks to. The removals don't mind a folder that a test never made: remove_all treats
    // a missing path as nothing to do.
    operation_.reset();
    fs::remove_all(platform::AppDirectories::home() / "Documents/File");
    fs::remove_all(QKTaskHelper::temporaryFolder());
    fs::remove_all(scratch());
    FacadeWireTest::TearDown();
  }

  static fs::path scratch() { return platform::AppDirectories::tmp() / "task-operation"; }

  // The size is the caller's claim and need not match the stored file. With 4 * kBlock, for
  // instance, block 3 starts at byte 3072 of a file that has only 2049 bytes.
  QKTaskInfoFields download(const std::string& path, int64_t size) const {
    QKTaskInfoFields fields;
    fields.direction = kQKTransferDirectionDownload;
    fields.taskId = "t1";
    fields.path = path;
    fields.downloadPath = path;
    fields.path_type = "ent";
    fields.from = "";
    fields.neid = neid_;
    fields.rev = rev_;
    fields.fileSize = size;
    fields.block_size = kBlock;
    fields.task_state = kQKTaskStateRunning;
    // Must come after the size and the block size are set, because the split is computed from the
    // fields as they stand.
    fields.fileBits = QKTaskHelper::splitFileBits(fields);
    return fields;
  }

  // The local file isn't touched here, so a path that doesn't exist can be passed to test a
  // missing source.
  QKTaskInfoFields upload(const std::string& localPath) const {
    QKTaskInfoFields fields;
    fields.direction = kQKTransferDirectionUpload;
    fields.taskId = "t2";
    fields.path = "/Documents/up.bin";
    fields.path_type = "ent";
    fields.localPath = localPath;
    fields.fileSize = kFileSize;
    fields.block_size = kBlock;
    fields.task_state = kQKTaskStateRunning;
    return fields;
  }

  // Makes the download's temporary file and starts block `index`; waits for
  // its end (or, with `cancel`, cancels it first).
  void runDownload(const std::shared_ptr<QKTaskInfo>& info, int index,
                   const std::function<void(QKTaskOperation&)>& meanwhile = {}) {
    // createFile returns an error or nothing, so false means success. A fatal assertion in this
    // helper leaves only the helper; the calling test goes on to its own expectations.
    ASSERT_FALSE(QKTaskHelper::createFile(info->snapshot()));
    operation_ = QKTaskOperation::initWithTaskInfo(info, index, param_);
    operation_->setOperationDelegate(recorder_);
    operation_->start();
    // Runs after the start and before the wait, which lets a test act on a block that is already
    // under way.
    if (meanwhile) meanwhile(*operation_);
    ASSERT_TRUE(qktest::pumpUntil([&] { return recorder_->ends() > 0; }));
    // Keeps the loop going a little after the first end, so that a second report would have time
    // to arrive and break the count of one.
    qktest::pumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(recorder_->ends(), 1);
  }

  // Starts upload block `index` and waits for its completion handler.
  void runUpload(const std::shared_ptr<QKTaskInfo>& info, int index,
                 std::shared_ptr<QKBlockHasher> hasher = nullptr) {
    // The delegate is set for uploads too, as progress comes through it. Were the end reported
    // both there and to the completion handler, the recorder would count two and the last check
    // would fail.
    operation_ = QKTaskOperation::initWithTaskInfo(info, index, param_);
    operation_->setBlockHasher(std::move(hasher));
    operation_->setOperationDelegate(recorder_);
    // The handler holds its own reference to this run's recorder, so a late call can't land in the
    // recorder of the next case.
    auto recorder = recorder_;
    operation_->setCompletionHandler(
        [recorder](const std::optional<platform::Error>& error, int i,
                   const std::optional<std::string>& hash) { recorder->record(error, i, hash); });
    operation_->start();
    ASSERT_TRUE(qktest::pumpUntil([&] { return recorder_->ends() > 0; }));
    qktest::pumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(recorder_->ends(), 1);
  }

  // Counts whatever the method or query. Searching backwards from position 0 can match only at the
  // start of the path, which makes it a prefix test.
  size_t requestsTo(const std::string& prefix) {
    size_t count = 0;
    for (const auto& request : server().requests()) {
      if (request.path.rfind(prefix, 0) == 0) ++count;
    }
    return count;
  }

  // The placeholder keeps a missing file distinct from an empty one, a difference the tests for
  // unwritten blocks rely on.
  std::string temporaryContent(const std::shared_ptr<QKTaskInfo>& info) {
    return qktest::readFile(*info->temporaryDownloadPath()).value_or("(missing)");
  }

  std::string content_;
  std::string rev_;
  std::string neid_;
  std::shared_ptr<NetworkParam> param_;
  // Replaced, not reset, between runs: its end count and byte sum only grow.
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
  // Kept in the fixture so that the operation stays alive while the run loop is pumped and the
  // test can still reach it afterwards.
  std::shared_ptr<QKTaskOperation> operation_;
};

// Follows one full block and then the short last one through the same task, checking the requested
// range, the place in the file and the running byte count.
TEST_P(TaskOperationTest, DownloadsABlockIntoItsRangeOfTheTemporaryFile) {
  auto info = QKTaskInfo::withFields(download("/Documents/data.bin", kFileSize));
  runDownload(info, 1);
  EXPECT_EQ(recorder_->said(), "done");
  EXPECT_EQ(recorder_->index(), 1);
  // Only the block's range; before it the file is a hole.
  EXPECT_EQ(temporaryContent(info), std::string(kBlock, '\0') + content_.substr(kBlock, kBlock));
  // Both counters take the bytes of this block only; the hole in front of it isn't counted.
  EXPECT_EQ(info->snapshot().total_transferred_bytes, kBlock);
  EXPECT_EQ(info->snapshot().currentTransferbytes, kBlock);

  auto sent = server().requestsTo(std::string(kDownloadRoute) + "/Documents/data.bin");
  ASSERT_EQ(sent.size(), 1u);
  // Range ends are inclusive: block 1 runs from 1 * 1024 to 2 * 1024 - 1. The second header has to
  // carry the same range.
  EXPECT_EQ(sent[0].header("Range"), "bytes=1024-2047");
  EXPECT_EQ(sent[0].header("x-vantorws-range"), "bytes=1024-2047");
  EXPECT_EQ(sent[0].parameter("rev"), rev_);
  EXPECT_EQ(sent[0].parameter("neid"), neid_);

  // The last block asks for a whole block and writes the one byte there is.
  recorder_ = std::make_shared<Recorder>();
  server().clearRequests();
  runDownload(info, 2);
  EXPECT_EQ(recorder_->said(), "done");
  // Block 2 starts at 2048 and asks up to 3071, although byte 2048 is the last one the file has.
  EXPECT_EQ(server().requests().at(0).header("Range"), "bytes=2048-3071");
  EXPECT_EQ(temporaryContent(info).substr(2 * kBlock), content_.substr(2 * kBlock));
  // The total carries on from the first run and counts bytes written, not bytes asked for: 1024 +
  // 1 = 1025.
  EXPECT_EQ(info->snapshot().total_transferred_bytes, kBlock + 1);
}

// Sorts replies into three outcomes: accepted as the block, final failure, or another try. Each
// case checks the reported text, the number of requests, the file's content and the byte count.
TEST_P(TaskOperationTest, RepliesAreWrittenFailedOrRetried) {
  const std::string small = content_.substr(0, 100);
  const std::string dataPath = std::string(kDownloadRoute) + "/Documents/data.bin";
  // Status and body are captured by value because the handler is called long after this helper has
  // returned.
  auto answer = [&](const std::string& name, int status, std::string body) {
    server().route("GET", std::string(kDownloadRoute) + "/Documents/" + name,
                   [status, body](const httplib::Request&, httplib::Response& response) {
                     response.status = status;
                     response.set_content(body, "application/octet-stream");
                   });
  };
  answer("small.bin", 200, small);
  answer("whole.bin", 200, content_);
  answer("short.bin", 206, content_.substr(0, 10));

  // The expected content also gives the expected byte count, so a case that must write nothing
  // also requires a count of zero.
  struct Case {
    const char* name;
    std::string path;
    int64_t size;
    int index;
    std::function<void()> prepare;
    std::string said;
    size_t requests;
    // What the temporary file holds afterwards.
    std::string written;
    std::optional<std::string> rev{};
    bool cancel = false;
  };
  // Only the code, since the recorder drops the message of a transport error.
  const std::string lost = "failed " + std::to_string(platform::NSURLErrorNetworkConnectionLost);
  // The request count shows the retry rule: one request means the reply was final, and four is the
  // limit, the first try plus three retries. Two dropped connections therefore give three requests
  // and "done", while four dropped ones use up the tries and leave the error. Replies such as 403,
  // 404 and 416 end the block at once, but a 500 or 503 is asked again.
  const std::vector<Case> cases = {
      {"a 206 of the block's length is written", "/Documents/data.bin", kFileSize, 0, {}, "done", 1,
       content_.substr(0, kBlock)},
      {"a 200 to a request covering the whole file is written", "/Documents/small.bin", 100, 0, {},
       "done", 1, small},
      {"a 200 to one block of a larger file is not", "/Documents/whole.bin", kFileSize, 0, {},
       "failed 200", 1, ""},
      {"a missing file fails with the server's message", "/Documents/none.bin", kFileSize, 0, {},
       "failed 404 /Documents/none.bin", 1, ""},
      {"a 403 with a JSON error keeps its message", "/Documents/data.bin", kFileSize, 0,
       [&] { server().injectFault(dataPath, RefFault::withStatus(403, RefFault::Body::ServiceError)); },
       "failed 403 Server error", 1, ""},
      {"a range past the end is a 416", "/Documents/data.bin", 4 * kBlock, 3, {}, "failed 416", 1,
       ""},
      {"a 500 page is not block data: asked again after a pause", "/Documents/data.bin", kFileSize, 0,
       [&] { server().injectFault(dataPath, RefFault::withStatus(500, RefFault::Body::NotJSON)); },
       "done", 2, content_.substr(0, kBlock)},
      {"a 503 is asked again after its Retry-After", "/Documents/data.bin", kFileSize, 0,
       [&] { server().injectFault(dataPath, RefFault::withStatusAndHeader(503, "Retry-After", "1")); },
       "done", 2, content_.substr(0, kBlock)},
      {"a server failing four times in a row ends the block", "/Documents/data.bin", kFileSize, 0,
       [&] { server().injectFault(dataPath, RefFault::withStatusAndHeader(503, "Retry-After", "0"), 4); },
       "failed 503", 4, ""},
      {"a 206 of another range is not written and is asked again", "/Documents/data.bin", kFileSize,
       0, [&] { server().injectFault(dataPath, RefFault::shiftingRange(kBlock)); }, "done", 2,
       content_.substr(0, kBlock)},
      {"a short 206 without its range is never the block", "/Documents/short.bin", kFileSize, 0, {},
       "failed 10000 The server sent another part of the file", 4, ""},
      {"a revision the file no longer has is refused", "/Documents/data.bin", kFileSize, 0, {},
       "failed 404 stale", 1, "", "stale"},
      {"a dropped connection is tried again", "/Documents/data.bin", kFileSize, 0,
       [&] { server().injectFault(dataPath, RefFault::dropped(), 2); }, "done", 3,
       content_.substr(0, kBlock)},
      {"a body cut short is tried again", "/Documents/data.bin", kFileSize, 0,
       [&] { server().injectFault(dataPath, RefFault::withBody(RefFault::Body::Truncated)); }, "done",
       2, content_.substr(0, kBlock)},
      {"after three retries the transport error ends the block", "/Documents/data.bin", kFileSize,
       0, [&] { server().injectFault(dataPath, RefFault::dropped(), 4); }, lost, 4, ""},
      {"a cancel ends the block at once, untried", "/Documents/data.bin", kFileSize, 0,
       [&] { server().injectFault(dataPath, RefFault::delayedBy(std::chrono::seconds(5))); },
       "failed " + std::to_string(platform::NSURLErrorCancelled), 1, "", std::nullopt, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may leave a fault unused, and it would then strike the next case; old log entries
    // would spoil the request count.
    server().clearFaults();
    server().clearRequests();
    recorder_ = std::make_shared<Recorder>();
    auto fields = download(c.path, c.size);
    if (c.rev) fields.rev = *c.rev;
    auto info = QKTaskInfo::withFields(fields);
    // Removes what an earlier case may have written at this path, so the content checked below
    // comes from this case alone.
    fs::remove(*info->temporaryDownloadPath());
    if (c.prepare) c.prepare();
    std::function<void(QKTaskOperation&)> meanwhile;
    if (c.cancel) {
      meanwhile = [&](QKTaskOperation& operation) {
        // Waits until the server has logged the request, so the cancel meets a block in flight.
        // Cancelling sooner could leave no request at all, and the case expects one.
        ASSERT_TRUE(qktest::pumpUntil([&] { return requestsTo(kDownloadRoute) > 0; }));
        operation.cancelTask();
      };
    }
    runDownload(info, c.index, meanwhile);
    EXPECT_EQ(recorder_->said(), c.said);
    EXPECT_EQ(requestsTo(kDownloadRoute), c.requests);
    EXPECT_EQ(temporaryContent(info), c.written);
    // A block that failed or was cancelled must not have moved the count, even if part of a body
    // had arrived.
    EXPECT_EQ(info->snapshot().total_transferred_bytes, static_cast<int64_t>(c.written.size()));
  }
}

// Here only the cancel flag is set and the task itself runs on, so the reply does arrive. The
// setup of runDownload is repeated by hand because that helper waits for an end, and none comes
// here.
TEST_P(TaskOperationTest, APausedBlockChangesNothing) {
  const std::string dataPath = std::string(kDownloadRoute) + "/Documents/data.bin";
  // The delay leaves time to set the flag between the request being logged and the reply coming
  // back.
  server().injectFault(dataPath, RefFault::delayedBy(std::chrono::milliseconds(200)));
  auto info = QKTaskInfo::withFields(download("/Documents/data.bin", kFileSize));
  ASSERT_FALSE(QKTaskHelper::createFile(info->snapshot()));
  operation_ = QKTaskOperation::initWithTaskInfo(info, 0, param_);
  operation_->setOperationDelegate(recorder_);
  operation_->start();
  ASSERT_TRUE(qktest::pumpUntil([&] { return requestsTo(kDownloadRoute) > 0; }));
  operation_->setIsCancelState(true);
  // The reply comes and is dropped.
  auto task = operation_->downloadSessionTask();
  // With no end to wait for, the session task's own state tells when the reply is in.
  ASSERT_TRUE(task);
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return task->state() == platform::NSURLSessionTask::State::Completed; }));
  // Lets handlers already queued run first; otherwise a completion still waiting its turn would
  // escape the check for zero ends.
  qktest::pumpUntilIdle();
  EXPECT_EQ(recorder_->ends(), 0);
  // Empty, not "(missing)": the file was created before the start and nothing was written to it.
  EXPECT_EQ(temporaryContent(info), "");
  EXPECT_EQ(info->snapshot().total_transferred_bytes, 0);
}

// Takes a file of no bytes from its single block to its final place, with no request made by the
// block.
TEST_P(TaskOperationTest, AnEmptyFileLandsWithoutABlockRequest) {
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/empty.txt", ""));
  server().clearRequests();
  auto fields = download("/Documents/empty.txt", 0);
  // Zero bytes still make one unfinished block, so there is something to run and to mark as
  // finished.
  ASSERT_EQ(fields.fileBits, std::vector<bool>{false});
  auto info = QKTaskInfo::withFields(fields);
  runDownload(info, 0);
  EXPECT_EQ(recorder_->said(), "done");
  EXPECT_EQ(server().requestCount(), 0u);
  // The test marks the block itself, as the operation reports its end but this step sets the
  // state. It is the only block, so the whole task becomes finished, and the rename follows.
  QKTaskHelper::setBlockFinishState(*info, 0, std::nullopt);
  EXPECT_EQ(info->task_state(), kQKTaskStateFinished);
  ASSERT_FALSE(QKTaskHelper::downloadFinishRename(info->snapshot()));
  // A missing file would read as no value and differ from the empty string, so this also proves
  // that the file exists.
  EXPECT_EQ(qktest::readFile(*info->realDonwloadPath()), "");

  // What the block spares itself: the server refuses any range of it.
  auto request = facade_->getNewSeverApi()->getdownloadFileRequest(
      {.file = {.path = "/Documents/empty.txt", .pathType = "ent"}, .fileOffset = 0, .size = kBlock});
  // Stays 0 if no response comes, so a transport failure can't pass for the expected 416. The
  // handler writes to these locals by reference, hence the wait before the test may end.
  long status = 0;
  bool done = false;
  platform::NSURLSession::sharedSession()
      ->dataTaskWithRequest(request, [&](std::vector<uint8_t>, const auto& response, const auto&) {
        status = response ? static_cast<long>(response->statusCode()) : 0;
        done = true;
      })
      ->resume();
  ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  EXPECT_EQ(status, 416);
}

// An entry takes two steps: a POST to the lookup address returns the download address, then a
// ranged GET fetches the block from there.
TEST_P(TaskOperationTest, AnArchiveEntryComesFromItsLookedUpAddressOnTheSessionsHost) {
  if (!isPrivate()) GTEST_SKIP() << "archive entries of the private edition";
  const std::string lookup = "/v2/extract/lookup";
  server().route("POST", lookup, [&](const httplib::Request&, httplib::Response& response) {
    response.set_content(Json{{"dlInfo", {{{"dl_url", server().url("/raw/entry.bin")}}}}}.dump(),
                         "application/json");
  });
  // The HTTP library cuts the asked range out of the content.
  server().route("GET", "/raw/entry.bin", [&](const httplib::Request&, httplib::Response& response) {
    response.status = 206;
    response.set_content(content_, "application/octet-stream");
  });
  struct Case {
    const char* name;
    std::string address;
    std::string said;
    size_t lookups;
  };
  // The second address keeps the port and the path and changes only the host, so a check of those
  // parts alone would let it through. Zero lookups means that the password wasn't sent there
  // either.
  const std::vector<Case> cases = {
      {"on the session's host", server().url(lookup + "?neid=5&S=from-the-address"), "done", 1},
      {"elsewhere: never asked", "http://127.0.0.2:" + std::to_string(server().port()) + lookup +
                                     "?neid=5",
       "failed 10000 Transmission error", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearRequests();
    recorder_ = std::make_shared<Recorder>();
    auto fields = download("/Documents/data.bin", kFileSize);
    fields.extractDownloadUrlString = c.address;
    fields.extractDownloadPassword = "secret";
    auto info = QKTaskInfo::withFields(fields);
    fs::remove(*info->temporaryDownloadPath());
    runDownload(info, 1);
    EXPECT_EQ(recorder_->said(), c.said);
    auto asked = server().requestsTo(lookup);
    ASSERT_EQ(asked.size(), c.lookups);
    // The refused address made no request, so there is nothing further to compare.
    if (asked.empty()) continue;
    EXPECT_EQ(asked[0].parameter("neid"), "5");
    // Looks at all values of the parameter, so the one from the address would be caught even if it
    // were sent beside another.
    for (const auto& value : asked[0].parameterValues("S")) EXPECT_NE(value, "from-the-address");
    // The password travels encrypted, so the server's decryption is applied before comparing it
    // with the one in the fields.
    const auto password = asked[0].parameter("password");
    ASSERT_TRUE(password);
    EXPECT_EQ(server().decryptPassword(*password), "secret");
    EXPECT_EQ(server().requestsTo("/raw/entry.bin").at(0).header("Range"), "bytes=1024-2047");
    EXPECT_EQ(temporaryContent(info).substr(kBlock), content_.substr(kBlock, kBlock));
  }
}

// The fields start as an ordinary download with a path and a revision, and one address is then
// added. That address must win: the usual download route gets no request.
TEST_P(TaskOperationTest, APublicShareLinkOrPackageEntryIsFetchedFromItsAddress) {
  if (isPrivate()) GTEST_SKIP() << "share links and package entries of the public edition";
  // The HTTP library cuts the asked range out of the content.
  server().route("GET", "/raw/entry.bin", [&](const httplib::Request&, httplib::Response& response) {
    response.status = 206;
    response.set_content(content_, "application/octet-stream");
  });
  struct Case {
    const char* name;
    std::function<void(QKTaskInfoFields&)> address;
    RefRequest::Pairs query;
  };
  // The share link has a bare space in its query, which must arrive as the value "a b", and with a
  // file hash set a "confirm" parameter is added. The package address has no such additions and
  // arrives with just its own parameter.
  const std::vector<Case> cases = {
      {"a share link, encoded for a file with a hash",
       [&](QKTaskInfoFields& f) {
         f.deliveryDownloadUrl = server().url("/raw/entry.bin?name=a b");
         f.fileHash = "h1";
       },
       {{"name", "a b"}, {"confirm", "yes"}}},
      {"a package entry, as it is",
       [&](QKTaskInfoFields& f) { f.pkgExtractUrl = server().url("/raw/entry.bin?pkg=7"); },
       {{"pkg", "7"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearRequests();
    recorder_ = std::make_shared<Recorder>();
    auto fields = download("/Documents/data.bin", kFileSize);
    c.address(fields);
    auto info = QKTaskInfo::withFields(fields);
    fs::remove(*info->temporaryDownloadPath());
    runDownload(info, 1);
    EXPECT_EQ(recorder_->said(), "done");
    auto sent = server().requestsTo("/raw/entry.bin");
    ASSERT_EQ(sent.size(), 1u);
    // Compares the complete list of parameters, so anything added or lost shows up, not just a
    // wrong value.
    EXPECT_EQ(sent[0].query, c.query);
    EXPECT_EQ(sent[0].header("x-vantorws-range"), "bytes=1024-2047");
    EXPECT_EQ(temporaryContent(info).substr(kBlock), content_.substr(kBlock, kBlock));
    EXPECT_EQ(requestsTo(kDownloadRoute), 0u);
  }
}

// Starts the operation directly, because runDownload would create the very file that has to be
// absent.
TEST_P(TaskOperationTest, ADownloadWithoutItsTemporaryFileFails) {
  auto info = QKTaskInfo::withFields(download("/Documents/data.bin", kFileSize));
  operation_ = QKTaskOperation::initWithTaskInfo(info, 0, param_);
  operation_->setOperationDelegate(recorder_);
  fs::remove(*info->temporaryDownloadPath());
  operation_->start();
  ASSERT_TRUE(qktest::pumpUntil([&] { return recorder_->ends() > 0; }));
  EXPECT_EQ(recorder_->said(), "failed 10004 The local file no longer exists");
  // The block must not make the file itself: one created here would hold this block alone.
  EXPECT_FALSE(fs::exists(*info->temporaryDownloadPath()));
  EXPECT_EQ(info->snapshot().total_transferred_bytes, 0);
}

// Each block runs twice against the same server. The first run finds the hash unknown and sends
// the block; the second finds it held and sends nothing.
TEST_P(TaskOperationTest, UploadsABlockOnlyWhenTheServerLacksIt) {
  const fs::path file = scratch() / "up.bin";
  qktest::writeFile(file, content_);
  auto info = QKTaskInfo::withFields(upload(file.string()));
  // One full block and the one-byte last block: for index 2 the cut starts at 2048 and yields a
  // single byte, so hash and body must cover just that.
  for (int index : {0, 2}) {
    SCOPED_TRACE(index);
    const std::string block = content_.substr(static_cast<size_t>(index * kBlock), kBlock);
    const std::string hash = qktest::refSHA256(block);
    for (int run = 0; run < 2; ++run) {
      SCOPED_TRACE(run == 0 ? "first run" : "second run");
      server().clearRequests();
      recorder_ = std::make_shared<Recorder>();
      runUpload(info, index);
      EXPECT_EQ(recorder_->said(), "done");
      EXPECT_EQ(recorder_->hash(), hash);
      EXPECT_EQ(recorder_->index(), index);
      auto queries = server().requestsTo(kQueryRoute);
      ASSERT_EQ(queries.size(), 1u);
      EXPECT_EQ(queries[0].parameterValues("hashes[]"), std::vector<std::string>{hash});
      auto chunks = server().requestsTo(kChunkRoute);
      // A block the server holds is not sent again, and counts as sent whole.
      ASSERT_EQ(chunks.size(), run == 0 ? 1u : 0u);
      // Holds for both runs, so a task's progress reaches its full size even when blocks are
      // skipped.
      EXPECT_EQ(recorder_->sent(), static_cast<int64_t>(block.size()));
      if (!chunks.empty()) {
        EXPECT_EQ(chunks[0].body, block);
        EXPECT_NE(chunks[0].rawQuery.find("hash=" + hash), std::string::npos);
      }
      EXPECT_TRUE(server().blob("block:" + hash));
    }
  }
}

// With a hasher set, the block is announced under the hasher's hash, while the bytes come from the
// file at the time of sending. If the two disagree, the block must fail and nothing may be stored
// under that hash.
TEST_P(TaskOperationTest, AnUploadBlockTakesItsHashFromTheHasherAheadAndNeverSendsOtherBytes) {
  const fs::path file = scratch() / "up.bin";
  qktest::writeFile(file, content_);
  // What the hasher saw before the file changed under it.
  const fs::path earlier = scratch() / "earlier.bin";
  std::string before = content_;
  // Flipping the lowest bit is sure to change a byte whatever its value. The first and last bytes
  // are changed, so blocks 0 and 2 get other hashes while block 1 stays the same.
  before[0] = static_cast<char>(before[0] ^ 1);
  before[before.size() - 1] = static_cast<char>(before.back() ^ 1);
  qktest::writeFile(earlier, before);
  auto info = QKTaskInfo::withFields(upload(file.string()));
  struct Case {
    const char* name;
    fs::path hashed;
    const std::string* hashedBytes;
    bool sent;
  };
  const Case cases[] = {{"the same bytes", file, &content_, true},
                        {"bytes that changed since", earlier, &before, false}};
  // Index of the last block: (2049 - 1) / 1024 = 2. Subtracting one first keeps a size that is an
  // exact multiple from giving an index too many: 2048 gives 1.
  const int last = static_cast<int>((kFileSize - 1) / kBlock);
  for (const Case& c : cases) {
    for (int index : {0, last}) {
      SCOPED_TRACE(std::string(c.name) + ", block " + std::to_string(index));
      // The hasher's block size has to equal the task's, or its hashes would cover other ranges
      // than the blocks sent.
      auto hasher = std::make_shared<QKBlockHasher>(
          c.hashed.string(), QKBlockHasher::Options{.blockSize = static_cast<uint64_t>(kBlock)});
      const std::string expected =
          qktest::refSHA256(c.hashedBytes->substr(static_cast<size_t>(index * kBlock), kBlock));
      server().clearRequests();
      recorder_ = std::make_shared<Recorder>();
      runUpload(info, index, hasher);
      auto queries = server().requestsTo(kQueryRoute);
      ASSERT_FALSE(queries.empty());
      // Checked in the changed case too: the query must carry the hash of the earlier bytes, which
      // shows that it came from the hasher and not from reading the file again.
      EXPECT_EQ(queries[0].parameterValues("hashes[]"), std::vector<std::string>{expected});
      // The server takes a block only under the hash of its bytes.
      EXPECT_EQ(recorder_->said() == "done", c.sent) << recorder_->said();
      EXPECT_EQ(static_cast<bool>(server().blob("block:" + expected)), c.sent);
    }
  }
}

// An upload block makes two kinds of request, the hash query and the block itself, so both are
// counted for each case.
TEST_P(TaskOperationTest, UploadRepliesAndRetries) {
  const fs::path file = scratch() / "up.bin";
  qktest::writeFile(file, content_);
  const std::string hash = qktest::refSHA256(content_.substr(0, kBlock));
  struct Case {
    const char* name;
    std::string source;
    std::function<void()> prepare;
    std::string said;
    size_t queries;
    size_t chunks;
  };
  const std::string lost = "failed " + std::to_string(platform::NSURLErrorNetworkConnectionLost);
  // The two requests share one allowance of tries. Two dropped queries and one dropped upload are
  // three failures, so three queries and two uploads are made and the block still succeeds; a
  // fourth failure ends it. A reply with status 500 is final here, unlike for a download, and a
  // missing source fails before the query.
  const std::vector<Case> cases = {
      {"a missing source fails without a request", (scratch() / "none.bin").string(), {},
       "failed 10004 The local file no longer exists", 0, 0},
      {"a refused block is not counted as sent", file.string(),
       [&] { server().injectFault(kChunkRoute, RefFault::withStatus(500, RefFault::Body::NotJSON)); },
       "failed 500", 1, 1},
      {"a hash query error reply fails the block", file.string(),
       [&] { server().injectFault(kQueryRoute, RefFault::withStatus(500, RefFault::Body::ServiceError)); },
       "failed 500 Server error", 1, 0},
      {"two query failures and one upload failure leave one more try", file.string(),
       [&] {
         server().injectFault(kQueryRoute, RefFault::dropped(), 2);
         server().injectFault(kChunkRoute, RefFault::dropped(), 1);
       },
       "done", 3, 2},
      {"the fourth failure ends the block", file.string(),
       [&] {
         server().injectFault(kQueryRoute, RefFault::dropped(), 2);
         server().injectFault(kChunkRoute, RefFault::dropped(), 2);
       },
       lost, 3, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh server state: no block held yet.
    server().setBlob("block:" + hash, nullptr);
    server().clearFaults();
    server().clearRequests();
    recorder_ = std::make_shared<Recorder>();
    if (c.prepare) c.prepare();
    runUpload(QKTaskInfo::withFields(upload(c.source)), 0);
    EXPECT_EQ(recorder_->said(), c.said);
    EXPECT_EQ(server().requestsTo(kQueryRoute).size(), c.queries);
    EXPECT_EQ(server().requestsTo(kChunkRoute).size(), c.chunks);
  }
}

// Unlike the paused download, a paused upload does report an end, with the cancelled code. The
// handler is set without a delegate, since only that end matters here.
TEST_P(TaskOperationTest, AnUploadPausedDuringItsHashQuerySendsNoBlock) {
  const fs::path file = scratch() / "up.bin";
  qktest::writeFile(file, content_);
  // Holds the answer back long enough for the pause to fall between the query and the upload that
  // would follow it.
  server().injectFault(kQueryRoute, RefFault::delayedBy(std::chrono::milliseconds(200)));
  operation_ = QKTaskOperation::initWithTaskInfo(QKTaskInfo::withFields(upload(file.string())), 0,
                                                 param_);
  auto recorder = recorder_;
  operation_->setCompletionHandler(
      [recorder](const std::optional<platform::Error>& error, int i,
                 const std::optional<std::string>& hash) { recorder->record(error, i, hash); });
  operation_->start();
  ASSERT_TRUE(qktest::pumpUntil([&] { return requestsTo(kQueryRoute) > 0; }));
  operation_->setIsCancelState(true);
  operation_->cancelTask();
  // The query runs on; its answer ends the block, which the paused
  // scheduler ignores, and no block is sent.
  ASSERT_TRUE(qktest::pumpUntil([&] { return recorder_->ends() > 0; }));
  EXPECT_EQ(recorder_->said(), "failed " + std::to_string(platform::NSURLErrorCancelled));
  // Meaningful only after the end has been reported: before that the query might still be open and
  // an upload yet to come.
  EXPECT_EQ(requestsTo(kChunkRoute), 0u);
}

// A reply that doesn't say which blocks are needed is taken as a need for this one, so the block
// is sent instead of being counted as held.
TEST_P(TaskOperationTest, AHashQueryWithoutNeededBlocksUploadsWithItsUploadId) {
  const fs::path file = scratch() / "up.bin";
  qktest::writeFile(file, content_);
  struct Case {
    const char* name;
    std::string reply;
    std::string uploadId;
    // The server knows no such upload: its refusal fails the block.
    std::string said;
  };
  const std::vector<Case> cases = {
      {"the reply's upload id", R"({"upload_id":"up-x"})", "up-x", "failed 404 up-x"},
      {"an empty one when that is missing too", R"({})", "", "failed 400 upload_id"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearRequests();
    recorder_ = std::make_shared<Recorder>();
    const std::string reply = c.reply;
    // Replaces the query's handler on each pass, with the reply copied into it so that it doesn't
    // depend on the loop's variables.
    server().route("POST", kQueryRoute, [reply](const httplib::Request&, httplib::Response& response) {
      response.set_content(reply, "application/json");
    });
    runUpload(QKTaskInfo::withFields(upload(file.string())), 0);
    auto chunks = server().requestsTo(kChunkRoute);
    ASSERT_EQ(chunks.size(), 1u);
    // Tells an absent parameter from an empty one: the second case requires that the upload id is
    // sent, even with nothing in it.
    std::optional<std::string> sentId;
    for (const auto& [key, value] : chunks[0].query) {
      if (key == "upload_id") sentId = value;
    }
    EXPECT_EQ(sentId, c.uploadId);
    EXPECT_EQ(recorder_->said(), c.said);
  }
}

// Runs each test once per edition; those meant for only one of them skip themselves in the other.
INSTANTIATE_TEST_SUITE_P(Editions, TaskOperationTest,
                         ::testing::Values(RefEdition::Private, RefEdition::Public),
                         [](const auto& info) {
                           // Becomes the end of the test's name, so it must be unique and made of
                           // letters, digits or underscores.
                           return info.param == RefEdition::Private ? "Private" : "Public";
                         });

}  // namespace
