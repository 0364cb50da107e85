// The approval pages as a person meets them: the settings screen's rows open
// the server's pages in the app's web container, drawn by the web engine in
// a window; a click on a page's link posts its script message, and the
// approval handler acts on it through the app's own preview, transfer and
// link services, with the rights the page posts. A page of another site
// posts to nobody.

#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "approvals/model/QKApproval.h"
#include "approvals/upload/QKTransmissionApprovalUploadViewController.h"
#include "approvals/web/QKApprovalWebViewHandler.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "messages/QKDynamicsViewController.h"
#include "messages/web/container/QKWebViewController.h"
#include "platform/foundation/Json.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/SDLDisplay.h"
#include "platform/web/engine/WebKitEngine.h"
#include "share/panel/QKShareMenu.h"
#include "shell/QKSetting.h"
#include "shell/QKSettingViewController.h"
#include "testing/RunLoop.h"
#include "testing/ServiceBinding.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefServer.h"
#include "testing/refserver/RefWebPages.h"
#include "testing/wiring/AppSources.h"
#include "transfer/engine/QKTransferManager.h"
#include "transfer/engine/QKTransmission.h"
#include "transfer/engine/QKTransmissionLocalFileManager.h"
#include "ui/screens/QKHUDHelper.h"

namespace approval_pages_engine_test {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// The rights the page posts with each file.
constexpr int kEveryRight = 0x7FF;
// The lowest bit of the rights above and no other. Posted with a file to download, it must lead to
// the toast about missing permissions.
constexpr int kPreviewOnly = 0x1;

// Builds the links of both approval pages, keyed "1" for the applications and "2" for the
// approvals to decide. A link's place in its list gives its element id: the upload of task 12345
// comes first and is post-0, "Open Docs" is post-5. Inserting or moving an entry shifts the ids
// that the tests click.
json approvalPagePosts() {
  const json plan = {{"path", "/Docs/plan.txt"},
                     {"neid", "f9"},
                     {"nsid", "1"},
                     {"bytes", 5},
                     {"is_dir", false},
                     {"access_mode", kEveryRight},
                     {"hash", "h-plan"},
                     {"path_type", "ent"},
                     {"support_preview", true}};
  const json notes = {{"path", "/Docs/notes.txt"},
                      {"neid", "f8"},
                      {"nsid", "1"},
                      {"bytes", 7},
                      {"is_dir", false},
                      {"access_mode", kEveryRight},
                      {"hash", "h-notes"},
                      {"path_type", "ent"},
                      {"support_preview", true}};
  // The same path and neid as notes.txt above with fewer rights, so a refusal can only come from
  // the access mode posted with the file.
  json readOnly = notes;
  readOnly["access_mode"] = kPreviewOnly;
  // Most bodies are dumped to text, which the handler parses again. The first stays a bare number
  // to cover a task id that is not a text, and the download list holds an item that is no file and
  // has to be skipped.
  const json toDecide = json::array({
      {{"name", "uploadFile"}, {"label", "Add files to task 12345"}, {"body", 12345}},
      {{"name", "previewFile"}, {"label", "Preview plan.txt"}, {"body", plan.dump()}},
      {{"name", "downloadFile"},
       {"label", "Download the three"},
       {"body", json::array({plan, "not a file", notes}).dump()}},
      {{"name", "shareLink"},
       {"label", "Share the link"},
       {"body",
        json({{"path", "/Docs/plan.txt"}, {"neid", "f9"}, {"nsid", "1"}, {"path_type", "ent"}})
            .dump()}},
      {{"name", "previewFolder"},
       {"label", "Open plan.txt as a folder"},
       {"body", json({{"id", "f9"}, {"nsid", "1"}, {"path", "/Docs/plan.txt"}}).dump()}},
      {{"name", "previewFolder"},
       {"label", "Open Docs"},
       {"body", json({{"id", "d7"}, {"nsid", "1"}, {"path", "/Docs"}}).dump()}},
      {{"name", "toBack"}, {"label", "Back"}},
      {{"name", "downloadFile"},
       {"label", "Download notes.txt, which may only be previewed"},
       {"body", json::array({readOnly}).dump()}},
  });
  return {{"1", json::array({{{"name", "toBack"}, {"label", "Back"}}})}, {"2", toDecide}};
}

// Runs the real handler, services and web engine in one window against the reference server. The
// tests put a screen at the root of a navigation controller, click in the drawn page and read the
// outcome from the navigation stack, the transfer lists, the toast record and the server's
// requests.
class QKApprovalPagesEngineTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    // GoogleTest still calls TearDown after a skip or a fatal failure in SetUp, so what was begun
    // is tracked in display_ and setUp_.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (scripts/test starts an Xvfb)";
    auto error = platform::SDLDisplay::open({.title = "Approval pages engine test", .videoDriver = "x11"});
    ASSERT_FALSE(error) << error->message;
    display_ = platform::SDLDisplay::current();
    ASSERT_TRUE(platform::WebKitEngine::install());
    FacadeWireTest::SetUp();
    // Set right after the base's SetUp, since from here on TearDown has shared state to put back.
    setUp_ = true;
    // The app's own services, as the page's messages reach them in the app.
    bind("QKPreviewServiceProtocol", "QKPreviewService");
    // The scoped bindings live in a member, so they are undone when the fixture is destroyed,
    // after TearDown has run.
    bind("QKTransmissionServiceProtocol", "QKTransmissionService");
    bind("QKDeliveryServiceProtocol", "QKDeliveryService");
    bind("QKApprovalServiceProtocol", "QKApprovalService");
    bind("QKFilesViewControllerProtocol", "QKFilesViewController");
    // The transfers as a login sets them up.
    savedParam_ = QKTransferManager::manager(0)->networkParam();
    // Both addresses are the test server's, and the session is the one the fixture holds. The
    // parameters replaced here were saved just before and go back in TearDown.
    QKTransmission::setUpNetworkParams(
        NetworkParam::initWithServer(server().baseURL(), server().baseURL(), session_.id));
    QKTransmission::userloginedWithUserId("u-approval-pages");
    // A fixed 2^40 bytes, one TiB, keeps the downloads independent of the disk the test runs on.
    // The 1 is an int64_t because a shift by 40 does not fit a 32-bit int.
    QKTransmission::sharedInstance().localFileManager()->setFreeSpaceSource(
        [] { return int64_t{1} << 40; });
    qktest::useAppSources<qktest::SourceOwner::transferLists>();
    QKHUDHelper::resetToastRecordForTesting();
    qktest::serveWebPages(server());
    QKSetting::setSettingServerAddress(server().baseURL());
    // The neids agree with those the page posts: d7 for Docs, f9 for plan.txt and f8 for
    // notes.txt. plan.txt has no is_dir here, which lets the link that opens it as a folder get a
    // file for an answer.
    server().setState(
        "files",
        {{"/", {{"is_dir", true}, {"neid", "1"}}},
         {"/Docs", {{"is_dir", true}, {"neid", "d7"}, {"nsid", "1"}, {"access_mode", kEveryRight}}},
         {"/Docs/plan.txt",
          {{"neid", "f9"}, {"nsid", "1"}, {"bytes", 5}, {"access_mode", kEveryRight}}},
         {"/Docs/notes.txt",
          {{"neid", "f8"}, {"nsid", "1"}, {"bytes", 7}, {"access_mode", kEveryRight}}},
         {qktest::refSnapshotFolderPath("snap-12345"),
          {{"is_dir", true}, {"neid", "snap-12345"}, {"path_type", "share_in"}}},
         // Uploaded into the task before: listed by the snapshot listing.
         {qktest::refSnapshotFolderPath("snap-12345") + "/earlier.pdf",
          {{"neid", "s1"}, {"bytes", 2048}, {"mtime", 5}}}});
    // The key is the task id as text, the form in which the handler passes on the number 12345.
    // Its snapshot_neid names the folder seeded above, and that is where the upload screen finds
    // earlier.pdf.
    server().setState("approval_tasks", {{"12345", {{"task_id", 12345}, {"applicant", "demo"}, {"status", 0},
                                                    {"snapshot_neid", "snap-12345"}, {"from", "approval"}}}});
    server().setState(qktest::kWebApprovePostsKey, approvalPagePosts());
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }
  void TearDown() override {
    if (setUp_) {
      // A test that stops halfway can leave the panel up, and it would then be found as the shown
      // menu by the next test.
      if (auto menu = QKShareMenu::shownMenu()) menu->removeFromSuperview();
      // The application lets go of the delegate before the window goes, because the delegate was
      // given that window and is itself destroyed with the fixture.
      platform::UIApplication::sharedApplication().setDelegate(nullptr);
      window_.reset();
      auto& transmission = QKTransmission::sharedInstance();
      // The transfer lists belong to a shared instance and outlive the test. The tests compare the
      // whole download list, so an item left here would make the next comparison fail.
      for (const auto& list :
           {transmission.downloadTransmission(), transmission.uploadTransmission()}) {
        list->deleteAllTransmissingItems();
        list->deleteAllCompletedItems();
      }
      for (int direction = 0; direction < 5; ++direction)
        QKTransferManager::deleteAllTransfer(direction);
      QKTransmission::logoutCurrentUser();
      // Puts back the parameters saved in SetUp, so later code does not go on using this test's
      // server and session.
      QKTransferManager::setNetworkParamForAll(savedParam_);
      QKSetting::setSettingServerAddress(std::nullopt);
      FacadeWireTest::TearDown();
    }
    // Stands outside the setUp_ branch because the display may have opened even though a later
    // step of SetUp failed.
    if (display_) platform::SDLDisplay::close();
  }
  // Binds a class for the test; what was bound comes back when it ends.
  void bind(const char* protocol, const char* cls) { bindings_.bind(protocol, cls); }
  // Waits on the display's own loop, so that the engine and the window go on working meanwhile.
  // The 30 seconds are a limit: it returns as soon as the condition holds, and false when time
  // runs out.
  bool runUntil(const std::function<bool()>& condition) { return display_->runUntil(condition, 30s); }
  // The condition never holds, so this runs the loop for the full 300 ms and drops the result.
  // Checks that nothing happened rely on it to give a late effect time to show.
  void settle() { (void)display_->runUntil([] { return false; }, 300ms); }

  // The screen at the root of the app's window.
  void showInWindow(const std::shared_ptr<platform::UIViewController>& screen) {
    // The navigation controller makes the outcome visible: a pushed screen becomes its top and the
    // upload screen its presented controller. The delegate gets the same window before the first
    // layout.
    navigation_ = std::make_shared<platform::UINavigationController>(screen);
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    appDelegate_->setWindow(window_);
    window_->layoutIfNeeded();
    settle();
  }
  std::shared_ptr<QKSettingViewControllerVersionPrivate> showSettings() {
    auto screen = std::make_shared<QKSettingViewControllerVersionPrivate>(qktest::processUser());
    screen->initWithParams({});
    showInWindow(screen);
    return screen;
  }
  // The page the row opened, once the engine has drawn it.
  std::shared_ptr<QKWebViewController> shownPage(const std::string& title) {
    std::shared_ptr<QKWebViewController> page;
    runUntil([&] {
      // Looked up anew on each try, since the row's screen may be pushed some time after the tap.
      // The title is asked for as well as the end of loading, because only the drawn text tells
      // which approval page this is.
      page = std::dynamic_pointer_cast<QKWebViewController>(navigation_->topViewController());
      return page && page->hasWebView() && page->webView()->rendersThroughEngine() &&
             !page->webView()->isLoading() && page->webView()->visibleText().find(title) != std::string::npos;
    });
    settle();
    return page;
  }
  std::string evaluated(platform::WKWebView& view, const std::string& script) {
    std::optional<std::string> answer;
    view.evaluateJavaScript(script, [&](const std::string& value, const std::optional<platform::Error>& error) {
      answer = error ? "<error>" : value;
    });
    EXPECT_TRUE(runUntil([&] { return answer.has_value(); })) << script;
    return answer.value_or("<none>");
  }
  // A click of the window's mouse on the page's element.
  bool clickElement(platform::WKWebView& view, const std::string& id) {
    // The script returns the middle of the element's box in page coordinates. A box at 10, 20 that
    // is 100 wide and 30 high gives 60, 35. An unknown id returns the text null, which parses to
    // no object, and the click is reported as not done.
    const json box = json::parse(
        evaluated(view, "(() => { const e = document.getElementById('" + id +
                            "'); if (!e) return 'null'; const r = e.getBoundingClientRect();"
                            " return JSON.stringify({x: r.x + r.width / 2, y: r.y + r.height / 2}); })()"),
        nullptr, false);
    if (!box.is_object()) return false;
    window_->layoutIfNeeded();
    // A null target view stands for the window, whose coordinates the input router's press and
    // release are given in.
    const auto at = view.convertPointToView({box["x"].get<double>(), box["y"].get<double>()}, nullptr);
    display_->input().press(at);
    display_->input().release(at);
    settle();
    return true;
  }
  void writePicture(const std::string& name) {
    window_->layoutIfNeeded();
    settle();
    // The writer returns an error if there is one, so the empty optional is the success.
    EXPECT_EQ(platform::writeViewPNG(*window_, ::testing::TempDir() + "/" + name + ".png"), std::nullopt);
  }
  size_t requestsTo(const std::string& endpoint) {
    size_t count = 0;
    for (const auto& request : server().requests()) count += request.endpoint == endpoint;
    return count;
  }

  // The paths in the download list, waiting, running or done.
  static std::vector<std::string> downloads() {
    std::vector<std::string> paths;
    const auto& list = QKTransmission::sharedInstance().downloadTransmission();
    // Both lists are read because a download may finish between two looks and move from one to the
    // other.
    for (const auto& items : {list->transmissingItems(), list->completedItems()}) {
      for (const auto& item : items) paths.push_back(item->filePath.value_or("?"));
    }
    // Downloads finish in no fixed order, so the paths are sorted to compare with a fixed list.
    std::sort(paths.begin(), paths.end());
    return paths;
  }

  // Points at the current display without owning it. Null means that none was opened, and TearDown
  // then has nothing to close.
  platform::SDLDisplay* display_ = nullptr;
  bool setUp_ = false;
  std::shared_ptr<NetworkParam> savedParam_;
  qktest::ScopedRebindings bindings_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
};

// The steps build on each other on one page: the downloads of post-2 stay in the list for every
// later row, and the other site is loaded into the same web view at the end. post-6, the Back
// link, is left out because it would close the page; the test of the applications page covers it.
TEST_P(QKApprovalPagesEngineTest, MyApprovalsPageActsInTheAppAndAnotherSiteDoesNot) {
  auto settings = showSettings();
  ASSERT_TRUE(qktest::tapRow(*settings->tableView(), {0, 1}));
  auto page = shownPage("Approvals 2");
  ASSERT_TRUE(page) << window_->describeTree();
  auto& view = *page->webView();
  // The page got the session's cookie, for its own host.
  EXPECT_NE(view.visibleText().find("X-VANTOR-SESS-ID"), std::string::npos) << view.visibleText();
  writePicture("approval-page-to-decide");

  // "uploadFile" with a number: the upload screen of that task, over the page.
  ASSERT_TRUE(clickElement(view, "post-0"));
  std::shared_ptr<QKTransmissionApprovalUploadViewController> upload;
  // The screen comes up with only a task id and gets the rest from the server. Waiting for the
  // snapshot's neid, and not just for the screen, makes sure that the approval has been loaded
  // before its fields are read.
  ASSERT_TRUE(runUntil([&] {
    auto shown = std::dynamic_pointer_cast<platform::UINavigationController>(navigation_->presentedViewController());
    upload = shown ? std::dynamic_pointer_cast<QKTransmissionApprovalUploadViewController>(shown->topViewController())
                   : nullptr;
    return upload && upload->approval() && upload->approval()->snapshotFileNeid == "snap-12345";
  })) << window_->describeTree();
  EXPECT_EQ(upload->approval()->taskId, "12345");
  EXPECT_TRUE(upload->isMoreEnabled());
  // What the task holds already is finished, as the file it goes in as.
  ASSERT_TRUE(runUntil([&] { return upload->transmission()->completedItems().size() == 1; }));
  // The seeded path is the snapshot folder's path followed by /earlier.pdf, and the item keeps
  // only the part below that folder. The folder itself is held in prefix_neid.
  const auto earlier = upload->transmission()->completedItems().front();
  EXPECT_EQ(earlier->uploadedPath, "/earlier.pdf");
  EXPECT_EQ(earlier->pathType, "share_in");
  EXPECT_EQ(earlier->prefix_neid, "snap-12345");
  writePicture("approval-page-upload-screen");
  // Closing it empties the approval-upload list.
  upload->naviPopBack();
  // The screen may take a moment to go. The list is read only after that, through the upload
  // pointer, which keeps the closed screen alive.
  ASSERT_TRUE(runUntil([&] { return navigation_->presentedViewController() == nullptr; }));
  EXPECT_TRUE(upload->transmission()->completedItems().empty());

  // Each message reaches the app's own service, which acts on the rights
  // posted with the file.
  const std::string noRight =
      QKUnity::getLocalizedString(std::string("You do not have offline permissions"));
  struct Row {
    const char* id;
    // What shows on top of the page afterwards: a screen's class, the
    // share panel, or nothing.
    std::string shown;
    std::vector<std::string> downloads;
    std::optional<std::string> toast;
  };
  // The downloads column is the whole list after the row, not what the row adds. post-1 runs
  // before any download and expects none, post-2 adds two, and the rows after it expect the same
  // two. They are sorted, so notes.txt stands first although the page posts plan.txt first.
  const std::vector<Row> rows = {
      {"post-1", "QKPreviewOnlineViewControllerVersionPrivate", {}, std::nullopt},
      {"post-2", "", {"/Docs/notes.txt", "/Docs/plan.txt"}, std::nullopt},
      {"post-3", "share panel", {"/Docs/notes.txt", "/Docs/plan.txt"}, std::nullopt},
      {"post-5",
       "QKFilesViewControllerVersionPrivate",
       {"/Docs/notes.txt", "/Docs/plan.txt"},
       std::nullopt},
      {"post-7", "", {"/Docs/notes.txt", "/Docs/plan.txt"}, noRight},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.id);
    // Forgets the toast of an earlier row, which would otherwise end the wait below at once.
    QKHUDHelper::resetToastRecordForTesting();
    ASSERT_TRUE(clickElement(view, row.id));
    if (row.shown == "share panel") {
      ASSERT_TRUE(runUntil([] { return QKShareMenu::shownMenu() != nullptr; }))
          << window_->describeTree();
      EXPECT_NE(QKShareMenu::shownMenu()->describeTree().find(
                    QKUnity::getLocalizedString(std::string("Share Link"))),
                std::string::npos);
      QKShareMenu::shownMenu()->removeFromSuperview();
    } else if (!row.shown.empty()) {
      // Any other screen on top ends the wait, and the class name is compared afterwards, so a
      // wrong screen fails with its name instead of running into the time limit.
      ASSERT_TRUE(runUntil([&] { return navigation_->topViewController() != page; }))
          << QKHUDHelper::lastToastMessage().value_or("no toast either");
      EXPECT_EQ(std::string(navigation_->topViewController()->className()), row.shown);
      // Back to the page without animation, as the next row clicks in it and the check at the end
      // of this row expects it on top.
      navigation_->popToViewController(page, false);
      settle();
    }
    if (row.toast) {
      ASSERT_TRUE(runUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
      EXPECT_EQ(QKHUDHelper::lastToastMessage(), row.toast);
    }
    // Polled, since the click returns before the service has added its items. Where the list is
    // already right, this passes on the first look.
    EXPECT_TRUE(runUntil([&] { return downloads() == row.downloads; })) << downloads().size();
    EXPECT_EQ(navigation_->topViewController(), page);
  }
  // A folder's opening for what the server says is a file: asked, then nothing.
  const size_t asked = requestsTo("info") + requestsTo("metadata");
  ASSERT_TRUE(clickElement(view, "post-4"));
  // Waiting for the count to rise proves that the click reached the server. Without it, a message
  // that was never handled would pass the next check too, as the page stays on top either way.
  ASSERT_TRUE(runUntil([&] { return requestsTo("info") + requestsTo("metadata") > asked; }));
  settle();
  EXPECT_EQ(navigation_->topViewController(), page);

  // Elsewhere: another site's page posts the same names to nobody, and gets
  // none of the session's cookies.
  qktest::RefServer other;
  // The page prints the Cookie header it was sent, so its visible text shows whether a session
  // cookie came along. Its links reuse the ids post-0 and post-1, which lets clickElement find
  // them.
  other.route("GET", "/elsewhere", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(
        qktest::refWebPage("Another site", request.get_header_value("Cookie"), {},
                           "<p><a id=\"post-0\" href=\"javascript:window.webkit.messageHandlers.uploadFile."
                           "postMessage(777)\">Upload</a></p><p><a id=\"post-1\" href=\"javascript:window.webkit."
                           "messageHandlers.toBack.postMessage('')\">Back</a></p>"),
        "text/html; charset=utf-8");
  });
  ASSERT_TRUE(other.start());
  const std::string elsewhere = "http://localhost:" + std::to_string(other.port()) + "/elsewhere";
  // The script moves the same web view to the other site, so the container and its handler stay as
  // they were and only the sender changes. The closing 0 gives the script a plain value to return.
  evaluated(view, "location.href = '" + elsewhere + "'; 0");
  ASSERT_TRUE(runUntil([&] {
    return !view.isLoading() && view.visibleText().find("Another site") != std::string::npos;
  })) << view.visibleText();
  EXPECT_NE(view.visibleText().find("cookies: none"), std::string::npos) << view.visibleText();
  writePicture("approval-page-elsewhere");
  // Had they been heard, the first click would have presented an upload screen for task 777 and
  // the second would have popped the page. The two checks after the wait cover one each.
  ASSERT_TRUE(clickElement(view, "post-0"));
  ASSERT_TRUE(clickElement(view, "post-1"));
  settle();
  EXPECT_EQ(navigation_->presentedViewController(), nullptr);
  EXPECT_EQ(navigation_->topViewController(), page) << "no message was heard";
  other.stop();
}

TEST_P(QKApprovalPagesEngineTest, MyApplicationsPageGoesBackToTheSettings) {
  auto settings = showSettings();
  ASSERT_TRUE(qktest::tapRow(*settings->tableView(), {0, 0}));
  auto page = shownPage("Approvals 1");
  ASSERT_TRUE(page) << window_->describeTree();
  writePicture("approval-page-applications");
  // On this page Back is the first link and so post-0, the id that uploads on the other page.
  ASSERT_TRUE(clickElement(*page->webView(), "post-0"));
  // Compares with the very screen that was shown at the start, so a new settings screen in its
  // place would not pass.
  ASSERT_TRUE(runUntil([&] { return navigation_->topViewController() == settings; }));
}

// An approval entry of the activity feed opens the approvals to decide,
// which act in the app as from the settings.
TEST_P(QKApprovalPagesEngineTest, TheFeedsApprovalEntryOpensThePageThatActs) {
  // The feed holds this one entry, so the first row tapped below is the approval.
  server().setState("dynamics", json::array({{{"id", "4"}, {"uid", "10001"}, {"user_id", "10002"},
                                              {"user_name", "Alice"}, {"action", "create_approve"},
                                              {"ctime", 1767225600000LL}, {"content", "Alice asked you to approve"},
                                              {"operand", json::object()}, {"meta_data", json::object()}}}));
  auto feed = std::make_shared<QKDynamicsViewController>(qktest::processUser());
  showInWindow(feed);
  // The entry comes from the server, and the row can be tapped only after it has arrived and been
  // laid out.
  ASSERT_TRUE(runUntil([&] { return feed->dynamics().size() == 1; }));
  window_->layoutIfNeeded();
  ASSERT_TRUE(qktest::tapRow(*feed->tableView(), {0, 0}));
  auto page = shownPage("Approvals 2");
  ASSERT_TRUE(page) << window_->describeTree();
  // Fatal on purpose, because the next line takes the front of the list, which must not be empty.
  ASSERT_EQ(page->handlers().size(), 1u);
  EXPECT_TRUE(std::dynamic_pointer_cast<QKApprovalWebViewHandler>(page->handlers().front()));
  // The link that previews plan.txt. That it opens the preview shows that the feed's page has a
  // working handler and does more than draw.
  ASSERT_TRUE(clickElement(*page->webView(), "post-1"));
  EXPECT_TRUE(runUntil([&] {
    auto top = navigation_->topViewController();
    return top && std::string(top->className()) == "QKPreviewOnlineViewControllerVersionPrivate";
  })) << window_->describeTree();
}

// The class names expected above end in VersionPrivate, so the suite runs for that edition only.
INSTANTIATE_TEST_SUITE_P(Editions, QKApprovalPagesEngineTest, testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
}  // namespace approval_pages_engine_test
