/*
 * Runs the archive browser against a reference server, once per server edition, from the first
 * listing to previews, passwords and both kinds of unzip. The fixture seeds files and packages
 * that are joined by neid, puts a navigation stack in a window and swaps the app's file service
 * for one that records where it is led. A test opens an archive by its path, acts through rows,
 * buttons and alerts, and then reads the screen, the download list or the server's state. Server
 * answers arrive through the run loop, so each such step waits for a visible condition before it
 * checks. The download list and the recorded folders outlive a test and are emptied by the
 * fixture.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMServiceManager.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKUnityLocalFilePaths.h"
#include "files/service/QKFileService.h"
#include "foundation/values/QKLocalizedString.h"
#include "media/archive/QKPackagePreviewController.h"
#include "media/archive/QKUnzipOnlineViewController.h"
#include "media/model/QKPackageModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/online/QKOnlinePreviewController.h"
#include "testing/AlertTesting.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/ServiceBinding.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefDemoTree.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionInterface.h"
#include "ui/screens/QKHUDHelper.h"

namespace {

// The file service of the app, but for where it leads: that is recorded.
class ArchiveRedirects : public QKFileService {
  QK_OBJECT(ArchiveRedirects)

 public:
  // The list is static because the service is bound by class name and the tests hold no pointer to
  // the instance. It therefore carries over from test to test until SetUp clears it.
  static std::vector<std::string>& heard() {
    static std::vector<std::string> folders;
    return folders;
  }
  // Records the folder's neid and does not navigate. A folder without a neid gives "?" and a null
  // one "none", so either mistake can be told apart from a real id such as "d1".
  void redirectToFolder(const FileRecord& folder) override {
    heard().push_back(folder ? folder->neid.value_or("?") : "none");
  }

 public:
  // QKUserContextClient is a virtual base, so this most derived class has to construct it itself;
  // the initializer that QKFileService has for it is not used here.
  explicit ArchiveRedirects(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFileService(context) {}
};

}  // namespace

// Stands outside the unnamed namespace. The class name given here is the one the fixture passes to
// scopedRebinding as a string.
QK_CLASS(ArchiveRedirects, QKFileService);

namespace archivescreenstest {
namespace {

using nlohmann::json;

// Expected texts come from the app's own string lookup, so the checks don't depend on the language
// in use.
std::string text(const char* key) {
  return QKUnity::getLocalizedString(std::string(key));
}

std::string pictureNamed(const std::string& name) {
  return ::testing::TempDir() + "/archive-" + name + ".png";
}

// Four entries at the root and sixty files in /big, enough to need a second page. The root entries
// are deliberately not in the order of their names, so a sorted listing can be told from a copied
// one.
json archiveEntries() {
  json entries = json::array({{{"id", "r1"}, {"path", "/readme.txt"}, {"content", "hello archive"}},
                              {{"id", "r2"}, {"path", "/empty.txt"}, {"content", ""}, {"bytes", 0}},
                              {{"id", "r3"}, {"path", "/notes.txt"}, {"content", "notes"}},
                              {{"id", "b0"}, {"path", "/big"}, {"is_dir", true}}});
  for (int i = 1; i <= 60; ++i) {
    char name[32];
    // Two digits keep the order of names equal to the order of numbers: f02 comes before f10, and
    // f60 is the last.
    std::snprintf(name, sizeof name, "/big/f%02d.txt", i);
    entries.push_back({{"id", "b" + std::to_string(i)}, {"path", name}, {"content", "x"}});
  }
  for (auto& entry : entries) {
    // Fills in only the sizes that are missing. "hello archive" gets 13, and the folder, which has
    // no content, gets 0.
    if (!entry.contains("bytes")) entry["bytes"] = entry.value("content", "").size();
  }
  return entries;
}

class QKArchiveScreensTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    // Each archive's neid here has to match the neid of a package below: /docs/Archive.zip is z1,
    // and so is pk1.
    server().setState("files", {{"/", {{"neid", "1"}, {"is_dir", true}}},
                                {"/docs", {{"neid", "d1"}, {"is_dir", true}}},
                                {"/docs/Archive.zip", {{"neid", "z1"}}},
                                {"/docs/Locked.zip", {{"neid", "z2"}}},
                                {"/docs/Mixed.zip", {{"neid", "z3"}}}});
    // pk1 is open. pk2 has a password, and its second entry has a different one of its own. pk3
    // mixes three ordinary entries with two whose paths are malformed or climb out of the folder.
    server().setState(
        qktest::kRefPackagesKey,
        {{"pk1", {{"neid", "z1"}, {"entries", archiveEntries()}}},
         {"pk2",
          {{"neid", "z2"},
           {"password", "open sesame"},
           {"entries", json::array({{{"id", "l1"}, {"path", "/secret.txt"}, {"content", "s"}, {"bytes", 1}},
                                    {{"id", "l2"}, {"path", "/other.txt"}, {"content", "o"}, {"bytes", 1},
                                     {"password", "another"}}})}}},
         {"pk3",
          {{"neid", "z3"},
           {"entries", json::array({{{"id", "m1"}, {"path", "/one.txt"}, {"content", "1"}},
                                    {{"id", "m2"}, {"path", "/two.txt"}, {"content", "2"}},
                                    {{"id", "m3"}, {"path", "/three.txt"}, {"content", "3"}},
                                    {{"id", "m4"}, {"path", "/../x"}, {"content", "bad"}},
                                    {{"id", "m5"}, {"path", "//x"}, {"content", "bad"}}})}}}});
    // Drops what an earlier test recorded in the static list.
    ArchiveRedirects::heard().clear();
    root_ = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    window_->layoutIfNeeded();
  }

  void TearDown() override {
    // The transmission singleton outlives the test, so both its running and its completed items
    // are removed; a later test counts on finding only its own.
    for (const auto& list : {QKTransmission::sharedInstance().downloadTransmission()}) {
      list->deleteAllTransmissingItems();
      list->deleteAllCompletedItems();
    }
    // The screens are let go before the loop is pumped, so work still queued runs out while the
    // base fixture is in place. Only then is the base torn down.
    screen_.reset();
    window_->setRootViewController(nullptr);
    window_.reset();
    navigation_.reset();
    qktest::pumpUntilIdle();
    FacadeWireTest::TearDown();
  }

  // Builds the record a file list would hand over, taking the neid from the server's state. The
  // path must already be a key there, because files is const and looking up a missing key in a
  // const json object is not allowed. The name is what follows the last slash: "/docs/Archive.zip"
  // gives "Archive.zip".
  std::shared_ptr<QKFileListModel> record(const std::string& path, bool dir = false) {
    const auto files = server().state("files");
    auto file = std::make_shared<QKFileListModel>();
    file->filePath = path;
    file->fileName = path.substr(path.rfind('/') + 1);
    file->pathType = "ent";
    file->neid = files[path].value("neid", "");
    file->nsid = "1";
    file->isDir = dir;
    file->access_mode = 0x7FF;
    return file;
  }

  // The archive browser on the archive, as preview dispatch opens it, once
  // its first page is listed.
  void open(const std::string& path) {
    screen_ = std::make_shared<QKPackagePreviewController>(qktest::processUser());
    // Both models are set before the push, since showing the screen starts the listing and the
    // parent is the folder that unzipping offers and the banner leads to.
    screen_->setFileModel(record(path));
    screen_->setParentFileModel(record("/docs", true));
    navigation_->pushViewController(screen_, false);
    window_->layoutIfNeeded();
    // The table joins the view tree only once there is a listing, so its superview serves as the
    // sign that the first page is in. This wait suits only archives that can be listed.
    ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->fileListTableView()->superview() != nullptr; }));
    window_->layoutIfNeeded();
  }

  // Reads the screen's model, not its cells, so rows outside the visible part count too.
  std::vector<std::string> rowNames() {
    std::vector<std::string> names;
    for (const auto& entry : screen_->displayedFiles()) names.push_back(entry->relativePath.value_or("?"));
    return names;
  }

  // Scrolls the row into view and lays out before asking for its cell, as a row far down may have
  // none yet. Null means no cell or one of another type.
  std::shared_ptr<QKPackagePreviewCell> cellOf(long row) {
    auto& table = *screen_->fileListTableView();
    table.scrollToRowAtIndexPath({0, row}, platform::UITableViewScrollPosition::Top, false);
    window_->layoutIfNeeded();
    return std::dynamic_pointer_cast<QKPackagePreviewCell>(table.cellForRowAtIndexPath({0, row}));
  }

  // Returns the row that shows the path now, or -1 when it isn't displayed. The number holds only
  // until the listing changes, so callers look it up right before they tap.
  long rowOf(const std::string& path) {
    const auto& files = screen_->displayedFiles();
    for (size_t i = 0; i < files.size(); ++i) {
      if (files[i]->relativePath == path) return static_cast<long>(i);
    }
    return -1;
  }

  // The sheet of the bottom button, then its action.
  void chooseUnzip(const char* key) {
    // The key is that of a localized title. Each assertion returns from this helper alone, which
    // is why it has to be void.
    ASSERT_TRUE(qktest::tap(screen_->unzipButton()));
    ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
    ASSERT_TRUE(qktest::tapAlertButton(text(key)));
    qktest::pumpUntilIdle();
  }

  // The password prompt comes half a second after it is asked for.
  void answerPassword(const std::string& password) {
    // Checks the message before typing, so the password can't end up in some other alert that
    // happens to be open.
    ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
    auto alert = qktest::presentedAlertController();
    ASSERT_EQ(alert->message(), text("ask_password_message"));
    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_TRUE(alert->textFields().front()->isSecureTextEntry());
    alert->textFields().front()->setText(password);
    ASSERT_TRUE(qktest::tapAlertButton(text("action_done")));
  }

  // As a member it is bound before SetUp runs and undone after TearDown, so the screen meets the
  // recording service for the whole test.
  qktest::ScopedRebinding fileService_ =
      qktest::scopedRebinding("QKFileServiceProtocol", "ArchiveRedirects");
  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
  // Null until a test opens an archive; TearDown releases it first.
  std::shared_ptr<QKPackagePreviewController> screen_;
};

// The root, a folder of 60 in pages of 50, and back by the breadcrumb.
TEST_P(QKArchiveScreensTest, FoldersListPageByPageAndTheBreadcrumbGoesBack) {
  open("/docs/Archive.zip");
  // The server holds these as readme, empty, notes, big; the screen shows them by name.
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"/big", "/empty.txt", "/notes.txt", "/readme.txt"}));
  // Four entries fit in one page, so there is no footer to load more.
  EXPECT_FALSE(screen_->fileListTableView()->refreshFooter());
  EXPECT_EQ(screen_->unzipButton()->titleForState(platform::UIControlStateNormal), text("unzip_all"));
  auto folderCell = cellOf(0);
  ASSERT_TRUE(folderCell);
  EXPECT_TRUE(folderCell->sizeLabel()->isHidden());
  EXPECT_FALSE(cellOf(3)->sizeLabel()->isHidden());
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("listing")), std::nullopt);

  ASSERT_TRUE(qktest::tapRow(*screen_->fileListTableView(), {0, 0}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->parentPath() == "/big"; }));
  // The first page holds 50 of the 60 files, and the footer appears because 10 remain.
  EXPECT_EQ(screen_->displayedFiles().size(), 50u);
  ASSERT_TRUE(screen_->fileListTableView()->refreshFooter());
  EXPECT_EQ(screen_->breadcrumbView()->items().size(), 2u);
  screen_->fileListTableView()->refreshFooter()->beginRefreshing();
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->displayedFiles().size() == 60u; }));
  EXPECT_EQ(screen_->displayedFiles().back()->relativePath, "/big/f60.txt");
  EXPECT_EQ(screen_->fileListTableView()->refreshFooter()->state(), platform::RefreshState::NoMoreData);
  // One listing task for the root and two for the pages of /big. The count is taken before the
  // breadcrumb goes back, which may ask the server again.
  EXPECT_EQ(server().requestsTo("/v2/pkg/task/create/meta").size(), 3u);

  screen_->breadcrumbView()->popToRootItem();
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->parentPath() == "/"; }));
  EXPECT_EQ(rowNames().size(), 4u);
}

TEST_P(QKArchiveScreensTest, ATextEntryPreviewsOnceTheServerConverted) {
  // Set before the archive is opened, so that the preview is not ready at the first ask and the
  // overlay can be seen.
  server().setState(qktest::kRefPackageConversionsKey, 1);
  open("/docs/Archive.zip");
  ASSERT_TRUE(qktest::tapRow(*screen_->fileListTableView(), {0, rowOf("/readme.txt")}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->previewExtractingView()->superview() != nullptr; }));
  // Rows wait while the entry is prepared.
  EXPECT_TRUE(screen_->UIProcessing());
  window_->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("preview-overlay")), std::nullopt);
  // The helper asks again after its retry interval, on the test's clock.
  platform::ManualClock clock;
  // Each turn of the predicate moves the manual clock by a quarter of a second, so four turns make
  // a second of the helper's time. The retry comes due by turning the loop, not by waiting for the
  // wall clock.
  ASSERT_TRUE(qktest::pumpUntil(
      [&] {
        clock.advanceSeconds(0.25);
        return std::dynamic_pointer_cast<QKOnlinePreviewController>(navigation_->topViewController()) != nullptr;
      },
      std::chrono::seconds(10)));
  auto preview = std::dynamic_pointer_cast<QKOnlinePreviewController>(navigation_->topViewController());
  EXPECT_EQ(preview->filename(), "readme.txt");
  // The address names both the package and the entry: pk1 and r1, the id of /readme.txt.
  EXPECT_NE(preview->previewUrlString().find("/v/preview/view/pkg-pk1-r1"), std::string::npos);
  // The overlay must be gone and the rows free again, or the user would come back from the preview
  // to a blocked list.
  EXPECT_EQ(screen_->previewExtractingView()->superview(), nullptr);
  EXPECT_FALSE(screen_->UIProcessing());
}

// Ticked entries unzip next to the archive; names that would leave the
// folder are refused by the server and counted; the banner leads there.
TEST_P(QKArchiveScreensTest, UnzipIntoTheArchivesFolderShowsTheBannerThatLeadsThere) {
  open("/docs/Mixed.zip");
  // No row has been ticked at this point, so the unzip covers the whole archive with its five
  // entries.
  chooseUnzip("unzip_and_upload");
  auto destination = std::dynamic_pointer_cast<QKUnzipOnlineViewController>(navigation_->topViewController());
  ASSERT_TRUE(destination);
  window_->layoutIfNeeded();
  // Row 2 offers the archive's own folder, taken from the parent model given in open.
  EXPECT_EQ(destination->displayTextAtIndex(2), text("package_location") + "/docs");
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("destination")), std::nullopt);
  ASSERT_TRUE(qktest::tapRow(*destination->tableView(), {0, 2}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->tipsView() && screen_->tipsView()->superview(); },
                                std::chrono::seconds(10)));
  window_->layoutIfNeeded();
  auto label = screen_->tipsLabel();
  ASSERT_TRUE(label);
  const std::string filtered = text("unzip_and_upload_filtered");
  std::string expected = filtered;
  // The first replacement uses up the first placeholder, so the second search finds the next one.
  // Of five entries 3 were unpacked and 2 refused. A text without two placeholders would make
  // replace throw.
  expected.replace(expected.find("%@"), 2, "3");
  expected.replace(expected.find("%@"), 2, "2");
  EXPECT_EQ(label->attributedText()->string(), expected + text("unzip_and_upload_redirect_to"));
  EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed("banner")), std::nullopt);
  const json files = server().state("files");
  for (const char* path : {"/docs/one.txt", "/docs/two.txt", "/docs/three.txt"}) EXPECT_TRUE(files.contains(path)) << path;
  // "/../x" under /docs would resolve to /x, so nothing may have been stored there.
  EXPECT_FALSE(files.contains("/x"));

  ASSERT_FALSE(label->gestureRecognizers().empty());
  ASSERT_TRUE(qktest::fireGesture(label->gestureRecognizers().front()));
  // "d1" is the neid of /docs, so the tap leads to the folder the entries went into.
  EXPECT_EQ(ArchiveRedirects::heard(), std::vector<std::string>{"d1"});
}

// The download list gets the ticked entries but the empty file; nothing
// ticked, the archive as one folder.
TEST_P(QKArchiveScreensTest, UnzipForDownloadQueuesTheEntriesButEmptyFiles) {
  open("/docs/Archive.zip");
  for (const char* path : {"/readme.txt", "/empty.txt"}) {
    auto cell = cellOf(rowOf(path));
    ASSERT_TRUE(cell);
    ASSERT_TRUE(qktest::tap(cell->checkboxButton()));
  }
  // Both files count as ticked, the empty one too; it is left out only when the downloads are
  // queued. The button's title changes with the first tick.
  EXPECT_EQ(screen_->selectedFiles().size(), 2u);
  EXPECT_EQ(screen_->unzipButton()->titleForState(platform::UIControlStateNormal), text("unzip_to"));
  chooseUnzip("unzip_and_download");
  auto& downloads = *QKTransmission::sharedInstance().downloadTransmission();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !screen_->downloadUIProcessing(); }, std::chrono::seconds(10)));
  // The queue is read before the loop is pumped again, because a finished item moves on to the
  // completed list. r2, with its 0 bytes, is not in it.
  std::vector<std::string> queued;
  for (const auto& item : downloads.transmissingItems()) queued.push_back(item->extractUniqueId.value_or("?"));
  EXPECT_EQ(queued, std::vector<std::string>{"r1"});
  // The ticks went with the task.
  EXPECT_TRUE(screen_->selectedFiles().empty());
  EXPECT_EQ(screen_->unzipButton()->titleForState(platform::UIControlStateNormal), text("unzip_all"));
  // The entry finishes as a download of its own, with the archive's bytes.
  ASSERT_TRUE(qktest::pumpUntil([&] { return downloads.transmissingItems().empty() && downloads.completedItems().size() == 1; },
                                std::chrono::seconds(60))) << [&] {
    // Runs only when the wait has failed, since the assertion evaluates what is streamed into it
    // only then. It lists the items still in transfer and every request the server got.
    std::string out;
    for (const auto& item : downloads.transmissingItems()) out += "item " + item->filePath.value_or("?") + " ";
    for (const auto& request : server().requests()) out += request.method + " " + request.path + "?" + request.rawQuery + "\n";
    return out;
  }();
  const auto copy = QKUnity::getLocalFilePath(downloads.completedItems().front());
  ASSERT_TRUE(copy);
  // Comparing the content shows that the entry itself was fetched, not the archive around it.
  EXPECT_EQ(qktest::readFile(*copy), "hello archive");
}

// The locked archive lists without its password, asks it before an action,
// forgets a wrong one and takes the right one; entries of another password
// bring the banner.
TEST_P(QKArchiveScreensTest, TheLockedArchiveAsksItsPasswordAndForgetsAWrongOne) {
  open("/docs/Locked.zip");
  ASSERT_TRUE(screen_->package());
  // The listing alone tells that the archive is encrypted; no password has been given so far.
  EXPECT_TRUE(screen_->package()->encrypt);
  ASSERT_TRUE(qktest::tapRow(*screen_->fileListTableView(), {0, rowOf("/secret.txt")}));
  answerPassword("wrong");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !screen_->UIProcessing(); }, std::chrono::seconds(10)));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "wrong password");
  // Nothing of the wrong password is kept. The second tap relies on this, because answerPassword
  // succeeds only if the prompt comes up again.
  EXPECT_FALSE(screen_->hasPasswordCache());

  ASSERT_TRUE(qktest::tapRow(*screen_->fileListTableView(), {0, rowOf("/secret.txt")}));
  answerPassword("open sesame");
  ASSERT_TRUE(qktest::pumpUntil(
      [&] { return std::dynamic_pointer_cast<QKOnlinePreviewController>(navigation_->topViewController()) != nullptr; },
      std::chrono::seconds(10)));
  EXPECT_TRUE(screen_->passwordCacheCorrect());
  // Returns to the archive screen, which has to be on top before its unzip button is used again.
  navigation_->popViewControllerAnimated(false);
  qktest::pumpUntilIdle();

  // Both entries, two passwords: the server's text in the banner.
  chooseUnzip("unzip_and_upload");
  auto destination = std::dynamic_pointer_cast<QKUnzipOnlineViewController>(navigation_->topViewController());
  ASSERT_TRUE(destination);
  // No prompt is answered this time: the cached password goes with the task. It opens l1 but not
  // l2, which has its own, and the server refuses.
  ASSERT_TRUE(qktest::tapRow(*destination->tableView(), {0, 2}));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->tipsView() && screen_->tipsView()->superview(); },
                                std::chrono::seconds(10)));
  EXPECT_EQ(screen_->tipsLabel()->attributedText()->string(), "The chosen entries need different passwords.");
  // This refusal doesn't mean that the cached password is wrong, so it stays.
  EXPECT_TRUE(screen_->hasPasswordCache());
}

// A zip stored with the format's classic encryption, as users upload them:
// listed without its password, opened and unzipped byte for byte with it.
TEST_P(QKArchiveScreensTest, AStoredEncryptedZipOpensAndUnzipsWithItsPassword) {
  // One short text and one of 20001 bytes, so the comparison at the end covers more than a few
  // bytes of decrypted data.
  const std::string secret = "Only with the password.\n";
  const std::string other = std::string(20000, 's') + "\n";
  ASSERT_TRUE(qktest::refStoreFile(server(), "/docs/Stored.zip",
                                   qktest::refZipBytes({{"secret.txt", secret}, {"other.txt", other}}, "demo")));
  // The server gave the stored file its neid, so it is read back instead of chosen here.
  const std::string neid = server().state("files")["/docs/Stored.zip"].value("neid", "");
  server().updateState(qktest::kRefPackagesKey, [&](json& packages) {
    // The package has no list of entries, unlike those in SetUp, so the names shown below have to
    // come from the zip's own bytes.
    packages["pk4"] = {{"neid", neid}};
    return json();
  });
  open("/docs/Stored.zip");
  ASSERT_TRUE(screen_->package());
  EXPECT_TRUE(screen_->package()->encrypt);
  EXPECT_EQ(rowNames(), (std::vector<std::string>{"/other.txt", "/secret.txt"}));

  ASSERT_TRUE(qktest::tapRow(*screen_->fileListTableView(), {0, rowOf("/secret.txt")}));
  // Differs from the real password only in the case of its first letter, which must be enough to
  // refuse it.
  answerPassword("Demo");
  ASSERT_TRUE(qktest::pumpUntil([&] { return !screen_->UIProcessing(); }, std::chrono::seconds(10)));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "wrong password");
  EXPECT_FALSE(screen_->hasPasswordCache());

  // Unzipped into the archive's folder: the password is asked when the
  // server wants it.
  chooseUnzip("unzip_and_upload");
  auto destination = std::dynamic_pointer_cast<QKUnzipOnlineViewController>(navigation_->topViewController());
  ASSERT_TRUE(destination);
  ASSERT_TRUE(qktest::tapRow(*destination->tableView(), {0, 2}));
  // The wrong password was dropped above, so this prompt follows the choice of the folder and not
  // the tap on the unzip button.
  answerPassword("demo");
  // Waits on the server's files, as the contents are what is compared next.
  ASSERT_TRUE(qktest::pumpUntil([&] { return qktest::refFileContent(server(), "/docs/other.txt").has_value(); },
                                std::chrono::seconds(10)));
  EXPECT_EQ(qktest::refFileContent(server(), "/docs/secret.txt"), secret);
  EXPECT_EQ(qktest::refFileContent(server(), "/docs/other.txt"), other);
}

// A failure whose message says only a number (the id the server names)
// shows a sentence of the app's own instead, on every road of the archive:
// its listing, an entry's preview and both unzips.
TEST_P(QKArchiveScreensTest, AFailureThatSaysOnlyANumberShowsASentence) {
  const std::string sentence = text("Operation failed");
  // An archive the server cannot open: its refusal's message is the file's id.
  ASSERT_TRUE(qktest::refStoreFile(server(), "/docs/Old.rar", std::string("Rar!\x1A\x07\x00", 7)));
  // Built by hand and not through open, which waits for a table that a refused listing never
  // brings. Here the sign is that the screen has left the top of the stack.
  screen_ = std::make_shared<QKPackagePreviewController>(qktest::processUser());
  screen_->setFileModel(record("/docs/Old.rar"));
  screen_->setParentFileModel(record("/docs", true));
  navigation_->pushViewController(screen_, false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() != screen_; },
                                std::chrono::seconds(10)));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), sentence);

  // An archive listed under a pkg_id of digits that is gone before it is
  // used: every task is refused naming that id.
  server().updateState("files", [](json& files) {
    // Adds to the state instead of replacing it, so /docs is still there for the record helper to
    // look up.
    files["/docs/Gone.zip"] = {{"neid", "z4"}};
    return json();
  });
  server().updateState(qktest::kRefPackagesKey, [](json& packages) {
    packages["4711"] = {{"neid", "z4"}, {"entries", archiveEntries()}};
    return json();
  });
  // The package must still exist at this point, so that the rows are listed; it is taken away
  // right after, and the roads below then work on a stale id.
  open("/docs/Gone.zip");
  server().updateState(qktest::kRefPackagesKey, [](json& packages) {
    packages.erase("4711");
    return json();
  });
  // Gives "none" while no banner is up, so a missing banner fails with a readable value instead of
  // a null access.
  auto bannerText = [&] {
    auto label = screen_->tipsLabel();
    return label && screen_->tipsView()->superview() ? label->attributedText()->string() : std::string("none");
  };
  // Each road has an action and a way to read what it showed. They run in this order on the same
  // screen, so a later one starts from what the earlier ones left.
  const struct {
    const char* name;
    std::function<void()> go;
    std::function<std::optional<std::string>()> shown;
  } roads[] = {
      {"an entry's preview, in a toast",
       [&] {
         // Puts a different text in place first. The refused listing above has already shown the
         // expected sentence, and without this line the check could pass on that old toast.
         QKHUDHelper::showToastWithMessage(std::string("before the preview"));
         ASSERT_TRUE(qktest::tapRow(*screen_->fileListTableView(), {0, rowOf("/readme.txt")}));
         ASSERT_TRUE(qktest::pumpUntil([&] { return !screen_->UIProcessing(); }, std::chrono::seconds(10)));
       },
       [] { return QKHUDHelper::lastToastMessage(); }},
      {"the unzip for download, in the banner",
       [&] {
         // One ticked entry is enough here; the task is refused because of its package, whatever
         // was chosen.
         auto cell = cellOf(rowOf("/readme.txt"));
         ASSERT_TRUE(cell);
         ASSERT_TRUE(qktest::tap(cell->checkboxButton()));
         chooseUnzip("unzip_and_download");
         ASSERT_TRUE(qktest::pumpUntil([&] { return !screen_->downloadUIProcessing(); }, std::chrono::seconds(10)));
       },
       bannerText},
      {"the unzip into a folder, in the banner",
       [&] {
         chooseUnzip("unzip_and_upload");
         auto destination = std::dynamic_pointer_cast<QKUnzipOnlineViewController>(navigation_->topViewController());
         ASSERT_TRUE(destination);
         ASSERT_TRUE(qktest::tapRow(*destination->tableView(), {0, 2}));
         ASSERT_TRUE(qktest::pumpUntil(
             [&] {
               // Both conditions are needed: the processing flag alone could still be down because
               // the task has not begun, and the request alone doesn't mean that its answer has
               // been handled.
               return !server().requestsTo("/v2/pkg/task/create/extract").empty() && !screen_->uploadUIProcessing();
             },
             std::chrono::seconds(10)));
       },
       bannerText},
  };
  // The trace puts the road's name into a failure, including one from an assertion inside go,
  // which ends that function but not the loop.
  for (const auto& road : roads) {
    SCOPED_TRACE(road.name);
    road.go();
    EXPECT_EQ(road.shown(), sentence);
  }
}

// Every test above runs once for each of the two editions, with the edition in its name.
INSTANTIATE_TEST_SUITE_P(Editions, QKArchiveScreensTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace
}  // namespace archivescreenstest
