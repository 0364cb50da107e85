/*
 * Drives the private edition of the folder picker as a user would, against a test server whose
 * "files" state stands for the user's spaces. SetUp seeds that state and shows a window. Each test
 * then presents a picker in its own navigation controller, waits by pumping the run loop until
 * rows, alerts or the closing show up, and checks both the screen and what reached the server. The
 * closing block writes into a log shared by the fixture, so a test that opens several pickers has
 * to clear it between them. The last test hands the picker to the shared paging walk.
 */
#include "files/picker/QKFileMoveViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/config/server/QKServerConfigHelper.h"
#include "app/framework/QKMediator.h"
#include "files/model/QKFileListModel.h"
#include "files/model/QKFileServiceProtocol.h"
#include "files/model/QKSpaceNode.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIAlertView.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITextField.h"
#include "platform/ui/UIViewSnapshot.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/ListPagingWalk.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "ui/screens/QKHUDHelper.h"

using qktest::RefEdition;

namespace {

using Records = QKFileMoveViewControllerProtocol::FileRecords;

// As access_mode, this is what /big and /docs carry, where the tests expect both bottom buttons to
// work; under kPreviewOnly they expect both to be off.
constexpr int kAllRights = 0x7FF;
constexpr int kPreviewOnly = 0x1;

// Builds the record an opener would hand to the picker. It always claims all rights, whatever the
// server's state says of the same path, so a test can tell the handed rights from the listed ones.
std::shared_ptr<QKFileListModel> record(const std::string& path, const std::string& neid, bool dir) {
  auto model = std::make_shared<QKFileListModel>();
  model->filePath = path;
  model->fileName = path;
  model->neid = neid;
  model->pathType = "ent";
  model->isDir = dir;
  model->access_mode = Json(kAllRights);
  return model;
}

class QKFileMoveViewControllerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    // The base comes first because server() is used further down. The toast record outlives a
    // single test, so it is cleared here to keep an earlier test's toast from satisfying
    // lastToast().
    FacadeWireTest::SetUp();
    QKHUDHelper::resetToastRecordForTesting();
    // The entries are chosen for what a folders-only listing makes of them: the root shows three
    // rows (/big, /docs, /readonly), and /docs shows none because it holds just two files.
    // /big/readme.txt has the lowest mtime, so it would come first in /big if files were listed.
    Json files = {{"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", kAllRights}}},
                  {"/big", {{"is_dir", true}, {"neid", "b"}, {"access_mode", kAllRights}}},
                  {"/big/readme.txt", {{"neid", "r"}, {"mtime", 0}}},
                  {"/docs", {{"is_dir", true}, {"neid", "d"}, {"access_mode", kAllRights}}},
                  {"/docs/a.txt", {{"neid", "a1"}}},
                  {"/docs/shared.txt", {{"neid", "s1"}, {"shared", true}}},
                  {"/readonly", {{"is_dir", true}, {"neid", "ro"}, {"access_mode", kPreviewOnly}}}};
    // 45 folders make two full pages of 20 and a last one of 5. The mtime rises with the number,
    // 100 for f00 up to 144 for f44, which fixes the order the paging test expects.
    for (int i = 0; i < 45; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "/big/f%02d", i);
      files[name] = {{"is_dir", true}, {"neid", std::string("n") + name}, {"mtime", 100 + i},
                     {"access_mode", kAllRights}};
    }
    server().setState("files", files);
    root_ = std::make_shared<platform::UIViewController>();
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
  }
  // The alert views, the personal-space switch and the loaded space nodes are static state that
  // would leak into the next test. The window goes before the base tears down what the screens
  // were using.
  void TearDown() override {
    platform::UIAlertView::resetForTesting();
    QKServerConfigHelper::setSelfSpaceEnable(false);
    QKServerConfigHelper::clearSpaceNode();
    window_.reset();
    FacadeWireTest::TearDown();
  }

  // Opens the picker as the openers do: in a navigation controller of its
  // own, presented over the screen.
  std::shared_ptr<QKFileMoveViewController> open(long action, const Records& targets,
                                                 std::shared_ptr<QKFileListModel> destination,
                                                 bool locked = false) {
    // Everything is set before the picker is presented, since presenting is what brings its view
    // up. The block holds the log by shared pointer, so a picker that outlives the fixture still
    // writes to a live vector.
    auto picker = std::make_shared<QKFileMoveViewControllerVersionPrivate>(qktest::processUser());
    picker->setMoveAction(action);
    picker->setTargetFileModels(targets);
    picker->setDestinationFileModel(std::move(destination));
    picker->setLockedIfSetDestination(locked);
    picker->setDidDismissAfterFinishActionBlock([log = finishedLog_](long done) { log->push_back(done); });
    auto navigation = std::make_shared<platform::UINavigationController>(picker);
    root_->presentViewController(navigation, false, nullptr);
    qktest::pumpUntilIdle();
    // Lays the window out so that frames are final before a test aims a tap by coordinates.
    window_->layoutIfNeeded();
    return picker;
  }
  // Waits for an exact row count. A count the picker already holds passes at once, so a test that
  // changes folder must first wait for fileModel() to change, and a count of 0 says nothing about
  // whether the listing has arrived.
  bool listed(const QKFileMoveViewController& picker, size_t rows) {
    return qktest::pumpUntil([&] { return picker.fileModels().size() == rows; });
  }
  // The offsets of the folder listings the server saw.
  std::vector<std::string> offsets() {
    std::vector<std::string> seen;
    // Looks at all requests since the test began, in order. A listing sent without an offset shows
    // up as "-" rather than being skipped, so it would break the comparison.
    for (const auto& request : server().requests()) {
      if (request.path.starts_with("/v2/metadata") && request.parameter("list") == "true")
        seen.push_back(request.parameter("offset").value_or("-"));
    }
    return seen;
  }
  // Gone from the screen and the opener told.
  bool closed(QKFileMoveViewController& picker) {
    // Both conditions are needed, as the opener is told after the screen has closed. An entry left
    // in finished_ by an earlier picker would meet the second one, hence the clear() in tests that
    // loop.
    return qktest::pumpUntil([&] { return !picker.view()->window() && !finished_.empty(); });
  }
  // A finger's tap at the middle of the view, through the window as a
  // person's tap goes: whatever lies on top takes it.
  void tapThroughWindow(const platform::UIView& view) {
    // The view's bounds are converted to window coordinates because the router is given a bare
    // point, not a view.
    auto frame = view.convertRectToView(view.bounds(), window_.get());
    platform::UIInputRouter router;
    router.press({frame.midX(), frame.midY()});
    router.release({frame.midX(), frame.midY()});
    qktest::pumpUntilIdle();
  }
  // The shown button of that title under the view, front-most first.
  static std::shared_ptr<platform::UIButton> buttonTitled(const std::shared_ptr<platform::UIView>& view,
                                                          const std::string& title) {
    // Later subviews are drawn over earlier ones, so going backwards meets the front-most first.
    // Children are searched before the view itself, and null comes back when nothing matches.
    const auto& subviews = view->subviews();
    for (auto it = subviews.rbegin(); it != subviews.rend(); ++it) {
      if (auto found = buttonTitled(*it, title)) return found;
    }
    auto button = std::dynamic_pointer_cast<platform::UIButton>(view);
    return button && !button->isHidden() && button->titleForState(platform::UIControlStateNormal) == title
               ? button
               : nullptr;
  }
  // The layout comes first because a table has cells just for the rows on screen; a row scrolled
  // out gives null. A failed ASSERT ends this helper, not the calling test.
  void tapRowThroughWindow(QKFileMoveViewController& picker, long row) {
    window_->layoutIfNeeded();
    auto cell = picker.tableView()->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0));
    ASSERT_TRUE(cell) << "row " << row << " is on screen";
    tapThroughWindow(*cell);
  }
  std::string lastToast() { return QKHUDHelper::lastToastMessage().value_or(""); }

  // Declared ahead of the other members, so the edition is in force before they are built and
  // until they are destroyed.
  qktest::EditionScope edition_{"VersionPrivate"};
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<platform::UIViewController> root_;
  // Must stay above finished_, which binds to the vector it points to; members are initialised in
  // the order of declaration. Clearing finished_ therefore clears the log the blocks write to.
  std::shared_ptr<std::vector<long>> finishedLog_ = std::make_shared<std::vector<long>>();
  std::vector<long>& finished_ = *finishedLog_;
};

// Walks /big to its end: 20 rows, then 40, then 45, with one request per page at offsets 0, 20 and
// 40.
TEST_P(QKFileMoveViewControllerTest, BrowsesAFolderTwentyFoldersAtATimeAsTheUserScrolls) {
  auto picker = open(1, {record("/docs/a.txt", "a1", false)}, record("/big", "b", true));
  EXPECT_EQ(picker->title(), QKUnity::getLocalizedString(std::string("Select Copy Location")));
  EXPECT_EQ(picker->moveOrCopyButton()->titleForState(platform::UIControlStateNormal), "Copy");
  ASSERT_TRUE(listed(*picker, 20));
  EXPECT_EQ(picker->fileModels().front()->filePath.value_or(""), "/big/f00") << "oldest change first";
  // Kept as a reference, so the check inside the loop sees the footer the table has at that
  // moment.
  auto& footer = picker->tableView()->refreshFooter();
  for (size_t rows : {40u, 45u}) {
    ASSERT_TRUE(footer);
    footer->beginRefreshing();  // the user scrolls to the end of the list
    ASSERT_TRUE(listed(*picker, rows));
  }
  EXPECT_EQ(offsets(), (std::vector<std::string>{"0", "20", "40"}));
  EXPECT_EQ(footer->state(), platform::RefreshState::NoMoreData) << "45 of 45 held";
  // /big/readme.txt is the entry that would turn up here if the request did not ask for folders
  // alone.
  for (const auto& row : picker->fileModels()) EXPECT_TRUE(row->isDir) << "folders only";
  EXPECT_TRUE(picker->moveOrCopyButton()->isEnabled());
  EXPECT_TRUE(picker->createDirButton()->isEnabled());
  EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/destination-picker.png"),
            std::nullopt);
}

// The record handed in claims all rights while the server gives /readonly kPreviewOnly, so the
// buttons are off here just when the picker goes by the server's answer.
TEST_P(QKFileMoveViewControllerTest, ButtonsFollowTheRightsOfTheFolderShown) {
  auto picker = open(0, {record("/docs/a.txt", "a1", false)}, record("/readonly", "ro", true));
  // /readonly has no rows to wait for, so the folder's neid marks the arrival instead.
  ASSERT_TRUE(qktest::pumpUntil([&] { return picker->fileModel() && picker->fileModel()->neid == "ro"; }));
  qktest::pumpUntilIdle();
  EXPECT_FALSE(picker->moveOrCopyButton()->isEnabled()) << "no move right on the folder";
  EXPECT_FALSE(picker->createDirButton()->isEnabled());
  ASSERT_TRUE(picker->goBackButton()->isEnabled()) << "a space's folder leads back";
  picker->goBackButton()->sendAction();  // the user's tap on "Parent Folder"
  // The way back takes effect within the tap, so nothing is pumped before these checks. On the
  // page of spaces there is no folder to act on and no parent, which turns all three buttons off.
  EXPECT_TRUE(picker->isRootPage());
  EXPECT_FALSE(picker->moveOrCopyButton()->isEnabled());
  EXPECT_FALSE(picker->createDirButton()->isEnabled());
  EXPECT_FALSE(picker->goBackButton()->isEnabled());
}

// The server refuses to move a shared file, and the picker turns the refusal into a question. The
// test answers it twice: cancel must leave the file where it is and the picker open, and the
// destructive choice must send the move again.
TEST_P(QKFileMoveViewControllerTest, AMoveOfASharedFileAsksAndRetriesIgnoringTheSharing) {
  auto picker = open(0, {record("/docs/shared.txt", "s1", false)}, record("/big", "b", true));
  ASSERT_TRUE(listed(*picker, 20));
  ASSERT_TRUE(qktest::tap(picker->moveOrCopyButton()));
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  auto alert = qktest::presentedAlertController();
  EXPECT_EQ(alert->title(), "Message");
  ASSERT_EQ(alert->actions().size(), 2u);
  EXPECT_EQ(alert->actions()[0]->title(), "Cancel");
  EXPECT_EQ(alert->actions()[1]->style(), platform::UIAlertActionStyle::Destructive);
  ASSERT_TRUE(qktest::chooseAlertAction(0));  // cancel: nothing more is sent
  // Gives a retry sent by mistake time to reach the server before the checks, and lets the first
  // alert go, since the next wait accepts any presented alert.
  qktest::pumpUntilIdle();
  EXPECT_TRUE(server().state("files").contains("/docs/shared.txt"));
  EXPECT_TRUE(finished_.empty());

  ASSERT_TRUE(qktest::tap(picker->moveOrCopyButton()));
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  ASSERT_TRUE(qktest::chooseAlertAction(1));  // determine
  ASSERT_TRUE(closed(*picker));
  EXPECT_TRUE(server().state("files").contains("/big/shared.txt"));
  EXPECT_EQ(lastToast(), QKUnity::getLocalizedString(std::string("Move succeeded")));
  EXPECT_EQ(finished_, (std::vector<long>{0}));
  auto moves = server().requestsTo("/v2/fileops/batch_move");
  // moves[0] is the cancelled attempt, moves[1] the second tap and moves[2] its retry. The flag is
  // left out of an ordinary move, not sent as false, and goes as the string "true" in the retry.
  ASSERT_EQ(moves.size(), 3u) << "refused twice, then sent again ignoring the sharing";
  EXPECT_EQ(moves[1].parameter("json")->find("ignore_share"), std::string::npos);
  EXPECT_NE(moves[2].parameter("json")->find("\"ignore_share\":\"true\""), std::string::npos);
}

// Runs a plain copy (action 1) and an exchange save (action 3, which carries a task id) through
// the same steps. They should differ in the toast and in the action reported to the opener.
TEST_P(QKFileMoveViewControllerTest, CopyAndExchangeSaveReportTheirOwnSuccess) {
  struct Case {
    long action;
    std::optional<std::string> taskId;
    std::string toast;
  };
  // What the lists of folders were told to show again at once.
  std::vector<std::string> refreshed;
  // Its address serves as the observer's identity, for adding and removing. The handler writes to
  // the local `refreshed`, so it must be removed before the test returns.
  int observer = 0;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      &observer, QKFileServiceProtocol::kFileListNeedRefreshNotification,
      [&](const platform::NSNotification& note) {
        auto folder = std::dynamic_pointer_cast<QKFileListModel>(
            note.userInfo.at("fileModel").get<platform::ObjectPtr>().value_or(nullptr));
        // A lazyRefresh that can't be read as a bool counts as "later", so the expected "now"
        // needs an explicit false.
        const bool lazy = note.userInfo.at("lazyRefresh").get<bool>().value_or(true);
        refreshed.push_back((folder ? folder->filePath.value_or("?") : "none") + (lazy ? " later" : " now"));
      });
  for (const Case& c : {Case{1, std::nullopt, "Copy Success"}, Case{3, "task-9", "Successfully transferred"}}) {
    SCOPED_TRACE(c.toast);
    refreshed.clear();
    // The first case leaves its copy in /big. Without removing it, the second case would find
    // a.txt there even if nothing had been saved.
    server().updateState("files", [](Json& files) {
      files.erase("/big/a.txt");
      return Json();
    });
    finished_.clear();
    // Built by hand because open() has no parameter for the task id, which has to be set before
    // the picker is presented.
    auto picker = std::make_shared<QKFileMoveViewControllerVersionPrivate>(qktest::processUser());
    picker->setMoveAction(c.action);
    picker->setExchangeTaskId(c.taskId);
    picker->setTargetFileModels({record("/docs/a.txt", "a1", false)});
    picker->setDestinationFileModel(record("/big", "b", true));
    picker->setDidDismissAfterFinishActionBlock([log = finishedLog_](long done) { log->push_back(done); });
    root_->presentViewController(std::make_shared<platform::UINavigationController>(picker), false, nullptr);
    qktest::pumpUntilIdle();
    ASSERT_TRUE(listed(*picker, 20));
    ASSERT_TRUE(qktest::tap(picker->moveOrCopyButton()));
    ASSERT_TRUE(closed(*picker));
    EXPECT_EQ(lastToast(), QKUnity::getLocalizedString(c.toast));
    EXPECT_EQ(finished_, (std::vector<long>{c.action}));
    EXPECT_TRUE(server().state("files").contains("/big/a.txt"));
    EXPECT_TRUE(server().state("files").contains("/docs/a.txt"));
    // Comparing the whole vector also checks that exactly one notification came, and none for the
    // source folder /docs.
    EXPECT_EQ(refreshed, (std::vector<std::string>{"/big now"})) << "the destination's lists show the copy";
  }
  platform::NSNotificationCenter::defaultCenter().removeObserver(&observer);
}

// The exchange space limits the spaces on the first page: "ent" leaves one row, "self" gives two.
// With no destination set, the picker starts on that page.
TEST_P(QKFileMoveViewControllerTest, ExchangeSaveOffersOnlyTheSpacesItMaySaveInto) {
  for (auto [space, rows] : std::vector<std::pair<std::string, long>>{{"ent", 1}, {"self", 2}}) {
    auto picker = std::make_shared<QKFileMoveViewControllerVersionPrivate>(qktest::processUser());
    picker->setMoveAction(3);
    picker->setExchangeSpace(space);
    root_->presentViewController(std::make_shared<platform::UINavigationController>(picker), false, nullptr);
    qktest::pumpUntilIdle();
    EXPECT_TRUE(picker->isRootPage());
    EXPECT_EQ(picker->tableView()->numberOfRowsInSection(0), rows) << space;
    // Row 0 is the company space in both cases, and its root holds the three seeded folders. A
    // move into this same root is refused in a later test, while an exchange save is accepted.
    ASSERT_TRUE(qktest::tapRow(*picker->tableView(), platform::NSIndexPath::indexPathForRow(0, 0)));
    ASSERT_TRUE(listed(*picker, 3)) << "the company space's folders";
    EXPECT_TRUE(picker->moveOrCopyButton()->isEnabled()) << "exchange save is always allowed";
    // Nothing was saved, so the picker doesn't close by itself; root_ has to be free before it can
    // present the next one.
    root_->dismissViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
}

TEST_P(QKFileMoveViewControllerTest, ALockedDestinationCannotBeLeftButTakesTheUpload) {
  // What the uploads were handed: "path -> folder".
  std::vector<std::string> uploadsHanded;
  // Declared after uploadsHanded, which the handler captures by reference, so the double is
  // destroyed first.
  qktest::TransferServiceDouble transfers;
  transfers.expect(qktest::TransferCall::Kind::addUploadFileWithPath, [&](const qktest::TransferCall& call) {
    uploadsHanded.push_back(call.path.value_or("") + " -> " +
                            (call.target ? call.target->filePath.value_or("?") : "none"));
  });
  // An upload (action 2) names a local path instead of target records, so the picker is set up
  // here and not through open().
  auto picker = std::make_shared<QKFileMoveViewControllerVersionPrivate>(qktest::processUser());
  picker->setMoveAction(2);
  picker->setTargetFileLocalPath("/tmp/report.docx");
  picker->setDestinationFileModel(record("/big", "b", true));
  picker->setLockedIfSetDestination(true);
  picker->setDidDismissAfterFinishActionBlock([log = finishedLog_](long done) { log->push_back(done); });
  root_->presentViewController(std::make_shared<platform::UINavigationController>(picker), false, nullptr);
  qktest::pumpUntilIdle();
  ASSERT_TRUE(listed(*picker, 20));
  EXPECT_EQ(picker->title(), "Select the upload location");
  EXPECT_FALSE(picker->goBackButton()->isEnabled());
  // The tap's result is left unchecked on purpose: what counts is that the folder and the
  // breadcrumb's two items, the root and /big, stay as they were.
  qktest::tapRow(*picker->tableView(), platform::NSIndexPath::indexPathForRow(0, 0));
  qktest::pumpUntilIdle();
  EXPECT_EQ(picker->fileModel()->filePath.value_or(""), "/big") << "rows open nothing";
  EXPECT_EQ(picker->breadCrumbView()->items().size(), 2u);
  ASSERT_TRUE(qktest::tap(picker->moveOrCopyButton()));
  ASSERT_TRUE(closed(*picker));
  // The picker closes once the upload has been handed to the transmission service; no file has to
  // arrive on the server for the opener to be told.
  EXPECT_EQ(uploadsHanded, (std::vector<std::string>{"/tmp/report.docx -> /big"}));
  EXPECT_EQ(finished_, (std::vector<long>{2}));
}

TEST_P(QKFileMoveViewControllerTest, ANewFolderNameIsCheckedBeforeItIsSent) {
  auto picker = open(1, {record("/docs/a.txt", "a1", false)}, record("/docs", "d", true));
  ASSERT_TRUE(qktest::pumpUntil([&] { return picker->fileModel() && picker->fileModel()->neid == "d"; }));
  // /docs has no subfolders, so an empty list looks the same before and after the answer. The test
  // therefore waits for the folder itself and then for quiet.
  qktest::pumpUntilIdle();
  struct Case {
    std::string typed;
    std::string toast;
  };
  // One case per rule: a forbidden character, a name that is blank once trimmed, and 256 bytes,
  // one over the limit. The three toasts differ, so one left from the case before can't pass for
  // the next.
  for (const Case& c : {Case{"a:b", "File names can not contain any of the following characters /: *? “<> | ”"},
                        Case{"   ", "Please enter the folder name."},
                        Case{std::string(256, 'x'), "Character can not be longer than 255 bytes."}}) {
    // The toasts are the localised texts of these keys.
    SCOPED_TRACE(c.toast);
    ASSERT_TRUE(qktest::tap(picker->createDirButton()));
    auto alert = qktest::visibleAlertView();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), QKUnity::getLocalizedString(std::string("new folder")));
    ASSERT_TRUE(qktest::typeText(*alert->textFieldAtIndex(0), c.typed));
    ASSERT_TRUE(qktest::tapAlertViewButton(alert, 1));
    qktest::pumpUntilIdle();
    EXPECT_EQ(lastToast(), QKUnity::getLocalizedString(c.toast));
  }
  EXPECT_TRUE(server().requestsTo("/v2/fileops/create_folder/datahalvex/docs/a:b").empty());

  ASSERT_TRUE(qktest::tap(picker->createDirButton()));
  auto alert = qktest::visibleAlertView();
  // The spaces around the name must be gone when it is sent: the server is expected to hold
  // /docs/plans.
  ASSERT_TRUE(qktest::typeText(*alert->textFieldAtIndex(0), "  plans  "));
  ASSERT_TRUE(qktest::tapAlertViewButton(alert, 1));
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().state("files").contains("/docs/plans"); }));
  // The list goes from 0 rows to 1, because the two files in /docs are not shown.
  ASSERT_TRUE(listed(*picker, 1)) << "the folder is listed again with the new one";
}

// Goes in from the page of spaces by real taps, so a view lying over a row or a button would make
// a case fail. It covers a space's root that takes the move, an empty folder that takes it, and a
// root that does not.
TEST_P(QKFileMoveViewControllerTest, MovesLandInAnEmptyFolderAndAtASpacesRoot) {
  // The personal space is switched on before the nodes are loaded, and the load ends in a
  // callback, so it is awaited before any picker reads the nodes. TearDown undoes both.
  QKServerConfigHelper::setSelfSpaceEnable(true);
  bool loaded = false;
  QKServerConfigHelper::loadNodesSortConfigVersionPrivate([&] { loaded = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return loaded; }));
  struct Case {
    std::string name;
    std::string space;
    std::optional<std::string> folder;  // opened in the space
    std::optional<std::string> landsAt;  // none: the folder takes no move
  };
  for (const Case& c : {Case{"the personal space's root", "self", std::nullopt, "/readme.txt"},
                        Case{"an empty folder", "ent", "/docs", "/docs/readme.txt"},
                        // Only an administrator moves into the company space's root.
                        Case{"the company space's root", "ent", std::nullopt, std::nullopt}}) {
    SCOPED_TRACE(c.name);
    // An earlier case may have moved readme.txt. It goes back to /big and both landing places are
    // emptied, so finding it there later proves this case's move.
    server().updateState("files", [](Json& files) {
      for (const auto* path : {"/readme.txt", "/docs/readme.txt"}) files.erase(path);
      files["/big/readme.txt"] = {{"neid", "r"}, {"mtime", 0}};
      return Json();
    });
    finished_.clear();
    // A null destination makes the picker open on the page of spaces.
    auto picker = open(0, {record("/big/readme.txt", "r", false)}, nullptr);
    ASSERT_TRUE(picker->isRootPage());
    auto nodes = QKServerConfigHelper::spaceNodes().value_or(std::vector<std::shared_ptr<QKSpaceNode>>{});
    auto node = std::find_if(nodes.begin(), nodes.end(), [&](const auto& n) { return n->spaceId == c.space; });
    ASSERT_NE(node, nodes.end());
    // The page lists the spaces in the order of the nodes, so the node's index is its row.
    tapRowThroughWindow(*picker, node - nodes.begin());
    ASSERT_TRUE(listed(*picker, 3)) << "the space's folders";
    if (c.folder) {
      // Finds the row by path, so the test doesn't depend on the order in which the root's folders
      // are listed.
      long row = 0;
      while (picker->fileModels()[static_cast<size_t>(row)]->filePath != *c.folder) ++row;
      tapRowThroughWindow(*picker, row);
      ASSERT_TRUE(qktest::pumpUntil([&] { return picker->fileModel() && picker->fileModel()->filePath == *c.folder; }));
      ASSERT_TRUE(qktest::pumpUntil([&] { return picker->state() == QKBaseLoadingViewController::kEmpty; }))
          << "the empty folder's picture";
      // Up and back in again.
      window_->layoutIfNeeded();
      // The search starts at the window because the button may sit anywhere on the screen. Tapping
      // it by position shows that the empty folder's picture does not cover it.
      auto parent = buttonTitled(window_, "Parent folder");
      ASSERT_TRUE(parent);
      tapThroughWindow(*parent);
      // Waits for the folder before counting its rows, then goes in a second time to check that a
      // revisited empty folder still allows both buttons.
      ASSERT_TRUE(qktest::pumpUntil([&] { return picker->fileModel() && picker->fileModel()->filePath == "/"; }));
      ASSERT_TRUE(listed(*picker, 3));
      tapRowThroughWindow(*picker, row);
      ASSERT_TRUE(qktest::pumpUntil([&] { return picker->state() == QKBaseLoadingViewController::kEmpty; }));
      EXPECT_TRUE(picker->createDirButton()->isEnabled());
      EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/move-into-empty-folder.png"),
                std::nullopt);
    }
    if (!c.landsAt) {
      EXPECT_FALSE(picker->moveOrCopyButton()->isEnabled());
      EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/move-refused-at-root.png"),
                std::nullopt);
      // A refused move leaves the picker open, so it is dismissed by hand and the steps that
      // expect it to close are skipped.
      root_->dismissViewControllerAnimated(false);
      qktest::pumpUntilIdle();
      continue;
    }
    ASSERT_TRUE(picker->moveOrCopyButton()->isEnabled());
    tapThroughWindow(*picker->moveOrCopyButton());
    ASSERT_TRUE(closed(*picker));
    EXPECT_TRUE(server().state("files").contains(*c.landsAt));
    EXPECT_EQ(lastToast(), QKUnity::getLocalizedString(std::string("Move succeeded")));
  }
}

// A folder's listing goes by offsets; a refresh starts over, and a page of
// the listing before it is not added to the new one.
TEST_P(QKFileMoveViewControllerTest, AFolderPagesAsItsServerCounts) {
  // Lives outside the callbacks because `open` assigns it and the others read it through the same
  // reference. None of them may run before `open`.
  std::shared_ptr<QKFileMoveViewController> picker;
  qktest::PagedScreen folder;
  folder.name = "a destination folder";
  folder.path = "/v2/metadata/datahalvex/big";
  folder.pageParameter = "offset";
  // The page parameter counts rows, not pages: with 20 to a page, the third page is asked for with
  // 40.
  folder.byOffset = true;
  // Uses the same names, neids and mtimes as SetUp. A count of 45 or more thus gives exactly that
  // many folders, with the first 45 unchanged.
  folder.seed = [this](size_t count) {
    server().updateState("files", [count](Json& files) {
      for (size_t i = 0; i < count; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "/big/f%02zu", i);
        files[name] = {{"is_dir", true}, {"neid", std::string("n") + name}, {"mtime", 100 + static_cast<int>(i)},
                       {"access_mode", kAllRights}};
      }
      return Json();
    });
  };
  folder.open = [this, &picker] { picker = open(1, {record("/docs/a.txt", "a1", false)}, record("/big", "b", true)); };
  folder.rows = [&picker] { return picker->fileModels().size(); };
  folder.loadMore = [&picker] { picker->loadMoreData(); };
  folder.refresh = [&picker] { picker->loadNewData(); };
  folder.complete = [&picker] { return qktest::footerSaysNoMore(*picker->tableView()); };
  qktest::walkListPaging(server(), folder);
}

// Runs for the private edition alone. The fixture's edition_ and the pickers it builds name that
// edition directly, so adding a value here would not by itself test another one.
INSTANTIATE_TEST_SUITE_P(Editions, QKFileMoveViewControllerTest, testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
