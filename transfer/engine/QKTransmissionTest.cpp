/*
 * Checks the transfer facade and two of its helpers, the network checker and the background
 * keep-alive. The helper tests build their subject directly and drive it by status, interruption
 * or clock. The facade tests put closures in place of the engine behind the lists: commands are
 * logged as text, and requests for stored records are answered from a map without being logged. A
 * test acts on the facade, then compares the log and the state of the lists. Adding files writes
 * to the log too, so tests clear it after their set-up when they compare the whole of it.
 */
#include "transfer/engine/QKTransmission.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "platform/audio/AVAudioSession.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "server/api/QKNetWork.h"
#include "storage/QKDBHelper.h"
#include "testing/RunLoop.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTaskInfo.h"
#include "transfer/engine/QKTransferInfo.h"
#include "transfer/engine/QKTransmissionConfig.h"
#include "transfer/engine/QKTransmissionError.h"
#include "transfer/engine/QKTransmissionInterface.h"
#include "transfer/engine/QKTransmissionList.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "transfer/engine/QKUploadTransmission.h"
#include "transport/QKSession.h"

namespace transmission_facade_test {

using Status = platform::NetworkReachabilityStatus;

// A reachability the test moves.
struct Network {
  Status status = Status::ReachableViaWiFi;
  int starts = 0;
  // The closures hold this, so a Network has to outlive the checkers that use its source. The
  // status is read when asked, so a test changes the field and the next query sees it.
  QKTransmissionNetworkChecker::StatusSource source() {
    return {.present = [this] { return status; }, .start = [this] { ++starts; }, .stop = [] {}};
  }
};

// Covers the four statuses under both policies. The policy changes the state only on cellular (2
// or 3) and WiFi (4 or 5), and running is forbidden in just two states: 1, no network, and 3,
// cellular while refused. An unknown status may run.
TEST(TransmissionNetworkCheckerTest, EachStatusAndPolicyGivesItsState) {
  const struct {
    Status status;
    bool cellular;
    int64_t state;
    bool mayRun;
  } cases[] = {
      {Status::Unknown, false, 0, true},         {Status::Unknown, true, 0, true},
      {Status::NotReachable, false, 1, false},   {Status::NotReachable, true, 1, false},
      {Status::ReachableViaWWAN, true, 2, true}, {Status::ReachableViaWWAN, false, 3, false},
      {Status::ReachableViaWiFi, true, 4, true}, {Status::ReachableViaWiFi, false, 5, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<long>(c.status)) +
                 (c.cellular ? " cellular" : " wifi only"));
    Network network{.status = c.status};
    // A new checker for each row keeps the state of one case out of the next.
    auto checker = QKTransmissionNetworkChecker::make(network.source());
    checker->setTransmissionEnable(c.cellular);
    EXPECT_EQ(checker->currentState(), c.state);
    EXPECT_EQ(checker->isTransmissionEnable(), c.mayRun);
  }
}

// Keeps the reported states in order, so that a repeated or missing report shows up in the
// comparison.
class Heard : public QKTransmissionNetworkCheckerDelegate {
 public:
  std::vector<int64_t> states;
  void transmissionNetworkChecker(QKTransmissionNetworkChecker&, int64_t state) override {
    states.push_back(state);
  }
};

TEST(TransmissionNetworkCheckerTest, OnlyMovesOfTheStateAreReported) {
  Network network;
  auto checker = QKTransmissionNetworkChecker::make(network.source());
  auto heard = std::make_shared<Heard>();
  checker->setDelegate(heard);
  std::vector<int64_t> blocked;
  checker->setTransmissionStateChangedBlock([&](int64_t state) { blocked.push_back(state); });
  checker->startMonitoring();
  EXPECT_EQ(checker->currentState(), 5);
  EXPECT_EQ(network.starts, 1);

  // Cellular is already refused, as state 5 above shows, so this call must add nothing to the
  // lists.
  checker->setTransmissionEnable(false);  // the policy it has
  network.status = Status::ReachableViaWWAN;
  checker->_handleReachabilityStatusChanged(network.status);
  EXPECT_FALSE(checker->isTransmissionEnable());
  // A change of policy alone moves the state, from 3 to 2, with no change of the network.
  checker->setTransmissionEnable(true);
  checker->_handleReachabilityStatusChanged(network.status);  // the same status again
  // Lost and regained through the monitor's notification.
  for (Status status : {Status::NotReachable, Status::ReachableViaWWAN}) {
    // network.status stays at cellular throughout this loop, so the loss has to be taken from the
    // status item in the notification.
    platform::NSNotificationCenter::defaultCenter().postNotificationName(
        platform::kNetworkReachabilityDidChangeNotification, nullptr,
        {{platform::kNetworkReachabilityNotificationStatusItem, static_cast<long>(status)}});
  }
  // 3 is cellular while refused, 2 the policy allowing it, then 1 and 2 the loss and the return.
  // The repeated policy and the repeated status leave no entry, and the delegate and the block
  // hear the same sequence.
  EXPECT_EQ(heard->states, (std::vector<int64_t>{3, 2, 1, 2}));
  EXPECT_EQ(blocked, heard->states);
}

// The keep-alive ------------------------------------------------------------------------

class Veto : public QKTransmissioBackgrounTaskWorkerDelegate {
 public:
  // The answer given to the worker: true lets it stop, false keeps it playing.
  bool stop = true;
  // One entry for each question, holding the interval the worker passed; the size therefore tells
  // how often it asked.
  std::vector<double> asked;
  bool shouldStopBackgrounTaskWorker(QKTransmissioBackgrounTaskWorker&, double interval) override {
    asked.push_back(interval);
    return stop;
  }
};

// Runs the worker through a whole count twice, once with a delegate that agrees to the stop and
// once with one that refuses it.
TEST(TransmissioBackgrounTaskWorkerTest, TheKeepAliveCountsItsTimeAndTakesAVeto) {
  platform::ManualClock clock;
  for (bool stops : {true, false}) {
    SCOPED_TRACE(stops ? "nothing transfers" : "a download runs");
    auto worker = QKTransmissioBackgrounTaskWorker::make();
    auto veto = std::make_shared<Veto>();
    veto->stop = stops;
    worker->setDelegate(veto);
    worker->setMinKeepAliveTimeInterval(900);
    worker->start();
    // The second start must not lead to a second count: the single question checked below would
    // otherwise become two.
    worker->start();  // entering the background twice
    ASSERT_TRUE(worker->isWorking());
    ASSERT_TRUE(worker->player());
    EXPECT_TRUE(worker->player()->isPlaying());
    // For an audio player a negative loop count repeats without end, and volume 0 keeps the clip
    // silent, so it can play for the whole interval unheard.
    EXPECT_EQ(worker->player()->numberOfLoops(), -1);
    EXPECT_EQ(worker->player()->volume(), 0);
    EXPECT_TRUE(platform::AVAudioSession::sharedInstance().isActive());
    EXPECT_EQ(platform::AVAudioSession::sharedInstance().category(),
              platform::AVAudioSessionCategory::Playback);
    // Mixing lets the audio of other apps go on while the silent clip plays.
    EXPECT_TRUE(platform::AVAudioSession::sharedInstance().mixesWithOthers());

    // Stops one second short of the 900 to show that the question does not come early; the next
    // second reaches the limit exactly.
    clock.advanceSeconds(899);
    EXPECT_TRUE(veto->asked.empty());
    clock.advanceSeconds(1);
    EXPECT_EQ(veto->asked, std::vector<double>{900});
    // The worker has acted on the answer by now: it and its player end if the delegate agreed, and
    // both go on if it refused.
    EXPECT_EQ(worker->isWorking(), !stops);
    EXPECT_EQ(worker->player()->isPlaying(), !stops);
    // A veto is asked once: the count does not start again.
    EXPECT_FALSE(worker->isCounting());
    // Long enough for two more intervals of 900, so a count that had restarted would have asked
    // again.
    clock.advanceSeconds(1800);
    EXPECT_EQ(veto->asked.size(), 1u);
    // Where the delegate agreed, the worker has already ended and this is a stop while idle; where
    // it refused, this is what ends the playing.
    worker->stop();  // back in the foreground
    EXPECT_FALSE(worker->isWorking());
    EXPECT_FALSE(worker->player()->isPlaying());
  }
}

// When the source refuses the background task, start() has to leave neither a working flag nor a
// running count behind.
TEST(TransmissioBackgrounTaskWorkerTest, ARefusedBackgroundTaskLeavesItIdle) {
  auto worker = QKTransmissioBackgrounTaskWorker::make();
  worker->setBackgroundTaskSource([] { return false; });
  worker->start();
  EXPECT_FALSE(worker->isWorking());
  EXPECT_FALSE(worker->isCounting());
  worker->stop();  // the foreground while idle
  EXPECT_FALSE(worker->isWorking());
}

TEST(TransmissioBackgrounTaskWorkerTest, InterruptionsPauseThePlayingClipOnly) {
  auto worker = QKTransmissioBackgrounTaskWorker::make();
  auto& session = platform::AVAudioSession::sharedInstance();
  const auto& player = worker->player();
  ASSERT_TRUE(player);
  // The end of an interruption normally resumes the clip, so it is sent first while the worker is
  // idle, where resuming would start audio that nobody asked for.
  session.interrupt(platform::AVAudioSessionInterruptionType::Ended);
  EXPECT_FALSE(player->isPlaying()) << "idle: nothing changes";
  worker->start();
  session.interrupt(platform::AVAudioSessionInterruptionType::Began);
  EXPECT_FALSE(player->isPlaying());
  session.interrupt(platform::AVAudioSessionInterruptionType::Ended);
  EXPECT_TRUE(player->isPlaying());
  // The audio session is shared by the process, so the worker is stopped before the test leaves.
  worker->stop();
}

// The facade ------------------------------------------------------------------------------

// What the lists asked of the engine.
struct Engine {
  // Each entry is a verb with its direction or task id, such as "pause all 1" or "resume t2", in
  // the order of the calls, so one comparison checks both content and order.
  std::vector<std::string> calls;
  // Records by direction, handed out when a list asks for what the engine has kept.
  std::map<int, std::vector<std::shared_ptr<QKTaskInfo>>> stored;
  int next = 0;
  // The closures hold this, so the Engine has to stay alive for as long as they are installed in
  // the lists.
  QKTransmissionEngineCalls made() {
    QKTransmissionEngineCalls c;
    c.addFile = [this](const QKTransferInfo& r) {
      // Ids follow the order of adding: the first file of a test is t1, the second t2. The
      // expected logs rely on this.
      const std::string id = "t" + std::to_string(++next);
      calls.push_back("add " + std::to_string(r.direction) + " " + id);
      return id;
    };
    c.excuteTransfer = [this](const std::string& id) { calls.push_back("run " + id); };
    c.resumeTransfer = [this](const std::string& id) { calls.push_back("resume " + id); };
    c.pauseTransfer = [this](const std::string& id, bool) { calls.push_back("pause " + id); };
    c.deleteTransfer = [this](const std::string& id, bool, bool) {
      calls.push_back("delete " + id);
    };
    c.pauseAllTransfer = [this](int direction) {
      calls.push_back("pause all " + std::to_string(direction));
    };
    // A direction with nothing stored gets an empty list, because the map makes the entry on first
    // access.
    c.getTranferList = [this](int direction) { return stored[direction]; };
    c.dropSessionOperations = [this] { calls.push_back("drop the session"); };
    return c;
  }
};

class TransmissionFacadeTest : public testing::Test {
 protected:
  // The engine and the shared config outlive the test, so their values are saved before they are
  // replaced. The fake engine is installed before the facade is made, so nothing the facade does
  // can reach the previous one.
  void SetUp() override {
    QKDBHelper::sharedDBHelper()->createTable(QKDBTables::kCreateDownLoadInfo);
    saved_ = QKTransmissionList::engine();
    QKTransmissionList::setEngine(engine_.made());
    savedAutoStart_ = QKTransmissionConfig::sharedConfig().isAutoStartUnCompletedTransmission();
    QKTransmissionConfig::sharedConfig().setAutoStartUnCompletedTransmission(false);
    facade_ = QKTransmission::make(config_, network_.source());
    // Reports 2 to the power of 40 bytes free, so that the disk of the machine running the tests
    // does not decide the outcome.
    facade_->localFileManager()->setFreeSpaceSource([] { return int64_t{1} << 40; });
  }
  // Runs while the fixture's members still exist, so the lists let go of closures pointing into
  // engine_ before it is destroyed. Work still queued is dropped, as it could otherwise run in a
  // later test.
  void TearDown() override {
    QKTransmissionList::setEngine(saved_);
    QKTransmissionConfig::sharedConfig().setAutoStartUnCompletedTransmission(savedAutoStart_);
    platform::MainQueue::shared().discardPending();
  }
  // The path serves as file path, name and uploaded path alike, so files made from different paths
  // differ in all three.
  static std::shared_ptr<QKFileListModel> file(const std::string& path) {
    auto model = std::make_shared<QKFileListModel>();
    model->filePath = path;
    model->fileName = path;
    model->uploadedPath = path;
    model->pathType = "ent";
    model->fileSize = "10";
    return model;
  }
  static void report(int direction, const std::string& taskId, int32_t state) {
    QKTaskInfoFields f;
    f.taskId = taskId;
    f.direction = direction;
    f.task_state = state;
    f.path = "/p/" + taskId;
    f.path_type = "ent";
    platform::NSNotificationCenter::defaultCenter().postNotificationName(
        kQKTransportChangedNotification, nullptr,
        {{kQKTransportChangedTaskInfoKey,
          platform::Value(platform::ObjectPtr(QKTaskInfo::withFields(f)))}});
  }

  Engine engine_;
  QKTransmissionEngineCalls saved_;
  bool savedAutoStart_ = true;
  Network network_;
  QKTransmissionConfig config_;
  // Declared last and so destroyed first, while the config and the network it was made with still
  // exist.
  std::shared_ptr<QKTransmission> facade_;
};

TEST_F(TransmissionFacadeTest, TheListsAreMadeOnceWithTheFacadesParts) {
  const struct {
    const char* name;
    // A pointer to the accessor lets one loop run the same checks on all four lists.
    const QKTransmission::List& (QKTransmission::*list)();
    int direction;
  } lists[] = {{"download", &QKTransmission::downloadTransmission, 1},
               {"upload", &QKTransmission::uploadTransmission, 0},
               {"approval upload", &QKTransmission::approvalUploadTransmission, 4},
               {"preview", &QKTransmission::previewTransmission, 2}};
  for (const auto& each : lists) {
    SCOPED_TRACE(each.name);
    const auto list = ((*facade_).*each.list)();
    // A second call must return the same list, not an equal new one: the pointers are compared.
    EXPECT_EQ(((*facade_).*each.list)(), list);
    EXPECT_EQ(list->networkChecker(), facade_->networkChecker());
    EXPECT_EQ(list->localFileManager(), facade_->localFileManager());
    EXPECT_EQ(list->notification(), facade_->notification());
    engine_.calls.clear();
    list->addToTransmissionWithFileModels({file("/p/" + std::string(each.name))}, false);
    ASSERT_FALSE(engine_.calls.empty());
    // The id grows from list to list, so only the first six characters are compared: "add 1 t1" is
    // cut to "add 1 ".
    EXPECT_EQ(engine_.calls.front().substr(0, 6), "add " + std::to_string(each.direction) + " ");
  }
}

// Five files are added in all, but the approval upload and the preview are left out: one upload
// and two downloads make 3.
TEST_F(TransmissionFacadeTest, OnlyDownloadsAndUploadsCountAsTransferring) {
  facade_->approvalUploadTransmission()->addToTransmissionWithFileModels({file("/p/a")}, false);
  facade_->previewTransmission()->addToTransmissionWithFileModels({file("/p/v")}, false);
  EXPECT_FALSE(facade_->isTransmissing());
  EXPECT_EQ(facade_->numberOfTransmittingTask(), 0u);
  facade_->uploadTransmission()->addToTransmissionWithFileModels({file("/p/u")}, false);
  facade_->downloadTransmission()->addToTransmissionWithFileModels({file("/p/d1"), file("/p/d2")},
                                                                   false);
  EXPECT_TRUE(facade_->isTransmissing());
  EXPECT_EQ(facade_->numberOfTransmittingTask(), 3u);
}

TEST_F(TransmissionFacadeTest, TerminatingPausesOnlyTheListsThatTransfer) {
  // Makes the download list and leaves it empty, so that there is an idle list for willTerminate()
  // to pass over.
  facade_->downloadTransmission();
  facade_->uploadTransmission()->addToTransmissionWithFileModels({file("/p/u")}, false);
  engine_.calls.clear();
  facade_->willTerminate();
  EXPECT_EQ(engine_.calls, (std::vector<std::string>{"pause t1"}));
  EXPECT_EQ(facade_->uploadTransmission()->status(), kQKTransmissionStatusStopped);
}

// The cellular policy reaches the checker through the config; a refusal of
// cellular data pauses the lists and keeps every item, and allowing it
// resumes them.
TEST_F(TransmissionFacadeTest, ACellularRefusalPausesAndNeverDropsATransfer) {
  network_.status = Status::ReachableViaWWAN;
  // Set on the config, not on the checker, and after the facade was made: the state checked below
  // shows that the value gets through.
  config_.setTransmissViaWWANEnable(true);
  facade_->start();
  EXPECT_EQ(facade_->networkChecker()->currentState(),
            QKTransmissionNetworkChecker::kStateWWANAllowed);
  facade_->downloadTransmission()->addToTransmissionWithFileModels({file("/p/d")}, false);
  facade_->uploadTransmission()->addToTransmissionWithFileModels({file("/p/u")}, false);
  engine_.calls.clear();

  // The download was added first and is t1, the upload t2, so the expected log also fixes the
  // order in which the lists are paused.
  config_.setTransmissViaWWANEnable(false);
  EXPECT_EQ(facade_->networkChecker()->currentState(),
            QKTransmissionNetworkChecker::kStateWWANNotAllowed);
  EXPECT_EQ(engine_.calls, (std::vector<std::string>{"pause t1", "pause t2"}));
  for (const auto& list : {facade_->downloadTransmission(), facade_->uploadTransmission()}) {
    ASSERT_EQ(list->transmissingItems().size(), 1u);
    const auto item = list->transmissingItems().front();
    // The item stays among the transferring ones, marked as held by the network and carrying the
    // no-WiFi error, which tells this pause from other states.
    EXPECT_EQ(qk_transmissionState(*item), kQKTransmissionStateNetworkHeld);
    EXPECT_EQ(qk_transmissionError(*item)->code(), QKTransmissionError::kNoWifi);
    EXPECT_EQ(list->status(), kQKTransmissionStatusStopped);
  }
  // The same value again tells the checker, which does nothing.
  engine_.calls.clear();
  config_.setTransmissViaWWANEnable(false);
  EXPECT_TRUE(engine_.calls.empty());

  config_.setTransmissViaWWANEnable(true);
  // The tasks are resumed under their old ids; an "add" here would mean that a transfer had been
  // started anew.
  EXPECT_EQ(engine_.calls, (std::vector<std::string>{"resume t1", "resume t2"}));
  EXPECT_TRUE(facade_->isTransmissing());
}

// The root makes the process's facade on the shared config while another
// may exist (one made on first use, a test's): a facade made after it, and
// that one's end, leave the switch reaching it.
TEST_F(TransmissionFacadeTest, EveryFacadeOnTheConfigHearsTheCellularSwitchWhateverEnds) {
  network_.status = Status::ReachableViaWWAN;
  auto other = QKTransmission::make(config_, network_.source());
  for (const bool allowed : {true, false}) {
    SCOPED_TRACE(allowed);
    // Starts with true and ends with false, so both facades have to move and are left in the
    // refused state.
    config_.setTransmissViaWWANEnable(allowed);
    const auto state = allowed ? QKTransmissionNetworkChecker::kStateWWANAllowed
                               : QKTransmissionNetworkChecker::kStateWWANNotAllowed;
    EXPECT_EQ(facade_->networkChecker()->currentState(), state);
    EXPECT_EQ(other->networkChecker()->currentState(), state);
  }
  // Ends the facade made last. The first one is still at the refused state, so the next switch
  // passes only if it is heard again; a link lost with the other facade would leave the state
  // unchanged.
  other.reset();
  config_.setTransmissViaWWANEnable(true);
  EXPECT_EQ(facade_->networkChecker()->currentState(), QKTransmissionNetworkChecker::kStateWWANAllowed);
}

TEST_F(TransmissionFacadeTest, LoginLoadsTheListsAfterTheDownloadedFilesAndLogoutDropsThem) {
  QKTaskInfoFields paused;
  paused.taskId = "r1";
  paused.direction = 1;
  paused.task_state = kQKTaskStatePaused;
  paused.path = "/p/r1.bin";
  // Copies the paused state and the path, so the two records differ only in id and direction.
  QKTaskInfoFields upload = paused;
  upload.taskId = "u1";
  upload.direction = 0;
  engine_.stored[1] = {QKTaskInfo::withFields(paused)};
  engine_.stored[0] = {QKTaskInfo::withFields(upload)};
  facade_->userLogined("u-facade");
  // The records are not expected right after the login, so the loop is pumped until they appear.
  // Paused records count too: one in each list makes 2.
  ASSERT_TRUE(qktest::pumpUntil([&] { return facade_->numberOfTransmittingTask() == 2; }));
  EXPECT_EQ(facade_->localFileManager()->loginUserId(), "u-facade");
  EXPECT_EQ(facade_->downloadTransmission()->transmissingItems().front()->fileTaskId, "r1");
  EXPECT_EQ(facade_->uploadTransmission()->transmissingItems().front()->fileTaskId, "u1");

  engine_.calls.clear();
  facade_->logout();
  EXPECT_EQ(facade_->numberOfTransmittingTask(), 0u);
  EXPECT_FALSE(facade_->localFileManager()->loginUserId());
  // Directions 4 and 2 are paused although this test never asks for those lists, and the session's
  // operations are dropped only after the four pauses.
  EXPECT_EQ(engine_.calls, (std::vector<std::string>{"pause all 1", "pause all 0", "pause all 4",
                                                     "pause all 2", "drop the session"}));
}

// The app's lists are the signed-in user's: whichever way the facade's
// session ends, nothing of the user stays listed or under way, the next
// user's lists show none of it, and the user's return lists the records
// again, as the engine keeps them under their user.
TEST_F(TransmissionFacadeTest, TheAppsListsEndWithTheSessionAndComeBackWithTheirUser) {
  struct Row {
    const char* list;
    int direction;
    const QKTransmission::List& (QKTransmission::*of)();
  };
  const Row rows[] = {{"download", 1, &QKTransmission::downloadTransmission},
                      {"upload", 0, &QKTransmission::uploadTransmission}};
  // Uses the process's facade instead of facade_, since the end of the app's session has to reach
  // it. The engine is set for the lists as a whole, so its calls still land in engine_.
  QKTransmission& shared = QKTransmission::sharedInstance();
  shared.localFileManager()->setFreeSpaceSource([] { return int64_t{1} << 40; });
  // The engine answers the records of the user signing in.
  const auto recordsOfA = [&] {
    for (const Row& row : rows) {
      QKTaskInfoFields record;
      record.taskId = std::string("of-A-") + row.list;
      record.direction = row.direction;
      record.task_state = kQKTaskStatePaused;
      record.path = std::string("/p/") + row.list + ".bin";
      engine_.stored[row.direction] = {QKTaskInfo::withFields(record)};
    }
  };
  // Joins the ids of transferring and completed items, each followed by a space, so an empty
  // string means that both are empty. An item without an id adds "?" and cannot pass unnoticed.
  const auto listed = [&](const Row& row) {
    std::string ids;
    const auto list = (shared.*row.of)();
    for (const auto& items : {list->transmissingItems(), list->completedItems()}) {
      for (const auto& item : items) ids += item->fileTaskId.value_or("?") + " ";
    }
    return ids;
  };
  QKSession& session = QKNetWork::shardstance()->session();

  recordsOfA();
  shared.userLogined("A");
  ASSERT_TRUE(qktest::pumpUntil([&] { return shared.numberOfTransmittingTask() == 2; }));
  // The lists that load no records: what A started in them.
  shared.previewTransmission()->addToTransmissionWithFileModels({file("/p/viewed.png")}, false);
  shared.approvalUploadTransmission()->addToTransmissionWithFileModels({file("/p/asked.txt")},
                                                                       false);
  engine_.calls.clear();
  // Ends the session itself and never calls logout(). Nothing is pumped before the checks, so the
  // lists have to be empty as soon as end() returns.
  session.end();
  for (const Row& row : rows) EXPECT_EQ(listed(row), "") << "left of A in the " << row.list;
  EXPECT_TRUE(shared.previewTransmission()->transmissingItems().empty()) << "left of A's previews";
  EXPECT_TRUE(shared.approvalUploadTransmission()->transmissingItems().empty())
      << "left of A's approval uploads";
  EXPECT_EQ(engine_.calls, (std::vector<std::string>{"pause all 1", "pause all 0", "pause all 4",
                                                     "pause all 2", "drop the session"}));

  // With no records left in the engine, whatever B sees could only have stayed behind in the
  // lists.
  engine_.stored.clear();
  shared.userLogined("B");
  // No item is expected, so there is no count to wait for; pumping until idle gives a late load
  // the chance to show itself.
  qktest::pumpUntilIdle();
  for (const Row& row : rows) EXPECT_EQ(listed(row), "") << "seen by B in the " << row.list;

  session.end();
  recordsOfA();
  shared.userLogined("A");
  ASSERT_TRUE(qktest::pumpUntil([&] { return shared.numberOfTransmittingTask() == 2; }));
  for (const Row& row : rows) {
    EXPECT_EQ(listed(row), std::string("of-A-") + row.list + " ") << "A's return, " << row.list;
  }
  // The shared facade outlives this test, so the session is ended once more to keep A's items out
  // of later ones.
  session.end();
}

TEST_F(TransmissionFacadeTest, TheBackgroundKeepAliveStopsOnlyWhenNothingTransfers) {
  platform::ManualClock clock;
  config_.setMinKeepAliveTimeInterval(900);
  facade_->didEnterBackground();
  ASSERT_TRUE(facade_->backgroudTaskWorker()->isWorking());
  EXPECT_EQ(facade_->backgroudTaskWorker()->minKeepAliveTimeInterval(), 900);
  // Added after the count began: what matters is whether something transfers when the 900 seconds
  // are over, not when the app went to the background.
  facade_->downloadTransmission()->addToTransmissionWithFileModels({file("/p/d")}, false);
  clock.advanceSeconds(900);
  EXPECT_TRUE(facade_->backgroudTaskWorker()->isWorking()) << "a download still runs";
  facade_->willEnterForeground();
  EXPECT_FALSE(facade_->backgroudTaskWorker()->isWorking());

  // With its only download paused nothing transfers, so the second stay in the background ends by
  // itself after a full new count.
  facade_->downloadTransmission()->pause();
  facade_->didEnterBackground();
  clock.advanceSeconds(900);
  EXPECT_FALSE(facade_->backgroudTaskWorker()->isWorking());
  EXPECT_FALSE(facade_->backgroudTaskWorker()->player()->isPlaying());
}

TEST(TransmissionSharedFacadeTest, AnAbsentBlockMakesNothingAndTheClassListsAreTheFacades) {
  // An earlier test may already have made the shared facade, so the check is that a null block
  // changes nothing, not that no facade exists.
  const bool made = QKTransmission::hasSharedInstance();
  QKTransmission::configWithBlock(nullptr);
  EXPECT_EQ(QKTransmission::hasSharedInstance(), made);
  bool called = false;
  QKTransmission::configWithBlock([&](QKTransmissionConfig& config) {
    called = true;
    EXPECT_EQ(&config, &QKTransmissionConfig::sharedConfig());
  });
  // Checked directly after the call, so the block has to run before configWithBlock() returns.
  EXPECT_TRUE(called);
  EXPECT_TRUE(QKTransmission::hasSharedInstance());
  auto& facade = QKTransmission::sharedInstance();
  EXPECT_EQ(&facade.config(), &QKTransmissionConfig::sharedConfig());
  EXPECT_NE(facade.uploadTransmission(), facade.downloadTransmission());
  // Upload and download lists differ in type as well as identity: the cast succeeds only for the
  // upload list.
  EXPECT_TRUE(std::dynamic_pointer_cast<QKUploadTransmission>(facade.uploadTransmission()));
  EXPECT_FALSE(std::dynamic_pointer_cast<QKUploadTransmission>(facade.downloadTransmission()));
}

}  // namespace transmission_facade_test
