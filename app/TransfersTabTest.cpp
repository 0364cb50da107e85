// The Transfers tab with the app's own lists, as a person would use it: a
// download started from a row's sheet in the Files tab is watched in the
// Transfers tab while it waits and runs, paused by a tap and started again,
// until it stands under the completed section and opens in the preview.
// Against the reference server.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include "files/model/QKFileListModel.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/util/QKUtil.h"
#include "notes/text/QKPreviewTextViewController.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UITabBarController.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "testing/Edition.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/filestab/FilesTabTransfersTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "transfer/engine/QKDownloadTransmission.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionHelper.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transfer/screens/lists/QKFileTransmissionViewController.h"
#include "transfer/screens/lists/QKTransmissionCompletedTableViewCells.h"
#include "transfer/screens/lists/QKTransmissionLoadingTableViewCell.h"
#include "transfer/screens/lists/QKTransmissionSectionView.h"

namespace transfers_tab_test {

using Json = nlohmann::json;

// The base fixture brings the Files tab and the server; this one adds the Transfers tab. table(),
// runningRow() and header() all read through tab_, so a test must have made the tab before it
// calls them.
class TransfersTabTest : public qktest::FilesTabTransfersTest {
 protected:
  // A member, so the edition is already in force when SetUp binds the services and lasts until the
  // fixture is destroyed.
  qktest::EditionScope edition_{"VersionPrivate"};

  TransfersTabTest() : FilesTabTransfersTest("u-transfers-tab") {}

  void SetUp() override {
    FilesTabTransfersTest::SetUp();
    // In front: the finished list's notice is a toast.
    platform::UIApplicationDriver::becomeActive();
    // The screens and services are found by protocol name through the mediator, so the names are
    // bound here, before a test asks for the first of them.
    bind("QKFilesViewControllerProtocol", "QKFilesViewController");
    bind(QKFileServiceProtocol::kProtocolName, "QKFileService");
    bind(QKTransmissionServiceProtocol::kProtocolName, "QKTransmissionService");
    bind(QKPreviewServiceProtocol::kProtocolName, "QKPreviewService");
    bind("QKFileTransmissionViewControllerProtocol", "QKFileTransmissionViewController");
    server().setState("files",
                      {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kEveryRight}}},
                       {"/Projects", {{"is_dir", true}, {"neid", "p1"}, {"access_mode", kEveryRight}}}});
    // The size is 8,392,929 bytes: eight full blocks of one mebibyte and a ninth of 4,321 bytes,
    // so the last block is a short one.
    content_ = randomBytes(8 * 1024 * 1024 + 4321, 5);  // nine download blocks
    ASSERT_TRUE(qktest::refStoreFile(server(), "/Projects/plan.bin", content_));
    // The stored file has an entry of its own beside the folders' entries, so it is given its
    // rights separately.
    server().updateState("files", [](Json& files) {
      files["/Projects/plan.bin"]["access_mode"] = kEveryRight;
      return Json();
    });
  }

  void TearDown() override {
    // The tab and its navigation controller are released before the base fixture is taken down.
    tab_.reset();
    tabNavigation_.reset();
    FilesTabTransfersTest::TearDown();
  }

  // The third tab, as the home screen makes it, now in the window.
  void showTheTab() {
    // The mediator hands out whatever class is bound to the name. If that is not the real screen,
    // the cast gives null and the check below fails.
    tab_ = std::dynamic_pointer_cast<QKFileTransmissionViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKFileTransmissionViewControllerProtocol"));
    ASSERT_TRUE(tab_);
    tabNavigation_ = std::make_shared<platform::UINavigationController>(tab_);
    auto window = delegate_->window();
    // The new root takes the place of the Files tab in the window. The layout before the pump
    // gives the table its size, and the one after it places the rows that arrived meanwhile.
    window->setRootViewController(tabNavigation_);
    window->layoutIfNeeded();
    qktest::pumpUntilIdle();
    window->layoutIfNeeded();
  }

  std::shared_ptr<QKSelectableTableView> table() {
    auto table = tab_->selectableTableView();
    // Laying out before each read makes sure that the cells and headers handed out match the
    // latest state of the lists.
    delegate_->window()->layoutIfNeeded();
    return table;
  }

  std::shared_ptr<QKTransmissionLoadingTableViewCell> runningRow() {
    // Null when the first row is missing or is not a loading cell, for example when a finished
    // transfer stands there. Waiting code has to allow for that.
    return std::dynamic_pointer_cast<QKTransmissionLoadingTableViewCell>(table()->cellForRowAtIndexPath({0, 0}));
  }

  std::string header(long section) {
    auto view = std::dynamic_pointer_cast<QKTransmissionSectionView>(table()->headerViewForSection(section));
    // A section without a header gives an empty string, so a waiting test simply goes on polling.
    return view ? view->title() : "";
  }

  std::shared_ptr<QKFileTransmissionViewController> tab_;
  std::shared_ptr<platform::UINavigationController> tabNavigation_;
};

TEST_P(TransfersTabTest, ADownloadFromTheFilesTabRunsPausesAndFinishesInTheTransfersTab) {
  openFolder(projectsFolder(), "VersionPrivate");
  // Every block waits at the server, so that the running download can be
  // seen and tapped however fast the machine.
  server().injectFault("/v2/dl_router/datahalvex/Projects/plan.bin",
                       qktest::RefFault::delayedBy(std::chrono::milliseconds(150)), 30);
  // The delay is already in place when the tap starts the download, so it holds from the first
  // block on.
  tapSheetItemOf("plan.bin", "Download");
  // The tab is made only after the download has started, so its list must also pick up a transfer
  // that was there before it.
  showTheTab();
  auto& downloads = QKTransmission::sharedInstance().downloadTransmission();

  // Running: "downloading" with the sizes so far; a tap pauses it.
  std::set<std::string> texts;
  // The three conditions must hold in the same poll: the label may say "downloading" before a size
  // or any progress is there. Every status seen on the way is collected, and the list is printed
  // only if the wait fails.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] {
        auto row = runningRow();
        if (!row) return false;
        texts.insert(row->transmissionStatusLabel()->text());
        return row->transmissionStatusLabel()->text() == text("downloading") &&
               !row->sizeLabel()->isHidden() && row->progressView()->progress() > 0;
      },
      std::chrono::seconds(30)))
      << "shown: " << [&] {
           std::string all;
           for (const auto& t : texts) all += t + "; ";
           return all;
         }();
  EXPECT_EQ(header(0), QKUnity::stringWithObjectFormat(text("downloading(%@)"), "1"));
  // The figures depend on the moment of the poll, so only the slash in the size text is checked.
  EXPECT_NE(runningRow()->sizeLabel()->text().find('/'), std::string::npos);
  writePNG("transfers-tab-running");
  ASSERT_TRUE(qktest::tapRow(*table(), {0, 0}));
  // A paused download stays among the transmissing items. The first row is therefore still a
  // loading cell, and front() below has an item to give.
  ASSERT_TRUE(qktest::pumpUntil([&] { return runningRow()->transmissionStatusLabel()->text() == text("paused"); }));
  // The label alone could change without the transfer stopping, so the item's own state is checked
  // too.
  EXPECT_EQ(qk_transmissionState(*downloads->transmissingItems().front()), kQKTransmissionStatePaused);
  EXPECT_TRUE(runningRow()->speedLabel()->isHidden());

  // Started again by a tap; it ends under "completed(1)" with the notice.
  QKHUDHelper::resetToastRecordForTesting();
  // The same tap that paused the row now starts it again. The toast record was cleared just
  // before, so a toast found later belongs to this second run.
  ASSERT_TRUE(qktest::tapRow(*table(), {0, 0}));
  // The item must have left the one list and arrived in the other; either alone could be seen
  // halfway through the move.
  ASSERT_TRUE(qktest::pumpUntil([&] { return downloads->transmissingItems().empty() &&
                                             downloads->completedItems().size() == 1; },
                                std::chrono::seconds(60)));
  // Section 0 showed the running download before. With nothing left running, the completed section
  // moves up to that index.
  ASSERT_TRUE(qktest::pumpUntil([&] { return header(0) == QKUnity::stringWithObjectFormat(text("completed(%@)"), "1"); }));
  ASSERT_TRUE(qktest::pumpUntil([&] { return toast() == text("download completed"); }));
  writePNG("transfers-tab-completed");

  // The finished file opens in the preview, from its copy on the device.
  const size_t before = tabNavigation_->viewControllers().size();
  // The check counts controllers rather than naming a class, so any screen pushed for the file is
  // enough.
  ASSERT_TRUE(qktest::tapRow(*table(), {0, 0}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return tabNavigation_->viewControllers().size() > before; },
                                std::chrono::seconds(30)))
      << "toast: " << toast();
}

// A finished upload's place opens the Files tab at the folder that took it.
TEST_P(TransfersTabTest, AnUploadFinishesAndItsPlaceOpensTheFilesTabAtItsFolder) {
  openFolder(projectsFolder(), "VersionPrivate");
  // The home screen's tabs: the Files tab second, the Transfers tab third.
  auto files = navigation_;
  // The Files tab's navigation controller leaves the window before the tab controller takes it as
  // a child, so that it doesn't have two parents at once.
  delegate_->window()->setRootViewController(nullptr);
  tab_ = std::dynamic_pointer_cast<QKFileTransmissionViewController>(
      QKMediator::sharedInstance().serviceWithProtocolString("QKFileTransmissionViewControllerProtocol"));
  ASSERT_TRUE(tab_);
  tabNavigation_ = std::make_shared<platform::UINavigationController>(tab_);
  auto tabs = std::make_shared<platform::UITabBarController>();
  // Plain controllers fill the first and last places, so that Files has index 1 and Transfers
  // index 2, as the checks below expect.
  tabs->setViewControllers({std::make_shared<platform::UIViewController>(), files, tabNavigation_,
                            std::make_shared<platform::UIViewController>()});
  // The test starts on the Transfers tab, so index 1 later on can only come from the tap on the
  // place.
  tabs->setSelectedIndex(2);
  delegate_->window()->setRootViewController(tabs);
  delegate_->window()->layoutIfNeeded();
  qktest::pumpUntilIdle();
  // Segment 1 is the upload list. From here on table() and header() read that list instead of the
  // downloads.
  tab_->segmentedView()->setSelectedIndex(1, false);

  const auto local = platform::AppDirectories::home() / "Documents" / "minutes.txt";
  qktest::writeFile(local, randomBytes(300 * 1024, 3));
  // The helper joins the local path and the target folder into one model; the list takes the
  // upload from that model alone.
  auto upload = QKTransmissionHelper::uploadFileModelWithFileLocalPath(local.string(), projectsFolder());
  ASSERT_TRUE(upload);
  QKHUDHelper::resetToastRecordForTesting();
  QKTransmission::sharedInstance().uploadTransmission()->addToTransmissionWithFileModels({upload});
  ASSERT_TRUE(qktest::pumpUntil([&] { return header(0) == QKUnity::stringWithObjectFormat(text("completed(%@)"), "1"); },
                                std::chrono::seconds(60)))
      << header(0);
  ASSERT_TRUE(qktest::pumpUntil([&] { return toast() == text("upload completed"); }));
  auto row = std::dynamic_pointer_cast<QKTransmissionUploadedTableViewCell>(table()->cellForRowAtIndexPath({0, 0}));
  ASSERT_TRUE(row);
  // The first two parts are translated, while the folder path is shown as it is.
  EXPECT_EQ(row->targetLabel()->attributedText()->string(), text("upload to:") + text("ent") + "/Projects");
  writePNG("transfers-tab-uploaded");

  // A finger on the place, at the label's end.
  auto& label = *row->targetLabel();
  // If the label has no range to tap, at() throws and the test fails here instead of tapping on
  // nothing.
  const auto place = label.tapRanges().at(0);
  std::optional<platform::CGPoint> onPlace;
  // The loop goes along the middle of the label in steps of 2 points and stops at the first point
  // over the place. Points without a character give no index and are passed over.
  for (double x = 0; x < label.bounds().width() && !onPlace; x += 2) {
    auto index = label.characterIndexAtPoint({x, label.bounds().height() / 2});
    // The first character of the range is skipped, so that the finger lands inside the place and
    // not on its edge. Only the start is compared, because the place runs to the label's end.
    if (index && *index >= place.location + 1) onPlace = platform::CGPoint{x, label.bounds().height() / 2};
  }
  ASSERT_TRUE(onPlace);
  ASSERT_TRUE(qktest::fireGesture(label.gestureRecognizers().at(0), onPlace));
  ASSERT_TRUE(qktest::pumpUntil([&] { return tabs->selectedIndex() == 1; })) << "toast: " << toast();
  // The tab can change before the folder has opened, so this is a second wait. Until then the top
  // controller may be another one or have no folder yet.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    auto top = std::dynamic_pointer_cast<QKFilesViewController>(files->topViewController());
    return top && top->currentFileModel() && top->currentFileModel()->filePath == "/Projects";
  }));
  // The upload's source lies in the app's Documents folder and would otherwise be left there for
  // later tests.
  std::filesystem::remove(local);
}

// A text saved in its editor goes up through the upload list, which leaves
// the word to the editor; an upload the person started is still announced.
TEST_P(TransfersTabTest, ATextSavedInItsEditorSaysSavedAndAnUploadStillSaysAllFinished) {
  const std::string before = "minutes, first draft";
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Projects/minutes.txt", before));
  server().updateState("files", [](Json& files) {
    files["/Projects/minutes.txt"]["access_mode"] = kEveryRight;
    return Json();
  });
  showTheTab();
  // The upload list is in front while the editor saves, so it is there to announce the upload if
  // nothing holds it back.
  tab_->segmentedView()->setSelectedIndex(1, false);
  auto& uploads = QKTransmission::sharedInstance().uploadTransmission();

  // The editor, opened on the file's copy on the device.
  auto file = std::make_shared<QKFileListModel>();
  // Path type and path together give the place of the device's copy: "ent" and
  // "/Projects/minutes.txt" lead to File/ent/Projects/minutes.txt under the documents directory.
  file->filePath = "/Projects/minutes.txt";
  file->fileName = "minutes.txt";
  file->pathType = "ent";
  file->neid = "m1";
  file->access_mode = Json(kEveryRight);
  const auto copy =
      platform::AppDirectories::documents() / "File" / "ent" / "Projects" / "minutes.txt";
  qktest::writeFile(copy, before);
  // The hash is taken from the copy itself, so model and copy agree, and the copy holds the same
  // text as the server's file.
  file->filehash = QKUtil::createFileHash(copy.string());
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(file);
  request->parentFileModel = projectsFolder();
  request->editable = true;
  bind("QKPreviewTextViewControllerProtocol", "QKPreviewTextViewController");
  auto editor = std::dynamic_pointer_cast<QKPreviewTextViewController>(
      QKMediator::sharedInstance().serviceWithProtocolString(
          "QKPreviewTextViewControllerProtocol"));
  ASSERT_TRUE(editor);
  // The request is complete, with parent folder and edit flag, before the editor gets it, and the
  // editor has it before it is pushed.
  editor->setPreviewRequest(request);
  tabNavigation_->pushViewController(editor, false);
  // The view becoming editable is the sign that the text has been loaded; its content is compared
  // only after that.
  ASSERT_TRUE(
      qktest::pumpUntil([&] { return editor->textView()->isEditable(); }, std::chrono::seconds(30)))
      << "toast: " << toast();
  EXPECT_EQ(editor->textView()->text(), before);
  editor->textView()->setText("minutes, as agreed");

  QKHUDHelper::resetToastRecordForTesting();
  editor->saveButtonTaped();
  // The save shows up in the ordinary upload list, as one completed item.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return uploads->transmissingItems().empty() && uploads->completedItems().size() == 1; },
      std::chrono::seconds(60)))
      << "toast: " << toast();
  // The editor reacts to the finished upload on its own and turns its save button off, which may
  // come after the list has changed.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !editor->saveButton()->isEnabled(); }))
      << "toast: " << toast();
  // A late "upload completed" would replace the editor's toast. Everything pending therefore runs
  // first, and the toast must still be the editor's.
  qktest::pumpUntilIdle();
  EXPECT_EQ(toast(), text("Saved successfully"));
  EXPECT_EQ(qktest::refFileContent(server(), "/Projects/minutes.txt"), "minutes, as agreed");
  tabNavigation_->popViewControllerAnimated(false);
  qktest::pumpUntilIdle();

  // An upload of the person's own.
  const auto local = platform::AppDirectories::home() / "Documents" / "agenda.txt";
  qktest::writeFile(local, randomBytes(64 * 1024, 9));
  auto upload =
      QKTransmissionHelper::uploadFileModelWithFileLocalPath(local.string(), projectsFolder());
  ASSERT_TRUE(upload);
  QKHUDHelper::resetToastRecordForTesting();
  // The list already holds the editor's completed upload, so the wait below goes by the toast and
  // not by the number of items.
  uploads->addToTransmissionWithFileModels({upload});
  ASSERT_TRUE(qktest::pumpUntil([&] { return toast() == text("upload completed"); },
                                std::chrono::seconds(60)))
      << "toast: " << toast();
  std::filesystem::remove(local);
}

// Only the private edition is run, in line with the edition the fixture sets.
INSTANTIATE_TEST_SUITE_P(Private, TransfersTabTest, testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace transfers_tab_test
