/*
 * Drives the download, upload, preview and approval lists through their public operations and
 * through made-up engine reports, then compares everything they did. The fixture swaps the lists'
 * engine calls for a FakeEngine that writes each request down, and logs delegate calls and posted
 * notifications as short strings, so a test compares whole sequences in order. Control runs two
 * ways: a test calls the list, which calls the fake engine, or report() posts the engine's change
 * notification, which the list takes up before the post returns. Steps behind the completion delay
 * need the main queue pumped. Setup made before the behaviour under test is wiped from the logs
 * with forget(), and TearDown puts back the process-wide state that SetUp replaced.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <thread>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "foundation/util/QKUtil.h"
#include "platform/foundation/AppDirectories.h"
#include "testing/Files.h"
#include "transfer/engine/QKTransmissionCallBackProxy.h"
#include "transport/ErrorInfo.h"
#include "platform/foundation/Check.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIViewController.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "transfer/engine/QKApprovalUploadTransmission.h"
#include "transfer/engine/QKDownloadTransmission.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKPreviewTransmission.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transfer/engine/QKTransmissionConfig.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/engine/QKTransmissionFileModelMaker.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKTransmissionNetworkChecker.h"
#include "transfer/engine/QKUploadTransmission.h"
#include "ui/screens/QKHUDHelper.h"

namespace transmission_list_test {

using Model = std::shared_ptr<QKFileListModel>;

// What the lists asked of the engine, in order.
struct FakeEngine {
  // One string per request, such as "pause t1 next". The trailing words stand for the flags that
  // were true, so an expected string without " next" also proves that autoRunNext was false.
  std::vector<std::string> calls;
  // Records handed out at login, keyed by engine direction. A direction nobody filled gives an
  // empty vector, because operator[] creates the missing entry.
  std::map<int, std::vector<std::shared_ptr<QKTaskInfo>>> stored;
  // Last number used for a task id. It is raised before use, so the first id is "t1". Tests that
  // make several lists in a loop set it back to 0 when their expectations name fixed ids.
  int next = 0;

  // The functions made here hold a pointer to this object, so they must be taken out of
  // QKTransmissionList::engine() before it dies; TearDown does that. dropSessionOperations is left
  // empty, and calling an empty std::function throws.
  QKTransmissionEngineCalls calls_() {
    QKTransmissionEngineCalls made;
    // Only the path of the request is logged, which is enough to tell whether the local or the
    // server path was sent. The id returned is what the item later carries as its fileTaskId and
    // what report() must name to reach it.
    made.addFile = [this](const QKTransferInfo& request) {
      const std::string id = "t" + std::to_string(++next);
      calls.push_back("add " + id + " " + request.path);
      return id;
    };
    made.excuteTransfer = [this](const std::string& id) { calls.push_back("run " + id); };
    made.resumeTransfer = [this](const std::string& id) { calls.push_back("resume " + id); };
    made.pauseTransfer = [this](const std::string& id, bool runNext) {
      calls.push_back("pause " + id + (runNext ? " next" : ""));
    };
    made.deleteTransfer = [this](const std::string& id, bool files, bool runNext) {
      calls.push_back("delete " + id + (files ? " files" : "") + (runNext ? " next" : ""));
    };
    made.pauseAllTransfer = [this](int direction) { calls.push_back("pause all " + std::to_string(direction)); };
    // Returns a copy, so a list that changes its own vector leaves the stored records as the test
    // set them.
    made.getTranferList = [this](int direction) { return stored[direction]; };
    return made;
  }
};

// Every delegate call, in a few words.
class Recorder : public QKTransmissionDelegate {
 public:
  // Delegate calls in the order they came. A refresh reads "refresh t1 5", with the task id and
  // the item's state at the moment of the call; a status report reads "status 2". Order matters in
  // the comparisons: emptying a list is expected as "status 4" before "items".
  std::vector<std::string> said;
  void didTransmissionItemsChangedAtTransmission(QKTransmissionInterface&) override { said.push_back("items"); }
  void transmission(QKTransmissionInterface&, const std::shared_ptr<QKFileListModel>& model) override {
    said.push_back("refresh " + model->fileTaskId.value_or("") + " " + std::to_string(qk_transmissionState(*model)));
  }
  void transmission(QKTransmissionInterface&, int64_t status) override {
    said.push_back("status " + std::to_string(status));
  }
};

// Picks the list class in make() and the engine direction in direction(), so both need a branch
// for a kind added here.
enum class Kind { Download, Upload, Preview, Approval };

// Public members let the free function pauseFirst and the lambdas stored in Row and its table
// reach the fixture through a plain reference.
class TransmissionListTest : public testing::Test {
 public:
  // The engine calls and the configuration are process-wide, so their old values are read before
  // anything is replaced. The other settings make the normal case: network present, 2^40 bytes
  // free, and a key window on screen. A test that needs something else changes it after this has
  // run.
  void SetUp() override {
    saved_ = QKTransmissionList::engine();
    QKTransmissionList::setEngine(engine_.calls_());
    savedDelay_ = QKTransmissionConfig::sharedConfig().transferCompleteDelay();
    savedAutoStart_ = QKTransmissionConfig::sharedConfig().isAutoStartUnCompletedTransmission();
    // Short enough to keep the tests quick, yet long enough for a test to look at the list between
    // the finished report and the move to the completed items.
    QKTransmissionConfig::sharedConfig().setTransferCompleteDelay(0.05);
    checker_->setCurrentState(QKTransmissionNetworkChecker::kStateWiFiWWANNotAllowed);
    files_->setFreeSpaceSource([] { return int64_t{1} << 40; });
    platform::UIApplication::resetForTesting();
    window_->setRootViewController(std::make_shared<platform::UIViewController>());
    window_->makeKeyAndVisible();
    QKHUDHelper::resetToastRecordForTesting();
    for (const char* name : {QKTransmissionList::kNumberOfTransmittingTaskChangedNotification,
                             QKUploadTransmission::kItemsChangedNotification,
                             QKUploadTransmission::kModelRefreshedNotification,
                             QKUploadTransmission::kFileUploadedNotification}) {
      // The suffixes tell which userInfo keys came along, not their values: a status change of the
      // upload list is logged as its refresh notification's name plus " status". The fixture is
      // the observer, so one removeObserver(this) ends the four registrations.
      platform::NSNotificationCenter::defaultCenter().addObserver(
          this, name, [this, name](const platform::NSNotification& n) {
            std::string what = name;
            if (n.userInfo.count(QKUploadTransmission::kStatusKey)) what += " status";
            if (n.userInfo.count(QKUploadTransmission::kFileModelKey)) what += " model";
            posted_.push_back(what);
          });
    }
  }
  void TearDown() override {
    // The observer blocks write into posted_ through this, so they have to be gone before the
    // fixture is destroyed.
    platform::NSNotificationCenter::defaultCenter().removeObserver(this);
    // Ends the use of the functions that point into engine_, which dies with the fixture.
    QKTransmissionList::setEngine(saved_);
    QKTransmissionConfig::sharedConfig().setTransferCompleteDelay(savedDelay_);
    QKTransmissionConfig::sharedConfig().setAutoStartUnCompletedTransmission(savedAutoStart_);
    // A completion step may still be waiting for its delay when a test ends. Dropped here, it
    // cannot run in the middle of the next test.
    platform::MainQueue::shared().discardPending();
    platform::UIApplication::resetForTesting();
    QKHUDHelper::resetToastRecordForTesting();
  }

  // Wires the list before signing "u1" in, because login already loads records, may resume them
  // and reports to the delegate. What it logs stays in the logs, so tests that compare them call
  // forget() afterwards. Whatever engine_.stored holds for the list's direction must be set before
  // this call.
  std::shared_ptr<QKTransmissionList> make(Kind kind) {
    std::shared_ptr<QKTransmissionList> list;
    if (kind == Kind::Download) list = QKDownloadTransmission::make();
    if (kind == Kind::Upload) list = QKUploadTransmission::make();
    if (kind == Kind::Preview) list = QKPreviewTransmission::make();
    if (kind == Kind::Approval) list = QKApprovalUploadTransmission::make();
    list->setDelegate(recorder_);
    list->setNetworkChecker(checker_);
    list->setLocalFileManager(files_);
    list->initializeDataWithUserId("u1");
    return list;
  }

  // One path serves as source, name and upload target, so the same model suits both download and
  // upload lists; a test that must tell them apart overwrites uploadedPath. The size is decimal
  // text, as the model keeps it, and neid and filehash are left for the test to set.
  static Model file(const std::string& path, const std::string& size = "100") {
    auto model = std::make_shared<QKFileListModel>();
    model->filePath = path;
    model->fileName = path;
    model->uploadedPath = path;
    model->pathType = "ent";
    model->fileSize = size;
    return model;
  }

  // The numbers are the engine's, by which a list decides whether a record is its own. The return
  // after the switch is for a value outside the enumeration.
  static int direction(Kind kind) {
    switch (kind) {
      case Kind::Download:
        return 1;
      case Kind::Upload:
        return 0;
      case Kind::Preview:
        return 2;
      case Kind::Approval:
        return 4;
    }
    return 0;
  }

  // What the engine says of a transfer.
  static void report(Kind kind, const std::string& taskId, int32_t state,
                     std::function<void(QKTaskInfoFields&)> more = nullptr) {
    // A complete record rather than a change: 40 of 100 bytes moved, or 100 of 100 when finished.
    // Its path is "/p/" plus the task id, which usually differs from the path the item was added
    // with.
    QKTaskInfoFields f;
    f.taskId = taskId;
    f.direction = direction(kind);
    f.task_state = state;
    f.path = "/p/" + taskId;
    f.path_type = "ent";
    f.fileSize = 100;
    f.total_transferred_bytes = state == kQKTaskStateFinished ? 100 : 40;
    // Runs last, so a test can overrule any field set above, the direction and the byte counts
    // included.
    if (more) more(f);
    // The notification reaches each list that is observing, whatever its kind. That is why a test
    // can send a download list an upload's record with the same task id and expect nothing to
    // happen.
    platform::NSNotificationCenter::defaultCenter().postNotificationName(
        kQKTransportChangedNotification, nullptr,
        {{kQKTransportChangedTaskInfoKey, platform::Value(platform::ObjectPtr(QKTaskInfo::withFields(f)))}});
  }

  // Keeps the list's order, so a row's {3, 1} says that the first item is paused and the second
  // still waits.
  static std::vector<int64_t> states(const QKTransmissionInterface::Models& items) {
    std::vector<int64_t> found;
    for (const auto& item : items) found.push_back(qk_transmissionState(*item));
    return found;
  }

  // Clears the three logs and nothing else: the stored records, the id counter and the list's
  // items stay as they are.
  void forget() {
    engine_.calls.clear();
    recorder_->said.clear();
    posted_.clear();
  }

  FakeEngine engine_;
  // Filled in SetUp before the fake goes in; the two values below are likewise overwritten there,
  // so their initial values are never what gets restored.
  QKTransmissionEngineCalls saved_;
  double savedDelay_ = 0.5;
  bool savedAutoStart_ = true;
  // The lists hold their delegate, network checker and local file manager weakly. These shared
  // pointers are what keeps the three alive during a test.
  std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
  std::shared_ptr<QKTransmissionNetworkChecker> checker_ = std::make_shared<QKTransmissionNetworkChecker>();
  std::shared_ptr<QKTransmissionLocalFileManager> files_ = std::make_shared<QKTransmissionLocalFileManager>();
  std::shared_ptr<platform::UIWindow> window_ = std::make_shared<platform::UIWindow>();
  std::vector<std::string> posted_;
};

// One row: a list with `items` added (then brought to their states by
// engine reports), an operation, and what must follow.
struct Row {
  // Shown through SCOPED_TRACE, so a failed comparison names its row.
  const char* name;
  Kind kind;
  // One entry per item, so its length is also the number of items added. Entry 0 belongs to "t1",
  // entry 1 to "t2".
  std::vector<int32_t> recordStates;  // -1: leave as added
  std::function<void(QKTransmissionList&, TransmissionListTest&)> operation;
  int64_t status;
  // State numbers as the rows use them: 1 waiting, 2 transferring, 3 paused, 4 held back for the
  // network, 5 failed. They are not the list's status numbers, where 2 is stopped and 4 is
  // emptied.
  std::vector<int64_t> itemStates;
  std::vector<std::string> engineCalls;
  std::vector<std::string> delegateCalls;
  // Left out by rows that expect none or do not look. The loop compares it for upload rows in any
  // case, and for other kinds only when the row names something.
  std::vector<std::string> notifications = {};
};

// transmissingItems() returns a copy, which lives until the end of the statement and so keeps the
// model alive whatever the list does with its own entry.
void pauseFirst(QKTransmissionList& list, TransmissionListTest&) {
  list.pauseTransmissionWithFileModel(list.transmissingItems().front());
}

// Each row starts from a fresh list and states the full outcome of one operation. Rows come in
// near pairs that pin down a difference: pausing the only running download sends "pause t1", since
// nothing else should start, while with a second one waiting it sends "pause t1 next". An upload
// list sends " next" even for its only item.
TEST_F(TransmissionListTest, ListsFollowTheirOperationsAndTheEngine) {
  const char* number = QKTransmissionList::kNumberOfTransmittingTaskChangedNotification;
  const std::string refreshed = QKUploadTransmission::kModelRefreshedNotification;
  const std::vector<Row> rows = {
      {"pausing the only download tells the engine to start nothing else", Kind::Download, {-1}, pauseFirst,
       kQKTransmissionStatusStopped, {3}, {"pause t1"}, {"status 2"}},
      {"pausing one of two running downloads lets the next start", Kind::Download, {-1, -1}, pauseFirst,
       kQKTransmissionStatusTransferring, {3, 1}, {"pause t1 next"}, {}},
      {"pausing the only upload still lets the next start", Kind::Upload, {-1}, pauseFirst,
       kQKTransmissionStatusStopped, {3}, {"pause t1 next"}, {"status 2"}, {refreshed + " status"}},
      {"pausing a preview leaves the status alone", Kind::Preview, {-1}, pauseFirst,
       kQKTransmissionStatusTransferring, {3}, {"pause t1"}, {}},
      {"deleting every transferring item ends emptied", Kind::Download, {-1, kQKTaskStateRunning},
       [](QKTransmissionList& list, TransmissionListTest&) { list.deleteAllTransmissingItems(); },
       kQKTransmissionStatusEmptied, {}, {"delete t1 files", "delete t2 files"}, {"status 4", "items"}, {number}},
      {"deleting one of two while transferring lets the next start", Kind::Download, {-1, -1},
       [](QKTransmissionList& list, TransmissionListTest&) {
         // The temporary copy of the items holds the model while the list removes its own
         // reference to it.
         list.deleteItemWithFileModel(list.transmissingItems().front());
       },
       kQKTransmissionStatusTransferring, {1}, {"delete t1 files next"}, {"items"}, {number}},
      {"a running record makes its item transferring", Kind::Download, {-1},
       [](QKTransmissionList&, TransmissionListTest&) { report(Kind::Download, "t1", kQKTaskStateRunning); },
       kQKTransmissionStatusTransferring, {2}, {}, {"refresh t1 2"}},
      {"a failed record fails its item and stops the list", Kind::Download, {-1},
       [](QKTransmissionList&, TransmissionListTest&) { report(Kind::Download, "t1", kQKTaskStateFailed); },
       kQKTransmissionStatusStopped, {5}, {}, {"refresh t1 5", "status 2"}},
      {"a record of another direction is ignored", Kind::Download, {-1},
       [](QKTransmissionList&, TransmissionListTest&) { report(Kind::Upload, "t1", kQKTaskStateFailed); },
       kQKTransmissionStatusTransferring, {1}, {}, {}},
      {"the network going away pauses a transferring list", Kind::Upload, {-1, -1},
       [](QKTransmissionList& list, TransmissionListTest& test) {
         // Setting the checker's state alone does not move the list here; the call that follows
         // makes it ask again. Both waiting uploads are then held back with a pause each and
         // without " next", since a successor could not run either.
         test.checker_->setCurrentState(QKTransmissionNetworkChecker::kStateNoNetwork);
         list.upadteTransmissionStateAfterNetworkStateChanged();
       },
       kQKTransmissionStatusStopped, {4, 4}, {"pause t1", "pause t2"}, {"status 2"}, {refreshed + " status"}},
      {"the network coming back resumes items the user paused", Kind::Download,
       {kQKTaskStatePaused, kQKTaskStatePaused},
       [](QKTransmissionList& list, TransmissionListTest&) { list.upadteTransmissionStateAfterNetworkStateChanged(); },
       kQKTransmissionStatusTransferring, {1, 1}, {"resume t1", "resume t2"},
       {"refresh t1 1", "refresh t2 1", "status 1"}},
      {"a preview list ignores the network", Kind::Preview, {-1},
       [](QKTransmissionList& list, TransmissionListTest& test) {
         // With no network at all, both the network change and an explicit start are tried. "run
         // t1" shows that the start still went through to the engine.
         test.checker_->setCurrentState(QKTransmissionNetworkChecker::kStateNoNetwork);
         list.upadteTransmissionStateAfterNetworkStateChanged();
         list.startTransmissionWithFileModel(list.transmissingItems().front());
       },
       kQKTransmissionStatusTransferring, {1}, {"run t1"}, {}},
      {"pausing an approval upload while it transfers lets the next start", Kind::Approval, {-1}, pauseFirst,
       kQKTransmissionStatusStopped, {3}, {"pause t1 next"}, {"status 2"}, {}},
      {"pausing a paused approval list does nothing", Kind::Approval, {kQKTaskStatePaused},
       [](QKTransmissionList& list, TransmissionListTest&) { list.pause(); }, kQKTransmissionStatusStopped, {3}, {},
       {}},
      {"resuming a transferring approval list does nothing", Kind::Approval, {-1},
       [](QKTransmissionList& list, TransmissionListTest&) { list.resume(); }, kQKTransmissionStatusTransferring,
       {1}, {}, {}},
      {"deleting the only approval upload runs nothing next", Kind::Approval, {-1},
       [](QKTransmissionList& list, TransmissionListTest&) {
         list.deleteItemWithFileModel(list.transmissingItems().front());
       },
       kQKTransmissionStatusEmptied, {}, {"delete t1 files"}, {"status 4", "items"}, {number}},
      {"an approval upload of another direction is ignored", Kind::Approval, {-1},
       [](QKTransmissionList&, TransmissionListTest&) { report(Kind::Upload, "t1", kQKTaskStateFailed); },
       kQKTransmissionStatusTransferring, {1}, {}, {}},
      {"an approval upload failing with its file there says 10000", Kind::Approval, {-1},
       [](QKTransmissionList& list, TransmissionListTest&) {
         // A failed upload's error depends on whether the record's localPath exists, so this row
         // needs a real file. It is removed again before the error is read, which shows that the
         // choice was made while the report was handled.
         const auto source = std::filesystem::path(::testing::TempDir()) / "approval-source.txt";
         qktest::writeFile(source, "x");
         report(Kind::Approval, "t1", kQKTaskStateFailed,
                [&](QKTaskInfoFields& f) { f.localPath = source.string(); });
         std::filesystem::remove(source);
         EXPECT_EQ(qk_transmissionError(*list.transmissingItems().front())->code(),
                   QKTransmissionError::kTransmissionFailed);
       },
       kQKTransmissionStatusStopped, {5}, {}, {"refresh t1 5", "status 2"}},
      {"an approval upload failing without its file says 10004", Kind::Approval, {-1},
       [](QKTransmissionList& list, TransmissionListTest&) {
         // The counterpart of the row above: no file stands at this path, so the same failed
         // record gives the other code.
         report(Kind::Approval, "t1", kQKTaskStateFailed, [](QKTaskInfoFields& f) { f.localPath = "/nowhere/x"; });
         EXPECT_EQ(qk_transmissionError(*list.transmissingItems().front())->code(),
                   QKTransmissionError::kLocalFileNotFound);
       },
       kQKTransmissionStatusStopped, {5}, {}, {"refresh t1 5", "status 2"}},
      {"a start while the network is away holds the item back", Kind::Download, {kQKTaskStatePaused},
       [](QKTransmissionList& list, TransmissionListTest& test) {
         // The item was already paused, so the engine hears nothing. Only the item changes, from 3
         // to 4, and the list was stopped before and after, so a refresh is reported but no
         // status.
         test.checker_->setCurrentState(QKTransmissionNetworkChecker::kStateWWANNotAllowed);
         list.startTransmissionWithFileModel(list.transmissingItems().front());
       },
       kQKTransmissionStatusStopped, {4}, {}, {"refresh t1 4"}},
  };
  // Rows change the checker, and the ids they expect begin at t1, so both are set back before each
  // list is made. The previous row's list is gone by then, as it lived only inside the loop body.
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    checker_->setCurrentState(QKTransmissionNetworkChecker::kStateWiFiWWANNotAllowed);
    engine_.next = 0;
    auto list = make(row.kind);
    QKTransmissionInterface::Models added;
    for (size_t i = 0; i < row.recordStates.size(); ++i) added.push_back(file("/p/f" + std::to_string(i)));
    list->addToTransmissionWithFileModels(added, false);
    for (size_t i = 0; i < row.recordStates.size(); ++i) {
      // Records go out only for items that are to leave the state they were added in. Items are
      // numbered from 0 and task ids from 1, hence the + 1.
      if (row.recordStates[i] >= 0) report(row.kind, "t" + std::to_string(i + 1), row.recordStates[i]);
    }
    // Login, adding and the preparing reports have all left entries; from here on the logs hold
    // the operation's effects alone.
    forget();
    row.operation(*list, *this);
    EXPECT_EQ(list->status(), row.status);
    EXPECT_EQ(states(list->transmissingItems()), row.itemStates);
    EXPECT_EQ(engine_.calls, row.engineCalls);
    EXPECT_EQ(recorder_->said, row.delegateCalls);
    if (row.kind == Kind::Upload || !row.notifications.empty()) EXPECT_EQ(posted_, row.notifications);
    // A preview list posts nothing at all, so its rows are checked for that even though they name
    // no notifications.
    if (row.kind == Kind::Preview) EXPECT_TRUE(posted_.empty());
  }
}

// Completion has two stages. The report marks the item finished and stops the list at once, but
// the item stays among the transferring ones; after the delay it moves over and the status becomes
// finished. Code that reads the list between the two sees one item and a stopped status.
TEST_F(TransmissionListTest, TheLastCompletionStopsDuringTheDelayThenFinishes) {
  for (Kind kind : {Kind::Download, Kind::Upload}) {
    SCOPED_TRACE(kind == Kind::Download ? "download" : "upload");
    engine_.next = 0;
    auto list = make(kind);
    list->addToTransmissionWithFileModels({file("/p/a")}, false);
    forget();
    report(kind, "t1", kQKTaskStateFinished);
    EXPECT_EQ(list->status(), kQKTransmissionStatusStopped) << "still listed as transferring";
    EXPECT_EQ(list->transmissingItems().size(), 1u);
    if (kind == Kind::Upload) {
      // Looks for the one notification instead of comparing the whole log, since an upload list
      // also posts its refresh notification around a completion.
      EXPECT_NE(std::find(posted_.begin(), posted_.end(), QKUploadTransmission::kFileUploadedNotification),
                posted_.end());
    }
    // Runs the main queue so the delayed step can happen. It is an ASSERT because the lines below
    // take front() of the completed items, which must not be empty.
    ASSERT_TRUE(qktest::pumpUntil([&] { return list->status() == kQKTransmissionStatusFinished; }));
    EXPECT_TRUE(list->transmissingItems().empty());
    ASSERT_EQ(list->completedItems().size(), 1u);
    EXPECT_EQ(qk_transmissionState(*list->completedItems().front()), kQKTransmissionStateFinished);
    // Completed items never change again.
    report(kind, "t1", kQKTaskStateFailed);
    EXPECT_EQ(qk_transmissionState(*list->completedItems().front()), kQKTransmissionStateFinished);
    // Clearing them leaves the status as it was.
    list->deleteAllCompletedItems();
    EXPECT_TRUE(list->completedItems().empty());
    EXPECT_EQ(list->status(), kQKTransmissionStatusFinished);
  }

  // A preview stays where it is.
  engine_.next = 0;
  auto preview = make(Kind::Preview);
  preview->addToTransmissionWithFileModels({file("/p/a")}, false);
  report(Kind::Preview, "t1", kQKTaskStateFinished);
  // A step that must not happen cannot be waited for, so this waits twice the 0.05 second delay; a
  // move to the completed items would have shown by then.
  qktest::pumpFor(std::chrono::milliseconds(100));
  ASSERT_EQ(preview->transmissingItems().size(), 1u);
  EXPECT_EQ(qk_transmissionState(*preview->transmissingItems().front()), kQKTransmissionStateFinished);
  EXPECT_TRUE(preview->completedItems().empty());
}

TEST_F(TransmissionListTest, ANewerDownloadOfTheSamePathReplacesTheOlderCompletedOne) {
  auto list = make(Kind::Download);
  // The two models differ in path and neid when added, and both records then say "/same". The path
  // that decides is therefore the one the record brought, not the one the model was added with.
  // After round two the item of t1 is gone and t2 alone remains.
  for (int round = 0; round < 2; ++round) {
    auto model = file("/p/t" + std::to_string(round + 1));
    model->neid = std::to_string(round);
    list->addToTransmissionWithFileModels({model}, false);
    report(Kind::Download, "t" + std::to_string(round + 1), kQKTaskStateFinished,
           [](QKTaskInfoFields& f) { f.path = "/same"; });
    ASSERT_TRUE(qktest::pumpUntil([&] { return list->transmissingItems().empty(); }));
  }
  ASSERT_EQ(list->completedItems().size(), 1u);
  EXPECT_EQ(list->completedItems().front()->fileTaskId, "t2");
}

TEST_F(TransmissionListTest, AddingWhileTheNetworkIsAwayHoldsTheItemBack) {
  const struct {
    int64_t network;
    uint64_t error;
  } cases[] = {{QKTransmissionNetworkChecker::kStateNoNetwork, QKTransmissionError::kWaitingNetwork},
               {QKTransmissionNetworkChecker::kStateWWANNotAllowed, QKTransmissionError::kNoWifi}};
  // The list is signed in while the network is still there in the first round, and the state
  // changes only before the add. The item is still registered with the engine, then paused at
  // once, so it has a task id and can be resumed later. The kind of absence decides the error: no
  // network gives kWaitingNetwork, mobile data not allowed gives kNoWifi.
  for (const auto& c : cases) {
    auto list = make(Kind::Download);
    checker_->setCurrentState(c.network);
    forget();
    list->addToTransmissionWithFileModels({file("/p/a")}, false);
    ASSERT_EQ(list->transmissingItems().size(), 1u);
    const auto item = list->transmissingItems().front();
    EXPECT_EQ(qk_transmissionState(*item), kQKTransmissionStateNetworkHeld);
    EXPECT_EQ(qk_transmissionError(*item)->code(), c.error);
    EXPECT_EQ(qk_networkState(*item), c.network);
    EXPECT_EQ(list->status(), kQKTransmissionStatusStopped);
    // The counter is not set back between the rounds, so the id is taken from it: t1 in the first,
    // t2 in the second.
    EXPECT_EQ(engine_.calls, (std::vector<std::string>{"add t" + std::to_string(engine_.next) + " /p/a",
                                                       "pause t" + std::to_string(engine_.next)}));
    // A waiting report keeps it held back.
    report(Kind::Download, *item->fileTaskId, kQKTaskStateWaiting);
    EXPECT_EQ(qk_transmissionState(*item), kQKTransmissionStateNetworkHeld);
  }
}

// A new download counts as already listed when an unfinished item has the same pathType and
// filePath, or the same neid and filehash. A failed item does not count, so a failed download can
// be added again.
TEST_F(TransmissionListTest, TheDuplicateRuleComparesTheSpaceAndTheWholePathOrTheContent) {
  struct Case {
    const char* name;
    std::function<void(QKFileListModel&)> existing;
    // Changes the first model before it is added; the function below does the same for the second.
    // Both start as "/d/a.txt" in space "ent", so a case names only what differs.
    int32_t existingRecord;  // -1: as added
    std::function<void(QKFileListModel&)> added;
    bool listed;
  };
  // The content cases move the second file to "/moved.txt", so the path can no longer match. With
  // neid "n" and hash "h" on both, the add is refused; with the neid alone it is accepted, because
  // a missing hash proves nothing about the content.
  const std::vector<Case> cases = {
      {"the same path waiting", [](QKFileListModel&) {}, -1, [](QKFileListModel&) {}, true},
      {"the same name in another folder", [](QKFileListModel&) {}, -1,
       [](QKFileListModel& m) { m.filePath = "/other/a.txt"; }, false},
      {"the same path in another space", [](QKFileListModel&) {}, -1, [](QKFileListModel& m) { m.pathType = "self"; },
       false},
      {"the same path failed", [](QKFileListModel&) {}, kQKTaskStateFailed, [](QKFileListModel&) {}, false},
      {"the same content paused", [](QKFileListModel& m) { m.neid = "n", m.filehash = "h"; }, kQKTaskStatePaused,
       [](QKFileListModel& m) { m.neid = "n", m.filehash = "h", m.filePath = "/moved.txt"; }, true},
      {"the same node without a hash", [](QKFileListModel& m) { m.neid = "n"; }, kQKTaskStatePaused,
       [](QKFileListModel& m) { m.neid = "n", m.filePath = "/moved.txt"; }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto list = make(Kind::Download);
    auto first = file("/d/a.txt");
    c.existing(*first);
    list->addToTransmissionWithFileModels({first}, false);
    if (c.existingRecord >= 0) {
      // The record repeats the first model's path, neid and hash. With report()'s default path it
      // would describe the item as "/p/tN", and the comparison with the second model would no
      // longer test what the case says.
      report(Kind::Download, "t" + std::to_string(engine_.next), c.existingRecord,
             [&](QKTaskInfoFields& f) { f.path = first->filePath.value_or(""); f.neid = first->neid.value_or("");
                                        f.fileHash = first->filehash.value_or(""); });
    }
    // Removes what the first add and the report may have shown, so the message read below belongs
    // to the second add.
    QKHUDHelper::resetToastRecordForTesting();
    auto second = file("/d/a.txt");
    c.added(*second);
    list->addToTransmissionWithFileModels({second});
    // A refused model leaves the one item there was; an accepted one makes two.
    EXPECT_EQ(list->transmissingItems().size(), c.listed ? 1u : 2u);
    // The toast tells what happened.
    EXPECT_EQ(QKHUDHelper::lastToastMessage(),
              c.listed ? "It is already in the transfer list" : "It has been added to the transfer list");
    EXPECT_FALSE(second->fileTaskId) << "the caller's model is not changed";
  }
}

// Room is judged for the whole batch: each file of 100 bytes would fit into 150, but together they
// need 200. So neither is added, not even the first, and the engine is never asked.
TEST_F(TransmissionListTest, WithoutRoomNothingIsDownloaded) {
  files_->setFreeSpaceSource([] { return int64_t{150}; });
  for (Kind kind : {Kind::Download, Kind::Preview}) {
    auto list = make(kind);
    QKHUDHelper::resetToastRecordForTesting();
    forget();
    list->addToTransmissionWithFileModels({file("/p/a", "100"), file("/p/b", "100")});
    EXPECT_TRUE(list->transmissingItems().empty());
    EXPECT_TRUE(engine_.calls.empty());
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), "Not enough disk space to download");
  }
  // An unreadable volume allows nothing; models without sizes fit.
  files_->setFreeSpaceSource([] { return int64_t{-1}; });
  // One byte is the smallest real demand, and it is refused too: a negative reading is not treated
  // as a large or unknown amount of room.
  EXPECT_FALSE(files_->haveEnoughLocalSpaceWithFileModels({file("/p/a", "1")}));
  files_->setFreeSpaceSource([] { return int64_t{0}; });
  auto unsized = file("/p/a");
  // file() fills in a size of 100, which has to be taken out here. Without it the model needs 0
  // bytes, and 0 fits even into a volume with 0 free.
  unsized->fileSize.reset();
  EXPECT_TRUE(files_->haveEnoughLocalSpaceWithFileModels({unsized}));
}

// Unlike downloads, uploads have no duplicate rule: the same model given twice makes two items.
// Each item is a copy, and the task id is written back into the caller's model, so after two adds
// it holds the later one, "t2".
TEST_F(TransmissionListTest, UploadsAreAllAddedAndTheCallerLearnsTheTaskId) {
  auto list = make(Kind::Upload);
  auto given = file("/local/a.txt");
  // Now the source and the target differ, which shows where each goes: the item keeps
  // "/local/a.txt" as its local file, while its name and the engine's request carry the server
  // path.
  given->uploadedPath = "/Documents/a.txt";
  list->addToTransmissionWithFileModels({given, given}, false);
  ASSERT_EQ(list->transmissingItems().size(), 2u);
  EXPECT_EQ(given->fileTaskId, "t2");
  EXPECT_NE(list->transmissingItems().front(), given);
  const auto item = list->transmissingItems().front();
  EXPECT_EQ(qk_transmissionLocalFilePath(*item), "/local/a.txt");
  EXPECT_EQ(item->fileName, "/Documents/a.txt");
  EXPECT_EQ(engine_.calls, (std::vector<std::string>{"add t1 /Documents/a.txt", "add t2 /Documents/a.txt"}));
  // A failed upload whose source has gone says so.
  report(Kind::Upload, "t1", kQKTaskStateFailed, [](QKTaskInfoFields& f) { f.localPath = "/nowhere/x.txt"; });
  EXPECT_EQ(qk_transmissionError(*item)->code(), QKTransmissionError::kLocalFileNotFound);
  // Deleting an upload never asks for the downloaded copy of its path.
  forget();
  list->deleteItemWithFileModel(item);
  // " next" is there because t2 still waits when the failed t1 is removed.
  EXPECT_EQ(engine_.calls, (std::vector<std::string>{"delete t1 files next"}));
}

// Login sorts the stored records: a finished one goes to the completed items, a paused one to the
// transferring ones. Whether the paused one is resumed depends on the auto-start setting, so both
// values are tried. Without it the list stays idle although it holds an unfinished item.
TEST_F(TransmissionListTest, LoginLoadsTheRecordsAndLogoutDropsThem) {
  QKTaskInfoFields running;
  running.taskId = "r1";
  running.direction = 1;
  running.task_state = kQKTaskStatePaused;
  running.path = "/p/running.bin";
  // Copies the direction with the other fields, then changes what must differ. Both records sit
  // under key 1, the direction the download list asks for.
  QKTaskInfoFields done = running;
  done.taskId = "d1";
  done.task_state = kQKTaskStateFinished;
  done.path = "/p/done.bin";
  engine_.stored[1] = {QKTaskInfo::withFields(running), QKTaskInfo::withFields(done)};
  for (bool autoStart : {false, true}) {
    SCOPED_TRACE(autoStart ? "resumed" : "left paused");
    QKTransmissionConfig::sharedConfig().setAutoStartUnCompletedTransmission(autoStart);
    auto list = QKDownloadTransmission::make();
    list->setDelegate(recorder_);
    list->setNetworkChecker(checker_);
    list->setLocalFileManager(files_);
    // The list is wired but not signed in yet, so the entries compared below come from the login
    // itself.
    forget();
    list->initializeDataWithUserId("u1");
    ASSERT_EQ(list->transmissingItems().size(), 1u);
    // The record has no name of its own set here; the item shows the last part of
    // "/p/running.bin".
    EXPECT_EQ(list->transmissingItems().front()->fileName, "running.bin");
    ASSERT_EQ(list->completedItems().size(), 1u);
    EXPECT_EQ(list->completedItems().front()->fileTaskId, "d1");
    EXPECT_EQ(list->status(), autoStart ? kQKTransmissionStatusTransferring : kQKTransmissionStatusIdle);
    EXPECT_EQ(engine_.calls, autoStart ? std::vector<std::string>{"resume r1"} : std::vector<std::string>{});
    EXPECT_EQ(recorder_->said.front(), "items");

    forget();
    // Signing out pauses the whole direction with one call rather than item by item, and then
    // forgets both kinds of items. The stored records are not deleted through the engine, so the
    // next round can load them again.
    list->disposeDataWithCurrentUser();
    EXPECT_TRUE(list->transmissingItems().empty());
    EXPECT_TRUE(list->completedItems().empty());
    EXPECT_EQ(list->status(), kQKTransmissionStatusIdle);
    EXPECT_EQ(engine_.calls, (std::vector<std::string>{"pause all 1"}));
  }
  // Nobody signed in: nothing loads.
  auto list = make(Kind::Download);
  // make() has just signed "u1" in with records stored, so the empty id has something to undo: the
  // transferring items go and no user id is kept.
  list->initializeDataWithUserId("");
  EXPECT_TRUE(list->transmissingItems().empty());
  EXPECT_FALSE(list->loginedUserId());
}

// A transfer loaded at login and resumed measures its speed from what it
// held: its first report is of the bytes sent since, not of all it holds.
TEST_F(TransmissionListTest, AResumedTransfersFirstSpeedIsOfTheBytesSentSince) {
  // Keeps the loaded item paused, so the report below is the first thing to happen to its speed
  // calculator.
  QKTransmissionConfig::sharedConfig().setAutoStartUnCompletedTransmission(false);
  for (Kind kind : {Kind::Upload, Kind::Download}) {
    SCOPED_TRACE(kind == Kind::Upload ? "upload" : "download");
    QKTaskInfoFields held;
    held.taskId = "h1";
    held.direction = direction(kind);
    held.task_state = kQKTaskStatePaused;
    held.path = "/p/h1";
    held.path_type = "ent";
    held.fileSize = 100;
    // The amount already held when the list loads the record. The report then says 70, so the
    // speed must be 70 - 60 = 10; a calculator that began at 0 would give 70.
    held.total_transferred_bytes = 60;
    engine_.stored[direction(kind)] = {QKTaskInfo::withFields(held)};
    auto list = make(kind);
    ASSERT_EQ(list->transmissingItems().size(), 1u);
    auto calculator = qk_speedCalculator(*list->transmissingItems().front());
    ASSERT_TRUE(calculator);
    report(kind, "h1", kQKTaskStateRunning, [](QKTaskInfoFields& f) { f.total_transferred_bytes = 70; });
    EXPECT_EQ(calculator->spped(), 10);
    engine_.stored.clear();
  }
}

// An upload that landed as the app was ending finds its record finished at
// the next login: its copy goes then; the copies of uploads that can still
// be resumed stay.
TEST_F(TransmissionListTest, AtLoginALandedUploadsCopyGoesAndAResumableOnesStays) {
  namespace fs = std::filesystem;
  // Each record's copy gets its own "pick-" folder below this one, so the loop at the end can tell
  // for each upload whether the folder went along with its file.
  const fs::path uploadTemp = platform::AppDirectories::documents() / "uploadTemp";
  struct Record {
    const char* name;
    int32_t state;
    bool copyStays;
  } records[] = {
      {"landed", kQKTaskStateFinished, false},
      {"paused", kQKTaskStatePaused, true},
      {"failed", kQKTaskStateFailed, true},
  };
  for (const Record& r : records) {
    QKTaskInfoFields f;
    f.taskId = r.name;
    f.direction = 0;
    f.task_state = r.state;
    f.path = std::string("/p/") + r.name + ".txt";
    f.path_type = "ent";
    f.localPath = (uploadTemp / (std::string("pick-") + r.name) / (std::string(r.name) + ".txt")).string();
    qktest::writeFile(f.localPath, r.name);
    engine_.stored[0].push_back(QKTaskInfo::withFields(f));
  }
  // make() signs in and so loads the three records; the clearing happens in that call, with no
  // report and no delay to wait for. The landed record alone becomes a completed item.
  auto list = make(Kind::Upload);
  EXPECT_EQ(list->completedItems().size(), 1u);
  for (const Record& r : records) {
    SCOPED_TRACE(r.name);
    const fs::path folder = uploadTemp / (std::string("pick-") + r.name);
    EXPECT_EQ(fs::exists(folder / (std::string(r.name) + ".txt")), r.copyStays);
    EXPECT_EQ(fs::exists(folder), r.copyStays) << "nor its emptied folder";
  }
  // The documents folder outlives the test, and the copies of the paused and failed uploads are
  // still in it.
  fs::remove_all(uploadTemp);
}

// The list is made on the main thread so that only pause() can be at fault. Exactly one message is
// expected, naming the main thread.
TEST_F(TransmissionListTest, TheListsRefuseCallsOffTheMainThread) {
  std::vector<std::string> reported;
  auto previous = platform::setProgrammingErrorHandlerForTesting(
      [&](const std::string& message) { reported.push_back(message); });
  auto list = make(Kind::Download);
  // Joining at once means the handler has finished writing to the vector before it is read here.
  std::thread([&] { list->pause(); }).join();
  // Comes before the assertions because a failed ASSERT leaves the function, and the handler would
  // keep a reference to a vector that no longer exists.
  platform::setProgrammingErrorHandlerForTesting(previous);
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_NE(reported.front().find("main thread"), std::string::npos);
}

// Every call of a transfer callback, in a few words.
struct Heard {
  std::vector<std::string> calls;
  // The function returned writes into this object, so the object has to outlive the registration.
  // A call reads, for example, "YES finished 100/100 at view.txt t1": success, end, progress, the
  // file name without its folder, and the task id.
  QKTransmissionCallBack callBack() {
    return [this](bool succeeded, bool finished, const std::shared_ptr<QKTransmissionProgress>& progress, bool local,
                  const std::optional<std::string>& path, const std::shared_ptr<ErrorInfo>& error,
                  const std::shared_ptr<QKFileListModel>& model) {
      std::string said = std::string(succeeded ? "YES" : "NO") + (finished ? " finished" : "") + " " +
                         std::to_string(progress->completedUnitCount) + "/" + std::to_string(progress->totalUnitCount);
      if (local) said += " local";
      if (path) said += " at " + std::filesystem::path(*path).filename().string();
      if (error) said += " error " + error->code.value_or("") + " " + error->message.value_or("");
      said += " " + model->fileTaskId.value_or("");
      calls.push_back(said);
    };
  }
};

// A registration ends with the first final report. After it neither a second finished record nor a
// running one is passed on, and the proxy no longer knows the model.
TEST_F(TransmissionListTest, APreviewCallsItsCallbackWithProgressThenOnceAtItsEnd) {
  auto proxy = QKTransmissionCallBackProxy::sharedInstance();
  auto preview = make(Kind::Preview);
  // Replaces the recorder that make() had set, since a preview list reaches the proxy as its
  // delegate.
  preview->setDelegate(proxy);
  // The downloaded copy the completion points at.
  const std::string content = "the previewed file";
  // The folder is put together from the path type "ent" and the server path "/p/view.txt". The
  // model and the records carry the hash of this very file, so the three agree when the completion
  // looks for the copy.
  const auto copy = platform::AppDirectories::home() / "Documents/File/ent/p/view.txt";
  std::filesystem::create_directories(copy.parent_path());
  qktest::writeFile(copy, content);
  const std::string hash = QKUtil::createFileHash(copy.string());

  struct Case {
    const char* name;
    std::vector<int32_t> reports;
    std::vector<std::string> calls;
  };
  // Each case sends one report more than it expects to hear. In the first the second finished
  // record is dropped; in the second the running record after the failure is. The second case gets
  // t2 because the id counter runs on.
  const std::vector<Case> cases = {
      {"progress, then done", {kQKTaskStateRunning, kQKTaskStateFinished, kQKTaskStateFinished},
       {"YES 40/100 t1", "YES finished 100/100 at view.txt t1"}},
      {"a failure", {kQKTaskStateRunning, kQKTaskStateFailed, kQKTaskStateRunning},
       {"YES 40/100 t2", "NO 40/100 error 10000 Transmission error t2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Heard heard;
    Heard second;
    auto model = file("/p/view.txt");
    model->filehash = hash;
    preview->addToTransmissionWithFileModels({model});
    // The registration is tied to the task id, so the model must have received one from the add
    // before it is given to the proxy.
    ASSERT_TRUE(model->fileTaskId);
    proxy->addFileModel(model, heard.callBack());
    proxy->addFileModel(model, second.callBack());  // the first registration wins
    for (int32_t state : c.reports) {
      report(Kind::Preview, *model->fileTaskId, state, [&](QKTaskInfoFields& f) {
        f.path = "/p/view.txt";
        f.fileHash = hash;
      });
    }
    // The last call may come only after the delay, so this waits for the expected number. The
    // short pumping after it gives a surplus call the chance to show up.
    ASSERT_TRUE(qktest::pumpUntil([&] { return heard.calls.size() == c.calls.size(); }));
    qktest::pumpFor(std::chrono::milliseconds(20));
    EXPECT_EQ(heard.calls, c.calls);
    EXPECT_TRUE(second.calls.empty());
    EXPECT_FALSE(proxy->containsFileModel(model)) << "the registration ended";
    // A preview stays among the transferring items even at its end, and the next case adds the
    // same path. Removing it gives that case an empty list.
    preview->deleteItemWithFileModel(model);
  }
  std::filesystem::remove_all(platform::AppDirectories::home() / "Documents/File/ent/p");
}

// The delegate of this list is still the recorder, so what the proxy learns about uploads reaches
// it by another way than the delegate. The failure also stops the list, and that status change
// adds no third call.
TEST_F(TransmissionListTest, AnUploadCallsItsCallbackButNeverForTheListStatus) {
  auto proxy = QKTransmissionCallBackProxy::sharedInstance();
  auto uploads = make(Kind::Upload);
  Heard heard;
  auto model = file("/local/u.txt");
  uploads->addToTransmissionWithFileModels({model}, false);
  proxy->addFileModel(model, heard.callBack());
  report(Kind::Upload, "t1", kQKTaskStateRunning);
  report(Kind::Upload, "t1", kQKTaskStateFailed);
  // Its source is gone, which the failure says.
  EXPECT_EQ(heard.calls,
            (std::vector<std::string>{"YES 40/100 t1", "NO 40/100 error 10004 The local file no longer exists t1"}));
  // Models without a task id never match.
  auto stray = file("/local/v.txt");
  // This model was never added to a list, so it has no task id, and registering it leaves nothing
  // that could be found.
  proxy->addFileModel(stray, heard.callBack());
  EXPECT_FALSE(proxy->containsFileModel(stray));
}

}  // namespace transmission_list_test

namespace transmission_list_test {

// The approval-upload list: upload items at every engine change, finished
// items given from outside, and no downloaded copy lost to a deletion.
TEST_F(TransmissionListTest, TheApprovalListKeepsUploadItemsAndNeverADownloadedCopy) {
  auto list = make(Kind::Approval);
  EXPECT_EQ(list->status(), kQKTransmissionStatusIdle);
  auto given = file("/local/a.txt");
  given->uploadedPath = "/p/a.txt";
  list->addToTransmissionWithFileModels({given}, false);
  EXPECT_EQ(given->fileTaskId, "t1");
  ASSERT_EQ(list->transmissingItems().size(), 1u);
  const auto item = list->transmissingItems().front();
  // Each report could rebuild the item's fields, so they are checked after every one. The item's
  // own direction is numbered apart from the engine's: 1 marks an upload here, while the record
  // says 4, and 1 in direction() is the download.
  for (int32_t state : {kQKTaskStateWaiting, kQKTaskStateRunning, kQKTaskStatePaused}) {
    report(Kind::Approval, "t1", state);
    EXPECT_EQ(item->fileState, QKTransmissionFileModelMaker::kFileStateUploadItem) << state;
    EXPECT_EQ(qk_transmissionDirection(*item), 1) << state;
  }

  // A downloaded copy of the same server path survives the deletion.
  const std::filesystem::path copy = QKUnity::localCopyPathWithFileModel(item).value_or("");
  ASSERT_FALSE(copy.empty());
  std::filesystem::create_directories(copy.parent_path());
  qktest::writeFile(copy, "downloaded before");
  forget();
  list->deleteItemWithFileModel(item);
  EXPECT_EQ(engine_.calls, (std::vector<std::string>{"delete t1 files"}));
  // Comparing the content shows that the file was neither removed nor replaced. "files" in the
  // engine call above is therefore not about this copy.
  EXPECT_EQ(qktest::readFile(copy), "downloaded before");
  std::filesystem::remove(copy);

  // Files already uploaded for an approval come in finished, newest first.
  auto first = file("/p/one");
  auto second = file("/p/two");
  // Each model goes in at the front, so the last one given ends up first. The list keeps the given
  // objects themselves rather than copies, and with nothing transferring the status goes straight
  // to finished. The engine has no part in it.
  list->addFinishedTransmissionWIthFileModels({first, second});
  ASSERT_EQ(list->completedItems().size(), 2u);
  EXPECT_EQ(list->completedItems().front(), second);
  // The model's own field and qk_transmissionState are two separate values, and both are set for a
  // finished item.
  EXPECT_EQ(second->transmissionState, 4);
  EXPECT_EQ(qk_transmissionState(*second), kQKTransmissionStateFinished);
  EXPECT_EQ(list->status(), kQKTransmissionStatusFinished);
}

TEST_F(TransmissionListTest, AFinishedApprovalUploadMovesAfterTheDelay) {
  auto list = make(Kind::Approval);
  list->addToTransmissionWithFileModels({file("/p/a")}, false);
  forget();
  report(Kind::Approval, "t1", kQKTaskStateFinished);
  // Compared whole, which also shows that no refresh notification came with it. The upload is
  // announced at the report, before the delay, while the badge count follows only once the item
  // has moved.
  EXPECT_EQ(posted_, (std::vector<std::string>{QKUploadTransmission::kFileUploadedNotification}));
  EXPECT_EQ(list->transmissingItems().size(), 1u) << "stays during the delay";
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->status() == kQKTransmissionStatusFinished; }));
  ASSERT_EQ(list->completedItems().size(), 1u);
  EXPECT_EQ(list->completedItems().front()->fileState, QKTransmissionFileModelMaker::kFileStateUploadItem);
  // Only the badge count is posted, never the upload list's notifications.
  EXPECT_EQ(posted_, (std::vector<std::string>{QKUploadTransmission::kFileUploadedNotification,
                                               QKTransmissionList::kNumberOfTransmittingTaskChangedNotification}));

  // Emptied for a user: nothing loaded, status 0 told to nobody.
  forget();
  // The log was cleared just before, so the single "pause all 4" at the end belongs to the
  // sign-out: changing to another user asks nothing of the engine.
  list->initializeDataWithUserId("u2");
  EXPECT_TRUE(list->completedItems().empty());
  EXPECT_EQ(list->status(), kQKTransmissionStatusIdle);
  EXPECT_TRUE(recorder_->said.empty());
  list->disposeDataWithCurrentUser();
  EXPECT_EQ(engine_.calls, (std::vector<std::string>{"pause all 4"}));
}

}  // namespace transmission_list_test
