/*
 * Drives web views that have no engine against an HTTP server on the local machine, and checks
 * loading, cookies, script messages, delegates and user agents, along with the small rule types
 * that need no server. The fixture's routes echo request headers into the page, so a test reads
 * what a view sent from the text it got back. Answers arrive through the run loop, so a test
 * starts something, pumps until its completion has run, and then compares. Recorders take the
 * place of the app's handlers and delegates and keep what they heard in order. Shared cookies and
 * the registered user agent belong to the whole process, so the tests that touch them must put
 * them back.
 */
#include "platform/web/WKWebView.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/NSHTTPCookie.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/web/UIWebView.h"
#include "testing/LocalHTTPServer.h"
#include "testing/RunLoop.h"
#include "testing/Threads.h"

namespace {

using platform::NSURL;
using platform::WKScriptMessage;
using platform::WKSecurityOrigin;
using platform::WKUserContentController;
using platform::WKWebView;
using qktest::LocalHTTPServer;

struct MessageRecorder : platform::WKScriptMessageHandler {
  // Copies are kept because the handler gets the message by reference and the tests look at it
  // after delivery has returned.
  std::vector<WKScriptMessage> messages;
  void userContentControllerDidReceiveScriptMessage(WKUserContentController&,
                                                    const WKScriptMessage& message) override {
    messages.push_back(message);
  }
};

class WKWebViewTest : public testing::Test {
 protected:
  // Cookies go first: one left in the process-wide storage would be sent to /page and change the
  // exact texts the tests compare. A server that does not start fails the assertion here, and the
  // test body is then not run.
  void SetUp() override {
    clearCookies();
    ASSERT_TRUE(server.start());
    server.get("/start", [](const httplib::Request&, httplib::Response& response) {
      response.set_redirect("/page");
    });
    // Echoes the Cookie header of the request, so a cookie set by this reply shows up one load
    // later: with empty storage the first load reads "page for " and the second contains
    // "seen=yes".
    server.get("/page", [](const httplib::Request& request, httplib::Response& response) {
      response.set_header("Set-Cookie", "seen=yes; Path=/");
      response.set_content("page for " + request.get_header_value("Cookie"), "text/html");
    });
    // Holds its answer until the gate opens, which keeps a load under way for as long as a test
    // needs. The handler runs away from the test's thread, so it captures its own shared pointer
    // to the gate rather than reaching through the fixture.
    server.get("/slow", [gate = gate](const httplib::Request&, httplib::Response& response) {
      gate->wait();
      response.set_content("slow", "text/html");
    });
  }
  void TearDown() override {
    // Opened even when the test already did so or failed early; a /slow handler still waiting
    // would otherwise be stuck while the server is being destroyed.
    gate->open();
    clearCookies();
  }
  static void clearCookies() {
    auto& storage = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage();
    for (const auto& cookie : storage.cookies()) storage.deleteCookie(*cookie);
  }

  // Loads and waits for the end; answers the completions' errors.
  std::vector<std::optional<platform::Error>> load(WKWebView& view, const std::string& path) {
    // A list rather than a single result, so that a completion that ran twice for one load would
    // be noticed.
    std::vector<std::optional<platform::Error>> finished;
    view.setNavigationFinished([&finished](const std::optional<platform::Error>& error) { finished.push_back(error); });
    view.loadRequest(NSURL::URLWithString(server.url(path)));
    // This function returns a value, so a fatal ASSERT cannot be used here; if the wait gives up,
    // the caller gets an empty list and its size check fails.
    EXPECT_TRUE(qktest::pumpUntil([&] { return !finished.empty(); }));
    // Lets work that is still queued run, so a second completion would land in the list before it
    // is returned.
    qktest::pumpUntilIdle();
    // The completion refers to the local list, so it must be taken off the view before this
    // function returns; a later load would otherwise write into a dead object.
    view.setNavigationFinished(nullptr);
    return finished;
  }

  LocalHTTPServer server;
  std::shared_ptr<qktest::Gate> gate = std::make_shared<qktest::Gate>();
};

// A page loads after its redirects with the shared cookies, keeps the ones
// its answer sets, and tells the address and origin it ended at.
TEST_F(WKWebViewTest, LoadsThroughRedirectsWithTheSharedCookies) {
  platform::NSHTTPCookieProperties properties;
  properties.name = "session";
  properties.value = "abc";
  // The cookie names no domain or path of its own, just the address it comes from.
  properties.originURL = server.url("/");
  WKWebView::setCookie(platform::NSHTTPCookie::cookieWithProperties(properties));

  auto view = std::make_shared<WKWebView>();
  EXPECT_EQ(view->mainFrameOrigin(), std::nullopt);
  const auto finished = load(*view, "/start");
  // Two exchanges took place, /start and then /page, yet the load finishes once.
  ASSERT_EQ(finished.size(), 1u);
  EXPECT_EQ(finished.front(), std::nullopt);
  EXPECT_EQ(view->lastStatusCode(), 200);
  ASSERT_TRUE(view->URL());
  EXPECT_EQ(view->URL()->absoluteString(), server.url("/page"));
  EXPECT_EQ(view->mainFrameOrigin(),
            (WKSecurityOrigin{"http", "127.0.0.1", static_cast<uint16_t>(server.port())}));
  // Exact equality also shows that "seen" was not sent yet: it arrives with this very answer.
  EXPECT_EQ(view->pageText(), "page for session=abc");

  load(*view, "/page");
  // Two cookies are sent now, so the test searches for one and does not depend on their order.
  EXPECT_NE(view->pageText().find("seen=yes"), std::string::npos) << view->pageText();
}

// A new load replaces one under way: only the newer one finishes; a view
// gone before its answer hears nothing.
TEST_F(WKWebViewTest, ANewerLoadReplacesTheOneUnderWay) {
  auto view = std::make_shared<WKWebView>();
  std::vector<std::string> finishedTexts;
  // The text is read at the moment of completion, so each entry tells which page had loaded by
  // then.
  view->setNavigationFinished([&](const std::optional<platform::Error>&) { finishedTexts.push_back(view->pageText()); });
  view->loadRequest(NSURL::URLWithString(server.url("/slow")));
  EXPECT_TRUE(view->isLoading());
  view->loadRequest(NSURL::URLWithString(server.url("/page")));
  EXPECT_TRUE(qktest::pumpUntil([&] { return !finishedTexts.empty(); }));
  // The gate opens after /page has finished, so the replaced load's answer could come only as the
  // later one, where it might overwrite the page.
  gate->open();
  // Nothing signals that a callback will not come, so the test gives a late one time to show
  // itself before comparing.
  qktest::pumpFor(std::chrono::milliseconds(200));
  // The text ends after "page for " because no cookie was stored. A completion for the cancelled
  // load would add a second entry.
  EXPECT_EQ(finishedTexts, (std::vector<std::string>{"page for "}));
  EXPECT_FALSE(view->isLoading());
  view->setNavigationFinished(nullptr);

  bool heard = false;
  auto gone = std::make_shared<WKWebView>();
  gone->setNavigationFinished([&heard](const std::optional<platform::Error>&) { heard = true; });
  gone->loadRequest(NSURL::URLWithString(server.url("/page")));
  // The view goes before the run loop is pumped again, so its answer has had no chance to be
  // delivered on this thread while it was alive.
  gone.reset();
  qktest::pumpFor(std::chrono::milliseconds(200));
  EXPECT_FALSE(heard);
}

// A posted message reaches the handler of its name with its frame and the
// frame's origin; a name taken twice keeps its first handler.
TEST_F(WKWebViewTest, MessagesReachTheirHandlerWithTheirFrame) {
  auto view = std::make_shared<WKWebView>();
  load(*view, "/page");
  auto first = std::make_shared<MessageRecorder>();
  auto second = std::make_shared<MessageRecorder>();
  auto& controller = *view->userContentController();
  EXPECT_TRUE(controller.addScriptMessageHandler(first, "Done"));
  EXPECT_FALSE(controller.addScriptMessageHandler(second, "Done"));
  // "Other" is still free, so it is the null handler that is refused; the list of names below
  // shows that nothing was registered for it.
  EXPECT_FALSE(controller.addScriptMessageHandler(nullptr, "Other"));
  EXPECT_EQ(controller.handlerNames(), (std::vector<std::string>{"Done"}));

  // With no frame address given, the message counts as coming from the main frame, and its origin
  // is compared with the view's own below.
  EXPECT_TRUE(view->receiveScriptMessage("Done", "from the page"));
  EXPECT_TRUE(view->receiveScriptMessage("Done", "from a frame",
                                         NSURL::URLWithString("https://frame.example:8443/x"), false));
  EXPECT_FALSE(view->receiveScriptMessage("Unknown", "nobody"));
  ASSERT_EQ(first->messages.size(), 2u);
  EXPECT_TRUE(second->messages.empty());
  EXPECT_EQ(first->messages[0].body, "from the page");
  EXPECT_TRUE(first->messages[0].frameInfo.mainFrame);
  EXPECT_EQ(first->messages[0].frameInfo.securityOrigin, view->mainFrameOrigin());
  EXPECT_FALSE(first->messages[1].frameInfo.mainFrame);
  EXPECT_EQ(first->messages[1].frameInfo.securityOrigin,
            (WKSecurityOrigin{"https", "frame.example", static_cast<uint16_t>(8443)}));

  controller.removeScriptMessageHandlerForName("Done");
  EXPECT_FALSE(view->receiveScriptMessage("Done", "after removal"));
}

// Records what a view asks its delegate and answers as told.
struct NavigationRecorder : platform::WKNavigationDelegate, platform::WKUIDelegate {
  // Both delegate roles write into one list, so the order between navigation calls and window
  // requests can be compared as well.
  std::vector<std::string> heard;
  // Read at the moment of the question, so a test can change the answer between two loads.
  platform::WKNavigationActionPolicy actionPolicy = platform::WKNavigationActionPolicy::Allow;
  void webViewDecidePolicyForNavigationAction(WKWebView&, const platform::WKNavigationAction& action,
                                              std::function<void(platform::WKNavigationActionPolicy)> decide) override {
    // Recorded before deciding, because the decision may start the load at once and "start" would
    // then stand ahead of its action.
    heard.push_back("action " + action.request->URL()->absoluteString());
    decide(actionPolicy);
  }
  void webViewDidStartProvisionalNavigation(WKWebView&) override { heard.push_back("start"); }
  void webViewDidFinishNavigation(WKWebView&) override { heard.push_back("finish"); }
  void webViewDidFailProvisionalNavigation(WKWebView&, const platform::Error& error) override {
    heard.push_back("fail " + std::to_string(error.code));
  }
  std::shared_ptr<WKWebView> webViewCreateWebViewWithConfiguration(WKWebView&,
                                                                   const platform::WKNavigationAction&) override {
    heard.push_back("new window");
    return nullptr;
  }
};

// A view of its own context keeps its cookies to itself, sends them to
// their host, asks its delegate about each navigation, reports progress and
// refuses a reply it would download.
TEST_F(WKWebViewTest, AnEphemeralViewKeepsItsCookiesAndAsksItsDelegate) {
  server.get("/file", [](const httplib::Request&, httplib::Response& response) {
    response.set_header("Content-Disposition", "attachment; filename=\"a.bin\"");
    response.set_content("bytes", "application/octet-stream");
  });
  server.get("/links", [](const httplib::Request&, httplib::Response& response) {
    response.set_content("<h1>Links</h1><a href=\"/page\">Next</a> <a href=\"/page\" target=\"_blank\">Away</a>",
                         "text/html");
  });
  platform::WKWebViewConfiguration configuration;
  configuration.ephemeral = true;
  auto view = std::make_shared<WKWebView>(platform::CGRect{{0, 0}, {320, 480}}, configuration);
  auto recorder = std::make_shared<NavigationRecorder>();
  // The view holds both delegates weakly; the local pointer is what keeps the recorder alive
  // through the test.
  view->setNavigationDelegate(recorder);
  view->setUIDelegate(recorder);
  std::vector<double> progress;
  view->addEstimatedProgressObserver([&](double value) { progress.push_back(value); });

  platform::NSHTTPCookieProperties properties;
  properties.name = "mine";
  properties.value = "1";
  properties.domain = "127.0.0.1";
  properties.path = "/";
  view->httpCookieStore()->setCookie(platform::NSHTTPCookie::cookieWithProperties(properties));
  load(*view, "/page");
  EXPECT_EQ(view->pageText(), "page for mine=1");
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"action " + server.url("/page"), "start", "finish"}));
  // The value goes to 0.1 when the load starts and to 1.0 when it ends, with no step between for
  // this page.
  EXPECT_EQ(progress, (std::vector<double>{0.1, 1.0}));
  // The page's cookie went into the view's store, not the process's.
  EXPECT_EQ(view->httpCookieStore()->allCookies().size(), 2u);
  EXPECT_TRUE(platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().cookies().empty());

  recorder->heard.clear();
  // The recorder leaves the reply's policy to the delegate's default, which cancels what cannot be
  // shown. The load has started by then, so it ends as a provisional failure with code 102 and not
  // as a finish.
  load(*view, "/file");
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"action " + server.url("/file"), "start", "fail 102"}));
  EXPECT_TRUE(view->pageText().empty()) << "nothing downloaded is shown";

  load(*view, "/links");
  // The heading and both link texts are joined by single spaces. The closing quote is left out of
  // the search, so text after "Away" would not matter.
  EXPECT_NE(view->describeSelf().find("text=\"Links Next Away"), std::string::npos) << view->describeSelf();
  recorder->heard.clear();
  recorder->actionPolicy = platform::WKNavigationActionPolicy::Cancel;
  // True means that a link with this text was found, not that it was followed: the delegate
  // cancels "Next", so its action is heard without a "start". "Away" asks for a new window and
  // goes to the UI delegate instead.
  EXPECT_TRUE(view->tapLinkWithText("Next"));
  EXPECT_TRUE(view->tapLinkWithText("Away"));
  EXPECT_FALSE(view->tapLinkWithText("Nowhere"));
  qktest::pumpUntilIdle();
  EXPECT_EQ(recorder->heard, (std::vector<std::string>{"action " + server.url("/page"), "new window"}));
  EXPECT_EQ(view->URL()->absoluteString(), server.url("/links")) << "a cancelled link stays";
}

// A view's agent: its own when set, else the process's registered one as
// the view was made, else the system's. Its requests and its page's
// navigator.userAgent give it; the older view answers it at once.
TEST_F(WKWebViewTest, TheAgentIsTheViewsOwnElseTheRegisteredOneElseTheSystems) {
  server.get("/agent", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content("agent " + request.get_header_value("User-Agent"), "text/html");
  });
  auto defaults = platform::NSUserDefaults::standardUserDefaults();
  const std::string system = WKWebView::systemUserAgent();
  ASSERT_FALSE(system.empty());
  // Made before the registration below, and that order is the point: a view takes the registered
  // agent when it is made, so this one keeps the system's.
  auto before = std::make_shared<WKWebView>(platform::CGRect{}, platform::WKWebViewConfiguration{.ephemeral = true});
  defaults->registerDefaults(Json{{"UserAgent", "Registered/1"}});
  auto after = std::make_shared<WKWebView>();
  auto own = std::make_shared<WKWebView>();
  own->setCustomUserAgent("Own/2");
  auto classic = std::make_shared<platform::UIWebView>();
  // Set back to null before any of the views loads. The rows that still expect "Registered/1"
  // thereby show that the value was kept from construction, and later tests do not start with it.
  defaults->registerDefaults(Json{{"UserAgent", nullptr}});

  struct Row {
    std::shared_ptr<WKWebView> view;
    std::string agent;
  };
  // The third view was also made while an agent was registered, so its row shows the custom one
  // winning over it.
  const Row rows[] = {{before, system}, {after, "Registered/1"}, {own, "Own/2"}, {classic->pageView(), "Registered/1"}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.agent);
    EXPECT_EQ(row.view->userAgent(), row.agent);
    load(*row.view, "/agent");
    EXPECT_EQ(row.view->pageText(), "agent " + row.agent);
    // Empty until the answer has come, which keeps "not answered yet" apart from an empty answer.
    std::optional<std::string> answered;
    row.view->evaluateJavaScript("navigator.userAgent", [&](const std::string& value, const std::optional<platform::Error>& error) {
      // An error becomes a text that matches none of the expected agents, so it fails the
      // comparison instead of leaving the wait to run out.
      answered = error ? "error" : value;
    });
    ASSERT_TRUE(qktest::pumpUntil([&] { return answered.has_value(); }));
    EXPECT_EQ(answered, row.agent);
  }
  EXPECT_EQ(classic->stringByEvaluatingJavaScriptFromString("navigator.userAgent"), "Registered/1");
  // Any other script still fails in a view that runs none.
  std::optional<platform::Error> failed;
  // A success would store no error and leave this empty, so the wait below passes just when the
  // script fails.
  before->evaluateJavaScript("1 + 1", [&](const std::string&, const std::optional<platform::Error>& error) { failed = error; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return failed.has_value(); }));

  // A caller's own agent and its request stay as they were.
  auto request = platform::NSURLRequest::requestWithURL(NSURL::URLWithString(server.url("/agent")));
  (void)request->setValue("Caller/3", "User-Agent");
  // The outer optional tells whether the load has ended, the inner one whether it ended with an
  // error.
  std::optional<std::optional<platform::Error>> done;
  own->setNavigationFinished([&](const std::optional<platform::Error>& error) { done = error; });
  own->loadRequest(request);
  ASSERT_TRUE(qktest::pumpUntil([&] { return done.has_value(); }));
  // An agent set on the request itself comes before the view's custom "Own/2".
  EXPECT_EQ(own->pageText(), "agent Caller/3");
  // The view adds its headers to a copy, so the caller's request still has the one field it was
  // given.
  EXPECT_EQ(request->allHTTPHeaderFields().size(), 1u);

  platform::WKPreferences preferences;
  EXPECT_TRUE(preferences.setValueForKey(true, "allowFileAccessFromFileURLs"));
  EXPECT_TRUE(preferences.allowFileAccessFromFileURLs);
  // A key the preferences do not have is reported with false, so a caller can tell that nothing
  // was set.
  EXPECT_FALSE(preferences.setValueForKey(true, "allowUniversalAccessFromFileURLs"));
}

// Without an engine no page keeps anything: the store holds no record and
// a removal still answers.
TEST(WKWebsiteDataStoreTest, AHeadlessStoreHoldsNothingAndStillAnswers) {
  auto view = std::make_shared<WKWebView>(platform::CGRect{}, platform::WKWebViewConfiguration{.ephemeral = true});
  ASSERT_TRUE(view->websiteDataStore());
  EXPECT_NE(view->websiteDataStore(), platform::WKWebsiteDataStore::defaultDataStore());
  EXPECT_EQ(std::make_shared<WKWebView>()->websiteDataStore(), platform::WKWebsiteDataStore::defaultDataStore());
  // Optional, so that an answer of zero records differs from no answer at all.
  std::optional<size_t> records;
  bool removed = false;
  view->websiteDataStore()->fetchDataRecordsOfTypes(platform::allWebsiteDataTypes(),
                                                    [&](std::vector<platform::WKWebsiteDataRecord> found) {
                                                      records = found.size();
                                                    });
  // The named site has no record in this store, yet the completion must run, or a caller waiting
  // for the removal would hang.
  view->websiteDataStore()->removeDataOfTypes(platform::allWebsiteDataTypes(), {{"example.com", {}}},
                                              [&] { removed = true; });
  ASSERT_TRUE(qktest::pumpUntil([&] { return records && removed; }));
  EXPECT_EQ(records, 0u);
}

TEST(WKUserScriptTest, AScriptRunsInTheMainFrameOfItsHostsOnly) {
  platform::WKUserScript script;
  // The script keeps its default of running in the main frame alone, so a page has to pass both
  // the frame check and the host check.
  script.allowedHosts = {"files.example"};
  struct Case {
    const char* url;
    bool mainFrame;
    bool runs;
  };
  // Letter case in the host does not matter, and a frame on an allowed host is still refused. The
  // last row begins with the allowed name but is a different host, so the whole host must match,
  // not a prefix.
  const Case cases[] = {
      {"https://files.example/view", true, true},
      {"https://FILES.example/view", true, true},
      {"https://files.example/view", false, false},
      {"https://other.example/view", true, false},
      {"https://files.example.evil/view", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(script.runsInPageAt(*NSURL::URLWithString(c.url), c.mainFrame), c.runs);
  }
}

TEST(WKSecurityOriginTest, AnOriginIsSchemeHostAndPort) {
  struct Case {
    const char* url;
    std::optional<WKSecurityOrigin> origin;
  };
  // Path and query do not enter the origin. An address without a port leaves the port empty rather
  // than filling in the scheme's default, and a bare path is a valid address that has no origin.
  const Case cases[] = {
      {"https://login.example.org/a?b=c", WKSecurityOrigin{"https", "login.example.org", std::nullopt}},
      {"http://127.0.0.1:8080/sso", WKSecurityOrigin{"http", "127.0.0.1", static_cast<uint16_t>(8080)}},
      {"/only/a/path", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    auto url = NSURL::URLWithString(c.url);
    // Fatal, because the next step dereferences the pointer; the bare path must therefore parse
    // too.
    ASSERT_TRUE(url);
    EXPECT_EQ(WKSecurityOrigin::originOfURL(*url), c.origin);
  }
  // Origins differ by any of their parts.
  const WKSecurityOrigin base{"https", "a.example", std::nullopt};
  EXPECT_NE(base, (WKSecurityOrigin{"http", "a.example", std::nullopt}));
  EXPECT_NE(base, (WKSecurityOrigin{"https", "b.example", std::nullopt}));
  // An absent port differs from a given one, so "https" on "a.example" with no port is not the
  // same origin as with 8443.
  EXPECT_NE(base, (WKSecurityOrigin{"https", "a.example", static_cast<uint16_t>(8443)}));
}

}  // namespace
