/*
 * Drives the messages screen and its three lists against a test server, from the request through
 * to what the user sees. SetUp seeds the server with five feed entries, two announcements and two
 * comments, and replaces the preview and exchange space screens with doubles that write into
 * opened(). A test then opens a screen in a real window, taps or scrolls, pumps the run loop until
 * the expected state appears, and checks views, toasts and recorded requests. Replies arrive
 * asynchronously, so a check on loaded data has to follow a wait. TearDown puts the replaced
 * service bindings back.
 */
#include "messages/QKUserMessagesViewController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorObject.h"
#include "comments/QKMyCommentsViewController.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "messages/QKAnnouncementView.h"
#include "messages/QKAnnouncementsViewController.h"
#include "messages/QKDynamicsViewController.h"
#include "messages/QKGongGaoDetailViewController.h"
#include "messages/QKUserMessageRows.h"
#include "messages/QKUserMessageService.h"
#include "messages/model/QKDongTaiModel.h"
#include "messages/model/QKGongGaoModel.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIApplicationDriver.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewRequest.h"
#include "preview/QKPreviewServiceProtocol.h"
#include "testing/Edition.h"
#include "testing/ListPagingWalk.h"
#include "testing/RunLoop.h"
#include "testing/ScopedOverride.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/previews/PreviewServiceDouble.h"
#include "ui/screens/QKHUDHelper.h"

namespace messages_screens_test {
// The log is a function-level static because both the exchange double's constructor and the
// fixture's preview callback write to it, and the double has no access to the fixture. It outlives
// a single test, so SetUp clears it.
std::vector<std::string>& opened() {
  static std::vector<std::string> names;
  return names;
}
}  // namespace messages_screens_test

// The exchange space's screen, which this binary does not build.
class QKExchangeSpaceViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKExchangeSpaceViewControllerProtocol)
};
QK_PROTOCOL(QKExchangeSpaceViewControllerProtocol, QKMServiceProtocol);

// Stands in for the exchange space screen. Being constructed is what counts as being opened, so
// the constructor writes the log entry that the tap test waits for.
class MessagesExchangeDouble : public platform::UIViewController, public virtual QKExchangeSpaceViewControllerProtocol {
  QK_OBJECT(MessagesExchangeDouble)

 public:
  MessagesExchangeDouble() { messages_screens_test::opened().push_back("exchange space"); }
  std::string currentVersion() const override { return "Default"; }
};
// The registration lets Runtime::classNamed find the double by the string that SetUp passes to
// bind.
QK_CLASS(MessagesExchangeDouble, platform::UIViewController, QKExchangeSpaceViewControllerProtocol);

namespace messages_screens_test {
namespace {

using Json = nlohmann::json;
using qktest::RefFault;

// Expected titles go through the same string lookup as the app's own text, so the comparisons do
// not depend on the language in use.
std::string text(const char* key) { return QKUnity::getLocalizedString(std::string(key)); }
std::string pictureNamed(const std::string& name) { return ::testing::TempDir() + "/" + name + ".png"; }

// Times here are in milliseconds: 24 * 3600 * 1000 makes a day 86,400,000.
constexpr long long kDay = 24LL * 3600 * 1000;
constexpr long long kBase = 1767225600000LL;

// Builds one feed entry as the server would send it. The time follows from the id, one minute per
// step: id "5" is stamped kBase + 300000, so higher ids are newer. The id must be numeric, since
// std::stol throws on other text.
Json dynamic(const std::string& id, const std::string& action, const std::string& content, const Json& meta = Json::object()) {
  return {{"id", id}, {"uid", "10001"}, {"user_id", "10002"}, {"user_name", "Alice"}, {"action", action},
          {"ctime", kBase + std::stol(id) * 60000LL}, {"content", content}, {"operand", Json::object()},
          {"meta_data", meta}};
}

// Builds one announcement whose creation and modification times are equal. A top of "1" pins it
// and "-1" leaves it unpinned; the empty viewed_by list means nobody has viewed it yet.
Json notice(const std::string& id, const std::string& title, const std::string& top, long long mtime) {
  return {{"id", id}, {"title", title}, {"body", "<p>Body of " + title + "</p>"}, {"author", "Admin"},
          {"ctime", mtime}, {"mtime", mtime}, {"top_index", top}, {"viewed_by", Json::array()}};
}

class QKUserMessagesScreensTest : public qktest::FacadeWireTest {
 protected:
  // As a member this takes effect before SetUp runs and lasts until after TearDown, so the whole
  // test body sees one edition.
  qktest::EditionScope edition_{"VersionPrivate"};

  // The base goes first because the states below are set on its server. Everything a screen reads
  // has to be seeded here or in the test before that screen is opened.
  void SetUp() override {
    FacadeWireTest::SetUp();
    opened().clear();
    platform::UIApplicationDriver::becomeActive();
    delegate_ = std::make_shared<QKMAppDelegate>();
    delegate_->setWindow(std::make_shared<platform::UIWindow>());
    platform::UIApplication::sharedApplication().setDelegate(delegate_);
    // The last toast is kept outside the fixture. Without the reset, a test waiting for a toast
    // could be satisfied by one from an earlier test.
    QKHUDHelper::resetToastRecordForTesting();
    // What the taps open, by name.
    previews_.expectPreview([](const auto& request, const auto& completion) {
      // The name is logged before the request is passed on to the succeeding double. A model
      // without a file name is logged as "preview ?", and a request without a model as "preview "
      // alone.
      opened().push_back("preview " + (request->fileModel ? request->fileModel->fileName.value_or("?") : ""));
      qktest::PreviewServiceDouble::succeeds()(request, completion);
    });
    bind("QKExchangeSpaceViewControllerProtocol", "MessagesExchangeDouble");
    const int everyRight = 0xFFF;
    server().setState("files", {{"/", {{"neid", "1"}, {"is_dir", true}, {"access_mode", everyRight}}},
                                {"/Docs", {{"neid", "500"}, {"is_dir", true}, {"access_mode", everyRight}}},
                                {"/Docs/plan.txt",
                                 {{"neid", "7"}, {"is_dir", false}, {"bytes", 1200}, {"access_mode", everyRight}}}});
    server().setState("comment_paths", {{"7", "/Docs/plan.txt"}});
    // Comments are grouped by the id of the file they belong to, here "7", the same neid that
    // plan.txt has above. One is by user 10002 and the other by 10001, so the list holds another
    // user's words as well as one's own.
    server().setState("comments",
                      {{"7", Json::array({{{"id", "2"}, {"neid", "7"}, {"uid", "10002"}, {"user_name", "Alice"},
                                           {"ctime", kBase + kDay}, {"content", {{"commentType", 1}, {"words", "Looks good"}}}},
                                          {{"id", "1"}, {"neid", "7"}, {"uid", "10001"}, {"user_name", "Demo"},
                                           {"ctime", kBase + kDay}, {"content", {{"commentType", 2}, {"words", "Please check"}}}}})}});
    const Json plan = {{"path", "/Docs/plan.txt"}, {"neid", "7"}, {"is_dir", false}};
    // Newest first, so table row n holds id 5 - n: row 0 is the upload, row 1 the approval, row 2
    // the failed sending, row 3 the received file and row 4 the space change. The tap test
    // addresses entries by these rows, so reordering them means changing its cases.
    server().setState("dynamics", Json::array({dynamic("5", "upload_file", "Alice uploaded plan.txt to Docs", plan),
                                               dynamic("4", "create_approve", "Alice asked you to approve plan.txt"),
                                               dynamic("3", "exchange_send_fail", "Sending plan.txt to Partner failed"),
                                               dynamic("2", "exchange_receive_success", "You received plan.txt", plan),
                                               dynamic("1", "update_user_space",
                                                       "The administrator changed your space to 20 GB")}));
    // The pinned notice 12 is also the newer one. Marking read is expected to name 11 all the
    // same, which is how the detail test tells the pinned entry from the unpinned one.
    server().setState("notices", Json::array({notice("12", "Maintenance on Saturday", "1", kBase + 2 * kDay),
                                              notice("11", "Welcome to the new client", "-1", kBase + kDay)}));
  }

  void TearDown() override {
    // Detaching the root controller lets the window release the screens while the test bindings
    // and the server are still in place.
    if (delegate_->window()) delegate_->window()->setRootViewController(nullptr);
    // Bindings are undone in reverse. If one protocol was bound twice, from A to B and then to C,
    // the saved classes are A and B; restoring B first and A last ends on the class it started
    // with.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      QKMServiceManager::sharedManager().rebindServiceForTesting(platform::Runtime::protocolNamed(it->first),
                                                                 platform::Runtime::classNamed(it->second));
    }
    FacadeWireTest::TearDown();
  }

  // Replaces the class behind a service protocol for one test. The previous class name is saved
  // before the rebinding, with QKMediatorObject as the fallback where none was registered. The
  // assertion leaves only this helper, so an unknown protocol marks the test as failed but SetUp
  // goes on.
  void bind(const std::string& protocol, const char* cls) {
    auto bound = platform::Runtime::protocolNamed(protocol);
    ASSERT_TRUE(bound) << protocol;
    const auto before = QKMServiceManager::sharedManager().implClassNameForProtocolName(protocol);
    saved_.emplace_back(protocol, before.value_or("QKMediatorObject"));
    QKMServiceManager::sharedManager().rebindServiceForTesting(bound, platform::Runtime::classNamed(cls));
  }

  // Puts a screen into a navigation controller in the visible window and lays it out, so that the
  // table has a size and can build its cells. The window holds the controller, so callers that
  // never push or pop may ignore the result.
  std::shared_ptr<platform::UINavigationController> show(const std::shared_ptr<platform::UIViewController>& screen) {
    auto navigation = std::make_shared<platform::UINavigationController>(screen);
    auto window = delegate_->window();
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    return navigation;
  }

  // Gets the screen from the mediator by its protocol name, then waits until the feed shows the
  // five entries seeded in SetUp. It returns null if the service is not found or the wait fails,
  // so each caller asserts the result first. A test that seeds another number of feed entries
  // cannot use it unchanged.
  std::shared_ptr<QKUserMessagesViewController> openScreen() {
    auto screen = std::dynamic_pointer_cast<QKUserMessagesViewController>(
        QKMediator::sharedInstance().serviceWithProtocolString("QKUserMessagesViewControllerProtocol"));
    if (!screen) return nullptr;
    navigation_ = show(screen);
    if (!qktest::pumpUntil([&] { return screen->dynamicsViewController()->countOfMessages() == 5; })) return nullptr;
    return screen;
  }

  std::shared_ptr<QKMAppDelegate> delegate_;
  // Initialized while the fixture is constructed, before SetUp installs its own delegate, so the
  // value it takes is the one from before this test.
  qktest::ScopedOverride<std::shared_ptr<platform::UIApplicationDelegate>> savedDelegate_ =
      qktest::applicationDelegateKept();
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::vector<std::pair<std::string, std::string>> saved_;
  qktest::PreviewServiceDouble previews_;
};

TEST_P(QKUserMessagesScreensTest, TheScreenShowsTheThreePagesWithTheirBadges) {
  // Seeded before the screen opens, so that the counts it loads already include these two
  // messages.
  server().setState("redpoint_counts", {{"message", 2}});
  auto screen = openScreen();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->title(), text("Message"));
  EXPECT_EQ(screen->titlesOfSegmentView(),
            (std::vector<std::string>{text("Dynamic"), text("@Comments"), text("Notice")}));
  // The first page marked the feed read with its newest entry.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/message/set_msg_status").empty(); }));
  EXPECT_EQ(server().requestsTo("/v2/message/set_msg_status").front().parameter("logId"), "5");
  // The badge counts come with replies of their own and in no fixed order, so both are awaited
  // before the values are compared.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return screen->annoucementsViewController()->unreadCount() == 2 && screen->myCommentsViewController()->unreadCount() >= 1;
  }));
  EXPECT_EQ(screen->dynamicsViewController()->unreadCount(), 2);
  EXPECT_EQ(screen->badgeValueForTitleIndex(2).get<long>(), 2L);
  // There are only three titles, so index 7 lies past the end; the badge there reads 0.
  EXPECT_EQ(screen->badgeValueForTitleIndex(7).get<long>(), 0L);
  // The feed's page: the clear button is there and usable.
  auto button = screen->navigationItem()->rightBarButtonItem();
  ASSERT_TRUE(button);
  EXPECT_TRUE(button->isEnabled());
  EXPECT_EQ(button->title(), text("Empty"));
  delegate_->window()->layoutIfNeeded();
  // writeViewPNG returns an error text or nothing, so nullopt means that the picture was written.
  // Its content is not compared with anything.
  EXPECT_EQ(platform::writeViewPNG(*delegate_->window(), pictureNamed("messages-dynamics"), 2), std::nullopt);

  // Page 2: announcements, pinned first; no clear button.
  screen->pageView()->scrollToIndex(2, false);
  // The list is awaited before the button is checked, so the page has been shown and loaded by
  // then.
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->annoucementsViewController()->countOfMessages() == 2; }));
  EXPECT_FALSE(screen->navigationItem()->rightBarButtonItem());
  delegate_->window()->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*delegate_->window(), pictureNamed("messages-announcements"), 2), std::nullopt);

  // Page 1: the comment of another user.
  screen->pageView()->scrollToIndex(1, false);
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->myCommentsViewController()->countOfMessages() >= 1; }));
  delegate_->window()->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*delegate_->window(), pictureNamed("messages-comments"), 2), std::nullopt);
}

TEST_P(QKUserMessagesScreensTest, ATappedDynamicOpensWhatItsKindNames) {
  auto screen = openScreen();
  ASSERT_TRUE(screen);
  auto page = screen->dynamicsViewController();
  auto table = page->tableView();
  // Each case gives a table row and the first name expected in opened(); an empty string means
  // that the tap must open nothing. Row 1 is left out because it opens a web page, which does not
  // write to that log, and is checked after the loop.
  const struct {
    long row;
    const char* opens;
  } cases[] = {
      {0, "preview /Docs/plan.txt"},
      {2, "exchange space"},
      // A received file opens the file, not the exchange space.
      {3, "preview /Docs/plan.txt"},
      // Greyed: nothing.
      {4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.row);
    // Cleared for each case, since rows 0 and 3 expect the same name and an old entry would
    // satisfy the second one.
    opened().clear();
    qktest::tapRow(*table, platform::NSIndexPath::indexPathForRow(c.row, 0));
    if (*c.opens) {
      ASSERT_TRUE(qktest::pumpUntil([&] { return !opened().empty(); }))
          << QKHUDHelper::lastToastMessage().value_or("no toast");
      EXPECT_EQ(opened().front(), c.opens);
    } else {
      // There is no event to wait for when nothing should happen, so the run loop gets 50 ms in
      // which a wrong opening would show up.
      qktest::pumpFor(std::chrono::milliseconds(50));
      EXPECT_TRUE(opened().empty());
    }
    (void)navigation_->popToRootViewControllerAnimated(false);
  }
  // A greyed row takes no touches and is drawn in the secondary colour.
  auto cell = std::dynamic_pointer_cast<QKUserMessageDynamicTableViewCell>(
      table->cellForRowAtIndexPath(platform::NSIndexPath::indexPathForRow(4, 0)));
  ASSERT_TRUE(cell);
  EXPECT_FALSE(cell->isUserInteractionEnabled());
  // The approval: the server's approvals page in the web container.
  qktest::tapRow(*table, platform::NSIndexPath::indexPathForRow(1, 0));
  // The loop returned to the root after each case, so a count of two means the list and one pushed
  // screen.
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->viewControllers().size() == 2; }));
  auto web = std::dynamic_pointer_cast<QKWebViewControllerProtocol>(navigation_->topViewController());
  ASSERT_TRUE(web);
  ASSERT_TRUE(web->requestURL());
  // Only the path and query are compared, because the start of the address depends on the server
  // in use.
  EXPECT_NE(web->requestURL()->absoluteString().find("/mobile/approve?flag=2"), std::string::npos);
  EXPECT_EQ(web->navBarStyle(), 1);
  EXPECT_TRUE(web->shareUserCookies());
}

TEST_P(QKUserMessagesScreensTest, AFileTheUserMayNotSeeSaysSo) {
  auto screen = openScreen();
  ASSERT_TRUE(screen);
  // The files change after the feed has loaded: row 0 still names /Docs/plan.txt, but the server
  // now knows only the root folder. The tap therefore fails when the file is looked up, not when
  // the list is read.
  server().setState("files", {{"/", {{"neid", "1"}, {"is_dir", true}}}});
  qktest::tapRow(*screen->dynamicsViewController()->tableView(), platform::NSIndexPath::indexPathForRow(0, 0));
  ASSERT_TRUE(qktest::pumpUntil([] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_TRUE(opened().empty());
}

// A reply that does not read is an error the user can retry, not an
// empty feed; a second pull that reads shows the entries.
TEST_P(QKUserMessagesScreensTest, AnUnreadableListIsAnErrorToRetry) {
  // Each case names a list request and the kind of bad body it receives. An empty body is listed
  // apart from one that is not JSON, because both have to end as an error and not as an empty
  // feed.
  const struct {
    const char* what;
    const char* path;
    RefFault fault;
  } cases[] = {
      {"feed, not JSON", "/v2/message/list_msg", RefFault::withBody(RefFault::Body::NotJSON)},
      {"feed, empty", "/v2/message/list_msg", RefFault::withBody(RefFault::Body::Empty)},
      {"announcements, not JSON", "/v2/notice/pull", RefFault::withBody(RefFault::Body::NotJSON)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Reset in each round, so the toast checked below must come from this case and not from the
    // one before it.
    QKHUDHelper::resetToastRecordForTesting();
    server().clearFaults();
    server().injectFault(c.path, c.fault, 2);
    // The base type is enough here: both lists get their loading, error and retry behaviour from
    // it, and the path alone decides which one is built.
    std::shared_ptr<QKUserMessagesListPage> page;
    if (std::string(c.path) == "/v2/notice/pull")
      page = std::make_shared<QKAnnouncementsViewController>(qktest::processUser());
    else
      page = std::make_shared<QKDynamicsViewController>(qktest::processUser());
    show(page);
    // The list page sets this state and shows the toast within one completion, so once the state
    // is seen the toast can be checked without another wait.
    ASSERT_TRUE(qktest::pumpUntil([&] { return page->state() == QKBaseLoadingViewController::kEmptyCanReload; }));
    EXPECT_TRUE(QKHUDHelper::lastToastMessage());
    EXPECT_EQ(page->countOfMessages(), 0);
    server().clearFaults();
    // Calls the refresh hook directly, which requests the first page again. The faults must be
    // cleared before this, or the retry could meet the same bad body.
    page->didStartRefresh();
    ASSERT_TRUE(qktest::pumpUntil([&] { return page->countOfMessages() > 0; }));
  }
}

TEST_P(QKUserMessagesScreensTest, TheAnnouncementDetailShowsItsTextAndMarksItViewed) {
  auto screen = openScreen();
  ASSERT_TRUE(screen);
  screen->pageView()->scrollToIndex(2, false);
  auto page = screen->annoucementsViewController();
  ASSERT_TRUE(qktest::pumpUntil([&] { return page->countOfMessages() == 2; }));
  // The pinned first entry is not the one marked read.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo("/v2/notice/batch_modify").empty(); }));
  // Notice 12 is in the first row but pinned, so the id sent is 11, that of the first unpinned
  // entry.
  EXPECT_EQ(server().requestsTo("/v2/notice/batch_modify").front().parameter("latestId"), "11");
  qktest::tapRow(*page->tableView(), platform::NSIndexPath::indexPathForRow(0, 0));
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->viewControllers().size() == 2; }));
  auto detail = std::dynamic_pointer_cast<QKGongGaoDetailViewController>(navigation_->topViewController());
  ASSERT_TRUE(detail);
  EXPECT_EQ(detail->title(), text("Notice"));
  // The flag on the model is awaited first; then exactly one viewed request for notice 12 must
  // have been recorded, so opening the detail does not report it twice.
  ASSERT_TRUE(qktest::pumpUntil([&] { return detail->gonggaoModel()->isviewed; }));
  EXPECT_EQ(server().requestsTo("/v2/notice/viewed/12").size(), 1u);
  // Reads the text back from the web view, which shows that the title reached the rendered page
  // and not just the model.
  const std::string page_text = detail->contentWebView()->pageText();
  EXPECT_NE(page_text.find("Maintenance on Saturday"), std::string::npos);
  delegate_->window()->layoutIfNeeded();
  EXPECT_EQ(platform::writeViewPNG(*delegate_->window(), pictureNamed("messages-detail"), 2), std::nullopt);
}

// The three lists of the messages screen, each counting its pages as its
// server does: the feed from 1, the announcements by offsets, one's own
// comments from 1.
TEST_P(QKUserMessagesScreensTest, EachListPagesAsItsServerCounts) {
  // Both pointers are declared ahead of the screens because their callbacks hold them by reference
  // and run later, inside walkListPaging.
  std::shared_ptr<QKUserMessagesListPage> page;
  std::shared_ptr<QKMyCommentsViewController> mine;
  // Turns one list page into the description that the shared paging walk works with. The lists
  // differ only in request path, page parameter, first page number, and whether they count by page
  // or by offset; reading rows, loading more and refreshing are the same for both.
  const auto pageCase = [&](const char* name, const char* path, const char* parameter, int64_t first, bool byOffset,
                            std::function<void(size_t)> seed, std::function<std::shared_ptr<QKUserMessagesListPage>()> make) {
    qktest::PagedScreen screen;
    screen.name = name;
    screen.path = path;
    screen.pageParameter = parameter;
    screen.firstPage = first;
    screen.byOffset = byOffset;
    screen.seed = std::move(seed);
    // make is captured by copy because the parameter is gone once pageCase returns, while open is
    // called later. Each call replaces page, and the other callbacks then act on the new one.
    screen.open = [this, &page, make] {
      page = make();
      navigation_ = show(page);
    };
    screen.rows = [&page] { return static_cast<size_t>(page->countOfMessages()); };
    screen.loadMore = [&page] { page->loadMoreData(); };
    screen.refresh = [&page] { page->loadNewData(); };
    screen.complete = [&page] { return qktest::footerSaysNoMore(*page->tableView()); };
    return screen;
  };
  std::vector<qktest::PagedScreen> screens = {
      pageCase(
          "the feed", "/v2/message/list_msg", "page_num", 1, false,
          [this](size_t count) {
            Json list = Json::array();
            // Counts down so that the newest entry comes first: a count of 3 gives ids 3, 2, 1.
            // Stopping at 1 keeps the unsigned index from wrapping, and a count of 0 leaves the
            // list empty.
            for (size_t i = count; i >= 1; --i)
              list.push_back(
                  dynamic(std::to_string(i), "update_user_space", "Change " + std::to_string(i)));
            server().setState("dynamics", list);
          },
          [] { return std::make_shared<QKDynamicsViewController>(qktest::processUser()); }),
      pageCase(
          "the announcements", "/v2/notice/pull", "offset", 0, true,
          [this](size_t count) {
            Json list = Json::array();
            // All of these are unpinned and one minute apart, so no pinned entry affects the order
            // during the walk.
            for (size_t i = 1; i <= count; ++i)
              list.push_back(notice(std::to_string(i), "Notice " + std::to_string(i), "-1",
                                    kBase + static_cast<long long>(i) * 60000LL));
            server().setState("notices", list);
          },
          [] { return std::make_shared<QKAnnouncementsViewController>(qktest::processUser()); }),
  };
  // The comments screen is not a QKUserMessagesListPage, so pageCase cannot build it and its
  // description is filled in by hand with the same callbacks.
  qktest::PagedScreen comments;
  comments.name = "one's own comments";
  comments.path = "/v2/comment/list_comment";
  comments.pageParameter = "page_num";
  comments.firstPage = 1;
  comments.seed = [this](size_t count) {
    Json list = Json::array();
    for (size_t id = count; id >= 1; --id) {
      // Every comment is by user 10001 and belongs to file "7", so the number seeded is the number
      // of one's own comments the walk can expect.
      list.push_back({{"id", std::to_string(id)},
                      {"neid", "7"},
                      {"uid", "10001"},
                      {"user_name", "Demo"},
                      {"ctime", kBase + static_cast<long long>(id) * 60000LL},
                      {"content", {{"commentType", 2}, {"words", "Note " + std::to_string(id)}}}});
    }
    server().setState("comments", {{"7", list}});
  };
  comments.open = [this, &mine] {
    mine = std::make_shared<QKMyCommentsViewController>(qktest::processUser());
    navigation_ = show(mine);
  };
  comments.rows = [&mine] { return mine->comments().size(); };
  comments.loadMore = [&mine] { mine->loadMoreData(); };
  comments.refresh = [&mine] { mine->loadNewData(); };
  comments.complete = [&mine] { return qktest::footerSaysNoMore(*mine->tableView()); };
  screens.push_back(comments);
  // Each walk seeds and opens its own list through the callbacks, so the screens do not depend on
  // the order they are walked in.
  for (const auto& screen : screens) qktest::walkListPaging(server(), screen);
}

// The suite runs for the private edition only, in line with the edition the fixture's scope
// selects.
INSTANTIATE_TEST_SUITE_P(Private, QKUserMessagesScreensTest, testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
}  // namespace messages_screens_test
