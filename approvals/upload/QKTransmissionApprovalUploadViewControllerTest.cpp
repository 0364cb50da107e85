/*
 * Drives the upload approval screen inside a real window and navigation controller, with approval
 * tasks answered by a test server and transfers recorded by a fake list. A test usually calls
 * open(), pumps the run loop until the task or its files have arrived, then plays the transfer
 * engine's part by moving models between the list's two vectors and announcing the change. Results
 * are read from the screen, the toast record, the list's call log and the server's requests.
 * Toasts, app state and photo permission outlive a single test, so they are set afresh or restored
 * around the tests that depend on them.
 */
#include "approvals/upload/QKTransmissionApprovalUploadViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "approvals/model/QKApproval.h"
#include "approvals/popup/QKApprovalCommitView.h"
#include "approvals/service/QKApprovalService.h"
#include "approvals/upload/QKApprovalFileUploadDataSource.h"
#include "files/model/QKFileListModel.h"
#include "platform/graphics/PHPhotoLibrary.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/transfers/LocalNotificationPosterDouble.h"
#include "transfer/engine/QKImagePickerResult.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionConfig.h"
#include "transfer/screens/lists/QKTransmissionListsTesting.h"
#include "transfer/screens/lists/QKTransmissionLoadingTableViewCell.h"
#include "transfer/screens/picker/QKImagePickerConfig.h"
#include "transfer/screens/picker/QKImagePickerManager.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/screens/QKPopoverMenuController.h"

namespace approval_upload_screen_test {

using nlohmann::json;
using Model = std::shared_ptr<QKFileListModel>;
using Models = std::vector<Model>;
using Screen = QKTransmissionApprovalUploadViewController;

// The file lies under the path that folder() uses and carries its own neid and the "ent" path
// type. Those values differ from the ones expected after preparation, so a model that reached the
// list unprepared would fail the first test.
Model localFile(const std::string& name) {
  auto model = std::make_shared<QKFileListModel>();
  model->fileName = "/ent/policy/" + name;
  model->filePath = "/ent/policy/" + name;
  model->neid = "n-" + name;
  model->pathType = "ent";
  model->fileSize = "1024";
  return model;
}

// The model is the same as an unfinished one. What makes it finished is that the caller puts it
// into the list's completed vector.
Model finished(const std::string& name) {
  auto model = localFile(name);
  return model;
}

// Names and paths count up from zero, so three results run from IMG_0.jpg to IMG_2.jpg, and a
// count of zero gives an empty pick. With withURL false, absoluteURL keeps its default, which is
// how a result without a file is made.
std::vector<std::shared_ptr<QKImagePickerResult>> results(size_t count, bool withURL = true) {
  std::vector<std::shared_ptr<QKImagePickerResult>> list;
  for (size_t i = 0; i < count; ++i) {
    auto result = std::make_shared<QKImagePickerResult>();
    result->fileName = "IMG_" + std::to_string(i) + ".jpg";
    if (withURL) result->absoluteURL = "/tmp/IMG_" + std::to_string(i) + ".jpg";
    list.push_back(result);
  }
  return list;
}

// Holds the list and window that the test bodies share with open(). SetUp runs before each test,
// so the list starts out new every time.
class QKTransmissionApprovalUploadViewControllerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // One test sends the app to the background and ends there. Without this call a later test
    // could start in that state, where a finished upload is posted as a notification and not shown
    // as a toast.
    platform::UIApplicationDriver::becomeActive();
    // The policy is keyed by the path of folder() and has the same nsid, "5". Change these
    // together with folder().
    server().setState("approval_policies", {{"/ent/policy", json::array({{{"id", "p1"},
                                                                            {"approvePdm", 2},
                                                                            {"nsid", "5"}}})}});
    server().setState("third_approve", false);
    server().setState("task_approve_uids",
                      json::array({{{"id", "u2"}, {"name", "Alice"}, {"email", "a@example.com"}}}));
    // Task traffic has to reach the test server, because the first test looks up the commit among
    // the requests recorded there.
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed("QKApprovalServiceProtocol"),
        platform::Runtime::classNamed("QKApprovalService"));
    // The toast record is shared by the process, so a message left by an earlier test would
    // otherwise satisfy or break a check here.
    QKHUDHelper::resetToastRecordForTesting();
    list = std::make_shared<qktransferlists::FakeTransmissionList>();
  }

  // The list, task, folder and files are all set before the screen enters the window, because
  // showing it loads the view and starts the work on them. A null approval leads to a new task,
  // and a null target leaves the task's snapshot folder in use. The task comes back
  // asynchronously, so callers must pump before they read it.
  std::shared_ptr<Screen> open(std::shared_ptr<QKApproval> approval, Model target, Models files) {
    auto screen = std::make_shared<Screen>(qktest::processUser());
    screen->setTransmission(list);
    screen->setApproval(std::move(approval));
    screen->setTargetFileModel(std::move(target));
    screen->setUploadFileModels(std::move(files));
    auto navigation = std::make_shared<platform::UINavigationController>(screen);
    window = platform::UIApplication::sharedApplication().keyWindow();
    // Replaces the root left by an earlier call, which lets a test open several screens one after
    // another.
    window->setRootViewController(navigation);
    window->layoutIfNeeded();
    screen->view()->layoutIfNeeded();
    return screen;
  }

  // Both the name and the path hold the full "/ent/policy", while the upload label is expected to
  // show just "policy". The neid "d1" comes back in the expected snapshot folder id, "snap-d1".
  static Model folder() {
    auto model = std::make_shared<QKFileListModel>();
    model->neid = "d1";
    model->nsid = "5";
    model->filePath = "/ent/policy";
    model->fileName = "/ent/policy";
    model->pathType = "ent";
    model->isDir = true;
    return model;
  }

  std::shared_ptr<qktransferlists::FakeTransmissionList> list;
  std::shared_ptr<platform::UIWindow> window;
};

TEST_P(QKTransmissionApprovalUploadViewControllerTest,
       ThreePickedFilesGoIntoTheNewTasksSnapshotFolderAndNextSubmitsIt) {
  auto screen = open(nullptr, folder(), {localFile("a.txt"), localFile("b.txt"), localFile("c.txt")});
  // This wait covers the task as well: the approval and its id are read straight afterwards
  // without another one.
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->transmissing.size() == 3; }));
  ASSERT_TRUE(screen->approval());
  EXPECT_FALSE(screen->approval()->taskId.value_or("").empty());
  // Comparing the whole log checks the picked order and also catches a file that is added twice.
  EXPECT_EQ(list->calls, (std::vector<std::string>{"add a.txt", "add b.txt", "add c.txt"}));
  // For a.txt, pathType goes from "ent" to "share_in", neid from "n-a.txt" to empty, prefix_neid
  // becomes "snap-d1" and uploadedPath becomes "/a.txt".
  for (const auto& model : list->transmissing) {
    EXPECT_EQ(model->pathType, "share_in");
    EXPECT_EQ(model->prefix_neid, "snap-d1");
    EXPECT_EQ(model->neid, "");
    EXPECT_EQ(std::string(model->from), "approval");
    EXPECT_EQ(model->uploadedPath, "/" + qktransferlists::FakeTransmissionList::nameOf(model));
  }
  screen->tableView()->layoutIfNeeded();
  EXPECT_EQ(screen->loadingSectionView()->title(), "Uploading (3)");
  // The rows: the transfer list's cells, no swipe buttons, no selection mode.
  ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
  auto row = std::dynamic_pointer_cast<QKTransmissionLoadingTableViewCell>(
      screen->tableView()->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(0, 0)));
  ASSERT_TRUE(row);
  EXPECT_TRUE(row->rightButtons().empty());
  EXPECT_FALSE(screen->tableView()->isSelectable());
  EXPECT_FALSE(screen->isNextEnabled());  // still uploading
  EXPECT_TRUE(screen->isMoreEnabled());
  EXPECT_EQ(screen->uploadFileDataSource()->selectButtonTitle(), "Upload path: policy");

  // One finishes: both sections show.
  list->completed.push_back(list->transmissing.back());
  // The pointer is copied into completed before this pop. In the other order, back() would name
  // b.txt and c.txt would be lost from both vectors.
  list->transmissing.pop_back();
  // Editing the vectors is a plain member change. This call is what tells the screen to read them
  // again.
  list->itemsChanged();
  window->layoutIfNeeded();
  EXPECT_EQ(screen->completedSectionView()->title(), "Completed (1)");
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/approval-upload.png"),
            std::nullopt);

  // All done: "upload completed", then "Next" with a note.
  for (const auto& model : list->transmissing) list->completed.push_back(model);
  list->transmissing.clear();
  list->itemsChanged();
  // Sent after the item change, so that the list already shows none uploading and three completed
  // when the finished status arrives.
  list->statusChanged(kQKTransmissionStatusFinished);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "All uploads have finished");
  ASSERT_TRUE(screen->isNextEnabled());
  screen->nextButtonTapped();
  // Declared outside the lambda, which assigns it while searching the window's subviews, so the
  // popup that ended the wait is still held afterwards.
  std::shared_ptr<QKApprovalCommitView> popup;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    for (const auto& view : window->subviews())
      if ((popup = std::dynamic_pointer_cast<QKApprovalCommitView>(view))) return true;
    return false;
  }));
  const auto& field = popup->descriptionTextView()->internalTextView();
  // The && stops at the first failure, so text is inserted only once the field has become first
  // responder.
  ASSERT_TRUE(field->becomeFirstResponder() && field->insertText("three photos"));
  ASSERT_TRUE(qktest::tap(popup->confirmButton()));
  // The previous toast, about finished uploads, is still on record at this point. The wait
  // therefore compares the exact text and does not just check that some toast exists.
  ASSERT_TRUE(qktest::pumpUntil(
      [] { return QKHUDHelper::lastToastMessage() == std::optional<std::string>("Submitted for approval"); }));
  EXPECT_TRUE(list->transmissing.empty());
  EXPECT_TRUE(list->completed.empty());
  // Keeps the last matching request and stays empty when none was sent, which the assertion below
  // turns into a failure.
  std::optional<qktest::RefRequest> commit;
  for (const auto& request : server().requests())
    if (request.endpoint == "approve.update_task_commit") commit = request;
  ASSERT_TRUE(commit);
  EXPECT_EQ(commit->parameter("apply_desc"), "three photos");
}

TEST_P(QKTransmissionApprovalUploadViewControllerTest, TheTwoHundredLimitAndResultsWithoutAFile) {
  // An empty toast means that no message may appear, and an added count of zero means that nothing
  // may enter the list.
  struct Row {
    const char* name;
    size_t finished;
    size_t picked;
    bool withURL;
    std::optional<std::string> toast;
    size_t added;
  };
  // Finished files count towards the limit of 200: 150 + 51 = 201 is refused as a whole, with none
  // of the 51 added, while 150 + 50 = 200 is still accepted.
  const std::vector<Row> rows = {
      {"150 finished and 51 picked: refused", 150, 51, true, "One approval takes at most 200 files", 0},
      {"150 finished and 50 picked: accepted", 150, 50, true, std::nullopt, 50},
      {"a result without a file", 0, 3, false, "The picture does not exist.", 0},
      {"nothing picked", 0, 0, true, std::nullopt, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row needs its own list, filled before open(), because open() hands the screen whatever
    // the member points to at that moment.
    list = std::make_shared<qktransferlists::FakeTransmissionList>();
    for (size_t i = 0; i < row.finished; ++i) list->completed.push_back(finished("f" + std::to_string(i)));
    auto screen = open(nullptr, folder(), {});
    ASSERT_TRUE(qktest::pumpUntil([&] { return screen->approval() != nullptr; }));
    // Toasts and calls from opening are dropped here, so the checks below see only what the picker
    // results caused.
    QKHUDHelper::resetToastRecordForTesting();
    list->calls.clear();
    screen->handlePickerResults(results(row.picked, row.withURL), 1000);
    if (row.added) {
      EXPECT_TRUE(qktest::pumpUntil([&] { return list->transmissing.size() == row.added; }));
    } else {
      // A refusal gives no event to wait for, so the loop runs for a short fixed time in which a
      // wrongly added file could show up.
      qktest::pumpFor(std::chrono::milliseconds(100));
      EXPECT_TRUE(list->transmissing.empty());
    }
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), row.toast);
  }
}

TEST_P(QKTransmissionApprovalUploadViewControllerTest, ADecidedTaskIsReadOnlyAndLeavingClearsTheList) {
  // A task loaded from the approval page, already decided.
  server().setState("approval_tasks",
                    {{"77", {{"task_id", "77"}, {"applicant", "demo"}, {"status", 1},
                             {"snapshot_neid", "snap-77"}, {"from", "approval"}}}});
  // Only the id is filled in. The screen replaces this object with the loaded task, so a changed
  // pointer is the sign that loading is done, and the status of 1 can only have come from the
  // server.
  auto task = std::make_shared<QKApproval>();
  task->taskId = "77";
  // Filled before opening, so the screen finds one file and shows its list. With no files it would
  // show the empty state, as the add menu test expects.
  list->completed = {finished("x.txt")};
  auto screen = open(task, nullptr, {});
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->approval() && screen->approval() != task; }));
  EXPECT_EQ(screen->approval()->status, 1);
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kNone) << "it has a file";
  // One file is finished and none is uploading, so it is the decided status that keeps "Next" off
  // here.
  EXPECT_FALSE(screen->isNextEnabled());
  EXPECT_FALSE(screen->isMoreEnabled());
  // Without a folder the task's snapshot folder stands in.
  auto target = screen->uploadTargetFolder();
  ASSERT_TRUE(target);
  EXPECT_EQ(target->neid, "snap-77");
  EXPECT_EQ(target->pathType, "share_in");
  // Nothing transfers: leaving asks nothing and empties the list.
  list->calls.clear();
  screen->naviPopBack();
  EXPECT_EQ(list->calls,
            (std::vector<std::string>{"delete all completed", "delete all transmissing"}));
}

TEST_P(QKTransmissionApprovalUploadViewControllerTest, LeavingDuringUploadsAsksFirst) {
  auto screen = open(nullptr, folder(), {localFile("a.txt")});
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->transmissing.size() == 1; }));
  // The status is set without announcing a change, so the question must come from what naviPopBack
  // finds in the list at the time of the call.
  list->listStatus = kQKTransmissionStatusTransferring;
  list->calls.clear();
  screen->naviPopBack();
  // Nothing may be removed before the person has answered the alert.
  EXPECT_TRUE(list->calls.empty());
  auto alert = std::dynamic_pointer_cast<platform::UIAlertController>(screen->presentedViewController());
  ASSERT_TRUE(alert);
  EXPECT_EQ(alert->message(), "Files that have not finished uploading will be removed. Leave anyway?");
}

TEST_P(QKTransmissionApprovalUploadViewControllerTest,
       UploadsFinishedInTheBackgroundArePostedThroughTheList) {
  const auto poster = std::make_shared<qktest::LocalNotificationPosterDouble>();
  const auto sharedPoster = std::make_shared<qktest::LocalNotificationPosterDouble>();
  list->notifier->setLocalNotificationPoster(poster);
  // The process's transfer facade is one of the test's own, whose
  // notification must stay unused.
  auto own = QKTransmission::make(QKTransmissionConfig::sharedConfig(),
                                  QKTransmissionNetworkChecker::StatusSource::sharedMonitor());
  own->notification()->setLocalNotificationPoster(sharedPoster);
  // Installed before the screen opens, so the screen meets this facade from its first load
  // onwards.
  const qktest::ScopedOverride<std::shared_ptr<QKTransmission>> transmission{&QKTransmission::installShared, own};
  auto screen = open(nullptr, folder(), {localFile("a.txt")});
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->transmissing.size() == 1; }));
  // Entered after the file is in the list and before it finishes, so that the finish itself
  // happens in the background.
  platform::UIApplicationDriver::enterBackground();
  list->completed = list->transmissing;
  list->transmissing.clear();
  list->itemsChanged();
  list->statusChanged(kQKTransmissionStatusFinished);
  // The full comparison requires exactly one notification, with the same text that the toast has
  // in the foreground. The last check of the test makes sure that the toast does not appear as
  // well.
  EXPECT_EQ(poster->posted, (std::vector<qktest::PostedLocalNotification>{
                                {"All uploads have finished",
                                 -1,
                                 std::nullopt,
                                 {{"moudle", "transmission"}, {"action", "upload"}}}}));
  EXPECT_TRUE(sharedPoster->posted.empty());
  EXPECT_FALSE(QKHUDHelper::lastToastMessage());
}

TEST_P(QKTransmissionApprovalUploadViewControllerTest, OneFileLeavesTheListAndTheRowGoes) {
  auto screen = open(nullptr, folder(), {localFile("a.txt"), localFile("b.txt")});
  ASSERT_TRUE(qktest::pumpUntil([&] { return list->transmissing.size() == 2; }));
  screen->tableView()->layoutIfNeeded();
  ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
  list->calls.clear();
  screen->deleteItemWithFileModel(list->transmissing.front());
  // A null model must be ignored: the log below holds only the deletion of a.txt.
  screen->deleteItemWithFileModel(nullptr);
  EXPECT_EQ(list->calls, (std::vector<std::string>{"delete a.txt"}));
  // The test announces no item change itself, so the deletion alone has to bring the table from
  // two rows down to one.
  screen->tableView()->layoutIfNeeded();
  EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 1);
  EXPECT_EQ(screen->loadingSectionView()->title(), "Uploading (1)");
}

// The add menu as a person uses it: the bar button, a row, then the picker
// for that row's source with the screen's upload bar.
TEST_P(QKTransmissionApprovalUploadViewControllerTest, TheAddMenuOpensThePickerForEachSource) {
  // The permission belongs to the whole process, so its old value is kept for the restore object
  // below.
  const auto albumsAllowed = platform::PHPhotoLibrary::authorizationStatus();
  platform::PHPhotoLibrary::setAuthorizationStatus(platform::PHAuthorizationStatus::kAuthorized);
  auto screen = open(nullptr, folder(), {});
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->isMoreEnabled(); }));
  // A new task has no files yet: the list's empty state, the menu offered.
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kEmpty);
  window->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window, ::testing::TempDir() + "/approval-upload-empty.png"), std::nullopt);
  // The picker comes up over the app's topmost navigation.
  auto appDelegate = std::make_shared<QKMAppDelegate>();
  appDelegate->setWindow(window);
  platform::UIApplication::sharedApplication().setDelegate(appDelegate);
  // The destructor also runs when an assertion leaves the test early. Because it is declared after
  // appDelegate, it is destroyed first and clears the application's delegate while that object
  // still exists.
  struct Restore {
    platform::PHAuthorizationStatus albums;
    ~Restore() {
      platform::UIApplication::sharedApplication().setDelegate(nullptr);
      platform::PHPhotoLibrary::setAuthorizationStatus(albums);
    }
  } restore{albumsAllowed};
  struct Row {
    long index;
    const char* title;
    int64_t source;
  };
  const std::vector<Row> rows = {
      {0, "Upload photos", QKImagePickerConfig::kSourcePhotoAlbums},
      {1, "Upload videos", QKImagePickerConfig::kSourceVideoAlbums},
      {2, "Take a photo", QKImagePickerConfig::kSourceSystemCamera},
  };
  auto& manager = QKImagePickerManager::defaultManager();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.title);
    // Clears the configuration left by the previous row. Otherwise the wait for a non-null one
    // would end at once and check the wrong source.
    manager.setConfig(nullptr);
    screen->moreButton()->sendAction();
    std::shared_ptr<QKPopoverMenuController> menu;
    ASSERT_TRUE(qktest::pumpUntil([&] {
      menu = std::dynamic_pointer_cast<QKPopoverMenuController>(screen->presentedViewController());
      return menu != nullptr;
    }));
    // This must stop the test on a mismatch, because the next line indexes into the items.
    ASSERT_EQ(menu->items().size(), 3u);
    EXPECT_EQ(menu->items()[static_cast<size_t>(row.index)]->title, row.title);
    EXPECT_EQ(menu->popoverController()->barButtonItem(), screen->moreButton());
    ASSERT_TRUE(qktest::tapRow(*menu->tableView(), {0, row.index}));
    ASSERT_TRUE(qktest::pumpUntil([&] { return manager.config() != nullptr; }));
    EXPECT_EQ(manager.config()->sourceType(), row.source);
    EXPECT_TRUE(manager.config()->showEmptyAlbum());
    // Compares pointers: the picker must use the screen's own data source object, not an equal
    // copy.
    EXPECT_EQ(manager.config()->uploadDataSource(), screen->uploadFileDataSource());
    EXPECT_EQ(screen->uploadFileDataSource()->selectButtonTitle(), "Upload path: policy");
    // The albums come up over the list; whatever the picker put up goes
    // again before the next row.
    if (row.source != QKImagePickerConfig::kSourceSystemCamera) {
      EXPECT_TRUE(qktest::pumpUntil(
          [&] { return window->rootViewController()->presentedViewController() != nullptr; }));
    }
    qktest::pumpUntilIdle();
    // The check for null is needed because the camera row does not require anything to have been
    // presented.
    if (auto shown = window->rootViewController()->presentedViewController())
      shown->dismissViewControllerAnimated(false, nullptr);
    qktest::pumpUntil([&] { return window->rootViewController()->presentedViewController() == nullptr; });
  }

  // A decided task offers no menu.
  server().setState("approval_tasks", {{"78", {{"task_id", "78"}, {"applicant", "demo"}, {"status", 1},
                                               {"snapshot_neid", "snap-78"}, {"from", "approval"}}}});
  auto task = std::make_shared<QKApproval>();
  task->taskId = "78";
  auto decided = open(task, nullptr, {});
  ASSERT_TRUE(qktest::pumpUntil([&] { return decided->approval() && decided->approval() != task; }));
  decided->moreButton()->sendAction();
  // No event marks a menu that stays away, so pending work is run to the end before checking that
  // nothing was presented.
  qktest::pumpUntilIdle();
  EXPECT_EQ(decided->presentedViewController(), nullptr);
}

// The test bodies run only through this instantiation. It has a single edition, so each test runs
// once, and another value here would run the whole suite again.
INSTANTIATE_TEST_SUITE_P(Editions,
                         QKTransmissionApprovalUploadViewControllerTest,
                         testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace approval_upload_screen_test
