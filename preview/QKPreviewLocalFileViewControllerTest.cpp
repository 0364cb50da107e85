/*
 * Drives the local file list screen against real files below the app's documents folder, with
 * doubles in place of the download and preview services. A test places entries on disk, calls
 * open() to push the screen and wait out its loading state, then acts through rows, bar items,
 * swipe buttons and alerts. It checks the result on the screen, on disk and in what the doubles
 * recorded. Rows come in the directory's own order, so tests read the names back from the screen
 * instead of assuming which entry is row 0. Much of the work finishes on the run loop, so the
 * helpers pump it before a result is checked.
 */
#include "preview/QKPreviewLocalFileViewController.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUtil.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/AppDirectories.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKLocalFileListTableViewCell.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "testing/AlertTesting.h"
#include "testing/Files.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/HandedUser.h"
#include "testing/previews/PreviewServiceDouble.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKBottomToolBar.h"
#include "ui/screens/QKHUDHelper.h"

namespace fs = std::filesystem;

namespace {

std::string localText(const char* key) { return QKUnity::getLocalizedString(key); }
// Fills the count into the localized format, so that 3 takes the place of "%@". The text must
// contain "%@": without it find() returns npos and replace() throws.
std::string localSelectedCount(size_t n) {
  std::string format = localText("Select%@ items");
  return format.replace(format.find("%@"), 2, std::to_string(n));
}
std::string localListPicture(const std::string& name) { return ::testing::TempDir() + "/" + name + ".png"; }

// What the file system itself lists, in its own order.
std::vector<std::string> directoryOrder(const fs::path& folder) {
  std::vector<std::string> names;
  // A folder that cannot be opened gives an empty list, the same as an empty folder.
  DIR* dir = opendir(folder.c_str());
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  closedir(dir);
  return names;
}

// Makes a folder's entries impossible to remove, even for root; false where
// the file system or the rights do not allow it.
bool setImmutable(const fs::path& folder, bool on) {
  // O_DIRECTORY makes the open fail on anything but a folder, so a plain file is never flagged by
  // mistake.
  const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int flags = 0;
  // The current flags are read first and one bit is changed, so the folder's other attributes
  // survive. If the read fails nothing is written.
  bool done = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
  if (done) {
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    done = ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
  }
  close(fd);
  return done;
}

// Holds the doubles, the navigation stack and the window that the tests share, plus helpers that
// act on the screen as a user would. The disk below root() is shared between tests, so it is wiped
// before each one.
class QKPreviewLocalFileViewControllerTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    // "download <name> <name>...", in the order given.
    transfers_.expect(qktest::TransferCall::Kind::addDownloadTransmissionsWithFileModels,
                      [this](const qktest::TransferCall& call) {
                        // The handler notes a single entry per call, so one call with two files
                        // reads "download a.txt c.txt", while two calls would leave two entries.
                        // Only the last path component is kept.
                        std::string heard = "download";
                        for (const auto& model : call.files)
                          heard += " " + fs::path(model->filePath.value_or("")).filename().string();
                        downloads_.push_back(heard);
                      });
    // answer_ is read when a preview is requested, not when this handler is installed, so a test
    // may set it after SetUp. Until then the completion gets a null response.
    previews_.expectPreview([this](const auto&, const auto& completion) {
      if (completion) completion(answer_);
    });
    // Clears the last toast, because some tests assert that none was shown and a message left by
    // an earlier test would fail them.
    QKHUDHelper::resetToastRecordForTesting();
    fs::remove_all(root());
    // A plain controller sits at the bottom of the stack, so the screen under test is pushed on
    // top of it and can be popped again.
    navigation_ = std::make_shared<platform::UINavigationController>(std::make_shared<platform::UIViewController>());
    window_ = show(navigation_);
  }
  void TearDown() override {
    // The flag has to come off again, or the next SetUp could not wipe the tree. locked_ is set
    // only after the flag was applied, so other tests skip this.
    if (!locked_.empty()) setImmutable(locked_, false);
    UITest::TearDown();
  }
  // Where the screen looks for local copies: a record with pathType "ent" and path
  // "/Projects/Trip" maps to File/ent/Projects/Trip below the documents folder. folder() and this
  // path must stay in step.
  static fs::path root() { return platform::AppDirectories::documents() / "File" / "ent" / "Projects"; }
  static fs::path trip() { return root() / "Trip"; }
  // An entry of the downloaded folder; a name ending in "/" is a sub-folder.
  static void place(const std::string& name, const std::string& bytes = "some bytes") {
    if (name.ends_with("/"))
      fs::create_directories(trip() / name);
    else
      qktest::writeFile(trip() / name, bytes);
  }
  // A record for a folder as the screen receives it. The name is the path's last component, so
  // "/Projects/Trip/../../../../../tmp" is named "tmp".
  static std::shared_ptr<QKFileListModel> folder(const std::string& path = "/Projects/Trip") {
    auto made = std::make_shared<QKFileListModel>();
    made->fileName = fs::path(path).filename().string();
    made->filePath = path;
    made->pathType = "ent";
    made->isDir = true;
    return made;
  }
  // Pushes a new screen for the record and returns it once it has left the loading state. The
  // request must be set before the push, as that is what the screen lists. A timeout is a
  // non-fatal failure, so the screen is returned even then.
  std::shared_ptr<QKPreviewLocalFileViewController> open(const std::shared_ptr<QKFileListModel>& record = folder()) {
    auto screen = std::make_shared<QKPreviewLocalFileViewController>(qktest::processUser());
    auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(record);
    request->previewMode = QKPreviewRequest::kLocalFileMode;
    screen->setPreviewRequest(request);
    navigation_->pushViewController(screen, false);
    EXPECT_TRUE(qktest::pumpUntil([&] { return screen->state() != QKBaseLoadingViewController::kLoading; }));
    window_->layoutIfNeeded();
    return screen;
  }

  static std::vector<std::string> rowNames(QKPreviewLocalFileViewController& screen) {
    std::vector<std::string> names;
    // filePath is dereferenced unchecked, so every listed row must carry one.
    for (const auto& row : screen.fileModels()) names.push_back(fs::path(*row->filePath).filename().string());
    return names;
  }
  // Lays the table out first, so that the cell reflects the current rows. The result is null when
  // there is no cell at that row or it is of another type, so callers check it.
  static std::shared_ptr<QKLocalFileListTableViewCell> cell(QKPreviewLocalFileViewController& screen, long row) {
    screen.tableView()->layoutIfNeeded();
    return std::dynamic_pointer_cast<QKLocalFileListTableViewCell>(screen.tableView()->cellForRowAtIndexPath({0, row}));
  }
  static void tapRow(QKPreviewLocalFileViewController& screen, long row) {
    screen.tableView()->layoutIfNeeded();
    qktest::tapRow(*screen.tableView(), {0, row});
  }
  // A swipe to the right on a row: the table enters selection mode.
  static bool swipeRight(QKPreviewLocalFileViewController& screen, long row) {
    auto shown = cell(screen, row);
    if (!shown) return false;
    // The row carries other recognizers too, such as the pan that reveals its button. Those fail
    // the cast, and the loop goes on until a swipe recognizer accepts the right direction.
    for (const auto& r : shown->gestureRecognizers())
      if (auto* s = dynamic_cast<platform::UISwipeGestureRecognizer*>(r.get()))
        if (qktest::fireSwipe(*s, platform::UISwipeGestureRecognizerDirectionRight)) return true;
    return false;
  }
  // Refuses a missing or disabled item, as a real tap would have no effect there, then drains the
  // run loop so the caller sees the finished result.
  static bool tapItem(const std::shared_ptr<platform::UIBarButtonItem>& item) {
    if (!item || !item->isEnabled()) return false;
    item->sendAction();
    qktest::pumpUntilIdle();
    return true;
  }
  // The tool bar's item at the index as the user sees it: its title, and the tap.
  static std::shared_ptr<QKBottomToolBarItemCollectionViewCell> toolSlot(QKPreviewLocalFileViewController& screen,
                                                                          long index) {
    // The bar is laid out first so that its collection view has cells to return.
    auto& bar = *screen.bottomToolBar();
    bar.layoutIfNeeded();
    return std::dynamic_pointer_cast<QKBottomToolBarItemCollectionViewCell>(
        bar.contentCollectionView()->cellForItemAtIndexPath({0, index}));
  }
  static std::string title(QKPreviewLocalFileViewController& screen) { return screen.navigationItem()->title(); }
  static std::string leftTitle(QKPreviewLocalFileViewController& screen) {
    auto item = screen.navigationItem()->leftBarButtonItem();
    return item ? item->title() : "";
  }
  // Waits for the removal the confirmed alert started.
  static bool confirm(const std::string& button) {
    // The message is compared before any tap, so an unrelated alert gives false and stays
    // untouched. The argument is a localization key, "determine" or "cancel", and either one
    // returns true once tapped.
    auto alert = qktest::presentedAlertController();
    if (!alert || alert->message() != localText("confirm deletion")) return false;
    if (!qktest::tapAlertButton(localText(button.c_str()))) return false;
    qktest::pumpUntilIdle();
    return true;
  }
  // Removal ends on the run loop, so the row count is polled; false means it never got there in
  // time.
  static bool waitForRows(QKPreviewLocalFileViewController& screen, size_t rows) {
    return qktest::pumpUntil([&] { return screen.fileModels().size() == rows; });
  }

  // The doubles are declared first and so destroyed last: navigation_ and window_ let go of the
  // screens before the services go away.
  qktest::TransferServiceDouble transfers_;
  qktest::PreviewServiceDouble previews_;
  std::vector<std::string> downloads_;
  // What the preview answers a request.
  std::shared_ptr<QKPreviewResponse> answer_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
  // The folder that TearDown has to unlock, empty when nothing was locked.
  fs::path locked_;
};

TEST_F(QKPreviewLocalFileViewControllerTest, ListsTheFolderInDirectoryOrderOrShowsTheEmptyState) {
  struct Case {
    const char* what;
    std::vector<std::string> entries;
    std::string folderPath;
    std::vector<std::string> rows;  // empty: the empty state
  };
  // The rows are written in any order, since the expected order is taken from the directory later.
  // The two odd suffixes show that the unfinished-download match is case-sensitive:
  // "movie.mp4.vantorhalvextmp" is hidden, while "x.VANTORHALVEXTMP" is listed.
  const std::vector<Case> cases = {
      {"files, a sub-folder and a hidden entry",
       {"zeta.txt", "Alpha.docx", "photo.png", "Minutes/", ".notes", "b.pdf"},
       "/Projects/Trip",
       {"zeta.txt", "Alpha.docx", "photo.png", "Minutes", ".notes", "b.pdf"}},
      {"an unfinished download is left out",
       {"report.pdf", "movie.mp4.vantorhalvextmp", "x.VANTORHALVEXTMP"},
       "/Projects/Trip",
       {"report.pdf", "x.VANTORHALVEXTMP"}},
      {"only an unfinished download", {"movie.mp4.vantorhalvextmp"}, "/Projects/Trip", {}},
      {"an empty folder", {}, "/Projects/Trip", {}},
      {"a folder that is not on the device", {"report.pdf"}, "/Projects/Elsewhere", {}},
      {"a path that climbs out", {"report.pdf"}, "/Projects/Trip/../../../../../tmp", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one folder, so entries of the previous round are removed before the next is
    // built.
    fs::remove_all(root());
    fs::create_directories(trip());
    for (const auto& entry : c.entries) place(entry);
    auto screen = open(folder(c.folderPath));
    // The file system's order, whatever it is, not the names' order.
    std::vector<std::string> expected;
    // Walks the directory and keeps the names the case expects. The directory read is Trip even
    // when the case opens another path; those cases expect no rows, so the result is empty as it
    // should be.
    for (const auto& name : directoryOrder(trip()))
      if (std::find(c.rows.begin(), c.rows.end(), name) != c.rows.end()) expected.push_back(name);
    EXPECT_EQ(rowNames(*screen), expected);
    // Guards the comparison above: an entry that was never written would drop out of the expected
    // list without notice, and this count would then differ.
    EXPECT_EQ(expected.size(), c.rows.size());
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), static_cast<long>(c.rows.size()));
    EXPECT_EQ(screen->state(), c.rows.empty() ? QKBaseLoadingViewController::kEmpty : QKBaseLoadingViewController::kNone);
    EXPECT_EQ(title(*screen), fs::path(c.folderPath).filename().string());
    EXPECT_EQ(screen->navigationItem()->leftBarButtonItem(), screen->backButton());
    EXPECT_FALSE(screen->bottomToolBar()->isShown());
    // This compares pointers, not text. It works because c refers to the vector's own element, so
    // the picture is written for the first case alone.
    if (c.what == cases[0].what) EXPECT_EQ(platform::writeViewPNG(*window_, localListPicture("local-list")), std::nullopt);
    if (c.what == cases[2].what)
      EXPECT_EQ(platform::writeViewPNG(*window_, localListPicture("local-list-empty")), std::nullopt);
    // Takes the screen off the stack and lets its pending work end before the folder is wiped for
    // the next round.
    navigation_->popViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
}

TEST_F(QKPreviewLocalFileViewControllerTest, ARowCarriesWhatOpensItFromTheLocalCopy) {
  place("report.pdf", std::string(2048, 'r'));
  place("Minutes/");
  auto screen = open();
  ASSERT_EQ(screen->fileModels().size(), 2u);
  // Either entry may come first, so the name decides which expectations apply to a row.
  for (long row = 0; row < 2; ++row) {
    const auto& record = screen->fileModels()[static_cast<size_t>(row)];
    const std::string name = fs::path(*record->filePath).filename().string();
    SCOPED_TRACE(name);
    const bool isFolder = name == "Minutes";
    EXPECT_EQ(record->isDir, isFolder);
    // Paths in a record are relative to the service, as in "/Projects/Trip/report.pdf", while
    // localPath is the real place on disk.
    EXPECT_EQ(record->filePath, "/Projects/Trip/" + name);
    // fileName holds the full path as well, so the cell has to cut it down to "report.pdf" for its
    // label.
    EXPECT_EQ(record->fileName, record->filePath);
    EXPECT_EQ(record->pathType, "ent");
    EXPECT_EQ(record->fileState, 5);
    EXPECT_EQ(record->localPath, (trip() / name).string());
    EXPECT_FALSE(record->neid.has_value());
    EXPECT_TRUE(std::regex_match(record->createTime.value_or(""), std::regex(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d)")));
    auto shown = cell(*screen, row);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->nameLabel()->text(), name);
    EXPECT_EQ(shown->createDateLabel()->text(), record->createTime) << "seconds shown, no \"T\"";
    EXPECT_TRUE(shown->iconImageView()->image()) << "an icon";
    EXPECT_EQ(shown->sizeLabel()->isHidden(), isFolder) << "a folder shows no size";
    if (!isFolder) {
      // The record keeps the byte count as text, and the cell divides it: 2048 / 1024 gives
      // "2.0KB".
      EXPECT_EQ(record->fileSize, "2048");
      EXPECT_EQ(shown->sizeLabel()->text(), "2.0KB");
      EXPECT_EQ(record->filehash, QKUtil::createFileHash((trip() / name).string()));
      EXPECT_FALSE(record->filehash.value_or("").empty());
    }
    EXPECT_GE(screen->tableView()->rectForRowAtIndexPath({0, row}).height(), 64);
  }
}

TEST_F(QKPreviewLocalFileViewControllerTest, ATappedRowOpensInLocalModeOrShowsWhyNot) {
  place("report.pdf");
  place("Minutes/");
  auto screen = open();
  ASSERT_EQ(screen->fileModels().size(), 2u);
  // Set after the listing and before the tap, so that the preview fails and its description has to
  // come out as a toast.
  answer_ = QKPreviewResponse::previewResponseWithErrorDescription("The file was deleted");
  tapRow(*screen, 1);
  auto request = previews_.lastRequest();
  ASSERT_TRUE(request);
  // Compares shared pointers, so the request must carry the very record that the list holds, not
  // an equal copy. Tapping row 1 also tells a right index from a default of 0.
  EXPECT_EQ(request->fileModel, screen->fileModels()[1]);
  EXPECT_EQ(request->fileModels, screen->fileModels()) << "folders included";
  EXPECT_EQ(request->previewMode, QKPreviewRequest::kLocalFileMode);
  EXPECT_EQ(request->defaultReferenceView, cell(*screen, 1)->iconImageView());
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "The file was deleted");
  EXPECT_EQ(screen->fileModels().size(), 2u) << "the list stays";
}

TEST_F(QKPreviewLocalFileViewControllerTest, SelectionModeBarsAndTitleFollowTheChecks) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) place(name);
  auto screen = open();
  ASSERT_TRUE(swipeRight(*screen, 0));
  EXPECT_TRUE(screen->isEditing());
  EXPECT_EQ(title(*screen), localText("Select a document"));
  EXPECT_EQ(leftTitle(*screen), localText("select all"));
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), screen->cancelButtonItem());
  EXPECT_EQ(screen->cancelButtonItem()->title(), localText("cancel"));
  EXPECT_TRUE(screen->bottomToolBar()->isShown());
  // The bar hangs on the window rather than on the screen's own view, so leaving selection mode
  // has to hide it explicitly.
  EXPECT_EQ(screen->bottomToolBar()->superview(), window_);
  ASSERT_TRUE(toolSlot(*screen, 1));
  EXPECT_FALSE(screen->updateToolItem()->enable);
  EXPECT_FALSE(qktest::tap(toolSlot(*screen, 0)->iconButton())) << "nothing checked: the items are off";

  tapRow(*screen, 1);
  EXPECT_EQ(title(*screen), localSelectedCount(1));
  EXPECT_TRUE(screen->updateToolItem()->enable);
  EXPECT_TRUE(screen->cancelToolItem()->enable);
  EXPECT_TRUE(previews_.lastRequest() == nullptr) << "a tap checks, it opens nothing";
  // The bar slides in a moment after selection mode starts.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    // The bar has arrived when its bottom edge is no more than half a point below the window's and
    // its top edge is inside. The picture taken next would otherwise catch it halfway.
    const auto bar = screen->bottomToolBar()->frame();
    return bar.maxY() <= window_->bounds().height() + 0.5 && bar.minY() < window_->bounds().height();
  }));
  EXPECT_EQ(platform::writeViewPNG(*window_, localListPicture("local-list-selecting")), std::nullopt);

  ASSERT_TRUE(tapItem(screen->checkAllButtonItem()));  // some checked: checks all
  EXPECT_EQ(title(*screen), localSelectedCount(3));
  EXPECT_EQ(leftTitle(*screen), localText("unselect all"));
  ASSERT_TRUE(tapItem(screen->checkAllButtonItem()));  // all checked: unchecks all
  EXPECT_EQ(title(*screen), localText("Select a document"));
  EXPECT_EQ(leftTitle(*screen), localText("select all"));
  EXPECT_FALSE(screen->cancelToolItem()->enable);
  // Checking the three rows one by one must flip the left title too, so it follows the number of
  // checks and not just the check-all item.
  for (long row : {0, 1, 2}) tapRow(*screen, row);
  EXPECT_EQ(leftTitle(*screen), localText("unselect all"));

  ASSERT_TRUE(tapItem(screen->cancelButtonItem()));
  EXPECT_FALSE(screen->isEditing());
  EXPECT_EQ(title(*screen), "Trip");
  EXPECT_EQ(screen->navigationItem()->leftBarButtonItem(), screen->backButton());
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
  EXPECT_FALSE(screen->bottomToolBar()->isShown());
  // Outside selection mode the check-all item does nothing.
  ASSERT_TRUE(tapItem(screen->checkAllButtonItem()));
  EXPECT_FALSE(screen->isEditing());
}

TEST_F(QKPreviewLocalFileViewControllerTest, UpdateHandsTheCheckedRowsToTheDownloadsAndLeavesSelection) {
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) place(name);
  auto screen = open();
  ASSERT_TRUE(swipeRight(*screen, 0));
  tapRow(*screen, 0);
  tapRow(*screen, 2);
  auto update = toolSlot(*screen, 0);
  ASSERT_TRUE(update);
  EXPECT_EQ(update->item(), screen->updateToolItem());
  ASSERT_TRUE(qktest::tap(update->iconButton()));
  const auto names = rowNames(*screen);
  // One entry shows that both rows went out in a single call, in list order and without the
  // unchecked middle row. If the directory lists a, b, c, it reads "download a.txt c.txt".
  EXPECT_EQ(downloads_, std::vector<std::string>{"download " + names[0] + " " + names[2]});
  EXPECT_FALSE(screen->isEditing());
  EXPECT_FALSE(screen->bottomToolBar()->isShown());
  EXPECT_EQ(screen->fileModels().size(), 3u) << "the copies stay";
}

TEST_F(QKPreviewLocalFileViewControllerTest, TheSwipeButtonRemovesOneCopyAfterConfirmation) {
  place("report.pdf");
  place("Minutes/");
  place("Minutes/inside.txt");
  auto screen = open();
  ASSERT_EQ(screen->fileModels().size(), 2u);
  // Taken before anything is removed, as names[0] and names[1] are compared with the disk and the
  // list afterwards.
  const auto names = rowNames(*screen);
  auto row = cell(*screen, 0);
  ASSERT_TRUE(row);
  // The drag goes 60 points to the left, less than the button's width of 80, and still leaves the
  // row open with the button showing.
  EXPECT_TRUE(qktest::fireGesture(row->swipePanRecognizer(), std::nullopt, {{-60, 0}}));
  ASSERT_TRUE(row->isSwipeRevealed());
  ASSERT_EQ(row->rightButtons().size(), 1u);
  auto button = row->rightButtons()[0];
  EXPECT_EQ(button->titleForState(platform::UIControlStateNormal), localText("Cancel offline"));
  EXPECT_EQ(button->frame().width(), 80);
  EXPECT_EQ(platform::writeViewPNG(*window_, localListPicture("local-list-swiped")), std::nullopt);

  // "cancel" keeps the copy.
  ASSERT_TRUE(qktest::tap(button));
  ASSERT_TRUE(confirm("cancel"));
  EXPECT_TRUE(fs::exists(trip() / names[0]));
  EXPECT_EQ(screen->fileModels().size(), 2u);

  // "determine" removes it, a folder with what it holds.
  row = cell(*screen, 0);
  // The row is swiped open afresh, since the cancelled alert ended the first attempt. Row 0 may be
  // the file or the folder with inside.txt; either must go completely.
  EXPECT_TRUE(qktest::fireGesture(row->swipePanRecognizer(), std::nullopt, {{-60, 0}}));
  ASSERT_TRUE(qktest::tap(row->rightButtons()[0]));
  ASSERT_TRUE(confirm("determine"));
  ASSERT_TRUE(waitForRows(*screen, 1));
  EXPECT_FALSE(fs::exists(trip() / names[0]));
  EXPECT_EQ(rowNames(*screen), std::vector<std::string>{names[1]});

  // The last row gone: the empty state.
  row = cell(*screen, 0);
  // The row that was second has moved up to index 0, so its cell is looked up again and not
  // reused.
  EXPECT_TRUE(qktest::fireGesture(row->swipePanRecognizer(), std::nullopt, {{-60, 0}}));
  ASSERT_TRUE(qktest::tap(row->rightButtons()[0]));
  ASSERT_TRUE(confirm("determine"));
  ASSERT_TRUE(waitForRows(*screen, 0));
  EXPECT_TRUE(fs::is_empty(trip()));
  // The empty state is waited for separately, as it may follow the change in the row count.
  EXPECT_TRUE(qktest::pumpUntil([&] { return screen->state() == QKBaseLoadingViewController::kEmpty; }));
  EXPECT_FALSE(QKHUDHelper::lastToastMessage().has_value()) << "all went: no complaint";
}

TEST_F(QKPreviewLocalFileViewControllerTest, ACopyThatCannotBeRemovedStaysListedWithAToast) {
  place("report.pdf");
  place("Locked/");
  place("Locked/inside.txt");
  place("notes.txt");
  auto screen = open();
  ASSERT_EQ(screen->fileModels().size(), 3u);
  // Locked only after the listing is done. With the flag on, neither inside.txt nor the folder
  // itself can be removed, while its two neighbours still can. Without the needed rights the test
  // is skipped.
  if (!setImmutable(trip() / "Locked", true)) GTEST_SKIP() << "no immutable folders here";
  locked_ = trip() / "Locked";

  ASSERT_TRUE(swipeRight(*screen, 0));
  ASSERT_TRUE(tapItem(screen->checkAllButtonItem()));
  auto cancel = toolSlot(*screen, 1);
  ASSERT_TRUE(cancel);
  EXPECT_EQ(cancel->item(), screen->cancelToolItem());
  ASSERT_TRUE(qktest::tap(cancel->iconButton()));
  EXPECT_FALSE(screen->isEditing()) << "selection mode ends at once; the confirmation stays";
  ASSERT_TRUE(confirm("determine"));
  ASSERT_TRUE(waitForRows(*screen, 1));
  // One failure must not stop the rest: of three checked rows the two files go, and the locked
  // folder stays in the list and on disk.
  EXPECT_EQ(rowNames(*screen), std::vector<std::string>{"Locked"});
  EXPECT_TRUE(fs::exists(trip() / "Locked" / "inside.txt"));
  EXPECT_FALSE(fs::exists(trip() / "report.pdf"));
  EXPECT_FALSE(fs::exists(trip() / "notes.txt"));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), localText("Some local copies could not be removed"));
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kNone);
}

TEST_F(QKPreviewLocalFileViewControllerTest, ACopyGoneAlreadyLeavesTheListQuietly) {
  place("report.pdf");
  auto screen = open();
  ASSERT_EQ(screen->fileModels().size(), 1u);
  // The file disappears behind the screen's back, so its row is stale when the removal is
  // confirmed. A missing copy counts as removed, so no toast is expected.
  fs::remove(trip() / "report.pdf");
  auto row = cell(*screen, 0);
  EXPECT_TRUE(qktest::fireGesture(row->swipePanRecognizer(), std::nullopt, {{-60, 0}}));
  ASSERT_TRUE(qktest::tap(row->rightButtons()[0]));
  ASSERT_TRUE(confirm("determine"));
  ASSERT_TRUE(waitForRows(*screen, 0));
  EXPECT_FALSE(QKHUDHelper::lastToastMessage().has_value());
}

}  // namespace
