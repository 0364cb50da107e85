/*
 * Drives the tab from the outside in both editions: a test sets what the server holds, shows the
 * screen in a window, taps rows, sheets and the strip, and then checks the rows drawn, the
 * requests received and the messages shown. Answers arrive through the run loop, so nearly every
 * step is followed by a wait that pumps it. The first appearance loads the recent page, so state
 * meant for that load has to be set before the screen is shown, and later changes need a refresh.
 * Service bindings, the toast record and the login state outlive a test and are put back or reset.
 */
#include "commonuse/screens/QKCommonViewController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "account/session/QKLoginUserState.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKUserContext.h"
#include "commonuse/screens/QKCommonUseFavoriteFolderTableViewCell.h"
#include "commonuse/screens/QKCommonUsePictureListViewController.h"
#include "commonuse/screens/QKCommonUseCollectionListViewController.h"
#include "commonuse/screens/QKCommonUseFavoriteFoldersDataSource.h"
#include "files/model/QKFilePathText.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "server/api/QKNetWork.h"
#include "server/api/QKUserContextClient.h"
#include "transport/ErrorInfo.h"
#include "commonuse/service/QKCommonUseRecentPictureTableViewCell.h"
#include "commonuse/service/QKCommonUseRecentRows.h"
#include "messages/scan/QKQRCodeScanViewController.h"
#include "messages/scan/QKScanFailedViewController.h"
#include "files/browse/QKFileListTableViewCell.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/LoadingOverlay.h"
#include "platform/ui/RefreshControl.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewResponse.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/ListPagingWalk.h"
#include "testing/QRCodeTestImage.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/previews/PreviewServiceDouble.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "ui/screens/QKActionSheet.h"
#include "ui/screens/QKActionSheetCollectionViewCell.h"
#include "ui/screens/QKBadge.h"
#include "ui/screens/QKHUDHelper.h"

namespace commonscreenstest {
namespace {

using qktest::RefEdition;
using qktest::RefFault;
using Names = std::vector<std::string>;

// Both editions write to the same directory, which is why a test that takes a picture in both puts
// the edition into the name.
std::string pictureNamed(const std::string& name) { return ::testing::TempDir() + "/" + name + ".png"; }

// Runs each test once per edition, with GetParam telling which. The members hold the one screen,
// its navigation controller and its window, and the helpers below work on these.
class QKCommonViewControllerTest : public qktest::FacadeWireTest {
 protected:
  // The base class's set-up runs first and its tear-down last, so the server is there for
  // everything in between.
  void SetUp() override {
    FacadeWireTest::SetUp();
    shownWindow_ = std::make_shared<platform::UIWindow>();
    shownWindow_->makeKeyAndVisible();
    // Many tests wait until some toast has been recorded, so one left over from an earlier test
    // would end such a wait at once.
    QKHUDHelper::resetToastRecordForTesting();
    // Previews are answered by the double, which keeps the requests for previewed() to read.
    previews_.expectPreview(qktest::PreviewServiceDouble::succeeds());
    appDelegate_->setWindow(shownWindow_);
    // One mask for each file, so differences between the sheets come from a file's kind and state
    // and not from differing masks.
    const int everyRight = 0xFFF;
    // The keys are full paths, while the rows draw just the last part. Several tests count on
    // these ids, such as "d1" for the Projects folder and "n1" for Welcome.txt.
    server().setState("files", {
        {"/", {{"is_dir", true}, {"neid", "1"}, {"access_mode", everyRight}}},
        {"/Projects", {{"is_dir", true}, {"neid", "d1"}, {"access_mode", everyRight}}},
        {"/Welcome.txt", {{"neid", "n1"}, {"bytes", 27}, {"modified", "2026-01-02 09:30:00"}, {"access_mode", everyRight}}},
        {"/Projects/Plan.docx", {{"neid", "n2"}, {"bytes", 20480}, {"modified", "2026-01-03 10:00:00"}, {"access_mode", everyRight}}},
        {"/Report.pdf", {{"neid", "n3"}, {"bytes", 1048576}, {"modified", "2026-01-04 11:00:00"}, {"access_mode", everyRight}}},
    });
    // Three files viewed, the newest last.
    Json recents = Json::array();
    // The day is appended after a fixed "0", so this makes valid dates for up to nine records.
    int day = 1;
    // n3, n1 and n2 get days 1, 2 and 3 and the record ids rn3, rn1 and rn2. The page lists the
    // last one first, so the rows read Plan.docx, Welcome.txt, Report.pdf.
    for (const char* neid : {"n3", "n1", "n2"}) {
      recents.push_back({{"id", std::string("r") + neid},
                         {"fileType", 1},
                         {"neids", {neid}},
                         {"nsid", "1"},
                         {"recent_createtime", "2026-01-0" + std::to_string(day++) + "T09:30:00+0000"}});
    }
    server().setState("recents", recents);
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }
  // The screen goes before its window and before the services are bound back, and the pump lets
  // work that is still queued run out while the bindings are those of the test.
  void TearDown() override {
    screen_.reset();
    navigation_.reset();
    shownWindow_->setRootViewController(nullptr);
    shownWindow_.reset();
    qktest::pumpUntilIdle();
    // Undone backwards because one protocol may be bound twice: binding A to B and then to C saves
    // A and then B, and only the reverse order ends with A again.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      QKMServiceManager::sharedManager().rebindServiceForTesting(platform::Runtime::protocolNamed(it->first),
                                                                 platform::Runtime::classNamed(it->second));
    }
    platform::UIApplication::sharedApplication().setDelegate(nullptr);
    QKHUDHelper::resetToastRecordForTesting();
    FacadeWireTest::TearDown();
  }
  // An ASSERT in here leaves this helper and marks the test as failed; the caller's next lines
  // still run.
  void bind(const std::string& protocol, const char* cls) {
    auto bound = platform::Runtime::protocolNamed(protocol);
    ASSERT_TRUE(bound) << protocol;
    const auto before = QKMServiceManager::sharedManager().implClassNameForProtocolName(protocol);
    // A protocol that had no class bound is given QKMediatorObject on the way back, since
    // restoring always needs a class name.
    saved_.emplace_back(protocol, before.value_or("QKMediatorObject"));
    QKMServiceManager::sharedManager().rebindServiceForTesting(bound, platform::Runtime::classNamed(cls));
  }
  bool isPublic() const { return GetParam() == RefEdition::Public; }

  // The screen the home screen gets for its first tab, shown in the window.
  void showScreen() {
    // The home screen finds the tab by its name.
    ASSERT_TRUE(std::dynamic_pointer_cast<QKCommonViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKCommonViewControllerProtocol")));
    // The object found by name above proves the lookup and is then dropped. The screen under test
    // is built directly, so that handed_ can replace the process's user.
    if (isPublic()) {
      screen_ = std::make_shared<QKCommonViewControllerVersionPublic>(
          handed_ ? handed_ : qktest::processUser());
    } else {
      screen_ = std::make_shared<QKCommonViewControllerVersionPrivate>(
          handed_ ? handed_ : qktest::processUser());
    }
    screen_->initWithParams({});
    navigation_ = std::make_shared<platform::UINavigationController>(screen_);
    shownWindow_->setRootViewController(navigation_);
    // This appearance starts the first load. The second layout, after the pump, takes in whatever
    // the answers changed.
    shownWindow_->layoutIfNeeded();
    qktest::pumpUntilIdle();
    shownWindow_->layoutIfNeeded();
  }
  // Lays the table out on each call, so that counts and cells match the latest reload. A table
  // pointer kept across a reload needs its own layoutIfNeeded.
  std::shared_ptr<QKSelectableTableView> table() {
    auto table = screen_->selectableTableView();
    table->layoutIfNeeded();
    return table;
  }
  long rows() { return table()->numberOfRowsInSection(0); }
  // False when the count is not reached before the wait gives up, so callers wrap it in
  // ASSERT_TRUE.
  bool rowsBecome(long count) {
    return qktest::pumpUntil([&] { return rows() == count; });
  }
  // The names the rows draw, top to bottom.
  Names rowNames() {
    // A row without a recognised cell still takes a place in the list, so an index here equals the
    // row number; rowOfName depends on that.
    Names names;
    auto list = table();
    for (long row = 0; row < rows(); ++row) {
      auto cell = list->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0));
      if (auto recent = std::dynamic_pointer_cast<QKCommonUseRecentFileTableViewCell>(cell)) {
        names.push_back(recent->nameLabel()->text());
      } else if (auto link = std::dynamic_pointer_cast<QKCommonUseRecentDeliveryTableViewCell>(cell)) {
        // The prefix keeps a share link apart from the file of the same name, as both may be
        // listed as Plan.docx. Folders get a prefix for the same reason.
        names.push_back("link " + link->nameLabel()->text());
      } else if (auto file = std::dynamic_pointer_cast<QKFileListTableViewCell>(cell)) {
        names.push_back(file->nameLabel()->text());
      } else if (auto folder = std::dynamic_pointer_cast<QKCommonUseFavoriteFolderTableViewCell>(cell)) {
        names.push_back("folder " + folder->nameLabel()->text());
      } else {
        names.push_back("(not shown)");
      }
    }
    return names;
  }
  // Just the writing is checked; the picture is not compared with anything. An empty optional
  // means that it was written.
  void writePNG(const std::string& name) {
    shownWindow_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*shownWindow_, pictureNamed(name), 2), std::nullopt);
  }
  // Looks the id up in the server's state, so tests can name files by path.
  std::string neidOf(const std::string& path) { return server().state("files")[path].value("neid", ""); }
  // Taps the strip's title, as a person does.
  void selectTitle(size_t index) {
    // Title 0 is the recent page and title 1 the favourites.
    auto strip = screen_->segmentedView();
    ASSERT_GT(strip->titleViews().size(), index);
    ASSERT_TRUE(qktest::fireGesture(strip->titleViews().at(index)->gestureRecognizers().at(0)));
    // The choice takes effect at once but its loading does not, so callers wait for the rows
    // themselves.
    EXPECT_EQ(strip->selectedIndex(), static_cast<long>(index));
  }

  // Opens the public folder "Reports" from the favourites page once it
  // lists `files` files; none when it does not.
  std::shared_ptr<QKCommonUseCollectionListViewController> openReportsFolder(size_t files) {
    // The folder is listed from this state, but its files come from "bookmarks" with favorite_id
    // "f1", which the caller must have set before.
    server().setState("favorites", Json::array({{{"id", "f1"}, {"name", "Reports"}}}));
    showScreen();
    // Counts on the three recent records of SetUp; a test that replaces them cannot use this
    // helper as it stands.
    if (!rowsBecome(3)) return nullptr;
    selectTitle(1);
    if (!qktest::pumpUntil([&] { return rowOfName("folder Reports") >= 0; })) return nullptr;
    if (!qktest::tapRow(*table(), platform::NSIndexPath::indexPathForRow(rowOfName("folder Reports"), 0))) {
      return nullptr;
    }
    std::shared_ptr<QKCommonUseCollectionListViewController> folder;
    // The folder screen may be on top before its files have come, so both are waited for. The
    // count is that of the first page, not of the whole folder: the paging test passes 20.
    const bool shown = qktest::pumpUntil([&] {
      folder = std::dynamic_pointer_cast<QKCommonUseCollectionListViewController>(navigation_->topViewController());
      return folder && folder->fileModels().size() == files;
    });
    // Lets the opening settle, so that the caller's first tap meets a screen at rest.
    qktest::pumpUntilIdle();
    return shown ? folder : nullptr;
  }

  // Expected texts go through the same localisation as the screen, so the tests do not depend on
  // the language they run in.
  static std::string text(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }
  static Names titlesOf(const std::vector<std::shared_ptr<QKActionSheetItem>>& items) {
    Names titles;
    // An entry without a title becomes "?", so that it fails the comparison instead of vanishing
    // from it.
    for (const auto& item : items) titles.push_back(item->title.value_or("?"));
    return titles;
  }
  static Names textsOf(std::initializer_list<const char*> keys) {
    Names texts;
    for (const char* key : keys) texts.push_back(text(key));
    return texts;
  }
  // The more button of a recent record's row or a file row.
  std::shared_ptr<platform::UIButton> moreButtonOfRow(long row) {
    // Null when the row has no cell or a cell of another kind, so callers check the button or the
    // row number first.
    auto cell = table()->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0));
    if (auto recent = std::dynamic_pointer_cast<QKCommonUseRecentFileTableViewCell>(cell)) return recent->moreButton();
    if (auto link = std::dynamic_pointer_cast<QKCommonUseRecentDeliveryTableViewCell>(cell)) return link->moreButton();
    if (auto file = std::dynamic_pointer_cast<QKFileListTableViewCell>(cell)) return file->moreButton();
    if (auto folder = std::dynamic_pointer_cast<QKCommonUseFavoriteFolderTableViewCell>(cell)) return folder->moreButton();
    return nullptr;
  }
  // Taps the sheet's entry of that title, as a finger does.
  static bool tapSheetEntry(QKActionSheet& sheet, const Names& titles, const std::string& title) {
    // The grid is tapped by position, so titles must be the entries the sheet shows now, in their
    // order. Callers take them from the source right after opening the sheet.
    const auto found = std::find(titles.begin(), titles.end(), title);
    if (found == titles.end()) return false;
    auto& grid = *sheet.collectionView();
    // On screen with these entries first.
    if (!qktest::pumpUntil([&] {
          // Laid out inside the wait, because the grid counts its items afresh only when it is
          // laid out after a change.
          grid.layoutIfNeeded();
          return sheet.superview() != nullptr &&
                 grid.numberOfItemsInSection(0) >= static_cast<long>(titles.size());
        })) {
      return false;
    }
    if (!grid.selectItemByTouch({0, found - titles.begin()})) return false;
    // Waits until the sheet has left its superview and not just begun to close, so that an alert
    // or a second sheet that follows is not mixed up with it.
    if (!qktest::pumpUntil([&] { return !sheet.isShown() && sheet.superview() == nullptr; })) return false;
    qktest::pumpUntilIdle();
    return true;
  }
  std::shared_ptr<QKCommonRecentDataSource> recentSource() { return screen_->recentDataSource(); }
  // Gives the first row of that name, or -1. Share links and folders have to be asked for with
  // their prefix.
  long rowOfName(const std::string& name) {
    const Names names = rowNames();
    const auto found = std::find(names.begin(), names.end(), name);
    return found == names.end() ? -1 : static_cast<long>(found - names.begin());
  }

  // Held as the base type; a test that needs the scanner casts it to the public edition.
  std::shared_ptr<QKCommonViewController> screen_;
  // What the container would hand the tab, when set.
  std::shared_ptr<const QKUserContext> handed_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> shownWindow_;
  // Which files were asked for, by name.
  Names previewed() const {
    Names names;
    // The double collects over the whole test, so a later check also counts the previews asked for
    // earlier.
    for (const auto& request : previews_.requests())
      names.push_back(request->fileModel ? request->fileModel->fileName.value_or("?") : "(none)");
    return names;
  }

  // As a member it exists before SetUp and until after TearDown, so it covers the screen's whole
  // life.
  qktest::PreviewServiceDouble previews_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  // Pairs of a protocol and the class bound before, in the order of the bind calls.
  std::vector<std::pair<std::string, std::string>> saved_;
};

// After sign-in the first tab lists the files viewed, newest first, each by
// its kind of row; a tap opens the file.
TEST_P(QKCommonViewControllerTest, TheFirstTabListsTheViewedFilesAndOpensThem) {
  // File type 1 is a file named by its id, type 7 a share link that carries its own name and
  // address. The state runs from oldest to newest, so the rows come out as r3, r2, r1.
  server().setState("recents",
                    Json::array({{{"id", "r1"}, {"fileType", 1}, {"neids", {neidOf("/Welcome.txt")}}, {"nsid", "1"}, {"recent_createtime", "2026-01-02T08:00:00+0000"}},
                                 {{"id", "r2"},
                                  {"fileType", 7},
                                  {"deliveryUrl", server().baseURL() + "/d/abc"},
                                  {"deliverydescription", "Shared plan"},
                                  {"deliveryfilename", "Plan.docx"},
                                  {"deliverycreator", "Alice"},
                                  {"recent_createtime", "2026-01-03T08:00:00+0000"}},
                                 {{"id", "r3"}, {"fileType", 1}, {"neids", {neidOf("/Projects/Plan.docx")}}, {"nsid", "1"}, {"recent_createtime", "2026-01-04T08:00:00+0000"}}}));
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  const Names names = rowNames();
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "Plan.docx") << "the newest record first";
  // The kind of row is what matters here, so only the prefix is compared.
  EXPECT_EQ(names[1].rfind("link ", 0), 0u) << names[1];
  EXPECT_EQ(names[2], "Welcome.txt");
  // A second request would mean that two steps of the appearance each load the list.
  EXPECT_EQ(server().requestsTo("/v2/recent/list").size(), 1u) << "the first appearance loads once";
  writePNG(std::string("common-recent-") + (isPublic() ? "public" : "private"));

  ASSERT_TRUE(qktest::tapRow(*table(), platform::NSIndexPath::indexPathForRow(0, 0)));
  qktest::pumpUntilIdle();
  // The row draws "Plan.docx", but the request carries the file with its full path.
  EXPECT_EQ(previewed(), Names{"/Projects/Plan.docx"});
}

// A failed refresh keeps the rows and says why; a late answer to a page
// that was left changes nothing.
TEST_P(QKCommonViewControllerTest, FailedAndLateAnswersKeepTheRowsShown) {
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  const Names before = rowNames();
  // Three ways to fail: an error the server words itself, a body that is not JSON, and JSON whose
  // fields have the wrong types. Each must end in a message and leave the rows alone.
  for (auto body : {RefFault::Body::ServiceError, RefFault::Body::NotJSON, RefFault::Body::WrongTypes}) {
    SCOPED_TRACE(static_cast<int>(body));
    // Reset in each round, since the wait below ends at any recorded message, including that of
    // the round before.
    QKHUDHelper::resetToastRecordForTesting();
    server().clearRequests();
    // A fault is spent on one request, so each round injects its own.
    server().injectFault("/v2/recent/list", RefFault::withBody(body));
    screen_->recentDataSource()->didStartRefresh();
    ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
    EXPECT_EQ(rowNames(), before);
  }

  // The answer, listing a record of its own, arrives after "Collection"
  // was chosen: the favourites stay, and so do the recent records.
  const auto kept = screen_->recentDataSource()->recentInfos();
  ASSERT_EQ(kept.size(), 3u);
  // Holds the answer for 400 ms, which leaves time to change pages while it is on its way.
  server().injectFault("/v2/recent/list", RefFault::delayedBy(std::chrono::milliseconds(400)));
  server().setState("recents", Json::array({{{"id", "rlate"},
                                             {"fileType", 1},
                                             {"neids", {"n1"}},
                                             {"nsid", "1"},
                                             {"recent_createtime", "2026-01-09T09:30:00+0000"}}}));
  screen_->recentDataSource()->didStartRefresh();
  selectTitle(1);
  // 700 ms is well past the 400 ms delay, so the late answer has arrived by the time the checks
  // run.
  qktest::pumpFor(std::chrono::milliseconds(700));
  EXPECT_EQ(screen_->dataSource(), screen_->collectDataSource());
  // The late record points to n1, which is Welcome.txt, so a row of that name would show that
  // recent records had reached the favourites page.
  for (const auto& name : rowNames()) EXPECT_EQ(name.find("Welcome"), std::string::npos) << name;
  EXPECT_EQ(screen_->recentDataSource()->recentInfos().size(), kept.size());
  // The vectors hold shared pointers, so this compares identity: records fetched again with equal
  // contents would fail.
  EXPECT_TRUE(screen_->recentDataSource()->recentInfos() == kept) << "the same records";
}

// Guests and refused sessions get their state and no request; a pull in
// progress ends.
TEST_P(QKCommonViewControllerTest, LoginStatesDecideWhatTheRecentPageAsks) {
  if (!isPublic()) GTEST_SKIP() << "the private deployment makes no login check";
  // The flag "asks" says whether a refresh in that state may send a list request.
  struct Case {
    const char* name;
    int64_t state;
    bool asks;
  };
  const Case cases[] = {
      {"signed in", QKLoginUserState::kLoginStateUser, true},
      {"guest", QKLoginUserState::kLoginStateGuest, false},
      {"refused session", QKLoginUserState::kLoginStateRefused, false},
  };
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  // The session belongs to the whole process, so its state is read here and put back after the
  // loop.
  const int64_t saved = QKNetWork::shardstance()->session().loginState();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().clearRequests();
    QKNetWork::shardstance()->session().setLoginState(c.state);
    screen_->recentDataSource()->didStartRefresh();
    // A request that must not be sent gives nothing to wait for, so the loop allows a fixed 100 ms
    // before it looks.
    qktest::pumpFor(std::chrono::milliseconds(100));
    qktest::pumpUntilIdle();
    EXPECT_EQ(!server().requestsTo("/v2/recent/list").empty(), c.asks);
  }
  QKNetWork::shardstance()->session().setLoginState(saved);
}

// The private deployment's bookmarks come by 20 until "total_size" are
// held; a bookmark whose file is gone is listed as deleted.
TEST_P(QKCommonViewControllerTest, PrivateBookmarksPageUntilTheTotal) {
  if (isPublic()) GTEST_SKIP() << "the public cloud lists folders";
  Json bookmarks = Json::array();
  const std::string neid = neidOf("/Welcome.txt");
  // 45 bookmarks make pages of 20, 20 and 5, so the last page is a short one. All but the last
  // share one existing file; the id "gone" matches none.
  for (int i = 0; i < 45; ++i) {
    bookmarks.push_back({{"id", "b" + std::to_string(i)},
                         {"neid", i == 44 ? std::string("gone") : neid},
                         {"title", "/Old " + std::to_string(i) + ".txt"},
                         {"type", "1"}});
  }
  server().setState("bookmarks", bookmarks);
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  selectTitle(1);
  ASSERT_TRUE(rowsBecome(20));
  auto source = std::dynamic_pointer_cast<QKCommonCollectionDataSourceVersionPrivate>(screen_->collectDataSource());
  ASSERT_TRUE(source);
  // A table without a footer counts as not finished.
  auto noMoreData = [&] {
    auto footer = screen_->tableView()->refreshFooter();
    return footer && footer->state() == platform::RefreshState::NoMoreData;
  };
  EXPECT_FALSE(noMoreData());
  // The source is called directly, as pulling up at the end of the list would do. Each call should
  // add the next page to the rows held.
  source->didStartLoadMoreIsComplete(false);
  ASSERT_TRUE(rowsBecome(40));
  EXPECT_FALSE(noMoreData());
  source->didStartLoadMoreIsComplete(false);
  ASSERT_TRUE(rowsBecome(45));
  EXPECT_TRUE(noMoreData()) << "no more after the third page";
  Names pages;
  // "-" stands for a request without the parameter, so a missing page number shows up in the
  // comparison.
  for (const auto& request : server().requestsTo("/v2/user/bookmark/list")) pages.push_back(request.parameter("p").value_or("-"));
  EXPECT_EQ(pages, (Names{"0", "1", "2"}));
  EXPECT_TRUE(source->fileModels().back()->isDeleted());
  // With no file behind it, the entry is named by the title stored in the bookmark itself.
  EXPECT_EQ(source->fileModels().back()->fileName.value_or(""), "/Old 44.txt");
  EXPECT_FALSE(source->fileModels().front()->isDeleted());

  // A failed next page keeps the rows.
  server().injectFault("/v2/user/bookmark/list", RefFault::withBody(RefFault::Body::ServiceError));
  QKHUDHelper::resetToastRecordForTesting();
  source->didStartLoadMoreIsComplete(false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_EQ(rows(), 45);
  // Back to the top, so that the picture shows the first rows and row 1 has a cell for the tap
  // below.
  table()->setContentOffset({0, 0});
  writePNG("common-collection-private");

  // A tapped bookmark opens among the whole list, editable, out of its row's icon.
  ASSERT_TRUE(qktest::tapRow(*table(), platform::NSIndexPath::indexPathForRow(1, 0)));
  auto request = previews_.lastRequest();
  ASSERT_TRUE(request);
  // Compares pointers: the preview gets the very model the list holds, not a copy.
  EXPECT_EQ(request->fileModel, source->fileModels()[1]);
  EXPECT_EQ(request->fileModels.size(), 45u);
  EXPECT_TRUE(request->editable);
  auto row = std::dynamic_pointer_cast<QKFileListTableViewCell>(
      table()->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(1, 0)));
  ASSERT_TRUE(row);
  // The icon is reached through the row's cell, so no reload may come between the tap and this
  // check.
  EXPECT_EQ(request->defaultReferenceView, row->iconImageView());
}

// The public cloud's favourites are folders; a folder opens its files.
TEST_P(QKCommonViewControllerTest, PublicFavouritesAreFoldersThatOpen) {
  if (!isPublic()) GTEST_SKIP() << "the private deployment lists bookmarks";
  // The two states are joined by favorite_id: both bookmarks belong to f1, so Reports must open
  // with two files and Plans would have none.
  server().setState("favorites", Json::array({{{"id", "f1"}, {"name", "Reports"}}, {{"id", "f2"}, {"name", "Plans"}}}));
  server().setState("bookmarks", Json::array({{{"id", "b1"}, {"neid", neidOf("/Welcome.txt")}, {"favorite_id", "f1"}, {"type", "1"}},
                                              {{"id", "b2"}, {"neid", neidOf("/Projects/Plan.docx")}, {"favorite_id", "f1"}, {"type", "1"}}}));
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  selectTitle(1);
  // A lower bound and a search by name, because the test does not fix how many folders there are
  // or in what order they come.
  ASSERT_TRUE(qktest::pumpUntil([&] { return rows() >= 2; }));
  const Names names = rowNames();
  EXPECT_NE(std::find(names.begin(), names.end(), "folder Reports"), names.end());
  writePNG("common-collection-public");

  const auto& folders =
      std::dynamic_pointer_cast<QKCommonCollectionDataSourceVersionPublic>(screen_->collectDataSource())->favoriteFolders();
  long reports = -1;
  // The place in the source's list is used as the row number below, as the page draws one row per
  // folder.
  for (size_t i = 0; i < folders.size(); ++i) {
    if (folders[i]->name.value_or("") == "Reports") reports = static_cast<long>(i);
  }
  ASSERT_GE(reports, 0);
  ASSERT_TRUE(qktest::tapRow(*table(), platform::NSIndexPath::indexPathForRow(reports, 0)));
  std::shared_ptr<QKCommonUseCollectionListViewController> folder;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    folder = std::dynamic_pointer_cast<QKCommonUseCollectionListViewController>(navigation_->topViewController());
    return folder && folder->fileModels().size() == 2;
  }));
  EXPECT_EQ(server().requestsTo("/v2/bookmark/list").back().parameter("favorite_id").value_or("-"), "f1");
  qktest::pumpUntilIdle();
  writePNG("common-folder-files");
}

// The red spot follows the unread counts of each edition.
TEST_P(QKCommonViewControllerTest, TheRedSpotFollowsTheUnreadCounts) {
  // Each case sets both the messages and the counts, so the table need not know which of them the
  // running edition reads.
  struct Case {
    const char* name;
    Json messages;
    Json counts;
    bool shown;
  };
  const Case cases[] = {
      {"nothing unread", Json::array(), Json::object(), false},
      {"unread", Json::array({{{"id", "m1"}, {"read", false}}}), Json{{"message", 0}, {"notice", 2}}, true},
  };
  showScreen();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    server().setState("messages", c.messages);
    server().setState("redpoint_counts", c.counts);
    // Called directly, since the screen already stands and nothing here makes it appear again.
    screen_->refreshRedSpot();
    // The first case expects no change, so there is nothing to wait for and a fixed time is used
    // for both.
    qktest::pumpFor(std::chrono::milliseconds(200));
    qktest::pumpUntilIdle();
    // A button that never had a spot may have no badge at all, which counts as not shown.
    auto badge = qk_badgeView(*screen_->noticeButtonItem());
    EXPECT_EQ(badge && !badge->isHidden(), c.shown);
  }
}

// A group of ten pictures shows four tiles, "+6" on the last; a tile
// previews its picture among the four, the last one opens the whole group.
TEST_P(QKCommonViewControllerTest, APictureGroupShowsFourTilesAndItsCount) {
  Json neids = Json::array();
  // The files are added through the reference, and neids is filled in the same loop, so the record
  // lists IMG_0 to IMG_9 in order.
  server().updateState("files", [&](Json& files) -> Json {
    for (int i = 0; i < 10; ++i) {
      const std::string neid = "pic" + std::to_string(i);
      files["/Photos/IMG_" + std::to_string(i) + ".jpg"] = {{"neid", neid}, {"bytes", 2000 + i}, {"access_mode", 0xFFF}};
      neids.push_back(neid);
    }
    return nullptr;
  });
  // Type 4 is the picture group: one record, and so one row, for ten ids.
  server().setState("recents", Json::array({{{"id", "g1"},
                                             {"fileType", 4},
                                             {"neids", neids},
                                             {"nsid", "1"},
                                             {"recent_createtime", "2026-01-05T09:30:00+0000"}}}));
  showScreen();
  ASSERT_TRUE(rowsBecome(1));
  auto row = std::dynamic_pointer_cast<QKCommonUseRecentPictureTableViewCell>(
      table()->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(0, 0)));
  ASSERT_NE(row, nullptr);
  auto& strip = *row->pictureCollectionView();
  strip.layoutIfNeeded();
  ASSERT_EQ(strip.numberOfItemsInSection(0), 4);
  auto last = std::dynamic_pointer_cast<_QKCommonUseRecentPictureCollectionViewCell>(
      strip.cellForItemAtIndexPath(platform::NSIndexPath::indexPathForItem(3, 0)));
  ASSERT_NE(last, nullptr);
  // Ten pictures less four tiles makes 6: the count is of the pictures without a tile of their
  // own.
  EXPECT_EQ(last->countLabel()->text(), "+6");
  writePNG(std::string("common-picture-group-") + (isPublic() ? "public" : "private"));
  ASSERT_TRUE(strip.selectItemByTouch(platform::NSIndexPath::indexPathForItem(1, 0)));
  EXPECT_EQ(previewed(), Names{"/Photos/IMG_1.jpg"});
  // The last tile opens the whole group.
  bind("QKCommonUsePictureListViewControllerProtocol", "QKCommonUsePictureListViewController");
  ASSERT_TRUE(strip.selectItemByTouch(platform::NSIndexPath::indexPathForItem(3, 0)));
  // Still the one request from the second tile: the last tile opens a list and asks for no
  // preview.
  EXPECT_EQ(previewed().size(), 1u);
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return std::dynamic_pointer_cast<QKCommonUsePictureListViewController>(navigation_->topViewController()) != nullptr;
  }));
  auto list = std::dynamic_pointer_cast<QKCommonUsePictureListViewController>(navigation_->topViewController());
  // The list screen has editions too, and the tab must open the one that matches its own.
  EXPECT_EQ(list->currentVersion(), isPublic() ? "VersionPublic" : "VersionPrivate");
  EXPECT_TRUE(qktest::pumpUntil([&] { return list->fileModels().size() == 10; }));
}

// The public tab's scanner: a code it cannot use shows the unrecognised-code
// screen, whose "scan again" opens the scanner anew.
TEST_P(QKCommonViewControllerTest, AnUnknownCodeOffersToScanAgain) {
  if (!isPublic()) GTEST_SKIP() << "the private tab has no scanner";
  bind(QKQRCodeScanViewControllerProtocol::kProtocolName, "QKQRCodeScanViewController");
  auto camera = std::make_shared<platform::CameraFrameSource>();
  // The default camera has to be in place before the scan button is tapped, so that the scanner
  // finds this one.
  platform::CameraFrameSource::setDefaultVideoDevice(camera);
  showScreen();
  auto publicTab = std::dynamic_pointer_cast<QKCommonViewControllerVersionPublic>(screen_);
  ASSERT_NE(publicTab, nullptr);
  // The scanner comes wrapped in a navigation controller. It is looked up afresh on each call
  // because the presented screen changes during the test.
  auto presentedScanner = [&]() -> std::shared_ptr<QKQRCodeScanViewController> {
    auto shown = std::dynamic_pointer_cast<platform::UINavigationController>(navigation_->presentedViewController());
    if (!shown || shown->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<QKQRCodeScanViewController>(shown->viewControllers().front());
  };
  publicTab->scanButtonTaped();
  // Waits for the camera as well as the screen, so that the frame fed below meets a running
  // scanner.
  ASSERT_TRUE(qktest::pumpUntil([&] { return presentedScanner() && camera->isRunning(); }));
  shownWindow_->layoutIfNeeded();
  // A camera picture with the code inside the scan square.
  const int width = 540, height = 960;
  // Starts all white, which gives the code the light margin a QR reader needs. Its top left corner
  // then goes to x 150, y 360.
  std::vector<uint32_t> pixels(static_cast<size_t>(width) * height, 0xFFFFFFFFu);
  auto code = qktest::qrCodeImage("hello there", 4);
  for (int y = 0; y < code->height(); ++y)
    for (int x = 0; x < code->width(); ++x)
      pixels[static_cast<size_t>(360 + y) * width + static_cast<size_t>(150 + x)] = code->pixelAt(x, y);
  // The last argument is the length of a row in bytes: 540 pixels of 4 bytes each, 2160 in all.
  camera->feedFrame(platform::CGImage::imageWithPixels(width, height, reinterpret_cast<const uint8_t*>(pixels.data()),
                                                       static_cast<size_t>(width) * 4));
  // Looks in the same place as presentedScanner but for the other class, since the failed-scan
  // screen takes the scanner's place.
  auto failedScreen = [&]() -> std::shared_ptr<QKScanFailedViewController> {
    auto shown = std::dynamic_pointer_cast<platform::UINavigationController>(navigation_->presentedViewController());
    if (!shown || shown->viewControllers().empty()) return nullptr;
    return std::dynamic_pointer_cast<QKScanFailedViewController>(shown->viewControllers().front());
  };
  ASSERT_TRUE(qktest::pumpUntil([&] { return failedScreen() != nullptr; }));
  auto failed = failedScreen();
  failed->view()->layoutIfNeeded();
  EXPECT_TRUE(qktest::tap(failed->rescanButton()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return presentedScanner() != nullptr; }));
  // The default camera is process-wide, so a fresh one takes the place of the one fed here.
  platform::CameraFrameSource::setDefaultVideoDevice(std::make_shared<platform::CameraFrameSource>());
}

// A record's sheet holds what its kind, state and the user's rights allow,
// in each edition's order; a share link only offers "delete"; nothing
// opens while rows are being selected. (No document-editor right here: no
// "Docs edit".)
TEST_P(QKCommonViewControllerTest, ARecordsSheetFollowsItsKindAndRights) {
  // Reads the state, adds to it and sets it whole, so the files from SetUp stay.
  Json files = server().state("files");
  files["/Gone.txt"] = {{"neid", "n8"}, {"bytes", 5}, {"is_deleted", true}, {"access_mode", 0xFFF}};
  files["/Projects/Bundle.zip"] = {{"neid", "n9"}, {"bytes", 900}, {"access_mode", 0xFFF}};
  server().setState("files", files);
  Json recents = Json::array();
  int day = 1;
  // Adds the records oldest first with days 1 to 5. The rows therefore run Welcome.txt, Plan.docx,
  // Gone.txt, Bundle.zip and the link.
  auto add = [&](Json record) {
    record["recent_createtime"] = "2026-02-0" + std::to_string(day++) + "T08:00:00+0000";
    recents.push_back(record);
  };
  add({{"id", "rl"}, {"fileType", 7}, {"deliveryUrl", server().baseURL() + "/d/abc"}, {"deliveryfilename", "Plan.docx"}});
  add({{"id", "rz"}, {"fileType", 1}, {"neids", {"n9"}}, {"nsid", "1"}});
  add({{"id", "rg"}, {"fileType", 1}, {"neids", {"n8"}}, {"nsid", "1"}});
  add({{"id", "rb"}, {"fileType", 1}, {"neids", {neidOf("/Projects/Plan.docx")}}, {"nsid", "1"}});
  add({{"id", "rw"}, {"fileType", 1}, {"neids", {neidOf("/Welcome.txt")}}, {"nsid", "1"}});
  server().setState("recents", recents);
  showScreen();
  ASSERT_TRUE(rowsBecome(5));
  // The favourite mark comes from the server's metadata; here it is set.
  for (const auto& record : recentSource()->recentInfos()) {
    if (record->fileModel && record->fileModel->fileName.value_or("") == "/Projects/Plan.docx") {
      record->fileModel->is_bookmark = std::string("1");
    }
  }
  struct Case {
    const char* row;
    Names publicItems;
    Names privateItems;
  };
  // Where the editions differ: a marked file keeps "Add To Favorite" beside "Unsubscribe" in the
  // public cloud but loses it in the private deployment, "Rename" is private, and so is "Open" for
  // the zip.
  const Case cases[] = {
      {"Welcome.txt",
       textsOf({"Download", "delete", "Add To Favorite", "Comments", "Share Link", "File Location"}),
       textsOf({"Download", "delete", "Add To Favorite", "Comments", "Share Link", "Rename", "File Location"})},
      {"Plan.docx",
       textsOf({"Download", "delete", "Add To Favorite", "Unsubscribe", "Comments", "Share Link", "File Location"}),
       textsOf({"Download", "delete", "Unsubscribe", "Comments", "Share Link", "Rename", "File Location"})},
      {"Bundle.zip",
       textsOf({"Download", "delete", "Add To Favorite", "Comments", "Share Link", "File Location"}),
       textsOf({"Open", "Download", "delete", "Add To Favorite", "Comments", "Share Link", "Rename", "File Location"})},
      {"link", textsOf({"delete"}), textsOf({"delete"})},
  };
  auto source = recentSource();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    long row = rowOfName(c.row);
    // The link row draws "link " and a name, so the plain search gives -1 and the row is found by
    // its prefix instead.
    if (std::string(c.row) == "link") {
      const Names names = rowNames();
      for (size_t i = 0; i < names.size(); ++i) {
        if (names[i].rfind("link ", 0) == 0) row = static_cast<long>(i);
      }
    }
    ASSERT_GE(row, 0) << ::testing::PrintToString(rowNames());
    auto button = moreButtonOfRow(row);
    ASSERT_TRUE(button);
    ASSERT_TRUE(qktest::tap(button));
    auto sheet = source->moreActionSheet();
    ASSERT_TRUE(qktest::pumpUntil([&] { return sheet->isShown(); }));
    EXPECT_EQ(titlesOf(source->shownActionItems()), isPublic() ? c.publicItems : c.privateItems);
    // A link's sheet has no title; the others carry the file's name as the row draws it.
    EXPECT_EQ(sheet->title().value_or(""), std::string(c.row) == "link" ? "" : c.row);
    if (std::string(c.row) == "Plan.docx") {
      // Gives the sheet time to finish rising before the picture is taken.
      qktest::pumpFor(std::chrono::milliseconds(300));
      writePNG(std::string("common-recent-sheet-") + (isPublic() ? "public" : "private"));
    }
    sheet->dismiss();
    // The next round opens the same sheet object, so it must have left the window first.
    ASSERT_TRUE(qktest::pumpUntil([&] { return !sheet->isShown() && sheet->superview() == nullptr; }));
  }
  // A deleted file's row offers no sheet, only its swipe.
  EXPECT_TRUE(moreButtonOfRow(rowOfName("Gone.txt"))->isHidden());
  // Selecting rows: the more button opens nothing.
  screen_->setSelecting(true);
  ASSERT_TRUE(qktest::tap(moreButtonOfRow(rowOfName("Welcome.txt"))));
  // Lets a sheet opened by mistake come up before the check that none is shown.
  qktest::pumpUntilIdle();
  EXPECT_FALSE(source->moreActionSheet()->isShown());
  screen_->setSelecting(false);
}

// The sheet's entries do what they say: delete asks first and removes the
// record on the server; the location opens the file's folder.
TEST_P(QKCommonViewControllerTest, SheetEntriesDeleteAfterAskingAndLocate) {
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  auto source = recentSource();
  // Kept for the second attempt as well, which works because a refused deletion leaves the rows as
  // they were.
  const long row = rowOfName("Welcome.txt");
  ASSERT_GE(row, 0);
  ASSERT_TRUE(qktest::tap(moreButtonOfRow(row)));
  ASSERT_TRUE(qktest::pumpUntil([&] { return source->moreActionSheet()->isShown(); }));
  ASSERT_TRUE(tapSheetEntry(*source->moreActionSheet(), titlesOf(source->shownActionItems()), text("delete")));
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  EXPECT_EQ(qktest::presentedAlertController()->message(), text("Sure to delete it"));
  // A refused deletion keeps the record and says why.
  server().injectFault("/v2/recent/delete", RefFault::withBody(RefFault::Body::ServiceError));
  QKHUDHelper::resetToastRecordForTesting();
  // Action 1 is the one that goes ahead.
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  // Time for a fetch that must not happen; the count after it would otherwise be read too early.
  qktest::pumpFor(std::chrono::milliseconds(100));
  EXPECT_EQ(rows(), 3) << "not fetched again";
  EXPECT_FALSE(platform::LoadingOverlay::HUDForView(screen_->view())) << "a refusal ends the indicator";
  // Again, answered: the indicator stays up until the list came again.
  ASSERT_TRUE(qktest::tap(moreButtonOfRow(row)));
  ASSERT_TRUE(qktest::pumpUntil([&] { return source->moreActionSheet()->isShown(); }));
  ASSERT_TRUE(tapSheetEntry(*source->moreActionSheet(), titlesOf(source->shownActionItems()), text("delete")));
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  server().clearRequests();
  // Holds the list for 400 ms so that the indicator can be seen between the deletion and the new
  // rows.
  server().injectFault("/v2/recent/list", RefFault::delayedBy(std::chrono::milliseconds(400)));
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  // The request has reached the server but its answer is still held, which is the moment to look
  // for the indicator.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/recent/list").empty(); }));
  EXPECT_TRUE(platform::LoadingOverlay::HUDForView(screen_->view())) << "the list is still being asked";
  ASSERT_TRUE(rowsBecome(2));
  EXPECT_TRUE(qktest::pumpUntil([&] { return !platform::LoadingOverlay::HUDForView(screen_->view()); }));
  EXPECT_EQ(rowOfName("Welcome.txt"), -1);
  const auto deletes = server().requestsTo("/v2/recent/delete");
  ASSERT_FALSE(deletes.empty());
  // The record's own id, "r" followed by "n1" from SetUp, is sent and not the id of the file.
  EXPECT_EQ(deletes.back().parameter("ids[]").value_or("-"), "rn1");
}

// A share link's record opens its page in the web container titled "Share
// details"; the user's cookies go along only to the session's own host.
TEST_P(QKCommonViewControllerTest, AShareLinkRecordOpensItsPage) {
  // r8 stands last in the state although its date is the older one, so it becomes row 0 and r7 row
  // 1. Both hosts are tried because the cookies must go to one of them alone.
  server().setState("recents", Json::array({{{"id", "r7"},
                                             {"fileType", 7},
                                             {"deliveryUrl", server().baseURL() + "/d/abc"},
                                             {"deliveryfilename", "Plan.docx"},
                                             {"recent_createtime", "2026-01-03T08:00:00+0000"}},
                                            {{"id", "r8"},
                                             {"fileType", 7},
                                             {"deliveryUrl", "https://elsewhere.example/d/abc"},
                                             {"deliveryfilename", "Other.docx"},
                                             {"recent_createtime", "2026-01-02T08:00:00+0000"}}}));
  showScreen();
  ASSERT_TRUE(rowsBecome(2));
  for (long row : {0L, 1L}) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(qktest::tapRow(*table(), platform::NSIndexPath::indexPathForRow(row, 0)));
    std::shared_ptr<QKWebViewControllerProtocol> web;
    ASSERT_TRUE(qktest::pumpUntil([&] {
      auto shown = navigation_->presentedViewController();
      // The page may be presented bare or inside a navigation controller; both are accepted.
      if (auto wrapped = std::dynamic_pointer_cast<platform::UINavigationController>(shown)) {
        shown = wrapped->viewControllers().empty() ? nullptr : wrapped->viewControllers().front();
      }
      web = std::dynamic_pointer_cast<QKWebViewControllerProtocol>(shown);
      return web != nullptr;
    }));
    EXPECT_EQ(web->navBarTitle().value_or(""), text("Share details"));
    // The server lists its last record first: the foreign host's.
    EXPECT_EQ(web->shareUserCookies(), row == 1) << "cookies only on the session's host";
    // The second row's page can be told from the first only when the first is gone.
    navigation_->dismissViewControllerAnimated(false, nullptr);
    ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->presentedViewController() == nullptr; }));
  }
  // Share links go to the web page and never through the preview service.
  EXPECT_TRUE(previewed().empty());
}

// Renaming in the private deployment: the prompt offers the name without
// its extension, the file keeps it, a folder is renamed whole, a name the
// name check refuses sends nothing, and a refusal because the item is
// shared asks, then sends again ignoring that.
TEST_P(QKCommonViewControllerTest, RenameKeepsTheExtensionAndAsksOnAShareRefusal) {
  if (isPublic()) GTEST_SKIP() << "the public sheet has no rename";
  Json files = server().state("files");
  // The file lies in the folder that is renamed later, so that the folder's new name shows up in
  // the file's path.
  files["/Projects/report.docx"] = {{"neid", "n5"}, {"bytes", 300}, {"access_mode", 0xFFF}};
  server().setState("files", files);
  server().setState("recents",
                    Json::array({{{"id", "rd"}, {"fileType", 1}, {"neids", {"d1"}}, {"nsid", "1"}, {"recent_createtime", "2026-01-02T08:00:00+0000"}},
                                 {{"id", "rr"}, {"fileType", 1}, {"neids", {"n5"}}, {"nsid", "1"}, {"recent_createtime", "2026-01-03T08:00:00+0000"}}}));
  showScreen();
  ASSERT_TRUE(rowsBecome(2));
  auto source = recentSource();
  // Opens the prompt for the row of that name; answers what it offered.
  auto prompt = [&](const std::string& name) -> std::optional<std::string> {
    const long row = rowOfName(name);
    // Names the rows that are there before giving up, as an empty result alone would not say why.
    if (row < 0) ADD_FAILURE() << "no row " << name << " among " << ::testing::PrintToString(rowNames());
    if (row < 0 || !qktest::tap(moreButtonOfRow(row))) return std::nullopt;
    if (!qktest::pumpUntil([&] { return source->moreActionSheet()->isShown(); })) return std::nullopt;
    if (!tapSheetEntry(*source->moreActionSheet(), titlesOf(source->shownActionItems()), text("Rename"))) {
      ADD_FAILURE() << ::testing::PrintToString(titlesOf(source->shownActionItems()));
      return std::nullopt;
    }
    if (!qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; })) return std::nullopt;
    auto alert = qktest::presentedAlertController();
    // The prompt must have exactly one field; anything else counts as no offer.
    if (alert->textFields().size() != 1) return std::nullopt;
    return alert->textFields()[0]->text();
  };
  // Types into the field directly and confirms with action 1. The request follows later, so
  // callers wait for it.
  auto answer = [&](const std::string& typed) {
    ASSERT_TRUE(qktest::presentedAlertController());
    qktest::presentedAlertController()->textFields()[0]->setText(typed);
    ASSERT_TRUE(qktest::chooseAlertAction(1));
  };
  // Asks the server on each call, so it counts the requests up to that moment.
  auto moves = [&] { return server().requestsTo("/v2/fileops/move"); };

  struct Case {
    const char* row;
    const char* offered;
    const char* typed;
    std::optional<std::string> sentPath;  // none: nothing sent
  };
  // The order matters. The first case makes draft.docx, trimming the blanks typed around the name;
  // the second turns /Projects into /x and with it the file's path; the third needs the draft.docx
  // of the first and is refused for its slash.
  const Case cases[] = {
      {"report.docx", "report", " draft ", "/Projects/draft.docx"},
      {"Projects", "Projects", "x", "/x"},
      {"draft.docx", "draft", "a/b", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    server().clearRequests();
    QKHUDHelper::resetToastRecordForTesting();
    EXPECT_EQ(prompt(c.row), std::optional<std::string>(c.offered));
    answer(c.typed);
    if (!c.sentPath) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
      // The message has come; the extra 100 ms would let a wrongly sent move arrive before the
      // check.
      qktest::pumpFor(std::chrono::milliseconds(100));
      EXPECT_TRUE(moves().empty());
      continue;
    }
    ASSERT_TRUE(qktest::pumpUntil([&] { return !moves().empty(); }));
    EXPECT_EQ(moves().front().parameter("to_path").value_or("-"), *c.sentPath);
    // The first attempt must not skip the share check; that is left to the user's answer.
    EXPECT_EQ(moves().front().parameter("ignore_share").value_or("-"), "false");
    // Fetched again: the new name is listed.
    const std::string shown = QKFilePathText::lastComponent(*c.sentPath);
    // The row draws the last part of the path, so "/Projects/draft.docx" is looked for as
    // "draft.docx".
    ASSERT_TRUE(qktest::pumpUntil([&] { return rowOfName(shown) >= 0; })) << shown;
  }

  // Refused as shared (412): the server's message, then sent again. The
  // refusal leaves the server's files as they were.
  server().clearRequests();
  // Taken before the refusal and set again before the second attempt, so that draft.docx is still
  // there to be moved.
  const Json before = server().state("files");
  server().injectFault("/v2/fileops/move", RefFault::withStatus(412, RefFault::Body::ServiceError));
  EXPECT_EQ(prompt("draft.docx"), std::optional<std::string>("draft"));
  answer("final");
  // The rename prompt is an alert as well, so the wait looks for the title of the question and not
  // for just any alert.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    auto alert = qktest::presentedAlertController();
    return alert && alert->title() == text("Message");
  }));
  // Nothing may be sent a second time before the user has agreed.
  ASSERT_EQ(moves().size(), 1u);
  server().setState("files", before);
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  ASSERT_TRUE(qktest::pumpUntil([&] { return moves().size() == 2; }));
  EXPECT_EQ(moves().back().parameter("ignore_share").value_or("-"), "true");
  EXPECT_EQ(moves().back().parameter("to_path").value_or("-"), "/x/final.docx") << "in the renamed folder";
  ASSERT_TRUE(qktest::pumpUntil([&] { return rowOfName("final.docx") >= 0; }));
}

// The private bookmarks' sheet and the public folder list's, each opened
// from a row's more button.
TEST_P(QKCommonViewControllerTest, CollectionRowsOpenTheirSheets) {
  // Each edition's page reads its own state: folders in the public cloud, single bookmarks in the
  // private deployment, one of them with a file that is gone.
  if (isPublic()) {
    server().setState("favorites", Json::array({{{"id", "f1"}, {"name", "Reports"}}}));
  } else {
    server().setState("bookmarks", Json::array({{{"id", "b1"}, {"neid", neidOf("/Welcome.txt")}, {"title", "/Welcome.txt"}, {"type", "1"}},
                                                {{"id", "b2"}, {"neid", "gone"}, {"title", "/Old.txt"}, {"type", "1"}}}));
  }
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  selectTitle(1);
  ASSERT_TRUE(qktest::pumpUntil([&] { return rows() >= (isPublic() ? 1 : 2); }));
  if (isPublic()) {
    // Other tests cast the same object to QKCommonCollectionDataSourceVersionPublic; the sheet
    // needs just the folder source's own type.
    auto source = std::dynamic_pointer_cast<QKCommonUseFavoriteFoldersDataSource>(screen_->collectDataSource());
    ASSERT_TRUE(source);
    const long row = rowOfName("folder Reports");
    ASSERT_GE(row, 0);
    ASSERT_TRUE(qktest::tap(moreButtonOfRow(row)));
    ASSERT_TRUE(qktest::pumpUntil([&] { return source->moreActionSheet()->isShown(); }));
    EXPECT_EQ(titlesOf(source->actionItems()), textsOf({"Rename", "delete"}));
    EXPECT_EQ(source->moreActionSheet()->title().value_or(""), "Reports");
    qktest::pumpFor(std::chrono::milliseconds(300));
    writePNG("common-folder-sheet");
    ASSERT_TRUE(tapSheetEntry(*source->moreActionSheet(), titlesOf(source->actionItems()), text("Rename")));
    ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
    // The blanks around the name are cut off, so the row must read "Budgets".
    qktest::presentedAlertController()->textFields()[0]->setText("  Budgets ");
    ASSERT_TRUE(qktest::chooseAlertAction(1));
    ASSERT_TRUE(qktest::pumpUntil([&] { return rowOfName("folder Budgets") >= 0; }));
    // The rest of the test is about the private bookmarks.
    return;
  }
  auto source = std::dynamic_pointer_cast<QKCommonCollectionDataSourceVersionPrivate>(screen_->collectDataSource());
  ASSERT_TRUE(source);
  ASSERT_TRUE(rowsBecome(2));
  const Names live = textsOf({"Download", "Unsubscribe", "Share Link", "Comments", "File Location"});
  const Names gone = textsOf({"Unsubscribe", "File Location"});
  // The expected sheet follows from the model in that row, so the order of the two bookmarks does
  // not matter.
  for (long row : {0L, 1L}) {
    SCOPED_TRACE(row);
    ASSERT_TRUE(qktest::tap(moreButtonOfRow(row)));
    ASSERT_TRUE(qktest::pumpUntil([&] { return source->moreActionSheet()->isShown(); }));
    EXPECT_EQ(titlesOf(source->shownActionItems()), source->fileModels()[static_cast<size_t>(row)]->isDeleted() ? gone : live);
    source->moreActionSheet()->dismiss();
    ASSERT_TRUE(qktest::pumpUntil([&] {
      return !source->moreActionSheet()->isShown() && source->moreActionSheet()->superview() == nullptr;
    }));
  }
  // A deleted file's location says so; unsubscribing takes the row away
  // without a new fetch.
  const long goneRow = source->fileModels()[0]->isDeleted() ? 0 : 1;
  QKHUDHelper::resetToastRecordForTesting();
  ASSERT_TRUE(qktest::tap(moreButtonOfRow(goneRow)));
  ASSERT_TRUE(qktest::pumpUntil([&] { return source->moreActionSheet()->isShown(); }));
  ASSERT_TRUE(tapSheetEntry(*source->moreActionSheet(), titlesOf(source->shownActionItems()), text("File Location")));
  // Needs no wait of its own, because tapSheetEntry has pumped until idle after the sheet closed.
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("File does not exist or has been deleted."))
      << ::testing::PrintToString(titlesOf(source->shownActionItems())) << " " << rows();
  // Cleared first, so that a list request found later must come from the removal.
  server().clearRequests();
  ASSERT_TRUE(qktest::tap(moreButtonOfRow(goneRow)));
  ASSERT_TRUE(qktest::pumpUntil([&] { return source->moreActionSheet()->isShown(); }));
  ASSERT_TRUE(tapSheetEntry(*source->moreActionSheet(), titlesOf(source->shownActionItems()), text("Unsubscribe")));
  ASSERT_TRUE(rowsBecome(1));
  EXPECT_TRUE(server().requestsTo("/v2/user/bookmark/list").empty()) << "not fetched again";
  // The ticked ones leave from the tool bar the same way.
  screen_->setSelecting(true);
  // The deleted bookmark has gone, so row 0 is now the live one.
  ASSERT_TRUE(qktest::tapRow(*table(), platform::NSIndexPath::indexPathForRow(0, 0)));
  auto items = screen_->bottomBarItems();
  ASSERT_EQ(items.size(), 2u);
  ASSERT_TRUE(items[1]->enable);
  // Calls the tool bar's delegate method with the item and its index, 1, which for this page
  // removes the ticked bookmarks.
  screen_->bottomToolBarTapItem(*screen_->bottomToolBar(), items[1], 1);
  ASSERT_TRUE(rowsBecome(0));
  EXPECT_TRUE(server().requestsTo("/v2/user/bookmark/list").empty()) << "not fetched again";
  screen_->setSelecting(false);
  // A pull asks again which files the document editor may open.
  source->didStartRefresh();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/user/bookmark/list").empty(); }));
}

// A folder's files: the sheet, selection with its tool bar, and removal
// from the favourites.
// The tab hands the user's context it was handed to its pages' sources, to
// a favourite folder's screen, and on to that screen's source and rows.
TEST_P(QKCommonViewControllerTest, TheHandedContextReachesTheSourcesAndAFolderScreensRows) {
  if (!isPublic()) GTEST_SKIP() << "the private deployment has no favourite folders";
  // Set before the screen is built, since showScreen reads handed_ when it makes the tab. The
  // checks below compare pointers, so an equal copy made on the way would fail.
  handed_ = std::make_shared<const QKUserContext>(facade_->signedIn(), facade_, qktest::HandedUser::settings(), nullptr);
  server().setState("bookmarks", Json::array({{{"id", "b1"}, {"neid", neidOf("/Welcome.txt")}, {"favorite_id", "f1"}, {"type", "1"}}}));
  auto folder = openReportsFolder(1);
  ASSERT_TRUE(folder);
  EXPECT_EQ(screen_->recentDataSource()->userContext(), handed_);
  EXPECT_EQ(screen_->collectDataSource()->userContext(), handed_);
  EXPECT_EQ(folder->userContext(), handed_);
  // The context is reached through the client interface, to which the data source has to be cast.
  auto source = std::dynamic_pointer_cast<QKUserContextClient>(folder->dataSource());
  ASSERT_TRUE(source);
  EXPECT_EQ(source->userContext(), handed_);
  auto list = folder->selectableTableView();
  list->layoutIfNeeded();
  auto row = std::dynamic_pointer_cast<QKFileListTableViewCell>(
      list->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(0, 0)));
  ASSERT_TRUE(row);
  // The row is the last link of the chain: tab, folder screen, its source, its cells.
  EXPECT_EQ(row->userContext(), handed_);
}

TEST_P(QKCommonViewControllerTest, AFolderScreenSelectsAndRemovesFiles) {
  if (!isPublic()) GTEST_SKIP() << "the private deployment has no favourite folders";
  // Both files are in folder f1, so that one and then two can be ticked.
  server().setState("bookmarks", Json::array({{{"id", "b1"}, {"neid", neidOf("/Welcome.txt")}, {"favorite_id", "f1"}, {"type", "1"}},
                                              {{"id", "b2"}, {"neid", neidOf("/Report.pdf")}, {"favorite_id", "f1"}, {"type", "1"}}}));
  auto folder = openReportsFolder(2);
  ASSERT_TRUE(folder);
  auto list = folder->selectableTableView();
  list->layoutIfNeeded();
  // Gives null for a row that has no cell of the file kind.
  auto cellAt = [&](long row) {
    return std::dynamic_pointer_cast<QKFileListTableViewCell>(list->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(row, 0)));
  };
  // The sheet.
  auto source = folder->dataSource();
  ASSERT_TRUE(qktest::tap(cellAt(0)->moreButton()));
  std::shared_ptr<QKActionSheet> sheet;
  ASSERT_TRUE(qktest::pumpUntil([&] {
    // Emptied on each pass, so that a sheet which has left the window is not kept. It is searched
    // for among the window's subviews because the test does not get it from the source here.
    sheet = nullptr;
    for (const auto& view : shownWindow_->subviews()) {
      if (auto found = std::dynamic_pointer_cast<QKActionSheet>(view)) sheet = found;
    }
    return sheet && sheet->isShown();
  }));
  // The titles the sheet draws.
  Names titles;
  auto& grid = *sheet->collectionView();
  grid.layoutIfNeeded();
  // Reads the cells and not the source's items, so this checks what is really drawn.
  for (long i = 0; i < grid.numberOfItemsInSection(0); ++i) {
    auto cell = std::dynamic_pointer_cast<QKActionSheetCollectionViewCell>(grid.cellForItemAtIndexPath({0, i}));
    if (cell) titles.push_back(cell->titleLabel()->text());
  }
  EXPECT_EQ(titles, textsOf({"Download", "Unsubscribe", "Share Link", "File Location"}));
  sheet->dismiss();
  ASSERT_TRUE(qktest::pumpUntil([&] { return !sheet->isShown() && sheet->superview() == nullptr; }));

  // Selection: one file may be downloaded, two only removed.
  folder->setSelecting(true);
  ASSERT_TRUE(qktest::tapRow(*list, platform::NSIndexPath::indexPathForRow(0, 0)));
  ASSERT_EQ(folder->bottomBarItems().size(), 2u);
  EXPECT_TRUE(folder->bottomBarItems()[0]->enable);
  EXPECT_TRUE(folder->bottomBarItems()[1]->enable);
  ASSERT_TRUE(qktest::tapRow(*list, platform::NSIndexPath::indexPathForRow(1, 0)));
  // Ticking a second file must switch the download off again, so the items are read anew after
  // each tap.
  EXPECT_FALSE(folder->bottomBarItems()[0]->enable);
  EXPECT_TRUE(folder->bottomBarItems()[1]->enable);
  EXPECT_TRUE(previewed().empty()) << "a tap while selecting ticks the row";
  qktest::pumpUntilIdle();
  // The tool bar rises after a moment.
  auto bar = folder->bottomToolBar();
  // The bar counts as risen when its top is inside the window and its bottom no lower than the
  // window's edge, with half a point allowed for rounding.
  ASSERT_TRUE(qktest::pumpUntil([&] { return bar->frame().maxY() <= shownWindow_->bounds().height() + 0.5 && bar->frame().minY() < shownWindow_->bounds().height(); }));
  qktest::pumpFor(std::chrono::milliseconds(200));
  writePNG("common-folder-selecting");
  folder->bottomToolBarTapItem(*folder->bottomToolBar(), folder->bottomBarItems()[1], 1);
  ASSERT_TRUE(qktest::pumpUntil([] { return qktest::presentedAlertController() != nullptr; }));
  EXPECT_EQ(qktest::presentedAlertController()->message(), text("OK unsubscribe"));
  // Cleared while the question is open, so the requests counted below are those the answer causes.
  server().clearRequests();
  ASSERT_TRUE(qktest::chooseAlertAction(1));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/bookmark/list").empty(); }))
      << "the first page is fetched again";
  ASSERT_EQ(server().requestsTo("/v2/bookmark/delete").size(), 1u);
  // Both ids go in one request, as a repeated field in row order.
  EXPECT_EQ(server().requestsTo("/v2/bookmark/delete").front().body, "ids[]=b1&ids[]=b2");
  // A finished removal ends the selection by itself.
  EXPECT_FALSE(folder->isSelecting());
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), text("Cancel success"));
}

// A refresh answered after a newer one brings no removed file back.
TEST_P(QKCommonViewControllerTest, AFolderScreenTakesOnlyItsLatestAnswer) {
  if (!isPublic()) GTEST_SKIP() << "the private deployment has no favourite folders";
  const Json both = Json::array({{{"id", "b1"}, {"neid", neidOf("/Welcome.txt")}, {"favorite_id", "f1"}, {"type", "1"}},
                                 {{"id", "b2"}, {"neid", neidOf("/Report.pdf")}, {"favorite_id", "f1"}, {"type", "1"}}});
  server().setState("bookmarks", both);
  auto folder = openReportsFolder(2);
  ASSERT_TRUE(folder);
  const auto delay = std::chrono::milliseconds(1000);
  server().clearRequests();
  // Meets the next request only, so the first refresh is held for a second while the one after it
  // is answered at once.
  server().injectFault("/v2/bookmark/list", RefFault::delayedBy(delay));
  folder->_requestFirstPage();
  // The first request must have reached the server before the second is sent, or the delay could
  // fall on the wrong one.
  ASSERT_TRUE(qktest::pumpUntil([&] { return server().requestsTo("/v2/bookmark/list").size() == 1; }));
  // Removed meanwhile, and listed anew without it.
  server().setState("bookmarks", Json::array({both[1]}));
  folder->_requestFirstPage();
  ASSERT_TRUE(qktest::pumpUntil([&] { return folder->fileModels().size() == 1; }));
  // The held request is answered now, with both files.
  server().setState("bookmarks", both);
  // 1000 ms of delay and 500 ms more, so the old answer has certainly had time to come in.
  qktest::pumpFor(delay + std::chrono::milliseconds(500));
  qktest::pumpUntilIdle();
  ASSERT_EQ(folder->fileModels().size(), 1u);
  EXPECT_EQ(folder->fileModels()[0]->neid, neidOf("/Report.pdf"));
  // The table is checked as well as the models, since a late answer could reach either.
  EXPECT_EQ(folder->selectableTableView()->numberOfRowsInSection(0), 1);
}

// A file viewed in the private deployment is audited, and the server makes
// that its recent record, moved to the top when viewed again.
TEST_P(QKCommonViewControllerTest, AViewedFilesAuditRecordBecomesItsRecent) {
  // Returns once the server has answered, so audits and refreshes reach it one after the other and
  // the order of the records is fixed.
  auto audit = [&](const std::string& path) {
    bool done = false;
    auto file = std::make_shared<QKFileListModel>();
    file->filePath = path;
    file->neid = neidOf(path);
    file->nsid = std::string("1");
    file->pathType = std::string("ent");
    QKNetWork::shardstance()->recordLoggingWithFileModel(file, 7, [&](bool, const std::shared_ptr<ErrorInfo>&) {
      done = true;
    });
    ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
  };
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  audit("/Welcome.txt");
  audit("/Report.pdf");
  screen_->recentDataSource()->didStartRefresh();
  // Starts as Plan.docx, Welcome.txt, Report.pdf. After the two audits the order is Report.pdf,
  // Welcome.txt, Plan.docx; the size is tested first so that front() has a row to read.
  ASSERT_TRUE(qktest::pumpUntil([&] { return rowNames().size() == 3 && rowNames().front() == "Report.pdf"; }));
  EXPECT_EQ(rowNames()[1], "Welcome.txt");
  audit("/Welcome.txt");
  screen_->recentDataSource()->didStartRefresh();
  ASSERT_TRUE(qktest::pumpUntil([&] { return rowNames().front() == "Welcome.txt"; }));
  // A repeated view must reuse the record: an added one would make four rows.
  EXPECT_EQ(rows(), 3) << "moved, not added";
}

// The selection's tool bar, per edition: one live file may be downloaded
// (and, in the public cloud, favourited); a share link among the selection
// leaves only delete.
TEST_P(QKCommonViewControllerTest, TheSelectionToolBarFollowsWhatIsTicked) {
  server().setState("recents",
                    Json::array({{{"id", "r1"}, {"fileType", 1}, {"neids", {neidOf("/Welcome.txt")}}, {"nsid", "1"}, {"recent_createtime", "2026-01-02T08:00:00+0000"}},
                                 {{"id", "r2"},
                                  {"fileType", 7},
                                  {"deliveryUrl", server().baseURL() + "/d/abc"},
                                  {"deliveryfilename", "Plan.docx"},
                                  {"recent_createtime", "2026-01-03T08:00:00+0000"}}}));
  showScreen();
  ASSERT_TRUE(rowsBecome(2));
  const long file = rowOfName("Welcome.txt");
  // There are two rows, 0 and 1, so the one that is not the file is the link.
  const long link = 1 - file;
  // The flags come in bar order and are read anew on each call, as every tick may change them.
  auto enabled = [&] {
    std::vector<bool> flags;
    for (const auto& item : screen_->bottomBarItems()) flags.push_back(item->enable);
    return flags;
  };
  screen_->setSelecting(true);
  // The public bar has three items, the private one two: delete is last in both, and the favourite
  // entry between is the public one's.
  EXPECT_EQ(enabled(), isPublic() ? std::vector<bool>({false, false, false}) : std::vector<bool>({false, false}));
  ASSERT_TRUE(qktest::tapRow(*table(), platform::NSIndexPath::indexPathForRow(file, 0)));
  EXPECT_EQ(enabled(), isPublic() ? std::vector<bool>({true, true, true}) : std::vector<bool>({true, true}));
  ASSERT_TRUE(qktest::tapRow(*table(), platform::NSIndexPath::indexPathForRow(link, 0)));
  // With a link ticked too, nothing is left but the last item, delete.
  EXPECT_EQ(enabled(), isPublic() ? std::vector<bool>({false, false, true}) : std::vector<bool>({false, true}));
  EXPECT_TRUE(previewed().empty()) << "a tap while selecting ticks the row";
  screen_->setSelecting(false);
}

// The tool bar's download and a record's sheet entry both queue the
// record's file; the tap ends the selection.
TEST_P(QKCommonViewControllerTest, DownloadsQueueTheTickedOrTappedFile) {
  // The paths of each batch queued.
  Names queued;
  qktest::TransferServiceDouble transfers;
  // Declared after queued, which its callback writes to, so the double is destroyed before the
  // list.
  transfers.expect(qktest::TransferCall::Kind::addDownloadTransmissionsWithFileModels,
                   [&](const qktest::TransferCall& call) {
                     std::string batch;
                     // The files of one batch are joined into one string, so a batch of two cannot
                     // pass for two batches of one.
                     for (const auto& file : call.files) batch += (batch.empty() ? "" : " ") + file->fileName.value_or("?");
                     queued.push_back(batch);
                   });
  showScreen();
  ASSERT_TRUE(rowsBecome(3));
  const long row = rowOfName("Welcome.txt");
  ASSERT_GE(row, 0);
  screen_->setSelecting(true);
  ASSERT_TRUE(qktest::tapRow(*table(), platform::NSIndexPath::indexPathForRow(row, 0)));
  auto items = screen_->bottomBarItems();
  ASSERT_FALSE(items.empty());
  ASSERT_TRUE(items.front()->enable);
  // The download is the first item of the bar in both editions.
  screen_->bottomToolBarTapItem(*screen_->bottomToolBar(), items.front(), 0);
  EXPECT_EQ(queued, Names({"/Welcome.txt"}));
  // Checked without pumping: the selection ends within the tap itself.
  EXPECT_FALSE(table()->isSelecting());
  qktest::pumpUntilIdle();

  queued.clear();
  // The source keeps one sheet for its rows, so it can be fetched before the tap that opens it.
  auto sheet = recentSource()->moreActionSheet();
  ASSERT_TRUE(qktest::tap(moreButtonOfRow(row)));
  // The entries are set by the tap, so they are read after it; tapSheetEntry then waits for the
  // sheet itself.
  const Names titles = titlesOf(recentSource()->shownActionItems());
  ASSERT_TRUE(tapSheetEntry(*sheet, titles, text("Download")));
  EXPECT_EQ(queued, Names({"/Welcome.txt"}));
}

// The favourites of each edition page as their server counts: the private
// bookmarks by page numbers from 0, a public favourite folder's files by
// offsets.
TEST_P(QKCommonViewControllerTest, TheFavouritesPageAsTheirServerCounts) {
  const std::string neid = neidOf("/Welcome.txt");
  // Describes the list to the shared paging walk as a set of callbacks. They capture source and
  // folder by reference, because both stay null until open has run.
  qktest::PagedScreen favourites;
  std::shared_ptr<QKCommonCollectionDataSourceVersionPrivate> source;
  std::shared_ptr<QKCommonUseCollectionListViewController> folder;
  if (isPublic()) {
    favourites.name = "a public favourite folder";
    favourites.path = "/v2/bookmark/list";
    favourites.pageParameter = "offset";
    // The next page is asked for by the number of files already held and not by a page number.
    favourites.byOffset = true;
    favourites.seed = [this, neid](size_t count) {
      Json bookmarks = Json::array();
      for (size_t i = 0; i < count; ++i) {
        bookmarks.push_back(
            {{"id", "b" + std::to_string(i)}, {"neid", neid}, {"favorite_id", "f1"}, {"type", "1"}});
      }
      server().setState("bookmarks", bookmarks);
    };
    // Waits for a first page of 20 files, so the folder must be seeded with at least that many
    // before it is opened.
    favourites.open = [this, &folder] { folder = openReportsFolder(20); };
    // Answers 0 while no folder is open, which also covers an opening that failed.
    favourites.rows = [&folder] { return folder ? folder->fileModels().size() : 0; };
    favourites.loadMore = [&folder] { folder->_requestNextPage(); };
    favourites.refresh = [&folder] { folder->_requestFirstPage(); };
    favourites.complete = [&folder] { return qktest::footerSaysNoMore(*folder->tableView()); };
  } else {
    favourites.name = "the private bookmarks";
    favourites.path = "/v2/user/bookmark/list";
    favourites.pageParameter = "p";
    // The private server counts its pages from 0, so the second page is number 1.
    favourites.firstPage = 0;
    favourites.seed = [this, neid](size_t count) {
      Json bookmarks = Json::array();
      for (size_t i = 0; i < count; ++i) {
        bookmarks.push_back({{"id", "b" + std::to_string(i)},
                             {"neid", neid},
                             {"title", "/Old " + std::to_string(i) + ".txt"},
                             {"type", "1"}});
      }
      server().setState("bookmarks", bookmarks);
    };
    favourites.open = [this, &source] {
      showScreen();
      // These are the recent records from SetUp; the bookmarks are asked for after the strip is
      // tapped.
      ASSERT_TRUE(rowsBecome(3));
      selectTitle(1);
      source = std::dynamic_pointer_cast<QKCommonCollectionDataSourceVersionPrivate>(screen_->collectDataSource());
      ASSERT_TRUE(source);
    };
    favourites.rows = [&source] { return source ? source->fileModels().size() : 0; };
    favourites.loadMore = [&source] { source->didStartLoadMoreIsComplete(false); };
    favourites.refresh = [&source] { source->didStartRefresh(); };
    favourites.complete = [this] { return qktest::footerSaysNoMore(*screen_->tableView()); };
  }
  qktest::walkListPaging(server(), favourites);
}

// Each test runs twice, once per edition; those that concern one edition skip themselves in the
// other.
INSTANTIATE_TEST_SUITE_P(Editions, QKCommonViewControllerTest,
                         testing::Values(RefEdition::Private, RefEdition::Public), qktest::editionTestName);

}  // namespace
}  // namespace commonscreenstest
