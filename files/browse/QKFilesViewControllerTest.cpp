/*
 * Runs the file listing screen, its table rows and its rename helpers against a reference server,
 * and checks what the user sees together with the requests sent. The screen tests get a
 * ListingScreen through the service names bound in SetUp, put it into a window, and pump the run
 * loop until a condition holds, because listings answer later. The file tree is JSON in the
 * server's "files" state; a test changes it there and the screen learns of it by listing again.
 * Hooks that depend on the edition write into one shared list of calls. The row and rename tests
 * after them work on records built by hand.
 */
#include "files/browse/QKFilesViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/config/server/QKServerConfigHelper.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "files/browse/QKFileListTableViewCell.h"
#include "files/browse/QKFullTextSearchViewController.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileServiceProtocol.h"
#include "files/model/QKSpaceNode.h"
#include "files/service/QKFileRevisionViewControllerProtocol.h"
#include "files/service/QKFileService.h"
#include "foundation/ui/QKViewControllerHelper.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UICollectionView.h"
#include "platform/ui/UIDeviceProfile.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "shell/QKSetting.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/files/ApprovalServiceDouble.h"
#include "testing/files/VersionsScreenDouble.h"
#include "testing/refserver/RefDemoTree.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "transport/QKShareCookie.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"

using qktest::RefEdition;
using qktest::RefFault;
using Records = QKFilesViewController::FileRecords;

namespace files_view_controller_test {

// What the edition hooks were asked, in a few words.
std::vector<std::string>& editionCalls() {
  // One list for the whole process, since the mediator creates the screens and a test cannot hand
  // them a recorder. It outlives a test, so it has to be emptied before it is compared: SetUp does
  // so, and the right-click test again for each spot.
  static std::vector<std::string> calls;
  return calls;
}

// Joins the paths with commas for comparing against plain text. A null record becomes "none" and
// one without a path "?", so the records /a and null read "/a,none".
std::string namesOf(const Records& files) {
  std::string out;
  for (const auto& file : files) {
    if (!out.empty()) out += ",";
    out += file ? file->filePath.value_or("?") : "none";
  }
  return out;
}

// The screen with the listing hooks filled the way the editions fill them
// (one record per entry of the reply, the reply's folder as the one shown)
// and the edition's hooks of the actions recorded; its sheet offers rename
// and delete.
class ListingScreen : public QKFilesViewController {
  QK_OBJECT(ListingScreen)

 public:
  // A null response, or an entry that cannot be converted, leaves the folder shown before in
  // place.
  void currentFileModelFromResponse(const std::shared_ptr<EntryResponse>& response) override {
    if (!response) return;
    if (auto folder = QKFileListModel::convertFileListModelByEntry(response->entry))
      setCurrentFileModel(folder);
  }
  // Turns one page of the reply into rows. A null response or an entry without children gives no
  // rows, and children that cannot be converted are dropped, so there can be fewer rows than
  // entries.
  FileRecords fileModelsFromResponse(const std::shared_ptr<EntryResponse>& response) override {
    FileRecords rows;
    if (!response) return rows;
    // value_or returns a vector by value; the range-for keeps that temporary alive until the loop
    // ends.
    for (const auto& child : response->entry->entryArray.value_or(std::vector<std::shared_ptr<Entry>>{})) {
      if (auto row = QKFileListModel::convertFileListModelByEntry(child)) rows.push_back(row);
    }
    return rows;
  }
  // There is no bar to fill here, so the selection goes straight to the title. The selection test
  // reads the count of checked rows there.
  void refreshBottomToolBar() override { _refreshTitleWithSelectedItems(_selectedModels()); }
  // Reached from the "..." button and from a right click alike. The call is recorded before the
  // sheet is filled, so a test can tell which row was asked for.
  void showMoreActionSheetWithFileModel(const FileRecord& file) override {
    editionCalls().push_back("sheet " + namesOf({file}));
    // The sheet carries the record; the dismissal handler takes it from there, as no member of
    // this class keeps it.
    moreActionSheet()->setObject(file);
    moreActionSheet()->setTitle(file->filePath);
    // The order fixes the index paths the tests touch: rename is {0, 0} and delete is {0, 1}.
    actionItems() = {renameActionItem(), deleteActionItem()};
    moreActionSheet()->show();
  }
  // Runs once the sheet has gone and finds the chosen action by comparing items, so
  // renameActionItem() and deleteActionItem() must give back the same items that were put on the
  // sheet.
  void actionSheetDidDismissedAfterTapItem(QKActionSheet& sheet, const Item& item, long) override {
    auto file = std::dynamic_pointer_cast<QKFileListModel>(sheet.object());
    // This one-argument overload belongs to the base and asks for the new name. The override below
    // hides it by name, and the using-declaration after it makes the call possible.
    if (item == renameActionItem()) _renameFileModel(file);
    // Leads to the question first; _deleteFileModels runs after the user has agreed.
    if (item == deleteActionItem()) _wantDeleteFileModels({file});
  }
  // Recorded before the service is asked, so the list shows what was requested whatever the server
  // answers. The suffix " ignoring shares" appears when ignoreShare is set.
  void _deleteFileModels(const FileRecords& files, bool ignoreShare) override {
    editionCalls().push_back("delete " + namesOf(files) + (ignoreShare ? " ignoring shares" : ""));
    // The callback owns the screen until the service answers, so a screen can live on after its
    // test has dropped it.
    auto self = sharedAs<ListingScreen>();
    QKMediator::sharedInstance().service<QKFileServiceProtocol>()->deleteFileModels(
        files, ignoreShare, nullptr, [self](bool success, const auto&, const auto&, bool) {
          // Lists again after a success alone; after a failure the rows stay as they are.
          if (success) self->_refreshFilesData();
        });
  }
  // Receives the name as typed and has validatedRenamePath turn it into a full path. For
  // /Projects/plan.docx and "  budget  " the record reads "rename /Projects/plan.docx to
  // /Projects/budget.docx".
  void _renameFileModel(const FileRecord& file, const std::string& name, bool ignoreShare) override {
    auto path = validatedRenamePath(file, name);
    editionCalls().push_back("rename " + namesOf({file}) + " to " + path.value_or("(refused)"));
    // A refused name ends here, already recorded as "(refused)", and no request is sent.
    if (!path) return;
    auto self = sharedAs<ListingScreen>();
    QKMediator::sharedInstance().service<QKFileServiceProtocol>()->renameFileModel(
        file, path, ignoreShare, [self](bool success, const auto&, const auto&) {
          if (success) self->_refreshFilesData();
        });
  }
  using QKFilesViewController::_renameFileModel;

 public:
  // QKUserContextClient is a virtual base, and C++ has the most derived class initialise it, so
  // the context is passed here as well as to the screen's own base.
  explicit ListingScreen(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKFilesViewController(context) {}
};
// SetUp looks the class up by the text "ListingScreen", so the two names must agree.
QK_CLASS(ListingScreen, QKFilesViewController);

// The approval policy of the private edition's deletions, deleting at once.
class DeleteAtOnceApprovals : public qktest::ApprovalServiceDouble {
  QK_OBJECT(DeleteAtOnceApprovals)

 public:
  // Calls the completion before returning, so the deletion goes on without a dialog or a wait for
  // approval.
  void commitDeleteApprovalWithFileModels(FileModels, Completion completion) override {
    completion(true, false, true, nullptr);
  }
};
// Bound by this name in the deletion test alone; the other tests do not depend on it.
QK_CLASS(DeleteAtOnceApprovals, QKMediatorObject, QKApprovalServiceProtocol);

// The settings screen, adopted by name.
class SettingProtocolByName : public virtual QKMServiceProtocol {
 public:
  // What counts is the text: the test looks the protocol up by it and binds the double to it.
  static constexpr const char* kProtocolName = "QKSettingViewControllerProtocol";
};
// Extends the plain protocol virtually, so a class that adopts this one and the plain one holds a
// single base of it.
class SettingPrivateProtocolByName : public virtual SettingProtocolByName {
 public:
  static constexpr const char* kProtocolName = "QKSettingViewControllerProtocolVersionPrivate";
};
// Stands in for the settings screen. The test recognises it by its type on top of the navigation
// stack, so it needs no content of its own.
class MineScreenDouble : public platform::UIViewController, public virtual SettingPrivateProtocolByName {
  QK_OBJECT(MineScreenDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
};
QK_CLASS(MineScreenDouble, platform::UIViewController, SettingProtocolByName, SettingPrivateProtocolByName);

// Sets the eleven lowest bits (2047). Entries with this value can be renamed, shared and deleted
// in the tests below.
constexpr int kAllRights = 0x7FF;
// Sets the lowest bit alone. With it the tests expect both rename and share to be refused.
constexpr int kPreviewOnly = 0x1;

// An entry for a folder. It carries no time, so a row for it shows the one the server supplies,
// and path_type is left out when no space is given.
Json dir(const std::string& neid, const char* space = nullptr) {
  Json entry = {{"is_dir", true}, {"neid", neid}, {"access_mode", kAllRights}};
  if (space) entry["path_type"] = space;
  return entry;
}

// An entry for a file. The byte count serves as mtime too, while "modified" is the time the rows
// show. Revision 1 is the default because a row shows no version label for it.
Json file(const std::string& neid, long long bytes, const char* modified, int revIndex = 1,
          const char* space = "ent") {
  return {{"neid", neid},         {"bytes", bytes},          {"access_mode", kAllRights}, {"mtime", bytes},
          {"modified", modified}, {"rev_index", revIndex}, {"path_type", space}};
}

// Padding to three digits makes the order by text equal the order by number: f009 comes before
// f010, where f9 would come after f10. This holds for i up to 999.
std::string numbered(const char* prefix, int i) {
  char name[64];
  std::snprintf(name, sizeof name, "%s%03d.txt", prefix, i);
  return name;
}

// Gives each screen test its own window, server tree and service bindings. The tests are
// parameterised by edition and are instantiated further down with the private one.
class QKFilesViewControllerTest : public qktest::FacadeWireTest {
 protected:
  // The base comes first, as the server used below belongs to it. A failed ASSERT in here makes
  // GoogleTest skip the test body, so no test runs on a half-built set-up.
  void SetUp() override {
    FacadeWireTest::SetUp();
    // The toast record is shared by the whole process; without this a test that expects no toast
    // could read one from an earlier test.
    QKHUDHelper::resetToastRecordForTesting();
    editionCalls().clear();
    // Other tests of this binary bind stand-ins to these names.
    auto& services = QKMServiceManager::sharedManager();
    // showRoot and showFolder cast what the mediator returns to ListingScreen, and with another
    // class bound the cast would give null.
    services.rebindServiceForTesting(platform::Runtime::protocolNamed(QKFilesViewControllerProtocol::kProtocolName),
                                     platform::Runtime::classNamed("ListingScreen"));
    // The real service, so that renames and deletions change the server's tree and can be checked
    // there.
    services.rebindServiceForTesting(platform::Runtime::protocolNamed(QKFileServiceProtocol::kProtocolName),
                                     platform::Runtime::classNamed("QKFileService"));
    // Keys are full paths and there is no list of children: an entry belongs to the folder its
    // path names. The revision 3 of /report.pdf is what the version test starts from.
    Json files = {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kAllRights}}},
                  {"/Projects", dir("p", "ent")},
                  {"/Projects/plan.docx", file("p1", 48213, "2024-03-01T16:30:00+0000")},
                  {"/Empty", dir("e", "ent")},
                  {"/report.pdf", file("r", 2621440, "2024-05-12T09:15:00+0000", 3)},
                  {"/budget.xlsx", file("b", 18432, "2024-04-02T11:00:00+0000")},
                  {"/notes.txt", file("n", 512, "2024-02-20T08:45:00+0000")},
                  {"/slides.pptx", file("s", 5242880, "2024-01-15T14:05:00+0000", 2)},
                  {"/archive.zip", file("z", 1048576, "2023-12-31T23:59:00+0000")},
                  {"/readonly.txt", file("ro", 10, "2024-01-01T00:00:00+0000")},
                  };
    // The one entry here with lesser rights; the tests of refused renaming and sharing use it.
    files["/readonly.txt"]["access_mode"] = kPreviewOnly;
    files["/report.pdf"]["path_type"] = "ent";
    // Sizes chosen around a page of fifty: 49 is one short page, 99 a full and a short one, and
    // 100 two full ones, after which a further page is needed to find the end.
    for (int size : {49, 99, 100}) {
      const std::string folder = "/Pages" + std::to_string(size);
      files[folder] = dir("pg" + std::to_string(size), "ent");
      for (int i = 0; i < size; ++i) {
        // The size in bytes equals the number in the name, so by size, descending, the last file
        // comes first: f048 in /Pages49.
        files[folder + "/" + numbered("f", i)] = file(folder + std::to_string(i), i, "2024-01-01T00:00:00+0000");
      }
    }
    // Sixty personal files make one full page of fifty and a second of ten. Their common prefix
    // /mine tells them from the company's files.
    for (int i = 0; i < 60; ++i) {
      files[numbered("/mine", i)] = file("self" + std::to_string(i), i, "2024-01-01T00:00:00+0000", 1, "self");
    }
    // Handed over in one piece once the tree is complete, replacing whatever state was there.
    server().setState("files", files);
    // Oldest first by name, as a user who chose "Sort by Name" twice.
    QKSettingsStore::shared().changeSortTypeWithOrderName(0);
    // The order is stored and may be left from an earlier test. Choosing name again flips its
    // direction, and a new choice starts descending. From name ascending the first call gives
    // "desc" and this one "asc"; from name descending the first call is enough.
    if (QKSettingsStore::shared().fileListSortType() == "desc")
      QKSettingsStore::shared().changeSortTypeWithOrderName(0);
    // The company, personal and both shared spaces.
    QKServerConfigHelper::setSelfSpaceEnable(true);
    // The callback writes to this local, so SetUp has to wait for it before going on.
    bool loaded = false;
    QKServerConfigHelper::loadNodesSortConfigVersionPrivate([&] { loaded = true; });
    // The root screen builds its strip from the list of spaces, so no screen may be made before
    // that list has arrived.
    ASSERT_TRUE(qktest::pumpUntil([&] { return loaded; }));
    // A fresh window for each test, so no screen of an earlier test is its root.
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
    // The app's window: the preview service pushes an opened folder through
    // the navigator, onto the topmost screen of the app's window.
    delegate_ = std::make_shared<QKMAppDelegate>();
    // The delegate gets its window before the application gets the delegate, so whoever asks the
    // application finds the window at once.
    delegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
  }
  // Lets go of the delegate and the window first, then puts back the settings that SetUp changed
  // for the whole process, and ends with the base, the reverse of SetUp.
  void TearDown() override {
    delegate_.reset();
    window_.reset();
    QKServerConfigHelper::setSelfSpaceEnable(false);
    QKServerConfigHelper::clearSpaceNode();
    FacadeWireTest::TearDown();
  }

  // The ids stand in the order of the strip. A node without an id still takes its place as "", so
  // an index here is also the index of a segment.
  std::vector<std::string> spaces() {
    std::vector<std::string> ids;
    for (const auto& node : QKServerConfigHelper::spaceNodes().value_or(std::vector<std::shared_ptr<QKSpaceNode>>{}))
      ids.push_back(node->spaceId.value_or(""));
    return ids;
  }

  // The screen the tab shows, in its navigation controller in the window.
  std::shared_ptr<ListingScreen> showRoot() {
    // The mediator creates whatever SetUp bound to the name, so the screen is found the way the
    // tab finds it.
    auto screen = std::dynamic_pointer_cast<ListingScreen>(
        QKMediator::sharedInstance().serviceWithProtocolString(QKFilesViewControllerProtocol::kProtocolName));
    // Set before show() puts the screen into the window, so that it appears as a root from the
    // start.
    screen->setRootStyle(true);
    return show(screen);
  }
  // A screen of the folder at the path, as the openers push it.
  std::shared_ptr<ListingScreen> showFolder(const std::string& path, const std::string& neid,
                                            const std::string& space = "ent") {
    auto screen = std::dynamic_pointer_cast<ListingScreen>(
        QKMediator::sharedInstance().serviceWithProtocolString(QKFilesViewControllerProtocol::kProtocolName));
    // Built by hand in place of a row that was tapped; path, neid and space have to match an entry
    // of the server's tree.
    auto folder = std::make_shared<QKFileListModel>();
    folder->fileName = path;
    folder->filePath = path;
    folder->neid = neid;
    folder->pathType = space;
    folder->isDir = true;
    // The folder must be known before the screen appears, as its first listing asks for it.
    screen->setCurrentFileModel(folder);
    return show(screen);
  }
  // Puts the screen into a new navigation controller, so a test that loops starts each case with a
  // stack of one. Pumping and layout let the views settle but do not promise that the listing has
  // come; callers wait for that with listed().
  std::shared_ptr<ListingScreen> show(const std::shared_ptr<ListingScreen>& screen) {
    navigation_ = std::make_shared<platform::UINavigationController>(screen);
    window_->setRootViewController(navigation_);
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
    return screen;
  }
  // Waits for the row count and for state 3, the value the tests expect once rows are shown. Rows
  // of an earlier listing can satisfy both, so a test that lists the same number again first waits
  // for a sign of the new request.
  bool listed(const QKFilesViewController& screen, size_t rows) {
    return qktest::pumpUntil([&] { return screen.fileModels().size() == rows && screen.state() == 3; });
  }
  // The offsets of the listings the server saw, in order.
  std::vector<std::string> offsets() {
    // Counts since the last clearRequests(). Metadata requests that ask for no listing are passed
    // over, and a listing without an offset shows as "-".
    std::vector<std::string> seen;
    for (const auto& request : server().requests()) {
      if (request.path.starts_with("/v2/metadata") && request.parameter("list") == "true")
        seen.push_back(request.parameter("offset").value_or("-"));
    }
    return seen;
  }
  std::vector<std::string> rowPaths(const QKFilesViewController& screen) {
    std::vector<std::string> paths;
    for (const auto& row : screen.fileModels()) paths.push_back(row->filePath.value_or(""));
    return paths;
  }
  // Starts the footer as dragging past the end does. A failed ASSERT leaves this helper but not
  // the test that called it, which is why the callers go on to wait for a result.
  void pullUp(QKFilesViewController& screen) {
    auto& footer = screen.tableView()->refreshFooter();
    ASSERT_TRUE(footer);
    footer->beginRefreshing();
  }
  // Empty when there has been no toast since the last reset.
  std::string lastToast() { return QKHUDHelper::lastToastMessage().value_or(""); }
  // Gives null when the table has no cell of that type for the row. A table keeps cells for
  // visible rows, so a row far down has to be scrolled to first.
  std::shared_ptr<QKFileListTableViewCell> rowCell(QKFilesViewController& screen, long row) {
    return std::dynamic_pointer_cast<QKFileListTableViewCell>(
        screen.tableView()->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0)));
  }
  // Returns -1 while the path is not listed, so "rowOf(...) >= 0" serves as a condition to wait
  // for.
  long rowOf(const QKFilesViewController& screen, const std::string& path) {
    const auto& rows = screen.fileModels();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i]->filePath == path) return static_cast<long>(i);
    return -1;
  }

  // The first member, so it is built before SetUp runs and destroyed after the members below it:
  // the whole test takes place in the private edition.
  qktest::EditionScope edition_{"VersionPrivate"};
  std::shared_ptr<platform::UIWindow> window_;
  // Made together with the fixture, before SetUp installs delegate_, so what it keeps is the
  // delegate from before the test.
  qktest::ScopedOverride<std::shared_ptr<platform::UIApplicationDelegate>> savedDelegate_ =
      qktest::applicationDelegateKept();
  std::shared_ptr<QKMAppDelegate> delegate_;
  // Owns the stack on show; show() replaces it, and the tests read pushed screens from it.
  std::shared_ptr<platform::UINavigationController> navigation_;
};

// A page with fewer than fifty entries ends the list. With 100 children the second page is full as
// well, so the end shows after a third request at offset 100, which brings nothing and leaves 100
// rows.
TEST_P(QKFilesViewControllerTest, PagesOfFiftyInTheStoredOrderUntilAShortPage) {
  struct Case {
    int children;
    // One number for each pull; the first page is not among them. The first case is empty because
    // 49 rows arrive at once and no more are offered.
    std::vector<size_t> rowsAfterEachPull;
    std::vector<std::string> offsets;
    bool moreOfferedAfterFirstPage;
  };
  for (const Case& c : {Case{49, {}, {"0"}, false}, Case{99, {99}, {"0", "50"}, true},
                        Case{100, {100, 100}, {"0", "50", "100"}, true}}) {
    SCOPED_TRACE(c.children);
    server().clearRequests();
    const std::string folder = "/Pages" + std::to_string(c.children);
    auto screen = showFolder(folder, "pg" + std::to_string(c.children));
    // Fifty at most on the first page: 49 for the first case, 50 for the other two.
    ASSERT_TRUE(listed(*screen, std::min(c.children, 50)));
    // The index names the page to ask for next. It starts at 1, so 2 here means that one page has
    // come.
    EXPECT_EQ(screen->pageIndex(), 2);
    EXPECT_EQ(screen->fileModels().front()->filePath, folder + "/f000.txt") << "sorted by name, ascending";
    const auto& footer = screen->tableView()->refreshFooter();
    // No footer and a footer in the NoMoreData state both count as nothing more to load.
    auto moreOffered = [&] { return footer && footer->state() != platform::RefreshState::NoMoreData; };
    EXPECT_EQ(moreOffered(), c.moreOfferedAfterFirstPage);
    size_t pages = 1;
    for (size_t rows : c.rowsAfterEachPull) {
      pullUp(*screen);
      ++pages;
      // The row count alone would not do: in the 100 case it is already 100 before the third page
      // is asked for. So the request must have been seen and the footer stopped first.
      ASSERT_TRUE(qktest::pumpUntil([&] { return offsets().size() == pages && footer->state() != platform::RefreshState::Refreshing; }));
      ASSERT_TRUE(listed(*screen, rows));
    }
    EXPECT_FALSE(moreOffered());
    EXPECT_EQ(offsets(), c.offsets);
    // The first request for the folder is enough to check the page size and the stored order it
    // was sent with.
    auto sent = server().requestsTo("/v2/metadata/datahalvex" + folder);
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front().parameter("limit"), "50");
    EXPECT_EQ(sent.front().parameter("sort"), "asc");
    EXPECT_EQ(sent.front().parameter("orderby"), "name");
  }
}

// The refresh has to ask for offset 0 and put 50 rows in the place of 100; rows added to the old
// ones would make 150.
TEST_P(QKFilesViewControllerTest, ARefreshAfterThreePagesAsksTheFirstPageAgainAndReplacesTheRows) {
  auto screen = showFolder("/Pages100", "pg100");
  ASSERT_TRUE(listed(*screen, 50));
  // The second page completes the 100 rows and the third is empty, so both rounds end at the same
  // count and the number of requests tells them apart.
  for (size_t pages : {2u, 3u}) {
    pullUp(*screen);
    ASSERT_TRUE(qktest::pumpUntil([&] { return offsets().size() == pages && screen->tableView()->refreshFooter()->state() != platform::RefreshState::Refreshing; }));
    ASSERT_TRUE(listed(*screen, 100));
  }
  // From here offsets() holds the requests of the refresh alone.
  server().clearRequests();
  screen->tableView()->refreshHeader()->beginRefreshing();  // the user pulls down
  ASSERT_TRUE(qktest::pumpUntil([&] { return !offsets().empty() && screen->pageIndex() == 2; }));
  ASSERT_TRUE(listed(*screen, 50));
  EXPECT_EQ(offsets(), (std::vector<std::string>{"0"}));
}

// A failed later page is a failed attempt, not the end of the list: rows and index stay. The
// offsets then read 0, 50, 50, the last being the repeated page.
TEST_P(QKFilesViewControllerTest, AnErrorOnALaterPageKeepsTheRowsAndTheNextPullAsksThatPageAgain) {
  auto screen = showFolder("/Pages100", "pg100");
  ASSERT_TRUE(listed(*screen, 50));
  // The fault is spent on one request: the second pull succeeds without its being cleared.
  server().injectFault("/v2/metadata/datahalvex/Pages100", RefFault::withBody(RefFault::Body::ServiceError));
  pullUp(*screen);
  // The toast is the sign to wait for, as the rows do not change when the page fails.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !lastToast().empty(); }));
  EXPECT_EQ(screen->fileModels().size(), 50u);
  EXPECT_EQ(screen->pageIndex(), 2);
  pullUp(*screen);
  ASSERT_TRUE(listed(*screen, 100));
  EXPECT_EQ(offsets(), (std::vector<std::string>{"0", "50", "50"}));
}

// The opposite of a failed later page: here the rows go and the empty state with a reload takes
// their place.
TEST_P(QKFilesViewControllerTest, AnErrorOnTheFirstPageClearsTheRowsAndOffersAReload) {
  auto screen = showFolder("/Projects", "p");
  ASSERT_TRUE(listed(*screen, 1));
  server().injectFault("/v2/metadata/datahalvex/Projects", RefFault::withBody(RefFault::Body::ServiceError));
  screen->tableView()->refreshHeader()->beginRefreshing();
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->state() == QKBaseLoadingViewController::kEmptyCanReload; }));
  EXPECT_TRUE(screen->fileModels().empty());
  EXPECT_FALSE(lastToast().empty());
  // With no rows there is nothing to select, so editing is off until the reload brings some.
  EXPECT_FALSE(screen->editButton()->isEnabled());
  screen->didReloadData();  // the reload button of the empty state
  ASSERT_TRUE(listed(*screen, 1));
  EXPECT_TRUE(screen->editButton()->isEnabled());
}

// A pull whose listing ends early, refused or overtaken by a newer
// listing, still ends: the control stops, and the late answer of the
// overtaken one neither starts it again nor changes the rows.
TEST_P(QKFilesViewControllerTest, APullEndsWhenItsListingIsRefusedOrOvertaken) {
  struct Case {
    const char* name;
    RefFault pull;
    // The newer listing sent while the pull's is on its way, with its fault.
    std::optional<RefFault> overtakenBy;
    // A refused first page clears the rows, hence 0. In the overtaken cases the newer listing
    // decides: 1 when it answers, 0 when it is refused.
    size_t rows;
  };
  // Long enough for the newer listing to be answered first, so the pull's own answer arrives last.
  const auto late = RefFault::delayedBy(std::chrono::milliseconds(400));
  const auto refused = RefFault::withBody(RefFault::Body::ServiceError);
  const Case cases[] = {
      {"refused", refused, std::nullopt, 0},
      {"overtaken by a listing that answers", late, RefFault{}, 1},
      {"overtaken by a listing that is refused", late, refused, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto screen = showFolder("/Projects", "p");
    ASSERT_TRUE(listed(*screen, 1));
    const auto& header = screen->tableView()->refreshHeader();
    ASSERT_TRUE(header);
    // The requests are not cleared between the cases, so each counts from where it began.
    const size_t before = offsets().size();
    server().injectFault("/v2/metadata/datahalvex/Projects", c.pull);
    header->beginRefreshing();  // the user pulls down
    // The pull's request has to reach the server before the next fault is set, or that fault could
    // fall on the pull instead of the newer listing.
    ASSERT_TRUE(qktest::pumpUntil([&] { return offsets().size() == before + 1; }));
    if (c.overtakenBy) {
      server().injectFault("/v2/metadata/datahalvex/Projects", *c.overtakenBy);
      screen->didReloadData();
    }
    ASSERT_TRUE(qktest::pumpUntil([&] {
      return !header->isRefreshing() && screen->fileModels().size() == c.rows;
    })) << "the control still turns: "
        << header->isRefreshing();
    // The 600 ms exceed the 400 ms delay, so the late answer arrives in this time and the checks
    // are made a second time after it.
    qktest::pumpFor(std::chrono::milliseconds(600));  // the overtaken answer comes and goes
    EXPECT_FALSE(header->isRefreshing());
    EXPECT_EQ(screen->fileModels().size(), c.rows);
    // Leaves no fault behind for the first listing of the next case.
    server().clearFaults();
  }
}

TEST_P(QKFilesViewControllerTest, OnlyTheLatestSpaceChosenFillsTheRows) {
  // The test picks spaces by segment index, so the order is checked first: 0 is the company space
  // and 1 the personal one.
  const auto ids = spaces();
  ASSERT_GE(ids.size(), 2u);
  ASSERT_EQ(ids[0], "ent");
  ASSERT_EQ(ids[1], "self");
  auto screen = showRoot();
  // Waits for a known file instead of a count, since the number of entries in the root depends on
  // the whole tree of SetUp.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->state() == 3 && rowOf(*screen, "/report.pdf") >= 0; }));
  // The company space's answer comes late; the personal space is chosen
  // meanwhile and answers at once.
  server().clearRequests();
  server().injectFault("/v2/metadata/datahalvex", RefFault::delayedBy(std::chrono::milliseconds(400)));
  screen->segmentedControl()->setSelectedIndex(0, false);
  // The delay must fall on the company space's request, so the second space is chosen after the
  // server has seen the first.
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestCount() >= 1; }));
  screen->segmentedControl()->setSelectedIndex(1, false);
  ASSERT_TRUE(listed(*screen, 50));
  // The next page is answered after the late one, so by then the late
  // answer has come and gone.
  server().injectFault("/v2/metadata/datahalvex", RefFault::delayedBy(std::chrono::milliseconds(400)));
  pullUp(*screen);
  // Waits for any change and not for 60 rows, so that rows of the late answer would end the wait
  // too and fail the next line.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->fileModels().size() != 50; }));
  EXPECT_EQ(screen->fileModels().size(), 60u) << "both pages of the personal space, nothing else";
  // The count could be right with rows of another space among them; the prefix shows where each
  // row came from.
  for (const auto& path : rowPaths(*screen)) EXPECT_TRUE(path.starts_with("/mine")) << path;
}

TEST_P(QKFilesViewControllerTest, WithoutANetworkTheRootShowsThatStateAndATapSendsTheFirstPage) {
  // Switched off before the screen exists, so even its first load finds no network.
  setOnline(false);
  auto screen = showRoot();
  EXPECT_EQ(screen->state(), QKBaseLoadingViewController::kNoNetwork);
  // The state comes without an attempt: no listing reaches the server.
  EXPECT_TRUE(offsets().empty());
  EXPECT_FALSE(screen->segmentedControl()->isEnable());
  setOnline(true);
  screen->didReloadData();  // a tap on the no-network state
  // The strip is disabled while offline, so its coming back is the sign that the reload has ended.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->segmentedControl()->isEnable(); }));
  EXPECT_FALSE(offsets().empty());
}

// Both folders are empty; text and picture differ by the path type of the folder, which is
// "share_in" for shared entries.
TEST_P(QKFilesViewControllerTest, EmptyFoldersSayWhetherTheyAreShared) {
  struct Case {
    const char* space;
    std::string path;
    const char* text;
    const char* image;
  };
  server().updateState("files", [](Json& files) {
    files["/Inbox"] = dir("in", "share_in");
    return Json();
  });
  for (const Case& c : {Case{"ent", "/Empty", "file list no data", "qk_placeholder_empty_file_list"},
                        Case{"share_in", "/Inbox", "no shared file", "qk_placeholder_empty_share"}}) {
    SCOPED_TRACE(c.path);
    // The neid has to match the folder, so it is picked along with the path: "e" for /Empty and
    // "in" for /Inbox.
    auto screen = showFolder(c.path, c.path == "/Empty" ? "e" : "in", c.space);
    ASSERT_TRUE(qktest::pumpUntil([&] { return screen->state() == QKBaseLoadingViewController::kEmpty; }));
    auto title = screen->contentTitleWhenNoData();
    ASSERT_TRUE(title);
    EXPECT_EQ(title->string(), QKUnity::getLocalizedString(std::string(c.text)));
    EXPECT_EQ(screen->imageWhenNoData(), platform::UIImage::imageNamed(c.image));
    EXPECT_FALSE(screen->editButton()->isEnabled());
  }
}

// Opening pushes a second screen and leaves the first with its rows, so going back shows them
// without a request.
TEST_P(QKFilesViewControllerTest, AFolderOpensAsANewScreenAndBackFindsTheRowsAsTheyWere) {
  auto root = showFolder("/", "1");
  ASSERT_TRUE(qktest::pumpUntil([&] { return root->state() == 3 && !root->fileModels().empty(); }));
  const size_t rows = root->fileModels().size();
  const long projects = rowOf(*root, "/Projects");
  ASSERT_GE(projects, 0);
  ASSERT_TRUE(qktest::tapRow(*root->tableView(), platform::NSIndexPath::indexPathForRow(projects, 0)));
  // The push comes after the tap, by way of the application's window that SetUp provides, so the
  // stack is polled.
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->viewControllers().size() == 2; }));
  auto opened = std::dynamic_pointer_cast<ListingScreen>(navigation_->viewControllers().back());
  ASSERT_TRUE(opened);
  ASSERT_TRUE(listed(*opened, 1));
  EXPECT_EQ(opened->fileModels().front()->filePath, "/Projects/plan.docx");
  EXPECT_EQ(opened->navigationItem()->title(), "Projects");
  // Compares pointers: the opened screen refers to the very record its parent shows, not to an
  // equal one.
  EXPECT_EQ(opened->parentFileModel(), root->currentFileModel());
  // Taken after the opened folder has been listed, so that its request is not put down to the way
  // back.
  const size_t listingsBefore = offsets().size();
  navigation_->popViewControllerAnimated(false);
  qktest::pumpUntilIdle();
  EXPECT_EQ(root->fileModels().size(), rows);
  EXPECT_EQ(offsets().size(), listingsBefore) << "going back reloads nothing";
}

// A version made current is a new version of the file: back from the
// versions, the row shows it without a pull.
TEST_P(QKFilesViewControllerTest, BackFromAVersionMadeCurrentTheRowShowsTheNewVersion) {
  const platform::Protocol versions = platform::Runtime::protocolNamed(QKFileRevisionViewControllerProtocol::kProtocolName);
  QKMServiceManager::sharedManager().rebindServiceForTesting(versions, platform::Runtime::classNamed(qktest::versionsScreenDoubleName()));
  // Unbinds in its destructor, so the double also goes when an ASSERT leaves the test early; other
  // tests must not find it.
  struct Unbind {
    platform::Protocol protocol;
    ~Unbind() { QKMServiceManager::sharedManager().unbindServiceForTesting(protocol); }
  } unbind{versions};
  auto root = showFolder("/", "1");
  ASSERT_TRUE(qktest::pumpUntil([&] { return root->state() == 3 && rowOf(*root, "/report.pdf") >= 0; }));
  // A copy of the shared pointer, which keeps the record valid when a reload replaces the rows.
  auto report = root->fileModels()[static_cast<size_t>(rowOf(*root, "/report.pdf"))];
  ASSERT_EQ(report->rev_index, 3);
  root->_showVersionOfFileModel(report);
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->viewControllers().size() == 2; }));
  auto shown = std::dynamic_pointer_cast<qktest::VersionsScreenDouble>(navigation_->viewControllers().back());
  // The callback is set by the screen that opened the versions; without it there would be no way
  // to tell that screen of the change.
  ASSERT_TRUE(shown && shown->versionMadeCurrent);
  // "To the current" on its first version: the server makes a fourth.
  server().updateState("files", [](Json& files) {
    // Changed before the callback runs, so the listing that follows already finds revision 4.
    files["/report.pdf"]["rev_index"] = 4;
    return Json();
  });
  shown->versionMadeCurrent();
  navigation_->popViewControllerAnimated(false);
  // Gives 0 while the file is not listed, as the rows may be gone for a moment during the reload.
  // The row is looked up anew each time for the same reason.
  auto version = [&] {
    const long row = rowOf(*root, "/report.pdf");
    return row < 0 ? 0 : root->fileModels()[static_cast<size_t>(row)]->rev_index;
  };
  ASSERT_TRUE(qktest::pumpUntil([&] { return root->state() == 3 && version() == 4; })) << version();
  const long row = rowOf(*root, "/report.pdf");
  // The table must have a cell for the row before its label can be read, so the row is scrolled
  // into view and laid out first.
  root->tableView()->scrollToRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0),
                                            platform::UITableViewScrollPosition::Middle, false);
  window_->layoutIfNeeded();
  auto cell = rowCell(*root, row);
  ASSERT_TRUE(cell);
  EXPECT_EQ(cell->versionLabel()->text(), "v4");
}

TEST_P(QKFilesViewControllerTest, TheRefreshNotificationReloadsTheListedFolderAtOnceOrWhenShownAgain) {
  // Folders of this test alone: a screen of an earlier test that a request
  // in flight still holds hears the notifications too, and reloads its own.
  server().updateState("files", [](Json& files) {
    files["/Reloaded"] = dir("rl", "ent");
    files["/Reloaded/plan.docx"] = file("rl1", 48213, "2024-03-01T16:30:00+0000");
    files["/Untouched"] = dir("un", "ent");
    return Json();
  });
  auto screen = showFolder("/Reloaded", "rl");
  ASSERT_TRUE(listed(*screen, 1));
  // Builds a new record on each call, so the screen has to match the folder by its values and not
  // by the object.
  auto post = [](const std::string& path, bool lazy) {
    auto folder = std::make_shared<QKFileListModel>();
    folder->pathType = "ent";
    folder->filePath = path;
    // With lazyRefresh set the screen just marks itself with needRefresh and lists when it appears
    // again; without it the listing starts at once.
    platform::NSNotificationCenter::defaultCenter().postNotificationName(
        QKFilesViewController::kFileListNeedRefreshNotification, nullptr,
        {{"fileModel", platform::Value(platform::ObjectPtr(folder))}, {"lazyRefresh", platform::Value(lazy)}});
  };
  server().clearRequests();
  post("/Untouched", false);
  // Pumping gives an unwanted request the time to show up before the check that there is none.
  qktest::pumpUntilIdle();
  EXPECT_TRUE(offsets().empty()) << "another folder";
  post("/Reloaded", true);
  qktest::pumpUntilIdle();
  EXPECT_TRUE(offsets().empty());
  EXPECT_TRUE(screen->needRefresh());
  // Called directly, in place of covering the screen and coming back to it. It spends the mark, so
  // needRefresh is off again afterwards.
  screen->viewDidAppear(false);  // shown again
  ASSERT_TRUE(qktest::pumpUntil([&] { return offsets().size() == 1; }));
  EXPECT_FALSE(screen->needRefresh());
  // The lazy reload must have finished before the next notification, so that the second request
  // counted below is the one that notification caused.
  ASSERT_TRUE(listed(*screen, 1));
  post("/Reloaded", false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return offsets().size() == 2; }));
}

TEST_P(QKFilesViewControllerTest, ThePathTypeSelectsItsSpaceOnlyOnTheRoot) {
  auto folder = showFolder("/Projects", "p");
  ASSERT_TRUE(listed(*folder, 1));
  server().clearRequests();
  // The folder of a pushed screen is set by whoever opened it, so a space chosen by id must not
  // replace it.
  folder->setRootPathType("self");
  qktest::pumpUntilIdle();
  EXPECT_TRUE(offsets().empty()) << "a pushed screen";

  auto root = showRoot();
  ASSERT_TRUE(qktest::pumpUntil([&] { return root->state() == 3; }));
  server().clearRequests();
  // An empty id and one no space has are both ignored, without falling back to the first space.
  for (const char* nothing : {"", "no-such-space"}) root->setRootPathType(nothing);
  qktest::pumpUntilIdle();
  EXPECT_TRUE(offsets().empty());
  // Choosing the space already shown is not ignored: one request goes out.
  root->setRootPathType("ent");  // the space shown: loaded again
  ASSERT_TRUE(qktest::pumpUntil([&] { return offsets().size() == 1; }));
  root->setRootPathType("self");
  // The personal files sort by name from /mine000.txt on, so finding it shows that the space has
  // changed.
  ASSERT_TRUE(qktest::pumpUntil([&] { return root->state() == 3 && rowOf(*root, "/mine000.txt") >= 0; }));
  EXPECT_EQ(root->segmentedControl()->selectedIndex(), 1);
}

TEST_P(QKFilesViewControllerTest, TheSearchButtonPresentsTheSearchOfThisFolderInItsOwnNavigation) {
  auto root = showFolder("/", "1");
  ASSERT_TRUE(qktest::pumpUntil([&] { return root->state() == 3; }));
  ASSERT_TRUE(qktest::tap(root->searchButton()));
  // The presented screen may be held by the root or by its navigation controller, so either is
  // accepted.
  auto shown = root->presentedViewController() ? root->presentedViewController()
                                               : navigation_->presentedViewController();
  auto wrapper = std::dynamic_pointer_cast<platform::UINavigationController>(shown);
  ASSERT_TRUE(wrapper) << "the search bar lives in a navigation bar of its own";
  auto search = std::dynamic_pointer_cast<QKFullTextSearchViewController>(wrapper->topViewController());
  ASSERT_TRUE(search);
  // The same record, so the search starts in the folder on show.
  EXPECT_EQ(search->currentFileModel(), root->currentFileModel());
}

// The settings screen ends with its log-out row: the tab bar leaves it, as
// from the other tabs, rather than lying over its last rows.
TEST_P(QKFilesViewControllerTest, TheMineButtonPushesTheSettingsWithoutTheTabBar) {
  // Both names are bound, so the double is found whichever of the two the screen asks for.
  for (const char* name : {SettingProtocolByName::kProtocolName, SettingPrivateProtocolByName::kProtocolName}) {
    QKMServiceManager::sharedManager().rebindServiceForTesting(platform::Runtime::protocolNamed(name),
                                                               platform::Runtime::classNamed("MineScreenDouble"));
  }
  auto root = showFolder("/", "1");
  root->mineButtonTaped();
  std::shared_ptr<MineScreenDouble> mine;
  // Waits for the double on top of the stack; should it not come, the failure prints the last
  // toast, which may say why.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    mine = std::dynamic_pointer_cast<MineScreenDouble>(navigation_->topViewController());
    return mine != nullptr;
  })) << QKHUDHelper::lastToastMessage().value_or("no toast");
  EXPECT_TRUE(mine->hidesBottomBarWhenPushed());
}

// Goes through selection mode in order: entering it, checking rows one by one, the check-all
// button in both directions, and leaving. The title and the button must follow the number of
// checked rows at each step.
TEST_P(QKFilesViewControllerTest, SelectionModeChecksRowsAndFollowsWithTheTitleAndSelectAll) {
  auto root = showFolder("/", "1");
  ASSERT_TRUE(qktest::pumpUntil([&] { return root->state() == 3 && root->fileModels().size() >= 3; }));
  const size_t rows = root->fileModels().size();
  // A bar button item is not a view itself, so the tap goes to the control it shows.
  ASSERT_TRUE(qktest::tap(std::dynamic_pointer_cast<platform::UIControl>(root->editButton()->customView())));
  EXPECT_TRUE(root->isEditing());
  auto& item = *root->navigationItem();
  EXPECT_EQ(item.title(), QKUnity::getLocalizedString(std::string("Select a document")));
  EXPECT_EQ(item.leftBarButtonItems(), std::vector<std::shared_ptr<platform::UIBarButtonItem>>{root->checkAllButtonItem()});
  EXPECT_EQ(item.rightBarButtonItems(), std::vector<std::shared_ptr<platform::UIBarButtonItem>>{root->cancelButtonItem()});
  EXPECT_FALSE(root->searchButton()->isUserInteractionEnabled());
  const std::string selectAll = QKUnity::getLocalizedString(std::string("select all"));
  const std::string unselectAll = QKUnity::getLocalizedString(std::string("unselect all"));
  // The button's title is read before each tap, so it must still offer "select all" with all but
  // one row checked and change with the last.
  for (size_t i = 0; i < rows; ++i) {
    EXPECT_EQ(root->checkAllButtonItem()->title(), selectAll) << i;
    ASSERT_TRUE(qktest::tapRow(*root->tableView(), platform::NSIndexPath::indexPathForRow(static_cast<long>(i), 0)));
  }
  EXPECT_EQ(root->checkAllButtonItem()->title(), unselectAll) << "checked one by one";
  EXPECT_EQ(root->_selectedModels().size(), rows);
  std::string counted = QKUnity::getLocalizedString(std::string("Select%@ items"));
  // Builds the expected title from the localised pattern: with 3 rows "Select%@ items" becomes
  // "Select3 items". The pattern must contain %@, or replace() throws.
  counted.replace(counted.find("%@"), 2, std::to_string(rows));
  EXPECT_EQ(item.title(), counted);
  EXPECT_EQ(navigation_->viewControllers().size(), 1u) << "a tap checks, it opens nothing";

  root->checkAllButtonTaped();  // all checked: unchecks all
  EXPECT_TRUE(root->_selectedModels().empty());
  EXPECT_EQ(root->checkAllButtonItem()->title(), selectAll);
  // One checked row is a partial selection, which the button completes instead of clearing.
  ASSERT_TRUE(qktest::tapRow(*root->tableView(), platform::NSIndexPath::indexPathForRow(0, 0)));
  root->checkAllButtonTaped();  // some checked: checks all
  EXPECT_EQ(root->_selectedModels().size(), rows);
  EXPECT_EQ(root->checkAllButtonItem()->title(), unselectAll);

  // Leaving selection mode must undo all of it: the checks, the title, the bar buttons and the
  // resting search button.
  root->cancelButtonItem()->sendAction();
  EXPECT_FALSE(root->isEditing());
  EXPECT_TRUE(root->_selectedModels().empty());
  EXPECT_EQ(item.title(), root->_currentFilePathName());
  EXPECT_NE(item.title(), "");
  EXPECT_TRUE(root->searchButton()->isUserInteractionEnabled());
  // The order matters to the sort test too, which takes the sort button from index 1.
  EXPECT_EQ(item.rightBarButtonItems(),
            (std::vector<std::shared_ptr<platform::UIBarButtonItem>>{root->editButton(), root->sortButton()}));
}

// Goes through the sheet twice, cancelling the first time and agreeing the second. After the
// cancel neither the record of calls nor the server's tree may show a deletion.
TEST_P(QKFilesViewControllerTest, DeletingAsksFirstAndOnlyDetermineDeletes) {
  QKMServiceManager::sharedManager().rebindServiceForTesting(
      platform::Runtime::protocolNamed(QKApprovalServiceProtocol::kProtocolName),
      platform::Runtime::classNamed("DeleteAtOnceApprovals"));
  auto screen = showFolder("/Projects", "p");
  ASSERT_TRUE(listed(*screen, 1));
  // Opens the sheet from the row's button and touches its second item, delete. It waits for the
  // sheet and then for the question, as both come after the touch that causes them.
  auto deleteFromSheet = [&] {
    ASSERT_TRUE(qktest::tap(rowCell(*screen, 0)->moreButton()));
    ASSERT_TRUE(qktest::pumpUntil([&] { return screen->moreActionSheet()->isShown(); }));
    ASSERT_TRUE(screen->moreActionSheet()->collectionView()->selectItemByTouch({0, 1}));
    ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  };
  deleteFromSheet();
  auto alert = qktest::presentedAlertController();
  EXPECT_EQ(alert->title(), QKUnity::getLocalizedString(std::string("Message")));
  EXPECT_EQ(alert->message(), QKUnity::getLocalizedString(std::string("confirm deletion")));
  ASSERT_TRUE(qktest::chooseAlertAction(0));  // cancel
  qktest::pumpUntilIdle();
  // The whole list is compared, so a deletion recorded in error would show up here as a second
  // entry.
  EXPECT_EQ(editionCalls(), (std::vector<std::string>{"sheet /Projects/plan.docx"}));
  EXPECT_TRUE(server().state("files").contains("/Projects/plan.docx"));

  deleteFromSheet();
  ASSERT_TRUE(qktest::chooseAlertAction(1));  // determine
  // The folder held one file, so listing it again after the deletion gives the empty state.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->state() == QKBaseLoadingViewController::kEmpty; }));
  // Without the suffix, which means that the shares were not to be ignored.
  EXPECT_EQ(editionCalls().back(), "delete /Projects/plan.docx");
  EXPECT_FALSE(server().state("files").contains("/Projects/plan.docx"));
}

// The desktop's right click on a row, on its name as on its "..." button,
// opens the sheet the button opens for that row.
TEST_P(QKFilesViewControllerTest, ARightClickOnARowOpensItsMoreSheet) {
  auto screen = showFolder("/Projects", "p");
  ASSERT_TRUE(listed(*screen, 1));
  window_->layoutIfNeeded();
  auto cell = rowCell(*screen, 0);
  ASSERT_TRUE(cell);
  // A label, which takes no presses of its own, and a button that does: the click has to open the
  // sheet from both.
  for (const auto& spot : {std::static_pointer_cast<platform::UIView>(cell->nameLabel()),
                           std::static_pointer_cast<platform::UIView>(cell->moreButton())}) {
    SCOPED_TRACE(spot->className());
    editionCalls().clear();
    // The router takes points of the window, so the middle of the spot is worked out in window
    // coordinates.
    const auto frame = spot->convertRectToView(spot->bounds(), window_.get());
    platform::UIInputRouter router;
    router.secondaryClick({frame.midX(), frame.midY()});
    ASSERT_TRUE(qktest::pumpUntil([&] { return screen->moreActionSheet()->isShown(); }));
    EXPECT_EQ(editionCalls(), (std::vector<std::string>{"sheet /Projects/plan.docx"}));
    screen->moreActionSheet()->dismiss();
    // The sheet has to leave the window before the next round, or it would lie between the click
    // and the row.
    ASSERT_TRUE(qktest::pumpUntil([&] { return !screen->moreActionSheet()->superview(); }));
  }
}

TEST_P(QKFilesViewControllerTest, RenameOffersTheNameWithoutItsExtensionAndKeepsIt) {
  server().updateState("files", [](Json& files) {
    // Two names that test the split at the dot: a folder with a dot, which has no extension, and a
    // file with no dot at all.
    files["/Projects/v1.2 drafts"] = dir("vd", "ent");
    files["/Projects/README"] = file("rd", 5, "2024-01-01T00:00:00+0000");
    return Json();
  });
  auto screen = showFolder("/Projects", "p");
  ASSERT_TRUE(listed(*screen, 3));
  struct Case {
    std::string path;
    std::string offered;
    std::string typed;
    std::string call;
    // Empty means that the rename goes through; otherwise it is the key of the message for the
    // refusal.
    std::string toast;
  };
  const std::string refused = "(refused)";
  // The cases build on each other: the first makes plan.docx into budget.docx, which the last
  // three then fail to rename. "../x" falls to the slash, ".." to the leading dot, and three
  // spaces count as no name.
  for (const Case& c : {
           Case{"/Projects/plan.docx", "plan", "  budget  ", "to /Projects/budget.docx", ""},
           Case{"/Projects/v1.2 drafts", "v1.2 drafts", "v1.3 drafts", "to /Projects/v1.3 drafts", ""},
           Case{"/Projects/README", "README", "LICENSE", "to /Projects/LICENSE", ""},
           Case{"/Projects/budget.docx", "budget", "../x", "to " + refused,
                "File names can not contain any of the following characters /: *? “<> | ”"},
           Case{"/Projects/budget.docx", "budget", "..", "to " + refused, "The file or folder name can't begin with ."},
           Case{"/Projects/budget.docx", "budget", "   ", "to " + refused, "Please enter the file name"},
       }) {
    SCOPED_TRACE(c.typed);
    QKHUDHelper::resetToastRecordForTesting();
    // The folder has three entries throughout, as a rename neither adds nor removes one.
    ASSERT_TRUE(listed(*screen, 3));
    const long row = rowOf(*screen, c.path);
    ASSERT_GE(row, 0);
    ASSERT_TRUE(qktest::tap(rowCell(*screen, row)->moreButton()));
    ASSERT_TRUE(qktest::pumpUntil([&] { return screen->moreActionSheet()->isShown(); }));
    ASSERT_TRUE(screen->moreActionSheet()->collectionView()->selectItemByTouch({0, 0}));
    ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
    auto alert = qktest::presentedAlertController();
    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_EQ(alert->textFields()[0]->text(), c.offered);
    EXPECT_EQ(alert->textFields()[0]->placeholder(), QKUnity::getLocalizedString(std::string("Please enter the file name")));
    EXPECT_TRUE(qktest::pumpUntil([&] { return alert->textFields()[0]->isEditing(); }))
        << "the field takes the typing at once";
    // Replaces the offered name whole, as a user does who types over it.
    alert->textFields()[0]->setText(c.typed);
    ASSERT_TRUE(qktest::chooseAlertAction(1));  // determine
    // Until the rename is recorded the last entry is the "sheet" call, so the wait is for one that
    // begins with the old path.
    ASSERT_TRUE(qktest::pumpUntil([&] { return editionCalls().back().starts_with("rename " + c.path); }));
    EXPECT_EQ(editionCalls().back(), "rename " + c.path + " " + c.call);
    EXPECT_EQ(lastToast(), c.toast.empty() ? "" : QKUnity::getLocalizedString(c.toast));
    if (c.toast.empty()) {
      // Drops the leading "to " and keeps the new path: "to /Projects/LICENSE" gives
      // /Projects/LICENSE.
      const std::string renamed = c.call.substr(3);
      // The next case looks its row up in the list, so the listing after this rename has to arrive
      // first.
      ASSERT_TRUE(qktest::pumpUntil([&] { return rowOf(*screen, renamed) >= 0; })) << "listed again";
    }
  }
  EXPECT_TRUE(server().state("files").contains("/Projects/budget.docx"));
  EXPECT_FALSE(server().state("files").contains("/x"));
}

TEST_P(QKFilesViewControllerTest, RenameIsRefusedForLockedEntriesAndWithoutTheRight) {
  auto screen = showFolder("/", "1");
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->state() == 3 && rowOf(*screen, "/readonly.txt") >= 0; }));
  // A copy, so the lock is not set on the row that the screen shows. The file has full rights,
  // which leaves the lock as the one reason to refuse.
  auto locked = screen->fileModels()[static_cast<size_t>(rowOf(*screen, "/notes.txt"))]->qk_copy();
  locked->lock_uid = Json(42);
  struct Case {
    std::shared_ptr<QKFileListModel> file;
    const char* toast;
  };
  for (const Case& c : {Case{locked, "The file has been locked"},
                        Case{screen->fileModels()[static_cast<size_t>(rowOf(*screen, "/readonly.txt"))],
                             "You do not have permission to rename"}}) {
    SCOPED_TRACE(c.toast);
    // Called directly, past the sheet. The refusal has to come from the screen itself, before the
    // field for the name appears.
    screen->_renameFileModel(c.file);
    EXPECT_EQ(lastToast(), QKUnity::getLocalizedString(std::string(c.toast)));
    EXPECT_EQ(qktest::presentedAlertController(), nullptr);
  }
}

TEST_P(QKFilesViewControllerTest, TheSwipeButtonSharesOnlyWithTheLinkRight) {
  auto screen = showFolder("/", "1");
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->state() == 3 && rowOf(*screen, "/readonly.txt") >= 0; }));
  auto& table = *screen->selectableTableView();
  // Asks the screen for the row's buttons and reports a tap on the first, without a swipe. The
  // button is the same with and without the right; the right is checked when it is tapped.
  auto swipeShare = [&](const char* filePath) {
    const auto path = platform::NSIndexPath::indexPathForRow(rowOf(*screen, filePath), 0);
    auto cell = rowCell(*screen, path.row);
    ASSERT_TRUE(cell);
    auto buttons = screen->tableViewSwipeButtonsForCell(table, *cell, path);
    ASSERT_TRUE(buttons && buttons->size() == 1u);
    EXPECT_EQ(buttons->front()->titleForState(platform::UIControlStateNormal),
              QKUnity::getLocalizedString(std::string("share it")));
    screen->tableViewDidTapedSwipeButtonWithIndex(table, 0, *cell, path);
  };
  // Without the right the user is told so and nothing is asked.
  server().clearRequests();
  // Besides the message, no request for this file's links may go out.
  swipeShare("/readonly.txt");
  const std::string refused = QKUnity::getLocalizedString(std::string("You do not have permission to share."));
  EXPECT_TRUE(qktest::pumpUntil([&] { return lastToast() == refused; })) << lastToast();
  EXPECT_TRUE(server().requestsTo("/v2/delivery/get/datahalvex/readonly.txt").empty());
  // With it the file goes to the link service, which asks for its links
  // first; where no link service is linked in, the user is told that.
  swipeShare("/notes.txt");
  // Whether the service exists depends on what is linked into the test program, so the test asks
  // and checks the outcome that fits.
  const bool linkService =
      QKMediator::sharedInstance().service<QKDeliveryServiceProtocol>() != nullptr;
  if (linkService) {
    EXPECT_TRUE(qktest::pumpUntil(
        [&] { return !server().requestsTo("/v2/delivery/get/datahalvex/notes.txt").empty(); }));
  } else {
    const std::string unavailable = QKUnity::getLocalizedString(std::string(QKFilesViewController::kUnavailableKey));
    EXPECT_TRUE(qktest::pumpUntil([&] { return lastToast() == unavailable; })) << lastToast();
  }
}

TEST_P(QKFilesViewControllerTest, TheSortMenuChangesTheStoredOrderAndListsAgain) {
  auto screen = showFolder("/Pages49", "pg49");
  ASSERT_TRUE(listed(*screen, 49));
  screen->sortButtonTaped();
  auto& menu = *screen->sortMenu();
  // The order is name, time, size; the choice below passes index 2 for the size.
  auto items = screen->menuItemsForPopoverMenuController(menu);
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[0]->title, QKUnity::getLocalizedString(std::string("Sort by Name")));
  EXPECT_EQ(items[1]->title, QKUnity::getLocalizedString(std::string("Chronological")));
  EXPECT_EQ(items[2]->title, QKUnity::getLocalizedString(std::string("Sort by Size")));
  EXPECT_EQ(items[0]->icon, platform::UIImage::imageNamed("upsort")) << "by name, ascending now";
  EXPECT_EQ(items[1]->icon, platform::UIImage::imageNamed("Nosort"));
  // Under the sort button, over the dimmed list.
  qktest::pumpUntilIdle();
  window_->layoutIfNeeded();
  // Writes a picture to look at. std::nullopt stands for success, so a failure prints its reason.
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/files-sort-menu.png"), std::nullopt);
  ASSERT_TRUE(menu.presentingViewController());
  auto panel = menu.tableView()->superview();
  ASSERT_TRUE(panel);
  auto sortButton = screen->navigationItem()->rightBarButtonItems().size() > 1
                        ? screen->navigationItem()->rightBarButtonItems()[1]->customView()
                        : nullptr;
  // The place is compared where the button has a view of its own; the panel has to begin at or
  // below its lower edge.
  if (sortButton) {
    auto anchor = sortButton->convertRectToView(sortButton->bounds(), window_.get());
    auto placed = panel->convertRectToView(panel->bounds(), window_.get());
    EXPECT_GE(placed.minY(), anchor.maxY());
    EXPECT_LT(placed.width(), window_->bounds().width()) << "a panel, not the whole window";
  }
  server().clearRequests();
  // Reports the choice directly, as the menu does when it has closed after a touch.
  screen->popoverMenuControllerDidDismissedWithSelectMenuItem(menu, items[2], 2);
  ASSERT_TRUE(listed(*screen, 49));
  ASSERT_FALSE(server().requests().empty());
  EXPECT_EQ(server().requests().back().parameter("orderby"), "size");
  EXPECT_EQ(server().requests().back().parameter("sort"), "desc") << "a newly chosen order starts descending";
  // By size, descending, the largest comes first: f048.txt with its 48 bytes.
  EXPECT_EQ(screen->fileModels().front()->filePath, "/Pages49/f048.txt");
}

TEST_P(QKFilesViewControllerTest, TheListingAsAPersonSeesIt) {
  server().updateState("files", [](Json& files) {
    files["/Demo"] = dir("demo", "ent");
    files["/Demo/Contracts"] = dir("dc", "ent");
    files["/Demo/Designs"] = dir("dd", "ent");
    files["/Demo/report.pdf"] = file("d1", 2621440, "2024-05-12T09:15:00+0000", 3);
    files["/Demo/slides.pptx"] = file("d2", 5242880, "2024-01-15T14:05:00+0000", 2);
    files["/Demo/budget.xlsx"] = file("d3", 18432, "2024-04-02T11:00:00+0000");
    files["/Demo/notes.txt"] = file("d4", 512, "2024-02-20T08:45:00+0000");
    files["/Demo/archive.zip"] = file("d5", 1048576, "2023-12-31T23:59:00+0000");
    files["/Demo/a very long name of a contract that keeps going and going until the row is three lines high.docx"] =
        file("d6", 73728, "2024-06-01T10:00:00+0000");
    return Json();
  });
  auto screen = showFolder("/Demo", "demo");
  // Two folders and six files.
  ASSERT_TRUE(listed(*screen, 8));
  window_->layoutIfNeeded();
  // What a row should show. Sizes come from the bytes above: 2621440 / 1048576 = 2.5 gives
  // "2.5MB", while 1048576 itself still reads "1024.0KB" and 512 bytes read "1KB". Revision 1
  // shows no version.
  struct Row {
    std::string path;
    std::string time;
    std::string size;     // "" hidden
    std::string version;  // "" hidden
  };
  // Each file shows the time the server keeps for it; the folder, given
  // none, the server's own.
  for (const Row& r : {Row{"/Demo/Contracts", "2024-01-01 00:00:00", "", ""},
                       Row{"/Demo/archive.zip", "2023-12-31 23:59", "1024.0KB", ""},
                       Row{"/Demo/notes.txt", "2024-02-20 08:45", "1KB", ""},
                       Row{"/Demo/report.pdf", "2024-05-12 09:15", "2.5MB", "v3"},
                       Row{"/Demo/slides.pptx", "2024-01-15 14:05", "5.0MB", "v2"}}) {
    SCOPED_TRACE(r.path);
    auto cell = rowCell(*screen, rowOf(*screen, r.path));
    ASSERT_TRUE(cell);
    // Cuts off the six characters of "/Demo/", as a row shows the name without its folder.
    EXPECT_EQ(cell->nameLabel()->attributedText()->string(), r.path.substr(6));
    EXPECT_EQ(cell->createDateLabel()->text(), r.time);
    EXPECT_EQ(cell->sizeLabel()->isHidden(), r.size.empty());
    if (!r.size.empty()) EXPECT_EQ(cell->sizeLabel()->text(), r.size);
    EXPECT_EQ(cell->versionLabel()->isHidden(), r.version.empty());
    if (!r.version.empty()) EXPECT_EQ(cell->versionLabel()->text(), r.version);
    // The labels stand in a chain: the size begins 15 points after the end of the time, and the
    // version comes somewhere after the size.
    const double afterTime = cell->createDateLabel()->frame().maxX() + 15;
    if (!r.size.empty()) EXPECT_DOUBLE_EQ(cell->sizeLabel()->frame().minX(), afterTime);
    if (!r.version.empty()) EXPECT_GT(cell->versionLabel()->frame().minX(), cell->sizeLabel()->frame().maxX());
    EXPECT_FALSE(cell->moreButton()->isHidden());
  }
  auto tall = rowCell(*screen, rowOf(*screen, "/Demo/a very long name of a contract that keeps going and going "
                                               "until the row is three lines high.docx"));
  ASSERT_TRUE(tall);
  // 64 is the height of a row whose name needs no further lines.
  EXPECT_GT(tall->frame().height(), 64) << "a long name takes more lines";
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/files-listing.png"), std::nullopt);
}

// A picture's row shows the server's thumbnail of it, other files the icon
// of their kind; the thumbnail's address carries the session's CSRF text.
TEST_P(QKFilesViewControllerTest, APicturesRowShowsItsThumbnailFromTheServer) {
  server().updateState("files", [](Json& files) {
    files["/Pictures"] = dir("pics", "ent");
    return Json();
  });
  // The picture is 64 by 48 points of colour, and the test knows it again by that size.
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Pictures/harbour.png", qktest::refDemoPNG(64, 48, 0x1E88E5, 0x80DEEA)));
  ASSERT_TRUE(qktest::refStoreFile(server(), "/Pictures/notes.txt", "notes"));
  // The files were stored by content alone, so the space and the rights are filled in afterwards,
  // before the folder is listed.
  server().updateState("files", [](Json& files) {
    for (const char* path : {"/Pictures/harbour.png", "/Pictures/notes.txt"}) {
      files[path]["path_type"] = "ent";
      files[path]["access_mode"] = kAllRights;
    }
    return Json();
  });
  // The session's cookie, as a sign-in keeps it for the image loader.
  QKShareCookie::addShareCookieWithCookieKeyValues(Json{{"X-VANTOR-SESS-ID", session_.id}});
  auto screen = showFolder("/Pictures", "pics");
  ASSERT_TRUE(listed(*screen, 2));
  window_->layoutIfNeeded();
  auto picture = rowCell(*screen, rowOf(*screen, "/Pictures/harbour.png"));
  ASSERT_TRUE(picture);
  // The icon comes first and the thumbnail replaces it when it has loaded. An image may be absent
  // on the way, so each step is checked before its size is read.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    window_->layoutIfNeeded();
    auto image = picture->iconImageView()->image();
    return image && image->cgImage() && image->cgImage()->width() == 64 && image->cgImage()->height() == 48;
  })) << "the thumbnail, not the placeholder";
  auto asked = server().requestsTo("/v2/preview_router");
  ASSERT_FALSE(asked.empty());
  EXPECT_EQ(asked.back().parameter("type"), "pic");
  EXPECT_EQ(asked.back().parameter("preview_agent"), "thumb");
  auto text = rowCell(*screen, rowOf(*screen, "/Pictures/notes.txt"));
  ASSERT_TRUE(text && text->iconImageView()->image());
  EXPECT_NE(text->iconImageView()->image()->cgImage()->width(), 64u) << "a text file keeps its icon";
  // "asked" is the list as it stood once the picture had arrived; an unchanged count means that
  // the text file caused no request.
  EXPECT_EQ(server().requestsTo("/v2/preview_router").size(), asked.size()) << "nothing asked for it";
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/files-thumbnails.png"), std::nullopt);
  // Takes the session's cookie away again, so a later test starts without it.
  QKShareCookie::cleanShareCookies();
}

// A row checked in selection mode is highlighted from edge to edge, at each
// window size the app is shown at, as a person taps it through the window.
TEST_P(QKFilesViewControllerTest, ACheckedRowIsHighlightedAcrossTheWholeWindow) {
  // Presses and releases at the middle of the view in window coordinates, so the touch has to find
  // its way to the view and is stopped by anything lying over it.
  auto tapThroughWindow = [&](const platform::UIView& view) {
    const auto frame = view.convertRectToView(view.bounds(), window_.get());
    platform::UIInputRouter router;
    router.press({frame.midX(), frame.midY()});
    router.release({frame.midX(), frame.midY()});
    qktest::pumpUntilIdle();
    window_->layoutIfNeeded();
  };
  // The highlight's grey, and the page's white (ARGB).
  auto colourAt = [](const platform::CGImage& image, double x, double y) {
    // Keeps the colour and drops the opacity: 0xFFF8F8F8 becomes 0xF8F8F8.
    return image.pixelAt(static_cast<int>(x), static_cast<int>(y)) & 0xFFFFFF;
  };
  for (const auto& profile : platform::deviceProfiles()) {
    SCOPED_TRACE(profile.name);
    platform::applyDeviceProfile(profile);
    // The window takes the profile's size before the screen is made, so the rows are laid out for
    // that width from the start.
    window_->setFrame({0, 0, profile.size.width, profile.size.height});
    auto root = showFolder("/", "1");
    ASSERT_TRUE(qktest::pumpUntil([&] { return root->state() == 3 && rowOf(*root, "/notes.txt") >= 0; }));
    window_->layoutIfNeeded();
    tapThroughWindow(*root->editButton()->customView());
    ASSERT_TRUE(root->isEditing());
    // The column of check boxes slides in, and the row is tapped once it rests at x 0. Each round
    // looks the cell up again, as the table may hand out another one.
    ASSERT_TRUE(qktest::pumpUntil([&] {
      window_->layoutIfNeeded();
      auto cell = rowCell(*root, rowOf(*root, "/notes.txt"));
      return cell && cell->checkBoxContainer()->frame().minX() == 0;
    })) << "the check column slid in";
    auto checked = rowCell(*root, rowOf(*root, "/notes.txt"));
    tapThroughWindow(*checked);
    ASSERT_TRUE(checked->isChecked());
    const long row = rowOf(*root, "/notes.txt");
    // The row above, or the one below when the checked row is the first.
    auto other = rowCell(*root, row > 0 ? row - 1 : row + 1);  // its neighbour
    ASSERT_TRUE(other && !other->isChecked());
    // At scale 1 a pixel is a point, so window coordinates can be used as pixel positions.
    auto picture = platform::snapshotView(*window_, 1);
    ASSERT_TRUE(picture && picture->cgImage());
    const auto& image = *picture->cgImage();
    // A line of the row above its name and check box: nothing but the row's background.
    const auto band = [&](const platform::UIView& cell) { return cell.convertRectToView(cell.bounds(), window_.get()).minY() + 4; };
    size_t highlighted = 0;
    // Samples each point across the window, so a strip left white at either edge lowers the count;
    // at a width of 375 all 375 must be grey. The neighbour must be white at the same places.
    for (double x = 0; x < profile.size.width; x += 1) {
      if (colourAt(image, x, band(*checked)) == 0xF8F8F8) ++highlighted;
      EXPECT_EQ(colourAt(image, x, band(*other)), 0xFFFFFFu) << "an unchecked row at x " << x;
    }
    EXPECT_EQ(highlighted, static_cast<size_t>(profile.size.width)) << "the checked row's highlight";
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/files-checked-" + profile.name + ".png"),
              std::nullopt);
    // Ends selection mode before the next size starts with a new screen.
    root->cancelButtonItem()->sendAction();
  }
  // The profile applies to the whole process, so the phone is set again for the tests that follow.
  platform::applyDeviceProfile(*platform::deviceProfileNamed("phone"));
}

// Dragged up, the list shows only below its header: between the large-title
// bar and the strip nothing of its rows or its search field is drawn.
TEST_P(QKFilesViewControllerTest, TheRootsListIsNotDrawnOverItsHeader) {
  auto root = showRoot();
  ASSERT_TRUE(qktest::pumpUntil([&] { return root->state() == 3 && rowOf(*root, "/report.pdf") >= 0; }));
  window_->layoutIfNeeded();
  auto& table = *root->tableView();
  // Moves the content up by 90 points, which brings the first rows and the search field behind the
  // header.
  table.setContentOffset({0, table.contentOffset().y + 90});
  window_->layoutIfNeeded();
  auto picture = platform::snapshotView(*window_, 1);
  ASSERT_TRUE(picture && picture->cgImage());
  const auto bar = navigation_->navigationBar()->convertRectToView(navigation_->navigationBar()->bounds(), window_.get());
  const auto strip = root->segmentedControl()->convertRectToView(root->segmentedControl()->bounds(), window_.get());
  // There must be a gap between the two, or the loop below would look at no pixels and pass.
  ASSERT_LT(bar.maxY(), strip.minY());
  size_t drawn = 0;
  // Goes over the gap point by point across the window; anything that is not white counts as drawn
  // by the list.
  for (int y = static_cast<int>(bar.maxY()); y < static_cast<int>(strip.minY()); ++y)
    for (int x = 0; x < static_cast<int>(window_->bounds().width()); ++x)
      if ((picture->cgImage()->pixelAt(x, y) & 0xFFFFFF) != 0xFFFFFF) ++drawn;
  EXPECT_EQ(drawn, 0u) << "pixels of the list between the bar and the strip";
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/files-root-dragged.png"), std::nullopt);
}

TEST_P(QKFilesViewControllerTest, TheRootWithItsSpacesAndSelectionModeAsAPersonSeesThem) {
  auto root = showRoot();
  ASSERT_TRUE(qktest::pumpUntil([&] { return root->state() == 3 && rowOf(*root, "/report.pdf") >= 0; }));
  window_->layoutIfNeeded();
  const auto& strip = root->segmentedControl();
  ASSERT_EQ(strip->titles().size(), spaces().size());
  EXPECT_TRUE(strip->isEnable());
  EXPECT_EQ(strip->selectedIndex(), 0);
  EXPECT_DOUBLE_EQ(strip->frame().height(), 44);
  EXPECT_DOUBLE_EQ(strip->frame().minY(), root->navigationBarHeiht() + 20) << "below the large title";
  EXPECT_DOUBLE_EQ(root->headerView()->frame().height(), 112);
  EXPECT_DOUBLE_EQ(root->searchButton()->frame().minY(), 56) << "below the strip";
  EXPECT_EQ(root->navigationItem()->title(), QKUnity::getLocalizedString(std::string("file")));
  EXPECT_EQ(root->navigationItem()->leftBarButtonItems(),
            std::vector<std::shared_ptr<platform::UIBarButtonItem>>{root->mineButtonItem()});
  const auto& table = *root->tableView();
  // The bar is 96 high on the root and starts 20 from the top, so this is 116.
  const double barBottom = root->navigationBarHeiht() + 20;
  EXPECT_DOUBLE_EQ(table.contentInset().top, barBottom) << "the rows start below the large title";
  // An offset of minus the top inset shows the content from its very start, so the first row
  // touches the bar's lower edge.
  EXPECT_DOUBLE_EQ(table.contentOffset().y, -barBottom);
  EXPECT_DOUBLE_EQ(strip->scrollView()->contentOffset().x, 0) << "the first space's title in view";
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/files-root.png"), std::nullopt);

  // The frame ends at 20 + 44 = 64. Strip, inset and offset all have to move there together, or
  // the rows would part from the bar.
  root->qk_largeNavigationBarFrameChangedWithFrame({0, 20, 375, 44});
  EXPECT_DOUBLE_EQ(strip->frame().minY(), 64) << "the strip follows the shrunk bar";
  EXPECT_DOUBLE_EQ(table.contentInset().top, 64);
  EXPECT_DOUBLE_EQ(table.contentOffset().y, -64);
  // A pull while the bar changes: the pull keeps its share of the inset and
  // gives it back when the first page has come.
  auto header = table.refreshHeader();
  header->beginRefreshing();
  // While it runs, the header adds its own height to the inset of 64.
  ASSERT_TRUE(qktest::pumpUntil([&] { return table.contentInset().top == 64 + header->frame().height(); }));
  // Back to the tall bar in the middle of the pull: 20 + 96 = 116. The inset has to take the new
  // base and keep the header's share on top of it.
  root->qk_largeNavigationBarFrameChangedWithFrame({0, 20, 375, 96});
  EXPECT_DOUBLE_EQ(table.contentInset().top, barBottom + header->frame().height());
  // When the pull ends, its share must be taken off the new base; returning to the inset from
  // before the pull would leave 64.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !header->isRefreshing() && table.contentInset().top == barBottom; }));

  root->editButtonTaped();
  for (const char* path : {"/report.pdf", "/notes.txt"})
    ASSERT_TRUE(qktest::tapRow(*root->tableView(), platform::NSIndexPath::indexPathForRow(rowOf(*root, path), 0)));
  window_->layoutIfNeeded();
  EXPECT_EQ(root->_selectedModels().size(), 2u);
  EXPECT_TRUE(rowCell(*root, rowOf(*root, "/notes.txt"))->isChecked());
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/files-selecting.png"), std::nullopt);
}

// The screen tests run for the private edition; the row tests below choose an edition for
// themselves.
INSTANTIATE_TEST_SUITE_P(Editions, QKFilesViewControllerTest, testing::Values(RefEdition::Private),
                         qktest::editionTestName);

// The row ----------------------------------------------------------------------------------------

std::shared_ptr<QKFileListModel> rowRecord(const std::string& path, bool isDir) {
  // A record as the row tests need it, with no server behind it: full rights, 2048 bytes for a
  // file and no size for a folder. fileName holds the whole path, as in showFolder.
  auto model = std::make_shared<QKFileListModel>();
  model->fileName = path;
  model->filePath = path;
  model->isDir = isDir;
  model->pathType = "ent";
  model->access_mode = Json(kAllRights);
  model->fileSize = isDir ? "" : "2048";
  model->createTime = "2024-03-01T16:30:00+0000";
  return model;
}

// Each case starts from the same plain file and changes one thing, so the marks that differ come
// from that change and the edition.
TEST(QKFileListTableViewCellTest, ShowsSizeVersionAndMarksByEditionAndChainsThemBehindTheTime) {
  struct Case {
    const char* name;
    const char* edition;
    // Applied to the record before the cell sees it, since the cell takes its marks over in
    // updateCellWithObj.
    std::function<void(QKFileListModel&)> change;
    bool sizeShown;
    std::string version;
    bool lockShown;
    std::string lockImage;
    double alpha;  // of the name
    bool moreShown;
  };
  const Case cases[] = {
      {"folder", "VersionPrivate", [](QKFileListModel& m) { m.isDir = true; }, false, "", false, "icon_lock", 1.0, true},
      {"revision 1", "VersionPrivate", [](QKFileListModel& m) { m.rev_index = 1; }, true, "", false, "icon_lock", 1.0, true},
      {"revision 2", "VersionPrivate", [](QKFileListModel& m) { m.rev_index = 2; }, true, "v2", false, "icon_lock", 1.0, true},
      {"locked", "VersionPrivate", [](QKFileListModel& m) { m.lock_uid = Json("u1"); }, true, "", true, "icon_lock", 1.0, true},
      {"no rights", "VersionPrivate", [](QKFileListModel& m) { m.access_mode = Json(0); }, false, "", false, "icon_lock", 0.4, true},
      {"docs lock", "VersionPublic", [](QKFileListModel& m) { m.has_docs_lock = std::string("true"); }, true, "", true,
       "editing_online", 1.0, true},
      {"lock owner", "VersionPublic", [](QKFileListModel& m) { m.lock_uid = Json("u1"); }, true, "", true, "icon_lock", 1.0, true},
      {"deleted", "VersionPublic", [](QKFileListModel& m) { m.is_deleted = Json(true); }, false, "", false, "icon_lock", 1.0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Holds for one round and must exist before the cell is made, so that the cell is built and
    // filled in the edition of its case.
    qktest::EditionScope edition{std::string(c.edition)};
    auto model = rowRecord("/docs/report.pdf", false);
    c.change(*model);
    auto cell = std::make_shared<QKFileListTableViewCell>(qktest::processUser());
    cell->setFrame({0, 0, 375, 64});
    cell->updateCellWithObj(model);
    cell->layoutIfNeeded();
    EXPECT_EQ(cell->fileModel(), model);
    EXPECT_EQ(cell->sizeLabel()->isHidden(), !c.sizeShown);
    EXPECT_EQ(cell->versionLabel()->isHidden(), c.version.empty());
    // A hidden version label has an empty text too, so no old number stays in a cell that is used
    // again.
    EXPECT_EQ(cell->versionLabel()->text(), c.version);
    EXPECT_EQ(cell->lockImageView()->isHidden(), !c.lockShown);
    // Checked for hidden marks as well: the icon is the plain lock unless a document lock asks for
    // the other.
    EXPECT_EQ(cell->lockImageView()->image(), platform::UIImage::imageNamed(c.lockImage));
    EXPECT_EQ(cell->moreButton()->isHidden(), !c.moreShown);
    EXPECT_TRUE(cell->sharePersonLabel()->isHidden());
    // The editions fade different views: the private one the name alone, the public one the whole
    // content of the row.
    const double alpha = std::string(c.edition) == "VersionPrivate" ? cell->nameLabel()->alpha()
                                                                      : cell->customContentView()->alpha();
    // A deleted entry fades to 0.6, whatever the table says for its name.
    const double expected = std::string(c.name) == "deleted" ? 0.6 : c.alpha;
    EXPECT_DOUBLE_EQ(alpha, expected);
    // The first visible item sits 15 points behind the time.
    const double afterTime = cell->createDateLabel()->frame().maxX() + 15;
    // The size comes before the version and the version before the lock; the first of them that is
    // shown takes the place after the time.
    if (c.sizeShown) {
      EXPECT_DOUBLE_EQ(cell->sizeLabel()->frame().minX(), afterTime);
    } else if (!c.version.empty()) {
      EXPECT_DOUBLE_EQ(cell->versionLabel()->frame().minX(), afterTime);
    } else if (c.lockShown) {
      EXPECT_DOUBLE_EQ(cell->lockImageView()->frame().minX(), afterTime);
    }
  }
}

TEST(QKFileListTableViewCellTest, HeightIsMeasuredOncePerRecordAndNeverBelowSixtyFour) {
  qktest::EditionScope edition{std::string("VersionPrivate")};
  // Null and an object that is no file record both give 0 instead of the minimum of 64.
  EXPECT_EQ(QKFileListTableViewCell::heightForCellWithObj(nullptr), 0);
  EXPECT_EQ(QKFileListTableViewCell::heightForCellWithObj(std::make_shared<QKSpaceNode>()), 0);
  auto empty = rowRecord("", false);
  EXPECT_EQ(QKFileListTableViewCell::heightForCellWithObj(empty), 64);
  // A name of 400 letters needs far more lines than a row allows, so this measures the limit.
  auto longName = rowRecord("/" + std::string(400, 'n') + ".pdf", false);
  const double tall = QKFileListTableViewCell::heightForCellWithObj(longName);
  EXPECT_GT(tall, 64);
  // The bound is 47 + 84 = 131, which the row must stay below however long the name is.
  EXPECT_LT(tall, 47 + 4 * 21.0) << "at most three lines";
  // Cached on the record: a changed name is not measured again, a new
  // record is.
  longName->fileName = "/a.pdf";
  // The name is short by now, yet the old height comes back. Whoever changes a name needs a new
  // record for the row to be measured again.
  EXPECT_EQ(QKFileListTableViewCell::heightForCellWithObj(longName), tall);
  const double oneLine = QKFileListTableViewCell::heightForCellWithObj(rowRecord("/a.pdf", false));
  EXPECT_LT(oneLine, tall);
  EXPECT_GE(oneLine, 64);
}

TEST(QKFileListTableViewCellTest, AnythingButARecordLeavesTheRowAndTheMoreButtonReportsItsTap) {
  qktest::EditionScope edition{std::string("VersionPublic")};
  auto cell = std::make_shared<QKFileListTableViewCell>(qktest::processUser());
  auto model = rowRecord("/docs/a.pdf", false);
  cell->updateCellWithObj(model);
  // An object of another type and then null: both are ignored, and the cell keeps the record it
  // had.
  cell->updateCellWithObj(std::make_shared<QKSpaceNode>());
  cell->updateCellWithObj(nullptr);
  EXPECT_EQ(cell->fileModel(), model);
  EXPECT_EQ(cell->reuseIdentifier(), "QKFileListTableViewCellReuseIdentifier");
  EXPECT_EQ(QKFileListTableViewCell::marginLeftOfLine(), 65);
  int taps = 0;
  // A tap before a block is set must do no harm; it still counts as taken by the button.
  EXPECT_TRUE(qktest::tap(cell->moreButton())) << "no block: nothing happens";
  cell->setMoreButtonTapedBlock([&](platform::UIButton&) { ++taps; });
  EXPECT_TRUE(qktest::tap(cell->moreButton()));
  // One and not two: the tap from before the block was set is not made up for.
  EXPECT_EQ(taps, 1);
  // The public edition's more button rests while rows are being selected.
  cell->setSelecting(true);
  // The button is read after a layout, so the check does not depend on whether the cell applies
  // the change at once or while laying out.
  cell->layoutIfNeeded();
  EXPECT_FALSE(cell->moreButton()->isEnabled());
  cell->setSelecting(false);
  cell->layoutIfNeeded();
  EXPECT_TRUE(cell->moreButton()->isEnabled());
}

// A right click does what the more button does, while the button shows
// and may be pressed; else the row leaves it (the list beneath may take it).
TEST(QKFileListTableViewCellTest, ARightClickOnTheRowIsAPressOfItsMoreButton) {
  qktest::EditionScope edition{std::string("VersionPublic")};
  auto cell = std::make_shared<QKFileListTableViewCell>(qktest::processUser());
  cell->updateCellWithObj(rowRecord("/docs/a.pdf", false));
  cell->layoutIfNeeded();
  // False tells the caller that the row did not take the click, so it may go on to the view
  // beneath.
  EXPECT_FALSE(cell->performSecondaryClick()) << "no block";
  int taps = 0;
  cell->setMoreButtonTapedBlock([&](platform::UIButton&) { ++taps; });
  EXPECT_TRUE(cell->performSecondaryClick());
  EXPECT_EQ(taps, 1);
  cell->setSelecting(true);
  cell->layoutIfNeeded();
  EXPECT_FALSE(cell->performSecondaryClick()) << "the button rests while rows are selected";
  cell->setSelecting(false);
  cell->layoutIfNeeded();
  // Hidden after the button is enabled again, so that its being hidden is the one reason for the
  // refusal.
  cell->moreButton()->setHidden(true);
  EXPECT_FALSE(cell->performSecondaryClick()) << "no button shown";
  // The refused clicks have not reached the block.
  EXPECT_EQ(taps, 1);
}

// Paths of a rename --------------------------------------------------------------------------------

TEST(QKFilesViewControllerRenameTest, TheNewPathKeepsAFilesExtensionAndAFoldersWholeName) {
  // From the old path come the name the field offers and, with the typed one, the new path.
  struct Case {
    std::string old;
    bool isDir;
    std::string offered;
    std::string typed;
    std::string path;
  };
  // The last dot splits a file's name, so report.final.pdf offers "report.final", and "summary"
  // gives /a/summary.pdf. A dot at the very start or end is part of the name, and a folder's name
  // is taken whole.
  for (const Case& c : {Case{"/a/report.final.pdf", false, "report.final", "summary", "/a/summary.pdf"},
                        Case{"/a/README", false, "README", "NOTES", "/a/NOTES"},
                        Case{"/a/.profile", false, ".profile", "profile", "/a/profile"},
                        Case{"/a/v1.2", true, "v1.2", "v1.3", "/a/v1.3"},
                        Case{"/a/trailing.", false, "trailing.", "x", "/a/x"}}) {
    SCOPED_TRACE(c.old);
    auto model = rowRecord(c.old, c.isDir);
    EXPECT_EQ(QKFilesViewController::editableNameOf(model), c.offered);
    EXPECT_EQ(QKFilesViewController::renamedPath("/a", model, c.typed), c.path);
  }
  // A parent of "/" must not double the slash: the result is /y.txt and not //y.txt.
  EXPECT_EQ(QKFilesViewController::renamedPath("/", rowRecord("/x.txt", false), "y"), "/y.txt");
}

TEST(QKFilesViewControllerRegistrationTest, TheTabFindsTheScreenAndSetsItsRootStyleByName) {
  // Made directly and not through the mediator, so this checks the screen itself and not the
  // double that SetUp binds.
  auto screen = std::make_shared<QKFilesViewController>(qktest::processUser());
  EXPECT_TRUE(platform::Runtime::conformsTo(screen, QKFilesViewControllerProtocol::kProtocolName));
  (void)platform::Runtime::send(screen, "setRootStyle:", platform::Arguments({platform::Value(true)}));
  // The style was set by sending the message by its name, as the tab does, which does not know the
  // class.
  EXPECT_TRUE(screen->isRootStyle());
  EXPECT_TRUE(qk_prefersLargeTitles(*screen));
  // Page 1 is the one to ask for next, as nothing has been listed yet.
  EXPECT_EQ(screen->pageIndex(), 1);
  // The layout tests add 20 to this height and so expect the rows of the root to start at 116.
  EXPECT_EQ(screen->navigationBarHeiht(), 96.0);
  EXPECT_EQ(screen->currentVersion(), "Default");
}

}  // namespace

using namespace files_view_controller_test;  // the doubles, registered below
