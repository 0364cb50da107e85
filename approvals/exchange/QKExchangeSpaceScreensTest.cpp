/*
 * Drives the exchange screens from taps and gestures down to the requests a reference server
 * receives, and checks both what is shown and what was asked. The fixture gives a test a window,
 * seeded demo tasks and a login name, and replaces the folder picker and the preview service with
 * doubles that record their input. Replies arrive through the run loop, so a test acts, pumps
 * until a condition holds and then checks. A derived fixture does the same for the screen that
 * launches an exchange. A few plain tests check cells, search options and cycle texts without a
 * server.
 */
#include "approvals/exchange/QKExchangeSpaceViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorObject.h"
#include "approvals/exchange/QKExchangDetailViewController.h"
#include "approvals/exchange/QKExchangeDetailCells.h"
#include "approvals/exchange/QKExchangeFileListViewController.h"
#include "approvals/exchange/QKExchangeHelper.h"
#include "approvals/exchange/QKExchangSearchViewController.h"
#include "approvals/exchange/QKExchangeRulesViewController.h"
#include "approvals/exchange/QKFileExchangeController.h"
#include "approvals/popup/QKApprovalCommitView.h"
#include "foundation/ui/QKColorHelper.h"
#include "links/settings/QKDeliverySettingGroupSectionView.h"
#include "app/framework/QKMNavigator.h"
#include "server/api/QKNetWork.h"
#include "ui/widgets/QKOptionsController.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "approvals/exchange/QKExchangeTaskListTableViewCell.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKStringHelper.h"
#include "files/service/QKFileMoveViewControllerProtocol.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/facade/HandedUser.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/ListPagingWalk.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/previews/PreviewServiceDouble.h"
#include "testing/refserver/RefDemoTree.h"
#include "ui/screens/QKHUDHelper.h"

namespace exchange_space_screens_test {
// One list for the whole process, written by the preview handler that SetUp installs and read by
// the tests. It outlives a test, so SetUp clears it.
std::vector<std::string>& openedScreens() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace exchange_space_screens_test

// The folder picker in save mode: records what it was given and, when told,
// finishes as the real one does after its copy.
class ExchangeSpaceMoveDouble : public platform::UIViewController, public virtual QKFileMoveViewControllerProtocol {
  QK_OBJECT(ExchangeSpaceMoveDouble)

 public:
  // The picker whose view loaded last, or null. It is a strong reference that outlives the test,
  // so SetUp and TearDown reset it; a test reads null as "no picker was opened".
  static std::shared_ptr<ExchangeSpaceMoveDouble>& last() {
    static std::shared_ptr<ExchangeSpaceMoveDouble> picker;
    return picker;
  }
  ExchangeSpaceMoveDouble() = default;
  std::string currentVersion() const override { return "Default"; }
  long moveAction() const override { return action_; }
  void setMoveAction(long action) override { action_ = action; }
  const FileRecords& targetFileModels() const override { return files_; }
  void setTargetFileModels(FileRecords files) override { files_ = std::move(files); }
  const std::shared_ptr<QKFileListModel>& destinationFileModel() const override { return folder_; }
  void setDestinationFileModel(std::shared_ptr<QKFileListModel> folder) override { folder_ = std::move(folder); }
  const std::optional<std::string>& exchangeTaskId() const override { return taskId_; }
  void setExchangeTaskId(std::optional<std::string> id) override { taskId_ = std::move(id); }
  const std::optional<std::string>& exchangeSpace() const override { return space_; }
  void setExchangeSpace(std::optional<std::string> space) override { space_ = std::move(space); }
  // The lock is not kept: the setter drops its value and the getter stays at false.
  bool isLockedIfSetDestination() const override { return false; }
  void setLockedIfSetDestination(bool) override {}
  const std::optional<std::string>& targetFileLocalPath() const override { return localPath_; }
  void setTargetFileLocalPath(std::optional<std::string> path) override { localPath_ = std::move(path); }
  const std::vector<std::string>& targetFileLocalPathArray() const override { return localPaths_; }
  void setTargetFileLocalPathArray(std::vector<std::string> paths) override { localPaths_ = std::move(paths); }
  // The cancel block is dropped, so this double can finish but not cancel.
  void setDidCancelBlock(std::function<void()>) override {}
  void setDidDismissAfterFinishActionBlock(std::function<void(long)> block) override { finished_ = std::move(block); }
  void viewDidLoad() override {
    platform::UIViewController::viewDidLoad();
    // Recorded on loading and not in the constructor, so last() is set only once a picker's view
    // has been loaded.
    last() = sharedAs<ExchangeSpaceMoveDouble>();
  }
  // Runs the block the opening screen set and hands back the action that screen chose. Without a
  // block it does nothing.
  void finish() {
    if (finished_) finished_(action_);
  }

 private:
  long action_ = 0;
  FileRecords files_;
  std::shared_ptr<QKFileListModel> folder_;
  std::optional<std::string> taskId_, space_, localPath_;
  std::vector<std::string> localPaths_;
  std::function<void(long)> finished_;
};
// The registered name is what bind() passes to Runtime::classNamed to put this class behind the
// picker's protocol.
QK_CLASS(ExchangeSpaceMoveDouble, platform::UIViewController, QKFileMoveViewControllerProtocol);

namespace exchange_space_screens_test {
namespace {

using Json = nlohmann::json;
using Screen = QKExchangeSpaceViewController;

// Expected texts go through the same lookup as the screens' texts, so most checks do not depend on
// the language of the run.
std::string text(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }
std::string pictureNamed(const std::string& name) { return ::testing::TempDir() + "/" + name + ".png"; }

// Each test starts from the same seeded server, an empty toast record and an empty list of opened
// previews. What is changed outside the fixture, such as service bindings, the application
// delegate and the login name, is put back afterwards.
class QKExchangeSpaceScreensTest : public qktest::FacadeWireTest {
 protected:
  // A member, so the edition is already in force when SetUp runs and stays so until after
  // TearDown.
  qktest::EditionScope edition_{"VersionPrivate"};

  void SetUp() override {
    FacadeWireTest::SetUp();
    openedScreens().clear();
    platform::UIApplicationDriver::becomeActive();
    // The tests put their navigation controller in this delegate's window, so both have to exist
    // before a screen is opened.
    delegate_ = std::make_shared<QKMAppDelegate>();
    delegate_->setWindow(std::make_shared<platform::UIWindow>());
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
    // The record is shared by all tests. Left as it was, a wait for "some toast" would end at once
    // on a message from an earlier test.
    QKHUDHelper::resetToastRecordForTesting();
    qktest::refSeedDemoTree(server());
    // The lists send this name as sender or receiver, which is why the requests below are checked
    // for "Demo". The userName_ member puts the earlier name back.
    QKLoginModel::shardStance().userName = "Demo";
    bind("QKFileMoveViewControllerProtocol", "ExchangeSpaceMoveDouble");
    // Notes the preview and then answers with success. The prefix tells the two modes apart: a
    // file opened from an exchange is noted as "exchange preview " and its name, any other as
    // "preview " and its name.
    previews_.expectPreview([](const auto& request, const auto& completion) {
      openedScreens().push_back(std::string(request->fromExchange ? "exchange preview " : "preview ") +
                                (request->fileModel ? request->fileModel->fileName.value_or("?") : ""));
      qktest::PreviewServiceDouble::succeeds()(request, completion);
    });
    ExchangeSpaceMoveDouble::last().reset();
  }

  void TearDown() override {
    // Takes the screens out of the window before the services they use are bound back.
    if (delegate_->window()) delegate_->window()->setRootViewController(nullptr);
    // Goes backwards so that a protocol bound twice ends at its first implementation: bound from A
    // to B and then to C, it goes back to B and then to A.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      QKMServiceManager::sharedManager().rebindServiceForTesting(platform::Runtime::protocolNamed(it->first),
                                                                 platform::Runtime::classNamed(it->second));
    }
    ExchangeSpaceMoveDouble::last().reset();
    FacadeWireTest::TearDown();
  }

  // Puts a class behind a protocol for one test. The implementation before it is noted first,
  // because TearDown can restore only what was written to saved_.
  void bind(const std::string& protocol, const char* cls) {
    auto bound = platform::Runtime::protocolNamed(protocol);
    ASSERT_TRUE(bound) << protocol;
    const auto before = QKMServiceManager::sharedManager().implClassNameForProtocolName(protocol);
    // A protocol that had no implementation is noted with QKMediatorObject, which TearDown then
    // binds to it.
    saved_.emplace_back(protocol, before.value_or("QKMediatorObject"));
    QKMServiceManager::sharedManager().rebindServiceForTesting(bound, platform::Runtime::classNamed(cls));
  }

  // The space as the home screen's exchange button opens it.
  std::shared_ptr<Screen> openSpace() {
    auto screen = std::dynamic_pointer_cast<Screen>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKExchangeSpaceViewControllerProtocol"));
    if (!screen) return nullptr;
    navigation_ = std::make_shared<platform::UINavigationController>(screen);
    auto window = delegate_->window();
    window->setRootViewController(navigation_);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    // The rows come with the first reply, so the screen is handed out only once it has tasks. If
    // none arrive the result is null, so this helper does not suit an empty list; the paging test
    // opens the screen itself.
    if (!qktest::pumpUntil([&] { return !screen->fileExchangeTasks().empty(); })) return nullptr;
    return screen;
  }

  // The detail a tap on the space's row opens, or none.
  std::shared_ptr<QKExchangDetailViewController> openDetail(Screen& screen, long row) {
    if (!qktest::tapRow(*screen.tableView(), platform::NSIndexPath::indexPathForRow(row, 0))) return nullptr;
    std::shared_ptr<QKExchangDetailViewController> detail;
    // The detail is not on top at once after the tap, so the top screen is cast again on every
    // turn. If the wait runs out, the last failed cast leaves null.
    qktest::pumpUntil([&] {
      detail = std::dynamic_pointer_cast<QKExchangDetailViewController>(navigation_->topViewController());
      return detail != nullptr;
    });
    return detail;
  }

  // The list requests so far in the order they came, so back() is the newest one and the size
  // shows whether a screen asked too often.
  std::vector<qktest::RefRequest> listRequests() { return server().requestsTo("/v2/exchange/tasks/list"); }

  // A task without a content name appears as "?" and so still counts as a row.
  std::vector<std::string> shownNames(Screen& screen) {
    std::vector<std::string> names;
    for (const auto& task : screen.fileExchangeTasks()) names.push_back(task->exchangeContent.value_or("?"));
    return names;
  }

  // Null when the table has no cell of this class at the row. Cells can change on a reload, so a
  // waiting test asks again on each turn.
  std::shared_ptr<QKExchangeTaskListTableViewCell> row(Screen& screen, long index) {
    return std::dynamic_pointer_cast<QKExchangeTaskListTableViewCell>(
        screen.tableView()->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(index, 0)));
  }

  void picture(const std::string& name) {
    // The layout is finished first, so the picture shows the state the test has just reached. An
    // empty result means the file was written without an error.
    delegate_->window()->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*delegate_->window(), pictureNamed(name), 2), std::nullopt);
  }

  // Picks the filter entry titled so, as a person would: the filter button,
  // then the row of the drop-down.
  void chooseFilter(Screen& screen, const std::string& title) {
    ASSERT_TRUE(qktest::tap(screen.stateSelectButton()));
    ASSERT_TRUE(qktest::pumpUntil([&] { return screen.dropDownButton()->isExpended(); }));
    picture("exchange-filter-menu");
    // The filter's items and the rows of its drop-down share one order, so the index of the
    // matching title is the row to tap.
    const auto& items = screen.items();
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i]->title != title) continue;
      ASSERT_TRUE(qktest::tapRow(*screen.dropDownButton()->tableView(),
                                 platform::NSIndexPath::indexPathForRow(static_cast<long>(i), 0)));
      return;
    }
    // Reached only when no title matched, so a renamed or missing entry fails here by name and not
    // later at a wait.
    FAIL() << "no filter " << title;
  }

  std::shared_ptr<QKMAppDelegate> delegate_;
  // Declared after delegate_ and therefore destroyed before it, so the earlier application
  // delegate is back before this fixture's own one is released.
  qktest::ScopedOverride<std::shared_ptr<platform::UIApplicationDelegate>> savedDelegate_ =
      qktest::applicationDelegateKept();
  std::shared_ptr<platform::UINavigationController> navigation_;
  // Protocol name and the name of the class that served it before, in the order of the bind()
  // calls.
  std::vector<std::pair<std::string, std::string>> saved_;
  qktest::PreviewServiceDouble previews_;
  // The login record's user name the tests set, put back after them.
  qktest::ScopedOverride<std::optional<std::string>> userName_{
      []() -> std::optional<std::string> { return QKLoginModel::shardStance().userName; },
      [](std::optional<std::string> name) { QKLoginModel::shardStance().userName = std::move(name); }};
};

TEST_P(QKExchangeSpaceScreensTest, OpeningShowsTheSentListOfAllStatesWithOneRequest) {
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  EXPECT_EQ(shownNames(*screen), (std::vector<std::string>{"Plan.docx", "Photos", "Projects"}));
  const auto sent = listRequests();
  // Exactly one request: building the screen must not ask for the list a second time, for example
  // by setting the filter or the segment.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].parameter("type"), "0");
  EXPECT_EQ(sent[0].parameter("sender"), "Demo");
  // The sent list names the user as sender and leaves the receiver empty; the received list does
  // the reverse.
  EXPECT_EQ(sent[0].parameter("receiver"), "");
  // All states is the filter value 7 inside the screen, but it goes to the server as an empty
  // status and not as "7".
  EXPECT_EQ(sent[0].parameter("status"), "");
  EXPECT_EQ(sent[0].parameter("page"), "1");
  EXPECT_EQ(sent[0].parameter("page_size"), "20");
  EXPECT_EQ(screen->navigationItem()->title(), text("Exchange"));
  EXPECT_EQ(screen->segmentedControl()->titles(),
            (std::vector<std::string>{text("SendExchange"), text("ReceiveExchange")}));
  EXPECT_EQ(screen->dropDownButton()->items().front()->title, text("All States"));

  // The rows: the approval-waiting send shows its time and the schedule
  // icon (a timed exchange); the failed one its reason in red.
  auto plan = row(*screen, 0);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->nameLabel()->text(), "Plan.docx");
  EXPECT_EQ(plan->sendLabel()->text(), text("To") + "Bob");
  EXPECT_FALSE(plan->modifytimeLabel()->isHidden());
  EXPECT_TRUE(plan->elseStatusLabel()->isHidden());
  EXPECT_FALSE(plan->timingImageView()->isHidden());
  // The count is hidden for this single file, while the two items of the next row show one.
  EXPECT_TRUE(plan->fileNumLabel()->isHidden());
  auto photos = row(*screen, 1);
  ASSERT_TRUE(photos);
  EXPECT_TRUE(photos->modifytimeLabel()->isHidden());
  EXPECT_EQ(photos->elseStatusLabel()->text(), text("Server connection failed"));
  EXPECT_TRUE(photos->timingImageView()->isHidden());
  EXPECT_EQ(photos->fileNumLabel()->text(), QKUnity::stringWithObjectFormat(text("total %@ items"), "2"));
  picture("exchange-sent");
}

// The login record holds the name typed at sign-in, as after a real one.
TEST_P(QKExchangeSpaceScreensTest, TheListsFindTheUserByTheLoginName) {
  // Replaces the fixture's "Demo" with the account name used to sign in. The server has to find
  // the same tasks by it, and the request has to carry it unchanged.
  QKLoginModel::shardStance().userName = server().options().demo.user;
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  EXPECT_EQ(shownNames(*screen), (std::vector<std::string>{"Plan.docx", "Photos", "Projects"}));
  EXPECT_EQ(listRequests().back().parameter("sender"), server().options().demo.user);
}

TEST_P(QKExchangeSpaceScreensTest, TheFilterAsksItsStateAndTheReceivedListStartsOverAtAllStates) {
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  // The sent filter's fixed order after "All States".
  std::vector<std::string> titles;
  for (const auto& item : screen->items()) titles.push_back(item->title);
  EXPECT_EQ(titles, (std::vector<std::string>{text("All States"), text("To approve"), text("Waiting to send"),
                                              text("Sending"), text("Send Success"), text("No sending"),
                                              text("Send Failed"), text("Security scanning")}));
  chooseFilter(*screen, text("Send Failed"));
  // The old rows stay until the reply lands, so the wait is for the new content and not merely for
  // a list that is not empty.
  ASSERT_TRUE(qktest::pumpUntil([&] { return shownNames(*screen) == std::vector<std::string>{"Photos"}; }));
  // The entry carries its own state: "Send Failed" stands at index 6 of the menu but asks for
  // state 4, so a row index must not be taken for a state.
  EXPECT_EQ(listRequests().back().parameter("status"), "4");
  EXPECT_EQ(screen->currentExchangeState(), 4);
  picture("exchange-filter-failed");

  // Switching lists resets the filter to the received list's all-states.
  screen->segmentedControl()->setSelectedIndex(1, false);
  // Both conditions are needed: the type changes with the switch, while the three rows show that
  // the reply replaced the single filtered one.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->exchangeSpaceType() == 1 && shownNames(*screen).size() == 3; }));
  // The all-states value differs by direction, 7 for sent and 5 for received, so the filter cannot
  // simply be carried over. State 4 left from the sent list would mean something else here.
  EXPECT_EQ(screen->currentExchangeState(), QKExchangeHelper::kReceiveAllStates);
  const auto last = listRequests().back();
  EXPECT_EQ(last.parameter("type"), "1");
  EXPECT_EQ(last.parameter("status"), "");
  EXPECT_EQ(last.parameter("receiver"), "Demo");
  EXPECT_EQ(last.parameter("sender"), "");
  EXPECT_EQ(shownNames(*screen), (std::vector<std::string>{"Budget", "Photos", "Report.pdf"}));
  auto budget = row(*screen, 0);
  ASSERT_TRUE(budget);
  EXPECT_EQ(budget->sendLabel()->text(), text("From") + "Alice");
  // The received row shows a reason in the place where a sent row in order shows its time.
  EXPECT_EQ(budget->elseStatusLabel()->text(), text("Abnormal termination"));
  picture("exchange-received");
}

TEST_P(QKExchangeSpaceScreensTest, RetryAFailedSendFromTheFilteredList) {
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  chooseFilter(*screen, text("Send Failed"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return shownNames(*screen) == std::vector<std::string>{"Photos"}; }));
  auto failed = row(*screen, 0);
  ASSERT_TRUE(failed);
  // Its swipe: delete and retry, each 80 wide.
  ASSERT_TRUE(qktest::fireGesture(failed->swipePanRecognizer(), std::nullopt, {{-60, 0}}));
  // Index 0 is delete and index 1 is retry. The second button is there because the task is sent
  // and in state 4, the one case canRetryExchangeTask allows.
  ASSERT_EQ(failed->rightButtons().size(), 2u);
  EXPECT_EQ(failed->rightButtons()[1]->titleForState(platform::UIControlStateNormal), text("exchangeRetry"));
  EXPECT_EQ(failed->rightButtons()[0]->frame().width(), 80);
  ASSERT_TRUE(qktest::tap(failed->rightButtons()[1]));
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage() == text("Retry successful"); }));
  // The serial number is part of the path, so this also checks which task was retried.
  const auto retried = server().requestsTo("/v2/exchange/task/send_retry/S20260102");
  ASSERT_EQ(retried.size(), 1u);
  EXPECT_EQ(retried[0].parameter("account_id"), login().accountId.value_or(""));
  // The list is asked again and the task left the failed state.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->fileExchangeTasks().empty(); }));
}

TEST_P(QKExchangeSpaceScreensTest, ARefusedActionShowsTheServersMessage) {
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  // The retry of a send that did not fail is refused.
  screen->_retryExchangeTasks({screen->fileExchangeTasks().front()});
  // The first task waits for approval and its row would offer no retry. Calling the screen
  // directly gets past that, so that the server's own refusal comes back as the toast.
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "Only a failed send can be retried.");
  // A delete of a task gone meanwhile.
  QKHUDHelper::resetToastRecordForTesting();
  // The tasks vanish on the server while the screen still shows them, as when another device
  // deleted them.
  server().setState("exchange_tasks", Json::array());
  screen->_deleteExchangeTasks({screen->fileExchangeTasks().front()});
  // Action 1 of the alert confirms and action 0 cancels.
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_NE(QKHUDHelper::lastToastMessage(), text("MixShare_toast_delete_successfully"));
  EXPECT_EQ(shownNames(*screen).size(), 3u);  // the list stays as it was
}

TEST_P(QKExchangeSpaceScreensTest, SelectionModeEnablesOnlyWhatTheSelectionAllows) {
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  screen->setSelecting(true);
  ASSERT_TRUE(screen->isEditing());
  auto table = screen->selectableTableView();
  // Two sent tasks, one failed: delete yes, retry no.
  ASSERT_TRUE(qktest::tapRow(*table, platform::NSIndexPath::indexPathForRow(0, 0)));
  ASSERT_TRUE(qktest::tapRow(*table, platform::NSIndexPath::indexPathForRow(1, 0)));
  auto items = screen->bottomBarItems();
  // In selection mode the bar holds retry at index 0 and delete at index 1.
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0]->type, QKBottomToolBarItemTypeExchangeRetry);
  // Retry needs every selected task to allow it, and the one waiting for approval does not. Delete
  // has no such condition.
  EXPECT_FALSE(items[0]->enable);
  EXPECT_TRUE(items[1]->enable);
  // The failed one alone: retry yes.
  ASSERT_TRUE(qktest::tapRow(*table, platform::NSIndexPath::indexPathForRow(0, 0)));
  // Read again, because items is a copy taken before the selection changed.
  items = screen->bottomBarItems();
  EXPECT_TRUE(items[0]->enable);
  EXPECT_EQ(screen->navigationItem()->title(), QKUnity::stringWithObjectFormat(text("Select%@ items"), "1"));
  // Search is switched off while rows are being selected.
  EXPECT_FALSE(screen->searchButton()->isUserInteractionEnabled());
  picture("exchange-selecting");

  // Delete two: cancelling sends nothing; confirming sends both serials.
  ASSERT_TRUE(qktest::tapRow(*table, platform::NSIndexPath::indexPathForRow(2, 0)));
  // Taps delete, the item at index 1, with two rows selected.
  screen->bottomToolBarTapItem(*screen->bottomToolBar(), screen->bottomBarItems()[1], 1);
  ASSERT_TRUE(qktest::presentedAlertController());
  ASSERT_TRUE(qktest::chooseAlertAction(0));
  EXPECT_TRUE(server().requestsTo("/v2/exchange/tasks/batch_delete").empty());
  // Choosing the action ends the selection even though the delete was cancelled. The selected rows
  // are gone, so the next call names its tasks itself.
  EXPECT_FALSE(screen->isEditing());
  screen->_deleteExchangeTasks({screen->fileExchangeTasks()[1], screen->fileExchangeTasks()[2]});
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  ASSERT_TRUE(qktest::pumpUntil([&] { return shownNames(*screen) == std::vector<std::string>{"Plan.docx"}; }));
  const auto deleted = server().requestsTo("/v2/exchange/tasks/batch_delete");
  ASSERT_EQ(deleted.size(), 1u);
  // One request carries both tasks, their serial numbers joined by a comma in the order they were
  // passed.
  EXPECT_EQ(deleted[0].parameter("serial_number"), "S20260102,S20260101");
  // The type is that of the list on screen: 0, since these are sent tasks.
  EXPECT_EQ(deleted[0].parameter("type"), "0");
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("MixShare_toast_delete_successfully"));
}

TEST_P(QKExchangeSpaceScreensTest, SaveAReceivedTaskThroughThePickerAndItsStateChanges) {
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  screen->segmentedControl()->setSelectedIndex(1, false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return shownNames(*screen).front() == "Budget"; }));
  // Photos (state 1, transfer failed): delete and save on its swipe.
  auto photos = row(*screen, 1);
  ASSERT_TRUE(photos);
  EXPECT_EQ(photos->elseStatusLabel()->text(), text("Insufficient space for receiving path"));
  ASSERT_TRUE(qktest::fireGesture(photos->swipePanRecognizer(), std::nullopt, {{-60, 0}}));
  // Index 1 is save here, where a failed send has retry. The received task is in state 1, which
  // canArchiveExchangeTask allows along with state 0.
  ASSERT_EQ(photos->rightButtons().size(), 2u);
  EXPECT_EQ(photos->rightButtons()[1]->titleForState(platform::UIControlStateNormal), text("exchangeSave"));
  ASSERT_TRUE(qktest::tap(photos->rightButtons()[1]));
  // The content of the task is listed first and the picker opens with the result, so it appears
  // only after a reply.
  ASSERT_TRUE(qktest::pumpUntil([&] { return ExchangeSpaceMoveDouble::last() != nullptr; }));
  auto picker = ExchangeSpaceMoveDouble::last();
  EXPECT_EQ(picker->moveAction(), QKFileMoveViewControllerProtocol::kExchangeSaveAction);
  // The picker gets the task's id and not its serial number, which would start with "S".
  EXPECT_EQ(picker->exchangeTaskId(), "20260105");
  EXPECT_EQ(picker->exchangeSpace(), "self");  // raw, not localized
  // The picker receives the entries inside the exchanged folder, and this one holds two.
  ASSERT_EQ(picker->targetFileModels().size(), 2u);
  const auto listed = server().requestsTo("/v2/metadata_page/datahalvex");
  // One page is enough: the listing starts at page 1 with kPageSize entries.
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed[0].parameter("page"), "1");
  EXPECT_EQ(listed[0].parameter("page_size"), "20");
  // The picker's copy saved the task; closing it reloads the list.
  server().updateState("exchange_tasks", [](Json& tasks) {
    // The picker double copies nothing, so the test makes the server's change itself: the task
    // with this serial number goes to receive state 2, the success state.
    for (auto& task : tasks) {
      if (task["serial_number"] == "S20260105") task["receive_status"] = "2";
    }
    return Json();
  });
  // Closing the picker is what makes the screen ask for its list again; without it the row would
  // keep its old reason.
  picker->finish();
  // The row is fetched on every turn and may be null during the reload. Only the start of the text
  // is compared, since the place it was saved to follows it.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    auto again = row(*screen, 1);
    return again && again->elseStatusLabel()->text().starts_with(text("Has been saved to"));
  }));
}

TEST_P(QKExchangeSpaceScreensTest, AnEmptySnapshotIsNotSavedAndAFailedListingSaysWhy) {
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  // Built by hand, because the case needs a snapshot with no entries. State 0 of a received task
  // is one that may be saved.
  auto budget = QKFileExchangeTask::modelWithDictionary(
      {{"id", "1"}, {"type", "1"}, {"status", "0"}, {"snapshotNeid", "snap-empty"}, {"snapshotNsid", "1"}});
  screen->_archiveExchangeTasks({budget});
  // This message is compared as literal text and not through a localization key.
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage() == "空文件夹无法转存!"; }));
  EXPECT_FALSE(ExchangeSpaceMoveDouble::last());

  // Cleared so that the wait below ends on the new message and not on the one just checked.
  QKHUDHelper::resetToastRecordForTesting();
  // From here on the listing answers with status 500 and a service error in its body.
  server().injectFault("/v2/metadata_page/datahalvex",
                       qktest::RefFault::withStatus(500, qktest::RefFault::Body::ServiceError));
  screen->_archiveExchangeTasks({budget});
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  // A listing that failed must not be reported as an empty folder, or the user would take the
  // content for missing.
  EXPECT_NE(QKHUDHelper::lastToastMessage(), "空文件夹无法转存!");
  EXPECT_FALSE(ExchangeSpaceMoveDouble::last());
}

TEST_P(QKExchangeSpaceScreensTest, OnlyTheNewestListReplyApplies) {
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  // The filter and the switch change before the first reply lands.
  screen->requestLatestTasks();
  // Switches lists while the request for the sent list is still under way, so two replies are due.
  screen->segmentedControl()->setSelectedIndex(1, false);
  // The sent and the received list have three rows each, so the count alone would not show which
  // one is displayed; the type is asked as well.
  ASSERT_TRUE(qktest::pumpUntil([&] { return shownNames(*screen).size() == 3 && screen->exchangeSpaceType() == 1; }));
  // Gives a late reply for the sent list time to land. If it were applied, the names below would
  // be those of the sent tasks.
  qktest::pumpFor(std::chrono::milliseconds(200));
  EXPECT_EQ(shownNames(*screen), (std::vector<std::string>{"Budget", "Photos", "Report.pdf"}));
}

// The content row counts the task's items: one has a text of its own.
TEST_P(QKExchangeSpaceScreensTest, ADetailOfOneItemCountsIt) {
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  // The latest send: "Plan.docx" alone.
  auto detail = openDetail(*screen, 0);
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->sequenceNumberCell()->contentLabel()->text(), "S20260103");
  // Literal English, to fix the singular wording; the next test checks the plural text with a
  // count of 3.
  EXPECT_EQ(detail->directoryCell()->titleLabel()->text(), "Content (1 item)");
}

TEST_P(QKExchangeSpaceScreensTest, ADetailItsContentASubFolderAndAFilePreview) {
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  // The first project send: sent, three items, nothing to retry.
  auto detail = openDetail(*screen, 2);
  ASSERT_TRUE(detail);
  // Opening a detail asks for the task once, by list type and serial number.
  EXPECT_EQ(server().requestsTo("/v2/exchange/task/0/S20260101").size(), 1u);
  delegate_->window()->layoutIfNeeded();
  EXPECT_EQ(detail->title(), text("Details of exchange sending"));
  ASSERT_EQ(detail->taskInformations().size(), 4u);
  EXPECT_EQ(detail->ownerCell()->titleLabel()->text(), "To Bob");
  EXPECT_EQ(detail->statusCell()->contentLabel()->text(), text("Send Success"));
  EXPECT_FALSE(detail->statusCell()->showRetryButton());
  // The source path is shown like the receive path: the localized space word followed directly by
  // the path.
  EXPECT_EQ(detail->fromPathCell()->contentLabel()->text(), text("self") + "/Projects/Projects");
  EXPECT_EQ(detail->sequenceNumberCell()->contentLabel()->text(), "S20260101");
  EXPECT_EQ(detail->directoryCell()->titleLabel()->text(),
            text("Exchange content") + " (" + QKUnity::stringWithObjectFormat(text("Totally %@ items"), "3") + ")");
  // No reason row for a sent task that succeeded.
  for (const auto& row : detail->taskInformations()[1]) EXPECT_NE(row, detail->failureReasonCell());
  picture("exchange-detail");

  // The content row lists the snapshot; the photos folder opens its own list.
  ASSERT_TRUE(qktest::tapRow(*detail->tableView(), platform::NSIndexPath::indexPathForRow(0, 3)));
  std::shared_ptr<QKExchangeFileListViewController> content;
  // The first page is fetched before the list is pushed, so the new screen already has its entries
  // when it appears.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    content = std::dynamic_pointer_cast<QKExchangeFileListViewController>(navigation_->topViewController());
    return content != nullptr;
  }));
  EXPECT_EQ(content->title(), "Projects");
  ASSERT_EQ(content->exchangeFiles().size(), 3u);
  const auto listed = server().requestsTo("/v2/metadata_page/datahalvex");
  ASSERT_FALSE(listed.empty());
  EXPECT_EQ(listed.back().parameter("page"), "1");
  EXPECT_EQ(listed.back().parameter("page_size"), "20");
  delegate_->window()->layoutIfNeeded();
  picture("exchange-content");
  ASSERT_TRUE(qktest::tapRow(*content->tableView(), platform::NSIndexPath::indexPathForRow(0, 0)));
  std::shared_ptr<QKExchangeFileListViewController> photos;
  // Both folders are shown by the same class, so a successful cast is not enough: until the push,
  // the top screen is still the outer folder.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    photos = std::dynamic_pointer_cast<QKExchangeFileListViewController>(navigation_->topViewController());
    return photos && photos != content;
  }));
  EXPECT_EQ(photos->title(), "Photos");
  ASSERT_EQ(photos->exchangeFiles().size(), 2u);
  // A file previews in the exchange mode.
  ASSERT_TRUE(qktest::tapRow(*photos->tableView(), platform::NSIndexPath::indexPathForRow(0, 0)));
  // No waiting here: the preview double notes the file during the tap. The full path and the
  // exchange prefix show that the file was opened in the exchange mode.
  EXPECT_EQ(openedScreens(), (std::vector<std::string>{"exchange preview /Projects/Photos/Harbour.png"}));
}

TEST_P(QKExchangeSpaceScreensTest, ADetailRetriesAFailedSendAndRefillsEveryRow) {
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  auto detail = openDetail(*screen, 1);
  ASSERT_TRUE(detail);
  delegate_->window()->layoutIfNeeded();
  EXPECT_EQ(detail->statusCell()->contentLabel()->text(), text("Send Failed"));
  // The retry button of the detail follows the same rule as the swipe in the list: a sent task in
  // state 4.
  ASSERT_TRUE(detail->statusCell()->showRetryButton());
  EXPECT_EQ(detail->failureReasonCell()->contentLabel()->text(), text("Server connection failed"));
  picture("exchange-detail-failed");
  ASSERT_TRUE(qktest::tap(detail->statusCell()->retryButton()));
  // After the retry the detail loads the task again, and the server has moved it on to scanning.
  // The wait is on the visible text, which changes only once the rows are refilled.
  ASSERT_TRUE(qktest::pumpUntil([&] { return detail->statusCell()->contentLabel()->text() == text("Security scanning"); }));
  EXPECT_FALSE(detail->statusCell()->showRetryButton());
  // The reason row left with the failure; the fresh rows hold the fresh task.
  for (const auto& row : detail->taskInformations()[1]) EXPECT_NE(row, detail->failureReasonCell());
  // The serial number still being there shows that the other rows were refilled from the new reply
  // and not left blank.
  EXPECT_EQ(detail->sequenceNumberCell()->contentLabel()->text(), "S20260102");
}

TEST_P(QKExchangeSpaceScreensTest, AFailedContentListingSaysWhyAndOpensNothing) {
  // A task with just the fields this path reads. The snapshot exists on the server, so the failure
  // comes from the injected fault alone.
  auto task = QKFileExchangeTask::modelWithDictionary({{"type", "0"}, {"status", "3"}, {"serialNumber", "S1"},
                                                       {"snapshotNeid", "snap-projects"}, {"snapshotNsid", "1"},
                                                       {"exchangeContent", "Projects"}});
  auto detail = std::dynamic_pointer_cast<QKExchangDetailViewController>(
      QKMediator::sharedInstance().serviceWithProtocolString("QKExchangDetailViewControllerProtocol"));
  ASSERT_TRUE(detail);
  // Set before the controller goes into the window, because the screen builds its rows from the
  // task when its view loads.
  detail->setFileExchangeTask(task);
  navigation_ = std::make_shared<platform::UINavigationController>(detail);
  delegate_->window()->setRootViewController(navigation_);
  delegate_->window()->makeKeyAndVisible();
  delegate_->window()->layoutIfNeeded();
  // Injected once the detail is on screen, so that the fault strikes the content listing.
  server().injectFault("/v2/metadata_page/datahalvex",
                       qktest::RefFault::withStatus(500, qktest::RefFault::Body::ServiceError));
  detail->openContent();
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  // Leaves time for a wrong push to show itself; checking right after the toast could miss it.
  qktest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(navigation_->topViewController(), detail);
}

// The space word and "Exchange" are two words: spaced where the language
// spaces its words.
TEST_P(QKExchangeSpaceScreensTest, AManualTasksModeNamesItsSpaceAndExchangeAsTwoWords) {
  struct Case {
    long mode;
    std::string shown;
  };
  // Mode 1 is an exchange by hand and shows the space it was sent from; mode 0 runs on its own and
  // shows a fixed text without the space.
  const Case cases[] = {
      {1, qk_joinedWords(text("self"), text("Exchange"))},
      {0, text("Auto exchange")},
  };
  // Makes sure the rows above test the space at all: in a language that joins its words without
  // one, a missing space would go unnoticed.
  ASSERT_EQ(qk_joinedWords(text("self"), text("Exchange")), text("self") + " " + text("Exchange"))
      << "the test runs in English";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    auto task = QKFileExchangeTask::modelWithDictionary(
        {{"type", "0"}, {"status", "3"}, {"serialNumber", "S1"}, {"sendNamespace", 1}, {"mode", c.mode}});
    auto detail = std::dynamic_pointer_cast<QKExchangDetailViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKExchangDetailViewControllerProtocol"));
    ASSERT_TRUE(detail);
    detail->setFileExchangeTask(task);
    // The cell is read without a window, so it has to be filled from the task alone.
    EXPECT_EQ(detail->modeCell()->contentLabel()->text(), c.shown);
  }
}

TEST_P(QKExchangeSpaceScreensTest, TheRulesButtonShowsTheCustomRule) {
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  // A bar button item is no view; the tap goes to the button it carries.
  auto button = std::dynamic_pointer_cast<platform::UIButton>(screen->receivedRulesButton()->customView());
  ASSERT_TRUE(qktest::tap(button));
  std::shared_ptr<QKExchangeRulesViewController> rules;
  // The screen is pushed first and builds its content after the reply, so both steps are awaited.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    rules = std::dynamic_pointer_cast<QKExchangeRulesViewController>(navigation_->topViewController());
    return rules && rules->isBuilt();
  }));
  // The rule is asked for by user id, unlike the task lists, which go by the login name.
  EXPECT_EQ(server().requestsTo("/v2/exchange/rule/receives/list").back().parameter("member"),
            login().userId.value_or(""));
  EXPECT_EQ(rules->title(), text("Receiving rules"));
  EXPECT_EQ(rules->receiveRulesLabel()->text(), text("Custom receiving rule"));
  EXPECT_EQ(rules->customReceiveTitleLabel()->text(), text("self") + "/Inbox");
  delegate_->window()->layoutIfNeeded();
  picture("exchange-rules");

  // No rule: the default one.
  server().setState("exchange_receivers", Json::array());
  auto fallback = std::dynamic_pointer_cast<QKExchangeRulesViewController>(
      QKMediator::sharedInstance().serviceWithProtocolString("QKExchangeRulesViewControllerProtocol"));
  ASSERT_TRUE(fallback);
  // Pushed without animation; the request goes out when the view loads, so an instance that is not
  // shown would never be built.
  navigation_->pushViewController(fallback, false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return fallback->isBuilt(); }));
  EXPECT_EQ(fallback->receiveRulesLabel()->text(), text("Default receiving rule"));
  EXPECT_EQ(fallback->normalReceiveTitleLabel()->text(), text("Same path"));
}

TEST_P(QKExchangeSpaceScreensTest, SearchBySerialNumberOpensTheTaskAndDeletesFromTheResults) {
  auto screen = openSpace();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(qktest::tap(screen->searchButton()));
  std::shared_ptr<QKExchangSearchViewController> search;
  // The search may be presented inside a navigation controller or by itself, and both forms are
  // unwrapped. The wait ends only when its view is in a window, since typing needs that.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    auto presented = navigation_->presentedViewController();
    auto wrapper = std::dynamic_pointer_cast<platform::UINavigationController>(presented);
    search = std::dynamic_pointer_cast<QKExchangSearchViewController>(wrapper ? wrapper->topViewController() : presented);
    return search && search->isViewLoaded() && search->view()->window();
  }));
  EXPECT_EQ(search->currentExchangeSpaceType(), 0u);
  // Typing offers the three fields; the serial number one runs the search.
  auto field = search->searchBar()->textField();
  // The search field may take the focus by itself; if it does not within the wait, the test gives
  // it the focus.
  ASSERT_TRUE(qktest::pumpUntil([&] { return field->isFirstResponder(); }) || field->becomeFirstResponder());
  ASSERT_TRUE(field->insertText("S20260102"));
  // Table type 1 is the list of search options. A result list takes the number of its field, here
  // 4 for the serial number.
  ASSERT_EQ(search->tableType(), 1);
  ASSERT_EQ(search->datasArray().size(), 3u);
  delegate_->window()->layoutIfNeeded();
  picture("exchange-search-options");
  // The options stand in the order content, path, serial number, so row 2 is field 4.
  ASSERT_TRUE(qktest::tapRow(*search->tableView(), platform::NSIndexPath::indexPathForRow(2, 0)));
  ASSERT_TRUE(qktest::pumpUntil([&] { return search->tableType() == 4; }));
  const auto asked = listRequests().back();
  EXPECT_EQ(asked.parameter("exchange_serial_number"), "S20260102");
  // The keyword goes only into the chosen field; the others are sent empty and so do not narrow
  // the search.
  EXPECT_EQ(asked.parameter("exchange_content"), "");
  EXPECT_EQ(asked.parameter("sender"), "Demo");
  EXPECT_EQ(asked.parameter("page"), "1");
  ASSERT_EQ(search->datasArray().size(), 1u);
  delegate_->window()->layoutIfNeeded();
  picture("exchange-search-results");

  // The result's more sheet deletes it: the row leaves with the toast.
  auto task = std::dynamic_pointer_cast<QKFileExchangeTask>(search->datasArray().front());
  // Calls the delete behind the row's menu directly; the alert that follows is the same as in the
  // task list.
  search->deleteTask(task);
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  // The row leaves the results only after the server has confirmed, so this waits for the reply.
  ASSERT_TRUE(qktest::pumpUntil([&] { return search->datasArray().empty(); }));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("MixShare_toast_delete_successfully"));
  EXPECT_EQ(server().requestsTo("/v2/exchange/tasks/batch_delete").back().parameter("serial_number"), "S20260102");
}

TEST(QKExchangeSearchOptionTest, TitlesByField) {
  // Fields 2 to 4 are the search options, and a number outside them gives an empty title and not a
  // wrong one.
  EXPECT_EQ(QKExchangeSearchOption::optionWithKeyword("k", 2)->optionTitle(), text("Exchange content"));
  EXPECT_EQ(QKExchangeSearchOption::optionWithKeyword("k", 3)->optionTitle(), text("exchangePath"));
  EXPECT_EQ(QKExchangeSearchOption::optionWithKeyword("k", 4)->optionTitle(), text("Serial number"));
  EXPECT_EQ(QKExchangeSearchOption::optionWithKeyword("k", 5)->optionTitle(), "");
}

// Notes every call, so a test can count the notices as well as see which cell sent them. The
// pointers are only compared, never followed.
struct QKExchangeHeightWatcher : QKExchangeMultiLineCellDelegate {
  std::vector<QKExchangeMultiLineCell*> told;
  void exchangeMultiLineCellWillChangeContentHeight(QKExchangeMultiLineCell& cell) override { told.push_back(&cell); }
};

TEST(QKExchangeMultiLineCellTest, OnlyANewContentHeightIsStoredAndTold) {
  auto cell = std::make_shared<QKExchangeMultiLineCell>();
  auto watcher = std::make_shared<QKExchangeHeightWatcher>();
  cell->setDelegate(watcher);
  auto& label = *cell->contentLabel();
  cell->expandedLabel(label, 20);  // the starting height
  EXPECT_TRUE(watcher->told.empty());
  // The heights run 20, 60, 60: the first equals the starting value and tells nothing, the second
  // is stored and told once, and the repeat tells nothing again. A table that reloads on each
  // notice would otherwise lay itself out without end.
  cell->expandedLabel(label, 60);
  EXPECT_EQ(cell->contentHeightCache(), 60);
  ASSERT_EQ(watcher->told.size(), 1U);
  EXPECT_EQ(watcher->told.front(), cell.get());
  cell->expandedLabel(label, 60);
  EXPECT_EQ(watcher->told.size(), 1U);
}

TEST(QKExchangeTaskListTableViewCellTest, ALongerNameMovesTheCountAlong) {
  auto cell = std::make_shared<QKExchangeTaskListTableViewCell>();
  cell->setFrame({0, 0, 375, 73.5});
  cell->layoutIfNeeded();
  auto task = std::make_shared<QKFileExchangeTask>();
  task->exchangeContent = std::string("a");
  // More than one item, so that the count label has something to show.
  task->filenum = std::string("3");
  cell->updateCellWithObj(task);
  const auto before = cell->fileNumLabel()->frame().origin.x;
  // The text is changed without a new task, so updateSubview alone has to measure the name and
  // move the count.
  cell->nameLabel()->setText("a much longer exchange name");
  cell->updateSubview();
  EXPECT_GT(cell->fileNumLabel()->frame().origin.x, before);
  // The count follows the name at a distance of 10: a name at x 60 that is 200 wide puts the count
  // at 270.
  EXPECT_EQ(cell->fileNumLabel()->frame().origin.x, cell->nameLabel()->frame().origin.x + cell->nameLabel()->frame().width() + 10);
}

// The launch as the Files tab makes it: by class name, for the entries of
// the demo's projects folder.
class QKFileExchangeLaunchScreensTest : public QKExchangeSpaceScreensTest {
 protected:
  // Takes the ids from the server's own state, so a launch with this entry names a file the server
  // knows. The path type falls back to the enterprise space and the entry to a plain file.
  std::shared_ptr<QKFileListModel> demoFile(const std::string& path) {
    const Json meta = server().state("files")[path];
    auto file = std::make_shared<QKFileListModel>();
    file->fileName = path;
    file->filePath = path;
    file->neid = meta.value("neid", "");
    file->nsid = std::string("1");
    file->pathType = std::optional<std::string>(meta.value("path_type", "ent"));
    file->isDir = meta.value("is_dir", false);
    return file;
  }

  // Fetches the channels offered for a path the way the app does. The reply sets done, so the wait
  // also ends when no channel came, and the result is then null.
  std::shared_ptr<QKFileExchange> menusOf(const std::string& path) {
    std::shared_ptr<QKFileExchange> found;
    bool done = false;
    QKNetWork::shardstance()->expandedMenusWithPath(
        path, "n", "1", "1", [&](bool, bool, bool, std::shared_ptr<QKFileExchange> exchange, const auto&) {
          found = exchange;
          done = true;
        });
    qktest::pumpUntil([&] { return done; });
    return found;
  }

  std::shared_ptr<QKFileExchangeController> presentLaunch(const std::vector<std::shared_ptr<QKFileListModel>>& files,
                                                          long type) {
    // A plain screen to present from. It is kept in root_, so a test can tell by its presented
    // controller whether the launch has closed itself.
    root_ = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    delegate_->window()->setRootViewController(navigation_);
    delegate_->window()->makeKeyAndVisible();
    auto cls = platform::Runtime::classNamed("QKFileExchangeController");
    if (!cls) return nullptr;
    auto controller = cls->instantiate(qktest::processUser());
    // Channels, files and kind are handed over by selector name, as the screen is known only by
    // its class name here. All three must be set before it is presented, since the view is built
    // from them.
    platform::Runtime::perform(controller, "initWith:", menusOf("/Projects"));
    platform::Runtime::perform(controller, "setFileModels:", files);
    platform::Runtime::perform(controller, "setFileExchangeType:", type);
    QKMNavigator::sharedInstance().presentServiceWithAnimated(controller, true);
    auto launch = std::dynamic_pointer_cast<QKFileExchangeController>(controller);
    // Waits for the view to be in the window, because taps and the layout below need it there.
    if (!qktest::pumpUntil([&] { return launch && launch->isViewLoaded() && launch->view()->window(); })) return nullptr;
    delegate_->window()->layoutIfNeeded();
    return launch;
  }

  // Taps the channel row and confirms the channel at that index.
  void pickChannel(QKFileExchangeController& launch, unsigned long index) {
    // The channel row is the first row of the first section whatever the files or the kind of
    // sending.
    ASSERT_TRUE(qktest::tapRow(*launch.tableView(), platform::NSIndexPath::indexPathForRow(0, 0)));
    std::shared_ptr<QKOptionsController> options;
    // The choices are pushed inside the launch's own navigation controller, so it is that one's
    // top screen that is looked at.
    ASSERT_TRUE(qktest::pumpUntil([&] {
      auto top = launch.navigationController() ? launch.navigationController()->topViewController() : nullptr;
      options = std::dynamic_pointer_cast<QKOptionsController>(top);
      return options != nullptr;
    }));
    options->itemGroup()->setIndexOfSelectedItem(index);
    options->confirmButtonTaped();
    // The chosen channel's detail decides the sections and whether sending is possible, so tests
    // go on only once it is there.
    ASSERT_TRUE(qktest::pumpUntil([&] { return launch.currentFileExchangeDetail() != nullptr; }));
  }

  // The popup is added straight to the window and is not a presented controller, so it is searched
  // for among the window's subviews.
  std::shared_ptr<QKApprovalCommitView> popupShown() const {
    for (const auto& view : delegate_->window()->subviews()) {
      if (auto popup = std::dynamic_pointer_cast<QKApprovalCommitView>(view)) return popup;
    }
    return nullptr;
  }

  // The send button as it stands in the navigation bar.
  static void tapSend(QKFileExchangeController& launch) {
    auto item = launch.navigationItem()->rightBarButtonItem();
    // Checks first that the button in the bar is the screen's own and enabled: a tap on a disabled
    // one would end in a confusing wait later.
    ASSERT_EQ(item, launch.createBarButtonItem());
    ASSERT_TRUE(item->isEnabled());
    ASSERT_TRUE(qktest::tap(std::dynamic_pointer_cast<platform::UIButton>(item->customView())));
  }

  // The section's header: the link settings' group header, titled so.
  static std::string headerTitle(QKFileExchangeController& launch, long section) {
    auto header = std::dynamic_pointer_cast<QKDeliverySettingGroupSectionView>(
        launch.tableView()->headerViewForSection(section));
    // A text no header can have by accident, so a missing header is told apart from one whose
    // title is empty.
    if (!header) return "(no group header)";
    return header->titleLabel()->text();
  }

  std::shared_ptr<platform::UIViewController> root_;
};

TEST_P(QKFileExchangeLaunchScreensTest, TwoFilesThroughAnApprovingChannelEndInTheSentList) {
  auto launch = presentLaunch({demoFile("/Projects/Plan.docx"), demoFile("/Projects/Roadmap.pdf")}, 0);
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->title(), text("Set configuration"));
  // Two channels: nothing chosen, nothing to send yet.
  EXPECT_EQ(launch->currentFileExchangeDetailArray().size(), 2u);
  // With two channels none is chosen in advance, and without a channel the send button stays
  // disabled.
  EXPECT_FALSE(launch->createBarButtonItem()->isEnabled());
  EXPECT_EQ(launch->channelCell()->content(), text("please choose"));
  // The send button's own colours: grey while nothing can be sent.
  const auto& send = launch->createButton();
  EXPECT_FALSE(send->isEnabled());
  EXPECT_EQ(send->titleColorForState(platform::UIControlStateNormal), qk_colorWithRGB(0x2C7DF1));
  EXPECT_EQ(send->titleColorForState(platform::UIControlStateDisabled), qk_colorWithRGB(0x67707C));
  EXPECT_EQ(send->titleColorForState(platform::UIControlStateHighlighted), platform::UIColor::colorWithWhite(2.0 / 3));
  EXPECT_EQ(headerTitle(*launch, 0), text("Outgoing settings"));
  EXPECT_EQ(headerTitle(*launch, 1), text("Exchange content"));
  // A titled header is 42 high; the untitled band of the timed exchange is 15.
  EXPECT_EQ(launch->tableView()->rectForHeaderInSection(1).height(), 42);
  picture("exchange-launch-manual");
  pickChannel(*launch, 1);
  EXPECT_TRUE(launch->createBarButtonItem()->isEnabled());
  delegate_->window()->layoutIfNeeded();
  EXPECT_EQ(launch->channelCell()->content(), "Audited exchange");
  tapSend(*launch);
  std::shared_ptr<QKApprovalCommitView> popup;
  // This channel needs approval, so the send button opens the popup for a description and nothing
  // is sent until that is confirmed.
  ASSERT_TRUE(qktest::pumpUntil([&] { return (popup = popupShown()) != nullptr; }));
  delegate_->window()->layoutIfNeeded();
  const auto& field = popup->descriptionTextView()->internalTextView();
  ASSERT_TRUE(field->becomeFirstResponder() && field->insertText("For the audit"));
  ASSERT_TRUE(qktest::tap(popup->confirmButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage() == text("exchangeSuccessfully"); }));
  // Two entries go in one request to the batch address; a single entry goes to the plain launch
  // address, as the next test shows.
  const auto sent = server().requestsTo("/v2/exchange/launch/batch");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].parameter("send_id"), "ch-audit");
  EXPECT_EQ(sent[0].parameter("approve_desc"), "For the audit");
  // The entries travel as JSON text inside one parameter, in the order in which they were shown.
  const Json content = Json::parse(sent[0].parameter("content").value_or("[]"));
  ASSERT_EQ(content.size(), 2u);
  EXPECT_EQ(content[0]["neid"], server().state("files")["/Projects/Plan.docx"]["neid"]);
  // The screen closes itself; the task waits for approval in the sent list.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !root_->presentedViewController(); }));
  auto space = openSpace();
  ASSERT_TRUE(space);
  // Three seeded tasks and the new one. The new task is named after the first of its two files.
  ASSERT_TRUE(qktest::pumpUntil([&] { return shownNames(*space).size() == 4; }));
  EXPECT_EQ(shownNames(*space).back(), "Plan.docx");
  EXPECT_EQ(space->fileExchangeTasks().back()->status, "1");
}

TEST_P(QKFileExchangeLaunchScreensTest, DeletingTheFirstOfTwoEntriesSendsTheOtherAlone) {
  auto second = demoFile("/Projects/Roadmap.pdf");
  // The first entry is from the enterprise space and this one from the personal space, so the test
  // can see which of them decides on the mode row.
  second->pathType = std::optional<std::string>("self");
  auto launch = presentLaunch({demoFile("/Projects/Plan.docx"), second}, 0);
  ASSERT_TRUE(launch);
  // The entries are the last section, and the number of sections before it depends on the channel
  // and the kind, so its index is computed.
  const long entries = static_cast<long>(launch->sections().size()) - 1;
  auto first = std::dynamic_pointer_cast<QKDetailDeleteTableViewCell>(
      launch->tableView()->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(0, entries)));
  ASSERT_TRUE(first);
  ASSERT_FALSE(first->deleteButton()->isHidden());
  ASSERT_TRUE(qktest::tap(first->deleteButton()));
  ASSERT_EQ(launch->fileModels().size(), 1u);
  delegate_->window()->layoutIfNeeded();
  // The one left keeps no delete button, so the list cannot become empty.
  auto left = std::dynamic_pointer_cast<QKDetailDeleteTableViewCell>(
      launch->tableView()->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(0, entries)));
  ASSERT_TRUE(left);
  EXPECT_EQ(left->title().value_or(""), "Roadmap.pdf");
  EXPECT_TRUE(left->deleteButton()->isHidden());
  // The first entry at opening keeps deciding: still no mode row.
  EXPECT_EQ(launch->sections()[0].size(), 1u);
  pickChannel(*launch, 0);
  tapSend(*launch);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/exchange/launch").empty(); }));
  // The choice between the two addresses is made from the entries at sending time and not from
  // those at opening.
  EXPECT_TRUE(server().requestsTo("/v2/exchange/launch/batch").empty());
  const auto sent = server().requestsTo("/v2/exchange/launch").front();
  EXPECT_EQ(sent.parameter("neid"), server().state("files")["/Projects/Roadmap.pdf"]["neid"].get<std::string>());
  EXPECT_EQ(sent.parameter("send_id"), "ch-bob");
  // With no account typed, the receiver is the one that belongs to the channel.
  EXPECT_EQ(sent.parameter("receiver"), "Bob");
}

TEST_P(QKFileExchangeLaunchScreensTest, AnAccountMustBeTypedAndGoesAsTheReceiver) {
  auto file = demoFile("/My Documents/Report.pdf");
  file->pathType = std::optional<std::string>("self");
  auto launch = presentLaunch({file}, 0);
  ASSERT_TRUE(launch);
  pickChannel(*launch, 0);
  // Mode 1 lets the user type the receiver. It is offered here because the file is from the
  // personal space.
  launch->chooseMode(1);
  // Specify the account: nothing to send until a name is typed.
  EXPECT_FALSE(launch->createBarButtonItem()->isEnabled());
  // Channel, mode and the account field, which only this mode adds.
  ASSERT_EQ(launch->sections()[0].size(), 3u);
  auto field = launch->accountCell()->textField();
  ASSERT_TRUE(field->becomeFirstResponder() && field->insertText("carol"));
  EXPECT_TRUE(launch->createBarButtonItem()->isEnabled());
  delegate_->window()->layoutIfNeeded();
  picture("exchange-launch-account");
  tapSend(*launch);
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/exchange/launch").empty(); }));
  const auto sent = server().requestsTo("/v2/exchange/launch").front();
  // The typed account takes the place of the channel's own receiver.
  EXPECT_EQ(sent.parameter("receiver"), "carol");
  EXPECT_EQ(sent.parameter("neid"), file->neid.value_or(""));
  // This channel needs no approval, so no popup came and the description is empty.
  EXPECT_EQ(sent.parameter("approve_desc"), "");
}

TEST_P(QKFileExchangeLaunchScreensTest, ATimedExchangeShowsTheCycleAndARefusalItsMessage) {
  auto launch = presentLaunch({demoFile("/Projects/Photos")}, 1);
  ASSERT_TRUE(launch);
  EXPECT_EQ(launch->title(), text("auto exchange settings"));
  pickChannel(*launch, 0);
  // An enterprise folder: no mode row; the limits and the cycle follow the channel.
  ASSERT_EQ(launch->sections().size(), 3u);
  EXPECT_EQ(launch->sections()[0].size(), 1u);
  EXPECT_EQ(launch->sections()[1].back(), QKFileExchangeController::kCycle);
  delegate_->window()->layoutIfNeeded();
  EXPECT_EQ(launch->cycleCell()->content(), QKUnity::stringWithObjectFormat(text("At %@ o clock"), "8"));
  // The limits' header is a thin untitled band between the two titled ones.
  EXPECT_EQ(headerTitle(*launch, 0), text("Outgoing settings"));
  // An empty title still means that a group header was found, as a missing one would give the
  // marker text.
  EXPECT_EQ(headerTitle(*launch, 1), "");
  EXPECT_EQ(launch->tableView()->rectForHeaderInSection(1).height(), 15);
  EXPECT_EQ(headerTitle(*launch, 2), text("Exchange content"));
  picture("exchange-launch-timed");
  // Injected after the channel was chosen, so only the launch itself is refused.
  server().injectFault("/v2/exchange/launch", qktest::RefFault::withStatus(500, qktest::RefFault::Body::ServiceError));
  tapSend(*launch);
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_NE(QKHUDHelper::lastToastMessage(), text("exchangeSuccessfully"));
  EXPECT_TRUE(root_->presentedViewController());  // ready to send again
}

TEST(QKFileExchangeControllerTest, CycleTextByCycleType) {
  struct Row {
    Json reply;
    std::string shown;
  };
  // Cycle type 1, also as true, is an interval in hours; 0 or no type is an hour of the day. So 8
  // reads as "at 8 o'clock" and 6 with type true as every 6 hours. The cycle may be a number or
  // text.
  const std::vector<Row> rows = {
      {{{"cycleType", "1"}, {"cycle", "2"}}, "2" + text("hours and time")},
      {{{"cycleType", true}, {"cycle", 6}}, "6" + text("hours and time")},
      {{{"cycleType", "0"}, {"cycle", "8"}}, QKUnity::stringWithObjectFormat(text("At %@ o clock"), "8")},
      {{{"cycle", "8"}}, QKUnity::stringWithObjectFormat(text("At %@ o clock"), "8")},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply.dump());
    EXPECT_EQ(QKFileExchangeController::cycleTextOf(*QKFileExchangeDetail::modelWithDictionary(row.reply)), row.shown);
  }
  // The name inside the channel object wins over the one beside it, and a numeric id is kept as
  // text.
  auto named = QKFileExchangeDetail::modelWithDictionary(
      {{"id", 7}, {"name", "top"}, {"exchangeChannel", {{"name", "inner"}}}, {"approve", "yes"}});
  EXPECT_EQ(named->name, "inner");
  EXPECT_EQ(named->senderId, "7");
}

// Tests written with TEST_P run only when their suite is instantiated. The derived fixture is a
// suite of its own and needs this line; it does not run the base fixture's tests again.
INSTANTIATE_TEST_SUITE_P(Private, QKFileExchangeLaunchScreensTest, testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

// The task list and a sent folder's entries, both counting pages from 1.
TEST_P(QKExchangeSpaceScreensTest, TheTaskListAndAFoldersEntriesPageAsTheirServerCounts) {
  // The lambdas below share this screen by reference: open sets it and the others read it, so it
  // has to live until the walk is over.
  std::shared_ptr<Screen> space;
  qktest::PagedScreen tasks;
  tasks.name = "the task list";
  tasks.path = "/v2/exchange/tasks/list";
  tasks.pageParameter = "page";
  tasks.firstPage = 1;
  // Copies one seeded task so that the copies have every field the list reads. Serial number and
  // id must be unique: index 0 becomes S31000 with id 31000, and index 1 becomes S31001 with id
  // 31001.
  tasks.seed = [this](size_t count) {
    Json sent = Json::array();
    Json model;
    for (const auto& task : server().state("exchange_tasks")) {
      if (task["serial_number"] == "S20260101") model = task;
    }
    for (size_t i = 0; i < count; ++i) {
      Json task = model;
      task["serial_number"] = "S3" + std::to_string(1000 + i);
      task["task_id"] = std::to_string(31000 + i);
      task["exchange_content"] = "Batch " + std::to_string(i);
      sent.push_back(task);
    }
    // Replaces all tasks, so the list has exactly the number of rows the walk asked for.
    server().setState("exchange_tasks", sent);
  };
  // Does not wait for rows as openSpace does, so it leaves the waiting to the walk.
  tasks.open = [this, &space] {
    space = std::dynamic_pointer_cast<Screen>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKExchangeSpaceViewControllerProtocol"));
    ASSERT_TRUE(space);
    navigation_ = std::make_shared<platform::UINavigationController>(space);
    delegate_->window()->setRootViewController(navigation_);
    delegate_->window()->makeKeyAndVisible();
    delegate_->window()->layoutIfNeeded();
  };
  tasks.rows = [&space] { return space->fileExchangeTasks().size(); };
  tasks.loadMore = [&space] { space->requestPreviousTasks(); };
  tasks.refresh = [&space] { space->requestLatestTasks(); };
  // The footer is what tells the user that the last page is reached, so the walk takes the end
  // from there.
  tasks.complete = [&space] { return qktest::footerSaysNoMore(*space->tableView()); };
  qktest::walkListPaging(server(), tasks);

  std::shared_ptr<QKExchangeFileListViewController> folder;
  qktest::PagedScreen entries;
  entries.name = "a sent folder's entries";
  entries.path = "/v2/metadata_page/datahalvex";
  entries.pageParameter = "page";
  entries.firstPage = 1;
  entries.seed = [this](size_t count) {
    Json files = Json::array();
    for (size_t i = 0; i < count; ++i) {
      files.push_back({{"path", "/Batch/f" + std::to_string(i) + ".txt"},
                       {"neid", "bf" + std::to_string(i)},
                       {"nsid", "1"},
                       {"is_dir", false},
                       {"bytes", 10},
                       {"localModifyTime", "2026-01-01T09:30:00+0800"}});
    }
    // Reads the whole state, changes one folder and writes it back, so the other snapshots keep
    // their entries.
    Json folders = server().state("exchange_folders");
    folders["snap-batch"] = files;
    server().setState("exchange_folders", folders);
  };
  entries.open = [this, &folder] {
    // pushFolderListing pushes onto the navigation that is on screen, so a plain root has to be in
    // the window first.
    navigation_ = std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
    delegate_->window()->setRootViewController(navigation_);
    delegate_->window()->makeKeyAndVisible();
    // Cleared so that the folder of an earlier round cannot be taken for the new one.
    folder = nullptr;
    QKExchangeFileListViewController::pushFolderListing(*QKNetWork::shardstance(), "snap-batch",
                                                        "1", "Batch", nullptr);
    ASSERT_TRUE(qktest::pumpUntil([&] {
      folder = std::dynamic_pointer_cast<QKExchangeFileListViewController>(navigation_->topViewController());
      return folder != nullptr;
    }));
    delegate_->window()->layoutIfNeeded();
  };
  // Zero rows while no folder is open, so the walk can ask at any time.
  entries.rows = [&folder] { return folder ? folder->exchangeFiles().size() : 0; };
  entries.loadMore = [&folder] { folder->loadMoreData(); };
  entries.refresh = [&folder] { folder->loadNewData(); };
  entries.complete = [&folder] { return qktest::footerSaysNoMore(*folder->tableView()); };
  qktest::walkListPaging(server(), entries);
}

INSTANTIATE_TEST_SUITE_P(Private, QKExchangeSpaceScreensTest, testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
}  // namespace exchange_space_screens_test
