#include "platform/web/engine/WebKitEngine.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>
#include <httplib.h>

#include "platform/foundation/NSURLRequest.h"
#include "platform/net/NSURLError.h"
#include "platform/net/NSURLSession.h"
#include "platform/foundation/NSNotificationCenter.h"
#include "platform/ui/UIInputRouter.h"
#include "platform/ui/UIKeyboard.h"
#include "platform/ui/UIPasteboard.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "platform/ui/display/SDLDisplay.h"
#include "platform/web/WKWebView.h"
#include "testing/Images.h"
#include "testing/PixelTestSupport.h"
#include "testing/UITestSupport.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefPreviewPages.h"
#include "testing/refserver/RefServer.h"

namespace {

using namespace std::chrono_literals;
using platform::CGRect;
using platform::NSHTTPCookie;
using platform::NSURL;
using platform::WKWebView;

class RecordingNavigation : public platform::WKNavigationDelegate {
 public:
  void webViewDecidePolicyForNavigationAction(platform::WKWebView&, const platform::WKNavigationAction& action,
                                              std::function<void(platform::WKNavigationActionPolicy)> decide) override {
    const std::string address = action.request->URL()->absoluteString();
    asked.push_back(address);
    const std::string scheme = action.request->URL()->scheme();
    decide(scheme == "http" || scheme == "https" || scheme == "about" ? platform::WKNavigationActionPolicy::Allow
                                                                       : platform::WKNavigationActionPolicy::Cancel);
  }
  void webViewDidStartProvisionalNavigation(platform::WKWebView&) override { steps.push_back("start"); }
  void webViewDidReceiveServerRedirectForProvisionalNavigation(platform::WKWebView&) override {
    steps.push_back("redirect");
  }
  void webViewDidCommitNavigation(platform::WKWebView&) override { steps.push_back("commit"); }
  void webViewDidFinishNavigation(platform::WKWebView&) override {
    ++finished;
    steps.push_back("finish");
  }
  void webViewDidFailProvisionalNavigation(platform::WKWebView&, const platform::Error& error) override {
    failures.push_back(error);
  }
  void webViewWebContentProcessDidTerminate(platform::WKWebView&) override { ++terminated; }
  void webViewDidReceiveServerTrustChallenge(platform::WKWebView&, const platform::WKServerTrustChallenge& challenge,
                                             std::function<void(platform::WKChallengeDisposition)> answer) override {
    challenges.push_back(challenge);
    // Even a delegate that trusts it cannot save the load.
    answer(platform::WKChallengeDisposition::UseCredential);
  }
  std::vector<std::string> asked;
  std::vector<std::string> steps;
  int finished = 0;
  int terminated = 0;
  std::vector<platform::Error> failures;
  std::vector<platform::WKServerTrustChallenge> challenges;
};

class RecordingUI : public platform::WKUIDelegate {
 public:
  std::shared_ptr<WKWebView> webViewCreateWebViewWithConfiguration(WKWebView&,
                                                                   const platform::WKNavigationAction& action) override {
    windows.push_back(action.request->URL()->absoluteString());
    return nullptr;
  }
  void webViewRunJavaScriptAlertPanelWithMessage(WKWebView&, const std::string& message,
                                                 std::function<void()> done) override {
    alerts.push_back(message);
    done();
  }
  void webViewDidClose(WKWebView&) override { ++closes; }
  int closes = 0;
  std::vector<std::string> windows;
  std::vector<std::string> alerts;
};

// Lets every navigation through, as a careless delegate would.
class AllowingNavigation : public platform::WKNavigationDelegate {
 public:
  void webViewDecidePolicyForNavigationAction(platform::WKWebView&, const platform::WKNavigationAction& action,
                                              std::function<void(platform::WKNavigationActionPolicy)> decide) override {
    asked.push_back(action.request->URL()->absoluteString());
    decide(platform::WKNavigationActionPolicy::Allow);
  }
  void webViewDidFailProvisionalNavigation(platform::WKWebView&, const platform::Error& error) override {
    failures.push_back(error);
  }
  std::vector<std::string> asked;
  std::vector<platform::Error> failures;
};

// Keeps each script panel's answer for the test to give, as a person takes
// their time.
class AnsweringUI : public platform::WKUIDelegate {
 public:
  void webViewRunJavaScriptAlertPanelWithMessage(WKWebView&, const std::string& message,
                                                 std::function<void()> done) override {
    asked.push_back("alert " + message);
    answer = [done](bool, std::optional<std::string>) { done(); };
  }
  void webViewRunJavaScriptConfirmPanelWithMessage(WKWebView&, const std::string& message,
                                                   std::function<void(bool)> done) override {
    asked.push_back("confirm " + message);
    answer = [done](bool agreed, std::optional<std::string>) { done(agreed); };
  }
  void webViewRunJavaScriptTextInputPanelWithPrompt(WKWebView&, const std::string& prompt,
                                                    std::function<void(std::optional<std::string>)> done) override {
    asked.push_back("prompt " + prompt);
    answer = [done](bool, std::optional<std::string> text) { done(std::move(text)); };
  }
  std::vector<std::string> asked;
  std::function<void(bool, std::optional<std::string>)> answer;
};

class RecordingHandler : public platform::WKScriptMessageHandler {
 public:
  void userContentControllerDidReceiveScriptMessage(platform::WKUserContentController&,
                                                    const platform::WKScriptMessage& message) override {
    messages.push_back(message);
  }
  std::vector<platform::WKScriptMessage> messages;
};

// An app-own scheme: the files it was given, nothing else.
class RecordingSchemeHandler : public platform::WKURLSchemeHandler {
 public:
  std::optional<platform::WKURLSchemeResponse> webViewStartURLSchemeTask(WKWebView&, const NSURL& url) override {
    asked.push_back(url.absoluteString());
    auto found = files.find(url.percentEncodedPath());
    if (found == files.end()) return std::nullopt;
    return platform::WKURLSchemeResponse{{found->second.second.begin(), found->second.second.end()},
                                         found->second.first};
  }
  std::map<std::string, std::pair<std::string, std::string>> files;  // path -> (type, body)
  std::vector<std::string> asked;
};

class RecordingScroll : public platform::UIScrollViewDelegate {
 public:
  void scrollViewDidScroll(platform::UIScrollView& scroll) override {
    offsets.push_back(scroll.contentOffset().y);
    velocities.push_back(scroll.panGestureRecognizer()->velocityInView(&scroll).y);
  }
  std::vector<double> offsets;
  std::vector<double> velocities;
};

// A window on the X display with one web view filling its root view, the
// engine behind it, and the reference server.
class WebKitEngineTest : public qktest::UITest {
 protected:
  void SetUp() override {
    UITest::SetUp();
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no X display (scripts/test starts an Xvfb)";
    captures_ = std::filesystem::path(::testing::TempDir()) / ("engine-captures-" + std::to_string(getpid()));
    std::filesystem::remove_all(captures_);
    auto error =
        platform::SDLDisplay::open({.title = "Engine test", .captureFolder = captures_, .videoDriver = "x11"});
    ASSERT_FALSE(error) << error->message;
    display_ = platform::SDLDisplay::current();
    ASSERT_TRUE(platform::WebKitEngine::install());
    qktest::servePreviewPages(server_);
    server_.setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}}});
    ASSERT_TRUE(server_.start());
  }
  void TearDown() override {
    webView_.reset();
    platform::SDLDisplay::close();
    std::filesystem::remove_all(captures_);
    server_.stop();
    UITest::TearDown();
  }

  std::shared_ptr<WKWebView> showWebView(bool ephemeral = true,
                                         std::shared_ptr<platform::WKUserContentController> content = nullptr) {
    auto root = controller("root");
    show(root);
    platform::WKWebViewConfiguration configuration;
    configuration.ephemeral = ephemeral;
    configuration.userContentController = content;
    webView_ = std::make_shared<WKWebView>(root->view()->bounds(), configuration);
    root->view()->addSubview(webView_);
    webView_->setNavigationDelegate(navigation_);
    webView_->setUIDelegate(ui_);
    return webView_;
  }

  bool runUntil(const std::function<bool()>& condition) { return display_->runUntil(condition, 20s); }
  bool loadAndWait(const std::string& address) {
    const int before = navigation_->finished + static_cast<int>(navigation_->failures.size());
    webView_->loadRequest(NSURL::URLWithString(address));
    return runUntil([&] { return navigation_->finished + static_cast<int>(navigation_->failures.size()) > before; });
  }
  bool loadHTMLAndWait(const std::string& html) {
    const int before = navigation_->finished;
    webView_->loadHTMLString(html, NSURL::URLWithString(server_.url("/")));
    return runUntil([&] { return navigation_->finished > before; });
  }
  // The script's answer, waited for; "<error>" when it raised one.
  std::string evaluated(const std::string& script) {
    std::optional<std::string> answer;
    webView_->evaluateJavaScript(script, [&](const std::string& value, const std::optional<platform::Error>& error) {
      answer = error ? "<error>" : value;
    });
    EXPECT_TRUE(runUntil([&] { return answer.has_value(); })) << script;
    return answer.value_or("<none>");
  }
  // A click at the point of the view, as the window's mouse makes it.
  void click(const platform::CGPoint& inView) {
    const auto point = webView_->convertPointToView(inView, nullptr);
    display_->input().press(point);
    display_->input().release(point);
  }
  bool shows(const std::string& text) const {
    for (const auto& drawn : webView_->drawnTexts()) {
      if (drawn.text == text) return true;
    }
    return false;
  }

  platform::SDLDisplay* display_ = nullptr;
  std::filesystem::path captures_;
  qktest::RefServer server_;
  std::shared_ptr<WKWebView> webView_;
  std::shared_ptr<RecordingNavigation> navigation_ = std::make_shared<RecordingNavigation>();
  std::shared_ptr<RecordingUI> ui_ = std::make_shared<RecordingUI>();
};

TEST_F(WebKitEngineTest, RendersAServerPageInTheWindowWithItsTexts) {
  auto stored = qktest::refStoreFile(server_, "/minutes.txt", "Line 1 of the minutes\nLine 2 of the minutes\n");
  ASSERT_TRUE(stored);
  auto view = showWebView();
  ASSERT_TRUE(loadAndWait(server_.url(qktest::kPreviewViewPath + stored->value("neid", ""))));
  ASSERT_TRUE(view->rendersThroughEngine());
  EXPECT_EQ(view->lastStatusCode(), 200);
  EXPECT_DOUBLE_EQ(view->estimatedProgress(), 1.0);
  // The heading, where the page put it, and in the tree's description.
  const auto texts = view->drawnTexts();
  auto heading = std::find_if(texts.begin(), texts.end(), [](const auto& t) { return t.text == "minutes.txt"; });
  ASSERT_NE(heading, texts.end());
  EXPECT_LT(heading->frame.minY(), 60);
  EXPECT_GT(heading->frame.height(), 20);  // a heading's size, not a line's
  EXPECT_TRUE(shows("Line 2 of the minutes"));
  EXPECT_NE(view->window()->describeTree().find("minutes.txt"), std::string::npos);

  // The window's own pixels: dark ink where the heading is. The engine
  // paints after the page has finished: the window is asked once the view
  // draws the heading, as the walk-through asks, by signal, which the
  // engine's threads leave alone.
  const CGRect box = view->convertRectToView(heading->frame, nullptr);
  const auto inked = [&](const platform::CGImage& image, double scale) {
    return qktest::darkPixels(image, static_cast<int>(box.minX() * scale), static_cast<int>(box.minY() * scale),
                              static_cast<int>(box.maxX() * scale), static_cast<int>(box.maxY() * scale), 80);
  };
  ASSERT_TRUE(runUntil([&] {
    view->window()->layoutIfNeeded();
    auto drawn = platform::snapshotView(*view->window(), 1);
    return drawn && drawn->cgImage() && inked(*drawn->cgImage(), 1) > 50;
  }));
  kill(getpid(), SIGUSR1);
  ASSERT_TRUE(runUntil([&] { return display_->capturesWritten() > 0; }));
  std::ifstream written(captures_ / "texts.json");
  const std::string capture((std::istreambuf_iterator<char>(written)), std::istreambuf_iterator<char>());
  EXPECT_NE(capture.find("\"minutes.txt\""), std::string::npos);
  auto picture = display_->lastCapturedFrame();
  EXPECT_GT(inked(*picture, picture->width() / view->window()->bounds().width()), 50);
  if (std::getenv("VANTORHALVEX_KEEP_TEST_FILES"))
    (void)cairo_surface_write_to_png(picture->surface(),
                                     (std::filesystem::path(::testing::TempDir()) / "engine-page.png").c_str());
}

// A page that takes ever more memory has its web process ended at the
// engine's bound, which the view hears, long before it takes the machine;
// a page loaded after it is shown by a process of its own.
TEST_F(WebKitEngineTest, APageThatTakesEverMoreMemoryIsEndedAtTheBound) {
  auto view = showWebView();
  ASSERT_TRUE(loadHTMLAndWait(
      "<html><body><p>greedy</p><script>const kept = []; function more() {"
      " for (let i = 0; i < 4; ++i) kept.push(new Uint8Array(32 << 20).fill(1));"
      " if (kept.length < 80) setTimeout(more, 0); } more();</script></body></html>"));
  // 80 arrays of 32 MiB would be 2.5 GiB: the process is ended well before.
  ASSERT_TRUE(display_->runUntil([&] { return navigation_->terminated > 0; }, 60s));
  ASSERT_TRUE(loadHTMLAndWait("<html><body><p>after the greedy page</p></body></html>"));
  EXPECT_EQ(evaluated("document.body.innerText"), "after the greedy page");
}

// Cookies given to the view go to its host only, as the engine's jar keeps
// them: what the server saw beside what the jar holds.
// A redirected load is heard step by step; a page's script closing its
// window is heard by the UI delegate.
TEST_F(WebKitEngineTest, ALoadIsHeardStepByStepAndAScriptedCloseToo) {
  server_.route("GET", "/moved", [this](const httplib::Request&, httplib::Response& response) {
    response.status = 302;
    response.set_header("Location", server_.url("/landed"));
  });
  server_.route("GET", "/landed", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<html><body><p>landed</p></body></html>", "text/html; charset=utf-8");
  });
  showWebView();
  ASSERT_TRUE(loadAndWait(server_.url("/moved")));
  EXPECT_EQ(navigation_->steps, (std::vector<std::string>{"start", "redirect", "commit", "finish"}));
  EXPECT_EQ(webView_->URL()->absoluteString(), server_.url("/landed"));
  (void)evaluated("window.close(); 1");
  EXPECT_TRUE(runUntil([&] { return ui_->closes == 1; }));
}

// The page gives its title, and the view's agent in its requests and to
// its scripts; what a site keeps in local storage is there to be removed,
// site by site.
TEST_F(WebKitEngineTest, ThePageGivesItsTitleAndTheViewsAgentAndItsSitesStorageIsRemovedBySite) {
  server_.route("GET", "/storage", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content("<html><head><title>Storage &amp; agent</title></head><body><p>agent " +
                             request.get_header_value("User-Agent") + "</p></body></html>",
                         "text/html; charset=utf-8");
  });
  auto view = showWebView();
  std::vector<std::string> titles;
  view->setTitleObserver([&](const std::string& title) { titles.push_back(title); });
  ASSERT_TRUE(loadAndWait(server_.url("/storage")));
  // The engine may tell of the title after the load has finished.
  EXPECT_TRUE(runUntil([&] { return !titles.empty(); }));
  EXPECT_EQ(view->title(), "Storage & agent");
  EXPECT_EQ(titles, std::vector<std::string>{"Storage & agent"});
  EXPECT_EQ(evaluated("navigator.userAgent"), WKWebView::systemUserAgent());
  view->setCustomUserAgent("Agent/1 Client/2");
  ASSERT_TRUE(loadAndWait(server_.url("/storage")));
  EXPECT_EQ(server_.requestsTo("/storage").back().header("User-Agent"), std::optional<std::string>("Agent/1 Client/2"));
  EXPECT_EQ(evaluated("navigator.userAgent"), "Agent/1 Client/2");

  // Two sites of one server: 127.0.0.1 and localhost.
  const std::string far = server_.url("/storage", "localhost");
  EXPECT_EQ(evaluated("localStorage.setItem('k', 'near'); localStorage.getItem('k')"), "near");
  ASSERT_TRUE(loadAndWait(far));
  EXPECT_EQ(evaluated("localStorage.setItem('k', 'far'); localStorage.getItem('k')"), "far");
  auto records = [&] {
    std::optional<std::vector<platform::WKWebsiteDataRecord>> found;
    view->websiteDataStore()->fetchDataRecordsOfTypes({platform::WKWebsiteDataType::LocalStorage},
                                                      [&](auto kept) { found = kept; });
    EXPECT_TRUE(runUntil([&] { return found.has_value(); }));
    std::set<std::string> names;
    for (const auto& record : found.value_or(std::vector<platform::WKWebsiteDataRecord>{})) {
      EXPECT_TRUE(record.dataTypes.count(platform::WKWebsiteDataType::LocalStorage)) << record.displayName;
      names.insert(record.displayName);
    }
    return names;
  };
  // The page's writes reach the context's storage a moment later.
  const std::set<std::string> both{"127.0.0.1", "localhost"};
  ASSERT_TRUE(runUntil([&] { return records() == both; }));
  bool removed = false;
  view->websiteDataStore()->removeDataOfTypes({platform::WKWebsiteDataType::LocalStorage}, {{"localhost", {}}},
                                              [&] { removed = true; });
  ASSERT_TRUE(runUntil([&] { return removed; }));
  EXPECT_EQ(records(), (std::set<std::string>{"127.0.0.1"}));
  ASSERT_TRUE(loadAndWait(far));
  EXPECT_EQ(evaluated("String(localStorage.getItem('k'))"), "null");
  ASSERT_TRUE(loadAndWait(server_.url("/storage")));
  EXPECT_EQ(evaluated("String(localStorage.getItem('k'))"), "near");
}

TEST_F(WebKitEngineTest, CookiesReachTheHostShownOnly) {
  struct Case {
    const char* name;
    const char* domain;
    bool secure;
    bool sent;  // to http://127.0.0.1:<port>
  };
  const Case cases[] = {
      {"host_only", "127.0.0.1", false, true},
      {"other_host", "localhost", false, false},
      {"secure_on_http", "127.0.0.1", true, false},
  };
  auto view = showWebView();
  for (const auto& c : cases) {
    view->httpCookieStore()->setCookie(NSHTTPCookie::cookieWithProperties(
        {.name = c.name, .value = "v", .domain = c.domain, .path = "/", .secure = c.secure, .HTTPOnly = true}));
  }
  ASSERT_TRUE(loadAndWait(server_.url(qktest::kOtherOriginPagePath)));
  auto seen = server_.requestsTo(qktest::kOtherOriginPagePath);
  ASSERT_FALSE(seen.empty());
  std::string header;
  for (const auto& [name, value] : seen.back().headers) {
    if (strcasecmp(name.c_str(), "Cookie") == 0) header = value;
  }
  std::vector<std::shared_ptr<NSHTTPCookie>> jar;
  bool read = false;
  view->httpCookieStore()->getAllCookies([&](auto cookies) {
    jar = cookies;
    read = true;
  });
  ASSERT_TRUE(runUntil([&] { return read; }));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(header.find(std::string(c.name) + "=v") != std::string::npos, c.sent) << header;
    auto kept = std::find_if(jar.begin(), jar.end(), [&](const auto& cookie) { return cookie->name() == c.name; });
    ASSERT_NE(kept, jar.end());
    EXPECT_EQ((*kept)->domain(), c.domain);  // host-only stays host-only
    EXPECT_EQ((*kept)->isSecure(), c.secure);
    EXPECT_TRUE((*kept)->isHTTPOnly());
  }
}

// What the page's scripts may do: post to the app's handlers from the top
// frame, not open windows, not show dialogs, not leave for other schemes.
TEST_F(WebKitEngineTest, PageScriptsStayWithinWhatTheViewAllows) {
  auto content = std::make_shared<platform::WKUserContentController>();
  auto handler = std::make_shared<RecordingHandler>();
  ASSERT_TRUE(content->addScriptMessageHandler(handler, "app"));
  content->addUserScript({.source = "window.fromApp = 'here';",
                          .allowedHosts = {"127.0.0.1"}});
  content->addUserScript({.source = "window.fromOther = 'leaked';",
                          .allowedHosts = {"example.com"}});
  auto view = showWebView(true, content);
  ASSERT_TRUE(loadHTMLAndWait(
      "<h1 id=t>start</h1><iframe src='" + server_.url(qktest::kOtherOriginPagePath, "localhost") +
      "'></iframe><script>"
      "window.webkit.messageHandlers.app.postMessage('from top');"
      "const opened = window.open('" + server_.url("/popup") + "');"
      "const asked = confirm('sure?');"
      "alert('hello');"
      "document.getElementById('t').textContent = [window.fromApp, window.fromOther, opened, asked].map(String).join(' ');"
      "</script>"));
  ASSERT_TRUE(runUntil([&] { return shows("here undefined null false"); })) << view->window()->describeTree();
  ASSERT_EQ(handler->messages.size(), 1u);
  EXPECT_EQ(handler->messages[0].body, "from top");
  EXPECT_TRUE(handler->messages[0].frameInfo.mainFrame);
  ASSERT_TRUE(handler->messages[0].frameInfo.securityOrigin);
  EXPECT_EQ(handler->messages[0].frameInfo.securityOrigin->host, "127.0.0.1");
  EXPECT_TRUE(ui_->windows.empty());
  EXPECT_EQ(ui_->alerts, std::vector<std::string>{"hello"});

  // A script's leap to another scheme is asked of the delegate and stays
  // cancelled.
  navigation_->asked.clear();
  webView_->loadHTMLString("<p>dialing</p><script>location.href = 'TEL:+861012345678';</script>",
                           NSURL::URLWithString(server_.url("/")));
  ASSERT_TRUE(runUntil([&] {
    return std::find(navigation_->asked.begin(), navigation_->asked.end(), "tel:+861012345678") !=
           navigation_->asked.end();
  }));
  ASSERT_TRUE(runUntil([&] { return shows("dialing"); }));
  EXPECT_EQ(view->URL()->absoluteString(), server_.url("/"));
}

TEST_F(WebKitEngineTest, DownloadsAndUntrustedServersFailTheLoad) {
  server_.route("GET", "/report.bin", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Disposition", "attachment; filename=report.bin");
    response.set_content("secret", "application/octet-stream");
  });
  showWebView();
  ASSERT_TRUE(loadAndWait(server_.url("/report.bin")));
  ASSERT_EQ(navigation_->failures.size(), 1u);
  EXPECT_EQ(navigation_->failures[0].code, 102);

  qktest::RefServer secure({.tls = true});
  qktest::servePreviewPages(secure);
  ASSERT_TRUE(secure.start());
  // Each time, also in a view whose engine has just loaded: the engine
  // checks the certificate ahead of the page's request too.
  constexpr size_t kUntrustedLoads = 5;
  for (size_t load = 1; load <= kUntrustedLoads; ++load) {
    SCOPED_TRACE(load);
    ASSERT_TRUE(loadAndWait(secure.url(qktest::kOtherOriginPagePath)));
    ASSERT_EQ(navigation_->failures.size(), 1 + load);
    EXPECT_EQ(navigation_->failures.back().code, platform::NSURLErrorServerCertificateUntrusted)
        << navigation_->failures.back().message;
    ASSERT_EQ(navigation_->challenges.size(), load);
    EXPECT_FALSE(navigation_->challenges.back().trusted);
  }
  EXPECT_EQ(navigation_->finished, 0);

  // The certificate the client's own settings trust passes in a new view,
  // as it does for the client's HTTP.
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(secure.certificateFile());
  showWebView();
  const bool loaded = loadAndWait(secure.url(qktest::kOtherOriginPagePath));
  platform::NSURLSessionConfiguration::setDefaultAdditionalTrustedCertificatesFile(std::nullopt);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(navigation_->failures.size(), 1 + kUntrustedLoads);
  EXPECT_TRUE(shows("Another site")) << webView_->window()->describeTree();
  EXPECT_EQ(navigation_->challenges.size(), kUntrustedLoads);  // the retry was not asked again
  secure.stop();
}

// The app's own scheme serves the page and what it refers to, through the
// view's handler only; the page's scripts answer the app's.
TEST_F(WebKitEngineTest, AppOwnSchemeServesThePageItsHandlerAnswersAndScriptsAnswerTheApp) {
  auto handler = std::make_shared<RecordingSchemeHandler>();
  handler->files["/page.js"] = {"text/javascript", "window.served = 'from the scheme';"};
  handler->files["/dot.png"] = {"image/png", qktest::asText(qktest::solidPNG(4, 4, platform::UIColor::blackColor()))};
  auto view = showWebView();
  view->setURLSchemeHandler(handler, "App-Page");
  const int before = navigation_->finished;
  view->loadHTMLString(
      "<meta http-equiv='Content-Security-Policy' content=\"default-src 'none'; script-src 'self'; img-src 'self'\">"
      "<p id=t>waiting</p><img id=dot src='dot.png'><img id=gone src='missing.png'>"
      "<script src='page.js'></script>",
      NSURL::URLWithString("app-page://page/"));
  ASSERT_TRUE(runUntil([&] { return navigation_->finished > before; }));
  // The page's own load is the app's: the delegate, which lets only the
  // web through, was not asked to refuse it.
  EXPECT_EQ(navigation_->asked.size(), 0u);
  EXPECT_EQ(evaluated("window.served"), "from the scheme");
  EXPECT_EQ(evaluated("document.getElementById('dot').naturalWidth"), "4");
  EXPECT_EQ(evaluated("document.getElementById('gone').naturalWidth"), "0");
  EXPECT_NE(std::find(handler->asked.begin(), handler->asked.end(), "app-page://page/missing.png"),
            handler->asked.end());
  // Answers as text, in the order asked; an error is one.
  std::vector<std::string> answers;
  for (const char* script : {"1 + 1", "'a' + 'b'", "undefined", "null", "throw new Error('no')", "true"}) {
    view->evaluateJavaScript(script, [&](const std::string& value, const std::optional<platform::Error>& error) {
      answers.push_back(error ? "<error>" : value);
    });
  }
  ASSERT_TRUE(runUntil([&] { return answers.size() == 6; }));
  EXPECT_EQ(answers, (std::vector<std::string>{"2", "ab", "", "", "<error>", "true"}));
}

// Keys that are not text reach the page pressed last; Escape still goes
// back in the window. The page's scrolling reaches the view's scroll view
// with the speed a fling reads.
TEST_F(WebKitEngineTest, KeysReachThePageAndItsScrollingReachesTheScrollView) {
  auto view = showWebView();
  auto scroll = std::make_shared<RecordingScroll>();
  view->scrollView()->setDelegate(scroll);
  ASSERT_TRUE(loadHTMLAndWait(
      "<body style='margin:0'><div id=e contenteditable=true style='height:80px;font:20px sans-serif'></div>"
      "<div style='height:3000px'>tall</div><script>window.keys = [];"
      "addEventListener('keydown', (e) => keys.push(e.key));</script></body>"));
  // The desktop's keyboard comes as the caret goes into the page's text.
  std::vector<std::string> keyboard;
  auto& center = platform::NSNotificationCenter::defaultCenter();
  for (const char* name : {platform::UIKeyboardWillShowNotification, platform::UIKeyboardWillHideNotification})
    center.addObserver(&keyboard, name, [&keyboard](const platform::NSNotification& note) { keyboard.push_back(note.name); });
  click({40, 30});
  ASSERT_TRUE(runUntil([&] { return keyboard.size() == 1; }));
  EXPECT_EQ(keyboard[0], platform::UIKeyboardWillShowNotification);
  for (const auto& step : std::vector<std::function<void()>>{
           [&] { display_->input().text("ab"); }, [&] { display_->input().key(platform::UIInputRouter::Key::Return); },
           [&] { display_->input().text("cd"); }, [&] { display_->input().key(platform::UIInputRouter::Key::Backspace); },
           [&] { display_->input().key(platform::UIInputRouter::Key::Left); },
           [&] { display_->input().text("X"); }, [&] { display_->input().key(platform::UIInputRouter::Key::Escape); }}) {
    step();
  }
  ASSERT_TRUE(runUntil([&] { return evaluated("keys.length") == "9"; })) << evaluated("keys.join()");
  EXPECT_EQ(evaluated("keys.join()"), "a,b,Enter,c,d,Backspace,ArrowLeft,X,Escape");
  EXPECT_EQ(evaluated("document.getElementById('e').innerText.trim().replace(/\\n+/g, '|')"), "ab|Xc");

  // A click out of the text takes the keyboard away.
  click({100, 200});
  ASSERT_TRUE(runUntil([&] { return keyboard.size() == 2; }));
  EXPECT_EQ(keyboard[1], platform::UIKeyboardWillHideNotification);
  center.removeObserver(&keyboard);

  // The wheel scrolls the page; the scroll view hears where and how fast.
  for (int notch = 0; notch < 6; ++notch) display_->input().wheel(view->convertPointToView({100, 200}, nullptr), 0, -3);
  ASSERT_TRUE(runUntil([&] { return !scroll->offsets.empty() && scroll->offsets.back() > 100; }));
  EXPECT_GT(view->scrollView()->contentSize().height, 3000);
  EXPECT_TRUE(std::any_of(scroll->velocities.begin(), scroll->velocities.end(), [](double v) { return v < 0; }));
}

// Tab moves through the page's fields and the edit keys work their text
// through the app's pasteboard; a password is never copied.
TEST_F(WebKitEngineTest, TabAndTheEditKeysWorkThePagesFields) {
  auto view = showWebView();
  ASSERT_TRUE(loadHTMLAndWait(
      "<body style='margin:0'><input id=a style='display:block;height:30px'>"
      "<input id=b style='display:block;height:30px'><input id=p type=password style='display:block;height:30px'>"
      "</body>"));
  auto& input = display_->input();
  using Shortcut = platform::UIInputRouter::Shortcut;
  auto values = [&] { return evaluated("[a.value, b.value, p.value].join('|')"); };
  click({40, 15});
  input.text("one");
  input.shortcut(Shortcut::NextField);
  input.text("two");
  ASSERT_TRUE(runUntil([&] { return values() == "one|two|"; })) << values();
  input.shortcut(Shortcut::PreviousField);
  ASSERT_TRUE(runUntil([&] { return evaluated("document.activeElement.id") == "a"; }));
  auto& pasteboard = platform::UIPasteboard::generalPasteboard();
  pasteboard.setString("old");
  input.shortcut(Shortcut::SelectAll);
  input.shortcut(Shortcut::Copy);
  ASSERT_TRUE(runUntil([&] { return pasteboard.string() == std::optional<std::string>("one"); }));
  input.shortcut(Shortcut::NextField);
  input.shortcut(Shortcut::SelectAll);
  input.shortcut(Shortcut::Paste);
  ASSERT_TRUE(runUntil([&] { return values() == "one|one|"; })) << values();
  pasteboard.setString("old");
  input.shortcut(Shortcut::SelectAll);
  input.shortcut(Shortcut::Cut);
  ASSERT_TRUE(runUntil([&] { return values() == "one||" && pasteboard.string() == std::optional<std::string>("one"); }))
      << values();
  input.shortcut(Shortcut::NextField);
  input.text("secret");
  input.shortcut(Shortcut::SelectAll);
  input.shortcut(Shortcut::Copy);
  ASSERT_TRUE(runUntil([&] { return values() == "one||secret"; })) << values();
  EXPECT_EQ(pasteboard.string(), std::optional<std::string>("one"));
}

// A page's alert, confirm and prompt wait for the app's answer and get it.
TEST_F(WebKitEngineTest, ScriptPanelsWaitForTheAppsAnswer) {
  struct Case {
    const char* call;
    const char* asked;
    bool agreed;
    std::optional<std::string> text;
    const char* seen;
  };
  const Case cases[] = {
      {"confirm('Delete it?')", "confirm Delete it?", true, std::nullopt, "answer true"},
      {"confirm('Delete it?')", "confirm Delete it?", false, std::nullopt, "answer false"},
      {"prompt('Name?', 'x')", "prompt Name?", true, "Ann", "answer Ann"},
      {"prompt('Name?', 'x')", "prompt Name?", false, std::nullopt, "answer null"},
      {"alert('Saved')", "alert Saved", true, std::nullopt, "answer undefined"},
  };
  auto view = showWebView();
  auto ui = std::make_shared<AnsweringUI>();
  view->setUIDelegate(ui);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seen);
    ui->asked.clear();
    ui->answer = nullptr;
    // The page is heard to finish once it has its answer: the view reads
    // its texts by script.
    view->loadHTMLString(std::string("<p id=t>asking</p><script>setTimeout(() => {"
                                     " document.getElementById('t').textContent = 'answer ' + ") +
                             c.call + "; });</script>",
                         NSURL::URLWithString(server_.url("/")));
    ASSERT_TRUE(runUntil([&] { return ui->answer != nullptr; }));
    EXPECT_EQ(ui->asked, std::vector<std::string>{c.asked});
    EXPECT_FALSE(shows(c.seen));  // the page waits
    ui->answer(c.agreed, c.text);
    ASSERT_TRUE(runUntil([&] { return shows(c.seen); })) << view->visibleText();
  }
}

// A frame of another origin cannot move the view off its page without the
// person; the page's own frames and the person's taps can.
TEST_F(WebKitEngineTest, AFrameOfAnotherOriginCannotTakeTheView) {
  qktest::RefServer other;
  for (auto* server : {&server_, &other}) {
    server->route("GET", "/frame", [](const httplib::Request& request, httplib::Response& response) {
      const std::string to = request.get_param_value("to");
      response.set_content(request.has_param("tap") ? "<a target=_top href='" + to +
                                                          "' style='display:block;height:100%'>go</a>"
                                                    : "<p>frame</p><script>top.location = '" + to + "';</script>",
                           "text/html; charset=utf-8");
    });
    server->route("GET", "/taken", [](const httplib::Request&, httplib::Response& response) {
      response.set_content("<p>taken</p>", "text/html; charset=utf-8");
    });
    server->route("GET", "/moved", [server](const httplib::Request&, httplib::Response& response) {
      response.status = 302;
      response.set_header("Location", server->url("/taken"));
    });
  }
  ASSERT_TRUE(other.start());
  struct Case {
    const char* name;
    std::string frame;  // the frame's address
    std::string to;     // where its script sends the top
    bool taken;
    bool tapped = false;  // by the person, through a link of the frame
  };
  const Case cases[] = {
      {"another port, to its own page", other.url("/frame"), other.url("/taken"), false},
      {"another port, to the page's own server", other.url("/frame"), server_.url("/taken"), false},
      {"another port, through a redirect", other.url("/frame"), other.url("/moved"), false},
      {"another host, to the page's own server", server_.url("/frame", "localhost"), server_.url("/taken"), false},
      {"the page's own origin", server_.url("/frame"), server_.url("/taken"), true},
      {"another port, the person's tap", other.url("/frame"), other.url("/taken"), true, true},
  };
  auto view = showWebView();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string page = server_.url("/page");
    server_.route("GET", "/page", [&](const httplib::Request&, httplib::Response& response) {
      response.set_content("<p id=s>session page</p><iframe src='" + c.frame + "?to=" + c.to +
                               (c.tapped ? "&tap=1" : "") +
                               "' style='position:absolute;left:0;top:100px;width:300px;height:200px;border:0'"
                               " onload=\"document.getElementById('s').textContent += ' with its frame'\"></iframe>",
                           "text/html; charset=utf-8");
    });
    // The frame's leap is asked of the delegate, as any navigation is; the
    // load it would be moves the progress from then on.
    const auto leapt = [&] {
      return std::find(navigation_->asked.begin(), navigation_->asked.end(), c.to) != navigation_->asked.end();
    };
    std::vector<double> progress;
    const uint64_t token = view->addEstimatedProgressObserver([&](double p) {
      if (leapt()) progress.push_back(p);
    });
    ASSERT_TRUE(loadAndWait(page));
    if (c.tapped) {
      ASSERT_TRUE(runUntil([&] { return shows("session page with its frame"); }));
      click({150, 200});
    }
    ASSERT_TRUE(runUntil(leapt)) << testing::PrintToString(navigation_->asked);
    if (c.taken) {
      ASSERT_TRUE(runUntil([&] { return shows("taken"); }));
      EXPECT_EQ(view->URL()->absoluteString(), c.to);
    } else {
      // Refused as its reply comes: the load that never was ends.
      EXPECT_TRUE(runUntil([&] { return !progress.empty() && progress.back() == 1.0; }));
      EXPECT_EQ(view->URL()->absoluteString(), page);
      EXPECT_TRUE(shows("session page") || shows("session page with its frame")) << view->visibleText();
      EXPECT_EQ(evaluated("location.href"), page);
    }
    view->removeEstimatedProgressObserver(token);
    navigation_->asked.clear();
  }
  other.stop();
}

// The app's own load of a script address runs nothing in the page shown:
// the delegate is asked, and the engine refuses it even when let through.
TEST_F(WebKitEngineTest, AScriptAddressLoadsNothing) {
  auto view = showWebView();
  auto allowing = std::make_shared<AllowingNavigation>();
  const std::string script = "javascript:void(window.ran=1)";
  for (const bool careless : {false, true}) {
    SCOPED_TRACE(careless ? "a delegate that allows it" : "a delegate that refuses it");
    webView_->setNavigationDelegate(navigation_);
    ASSERT_TRUE(loadHTMLAndWait("<p>session page</p>"));
    if (careless) view->setNavigationDelegate(allowing);
    navigation_->asked.clear();
    view->loadRequest(NSURL::URLWithString(script));
    if (careless) {
      ASSERT_TRUE(runUntil([&] { return allowing->failures.size() == 1; }));
      EXPECT_EQ(allowing->failures[0].code, platform::NSURLErrorUnsupportedURL);
      EXPECT_EQ(allowing->asked, std::vector<std::string>{NSURL::URLWithString(script)->absoluteString()});
    } else {
      EXPECT_EQ(navigation_->asked, std::vector<std::string>{NSURL::URLWithString(script)->absoluteString()});
    }
    EXPECT_EQ(evaluated("String(window.ran)"), "undefined");
    EXPECT_TRUE(shows("session page"));
  }
}

}  // namespace
