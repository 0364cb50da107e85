// The received-link page in the app's web container, on the headless web
// view against the reference server: the cookies it gets, the messages it
// may send and from where.

#include "links/web/QKDeliveryWebViewHandler.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/manager/QKLoginUserManager.h"
#include "account/session/QKUserInfo.h"
#include "app/framework/QKMAppDelegate.h"
#include "app/framework/QKMServiceManager.h"
#include "app/framework/QKMediator.h"
#include "app/framework/QKMediatorObject.h"
#include "files/model/QKFileListModel.h"
#include "foundation/util/QKUserDefaults.h"
#include "links/model/QKDelivery.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "links/web/QKDeliveryPageDoubles.h"
#include "messages/web/container/QKWebViewController.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/runtime/Runtime.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefWebPages.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/QKShareCookie.h"

namespace delivery_web_test {

using delivery_page_doubles::FolderScreenDouble;

// What the page asked the link service to share.
class LinkShareDouble : public QKMediatorObject, public virtual QKDeliveryServiceProtocol {
  QK_OBJECT(LinkShareDouble)

 public:
  // The list is static because the tests never hold the instance that the mediator hands to the
  // handler. It outlives each test, so SetUp has to clear it.
  static std::vector<std::string>& shared() {
    static std::vector<std::string> list;
    return list;
  }
  std::string currentVersion() const override { return "Default"; }
  void createDeliveryWithFileModel(const FileModel&) override {}
  // Records code and path as one text, such as "L7@/Docs/a.txt". A "?" marks a missing field and a
  // "-" a missing object, so a failed comparison shows which of them was absent.
  void shareDelivery(const Delivery& delivery, const FileModel& file) override {
    shared().push_back((delivery ? delivery->code.value_or("?") : std::string("-")) + "@" +
                       (file ? file->filePath.value_or("?") : std::string("-")));
  }
  void editDelivery(const Delivery&, const FileModel&) override {}
  void listDeliveryWithFileModel(const FileModel&) override {}
};
// Registration lets the runtime find the class by its name, which is how SetUp binds it to the
// protocol.
QK_CLASS(LinkShareDouble, QKMediatorObject, QKDeliveryServiceProtocol);

std::vector<std::string> cookieNames(QKWebView& view) {
  std::vector<std::string> names;
  for (const auto& cookie : view.httpCookieStore()->allCookies()) names.push_back(cookie->name());
  return names;
}

// Each test gets a server with the web pages, doubles in place of the link, folder and transfer
// services, and a window with a navigation stack. Much of what it touches is shared by the
// process, so whatever SetUp or a test puts there has to be taken back in TearDown.
class QKDeliveryWebViewHandlerTest : public qktest::FacadeWireTest {
 protected:
  // Being a member, it is in force before SetUp runs and still is while TearDown puts things back.
  qktest::EditionScope edition_{"VersionPrivate"};

  void SetUp() override {
    // The base goes first: the server and the session used below belong to it.
    FacadeWireTest::SetUp();
    qktest::serveWebPages(server());
    QKShareCookie::addShareCookieWithValue(session_.id, std::string(QKShareCookie::kSessionIdKey));
    // Held in an optional so that TearDown can end the bindings at a chosen moment instead of
    // leaving it to the destructor.
    bindings_.emplace();
    bindings_->bind(QKDeliveryServiceProtocol::kProtocolName, "LinkShareDouble");
    bindings_->bind(QKFilesViewControllerProtocol::kProtocolName, "FolderScreenDouble");
    // What the page queued.
    using Kind = qktest::TransferCall::Kind;
    // The handler's calls end up in queued_ as text, one entry per call.
    transfers_.expect(Kind::addDownloadTransmissionWithFileModel, [this](const qktest::TransferCall& call) {
      queued_.push_back(call.file()->filePath.value_or("?"));
    });
    // A whole list makes one entry of "path#state " pieces, each with a trailing space. That way
    // one call with two files looks different from two calls with one file each.
    transfers_.expect(Kind::addDownloadTransmissionsWithFileModels, [this](const qktest::TransferCall& call) {
      std::string all;
      for (const auto& file : call.files) all += file->filePath.value_or("?") + "#" + std::to_string(file->fileState) + " ";
      queued_.push_back(all);
    });
    LinkShareDouble::shared().clear();
    // Checks that the mediator really hands out the transfer double. With another service bound,
    // queued_ would stay empty and the tests that expect no download would pass for the wrong
    // reason.
    auto bound = std::dynamic_pointer_cast<platform::Object>(
        QKMediator::sharedInstance().service<QKTransmissionServiceProtocol>());
    ASSERT_TRUE(bound && std::string(bound->className()) == qktest::TransferServiceDouble::kBoundClassName);
    // The root lies beneath the page, so a test can tell that the page was closed by finding the
    // root on top again.
    root_ = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }

  void TearDown() override {
    // Puts the earlier services back while the rest of the fixture is still standing; the base is
    // torn down last.
    bindings_.reset();
    QKShareCookie::cleanShareCookies();
    // The manager is shared by the process, so a user set by one test would otherwise show up in
    // the next one's cookies.
    QKLoginUserManager::manager().currentLoginUserInfo = nullptr;
    (void)QKUserDefaults::qk_setObject(std::nullopt, QKDeliveryWebViewHandler::kOpenToDeliveryKey);
    window_.reset();
    FacadeWireTest::TearDown();
  }

  // The received link's page shown with a new handler.
  std::shared_ptr<QKWebViewControllerVersionPrivate> open(const std::string& password,
                                                          const std::string& token) {
    auto screen = std::make_shared<QKWebViewControllerVersionPrivate>(qktest::processUser());
    screen->setNavBarStyle(0);
    screen->setShareUserCookies(true);
    screen->setRequestURL(platform::NSURL::URLWithString(server().url(qktest::kWebReceivedLinkPath)));
    handler_ = std::make_shared<QKDeliveryWebViewHandler>(qktest::processUser());
    // Code and token must be set before the push below, which starts loading the page: the very
    // first request already has to carry the cookies.
    handler_->setDeliveryPassword(password);
    handler_->setDeliveryToken(token);
    screen->addHandler(handler_);
    navigation_->pushViewController(screen, false);
    qktest::pumpUntilIdle();
    // The pump before this line gives the pushed screen time to create its web view, which is
    // dereferenced here without a check.
    auto& view = *screen->webView();
    // An idle loop alone does not prove that the server has answered, so the load is awaited as
    // well, and then whatever it set off.
    EXPECT_TRUE(qktest::pumpUntil([&] { return !view.isLoading(); }));
    qktest::pumpUntilIdle();
    return screen;
  }

  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKDeliveryWebViewHandler> handler_;
  std::optional<delivery_page_doubles::ServiceBindings> bindings_;
  qktest::TransferServiceDouble transfers_;
  std::vector<std::string> queued_;
};

// Looks at the cookies twice: in the view's store, for names and domain, and in the request the
// server received, which proves they were set before the page was loaded and not after it.
TEST_P(QKDeliveryWebViewHandlerTest, TheLinksCookiesGoToThePagesHostOnly) {
  auto user = std::make_shared<QKUserInfo>();
  user->email = std::string("demo@example.com");
  // The handler reads the user when it is asked for cookies, so the user has to be in place before
  // the page is opened.
  QKLoginUserManager::manager().currentLoginUserInfo = user;
  auto screen = open("k4tz", "tok-1");
  const auto names = cookieNames(*screen->webView());
  for (const char* name : {"link-file-password", "linkToken", "redazEvudeAccount"}) {
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
  }
  // Goes through the whole store and not just the three names, so a cookie set for any other host
  // fails the test as well.
  for (const auto& cookie : screen->webView()->httpCookieStore()->allCookies()) {
    EXPECT_EQ(cookie->domain(), "127.0.0.1") << cookie->name();
  }
  EXPECT_EQ(server().requestsTo(qktest::kWebReceivedLinkPath).back().cookie("link-file-password"), "k4tz");
  // Without code, token or e-mail address: none of the three.
  QKLoginUserManager::manager().currentLoginUserInfo = std::make_shared<QKUserInfo>();
  // This handler is attached to no screen; collecting cookies needs the user and the two strings,
  // not a controller.
  handler_ = std::make_shared<QKDeliveryWebViewHandler>(qktest::processUser());
  EXPECT_TRUE(handler_->cookiesWillInjected().empty());
}

TEST_P(QKDeliveryWebViewHandlerTest, ThePageQueuesDownloadsFromItsOwnHostOnly) {
  auto screen = open("", "");
  auto& view = *screen->webView();
  const std::string one = R"({"path":"/Projects/Plan.docx","neid":"5","bytes":10})";
  // True means that the page has a listener of that name, not that the message was acted on:
  // refused and malformed messages below return true as well. What really happened is read from
  // queued_.
  EXPECT_TRUE(view.receiveScriptMessage("deliveryFileDownload", one));
  qktest::pumpUntilIdle();
  ASSERT_EQ(queued_.size(), 1u);
  EXPECT_EQ(queued_.back(), "/Projects/Plan.docx");
  // Several at once, each queued with state 6; none for an empty list or
  // a body that is no JSON.
  EXPECT_TRUE(view.receiveScriptMessage("deliveryMultiFileDownload",
                                        R"([{"path":"/a.txt","neid":"1"},{"path":"/b.txt","neid":"2"}])"));
  EXPECT_TRUE(view.receiveScriptMessage("deliveryMultiFileDownload", "[]"));
  EXPECT_TRUE(view.receiveScriptMessage("deliveryMultiFileDownload", "not json"));
  qktest::pumpUntilIdle();
  // Three messages were sent and one entry was added: the empty list and the malformed body never
  // reached the service.
  ASSERT_EQ(queued_.size(), 2u);
  EXPECT_EQ(queued_.back(), "/a.txt#6 /b.txt#6 ");
  // A path that climbs out of the download folder is refused whole.
  EXPECT_TRUE(view.receiveScriptMessage("deliveryFileDownload", R"({"path":"/../../etc/passwd","neid":"9"})"));
  // "/ok.txt" would pass alone, but its neighbour is refused, so neither is queued.
  EXPECT_TRUE(view.receiveScriptMessage("deliveryMultiFileDownload",
                                        R"([{"path":"/ok.txt","neid":"1"},{"path":"/x/../../y","neid":"2"}])"));
  // "change" notices, unknown names: nothing.
  EXPECT_TRUE(view.receiveScriptMessage("filePreview", R"({"category":"change","url":"/x"})"));
  // False, because the handler does not list this name and so nothing listens for it.
  EXPECT_FALSE(view.receiveScriptMessage("somethingElse", "{}"));
  qktest::pumpUntilIdle();
  // Still the two entries from before, after two refused downloads, a "change" preview and an
  // unknown name. The pump comes first so that a late call would be counted too.
  EXPECT_EQ(queued_.size(), 2u);

  // A frame of another site inside the page, or another host's page after
  // a navigation, is not heard.
  qktest::RefServer other;
  ASSERT_TRUE(other.start());
  // Both servers run on this machine, so the other one is addressed as localhost: host name and
  // port then both differ from the opened page's. A different port alone would not do for cookies,
  // which are kept by host and not by port.
  const std::string elsewhere = other.url("/elsewhere", "localhost");
  other.route("GET", "/elsewhere", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(qktest::refWebPage("Another site", request.get_header_value("Cookie"),
                                            {"deliveryFileDownload"}),
                         "text/html; charset=utf-8");
  });
  // The last argument marks the sender as a subframe; the view itself still shows the opened page.
  EXPECT_TRUE(view.receiveScriptMessage("deliveryFileDownload", one, platform::NSURL::URLWithString(elsewhere), false));
  // Now the main frame itself moves away. The controller's request still names the first page, so
  // the new one no longer matches it.
  view.loadRequest(platform::NSURL::URLWithString(elsewhere));
  // Waits for the new page's text, so that the messages below are sure to come from it and not
  // from the page before.
  ASSERT_TRUE(qktest::pumpUntil([&] { return view.visibleText().find("Another site") != std::string::npos; }));
  EXPECT_TRUE(view.receiveScriptMessage("deliveryFileDownload", one));
  EXPECT_TRUE(view.receiveScriptMessage("toBack", ""));
  qktest::pumpUntilIdle();
  EXPECT_EQ(queued_.size(), 2u);
  // The refused "toBack" left the screen on top.
  EXPECT_EQ(navigation_->topViewController(), screen);
  EXPECT_FALSE(other.requestsTo("/elsewhere").front().cookie("link-file-password"));
}

TEST_P(QKDeliveryWebViewHandlerTest, SignInRemembersThePageAndBackCloses) {
  auto screen = open("", "");
  auto& view = *screen->webView();
  bool loggedOut = false;
  platform::NSNotificationCenter::defaultCenter().addObserver(
      this, QKDeliveryWebViewHandler::kLoginOutNotification, [&](const auto&) { loggedOut = true; });
  // Sent with no JSON in the body, as "toBack" is below; the handler must act on both without
  // parsing.
  EXPECT_TRUE(view.receiveScriptMessage("deliveryGotoAuth", ""));
  qktest::pumpUntilIdle();
  EXPECT_TRUE(loggedOut);
  const auto remembered = QKUserDefaults::qk_objectForKey(QKDeliveryWebViewHandler::kOpenToDeliveryKey);
  ASSERT_TRUE(remembered && remembered->is_string());
  // The full address is kept, path included, and not just the origin that was checked.
  EXPECT_EQ(remembered->get<std::string>(), server().url(qktest::kWebReceivedLinkPath));
  platform::NSNotificationCenter::defaultCenter().removeObserver(this);
  EXPECT_TRUE(view.receiveScriptMessage("toBack", ""));
  // Closing may take some turns of the run loop, so the root is waited for instead of checked at
  // once.
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() == root_; }));
}


// "toShareLink" hands the page's link to the link service with the file
// the server knows by its neid; "deliveryGotoFolder" and a file's
// "filePreview" open the folder in the Files tab.
TEST_P(QKDeliveryWebViewHandlerTest, ThePageSharesALinkAndOpensFolders) {
  // Neids link the messages below to these entries: 501 stands for "/Docs/a.txt", while 999 is
  // deliberately absent.
  server().updateState("files", [](Json& tree) {
    tree["/Docs"] = {{"neid", "500"}, {"nsid", "7"}, {"is_dir", true}};
    tree["/Docs/a.txt"] = {{"neid", "501"}, {"nsid", "7"}, {"bytes", 5}};
    tree["/Docs/sub"] = {{"neid", "503"}, {"nsid", "7"}, {"is_dir", true}};
    return Json();
  });
  // Describes the folder that the "filePreview" message points to by its address.
  server().route("GET", "/notice/folder", [](const httplib::Request&, httplib::Response& response) {
    response.set_content(
        R"({"path":"/Docs/sub","path_type":"ent","neid":"503","prefix_neid":"","from":"","is_dir":true})",
        "application/json");
  });
  // The app's window, on whose top screen the navigator pushes.
  const auto savedDelegate = platform::UIApplication::sharedApplication().delegate();
  auto delegate = std::make_shared<QKMAppDelegate>();
  delegate->setWindow(window_);
  platform::UIApplication::sharedApplication().setDelegate(delegate);
  // A destructor does the restoring, so the earlier delegate also comes back when a failed ASSERT
  // leaves the test early.
  struct PutBack {
    std::shared_ptr<platform::UIApplicationDelegate> saved;
    ~PutBack() { platform::UIApplication::sharedApplication().setDelegate(saved); }
  } putBack{savedDelegate};
  auto screen = open("", "");
  auto& view = *screen->webView();

  // The message holds no path. The "/Docs/a.txt" expected below can therefore come just from the
  // server's answer for neid 501, while the code L7 comes from the page.
  EXPECT_TRUE(view.receiveScriptMessage("toShareLink", R"({"code":"L7","neid":"501","name":"Plan"})"));
  ASSERT_TRUE(qktest::pumpUntil([] { return !LinkShareDouble::shared().empty(); }));
  EXPECT_EQ(LinkShareDouble::shared(), (std::vector<std::string>{"L7@/Docs/a.txt"}));
  // A link whose file the server does not know is not shared.
  EXPECT_TRUE(view.receiveScriptMessage("toShareLink", R"({"code":"L8","neid":"999"})"));
  // Nothing is expected to happen, so there is no condition to wait for; the loop runs until idle
  // to give a wrong share time to show up.
  qktest::pumpUntilIdle();
  EXPECT_EQ(LinkShareDouble::shared().size(), 1u);

  EXPECT_TRUE(view.receiveScriptMessage("deliveryGotoFolder", R"({"path":"/Docs","pathType":"ent"})"));
  // Waits for any new screen on top; the cast after it then checks that it is the folder double.
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() != screen; }));
  auto folders = std::dynamic_pointer_cast<FolderScreenDouble>(navigation_->topViewController());
  ASSERT_TRUE(folders);
  ASSERT_TRUE(folders->currentFileModel());
  EXPECT_EQ(folders->currentFileModel()->filePath, "/Docs");
  EXPECT_EQ(folders->currentFileModel()->pathType, "ent");
  EXPECT_TRUE(folders->currentFileModel()->isDir);
  // Puts the page back on top. The next wait looks for a top screen other than the page and would
  // otherwise be satisfied at once by this folder.
  navigation_->popViewControllerAnimated(false);
  qktest::pumpUntilIdle();

  // The category is neither "notice" nor "change", so the handler asks the server what the address
  // stands for and opens the result.
  EXPECT_TRUE(view.receiveScriptMessage("filePreview",
                                        Json({{"category", "file"}, {"url", server().url("/notice/folder")}}).dump()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() != screen; }));
  folders = std::dynamic_pointer_cast<FolderScreenDouble>(navigation_->topViewController());
  ASSERT_TRUE(folders && folders->currentFileModel());
  // Path and neid come from the routed reply; the message itself named neither.
  EXPECT_EQ(folders->currentFileModel()->filePath, "/Docs/sub");
  EXPECT_EQ(folders->currentFileModel()->neid, "503");
}

// The check is static and needs no server or screen, so this is a plain test outside the fixture.
TEST(QKDeliveryWebViewHandlerPaths, ConfinedToTheDownloadFolder) {
  struct Case {
    const char* path;
    // Dots inside a name, as in "/a..b/c", are allowed; a whole ".." segment is refused at the
    // start, in the middle, at the end or alone, and behind a backslash as well.
    bool confined;
  } cases[] = {{"/Projects/Plan.docx", true}, {"/a..b/c", true}, {"/../x", false},
               {"..", false}, {"/a/..", false}, {"/a\\..\\b", false}};
  for (const Case& c : cases) {
    QKFileListModel file;
    file.filePath = std::string(c.path);
    // The path is added to the message because all cases share this line, and a failure would not
    // show which one it was.
    EXPECT_EQ(QKDeliveryWebViewHandler::isConfinedFile(file), c.confined) << c.path;
  }
}

// TEST_P bodies run just for the values given here. The one value matches the edition that the
// fixture sets and the private web controller that it opens.
INSTANTIATE_TEST_SUITE_P(Private, QKDeliveryWebViewHandlerTest, testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace delivery_web_test
