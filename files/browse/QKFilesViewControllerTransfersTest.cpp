// The Files tab of the public edition driving real transfers, as a person
// would: the row's sheet downloads a file, the upload-location picker sends
// a local document up, both through the transmission service and its lists
// against the reference server.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "account/session/QKLoginModel.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "app/config/server/QKServerConfigHelper.h"
#include "files/picker/QKFileSelectionViewController.h"
#include "files/picker/QKFileSelectionViewControllerProtocol.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/runtime/Runtime.h"
#include "files/service/QKFileMoveViewControllerProtocol.h"
#include "files/model/QKFileServiceProtocol.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIView.h"
#include "platform/ui/UIViewController.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/filestab/FilesTabTransfersTest.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "transfer/engine/QKDownloadTransmission.h"
#include "transfer/engine/QKFileListModelTransmission.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transfer/screens/upload/QKUploadFileViewController.h"

namespace files_view_controller_transfers_test {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using Record = std::shared_ptr<QKFileListModel>;

// The first view under the root, depth first, that passes the test.
template <class V>
std::shared_ptr<V> findView(const std::shared_ptr<platform::UIView>& root,
                            const std::function<bool(V&)>& test) {
  if (!root) return nullptr;
  if (auto view = std::dynamic_pointer_cast<V>(root); view && test(*view)) return view;
  for (const auto& subview : root->subviews()) {
    if (auto found = findView<V>(subview, test)) return found;
  }
  return nullptr;
}

// What the user sees of a list's items: name, state and bytes so far.
struct Seen {
  std::set<int64_t> states;
  std::set<std::string> progress;
};

class QKFilesViewControllerTransfersTest : public qktest::FilesTabTransfersTest {
 protected:
  // The client's edition, the server's being the parameter.
  qktest::EditionScope edition_{"VersionPublic"};

  QKFilesViewControllerTransfersTest() : FilesTabTransfersTest("u-files-transfers") {}

  void SetUp() override {
    FilesTabTransfersTest::SetUp();
    bind("QKFilesViewControllerProtocol", "QKFilesViewController");
    bind(QKFileServiceProtocol::kProtocolName, "QKFileService");
    bind(QKFileMoveViewControllerProtocol::kProtocolName, "QKFileMoveViewController");
    bind(QKTransmissionServiceProtocol::kProtocolName, "QKTransmissionService");
    server().setState(
        "files",
        {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kEveryRight}}},
         {"/Projects", {{"is_dir", true}, {"neid", "p1"}, {"access_mode", kEveryRight}}}});
    // Nine download blocks: more than the three in flight.
    content_ = randomBytes(8 * 1024 * 1024 + 4321, 7);
    ASSERT_TRUE(qktest::refStoreFile(server(), "/Projects/plan.bin", content_));
    server().updateState("files", [](Json& files) {
      files["/Projects/plan.bin"]["access_mode"] = kEveryRight;
      return Json();
    });
  }

  void TearDown() override {
    if (!localDocument_.empty()) fs::remove(localDocument_);
    QKLoginModel::shardStance().openDLPAi = false;
    server().setState(qktest::kRefDLPWarningKey, nullptr);
    FilesTabTransfersTest::TearDown();
  }

  static Record folderRecord() {
    auto folder = std::make_shared<QKFileListModel>();
    folder->fileName = "/Projects";
    folder->filePath = "/Projects";
    folder->pathType = "ent";
    folder->isDir = true;
    folder->neid = "p1";
    folder->access_mode = Json(kEveryRight);
    return folder;
  }

  // The Files screen the app makes, on /Projects, shown in the app's window.
  void openFolder() { FilesTabTransfersTest::openFolder(folderRecord(), "VersionPublic"); }

  // The row's more button, then the sheet's "Download".
  void downloadByTheSheet(const std::string& name, const char* png = nullptr) {
    tapSheetItemOf(name, "Download", png);
  }

  // Pumps until the list's one item is finished, noting what it showed.
  bool finishes(const QKTransmission::List& list, Seen& seen) {
    return qktest::pumpUntil(
        [&] {
          for (const auto& item : list->transmissingItems()) {
            seen.states.insert(qk_transmissionState(*item));
            seen.progress.insert(item->finishSize.value_or(""));
          }
          const auto done = list->completedItems();
          for (const auto& item : done) seen.states.insert(qk_transmissionState(*item));
          return done.size() == 1 && list->transmissingItems().empty();
        },
        std::chrono::seconds(60));
  }

  fs::path localDocument_;
};

TEST_P(QKFilesViewControllerTransfersTest, TheSheetsDownloadFetchesTheFileAndTheListShowsItFinished) {
  openFolder();
  QKHUDHelper::resetToastRecordForTesting();
  // Every block waits a little at the server, so that the blocks end in
  // rounds and the running state reaches the list between them, however busy
  // the machine (on a loaded one a small download's first report could come
  // only after its last block).
  server().injectFault("/v2/dl_router/datahalvex/Projects/plan.bin",
                       qktest::RefFault::delayedBy(std::chrono::milliseconds(100)), 9);
  downloadByTheSheet("plan.bin", "files-transfers-sheet");
  auto& downloads = QKTransmission::sharedInstance().downloadTransmission();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
  EXPECT_EQ(toast(), text(QKDownloadTransmission::kAddedKey));
  Seen seen;
  ASSERT_TRUE(finishes(downloads, seen));
  const auto item = downloads->completedItems().front();
  EXPECT_EQ(item->filePath, "/Projects/plan.bin");
  EXPECT_EQ(qk_transmissionState(*item), kQKTransmissionStateFinished);
  EXPECT_TRUE(seen.states.count(kQKTransmissionStateTransferring)) << "shown while it ran";
  EXPECT_GE(seen.progress.size(), 2u) << "the bytes so far grew while it ran";
  // The bytes are on the device, where the app looks for its copy.
  const auto copy = QKUnity::getLocalFilePath(item);
  ASSERT_TRUE(copy);
  EXPECT_EQ(qktest::readFile(*copy), content_);
  writePNG("files-transfers-downloaded");
}

// With the login's data-loss prevention on, the server's window warning
// comes up over the Files tab; carrying on downloads the file.
TEST_P(QKFilesViewControllerTransfersTest, ALeakWarningOverTheFilesTabLetsTheUserCarryOn) {
  QKLoginModel::shardStance().openDLPAi = true;
  server().setState(qktest::kRefDLPWarningKey,
                    {{"message", "plan.bin may contain customer data"},
                     {"extra_info", {{"warnType", "windows"}}}});
  openFolder();
  downloadByTheSheet("plan.bin");
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  writePNG("files-transfers-leak-warning");
  auto& downloads = QKTransmission::sharedInstance().downloadTransmission();
  EXPECT_TRUE(downloads->transmissingItems().empty()) << "nothing before the user answers";
  const auto carryOn = qkfilestest::alertButtonIndex(qktest::presentedAlertController(),
                                                     text("carry on"));
  ASSERT_TRUE(carryOn);
  ASSERT_TRUE(qktest::chooseAlertAction(*carryOn));
  Seen seen;
  ASSERT_TRUE(finishes(downloads, seen));
  const auto copy = QKUnity::getLocalFilePath(downloads->completedItems().front());
  ASSERT_TRUE(copy);
  EXPECT_EQ(qktest::readFile(*copy), content_);
  EXPECT_EQ(server().requestsTo("/v2/dlp/check").size(), 1u);
}

// A document handed to the app goes into the folder of the Files tab: the
// upload-location picker opens on it and the user taps "Upload".
TEST_P(QKFilesViewControllerTransfersTest, ALocalDocumentUploadsIntoTheFolderAndTheListShowsItFinished) {
  openFolder();
  localDocument_ = platform::AppDirectories::home() / "Documents" / "minutes.txt";
  const std::string document = randomBytes(5 * 1024 * 1024 + 17, 11);  // two upload blocks
  qktest::writeFile(localDocument_, document);

  auto picker = QKMediator::sharedInstance().serviceWithProtocolString(
      QKFileMoveViewControllerProtocol::kProtocolName);
  auto asPicker = std::dynamic_pointer_cast<QKFileMoveViewControllerProtocol>(picker);
  auto pickerScreen = std::dynamic_pointer_cast<platform::UIViewController>(picker);
  ASSERT_TRUE(asPicker && pickerScreen);
  asPicker->setMoveAction(QKFileMoveViewControllerProtocol::kUploadAction);
  asPicker->setTargetFileLocalPath(localDocument_.string());
  asPicker->setDestinationFileModel(screen_->currentFileModel());
  bool finished = false;
  asPicker->setDidDismissAfterFinishActionBlock([&](long) { finished = true; });
  navigation_->presentViewController(std::make_shared<platform::UINavigationController>(pickerScreen),
                                     false, nullptr);
  qktest::pumpUntilIdle();
  std::shared_ptr<platform::UIButton> upload;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    delegate_->window()->layoutIfNeeded();
    upload = findView<platform::UIButton>(pickerScreen->view(), [](platform::UIButton& button) {
      return button.titleForState(platform::UIControlStateNormal) == text("Upload") &&
             button.isEnabled();
    });
    return upload != nullptr;
  }));
  writePNG("files-transfers-upload-location");
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(qktest::tap(upload));
  ASSERT_TRUE(qktest::pumpUntil([&] { return finished && !pickerScreen->view()->window(); }));

  auto& uploads = QKTransmission::sharedInstance().uploadTransmission();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !toast().empty(); }));
  EXPECT_EQ(toast(), text(QKDownloadTransmission::kAddedKey));
  Seen seen;
  ASSERT_TRUE(finishes(uploads, seen));
  const auto item = uploads->completedItems().front();
  EXPECT_EQ(item->uploadedPath, "/Projects/minutes.txt");
  EXPECT_EQ(qk_transmissionState(*item), kQKTransmissionStateFinished);
  EXPECT_TRUE(seen.states.count(kQKTransmissionStateTransferring)) << "shown while it ran";
  EXPECT_EQ(qktest::refFileContent(server(), "/Projects/minutes.txt"), document);
  // The open folder lists the new file.
  ASSERT_TRUE(qktest::pumpUntil([&] { return cellOf("minutes.txt") != nullptr; }));
  writePNG("files-transfers-uploaded");
}

// Files handed to the app, copied into the upload folder, go up through the
// upload screen: the user sees them, picks the folder in the chooser and
// taps "Upload"; the three finish and the open folder lists them.
TEST_P(QKFilesViewControllerTransfersTest, HandedFilesGoUpThroughTheUploadScreenIntoTheChosenFolder) {
  bind(QKFileSelectionViewControllerProtocol::kProtocolName, "QKFileSelectionViewController");
  bool spaces = false;  // the chooser's first level
  QKServerConfigHelper::loadNodesSortConfig([&] { spaces = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return spaces; }));
  openFolder();
  const fs::path copies = platform::AppDirectories::documents() / "uploadTemp" / "handed";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"notes.txt", "meeting notes"}, {"sheet.csv", randomBytes(3000, 3)}, {"photo.png", randomBytes(70000, 5)}};
  std::vector<std::string> paths;
  uint64_t total = 0;
  for (const auto& [name, bytes] : files) {
    qktest::writeFile(copies / name, bytes);
    paths.push_back((copies / name).string());
    total += bytes.size();
  }
  auto made = platform::Runtime::classNamed("QKUploadFileViewController")->instantiate();
  auto screen = std::dynamic_pointer_cast<QKUploadFileViewController>(made);
  ASSERT_TRUE(screen);
  screen->setFilePathArr(paths);
  screen->setFileSizes(total);
  navigation_->presentViewController(std::make_shared<platform::UINavigationController>(screen), false, nullptr);
  qktest::pumpUntilIdle();
  delegate_->window()->layoutIfNeeded();
  EXPECT_EQ(screen->fileNameLabel()->text(), "notes.txt" + QKUnity::stringWithObjectFormat(text("%@ Files"), "3"));
  EXPECT_EQ(screen->countLabel()->text(),
            QKUnity::stringWithObjectFormat(text("Totally %@ files"), "3") + " (" +
                qk_formatedStringWithBytes(static_cast<int64_t>(total)) + ")");
  EXPECT_EQ(screen->uploadToolBar()->path(), text("Select the upload location"));
  EXPECT_FALSE(screen->uploadToolBar()->uploadButton()->isEnabled());
  writePNG("upload-screen-handed");

  // The chooser, for an upload folder; the company space, then /Projects.
  ASSERT_TRUE(qktest::tap(screen->uploadToolBar()->selectPathButton()));
  std::shared_ptr<QKFileSelectionViewController> chooser;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    auto stack = std::dynamic_pointer_cast<platform::UINavigationController>(screen->presentedViewController());
    chooser = stack ? std::dynamic_pointer_cast<QKFileSelectionViewController>(stack->topViewController()) : nullptr;
    return chooser != nullptr;
  }));
  EXPECT_EQ(chooser->selectionType(), QKFileSelectionViewControllerProtocol::kChooseUploadFolder);
  ASSERT_TRUE(qktest::pumpUntil([&] {
    delegate_->window()->layoutIfNeeded();
    return chooser->tableView()->numberOfSections() > 0 && chooser->tableView()->numberOfRowsInSection(0) > 0;
  }));
  writePNG("upload-screen-handed-chooser");
  if (chooser->fileModels().empty()) {
    ASSERT_TRUE(qktest::tapRow(*chooser->tableView(), platform::NSIndexPath::indexPathForRow(0, 0)));
  }
  ASSERT_TRUE(qktest::pumpUntil([&] {
    for (const auto& entry : chooser->fileModels()) if (entry->filePath == "/Projects") return true;
    return false;
  }));
  long row = 0;
  while (chooser->fileModels()[row]->filePath != "/Projects") ++row;
  delegate_->window()->layoutIfNeeded();
  ASSERT_TRUE(qktest::tapRow(*chooser->tableView(), platform::NSIndexPath::indexPathForRow(row, 0)));
  ASSERT_TRUE(qktest::pumpUntil([&] { return chooser->fileModel() && chooser->fileModel()->filePath == "/Projects"; }));
  ASSERT_TRUE(qktest::pumpUntil([&] { return chooser->confirmButton()->isEnabled(); }));
  // Only its stack holds the chooser, as in the app: its answer still comes
  // once it has closed.
  auto confirm = chooser->confirmButton();
  chooser.reset();
  ASSERT_TRUE(qktest::tap(confirm));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !screen->presentedViewController() && screen->fileModel(); }));
  EXPECT_EQ(screen->uploadToolBar()->path(), text("Upload path") + ": Projects");
  EXPECT_TRUE(screen->uploadToolBar()->uploadButton()->isEnabled());
  writePNG("upload-screen-handed-target");

  ASSERT_TRUE(qktest::tap(screen->uploadToolBar()->uploadButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !navigation_->presentedViewController(); }));
  auto& uploads = QKTransmission::sharedInstance().uploadTransmission();
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return uploads->completedItems().size() == 3 && uploads->transmissingItems().empty(); },
      std::chrono::seconds(60)));
  for (const auto& [name, bytes] : files) {
    EXPECT_EQ(qktest::refFileContent(server(), "/Projects/" + name), bytes) << name;
  }
  for (const auto& path : paths) EXPECT_FALSE(fs::exists(path)) << "a sent copy goes: " << path;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return cellOf("notes.txt") && cellOf("sheet.csv") && cellOf("photo.png");
  }));
  writePNG("upload-screen-handed-uploaded");
  QKServerConfigHelper::clearSpaceNode();
  fs::remove_all(copies);
}

INSTANTIATE_TEST_SUITE_P(Public, QKFilesViewControllerTransfersTest,
                         testing::Values(qktest::RefEdition::Public), qktest::editionTestName);

}  // namespace files_view_controller_transfers_test
