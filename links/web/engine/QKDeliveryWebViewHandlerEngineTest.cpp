// The received link's page in the app's web container, drawn by the web
// engine in a window: a person's clicks on the page queue a download, open
// a folder and the link's share panel. The same page on another host, in a
// frame of another site, or while it leaves for the page's own host, does
// nothing; the link's cookies reach the page's host alone.

#include <gtest/gtest.h>

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/manager/QKLoginUserManager.h"
#include "account/session/QKUserInfo.h"
#include "app/framework/QKMAppDelegate.h"
#include "foundation/util/QKUserDefaults.h"
#include "foundation/values/QKLocalizedString.h"
#include "links/model/QKDeliveryServiceProtocol.h"
#include "links/web/QKDeliveryPageDoubles.h"
#include "links/web/QKDeliveryWebViewHandler.h"
#include "messages/web/container/QKWebViewController.h"
#include "platform/foundation/Json.h"
#include "platform/net/NSURLSession.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/SDLDisplay.h"
#include "platform/web/engine/WebKitEngine.h"
#include "share/panel/QKShareMenu.h"
#include "testing/Edition.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefServer.h"
#include "testing/refserver/RefWebPages.h"
#include "testing/transfers/TransferServiceDouble.h"
#include "transfer/engine/QKTransmissionServiceProtocol.h"
#include "transport/QKShareCookie.h"

namespace delivery_web_engine_test {
namespace {

using namespace std::chrono_literals;
using delivery_page_doubles::FolderScreenDouble;
using nlohmann::json;

constexpr const char* kLinkPagePath = "/l/bridge";
// The link's file, which the engine does not show but would download.
constexpr const char* kLinkFilePath = "/l/bridge/file";
constexpr const char* kPixelPath = "/pixel.png";
// A name the test listens to itself: it tells that the page's script ran.
constexpr const char* kProbeName = "bridgeProbe";

std::string postScript(const std::string& name, const json& body) {
  return "window.webkit.messageHandlers." + name + ".postMessage(" + json(body.dump()).dump() + ")";
}

// A link whose address posts the body's text to the handler of the name.
std::string postLink(const std::string& id, const std::string& name, const json& body) {
  return "<p><a id=\"" + id + "\" href=\"" +
         qktest::refHTMLEscaped("javascript:" + postScript(name, body)) + "\">" + id + "</a></p>";
}

const json kPlan = {{"path", "/Docs/plan.txt"}, {"neid", "f9"}, {"bytes", 5}, {"hash", "h-plan"}};

// What the link's page offers wherever it is served: one file's download,
// one that climbs out of the download folder, several files, the folder,
// the link's share panel.
std::string linkPageActions() {
  return postLink("download", "deliveryFileDownload", kPlan) +
         postLink("climb", "deliveryFileDownload",
                  {{"path", "/../../etc/passwd"}, {"neid", "f1"}}) +
         postLink("several", "deliveryMultiFileDownload",
                  json::array({{{"path", "/Docs/plan.txt"}, {"neid", "f9"}},
                               {{"path", "/Docs/b.txt"}, {"neid", "f8"}}})) +
         postLink("folder", "deliveryGotoFolder", {{"path", "/Docs"}, {"pathType", "ent"}}) +
         postLink("panel", "toShareLink", {{"code", "L7"}, {"neid", "f9"}, {"name", "Plan"}});
}

// How often the probe was heard.
class ProbeCounter : public platform::WKScriptMessageHandler {
 public:
  void userContentControllerDidReceiveScriptMessage(platform::WKUserContentController&,
                                                    const platform::WKScriptMessage&) override {
    ++heard;
  }
  size_t heard = 0;
};

class QKDeliveryWebViewHandlerEngineTest : public qktest::FacadeWireTest {
 protected:
  qktest::EditionScope edition_{"VersionPrivate"};

  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (scripts/test starts an Xvfb)";
    auto error =
        platform::SDLDisplay::open({.title = "Link page engine test", .videoDriver = "x11"});
    ASSERT_FALSE(error) << error->message;
    display_ = platform::SDLDisplay::current();
    ASSERT_TRUE(platform::WebKitEngine::install());
    FacadeWireTest::SetUp();
    setUp_ = true;
    bindings_.emplace();
    bindings_->bind(QKFilesViewControllerProtocol::kProtocolName, "FolderScreenDouble");
    // The panel is the link service's own.
    bindings_->bind(QKDeliveryServiceProtocol::kProtocolName, "QKDeliveryService");
    // What the page queued.
    using Kind = qktest::TransferCall::Kind;
    transfers_.expect(Kind::addDownloadTransmissionWithFileModel, [this](const qktest::TransferCall& call) {
      queued_.push_back(call.file()->filePath.value_or("?"));
    });
    transfers_.expect(Kind::addDownloadTransmissionsWithFileModels, [this](const qktest::TransferCall& call) {
      std::string all;
      for (const auto& file : call.files) all += file->filePath.value_or("?") + "#" + std::to_string(file->fileState) + " ";
      queued_.push_back(all);
    });
    QKShareCookie::addShareCookieWithValue(session_.id, std::string(QKShareCookie::kSessionIdKey));
    auto user = std::make_shared<QKUserInfo>();
    user->email = std::string("demo@example.com");
    QKLoginUserManager::manager().currentLoginUserInfo = user;
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}},
                                {"/Docs", {{"is_dir", true}, {"neid", "d7"}, {"nsid", "1"}}},
                                {"/Docs/plan.txt", {{"neid", "f9"}, {"nsid", "1"}, {"bytes", 5}}}});

    ASSERT_TRUE(other_.start());
    const std::string elsewhere = other_.baseURL(elsewhereHost());
    const std::string file = server().url(kLinkFilePath);
    const std::string home = server().url(kLinkPagePath);
    // On the page's host: the page, a picture and a frame of another site,
    // and the link's file.
    server().route(
        "GET", kLinkPagePath,
        [elsewhere](const httplib::Request& request, httplib::Response& response) {
          response.set_content(
              qktest::refWebPage("Received link", request.get_header_value("Cookie"), {},
                                 linkPageActions() + "<p><a id=\"leave\" href=\"" + elsewhere +
                                     kLinkPagePath + "\">leave</a></p><img src=\"" + elsewhere +
                                     kPixelPath + "\"><iframe src=\"" + elsewhere + kLinkPagePath +
                                     "?framed=1\"></iframe>"),
              "text/html; charset=utf-8");
        });
    server().route("GET", kLinkFilePath, [](const httplib::Request&, httplib::Response& response) {
      response.set_header("Content-Disposition", "attachment; filename=\"plan.txt\"");
      response.set_content("plan!", "application/octet-stream");
    });
    // On another host: the same page; framed, it posts as it loads; its
    // "fetch" asks for the file of the page's host, which never shows, and
    // posts on from where it stays; its "home" goes to the page's host and
    // posts as it goes.
    other_.route(
        "GET", kLinkPagePath,
        [file, home](const httplib::Request& request, httplib::Response& response) {
          if (request.has_param("framed")) {
            // The picture tells that the script ran.
            response.set_content(
                "<p>framed</p><script>try { " + postScript("deliveryFileDownload", kPlan) +
                    "; } finally { new Image().src = '" + kPixelPath + "?from=frame'; }</script>",
                "text/html; charset=utf-8");
            return;
          }
          const std::string postOn = "setInterval(() => { " +
                                     postScript("deliveryFileDownload", kPlan) + "; " +
                                     postScript("deliveryGotoFolder", {{"path", "/Docs"}}) + "; " +
                                     postScript(kProbeName, "still here") + "; }, 20);";
          const std::string leaving = "setInterval(() => { for (let i = 0; i < 10; ++i) { " +
                                      postScript("deliveryFileDownload", kPlan) + "; " +
                                      postScript(kProbeName, "leaving") + "; } }, 0);";
          response.set_content(
              qktest::refWebPage("Copied link", request.get_header_value("Cookie"), {},
                                 linkPageActions() + postLink("probe", kProbeName, "clicked") +
                                     "<p><a id=\"fetch\" href=\"#\" onclick=\"" +
                                     qktest::refHTMLEscaped("location.href = " + json(file).dump() +
                                                            "; " + postOn + " return false;") +
                                     "\">fetch</a></p>" +
                                     "<p><a id=\"home\" href=\"#\" onclick=\"" +
                                     qktest::refHTMLEscaped("location.href = " + json(home).dump() +
                                                            "; " + leaving + " return false;") +
                                     "\">home</a></p>"),
              "text/html; charset=utf-8");
        });
    other_.route("GET", kPixelPath, [](const httplib::Request&, httplib::Response& response) {
      response.set_content("", "image/png");
    });

    root_ = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
    // The navigator pushes on the app's window.
    appDelegate_->setWindow(window_);
    platform::UIApplication::sharedApplication().setDelegate(appDelegate_);
  }

  void TearDown() override {
    if (setUp_) {
      if (auto menu = QKShareMenu::shownMenu()) menu->removeFromSuperview();
      platform::UIApplication::sharedApplication().setDelegate(nullptr);
      page_.reset();
      window_.reset();
      other_.stop();
      bindings_.reset();
      QKShareCookie::cleanShareCookies();
      QKLoginUserManager::manager().currentLoginUserInfo = nullptr;
      (void)QKUserDefaults::qk_setObject(std::nullopt,
                                         QKDeliveryWebViewHandler::kOpenToDeliveryKey);
      FacadeWireTest::TearDown();
    }
    if (display_) platform::SDLDisplay::close();
  }

  // The host name of the other site's server.
  virtual std::string elsewhereHost() const { return "localhost"; }

  bool runUntil(const std::function<bool()>& condition) {
    return display_->runUntil(condition, 20s);
  }

  // The link's page with a new handler, as the app opens a received link,
  // once the engine has drawn it.
  std::shared_ptr<QKWebViewControllerVersionPrivate> open() {
    page_ = std::make_shared<QKWebViewControllerVersionPrivate>(qktest::processUser());
    page_->setNavBarStyle(0);
    page_->setShareUserCookies(true);
    page_->setRequestURL(platform::NSURL::URLWithString(server().url(kLinkPagePath)));
    auto handler = std::make_shared<QKDeliveryWebViewHandler>(qktest::processUser());
    handler->setDeliveryPassword("k4tz");
    handler->setDeliveryToken("tok-1");
    page_->addHandler(handler);
    probe_ = std::make_shared<ProbeCounter>();
    page_->webView()->userContentController()->addScriptMessageHandler(probe_, kProbeName);
    navigation_->pushViewController(page_, false);
    window_->layoutIfNeeded();
    if (!shows("Received link")) return nullptr;
    return page_;
  }
  bool shows(const std::string& title) {
    return runUntil([&] {
      auto& view = *page_->webView();
      return view.rendersThroughEngine() && !view.isLoading() &&
             view.visibleText().find(title) != std::string::npos;
    });
  }
  std::string evaluated(const std::string& script) {
    std::optional<std::string> answer;
    page_->webView()->evaluateJavaScript(
        script, [&](const std::string& value, const std::optional<platform::Error>& error) {
          answer = error ? "<error>" : value;
        });
    EXPECT_TRUE(runUntil([&] { return answer.has_value(); })) << script;
    return answer.value_or("<none>");
  }
  // A click of the window's mouse on the page's element.
  bool click(const std::string& id) {
    auto& view = *page_->webView();
    const json box = json::parse(
        evaluated("(() => { const e = document.getElementById('" + id +
                  "'); if (!e) return 'null'; e.scrollIntoView({block: 'center'}); const r = "
                  "e.getBoundingClientRect();"
                  " return JSON.stringify({x: r.x + r.width / 2, y: r.y + r.height / 2}); })()"),
        nullptr, false);
    if (!box.is_object()) return false;
    window_->layoutIfNeeded();
    const auto at =
        view.convertPointToView({box["x"].get<double>(), box["y"].get<double>()}, nullptr);
    display_->input().press(at);
    display_->input().release(at);
    return true;
  }
  // Each click's effect, waited for in turn: a download queued, a folder
  // pushed, the share panel shown.
  void clickEachAction() {
    ASSERT_TRUE(click("download"));
    ASSERT_TRUE(runUntil([this] { return queued_.size() == 1; }));
    EXPECT_EQ(queued_.back(), "/Docs/plan.txt");
    ASSERT_TRUE(click("climb"));
    ASSERT_TRUE(click("several"));
    ASSERT_TRUE(runUntil([this] { return queued_.size() == 2; }));
    EXPECT_EQ(queued_.back(), "/Docs/plan.txt#6 /Docs/b.txt#6 ")
        << "the climbing path is refused";

    ASSERT_TRUE(click("folder"));
    ASSERT_TRUE(runUntil([&] { return navigation_->topViewController() != page_; }));
    auto folder = std::dynamic_pointer_cast<FolderScreenDouble>(navigation_->topViewController());
    ASSERT_TRUE(folder && folder->currentFileModel());
    EXPECT_EQ(folder->currentFileModel()->filePath, "/Docs");
    EXPECT_EQ(folder->currentFileModel()->pathType, "ent");
    EXPECT_TRUE(folder->currentFileModel()->isDir);
    navigation_->popToViewController(page_, false);
    window_->layoutIfNeeded();

    ASSERT_TRUE(click("panel"));
    ASSERT_TRUE(runUntil([] { return QKShareMenu::shownMenu() != nullptr; }))
        << window_->describeTree();
    EXPECT_NE(QKShareMenu::shownMenu()->describeTree().find(
                  QKUnity::getLocalizedString(std::string("Share Link"))),
              std::string::npos);
    QKShareMenu::shownMenu()->removeFromSuperview();
  }

  // The link's cookies, and the session's, went with the page's request.
  void expectCookiesOfTheLinkAndSession() {
    const auto asked = server().requestsTo(kLinkPagePath);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back().cookie(QKDeliveryWebViewHandler::kPasswordCookie), "k4tz");
    EXPECT_EQ(asked.back().cookie(QKDeliveryWebViewHandler::kTokenCookie), "tok-1");
    EXPECT_EQ(asked.back().cookie(QKDeliveryWebViewHandler::kAccountCookie), "demo@example.com");
    EXPECT_EQ(asked.back().cookie(QKShareCookie::kSessionIdKey), session_.id);
  }

  platform::SDLDisplay* display_ = nullptr;
  bool setUp_ = false;
  std::optional<delivery_page_doubles::ServiceBindings> bindings_;
  qktest::TransferServiceDouble transfers_;
  std::vector<std::string> queued_;
  qktest::RefServer other_;
  std::shared_ptr<QKMAppDelegate> appDelegate_ = std::make_shared<QKMAppDelegate>();
  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
  std::shared_ptr<QKWebViewControllerVersionPrivate> page_;
  std::shared_ptr<ProbeCounter> probe_;
};

TEST_P(QKDeliveryWebViewHandlerEngineTest, ThePageActsFromItsHostAloneAndItsCookiesStayThere) {
  ASSERT_TRUE(open()) << page_->webView()->visibleText();
  expectCookiesOfTheLinkAndSession();
  // The frame of another site inside it posted as it loaded (its picture
  // came after): not heard, as the page's first download shows.
  ASSERT_TRUE(runUntil([&] { return other_.requestsTo(kPixelPath).size() == 2; }));
  clickEachAction();
  // Nothing of the page's went with its picture or its frame.
  for (const auto& request : other_.requests())
    EXPECT_TRUE(request.cookies.empty()) << request.path;

  // The person follows a link to another host's copy of the page: it gets no
  // cookie, and its clicks do nothing.
  ASSERT_TRUE(click("leave"));
  ASSERT_TRUE(shows("Copied link")) << page_->webView()->visibleText();
  EXPECT_NE(page_->webView()->visibleText().find("cookies: none"), std::string::npos);
  for (const char* id : {"download", "several", "folder", "panel", "probe"})
    ASSERT_TRUE(click(id)) << id;
  // Its messages come in order: the probe's is the last.
  ASSERT_TRUE(runUntil([&] { return probe_->heard == 1; }));
  EXPECT_EQ(queued_.size(), 2u);
  EXPECT_TRUE(navigation_->topViewController() == page_) << "a screen was pushed";
  EXPECT_EQ(QKShareMenu::shownMenu(), nullptr);

  // It asks for the file of the page's host, which the engine does not
  // show: the page stays, still another host's, and what it posts on does
  // nothing.
  ASSERT_TRUE(click("fetch"));
  ASSERT_TRUE(runUntil([&] {
    return !server().requestsTo(kLinkFilePath).empty() && !page_->webView()->isLoading();
  }));
  const size_t heard = probe_->heard;
  ASSERT_TRUE(runUntil([&] { return probe_->heard >= heard + 3; }));
  EXPECT_EQ(server().requestsTo(kLinkFilePath).size(), 1u);
  EXPECT_NE(page_->webView()->visibleText().find("Copied link"), std::string::npos);
  EXPECT_EQ(queued_.size(), 2u);
  EXPECT_TRUE(navigation_->topViewController() == page_) << "a screen was pushed";
  for (const auto& request : other_.requests())
    EXPECT_TRUE(request.cookies.empty()) << request.path;

  // Back to the page's host (by the page's own script: the failed load
  // left the container's reload view over the page), posting all the way:
  // what the other host's page posted as it left is not heard, and the
  // page of the page's host speaks again.
  const size_t beforeLeaving = probe_->heard;
  (void)evaluated("document.getElementById('home').click(); 0");
  ASSERT_TRUE(shows("Received link")) << page_->webView()->visibleText();
  EXPECT_GT(probe_->heard, beforeLeaving) << "it posted as it left";
  EXPECT_EQ(queued_.size(), 2u);
  queued_.clear();
  clickEachAction();
}

// The page's host over TLS, the other site a plain server of the same host
// name: cookies do not tell ports apart, only the Secure flag keeps them
// off it.
class QKDeliveryWebViewHandlerEngineTLSTest : public QKDeliveryWebViewHandlerEngineTest {
 protected:
  qktest::RefServer::Options serverOptions() const override {
    auto options = QKDeliveryWebViewHandlerEngineTest::serverOptions();
    options.tls = true;
    return options;
  }
  std::string elsewhereHost() const override { return "127.0.0.1"; }
  void SetUp() override {
    QKDeliveryWebViewHandlerEngineTest::SetUp();
    if (setUp_)
      platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(
          server().certificateFile());
  }
  void TearDown() override {
    platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
    QKDeliveryWebViewHandlerEngineTest::TearDown();
  }
};

TEST_P(QKDeliveryWebViewHandlerEngineTLSTest, OverTLSTheCookiesAreSecureAndStayOffPlainHTTP) {
  ASSERT_TRUE(open()) << page_->webView()->visibleText();
  expectCookiesOfTheLinkAndSession();
  for (const auto& cookie : page_->webView()->httpCookieStore()->allCookies()) {
    EXPECT_TRUE(cookie->isSecure()) << cookie->name();
    EXPECT_EQ(cookie->domain(), "127.0.0.1") << cookie->name();
  }
  ASSERT_TRUE(click("download"));
  ASSERT_TRUE(runUntil([this] { return queued_.size() == 1; }));

  // The same host over plain HTTP, a port of its own: none of them, and
  // the page there does nothing.
  ASSERT_TRUE(click("leave"));
  ASSERT_TRUE(shows("Copied link")) << page_->webView()->visibleText();
  EXPECT_NE(page_->webView()->visibleText().find("cookies: none"), std::string::npos);
  ASSERT_FALSE(other_.requestsTo(kLinkPagePath).empty());
  for (const auto& request : other_.requests())
    EXPECT_TRUE(request.cookies.empty()) << request.path;
  for (const char* id : {"download", "folder", "probe"}) ASSERT_TRUE(click(id)) << id;
  ASSERT_TRUE(runUntil([&] { return probe_->heard == 1; }));
  EXPECT_EQ(queued_.size(), 1u);
  EXPECT_TRUE(navigation_->topViewController() == page_) << "a screen was pushed";
}

INSTANTIATE_TEST_SUITE_P(Private,
                         QKDeliveryWebViewHandlerEngineTLSTest,
                         testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

INSTANTIATE_TEST_SUITE_P(Private,
                         QKDeliveryWebViewHandlerEngineTest,
                         testing::Values(qktest::RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
}  // namespace delivery_web_engine_test
