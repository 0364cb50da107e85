/*
 * Runs folder downloads through QKTransferManager against a reference server, then exercises
 * QKTransferTask's static helpers on hand-built data. The parameterized tests run for both
 * editions, though some skip one; the plain ones need no server. A typical test fills the server's
 * "files" or "packages" state, adds a request, pumps the run loop until the record is finished or
 * failed, then compares child records, landed files and the requests the server saw. Manager
 * lists, stored records and download directories outlive a single test, so the fixture clears them
 * before and after each one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "platform/foundation/AppDirectories.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "foundation/util/QKUtil.h"
#include "testing/Edition.h"
#include "testing/Files.h"
#include "testing/Threads.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "transfer/engine/EngineConfig.h"
#include "transfer/engine/QKDownloadTableOperation.h"
#include "transfer/engine/QKTaskHelper.h"
#include "transfer/engine/QKTaskOperation.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransferOperation.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transfer/engine/QKTransferTask.h"
#include "transport/Entry.h"
#include "transport/HttpResponse.h"

namespace transfer_folder_test {

namespace fs = std::filesystem;
using qktest::RefEdition;
using qktest::RefFault;

// A server path is appended straight to either prefix, so a fault or a request query can name one
// file: kDownloadRoute + "/Documents/F/a.bin" concerns that file's bytes and nothing else.
constexpr const char* kDownloadRoute = "/v2/dl_router/datahalvex";
constexpr const char* kListingRoute = "/v2/metadata/datahalvex";

// The same size and seed give the same bytes on every run, and different seeds give different
// content. Each character keeps the low bits of one generator value, so the text is binary and may
// hold zero bytes; compare it as a whole std::string, not as a C string.
std::string randomText(size_t size, unsigned seed) {
  std::mt19937 generator(seed);
  std::string text(size, '\0');
  for (auto& c : text) c = static_cast<char>(generator());
  return text;
}

// Ties the tests to one server and session per run. Its helpers build trees on the server, start
// folder downloads, wait for them by pumping the run loop and read back what the manager recorded.
class TransferFolderTest : public qktest::FacadeWireTest {
 protected:
  // Order matters here. The base class comes first because server() and session_ are used right
  // after it. Records are wiped before setNetworkParamForAll, since that call brings the lists
  // back from the store and would otherwise revive an earlier test's transfers.
  void SetUp() override {
    FacadeWireTest::SetUp();
    param_ = NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id);
    forgetStoredRecords();
    fs::remove_all(platform::AppDirectories::home() / "Documents/File");
    fs::remove_all(QKTaskHelper::temporaryFolder());
    QKTransferManager::setNetworkParamForAll(param_);
  }
  // Transfers are deleted while the server still runs, then the store is drained so that writes
  // already queued land before the wipe; a late write could otherwise put a record back for the
  // next test. The base class goes last.
  void TearDown() override {
    // The direction is passed as a plain integer, 0 through 4, one deletion for each value.
    for (int direction = 0; direction < 5; ++direction) QKTransferManager::deleteAllTransfer(direction);
    drainStore();
    forgetStoredRecords();
    fs::remove_all(platform::AppDirectories::home() / "Documents/File");
    fs::remove_all(QKTaskHelper::temporaryFolder());
    FacadeWireTest::TearDown();
  }

  // Records are kept per owner, so one deletion with kMethodAll is not enough: the store's current
  // owner and the guest owner each need their own.
  static void forgetStoredRecords() {
    QKDBOperationParams all;
    all.method = QKDBOperationParams::kMethodAll;
    for (const auto& owner : {QKTransferOperation::storeOwner(), QKDownloadTableOperation::guestOwner()}) {
      EXPECT_TRUE(QKDownloadTableOperation::shardDownloadTable()->deleteData(all, owner));
    }
  }

  // Waits for store work queued earlier. A zero-delay block takes its turn on the store's queue
  // and then hops to the main queue, which pumpUntil is running, so the flag is set on the pumping
  // side and not from the store's queue.
  static void drainStore() {
    bool drained = false;
    QKDownloadTableOperation::shardDownloadTable()->queue()->after(std::chrono::milliseconds(0), [&drained] {
      platform::DispatchQueue::main().async([&drained] { drained = true; });
    });
    EXPECT_TRUE(qktest::pumpUntil([&] { return drained; }));
  }

  // Adds or replaces a folder entry in the server's "files" state. The neid is built from the
  // path, so two folders cannot share one. Parents are not created, which is why makeTree names
  // /Documents/F before its sub-folders. The empty JSON is just the return value updateState's
  // callback has to give.
  void makeFolder(const std::string& path) {
    server().updateState("files", [&](nlohmann::json& files) {
      files[path] = {{"neid", "dir-" + path}, {"is_dir", true}, {"bytes", 0}};
      return nlohmann::json();
    });
  }

  // /Documents/F: a.bin, an empty folder b-empty, c-sub with d.bin and e.bin.
  std::map<std::string, std::string> makeTree(size_t size = 3000) {
    makeFolder("/Documents/F");
    makeFolder("/Documents/F/b-empty");
    makeFolder("/Documents/F/c-sub");
    std::map<std::string, std::string> contents;
    // The seed rises with each file (1, 2, 3), so the files are equal in size but differ in
    // content, and bytes landing under the wrong name are noticed.
    unsigned seed = 1;
    for (const char* path : {"/Documents/F/a.bin", "/Documents/F/c-sub/d.bin", "/Documents/F/c-sub/e.bin"}) {
      contents[path] = randomText(size, seed++);
      EXPECT_TRUE(qktest::refStoreFile(server(), path, contents[path]));
    }
    return contents;
  }

  // Requests a folder by its server path and returns the new task's id. The size stands for what a
  // listing would have said about the folder; it matters when the listing comes back empty, where
  // 0 ends as finished and 500 as failed.
  static std::string downloadFolder(const std::string& path, int64_t size = 0) {
    QKTransferInfo request;
    request.direction = kQKTransferDirectionDownload;
    request.path = path;
    request.downloadPath = path;
    request.path_type = "ent";
    request.isDir = true;
    request.fileSize = size;
    return QKTransferManager::addFile(request);
  }

  // Gives -1 for a task the manager does not know, a value that matches neither end state, so
  // waitForEnd keeps pumping for such an id until its time runs out.
  static int32_t state(const std::string& taskId) {
    auto info = QKTransferManager::getTaskInfo(taskId);
    return info ? info->task_state() : -1;
  }

  // Pumps for up to 60 seconds until the task is finished or failed. A timeout is not reported
  // here: the state at that moment is returned, so the caller's comparison fails and shows where
  // the task got stuck.
  static int32_t waitForEnd(const std::string& taskId) {
    qktest::pumpUntil(
        [&] {
          const int32_t now = state(taskId);
          return now == kQKTaskStateFinished || now == kQKTaskStateFailed;
        },
        std::chrono::milliseconds(60000));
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

  // The files of all folders share one manager list under the FolderFile direction, so they are
  // picked out by parentTaskId. List order is kept, which the listing-order test relies on. The
  // results are snapshots: call again to see later progress.
  static std::vector<QKTaskInfoFields> children(const std::string& folderId) {
    std::vector<QKTaskInfoFields> found;
    for (const auto& info : QKTransferManager::getTranferList(kQKTransferDirectionFolderFile)) {
      auto fields = info->snapshot();
      if (fields.parentTaskId == folderId) found.push_back(fields);
    }
    return found;
  }

  // Maps a server path to its place on disk for path type "ent": "/Documents/F/a.bin" becomes
  // home/Documents/File/ent/Documents/F/a.bin. relative_path() drops the leading slash; joining an
  // absolute path would discard everything to its left.
  static fs::path landed(const std::string& serverPath) {
    return platform::AppDirectories::home() / "Documents/File/ent" / fs::path(serverPath).relative_path();
  }

  // Kept by the fixture because the restart test hands the same parameters to the manager a second
  // time.
  std::shared_ptr<NetworkParam> param_;
};

// Covers the plain success case: child order, content on disk, the empty sub-folder, byte totals
// and the announcements heard along the way.
TEST_P(TransferFolderTest, AFolderBecomesOneFileTransferPerFileInListingOrderAndEnds) {
  const auto contents = makeTree();
  // Every announcement of the folder's record.
  std::vector<QKTaskInfoFields> heard;
  // Declared before the observer because the lambda compares against it. It stays empty until
  // addFile returns, so announcements sent during that call match no task and are not recorded.
  std::string id;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, kQKTransportChangedNotification, [&](const platform::NSNotification& n) {
        auto found = n.userInfo.find(kQKTransportChangedTaskInfoKey);
        auto info = found == n.userInfo.end() ? nullptr : std::dynamic_pointer_cast<QKTaskInfo>(found->second.object());
        // The notification is shared by all tasks, and its object may be missing or of another
        // type; the null check and the id comparison leave just this folder's announcements.
        if (info && info->taskId() == id) heard.push_back(info->snapshot());
      });
  id = downloadFolder("/Documents/F");
  ASSERT_FALSE(id.empty());
  EXPECT_EQ(waitForEnd(id), kQKTaskStateFinished);
  // The record can reach its end state before the matching notification is delivered, so the last
  // announcement needs a wait of its own.
  EXPECT_TRUE(qktest::pumpUntil([&] { return !heard.empty() && heard.back().task_state == kQKTaskStateFinished; }));
  // The observer's lambda holds references to heard and id, which are locals, so it is removed
  // before the test ends.
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);

  const auto files = children(id);
  std::vector<std::string> paths;
  for (const auto& f : files) {
    paths.push_back(f.path);
    EXPECT_EQ(f.direction, kQKTransferDirectionFolderFile);
    EXPECT_EQ(f.task_state, kQKTaskStateFinished) << f.path;
  }
  // The listing's order (the server lists newest first, names falling),
  // a sub-folder's files where the sub-folder stands.
  EXPECT_EQ(paths, (std::vector<std::string>{"/Documents/F/c-sub/e.bin", "/Documents/F/c-sub/d.bin",
                                             "/Documents/F/a.bin"}));
  for (const auto& [path, content] : contents) EXPECT_EQ(qktest::readFile(landed(path)), content) << path;
  EXPECT_TRUE(fs::is_directory(landed("/Documents/F/b-empty")));

  // The folder's bytes are its files' totals, each counted once however
  // many reports it sent; its last announcement says it ended.
  const auto folder = QKTransferManager::getTaskInfo(id)->snapshot();
  // Three files of 3000 bytes make 9000. The request was added with size 0, so fileSize too had to
  // be worked out from the files.
  EXPECT_EQ(folder.total_transferred_bytes, 9000);
  EXPECT_EQ(folder.fileSize, 9000);
  EXPECT_FALSE(folder.inComplete);
  // Checks the running totals as well as the last one: a file counted twice would push some
  // announcement above 9000 even if the final figure were right.
  for (const auto& each : heard) EXPECT_LE(each.total_transferred_bytes, 9000);
}

// The files go in the order e.bin, d.bin, a.bin, and d.bin is the one refused. That a.bin still
// finishes shows that the walk goes on past a failure and that the folder's error waits for the
// end.
TEST_P(TransferFolderTest, AFailedFileEndsTheFolderInErrorOnceEveryFileHasEnded) {
  makeTree();
  // The middle file is refused every time it is asked for.
  server().injectFault(std::string(kDownloadRoute) + "/Documents/F/c-sub/d.bin", RefFault::withStatus(403), 20);
  const std::string id = downloadFolder("/Documents/F");
  ASSERT_EQ(waitForEnd(id), kQKTaskStateFailed);
  const auto folder = QKTransferManager::getTaskInfo(id)->snapshot();
  EXPECT_TRUE(folder.inComplete) << "kept, though a file after it finished";
  // An ASSERT, because the next line dereferences the error.
  ASSERT_TRUE(folder.transmissionError);
  EXPECT_EQ(folder.transmissionError->code(), QKTransmissionError::kTransmissionFailed);
  std::map<std::string, int32_t> states;
  // Keyed by path, so a file with no record reads as 0 below and fails its comparison instead of
  // going unnoticed.
  for (const auto& f : children(id)) states[f.path] = f.task_state;
  EXPECT_EQ(states["/Documents/F/a.bin"], kQKTaskStateFinished);
  EXPECT_EQ(states["/Documents/F/c-sub/d.bin"], kQKTaskStateFailed);
  EXPECT_EQ(states["/Documents/F/c-sub/e.bin"], kQKTaskStateFinished);
}

TEST_P(TransferFolderTest, ListingsThatFailOrSayNothingEndTheFolder) {
  // One row per way a listing can end the folder. The size is what the request claims, and
  // faultyRoute, when set, names the listing address that answers with an error.
  struct Case {
    const char* name;
    std::string folder;
    int64_t size;
    std::optional<std::string> faultyRoute;
    int32_t state;
  };
  makeFolder("/Documents/Empty");
  makeTree();
  const std::vector<Case> cases = {
      {"an empty folder of size 0 is done", "/Documents/Empty", 0, std::nullopt, kQKTaskStateFinished},
      {"an empty listing of a folder holding bytes", "/Documents/Empty", 500, std::nullopt, kQKTaskStateFailed},
      {"the top listing fails", "/Documents/F", 0, std::string(kListingRoute) + "/Documents/F", kQKTaskStateFailed},
      {"a sub-folder's listing fails", "/Documents/F", 0, std::string(kListingRoute) + "/Documents/F/c-sub",
       kQKTaskStateFailed},
      {"a folder that is not there", "/Documents/None", 0, std::nullopt, kQKTaskStateFailed},
  };
  // The first two rows ask for the same empty folder and differ only in the claimed size: 0 agrees
  // with an empty listing, while 500 contradicts it and must fail.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A fault is injected for five requests and a case may use fewer, so what is left over has to
    // go before the next case lists the same folder.
    server().clearFaults();
    if (c.faultyRoute) server().injectFault(*c.faultyRoute, RefFault::withStatus(500, RefFault::Body::ServiceError), 5);
    const std::string id = downloadFolder(c.folder, c.size);
    EXPECT_EQ(waitForEnd(id), c.state);
    if (c.state == kQKTaskStateFinished) {
      // Even without any file to fetch, the folder itself must exist on disk.
      EXPECT_TRUE(fs::is_directory(landed(c.folder)));
      EXPECT_TRUE(children(id).empty());
    }
    // Several rows use the same path, so each task is removed before the next row adds its own.
    QKTransferManager::deleteTransfer(id, true);
  }
}

// Stops a folder when its first file is done and its second is under way, reloads the manager from
// the store and resumes. Task ids and the server's request log tell a resumed file from one
// started afresh.
TEST_P(TransferFolderTest, AfterARestartUnfinishedFilesResumeAndFinishedOnesEndAtOnce) {
  makeTree(20000);
  // The second file hangs, so that the folder is stopped between files.
  server().injectFault(std::string(kDownloadRoute) + "/Documents/F/c-sub/d.bin",
                       RefFault::delayedBy(std::chrono::seconds(30)), 1);
  const std::string id = downloadFolder("/Documents/F");
  // Waits for e.bin, first in listing order, so that one finished and one unfinished file exist at
  // the moment of the pause.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] {
        for (const auto& f : children(id)) {
          if (f.path == "/Documents/F/c-sub/e.bin" && f.task_state == kQKTaskStateFinished) return true;
        }
        return false;
      },
      std::chrono::milliseconds(30000)));
  // Stopped while the second file's block is under way.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return !server().requestsTo(std::string(kDownloadRoute) + "/Documents/F/c-sub/d.bin").empty(); }));
  QKTransferManager::pauseTransfer(id);
  // The pause must be written out before the lists are read back, or the reload could see the
  // states from before it.
  drainStore();

  // A fresh launch: every list comes back from the store, paused.
  QKTransferManager::setNetworkParamForAll(param_);
  EXPECT_EQ(state(id), kQKTaskStatePaused);
  std::map<std::string, std::string> idsBefore;
  for (const auto& f : children(id)) {
    EXPECT_NE(f.task_state, kQKTaskStateRunning) << f.path;
    idsBefore[f.path] = f.taskId;
  }
  // Without this check a missing d.bin would read as an empty id both here and after the resume,
  // and the comparison of the two ids would pass on nothing.
  ASSERT_EQ(idsBefore.count("/Documents/F/c-sub/d.bin"), 1u);
  // Empties the request log so that the checks at the end see just what the resumed run asks for;
  // e.bin's first fetch would otherwise still be listed.
  server().clearRequests();
  // The delay was injected for a single request, already used up by the stopped attempt, so d.bin
  // is served without it this time.
  QKTransferManager::resumeTransfer(id);
  ASSERT_EQ(waitForEnd(id), kQKTaskStateFinished);

  const auto files = children(id);
  ASSERT_EQ(files.size(), 3u);
  for (const auto& f : files) EXPECT_EQ(f.task_state, kQKTaskStateFinished) << f.path;
  std::map<std::string, std::string> idsAfter;
  for (const auto& f : files) idsAfter[f.path] = f.taskId;
  // The unfinished file went on as the same transfer; the finished one was
  // not fetched again.
  EXPECT_EQ(idsAfter["/Documents/F/c-sub/d.bin"], idsBefore["/Documents/F/c-sub/d.bin"]);
  EXPECT_TRUE(server().requestsTo(std::string(kDownloadRoute) + "/Documents/F/c-sub/e.bin").empty());
  EXPECT_FALSE(server().requestsTo(std::string(kDownloadRoute) + "/Documents/F/c-sub/d.bin").empty());
}

// The first file in listing order is held back by 30 seconds, so the folder is certain to be still
// busy when it is paused.
TEST_P(TransferFolderTest, PausingTheFolderStopsItsFiles) {
  makeTree(20000);
  server().injectFault(std::string(kDownloadRoute) + "/Documents/F/c-sub/e.bin",
                       RefFault::delayedBy(std::chrono::seconds(30)), 1);
  const std::string id = downloadFolder("/Documents/F");
  // All three child records exist although the first file has not ended: they are made from the
  // listing and not one by one as files complete.
  ASSERT_TRUE(qktest::pumpUntil([&] { return children(id).size() == 3; }, std::chrono::milliseconds(30000)));
  QKTransferManager::pauseTransfer(id);
  // Checked without pumping in between, so the pause has to show in the records by the time
  // pauseTransfer returns.
  EXPECT_EQ(state(id), kQKTaskStatePaused);
  for (const auto& f : children(id)) EXPECT_NE(f.task_state, kQKTaskStateRunning) << f.path;
  // Gives late callbacks a chance to arrive. A file that had kept running behind its paused record
  // could finish in this time and be caught by the next line.
  qktest::pumpFor(std::chrono::milliseconds(100));
  for (const auto& f : children(id)) EXPECT_NE(f.task_state, kQKTaskStateFinished) << f.path;
}

// Calls fetchSubfiles directly and looks at the request that went out. The listed address carries
// its own S and limit=5, so the test can tell pairs that are replaced from pairs, such as neid,
// that are passed on.
TEST_P(TransferFolderTest, AnArchiveListingGoesToTheSessionHostWithTheLimitAndTheEncryptedPassword) {
  if (GetParam() != RefEdition::Private) GTEST_SKIP() << "the private edition's archive listing";
  auto folder = QKTaskInfo::withFields([&] {
    QKTaskInfoFields f;
    f.isDir = true;
    f.direction = kQKTransferDirectionDownload;
    f.path = "/Documents/pack";
    f.path_type = "extract";
    f.extractDownloadUrlString = server().baseURL() + "/v2/pkg/task/create/meta?S=session-text&limit=5&neid=9";
    return f;
  }());
  auto task = QKTransferTask::initDownloadTask(folder);
  // The call is run under a time limit so that a request that hangs fails the test after 20
  // seconds. Its result is dropped because only the request that was sent matters here.
  ASSERT_TRUE(qktest::finishWithin(std::chrono::seconds(20), {[&] { (void)task->fetchSubfiles(folder, "pa ss&x"); }}));
  auto sent = server().lastRequest();
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->method, "POST");
  EXPECT_EQ(sent->parameter("limit"), "1000");
  // The session goes as the client's own; the address's is dropped.
  EXPECT_NE(sent->parameter("S"), "session-text");
  EXPECT_EQ(sent->parameter("neid"), "9");
  // Asserted first because the next line dereferences the optional.
  ASSERT_TRUE(sent->parameter("password"));
  // Shows that the plain password did not go out, without fixing which text takes its place.
  EXPECT_NE(*sent->parameter("password"), "pa ss&x");

  // Elsewhere nothing is sent.
  server().clearRequests();
  // The path stays the same and only the host changes, so the host alone decides that the listing
  // is not asked for; the call gives an empty result and the server's log stays empty.
  folder->update([](QKTaskInfoFields& f) { f.extractDownloadUrlString = "http://198.51.100.7/v2/pkg/task/create/meta"; });
  ASSERT_TRUE(qktest::finishWithin(std::chrono::seconds(20), {[&] {
                                     EXPECT_FALSE(task->fetchSubfiles(folder, ""));
                                   }}));
  EXPECT_TRUE(server().requests().empty());
}

// Walks an archive with a file at its root, a sub-folder holding another file, and a zero-byte
// file. The request names the archive by neid=arch-1 inside the listing address, which matches the
// package set up on the server.
TEST_P(TransferFolderTest, AnArchiveFolderDownloadsItsFilesAndSkipsEmptyOnes) {
  if (GetParam() != RefEdition::Private) GTEST_SKIP() << "the private edition's archive walk";
  const std::string a = randomText(5000, 31);
  const std::string b = randomText(7000, 32);
  server().setState("packages",
                    {{"pk1",
                      {{"neid", "arch-1"},
                       {"entries", nlohmann::json::array({
                                       {{"id", "e1"}, {"path", "/a.bin"}, {"is_dir", false}, {"bytes", a.size()},
                                        {"content", a}},
                                       {{"id", "e2"}, {"path", "/sub"}, {"is_dir", true}, {"bytes", 0}},
                                       {{"id", "e3"}, {"path", "/sub/b.bin"}, {"is_dir", false}, {"bytes", b.size()},
                                        {"content", b}},
                                       {{"id", "e4"}, {"path", "/zero.bin"}, {"is_dir", false}, {"bytes", 0},
                                        {"content", ""}},
                                   })}}}});
  QKTransferInfo request;
  request.direction = kQKTransferDirectionDownload;
  request.isDir = true;
  request.path = "/Documents/pack";
  request.downloadPath = request.path;
  request.path_type = "extract";
  request.extractDownloadUrlString =
      server().baseURL() +
      "/v2/pkg/task/create/meta?neid=arch-1&nsid=1&path_type=ent&order_by=name&offset=0&limit=50&sort=asc"
      "&S=listed-session&dir_path=/";
  const std::string id = QKTransferManager::addFile(request);
  ASSERT_EQ(waitForEnd(id), kQKTaskStateFinished);
  std::map<std::string, int32_t> states;
  for (const auto& f : children(id)) states[f.path] = f.task_state;
  // Comparing the whole map also proves what is absent: neither the sub-folder nor zero.bin has a
  // child record. Entry paths gain the folder's path, so "/sub/b.bin" becomes
  // "/Documents/pack/sub/b.bin".
  EXPECT_EQ(states, (std::map<std::string, int32_t>{{"/Documents/pack/a.bin", kQKTaskStateFinished},
                                                    {"/Documents/pack/sub/b.bin", kQKTaskStateFinished}}));
  // Path type "extract" has a directory of its own, so landed(), which is fixed to "ent", does not
  // fit here.
  const fs::path root = platform::AppDirectories::home() / "Documents/File/extract/Documents/pack";
  EXPECT_EQ(qktest::readFile(root / "a.bin"), a);
  EXPECT_EQ(qktest::readFile(root / "sub/b.bin"), b);
  // No size was given in the request; 5000 + 7000 = 12000 comes from the files that were fetched.
  EXPECT_EQ(QKTransferManager::getTaskInfo(id)->snapshot().fileSize, static_cast<int64_t>(a.size() + b.size()));
  // The session pair of the listed addresses never goes back.
  for (const auto& sent : server().requests()) {
    // Checks the content requests as well as the listings, since both go to addresses under
    // /v2/pkg/.
    if (sent.path.starts_with("/v2/pkg/")) EXPECT_NE(sent.parameter("S"), "listed-session") << sent.path;
  }
  fs::remove_all(platform::AppDirectories::home() / "Documents/File/extract");
}

// The file exists and holds bytes, so its access mask alone makes the task fail. The distinct
// error code and the empty download log show that it stopped at the lookup and not at a refused
// fetch.
TEST_P(TransferFolderTest, ADownloadTheSizeLookupRefusesFailsWithoutFetchingBytes) {
  makeFolder("/Documents/R");
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/R/no.bin", "secret bytes"));
  // A mask without the download right.
  server().updateState("files", [](nlohmann::json& files) {
    files["/Documents/R/no.bin"]["access_mode"] = 0;
    return nlohmann::json();
  });
  QKTransferInfo request;
  request.direction = kQKTransferDirectionDownload;
  request.path = "/Documents/R/no.bin";
  request.downloadPath = request.path;
  request.path_type = "ent";
  const std::string id = QKTransferManager::addFile(request);
  ASSERT_EQ(waitForEnd(id), kQKTaskStateFailed);
  EXPECT_EQ(QKTransferManager::getTaskInfo(id)->snapshot().transmissionError->code(),
            QKTransmissionError::kDownloadRefused);
  EXPECT_TRUE(server().requestsTo(std::string(kDownloadRoute) + "/Documents/R/no.bin").empty());
}

// Runs one file through each kind of source and reads from the server's log which address
// delivered the bytes and whether the size was asked for beforehand.
TEST_P(TransferFolderTest, AFileReachedByItsOwnAddressDownloadsWithoutASizeLookup) {
  const std::string bytes = randomText(5000, 7);
  makeFolder("/Documents/S");
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/S/s.bin", bytes));
  server().setState("packages", {{"pk3",
                                  {{"neid", "arch-3"},
                                   {"entries", nlohmann::json::array({{{"id", "e1"},
                                                                       {"path", "/p.bin"},
                                                                       {"is_dir", false},
                                                                       {"bytes", bytes.size()},
                                                                       {"content", bytes}}})}}}});
  // The expected path and lookup flags differ per edition: fetchedAt holds for the public edition,
  // while the private one is expected at kDownloadRoute plus the path, whatever links the request
  // carries.
  struct Case {
    const char* name;
    std::string path;
    std::string pathType;
    std::string shareLink;
    std::string package;
    std::string fetchedAt;
    // The public edition asks the server for the size of a plain file only;
    // the private edition keeps no public link addresses, so it looks up all.
    bool lookedUpPublic;
    bool lookedUpPrivate;
  };
  // A link's address is fetched as it is; any address that serves the
  // bytes by range stands in for one.
  const std::string shareLink = server().baseURL() + "/v2/pkg/entry/content/pk3/e1?v=2";
  const std::vector<Case> cases = {
      {"share link", "/Documents/S/s.bin", "ent", shareLink, "", "/v2/pkg/entry/content/pk3/e1",
       false, true},
      {"package entry", "/p.bin", "extract", "",
       server().baseURL() + "/v2/pkg/entry/content/pk3/e1?v=1", "/v2/pkg/entry/content/pk3/e1",
       false, true},
      {"plain file", "/Documents/S/s.bin", "ent", "", "",
       std::string(kDownloadRoute) + "/Documents/S/s.bin", true, true},
  };
  const bool isPublic = GetParam() == RefEdition::Public;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (!isPublic && !c.package.empty()) continue;  // a public address
    server().clearRequests();
    // The path type picks the directory, so the package entry lands in File/extract/p.bin and the
    // other two rows in File/ent/Documents/S/s.bin.
    const fs::path target = platform::AppDirectories::home() / "Documents/File" / c.pathType /
                            fs::path(c.path).relative_path();
    // Two rows share this target. A copy left by the earlier one could satisfy the content check,
    // or spare the download, without a fetch in this row.
    fs::remove(target);
    QKTransferInfo request;
    request.direction = kQKTransferDirectionDownload;
    request.path = c.path;
    request.downloadPath = c.path;
    request.path_type = c.pathType;
    // What the listing said; only the look-up could correct it.
    request.fileSize = static_cast<int64_t>(bytes.size());
    request.deliveryDownloadUrl = c.shareLink;
    request.pkgExtractUrl = c.package;
    const std::string id = QKTransferManager::addFile(request);
    ASSERT_EQ(waitForEnd(id), kQKTaskStateFinished);
    EXPECT_EQ(qktest::readFile(target), bytes);
    // The private edition fetches every file by its path.
    EXPECT_FALSE(
        server().requestsTo(isPublic ? c.fetchedAt : std::string(kDownloadRoute) + c.path).empty());
    const bool lookedUp = isPublic ? c.lookedUpPublic : c.lookedUpPrivate;
    bool asked = false;
    for (const auto& sent : server().requests()) {
      // A listing request may carry the file's path in its address or in a "path" parameter, and
      // either form counts as a lookup.
      asked = asked || (sent.path.starts_with(kListingRoute) &&
                        (sent.path.ends_with(c.path) || sent.parameter("path") == c.path));
    }
    EXPECT_EQ(asked, lookedUp);
    // Clears the finished transfer so that the next row, which may use the same path, starts with
    // an empty list.
    QKTransferManager::deleteAllTransfer(kQKTransferDirectionDownload);
    fs::remove(target);
  }
}

// Drives a QKTransferTask directly, without the manager, which is why the network parameters have
// to be set on the task before start1.
TEST_P(TransferFolderTest, ATaskKeepsItsTwoListsEmptyThroughARun) {
  makeFolder("/Documents/L");
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Documents/L/l.bin", "listed"));
  auto info = std::make_shared<QKTaskInfo>();
  info->update([](QKTaskInfoFields& f) {
    f.direction = kQKTransferDirectionDownload;
    f.path = "/Documents/L/l.bin";
    f.downloadPath = f.path;
    f.path_type = "ent";
  });
  auto task = QKTransferTask::initDownloadTask(info);
  auto resume = task->resumeTasks();
  auto restart = task->restartTasks();
  ASSERT_TRUE(resume && restart);
  // Compares the pointers: the two lists must be separate objects, or filling one would fill the
  // other.
  EXPECT_NE(resume, restart);
  task->setNetworkParam(param_);
  task->start1();
  EXPECT_TRUE(qktest::pumpUntil([&] { return info->task_state() == kQKTaskStateFinished; }));
  // The same lists, still empty: nothing in a run reads or fills them.
  EXPECT_EQ(task->resumeTasks(), resume);
  EXPECT_EQ(task->restartTasks(), restart);
  EXPECT_EQ(resume->count(), 0u);
  EXPECT_EQ(restart->count(), 0u);
  fs::remove(landed("/Documents/L/l.bin"));
}

// An archive entry's CRC-32, where its listing gives one, checks its bytes
// before they land; without one only its size can.
TEST_P(TransferFolderTest, AnArchiveEntryWhoseBytesDoNotMatchItsListedCrcFails) {
  const bool publicEdition = GetParam() == RefEdition::Public;
  const std::string good = randomText(4000, 51);
  const std::string bad = randomText(4000, 52);
  const std::string plain = randomText(4000, 53);
  // zlib's CRC-32 over the whole text, started from 0. The cast is needed because Bytef is
  // unsigned char.
  auto crcOf = [](const std::string& bytes) {
    return static_cast<uint32_t>(::crc32(0UL, reinterpret_cast<const Bytef*>(bytes.data()),
                                         static_cast<uInt>(bytes.size())));
  };
  // Eight hex digits and the terminating zero.
  char wrong[9];
  // Flipping the lowest bit gives a value that is sure to differ from the real CRC. It is listed
  // as hex text, while good.bin's is listed as a number, so both forms occur in one listing.
  std::snprintf(wrong, sizeof wrong, "%08x", static_cast<unsigned>(crcOf(bad) ^ 1u));
  server().setState("packages",
                    {{"pk5",
                      {{"neid", "arch-5"},
                       {"entries", nlohmann::json::array({
                                       {{"id", "e1"}, {"path", "/good.bin"}, {"is_dir", false},
                                        {"bytes", good.size()}, {"content", good}, {"crc32", crcOf(good)}},
                                       {{"id", "e2"}, {"path", "/bad.bin"}, {"is_dir", false},
                                        {"bytes", bad.size()}, {"content", bad}, {"crc32", wrong}},
                                       {{"id", "e3"}, {"path", "/plain.bin"}, {"is_dir", false},
                                        {"bytes", plain.size()}, {"content", plain}},
                                   })}}}});
  QKTransferInfo request;
  request.direction = kQKTransferDirectionDownload;
  request.isDir = true;
  request.path = "/Documents/pack";
  request.downloadPath = request.path;
  request.path_type = "extract";
  // The editions reach the same package by different fields and addresses: the public one by
  // pkg_id in pkgExtractUrl, the private one by neid in extractDownloadUrlString.
  if (publicEdition) {
    request.pkgExtractUrl = server().baseURL() + "/v2/pkg/folder/items?pkg_id=pk5&dir_path=/";
  } else {
    request.extractDownloadUrlString =
        server().baseURL() +
        "/v2/pkg/task/create/meta?neid=arch-5&nsid=1&path_type=ent&order_by=name&offset=0&limit=50&sort=asc"
        "&S=listed-session&dir_path=/";
  }
  const std::string id = QKTransferManager::addFile(request);
  // One of its files failed: the folder ends in error once all have ended.
  EXPECT_EQ(waitForEnd(id), kQKTaskStateFailed);
  // In the public edition a child keeps the path it has inside the archive, "/good.bin"; in the
  // private one it is placed under the requested folder, "/Documents/pack/good.bin". Record paths
  // and places on disk both follow this.
  const std::string prefix = publicEdition ? "" : "/Documents/pack";
  std::map<std::string, std::string> ends;
  for (const auto& f : children(id)) {
    // State and error text are joined into one string, so a single map comparison covers both: a
    // bare "5" is a finished file without an error, and "4 ..." a failed one with its message.
    ends[f.path] = std::to_string(f.task_state) + (f.transmissionError ? " " + f.transmissionError->message() : "");
  }
  EXPECT_EQ(ends, (std::map<std::string, std::string>{
                      {prefix + "/good.bin", "5"},
                      {prefix + "/bad.bin", "4 The downloaded file does not match the file on the server"},
                      {prefix + "/plain.bin", "5"}}));
  const fs::path root = platform::AppDirectories::home() / "Documents/File/extract" / fs::path(prefix).relative_path();
  EXPECT_EQ(qktest::readFile(root / "good.bin"), good);
  EXPECT_FALSE(fs::exists(root / "bad.bin")) << "bytes that fail their check never land";
  EXPECT_EQ(qktest::readFile(root / "plain.bin"), plain);
  fs::remove_all(platform::AppDirectories::home() / "Documents/File/extract");
}

// The password is made of characters that have a meaning in a query (&, =, ? and a space), so
// leaving out the encoding anywhere would change the address that the server receives.
TEST_P(TransferFolderTest, APublicArchiveFolderCarriesItsPasswordEncodedInEachAddress) {
  if (GetParam() != RefEdition::Public) GTEST_SKIP() << "the public edition's archive walk";
  const std::string a = randomText(3000, 41);
  server().setState("packages",
                    {{"pk2",
                      {{"neid", "arch-2"},
                       {"entries", nlohmann::json::array({
                                       {{"id", "e1"}, {"path", "/a.bin"}, {"is_dir", false}, {"bytes", a.size()},
                                        {"content", a}},
                                       {{"id", "e2"}, {"path", "/empty"}, {"is_dir", true}, {"bytes", 0}},
                                   })}}}});
  QKTransferInfo request;
  request.direction = kQKTransferDirectionDownload;
  request.isDir = true;
  request.path = "/Documents/pub";
  request.downloadPath = request.path;
  request.path_type = "extract";
  request.pkgExtractUrl = server().baseURL() + "/v2/pkg/folder/items?pkg_id=pk2&dir_path=/";
  request.pkgExtractPassword = "p&w=1 ?";
  const std::string id = QKTransferManager::addFile(request);
  ASSERT_EQ(waitForEnd(id), kQKTaskStateFinished);
  const auto files = children(id);
  // The empty folder gets no child record, yet it is created on disk, as the directory check
  // further down shows.
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files.front().path, "/a.bin");
  // Files land directly under File/extract because public child paths do not include the requested
  // folder: "/a.bin" goes to extract/a.bin and not below Documents/pub.
  const fs::path root = platform::AppDirectories::home() / "Documents/File/extract";
  EXPECT_EQ(qktest::readFile(root / "a.bin"), a);
  EXPECT_TRUE(fs::is_directory(root / "empty"));
  EXPECT_EQ(QKTransferManager::getTaskInfo(id)->snapshot().fileSize, static_cast<int64_t>(a.size()));
  auto fetched = server().requestsTo("/v2/pkg/entry/content/pk2/e1");
  ASSERT_FALSE(fetched.empty());
  // One pair each, the password whole: it could neither end the address
  // nor add a pair of its own.
  EXPECT_NE(fetched.front().rawQuery.find("with_child=false&password=p%26w%3D1%20%3F"), std::string::npos)
      << fetched.front().rawQuery;
  // The server decodes the parameter back to the exact password, so it was encoded once and not
  // twice.
  EXPECT_EQ(fetched.front().parameter("password"), "p&w=1 ?");
  fs::remove_all(root);
}

// Feeds the parser a listing of six items of which two are kept. The folder's own entry, the
// zero-byte file, the path ending in ".." and the item that is not an object are all left out, and
// none of them spoils the rest.
TEST(TransferFolderEntries, ArchiveListingsAreReadSafely) {
  auto reply = std::make_shared<HttpResponse>();
  reply->responseObject = nlohmann::json::parse(R"({"info": {"file_list": [
      {"path": "/sub", "type": 0, "bytes": 0, "meta_url": "http://h/meta?d=/sub"},
      {"path": "/parent", "type": 0, "bytes": 0, "meta_url": "http://h/self"},
      {"path": "/a.txt", "type": 1, "bytes": 12, "dl_url": "http://h/dl?e=1", "entry_id": 7},
      {"path": "/zero.txt", "type": 1, "bytes": 0, "dl_url": "http://h/dl?e=2"},
      {"path": "/x/..", "type": 1, "bytes": 3, "dl_url": "http://h/dl?e=3"},
      "not an item"]}})");
  auto entries = QKTransferTask::parseSubfilesFromResponse(reply, "/parent", "pw");
  ASSERT_TRUE(entries);
  ASSERT_EQ(entries->size(), 2u);
  const Entry& folder = *(*entries)[0];
  // The parent's path is put in front: "/sub" listed under "/parent" becomes "/parent/sub".
  EXPECT_EQ(folder.path, nlohmann::json("/parent/sub"));
  EXPECT_TRUE(folder.isDir);
  EXPECT_EQ(folder.extractDownloadUrlString, "http://h/meta?d=/sub");
  const Entry& file = *(*entries)[1];
  EXPECT_EQ(file.path, nlohmann::json("/parent/a.txt"));
  // The number 12 becomes the text "12" here, and the numeric entry id 7 likewise becomes "7"
  // below.
  EXPECT_EQ(file.size, nlohmann::json("12"));
  EXPECT_EQ(file.extractId, "7");
  EXPECT_EQ(file.extractPassword, "pw");
  // The hash field is filled with a tag derived from the entry's address, not with a hash of its
  // content, so it must not be compared with a local file's hash.
  EXPECT_EQ(file.fileHash, nlohmann::json(QKTransferTask::archiveEntryTag("http://h/dl?e=1")));

  auto failed = std::make_shared<HttpResponse>();
  // Valid JSON of the wrong shape, an array where an object is expected, gives no result at all,
  // the same as a null reply. Callers can thus tell a failed listing from an empty one.
  failed->responseObject = nlohmann::json::array();
  EXPECT_FALSE(QKTransferTask::parseSubfilesFromResponse(failed, "/", ""));
  EXPECT_FALSE(QKTransferTask::parseSubfilesFromResponse(nullptr, "/", ""));
}

// Every row starts from fields that match the file on disk and changes one aspect, so a wrong
// answer points at the condition concerned.
TEST(TransferFolderEntries, OnlyAMatchingCopySkipsADownload) {
  const fs::path target = platform::AppDirectories::home() / "Documents/File/ent/skip/copy.bin";
  fs::create_directories(target.parent_path());
  qktest::writeFile(target, "twelve bytes");
  // Taken from the file itself, so the unchanged row is a true match in content and not just in
  // size.
  const std::string contentHash = QKUtil::createFileHash(target.string());
  ASSERT_FALSE(contentHash.empty());
  struct Case {
    const char* name;
    std::function<void(QKTaskInfoFields&)> change;
    bool skipped;
  };
  // The text written is 12 bytes long, so 13 is a mismatch by one. In the last row size and hash
  // both match and the archive address alone rules out the skip, because an archive entry's hash
  // field holds a tag.
  const std::vector<Case> cases = {
      {"same size and content hash", [](QKTaskInfoFields&) {}, true},
      {"another size", [](QKTaskInfoFields& f) { f.fileSize = 13; }, false},
      {"another hash", [](QKTaskInfoFields& f) { f.fileHash = "0"; }, false},
      {"an archive entry tagged by its own address",
       [](QKTaskInfoFields& f) {
         f.extractDownloadUrlString = "http://h/dl?e=1";
         f.fileHash = QKTransferTask::archiveEntryTag(f.extractDownloadUrlString);
       },
       false},
      {"an archive entry whose tag happens to equal the content hash",
       [](QKTaskInfoFields& f) { f.extractDownloadUrlString = "http://h/dl?e=1"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QKTaskInfoFields f;
    f.direction = kQKTransferDirectionFolderFile;
    f.path = "/skip/copy.bin";
    f.downloadPath = f.path;
    f.path_type = "ent";
    f.fileSize = 12;
    f.fileHash = contentHash;
    // Applied after the matching defaults are set; done earlier, the defaults would overwrite the
    // change.
    c.change(f);
    EXPECT_EQ(QKTransferTask::isFileExist(f), c.skipped);
  }
  fs::remove_all(platform::AppDirectories::home() / "Documents/File/ent/skip");
}

// One entry is filled with the addresses of both editions at once, so the converters have to
// choose: each result must hold its own edition's fields and leave the other's empty.
TEST(TransferFolderEntries, ConvertersCarryWhatEachEditionListsAndNothingForNone) {
  auto entry = std::make_shared<Entry>();
  entry->path = "/a/b.txt";
  entry->path_type = "ent";
  entry->neid = "42";
  entry->isDir = false;
  entry->bytes = 1234;
  entry->size = "1.2 KB";
  entry->fileHash = "h";
  entry->extractDownloadUrlString = "http://h/dl";
  entry->extractPassword = "pw";
  entry->extractId = "e7";
  entry->pkgExtractUrl = "http://h/pkg";
  entry->deliverDownloadURL = "http://h/link";
  auto privateFile = QKTransferTask::_convertEntryToTransferInfoVersionPrivate(entry);
  ASSERT_TRUE(privateFile);
  EXPECT_EQ(privateFile->direction, kQKTransferDirectionFolderFile);
  EXPECT_EQ(privateFile->downloadPath, "/a/b.txt");
  EXPECT_EQ(privateFile->neid, "42");
  EXPECT_EQ(privateFile->fileSize, 1234) << "the exact bytes, not the rounded size text";
  EXPECT_EQ(privateFile->extractId, "e7");
  EXPECT_EQ(privateFile->extractDownloadPassword, "pw");
  EXPECT_EQ(privateFile->pkgExtractUrl, "");
  auto publicFile = QKTransferTask::_convertEntryToTransferInfoVersionPublic(entry);
  EXPECT_EQ(publicFile->pkgExtractUrl, "http://h/pkg");
  EXPECT_EQ(publicFile->deliveryDownloadUrl, "http://h/link");
  EXPECT_EQ(publicFile->extractDownloadUrlString, "");
  auto privateFolder = QKTransferTask::_convertEntryToTaskVersionPrivate(entry)->snapshot();
  EXPECT_EQ(privateFolder.extractId, "") << "a folder record takes no archive id";
  // A null entry gives a null result, so a caller has to check before using it.
  EXPECT_FALSE(QKTransferTask::_convertEntryToTaskVersionPublic(nullptr));
  EXPECT_FALSE(QKTransferTask::_convertEntryToTransferInfoVersionPrivate(nullptr));
}

// The same record is changed step by step, and each address is cleared before the path type moves
// on, so a leftover from one step cannot answer for the next. "extract" and "delivery" depend on a
// stored address, while "ent" can be fetched by its path.
TEST(TransferFolderEntries, AnArchiveEntryWithoutItsAddressCannotBeFetched) {
  QKTaskInfoFields f;
  f.direction = kQKTransferDirectionFolderFile;
  f.path_type = "extract";
  EXPECT_TRUE(QKTransferTask::lostItsAddress(f));
  f.extractDownloadUrlString = "http://h/dl";
  EXPECT_FALSE(QKTransferTask::lostItsAddress(f));
  f.extractDownloadUrlString.clear();
  f.path_type = "delivery";
  EXPECT_TRUE(QKTransferTask::lostItsAddress(f));
  f.deliveryDownloadUrl = "http://h/link";
  EXPECT_FALSE(QKTransferTask::lostItsAddress(f));
  f.deliveryDownloadUrl.clear();
  f.path_type = "ent";
  EXPECT_FALSE(QKTransferTask::lostItsAddress(f));
  // Only the direction sets this apart from the first check: path type "extract" without an
  // address is lost for a download but not for an upload.
  f.direction = kQKTransferDirectionUpload;
  f.path_type = "extract";
  EXPECT_FALSE(QKTransferTask::lostItsAddress(f)) << "an upload goes by its source";
}

// Creates each parameterized test once per edition. The lambda turns the parameter into a readable
// suffix, so a failure's name ends in Private or Public instead of an index.
INSTANTIATE_TEST_SUITE_P(Editions, TransferFolderTest, ::testing::Values(RefEdition::Private, RefEdition::Public),
                         [](const auto& info) { return info.param == RefEdition::Private ? "Private" : "Public"; });

}  // namespace transfer_folder_test
