// The older folder list of both editions against the reference server,
// driven as a person would: opened for a folder or a space root, the space
// chosen, the list pulled up, a row's more button, the edit button and
// checked rows, the sort menu.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/gesture/QKGuestCardView.h"
#include "account/session/QKLoginModel.h"
#include "account/session/QKLoginUserState.h"
#include "app/config/server/QKServerConfigHelper.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorObject.h"
#include "commonuse/model/QKBookmarkRecordsNotice.h"
#include "files/browse/QKFileListTableViewCell.h"
#include "files/browse/QKFilesScreenTesting.h"
#include "files/browse/legacy/QKFileListViewController.h"
#include "files/browse/legacy/QKFileListViewControllerVersionPrivate.h"
#include "files/browse/legacy/QKFileListViewControllerVersionPublic.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFilePathText.h"
#include "files/model/QKSpaceNode.h"
#include "files/model/QKFileServiceProtocol.h"
#include "foundation/values/QKLocalizedString.h"
#include "foundation/values/QKURLHelper.h"
#include "messages/web/QKBaseWebViewHandler.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "server/api/QKNetWork.h"
#include "shell/QKSetting.h"
#include "testing/AlertTesting.h"
#include "testing/RunLoop.h"
#include "testing/ServiceBinding.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/previews/PreviewServiceDouble.h"
#include "transport/Entry.h"
#include "transport/ErrorInfo.h"
#include "transport/QKTypedResponses.h"
#include "ui/screens/QKHUDHelper.h"
#include "ui/screens/QKNavDropDownButton.h"

namespace file_list_view_controller_test {

using Json = nlohmann::json;
using Record = std::shared_ptr<QKFileListModel>;
using Texts = std::vector<std::string>;

// Expected titles are looked up by key instead of being written out, so a comparison does not
// depend on the wording the string table gives a key.
std::string text(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }

// The twelve lowest bits set, 4095 in decimal. Rows carry this as their access_mode unless a test
// narrows it, as the swipe button test does with 0x1.
constexpr int kEveryRight = 0xFFF;

// Three padded digits keep name order equal to number order: 7 gives f007.txt, which sorts before
// f010.txt. The longest int still fits, since eleven characters, the letter, the extension and the
// terminator need 17 of the 32 bytes.
std::string numbered(int i) {
  char name[32];
  std::snprintf(name, sizeof name, "f%03d.txt", i);
  return name;
}

// What the preview dispatch answers every request.
constexpr const char* kFileListRefusal = "This file cannot be opened here";

// A name bound to this adopts nothing: no service is there.
class FileListNoService : public QKMediatorObject {
  QK_OBJECT(FileListNoService)
};

// The web container: what the list asked of it.
class FileListWebPageDouble : public platform::UIViewController, public virtual QKWebViewControllerProtocol {
  QK_OBJECT(FileListWebPageDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  // Hands back what the list stored through the setter, so a test can take the address apart after
  // the push.
  std::shared_ptr<platform::NSURL> requestURL() const override { return url_; }
  void setRequestURL(std::shared_ptr<platform::NSURL> url) override { url_ = std::move(url); }
  long navBarStyle() const override { return style_; }
  void setNavBarStyle(long style) override { style_ = style; }
  void setNavBarTitle(std::optional<std::string>) override {}
  void setShareUserCookies(bool share) override { shareUserCookies = share; }
  void addHandler(const std::shared_ptr<QKBaseWebViewHandler>& handler) override { handlers.push_back(handler); }
  void popBack() override {}

  // Starts false, so a test that finds it true knows the list asked for the cookies.
  bool shareUserCookies = false;
  std::vector<std::shared_ptr<QKBaseWebViewHandler>> handlers;

 private:
  std::shared_ptr<platform::NSURL> url_;
  // Starts at a value that differs from the style the list is expected to set (1), so a page whose
  // style was left alone fails the check.
  long style_ = -1;
};

// The server's tree, keyed by full path. The row counts in the tests come from here: /Projects has
// four direct children, and so has the root (Projects, root.txt, Pages49 and Pages50), which is
// why both are awaited with listed(4). Adding an entry at either level changes those counts.
Json folderState() {
  Json files = {
      {"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kEveryRight}}},
      {"/Projects", {{"is_dir", true}, {"neid", "p1"}, {"access_mode", kEveryRight}, {"path_type", "ent"}}},
      {"/Projects/Reports", {{"is_dir", true}, {"neid", "r1"}, {"access_mode", kEveryRight}}},
      {"/Projects/bundle.zip", {{"neid", "z1"}, {"access_mode", kEveryRight}, {"bytes", 2048}}},
      {"/Projects/memo.docx",
       {{"neid", "m1"},
        {"access_mode", kEveryRight},
        {"bytes", 4096},
        {"rev_index", 3},
        {"is_bookmark", "1"},
        {"delivery_code", "abc"}}},
      {"/Projects/shared.txt", {{"neid", "s1"}, {"access_mode", kEveryRight}, {"bytes", 12}}},
      {"/root.txt", {{"neid", "t1"}, {"access_mode", kEveryRight}, {"bytes", 7}}},
  };
  // Two folders on either side of the page size of fifty: one a row short of a full page, the
  // other exactly full with nothing after it.
  for (int size : {49, 50}) {
    const std::string folder = "/Pages" + std::to_string(size);
    files[folder] = {{"is_dir", true}, {"neid", "pg" + std::to_string(size)},
                     {"access_mode", kEveryRight}, {"path_type", "ent"}};
    for (int i = 0; i < size; ++i) {
      // The folder path in front of the number keeps the ids of the two folders apart: file 7 is
      // /Pages497 in one and /Pages507 in the other. The size equals the number, so sizes differ
      // within a folder.
      files[folder + "/" + numbered(i)] = {{"neid", folder + std::to_string(i)},
                                           {"access_mode", kEveryRight}, {"bytes", i}};
    }
  }
  return files;
}

// The fixture runs each test against a fresh tree on the reference server and one screen held in
// screen_. The login state, role, sort order and space nodes it changes belong to shared objects
// that outlive a test, so SetUp brings them to a known start and does not count on what the
// previous test left.
class QKFileListViewControllerTest : public qktest::FacadeWireTest {

 protected:
  void SetUp() override {
    // The base goes first, because the lines below already need its server and login.
    FacadeWireTest::SetUp();
    // Kept before anything is changed, because tests overwrite both: the guest test changes the
    // login state, and others switch the role between user and admin. TearDown puts them back.
    savedLoginState_ = QKNetWork::shardstance()->session().loginState();
    savedRole_ = login().role;
    QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateUser);
    server().setState("files", folderState());
    // The private space menu reads the user by id, personal space on.
    server().setState("users_by_id", Json{{login().userId.value_or(""), server().options().demo.user}});
    server().setState("user_switches", Json{{"use_local_quota", true}});
    // Choosing the order already in force turns its direction round. If the first call ends in
    // descending order, the second call with the same 0 flips it, so a test starts from order 0
    // and not descending, whatever ran before.
    QKSettingsStore::shared().changeSortTypeWithOrderName(0);
    if (QKSettingsStore::shared().fileListSortType() == "desc")
      QKSettingsStore::shared().changeSortTypeWithOrderName(0);
    // With the personal space on, the loaded nodes include "self". The root tests count on at
    // least two spaces, with "self" in second place.
    QKServerConfigHelper::setSelfSpaceEnable(true);
    bool loaded = false;
    QKServerConfigHelper::loadNodesSortConfig([&] { loaded = true; });
    // The nodes arrive through a callback, so the run loop has to turn until it has run. A fatal
    // failure here also keeps the test body from running without any spaces.
    ASSERT_TRUE(qktest::pumpUntil([&] { return loaded; }));
    window_ = std::make_shared<platform::UIWindow>();
    window_->makeKeyAndVisible();
  }

  // The order matters. Selection mode is left while the screen is still in its window, the screen,
  // navigation controller and window are then let go, and the loop is drained before the shared
  // settings and the server beneath it go away.
  void TearDown() override {
    if (screen_ && screen_->isEditing()) screen_->cancelButtonTaped();
    screen_.reset();
    navigation_.reset();
    // The navigation controller holds the screen and the window holds the navigation controller,
    // so the earlier resets drop just the fixture's own references. The chain comes apart here.
    window_.reset();
    // Work still queued by the screen runs now, while the session and the server are as the test
    // left them, instead of spilling into the next test.
    qktest::pumpUntilIdle();
    QKServerConfigHelper::setSelfSpaceEnable(false);
    QKServerConfigHelper::clearSpaceNode();
    login().role = savedRole_;
    QKNetWork::shardstance()->session().setLoginState(savedLoginState_);
    FacadeWireTest::TearDown();
  }

  // A folder's record as a caller would hold it. The file name takes the full path, not the last
  // component, which matches the rows of a listing: rowOf has to cut the last component out of
  // theirs.
  static Record folderRecord(const std::string& path, const std::string& neid) {
    auto folder = std::make_shared<QKFileListModel>();
    folder->fileName = path;
    folder->filePath = path;
    folder->pathType = "ent";
    folder->isDir = true;
    folder->neid = neid;
    folder->access_mode = Json(kEveryRight);
    return folder;
  }

  // The screen the service lookup makes, set up as a caller would, pushed
  // and shown.
  void open(const Record& folder, bool spaceSwitchDisable = false) {
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed(QKFileServiceProtocol::kProtocolName),
        platform::Runtime::classNamed("QKFileService"));
    // The launch binds the edition it started with; the base class name
    // lets each test's edition pick its own subclass.
    QKMServiceManager::sharedManager().rebindServiceForTesting(
        platform::Runtime::protocolNamed("QKFileListViewControllerProtocol"),
        platform::Runtime::classNamed("QKFileListViewController"));
    // The lookup hands back a general service, so the cast checks that it is a folder list. The
    // pointer is null if nothing was made or the class is another one.
    screen_ = std::dynamic_pointer_cast<QKFileListViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKFileListViewControllerProtocol"));
    ASSERT_TRUE(screen_);
    // Folder and switch flag go in before the window takes the navigation controller, since that
    // is what brings the view up and starts the first listing. A null folder stands for the root
    // of a space.
    screen_->setCurrentFileModel(folder);
    screen_->setSpaceSwitchDisable(spaceSwitchDisable);
    navigation_ = std::make_shared<platform::UINavigationController>(screen_);
    window_->setRootViewController(navigation_);
    window_->layoutIfNeeded();
  }

  // Waits for the row count and for state 3 together. The count alone could be met by rows still
  // there from before a reload. A timeout gives false and not a failure, so callers wrap the call
  // in an assertion.
  bool listed(size_t rows) {
    const bool done = qktest::pumpUntil([&] {
      return screen_->fileModels().size() == rows && screen_->state() == 3;
    });
    // The cells of the new rows have to be laid out before a test can look them up or tap them.
    window_->layoutIfNeeded();
    return done;
  }

  // The usual start of a test: /Projects with its Reports folder and three files. On return the
  // first page is in and one listing has been sent.
  void openProjects() {
    open(folderRecord("/Projects", "p1"));
    ASSERT_TRUE(listed(4));
  }

  // What tells one listing request from another: the space it asked for and where its page starts.
  struct Listing {
    std::string pathType;
    std::string offset;
  };
  // The listings the server saw, in order.
  std::vector<Listing> listings() {
    std::vector<Listing> seen;
    for (const auto& request : server().requests()) {
      // Metadata requests that do not ask for a list are left out, so the size of the result is
      // the number of times a folder was listed since the requests were last cleared.
      if (request.path.starts_with("/v2/metadata") && request.parameter("list") == "true") {
        // A dash marks a parameter that was not sent, which keeps it apart from one sent empty.
        seen.push_back({request.parameter("path_type").value_or("-"),
                        request.parameter("offset").value_or("-")});
      }
    }
    return seen;
  }
  Texts offsets() {
    Texts seen;
    for (const auto& listing : listings()) seen.push_back(listing.offset);
    return seen;
  }

  // Rows are found by name because their place depends on the sort order. The match is on the last
  // component: /Projects/memo.docx answers to memo.docx. An unknown name records a failure and
  // gives -1, and the test carries on.
  long rowOf(const std::string& name) {
    const auto& rows = screen_->fileModels();
    for (size_t i = 0; i < rows.size(); ++i) {
      if (QKFilePathText::lastComponent(rows[i]->fileName.value_or("")) == name) return static_cast<long>(i);
    }
    ADD_FAILURE() << "no row " << name;
    return -1;
  }

  // Taps the more button of the row as a person would and waits for the sheet. The result is false
  // if the row has no cell, the button refuses the tap or the sheet does not come up in time. It
  // does not check which row a shown sheet belongs to, so an earlier sheet has to be dismissed
  // first.
  bool openSheet(const std::string& name) {
    auto table = screen_->selectableTableView();
    table->layoutIfNeeded();
    auto cell = std::dynamic_pointer_cast<QKFileListTableViewCell>(
        table->cellForRowAtIndexPath({0, rowOf(name)}));
    if (!cell || !qktest::tap(cell->moreButton())) return false;
    return qktest::pumpUntil([&] { return screen_->moreActionSheet()->isShown(); });
  }

  Texts sheetTitles() { return qkfilestest::sheetTitles(*screen_); }

  bool tapSheetItem(const char* key) { return qkfilestest::tapSheetItem(*screen_, text(key), pump); }
  // The button is found by its localised title in the alert now on screen. The test is for the
  // presence of an index, not its value, so a first button at 0 is chosen like any other, and a
  // missing title gives false.
  static bool chooseAlertButton(const char* key) {
    const auto index = qkfilestest::alertButtonIndex(qktest::presentedAlertController(), text(key));
    return index && qktest::chooseAlertAction(*index);
  }
  // A plain function with one argument, so it can be handed to the shared sheet helper, which does
  // the waiting with it.
  static bool pump(const std::function<bool()>& condition) { return qktest::pumpUntil(condition); }

  // Leaves a picture of the window in the test's temporary directory. The check is that writing it
  // reported no error; what the picture shows is not compared with anything.
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    const std::string path = ::testing::TempDir() + "/" + name + ".png";
    EXPECT_EQ(platform::writeViewPNG(*window_, path, 2), std::nullopt);
  }

  // Chooses the space of the root's switcher at that index, as a tap would.
  void chooseSpace(unsigned long index) {
    // The two editions switch spaces with different controls, a drop-down button and a segmented
    // one, so the class of the screen decides which is driven.
    if (auto privateList = std::dynamic_pointer_cast<QKFileListViewControllerVersionPrivate>(screen_)) {
      ASSERT_TRUE(privateList->dropDownButton()->setSelectedIndex(index));
    } else if (auto publicList = std::dynamic_pointer_cast<QKFileListViewControllerVersionPublic>(screen_)) {
      publicList->navSegmentControl()->setSelectedSegmentIndex(static_cast<long>(index), false);
    }
  }

  // In the switcher's own order, so ids[1] is the space that chooseSpace(1) picks. Nodes that were
  // never loaded give an empty list, and a node without an id an empty string.
  std::vector<std::string> spaceIds() {
    std::vector<std::string> ids;
    // value_or returns a vector of its own, so the loop does not depend on the temporary optional
    // it was called on.
    for (const auto& node :
         QKServerConfigHelper::spaceNodes().value_or(std::vector<std::shared_ptr<QKSpaceNode>>{})) {
      ids.push_back(node->spaceId.value_or(""));
    }
    return ids;
  }

  // The class takes the place of what the app binds to the protocol (and
  // its edition names) until the test ends.
  void bind(const std::string& protocol, const char* cls) {
    for (const char* edition : {"", "VersionPrivate", "VersionPublic"}) {
      const std::string name = protocol + edition;
      // Not each protocol exists under all three names. A name the runtime does not know is
      // skipped, so a caller need not know which of them are registered.
      auto bound = platform::Runtime::protocolNamed(name);
      if (!bound) continue;
      bindings_.bind(name, cls);
    }
  }

  // Null when the screen is not of the public edition. The tests that use the result without
  // checking it belong to the suite that runs in that edition alone.
  std::shared_ptr<QKFileListViewControllerVersionPublic> publicList() {
    return std::dynamic_pointer_cast<QKFileListViewControllerVersionPublic>(screen_);
  }

  // The rename prompt of the row, its field holding the typed name.
  std::shared_ptr<platform::UIAlertController> renamePrompt(const std::string& row) {
    // Any step that fails, from the row's sheet to the single text field, ends in null, so a
    // caller has one thing to assert before it reads the first field.
    if (!openSheet(row) || !tapSheetItem("Rename")) return nullptr;
    auto alert = qktest::presentedAlertController();
    if (!alert || alert->textFields().size() != 1) return nullptr;
    return alert;
  }

  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  // The screen opened last. A test that calls open again replaces it, along with the navigation
  // controller around it.
  std::shared_ptr<QKFileListViewController> screen_;

 private:
  // A member of the fixture, so it is destroyed after TearDown has run. The screen is let go while
  // the replaced services are still bound.
  qktest::ScopedRebindings bindings_;
  int64_t savedLoginState_ = 0;
  std::optional<std::string> savedRole_;
};

// The path /Projects shows up as the title Projects. Opening costs exactly one listing, and it
// carries the path type of the folder's record.
TEST_P(QKFileListViewControllerTest, AFolderIsListedUnderItsNameWithTheSearchAndSortRow) {
  openProjects();
  EXPECT_EQ(screen_->currentVersion(), isPrivate() ? "VersionPrivate" : "VersionPublic");
  EXPECT_FALSE(screen_->isRootDirectry());
  EXPECT_EQ(screen_->navigationItem()->title(), "Projects");
  EXPECT_EQ(screen_->searchButton()->titleForState(platform::UIControlStateNormal), text("Search"));
  EXPECT_EQ(screen_->headerView()->frame().height(), QKFileListViewController::kHeaderHeight);
  EXPECT_EQ(screen_->headerSortButton()->superview(), screen_->headerView());
  EXPECT_TRUE(screen_->editButton()->isEnabled());
  ASSERT_EQ(listings().size(), 1u);
  EXPECT_EQ(listings()[0].pathType, "ent");
  writePNG(std::string("file-list-") + (isPrivate() ? "private" : "public"));
}

TEST_P(QKFileListViewControllerTest, AFullPageKeepsLoadingMoreAndTheNextPageStartsAfterIt) {
  struct Case {
    int children;
    bool moreOpen;
    Texts offsetsAfterPull;
  };
  // 49 rows are fewer than a page, so the list is known to be complete and the footer closes after
  // offset 0. 50 rows fill the page, so more may follow: the footer stays open, and the pull asks
  // from offset 50, where nothing is left.
  for (const Case& c : {Case{49, false, {"0"}}, Case{50, true, {"0", "50"}}}) {
    SCOPED_TRACE(c.children);
    // Both cases share one server, so the offsets of the first must not be counted in the second.
    server().clearRequests();
    open(folderRecord("/Pages" + std::to_string(c.children), "pg" + std::to_string(c.children)));
    ASSERT_TRUE(listed(static_cast<size_t>(std::min(c.children, 50))));
    // The index names the page to ask for next: 2 once the first page is in.
    EXPECT_EQ(screen_->pageIndex(), 2);
    const auto& footer = screen_->tableView()->refreshFooter();
    // A list without more rows may have no footer, a hidden one or one that says there is no more
    // data. Any of the three counts as closed.
    EXPECT_EQ(footer && !footer->isHidden() && footer->state() != platform::RefreshState::NoMoreData,
              c.moreOpen);
    if (c.moreOpen) {
      footer->beginRefreshing();
      // The second page of the fifty-row folder is empty, and the index stays at 2 instead of
      // moving on to 3.
      ASSERT_TRUE(qktest::pumpUntil([&] { return offsets().size() == 2 && screen_->pageIndex() == 2; }));
      // The index was 2 before the pull as well, so the wait above can end while the reply is
      // still on its way. The footer leaving its refreshing state shows that the reply was
      // handled.
      ASSERT_TRUE(qktest::pumpUntil([&] { return footer->state() != platform::RefreshState::Refreshing; }));
    }
    EXPECT_EQ(offsets(), c.offsetsAfterPull);
  }
}

// An administrator's listing once went to the personal space whatever
// space was chosen.
TEST_P(QKFileListViewControllerTest, TheRootListsTheChosenSpaceForAnAdministratorToo) {
  for (const char* role : {"user", "admin"}) {
    SCOPED_TRACE(role);
    login().role = std::string(role);
    server().clearRequests();
    open(nullptr);
    ASSERT_TRUE(qktest::pumpUntil([&] { return listings().size() == 1 && screen_->state() == 3; }));
    const auto ids = spaceIds();
    ASSERT_GE(ids.size(), 2u);
    EXPECT_EQ(ids[1], "self");
    EXPECT_TRUE(screen_->isRootDirectry());
    // The root has no record to take a path type from, so the first listing goes to the first
    // space of the switcher, for both roles.
    EXPECT_EQ(listings()[0].pathType, ids[0]);
    EXPECT_EQ(screen_->navigationItem()->titleView(), screen_->spaceSwitcherView());
    if (auto privateList = std::dynamic_pointer_cast<QKFileListViewControllerVersionPrivate>(screen_)) {
      EXPECT_EQ(privateList->dropDownButton()->titleForState(platform::UIControlStateNormal),
                text("Company space"));
    }
    // The picture's name does not contain the role, so a second one would write over the first.
    if (std::string(role) == "user") writePNG(std::string("file-list-root-") + (isPrivate() ? "private" : "public"));
    chooseSpace(1);
    ASSERT_TRUE(qktest::pumpUntil([&] {
      // The second request shows that the new listing has started; after that it is enough that
      // loading is over. State 3 is not asked for here, so the check does not depend on what the
      // second space holds.
      return listings().size() == 2 && screen_->state() != QKFileListViewController::kLoading;
    }));
    EXPECT_EQ(listings()[1].pathType, ids[1]);
    EXPECT_EQ(screen_->spaceFlag(), ids[1]);
  }
}

TEST_P(QKFileListViewControllerTest, TheSheetOffersWhatTheEditionAllowsAFavouriteFile) {
  openProjects();
  ASSERT_TRUE(openSheet("memo.docx"));
  const Texts titles = sheetTitles();
  auto has = [&](const char* key) {
    // Counting instead of searching also catches an item that is offered twice.
    return std::count(titles.begin(), titles.end(), text(key));
  };
  EXPECT_EQ(screen_->moreActionSheet()->title(), "memo.docx");
  // memo.docx is marked as a favourite in the tree, so both editions offer to take the mark away.
  // They differ in the two lines below.
  EXPECT_EQ(has("Unsubscribe"), 1);
  EXPECT_EQ(has("Add To Favorite"), isPrivate() ? 0 : 1) << "the public edition's re-favourite item";
  EXPECT_EQ(has("Create Copy"), isPrivate() ? 1 : 0);
  EXPECT_EQ(has("historic version"), 1);
  EXPECT_EQ(titles.back(), text("Attributes"));
  // Closed before the next row's sheet is asked for, because openSheet would otherwise be
  // satisfied by the one already up.
  screen_->moreActionSheet()->dismiss();
  ASSERT_TRUE(openSheet("Reports"));
  const Texts folderTitles = sheetTitles();
  EXPECT_EQ(std::count(folderTitles.begin(), folderTitles.end(), text("historic version")), 0)
      << "a folder has no versions";
  screen_->moreActionSheet()->dismiss();
}

TEST_P(QKFileListViewControllerTest, SelectionModeTitlesTheCheckedRows) {
  openProjects();
  // A bar button item is not itself a control. What a person taps is the custom view inside it.
  auto edit = std::dynamic_pointer_cast<platform::UIControl>(screen_->editButton()->customView());
  ASSERT_TRUE(qktest::tap(edit));
  ASSERT_TRUE(screen_->isEditing());
  EXPECT_EQ(screen_->navigationItem()->title(), text("Select a document"));
  EXPECT_EQ(screen_->navigationItem()->titleView(), nullptr);
  for (const char* name : {"bundle.zip", "memo.docx", "shared.txt"}) {
    ASSERT_TRUE(qktest::tapRow(*screen_->selectableTableView(), {0, rowOf(name)})) << name;
  }
  std::string three = text("Select%@ items");
  // The string has to contain the placeholder: if find comes back empty-handed, replace throws and
  // the test ends there.
  three.replace(three.find("%@"), 2, "3");
  EXPECT_EQ(screen_->navigationItem()->title(), three);
  // The favourite item works for one file only.
  EXPECT_FALSE(screen_->collectItem()->enable);
  writePNG(std::string("file-list-selecting-") + (isPrivate() ? "private" : "public"));
  screen_->cancelButtonTaped();
  EXPECT_FALSE(screen_->isEditing());
  EXPECT_EQ(screen_->navigationItem()->title(), "Projects");
}

TEST_P(QKFileListViewControllerTest, TheSpaceNameFollowsThePathType) {
  // The second argument turns the space switcher off. The loop then swaps the folder under the
  // open screen and reads its answers directly, so no listing is awaited.
  open(nullptr, true);
  struct Case {
    const char* pathType;
    std::string name;
  };
  // Four path types have a name to show. One that is not known gives an empty name, while the path
  // type itself is still passed through unchanged.
  for (const Case& c : {Case{"ent", text("Company space")}, Case{"self", text("personal documents")},
                        Case{"share_out", text("My sharing")}, Case{"share_in", text("Sharing Received")},
                        Case{"other", ""}}) {
    SCOPED_TRACE(c.pathType);
    auto root = folderRecord("/", "1");
    root->pathType = c.pathType;
    screen_->setCurrentFileModel(root);
    // A different space is flagged on purpose. With "ent" as the folder's type the answer must be
    // "ent", which shows that the flag is ignored here.
    screen_->setSpaceFlag("self");
    // With the switcher off the root is the folder's own space.
    EXPECT_EQ(screen_->_currentFilePathType(), std::optional<std::string>(c.pathType));
    EXPECT_EQ(screen_->_currentFilePathName(), c.name);
    EXPECT_EQ(screen_->_currentFilePath(), "/");
    EXPECT_EQ(screen_->_currentNeid(), std::nullopt) << "a root sends no neid";
  }
}

TEST_P(QKFileListViewControllerTest, AnyOtherSortMenuIndexSortsBySize) {
  openProjects();
  struct Case {
    long index;
    uint64_t order;
  };
  // Index 0 picks order 0 and index 1 order 1. Index 2 and the out-of-range 5 both end at order 2.
  for (const Case& c : {Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{5, 2}}) {
    SCOPED_TRACE(c.index);
    // Starts from an order other than the one expected: 1 when the case expects 0, otherwise 0.
    // Without this a choice that did nothing could still pass.
    QKSettingsStore::shared().changeSortTypeWithOrderName(c.order == 0 ? 1
                                                                       : 0);  // another order first
    // The expected name is read from the settings themselves: set the order, note its name, then
    // go back to the other order. The last step matters, since the menu choice below has to make
    // the change on its own.
    const std::string expected = [&] {
      QKSettingsStore::shared().changeSortTypeWithOrderName(c.order);
      std::string name = QKSettingsStore::shared().fileListOrderName();
      QKSettingsStore::shared().changeSortTypeWithOrderName(c.order == 0 ? 1 : 0);
      return name;
    }();
    const size_t before = listings().size();
    screen_->showSortMenu();
    ASSERT_TRUE(screen_->headerSortButton());
    auto menu = QKPopoverMenuController::popoverMenuControllerWithConfig(
        QKPopoverMenuControllerConfig::defaultConfig());
    menu->tag = 1;
    // The dismissal is reported straight to the screen with a menu made here and no item, so the
    // index is what decides.
    screen_->popoverMenuControllerDidDismissedWithSelectMenuItem(*menu, nullptr, c.index);
    EXPECT_EQ(QKSettingsStore::shared().fileListOrderName(), expected);
    // One choice, one new listing. The wait for the rows comes after it, because the old four rows
    // would satisfy listed(4) at once.
    ASSERT_TRUE(qktest::pumpUntil([&] { return listings().size() == before + 1; }));
    ASSERT_TRUE(listed(4));
  }
}

TEST_P(QKFileListViewControllerTest, RenameKeepsAFilesExtensionInsideTheListedFolder) {
  struct Case {
    const char* row;
    const char* offered;
    const char* typed;
    std::string renamedTo;
  };
  // A file is offered its stem, and its extension is put back: memo, typed over with b, becomes
  // b.docx. A folder is offered its whole name and takes the typed one as it is, so the dot in
  // z.v2 starts no extension.
  for (const Case& c : {Case{"memo.docx", "memo", "b", "/Projects/b.docx"},
                        Case{"Reports", "Reports", "z.v2", "/Projects/z.v2"}}) {
    SCOPED_TRACE(c.row);
    // The first case renames memo.docx on the server, so the second starts from a fresh tree.
    server().setState("files", folderState());
    openProjects();
    ASSERT_TRUE(openSheet(c.row));
    ASSERT_TRUE(tapSheetItem("Rename"));
    auto alert = qktest::presentedAlertController();
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->textFields().size(), 1u);
    EXPECT_EQ(alert->textFields()[0]->text(), c.offered);
    alert->textFields()[0]->setText(c.typed);
    ASSERT_TRUE(chooseAlertButton("determine"));
    // Two waits, as two things happen in turn: the server takes the new name, and then the list
    // shows it, which it can do once the folder has been fetched again.
    ASSERT_TRUE(qktest::pumpUntil([&] { return server().state("files").contains(c.renamedTo); }));
    ASSERT_TRUE(qktest::pumpUntil([&] {
      const auto& rows = screen_->fileModels();
      return std::any_of(rows.begin(), rows.end(),
                         [&](const Record& row) { return row->fileName == c.renamedTo; });
    })) << "the folder is listed again";
  }
}

TEST_P(QKFileListViewControllerTest, TheSwipeButtonFollowsTheLinkRight) {
  // This is a copy of the server's tree. The change to one entry counts once the copy is set
  // again, which has to happen before the folder is listed.
  auto projects = server().state("files");
  projects["/Projects/shared.txt"]["access_mode"] = 0x1;  // preview only: no link
  server().setState("files", projects);
  openProjects();
  auto& table = *screen_->selectableTableView();
  struct Case {
    const char* row;
    size_t buttons;
  };
  // With the link right both editions show one button. Without it the private edition shows none,
  // and the public edition keeps its button.
  for (const Case& c : {Case{"memo.docx", 1}, Case{"shared.txt", isPrivate() ? 0u : 1u}}) {
    SCOPED_TRACE(c.row);
    auto cell = table.cellForRowAtIndexPath({0, rowOf(c.row)});
    auto selectable = std::dynamic_pointer_cast<QKSelectableTableViewCell>(cell);
    ASSERT_TRUE(selectable);
    const auto buttons = screen_->tableViewSwipeButtonsForCell(table, *selectable, {0, rowOf(c.row)});
    // No list of buttons and an empty list both count as none.
    EXPECT_EQ(buttons ? buttons->size() : 0u, c.buttons);
    if (buttons && !buttons->empty()) {
      EXPECT_EQ(buttons->front()->titleForState(platform::UIControlStateNormal), text("share it"));
    }
  }
}

TEST_P(QKFileListViewControllerTest, ARowTapPreviewsItsEntryWithTheListAround) {
  qktest::PreviewServiceDouble previews;
  previews.expectPreview(qktest::PreviewServiceDouble::refuses(kFileListRefusal));
  // A folder of fifty rows, so that some of them lie outside the visible part and sliding to them
  // has to scroll.
  open(folderRecord("/Pages50", "pg50"));
  ASSERT_TRUE(listed(50));
  auto& table = *screen_->selectableTableView();
  // Cleared so that the message read further down can only come from this tap.
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(qktest::tapRow(table, {0, 2}));
  ASSERT_EQ(previews.requests().size(), 1u);
  const auto request = previews.requests()[0];
  // Shared pointers compare by address, so the viewer must be given the list's own records and not
  // copies of them.
  EXPECT_EQ(request->fileModel, screen_->fileModels()[2]);
  EXPECT_EQ(request->fileModels, screen_->fileModels());
  EXPECT_EQ(request->parentFileModel, screen_->currentFileModel());
  EXPECT_TRUE(request->editable);
  auto cell = std::dynamic_pointer_cast<QKFileListTableViewCell>(table.cellForRowAtIndexPath({0, 2}));
  ASSERT_TRUE(cell);
  EXPECT_EQ(request->defaultReferenceView, cell->iconImageView());
  EXPECT_EQ(request->defaultReferenceImage, cell->iconImageView()->image());
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), std::string(kFileListRefusal));

  // Sliding in the viewer brings that row into view and zooms back to it.
  ASSERT_TRUE(request->imageSlidingIndexBlock);
  struct Case {
    long index;
    bool shown;
    bool centred;  // the list is long enough on both sides
  };
  // The rows run from 0 to 49. Row 45 is brought into view but lies too near the end to be
  // centred, while row 7 has room on both sides. 50 is one past the last row and -1 comes before
  // the first, so both hand back no view.
  for (const Case& c : {Case{45, true, false}, Case{7, true, true}, Case{50, false, false},
                        Case{-1, false, false}}) {
    SCOPED_TRACE(c.index);
    // Two layers of absence: the optional stays empty if the viewer is never answered, and the
    // pointer in it is null if it is answered without a view.
    std::optional<std::shared_ptr<platform::UIView>> handed;
    request->imageSlidingIndexBlock(c.index, [&](const std::shared_ptr<platform::UIView>& view) { handed = view; });
    ASSERT_TRUE(handed.has_value()) << "the viewer always hears back";
    if (!c.shown) {
      EXPECT_EQ(*handed, nullptr);
      continue;
    }
    const auto visible = table.indexPathsForVisibleRows();
    EXPECT_NE(std::find(visible.begin(), visible.end(), platform::NSIndexPath{0, c.index}), visible.end());
    auto slid = std::dynamic_pointer_cast<QKFileListTableViewCell>(table.cellForRowAtIndexPath({0, c.index}));
    ASSERT_TRUE(slid);
    EXPECT_EQ(*handed, slid->iconImageView());
    if (c.centred) {
      // The middle of the visible part in the table's own coordinates: how far it is scrolled plus
      // half its height. The row's centre may be one point off.
      const double middle = table.contentOffset().y + table.bounds().height() / 2;
      EXPECT_NEAR(slid->frame().origin.y + slid->frame().height() / 2, middle, 1.0);
    }
  }

  // In selection mode a tap checks the row instead.
  ASSERT_TRUE(qktest::tap(std::dynamic_pointer_cast<platform::UIControl>(screen_->editButton()->customView())));
  ASSERT_TRUE(qktest::tapRow(table, {0, 3}));
  // Still the one request from the first tap.
  EXPECT_EQ(previews.requests().size(), 1u);
}

TEST_P(QKFileListViewControllerTest, WithoutThePreviewDispatchAFolderOpensInAListOfItsOwn) {
  // From here on the lookup of the preview service yields nothing the list can use, so a row tap
  // has to take its fallback: a message for a file, a pushed list for a folder.
  bind(QKPreviewServiceProtocol::kProtocolName, "FileListNoService");
  openProjects();
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(qktest::tapRow(*screen_->selectableTableView(), {0, rowOf("memo.docx")}));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text(QKFilesViewController::kUnavailableKey));
  EXPECT_EQ(navigation_->viewControllers().size(), 1u);
  ASSERT_TRUE(qktest::tapRow(*screen_->selectableTableView(), {0, rowOf("Reports")}));
  ASSERT_EQ(navigation_->viewControllers().size(), 2u);
  auto opened = std::dynamic_pointer_cast<QKFileListViewController>(navigation_->topViewController());
  ASSERT_TRUE(opened);
  // The pushed list has to be of the same edition as the one it came from.
  EXPECT_EQ(opened->currentVersion(), screen_->currentVersion());
  ASSERT_TRUE(opened->currentFileModel());
  EXPECT_EQ(opened->currentFileModel()->fileName, std::optional<std::string>("/Projects/Reports"));
  window_->layoutIfNeeded();
  EXPECT_TRUE(qktest::pumpUntil([&] { return opened->navigationItem()->title() == "Reports"; }));
}

TEST_P(QKFileListViewControllerTest, TheRenameFieldSelectsItsWholeNameAsEditingBegins) {
  openProjects();
  auto alert = renamePrompt("memo.docx");
  ASSERT_TRUE(alert);
  auto field = alert->textFields()[0];
  // Each edition gives its rename field a tag of its own. The field further down has another tag
  // and must not have its text selected.
  EXPECT_EQ(field->tag(), isPrivate() ? QKFileListViewController::kRenameFieldTagPrivate
                                      : QKFileListViewController::kRenameFieldTagPublic);
  ASSERT_TRUE(field->becomeFirstResponder());
  // Location 0 and length 4, the four letters of the offered stem.
  EXPECT_EQ(field->selectedRange(), platform::NSMakeRange(0, 4)) << "\"memo\" whole";
  ASSERT_TRUE(chooseAlertButton("cancel"));
  // Any other field of the screen keeps the caret at the end.
  auto other = std::make_shared<platform::UITextField>(platform::CGRect{0, 0, 200, 30});
  other->setTag(7);
  other->setText("plain");
  // The screen is the delegate here too, so it is the screen that has to tell this field from the
  // rename field.
  other->setDelegate(std::dynamic_pointer_cast<platform::UITextFieldDelegate>(screen_));
  screen_->view()->addSubview(other);
  ASSERT_TRUE(other->becomeFirstResponder());
  // Location 5 and length 0: a caret behind the five letters of "plain", with nothing selected.
  EXPECT_EQ(other->selectedRange(), platform::NSMakeRange(5, 0));
  other->resignFirstResponder();
  other->removeFromSuperview();
}

TEST_P(QKFileListViewControllerTest, TheAuthorisationScreensReportReloadsOnlyAfterAChange) {
  openProjects();
  const size_t before = listings().size();
  // The file is added after the folder was listed, so a fifth row can appear only through another
  // listing.
  auto files = server().state("files");
  files["/Projects/granted.txt"] = {{"neid", "g1"}, {"access_mode", kEveryRight}, {"bytes", 3}};
  server().setState("files", files);
  platform::ObjectPtr controller = std::make_shared<platform::UIViewController>();
  // Sent by selector name through the runtime, and the result shows whether the screen answers it.
  // The report without a change goes first: if it reloaded as well, the count at the end would be
  // two higher and not one.
  ASSERT_TRUE(platform::Runtime::perform(screen_, "authoriseController:didChangedAuthoriseSuccess:",
                                         controller, false));
  ASSERT_TRUE(platform::Runtime::perform(screen_, "authoriseController:didChangedAuthoriseSuccess:",
                                         controller, true));
  ASSERT_TRUE(listed(5));
  EXPECT_EQ(listings().size(), before + 1) << "only the change reloads";
}

// Suites are instantiated by class name, so a fixture of its own is what lets a test run in one
// edition. They inherit the helpers but not the tests written against the base fixture.
class QKFileListViewControllerVersionPrivateTest : public QKFileListViewControllerTest {};
class QKFileListViewControllerVersionPublicTest : public QKFileListViewControllerTest {};

TEST_P(QKFileListViewControllerVersionPublicTest, ComingBackToTheListReloadsItButNotTheFirstTime) {
  openProjects();
  auto publicList = std::dynamic_pointer_cast<QKFileListViewControllerVersionPublic>(screen_);
  ASSERT_TRUE(publicList);
  // The first appearance has used up the flag, so the next one counts as coming back.
  EXPECT_FALSE(publicList->isFirstInit());
  EXPECT_EQ(listings().size(), 1u) << "the first appearance lists once";
  // Into a folder and back, as a person would.
  auto other = std::make_shared<platform::UIViewController>();
  navigation_->pushViewController(other, false);
  window_->layoutIfNeeded();
  navigation_->popViewControllerAnimated(false);
  window_->layoutIfNeeded();
  ASSERT_TRUE(qktest::pumpUntil([&] { return listings().size() == 2; }));
  ASSERT_TRUE(listed(4));
}

TEST_P(QKFileListViewControllerVersionPublicTest, FavouriteChangesPostedElsewhereReachTheRows) {
  openProjects();
  auto& center = platform::NSNotificationCenter::defaultCenter();
  // A removal is a record with an empty bookmark id, an addition one with an id. The neid is what
  // ties a record to its row.
  center.postNotificationName(QKBookmarkRecordsNotice::kDelBookmarkNotification,
                              std::make_shared<QKBookmarkRecordsNotice>(
                                  Json::array({{{"neid", "m1"}, {"bookmark_id", ""}, {"comment_num", ""}}})));
  center.postNotificationName(QKBookmarkRecordsNotice::kAddBookmarkNotification,
                              std::make_shared<QKBookmarkRecordsNotice>(
                                  Json::array({{{"neid", "s1"}, {"bookmark_id", "9"}, {"comment_num", "2"}}})));
  // Anything but the records is no change.
  center.postNotificationName(QKBookmarkRecordsNotice::kAddBookmarkNotification, nullptr);
  // The row records themselves are held, so the wait below sees the change only if the notices
  // alter them in place.
  const Record memo = screen_->fileModels()[static_cast<size_t>(rowOf("memo.docx"))];
  const Record shared = screen_->fileModels()[static_cast<size_t>(rowOf("shared.txt"))];
  ASSERT_TRUE(qktest::pumpUntil([&] {
    // An id that is not set reads as "x" here, so the wait ends when the id is empty, not when it
    // is missing.
    return memo->bookmarkId.value_or("x").empty() && shared->bookmarkId == std::optional<std::string>("9");
  }));
  struct Case {
    const char* row;
    long favourite, unsubscribe;
  };
  // memo.docx has lost its mark and can only be added. shared.txt has gained one and offers both
  // items, because the public edition keeps the add item on a favourite.
  for (const Case& c : {Case{"memo.docx", 1, 0}, Case{"shared.txt", 1, 1}}) {
    SCOPED_TRACE(c.row);
    ASSERT_TRUE(openSheet(c.row));
    const Texts titles = sheetTitles();
    EXPECT_EQ(std::count(titles.begin(), titles.end(), text("Add To Favorite")), c.favourite);
    EXPECT_EQ(std::count(titles.begin(), titles.end(), text("Unsubscribe")), c.unsubscribe);
    screen_->moreActionSheet()->dismiss();
    // openSheet waits for a shown sheet, so the old one must be gone before the next row's is
    // asked for.
    ASSERT_TRUE(qktest::pumpUntil([&] { return !screen_->moreActionSheet()->isShown(); }));
  }
}

TEST_P(QKFileListViewControllerVersionPublicTest, TheSpaceSwitcherWaitsForTheSpacesFirstPage) {
  open(nullptr);
  ASSERT_TRUE(qktest::pumpUntil([&] { return listings().size() == 1 && screen_->state() == 3; }));
  auto switcher = publicList()->navSegmentControl();
  ASSERT_GE(switcher->titleViews().size(), 2u);
  EXPECT_TRUE(switcher->isEnabled()) << "the first page is back";
  ASSERT_TRUE(qktest::tap(switcher->titleViews()[1]));
  // The switcher goes off when the listing starts and comes back with its first page. Catching it
  // while it is off is what makes the refused tap below meaningful.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !switcher->isEnabled(); }));
  EXPECT_FALSE(qktest::tap(switcher->titleViews()[0])) << "no other space while one loads";
  ASSERT_TRUE(qktest::pumpUntil([&] { return switcher->isEnabled() && listings().size() == 2; }));
  EXPECT_EQ(listings()[1].pathType, "self");
  // The next tap starts another listing, so the screen has to have finished with this one first.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen_->state() != QKFileListViewController::kLoading; }));
  ASSERT_TRUE(qktest::tap(switcher->titleViews()[0]));
  ASSERT_TRUE(qktest::pumpUntil([&] { return switcher->isEnabled() && listings().size() == 3; }));
  EXPECT_EQ(listings()[2].pathType, "ent");
}

TEST_P(QKFileListViewControllerVersionPublicTest, RenamingToATakenNameIsAnAlertNotAToast) {
  openProjects();
  auto alert = renamePrompt("Reports");
  ASSERT_TRUE(alert);
  alert->textFields()[0]->setText("bundle.zip");  // a folder takes the typed name whole
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(chooseAlertButton("determine"));
  std::shared_ptr<platform::UIAlertController> refused;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    refused = qktest::presentedAlertController();
    // The rename prompt is an alert too, so the wait asks for a different one than the prompt.
    return refused && refused != alert;
  }));
  EXPECT_EQ(refused->title(), text("Message"));
  EXPECT_NE(refused->message().find("bundle.zip"), std::string::npos) << refused->message();
  ASSERT_EQ(refused->actions().size(), 1u);
  EXPECT_EQ(refused->actions()[0]->title(), text("determine"));
  // The record was cleared just before the button was chosen, so no message means that the refusal
  // came as the alert alone.
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), std::nullopt);
  writePNG("file-list-rename-taken-public");
  ASSERT_TRUE(chooseAlertButton("determine"));
  EXPECT_TRUE(server().state("files").contains("/Projects/Reports"));
  EXPECT_EQ(listings().size(), 1u) << "nothing to list again";

  // A name not taken goes through and the folder is listed again.
  alert = renamePrompt("Reports");
  ASSERT_TRUE(alert);
  alert->textFields()[0]->setText("Quarterly");
  ASSERT_TRUE(chooseAlertButton("determine"));
  ASSERT_TRUE(qktest::pumpUntil([&] {
    const auto& rows = screen_->fileModels();
    return std::any_of(rows.begin(), rows.end(),
                       [](const Record& row) { return row->fileName == "/Projects/Quarterly"; });
  })) << "the folder is listed again";
  // The refused rename cost no listing, so the one that went through makes the second.
  EXPECT_EQ(listings().size(), 2u);
}

TEST_P(QKFileListViewControllerVersionPublicTest, RenameChecksTheTypedNameBeforeAsking) {
  openProjects();
  const std::string forbidden = text("File names can not contain any of the following characters /: *? “<> | ”");
  struct Case {
    std::string typed;
    std::string toast;
  };
  // One case for each check: nothing typed, a separator, the parent folder's name, a forbidden
  // character, and 256 one-byte letters, one more than the 255 allowed.
  for (const Case& c : {Case{"", text("Please input title")}, Case{"a/b", forbidden}, Case{"..", forbidden},
                        Case{"what?", forbidden}, Case{std::string(256, 'n'), text("Character can not be longer than 255 bytes.")}}) {
    // The trace is cut to eight characters so that the long name does not fill the output.
    SCOPED_TRACE(c.typed.substr(0, 8));
    auto alert = renamePrompt("memo.docx");
    ASSERT_TRUE(alert);
    alert->textFields()[0]->setText(c.typed);
    // Counted after the prompt is up, so requests made while opening the sheet do not matter.
    const size_t before = server().requests().size();
    QKHUDHelper::resetToastRecordForTesting();
    ASSERT_TRUE(chooseAlertButton("determine"));
    EXPECT_EQ(QKHUDHelper::lastToastMessage(), c.toast);
    EXPECT_EQ(server().requests().size(), before) << "nothing is sent";
  }
  EXPECT_TRUE(server().state("files").contains("/Projects/memo.docx"));
}

TEST_P(QKFileListViewControllerVersionPublicTest, AGuestSeesTheGuestViewInsteadOfTheList) {
  // Set before the screen is made, since the view already shows the guest card when open returns.
  QKNetWork::shardstance()->session().setLoginState(QKLoginUserState::kLoginStateGuest);
  open(nullptr);
  auto guest = publicList()->guestLoginView();
  EXPECT_EQ(guest->superview(), screen_->view());
  EXPECT_TRUE(navigation_->isNavigationBarHidden());
  EXPECT_EQ(guest->frame(), screen_->view()->bounds());
  writePNG("file-list-guest-public");
  // An empty list of requests proves little until queued work has had its chance to run.
  qktest::pumpUntilIdle();
  EXPECT_TRUE(listings().empty()) << "a guest lists nothing";
}

TEST_P(QKFileListViewControllerVersionPublicTest, AnEntryOpensTheFolderOfAKnownSpace) {
  qktest::PreviewServiceDouble previews;
  previews.expectPreview(qktest::PreviewServiceDouble::refuses(kFileListRefusal));
  openProjects();
  struct Case {
    const char* role;
    Json pathType;
    const char* path;
    std::optional<std::string> opened;  // the folder previewed, none for nothing
    std::string openedType;
  };
  // A file opens the folder that holds it, a folder opens itself, and a file at the top opens the
  // root. An empty path type becomes "ent". A path type that is not among the user's spaces opens
  // nothing for a user, while an administrator is still taken to /x.
  const Case cases[] = {
      {"user", "ent", "/Projects/memo.docx", "/Projects", "ent"},
      {"user", "self", "/Mine/Reports", "/Mine/Reports", "self"},
      {"user", "", "/loose.txt", "/", "ent"},
      {"user", "elsewhere", "/x/y.txt", std::nullopt, ""},
      {"admin", "elsewhere", "/x/y.txt", "/x", "elsewhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.role) + " " + c.path);
    login().role = std::string(c.role);
    previews.clearCalls();
    auto reply = std::make_shared<EntryResponse>();
    // In these cases a dot in the path marks a file, so /Mine/Reports is the one folder.
    const bool folder = std::string(c.path).find('.') == std::string::npos;
    reply->entry = Entry::initWithAttributes(
        {{"path", c.path}, {"path_type", c.pathType}, {"neid", "e1"}, {"is_dir", folder}, {"access_mode", kEveryRight}});
    publicList()->pushToFileList(reply);
    if (!c.opened) {
      EXPECT_TRUE(previews.requests().empty());
      continue;
    }
    ASSERT_EQ(previews.requests().size(), 1u);
    const auto& request = previews.requests()[0];
    ASSERT_TRUE(request->fileModel);
    EXPECT_EQ(request->fileModel->fileName, c.opened);
    EXPECT_TRUE(request->fileModel->isDir);
    EXPECT_EQ(request->fileModel->pathType.value_or(""), c.openedType);
    EXPECT_EQ(request->fileModels.size(), 1u);
    EXPECT_EQ(request->fileModel->neid.has_value(), folder) << "a file's id is not its folder's";
  }
  // A reply carrying an error opens nothing.
  previews.clearCalls();
  auto failed = std::make_shared<EntryResponse>();
  failed->errorInfo = ErrorInfo::errorInfoWithType(std::string("error"), std::string("file not found"),
                                                   std::string("/gone"));
  publicList()->pushToFileList(failed);
  EXPECT_TRUE(previews.requests().empty());
}

TEST_P(QKFileListViewControllerVersionPublicTest, TheFolderStructurePageOpensOnTheListedFolder) {
  bind(QKWebViewControllerProtocol::kProtocolName, "FileListWebPageDouble");
  // The space, the ampersand and the equals sign all mean something in a query. Put in as it
  // stands, this path would be cut off after "/Projects " and leave a second parameter behind.
  auto folder = folderRecord("/Projects & Co/x=1", "p9");
  // The rows are not awaited, since the page is built from the folder's record and not from the
  // listing.
  open(folder);
  publicList()->_handleCreateFolderStructure();
  ASSERT_EQ(navigation_->viewControllers().size(), 2u);
  auto page = std::dynamic_pointer_cast<FileListWebPageDouble>(navigation_->topViewController());
  ASSERT_TRUE(page);
  ASSERT_TRUE(page->requestURL());
  const auto url = page->requestURL();
  EXPECT_EQ(url->path(), std::optional<std::string>("/m/createFolderCatalog"));
  // The address is taken apart again and compared as a whole, so an extra parameter fails the test
  // just as a damaged path does.
  const auto query = qk_querryDictionary(url);
  ASSERT_TRUE(query);
  EXPECT_EQ(*query, (Json{{"path", "/Projects & Co/x=1"}, {"path_type", "ent"}}))
      << "the path cannot add a parameter";
  EXPECT_EQ(page->navBarStyle(), 1);
  EXPECT_TRUE(page->shareUserCookies);
}

TEST_P(QKFileListViewControllerVersionPrivateTest, CommentingAtTheCompanyRootShowsTheTipInstead) {
  open(nullptr);
  ASSERT_TRUE(listed(4));
  // The tip belongs to the company space, so the test first makes sure that this is the space
  // shown.
  ASSERT_EQ(screen_->_currentFilePathType(), std::optional<std::string>("ent"));
  ASSERT_TRUE(openSheet("root.txt"));
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(tapSheetItem("Comments"));
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("ent can not @ tip"));
}

// The two edition suites run once each in their own edition, and the shared suite below runs in
// both.
INSTANTIATE_TEST_SUITE_P(Private, QKFileListViewControllerVersionPrivateTest,
                         testing::Values(qktest::RefEdition::Private), qktest::editionTestName);
INSTANTIATE_TEST_SUITE_P(Public, QKFileListViewControllerVersionPublicTest,
                         testing::Values(qktest::RefEdition::Public), qktest::editionTestName);
INSTANTIATE_TEST_SUITE_P(Editions, QKFileListViewControllerTest,
                         testing::Values(qktest::RefEdition::Private, qktest::RefEdition::Public),
                         qktest::editionTestName);

}  // namespace file_list_view_controller_test

using namespace file_list_view_controller_test;  // the doubles, registered by name

// The tests pass these class names to bind as strings, so renaming a double means changing the
// string as well; the compiler will not notice a mismatch.
QK_CLASS(FileListNoService, QKMediatorObject);
QK_CLASS(FileListWebPageDouble, platform::UIViewController, QKWebViewControllerProtocol);
