/*
 * Drives the web container screens against a local HTTP server and checks which cookies enter a
 * page's store, which script messages reach a handler, and how titles, the bar, failed loads and
 * release behave. The fixture seeds the shared cookies and puts a navigation controller in a key
 * window. A test then builds a screen with make, may add handlers, pushes it with show and waits
 * with loaded. Cookie storage, login manager and login model are process-wide, so a test sets them
 * before it builds a screen and TearDown puts them back.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/manager/QKLoginUserManager.h"
#include "account/session/QKLoginModel.h"
#include "account/session/QKUserInfo.h"
#include "messages/web/container/QKWebViewController.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/UITestSupport.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/refserver/RefWebPages.h"
#include "transport/QKShareCookie.h"
#include "ui/screens/QKEmptySet.h"
#include "ui/screens/QKHUDHelper.h"

// A page's handler as the features write them: "toBack" goes back.
class QKWebContainerTestHandler : public QKBaseWebViewHandler {
  QK_OBJECT(QKWebContainerTestHandler)

 public:
  std::vector<std::string> jsListnerStrings() override { return {"toBack"}; }
  // Hands out whatever the test put in the field, so a test fills it before it gives the handler
  // to a screen.
  std::vector<std::shared_ptr<platform::NSHTTPCookie>> cookiesWillInjected() override { return cookies; }
  // The optional carries two different answers: nullopt means the handler has no say and the
  // present bar item stays, while an empty vector means there is to be none.
  std::optional<std::vector<std::shared_ptr<platform::UIBarButtonItem>>> addBarButtonItems() override { return items; }
  void userContentControllerDidReceiveScriptMessage(platform::WKUserContentController&,
                                                    const platform::WKScriptMessage& message) override {
    // Recorded before anything else, so a delivered message is counted even when no screen is
    // attached and popBack is not reached.
    received.push_back(message.name);
    if (auto web = webViewController()) web->popBack();
  }
  std::vector<std::shared_ptr<platform::NSHTTPCookie>> cookies;
  std::optional<std::vector<std::shared_ptr<platform::UIBarButtonItem>>> items;
  std::vector<std::string> received;

 public:
  // QKUserContextClient is no direct base, so it can be named here only as a virtual base. The
  // most derived class has to construct it, and the initializer that QKBaseWebViewHandler gives
  // for it is ignored here.
  explicit QKWebContainerTestHandler(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKBaseWebViewHandler(context) {}
};
QK_CLASS(QKWebContainerTestHandler, QKBaseWebViewHandler);

namespace webcontainertest {
namespace {

using qktest::RefEdition;
using State = QKBaseLoadingViewController::State;

std::string pictureNamed(const std::string& name) { return ::testing::TempDir() + "/" + name + ".png"; }

// The names come in the store's own order. A caller that does not care about order has to sort
// them first.
std::vector<std::string> cookieNames(QKWebView& view) {
  std::vector<std::string> names;
  for (const auto& cookie : view.httpCookieStore()->allCookies()) names.push_back(cookie->name());
  return names;
}

class QKWebViewControllerTest : public qktest::FacadeWireTest {
 protected:
  // The base SetUp has to run first, since server() and session_ are used right after it. The
  // cookies are in shared storage before a test can build a screen.
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::serveWebPages(server());
    QKShareCookie::addShareCookieWithValue(session_.id, std::string(QKShareCookie::kSessionIdKey));
    QKShareCookie::addShareCookieWithValue(std::string("en"), std::string(QKShareCookie::kLanguageKey));
    // The bottom of the stack: tests take "went back" to mean that this controller is on top
    // again.
    root_ = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    window_ = std::make_shared<platform::UIWindow>();
    window_->setRootViewController(navigation_);
    window_->makeKeyAndVisible();
  }
  // Undoes the process-wide login and cookie state, which would otherwise leak into the next test,
  // and drops the window while the base fixture is still up.
  void TearDown() override {
    QKShareCookie::cleanShareCookies();
    QKLoginUserManager::manager().setLoginState(0);
    QKLoginUserManager::manager().currentLoginUserInfo = nullptr;
    QKLoginModel::shardStance().role = std::nullopt;
    window_.reset();
    FacadeWireTest::TearDown();
  }

  // Without a template argument this builds the private screen. Style, cookie flag and address are
  // all set before the caller can ask for webView(), so the page is made with them in place.
  template <class Screen = QKWebViewControllerVersionPrivate>
  std::shared_ptr<Screen> make(const std::string& address, bool share = true) {
    auto screen = std::make_shared<Screen>(qktest::processUser());
    screen->setNavBarStyle(0);
    screen->setShareUserCookies(share);
    screen->setRequestURL(platform::NSURL::URLWithString(address));
    return screen;
  }
  template <class Screen>
  void show(const std::shared_ptr<Screen>& screen) {
    navigation_->pushViewController(screen, false);
    qktest::pumpUntilIdle();
  }
  // On a timeout this is false at once. Otherwise the comma expression pumps once more, so that
  // work queued by the end of the load also runs, and yields true. A failed load counts as loaded
  // too; callers check the outcome themselves.
  static bool loaded(QKWebView& view) {
    return qktest::pumpUntil([&] { return !view.isLoading(); }) && (qktest::pumpUntilIdle(), true);
  }
  // Layout is brought up to date before drawing; nullopt from the writer means it had no error to
  // report.
  void writePNG(const std::string& name) {
    window_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*window_, pictureNamed(name), 2), std::nullopt);
  }

  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> window_;
  // Atomic because the test writes it while the /flaky route reads it, and httplib runs its
  // handlers on threads of its own.
  std::atomic<bool> flakyUp_{false};
};

// What goes into the engine's cookie store: the session's cookies and the
// edition's own for the session's host only, none for a guest or without
// the flag, nothing else of the shared storage.
TEST_P(QKWebViewControllerTest, TheEnginesCookiesFollowHostFlagEditionAndLogin) {
  // Same host and path as the session's cookies, so only its name sets it apart. It is in no row's
  // expected list, so copying the whole shared storage would fail every row.
  platform::NSHTTPCookieProperties stray;
  stray.name = "stray";
  stray.value = "1";
  stray.domain = "127.0.0.1";
  stray.path = "/";
  platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookie(platform::NSHTTPCookie::cookieWithProperties(stray));
  // The ";" and "=" would end this value and begin a second pair if they went into a cookie header
  // as they stand. The encoded form is checked below.
  QKLoginModel::shardStance().role = "8; X-VANTOR-SESS-ID=forged";
  // The suite is instantiated for the private edition only, so the row picks the edition here,
  // through the screen class it builds.
  enum class Edition { Public, Private };
  struct Row {
    const char* name;
    Edition edition;
    bool share;
    int64_t loginState;
    bool signedIn;
    std::string userId;
    std::vector<std::string> names;
  };
  const std::vector<std::string> session = {"X-VANTOR-SESS-ID", "language"};
  // Works on a copy, so the two session names stay as they are for the next row.
  auto with = [&](std::vector<std::string> own) {
    auto out = session;
    out.insert(out.end(), own.begin(), own.end());
    return out;
  };
  // An empty user id drops only uid: "u7" gives four cookies, "" gives three. The public rows
  // never expect uid, though the id is set there as well. The guest row has the flag on and still
  // expects nothing.
  const Row rows[] = {
      {"private, signed in", Edition::Private, true, 0, true, "u7", with({"uid", "isMacEquipment"})},
      {"private, no user id", Edition::Private, true, 0, true, "", with({"isMacEquipment"})},
      {"private, no flag", Edition::Private, false, 0, true, "u7", {}},
      {"public, signed in", Edition::Public, true, 0, true, "u7", with({"is_login", "isMacEquipment", "user_role"})},
      {"public, guest", Edition::Public, true, 2, false, "u7", {}},
      {"public, no flag", Edition::Public, false, 0, true, "u7", {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Login state, user info and user id are all in place before the screen is built, since the
    // cookies are worked out from them.
    QKLoginUserManager::manager().setLoginState(row.loginState);
    QKLoginUserManager::manager().currentLoginUserInfo =
        row.signedIn ? std::make_shared<QKUserInfo>() : nullptr;
    QKLoginModel::shardStance().userId = row.userId;
    std::shared_ptr<QKWebViewController> screen;
    if (row.edition == Edition::Public)
      screen = make<QKWebViewControllerVersionPublic>(server().url("/privacy.html"), row.share);
    else
      screen = make<QKWebViewControllerVersionPrivate>(server().url("/privacy.html"), row.share);
    // The screen is never pushed here: the cookies have to be in the store by the time webView()
    // has returned.
    auto& view = *screen->webView();
    auto names = cookieNames(view);
    // Both lists are sorted because the order in the store is not what this test is about.
    std::sort(names.begin(), names.end());
    auto expected = row.names;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
    // For the rows that expect no cookies this loop has no passes; the comparison above covers
    // them.
    for (const auto& cookie : view.httpCookieStore()->allCookies()) {
      EXPECT_EQ(cookie->domain(), "127.0.0.1") << cookie->name() << " is the session host's alone";
      // Only the session id is HttpOnly, which keeps it from the page's scripts; the others stay
      // readable to them.
      EXPECT_EQ(cookie->isHTTPOnly(), cookie->name() == QKShareCookie::kSessionIdKey) << cookie->name();
      if (cookie->name() == "is_login") EXPECT_EQ(cookie->value(), "true");
      // Percent-encoding keeps the role one value: "8; X" becomes "8%3B%20X" and the "=" becomes
      // "%3D".
      if (cookie->name() == "user_role") EXPECT_EQ(cookie->value(), "8%3B%20X-VANTOR-SESS-ID%3Dforged");
      if (cookie->name() == "uid") EXPECT_EQ(cookie->value(), "u7");
    }
    EXPECT_TRUE(view.userContentController()->userScripts().empty()) << "no cookie scripts";
  }
  // The shared storage outlives the test, so the stray cookie is taken out by hand.
  platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().deleteCookie(*platform::NSHTTPCookie::cookieWithProperties(stray));
}

// Over HTTP: the session host's page shows the session's cookies; a site on
// another host, linked from it, gets none and cannot speak to the app, nor
// can a frame inside the session's page.
TEST_P(QKWebViewControllerTest, OnlyTheSessionHostsMainFrameGetsCookiesAndSpeaks) {
  qktest::RefServer other;
  ASSERT_TRUE(other.start());
  const std::string elsewhere = other.url("/elsewhere", "localhost");
  // The page prints the Cookie header it was requested with, so the visible text tells what really
  // went over the wire.
  other.route("GET", "/elsewhere", [](const httplib::Request& request, httplib::Response& response) {
    response.set_content(qktest::refWebPage("Another site", request.get_header_value("Cookie"), {"toBack"}),
                         "text/html; charset=utf-8");
  });
  // The address is captured by value because the route belongs to the fixture's server, which
  // outlives this function's locals.
  server().route("GET", "/linking", [elsewhere](const httplib::Request& request, httplib::Response& response) {
    response.set_content(qktest::refWebPage("Linking", request.get_header_value("Cookie"), {"toBack"},
                                            "<p><a href=\"" + elsewhere + "\">Elsewhere</a></p>"),
                         "text/html; charset=utf-8");
  });
  auto screen = make(server().url("/linking"));
  auto handler = std::make_shared<QKWebContainerTestHandler>(qktest::processUser());
  // Added before the push, so that "toBack" is registered when the page loads.
  screen->addHandler(handler);
  show(screen);
  auto& view = *screen->webView();
  ASSERT_TRUE(loaded(view));
  EXPECT_NE(view.visibleText().find("cookies: X-VANTOR-SESS-ID, language"), std::string::npos) << view.visibleText();
  writePNG("web-container-session-page");

  // A frame of another site inside the session's page is refused.
  EXPECT_TRUE(view.receiveScriptMessage("toBack", "", platform::NSURL::URLWithString(elsewhere), false));
  // A frame with no known address is refused as well. The call returns true even for a dropped
  // message, so the refusal can only be seen in the handler's empty list.
  EXPECT_TRUE(view.receiveScriptMessage("toBack", "", nullptr, false));
  EXPECT_TRUE(handler->received.empty());

  ASSERT_TRUE(view.tapLinkWithText("Elsewhere"));
  // Waits for the new page's text, because isLoading() may still be false for the page being left.
  ASSERT_TRUE(qktest::pumpUntil([&] { return view.visibleText().find("Another site") != std::string::npos; }));
  EXPECT_NE(view.visibleText().find("cookies: none"), std::string::npos) << view.visibleText();
  // The same fact from the server's side. The wait above guarantees that there is a first request
  // to look at.
  EXPECT_EQ(other.requestsTo("/elsewhere").front().cookie(QKShareCookie::kSessionIdKey), std::nullopt);
  EXPECT_TRUE(view.receiveScriptMessage("toBack", ""));
  // Gives a wrongly accepted message time to arrive before the list is checked.
  qktest::pumpUntilIdle();
  EXPECT_TRUE(handler->received.empty()) << "another site's message is dropped";
  EXPECT_EQ(navigation_->topViewController(), screen);

  // Back on the session's page, its own message goes back.
  view.loadRequest(platform::NSURL::URLWithString(server().url("/linking")));
  ASSERT_TRUE(loaded(view));
  EXPECT_TRUE(view.receiveScriptMessage("toBack", ""));
  ASSERT_TRUE(qktest::pumpUntil([&] { return navigation_->topViewController() == root_; }));
  // Exactly one entry: the three refused messages were dropped, not held back and delivered later.
  EXPECT_EQ(handler->received, std::vector<std::string>{"toBack"});
}

// A handler's cookies, and the shared ones added by name, go to the page's
// host alone and only when it is a session host.
TEST_P(QKWebViewControllerTest, AHandlersCookiesGoToASessionPageOnly) {
  struct Row {
    const char* name;
    std::string address;
    bool gets;
  };
  // The second row changes only the host name and the third only the port, so a session host has
  // to match in both.
  const Row rows[] = {
      {"the session's host", server().url("/mobile/messageBox.html"), true},
      {"another host", server().url("/mobile/messageBox.html", "localhost"), false},
      {"another port", "http://127.0.0.1:1/mobile/messageBox.html", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // The flag is off, so the session's own cookies stay out and only the two added below can
    // appear.
    auto screen = make(row.address, false);
    auto handler = std::make_shared<QKWebContainerTestHandler>(qktest::processUser());
    platform::NSHTTPCookieProperties token;
    token.name = "delivery_token";
    token.value = "t1";
    token.domain = ".";
    token.path = "/";
    handler->cookies = {platform::NSHTTPCookie::cookieWithProperties(token)};
    screen->addHandler(handler);
    screen->addSharedCookieWithName("link_password", "p w");
    // Not sorted here, so the expected order counts too: the handler's cookie, then the one added
    // by name.
    auto names = cookieNames(*screen->webView());
    const std::vector<std::string> expected =
        row.gets ? std::vector<std::string>{"delivery_token", "link_password"} : std::vector<std::string>{};
    EXPECT_EQ(names, expected);
    for (const auto& cookie : screen->webView()->httpCookieStore()->allCookies())
      EXPECT_EQ(cookie->domain(), "127.0.0.1");
  }
}

TEST_P(QKWebViewControllerTest, ParamsBaseAddressAndBarItems) {
  struct Row {
    const char* address;
    const char* base;
  };
  // The base is the address without query and fragment: "?flag=1#top" goes, port 8443 stays. An
  // address with no path gets no slash added.
  const Row rows[] = {
      {"https://files.example.com:8443/mobile/approve?flag=1#top", "https://files.example.com:8443/mobile/approve"},
      {"http://files.example.com/a/b.html", "http://files.example.com/a/b.html"},
      {"https://files.example.com", "https://files.example.com"},
  };
  for (const auto& row : rows) {
    auto screen = std::make_shared<QKWebViewControllerVersionPrivate>(qktest::processUser());
    // The same settings as make gives, but passed by key; the long 1 has to come back as style 1.
    screen->initWithParams({{"requestURL", platform::ObjectPtr(platform::NSURL::URLWithString(row.address))},
                            {"navBarStyle", 1L}});
    EXPECT_EQ(screen->baseURLString(), row.base);
    EXPECT_EQ(screen->navBarStyle(), 1);
    EXPECT_EQ(screen->request()->URL()->absoluteString(), row.address);
  }
  // A set request goes before the address.
  auto screen = make("https://files.example.com/one");
  screen->setRequest(platform::NSURLRequest::requestWithURL(platform::NSURL::URLWithString("https://files.example.com/two")));
  EXPECT_EQ(screen->baseURLString(), "https://files.example.com/two");

  // The first bar item shows; no list leaves it, an empty list clears it.
  auto handler = std::make_shared<QKWebContainerTestHandler>(qktest::processUser());
  auto item = std::make_shared<platform::UIBarButtonItem>("Set up", platform::UIBarButtonItemStyle::Plain);
  handler->items = std::vector<std::shared_ptr<platform::UIBarButtonItem>>{
      item, std::make_shared<platform::UIBarButtonItem>("Other", platform::UIBarButtonItemStyle::Plain)};
  screen->addHandler(handler);
  // Adding the same handler again must change nothing, hence the count of one below.
  screen->addHandler(handler);
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), item);
  EXPECT_EQ(screen->handlers().size(), 1u);
  // Its items stay nullopt, so the earlier handler's button remains.
  auto bare = std::make_shared<QKWebContainerTestHandler>(qktest::processUser());
  screen->addHandler(bare);
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), item);
  auto empty = std::make_shared<QKWebContainerTestHandler>(qktest::processUser());
  // Makes the optional hold an empty vector. Without this line the handler would be the same case
  // as the one before it.
  empty->items.emplace();
  screen->addHandler(empty);
  EXPECT_EQ(screen->navigationItem()->rightBarButtonItem(), nullptr);
}

// The page's title is the screen's unless a title is fixed; the bar hides
// for style 1 and is back below.
TEST_P(QKWebViewControllerTest, TitlesAndTheBarFollowTheScreensSettings) {
  auto free = make(server().url("/privacy.html"));
  show(free);
  ASSERT_TRUE(loaded(*free->webView()));
  EXPECT_EQ(free->title(), "Privacy policy");
  writePNG("web-container-privacy");
  // Leaves the root on top again, so that going back from the second screen ends there.
  navigation_->popViewControllerAnimated(false);

  auto fixed = make(server().url("/mobile/approve?flag=2"));
  fixed->setNavBarTitle(std::string("My approvals"));
  fixed->setNavBarStyle(1);
  show(fixed);
  ASSERT_TRUE(loaded(*fixed->webView()));
  EXPECT_EQ(fixed->title(), "My approvals");
  // The page's own text shows that the query's flag=2 reached the server, while the title stays
  // the fixed one.
  EXPECT_NE(fixed->webView()->visibleText().find("Approvals 2"), std::string::npos);
  EXPECT_TRUE(navigation_->isNavigationBarHidden());
  fixed->popBack();
  qktest::pumpUntilIdle();
  EXPECT_EQ(navigation_->topViewController(), root_);
  EXPECT_FALSE(navigation_->isNavigationBarHidden());
}

// A failed load shows the empty state with Reload, which clears the caches
// and loads again; offline shows the no-network state.
TEST_P(QKWebViewControllerTest, AFailedLoadShowsReloadAndReloadLoads) {
  server().route("GET", "/flaky", [this](const httplib::Request& request, httplib::Response& response) {
    if (!flakyUp_) {
      // A reply the page would download: the load fails.
      response.set_header("Content-Disposition", "attachment");
      return response.set_content("x", "application/octet-stream");
    }
    response.set_content(qktest::refWebPage("Back again", request.get_header_value("Cookie"), {}), "text/html");
  });
  auto screen = make(server().url("/flaky"));
  show(screen);
  // Holds for the failed load as well, as it only waits for loading to stop; the state below tells
  // the failure.
  ASSERT_TRUE(loaded(*screen->webView()));
  EXPECT_EQ(screen->state(), State::kEmptyCanReload);
  writePNG("web-container-failed");
  // Switched before the tap, so that the reload is answered with a proper page.
  flakyUp_ = true;
  // The counter is shared by all web views, so only its growth since this moment means anything.
  const auto cleanings = platform::WKWebView::cacheCleanings();
  auto overlay = qk_emptySetView(*screen);
  // Fatal, because the next line dereferences the button.
  ASSERT_TRUE(overlay && overlay->canShowButton());
  ASSERT_TRUE(qktest::tap(*overlay->button()));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->webView()->visibleText().find("Back again") != std::string::npos; }));
  EXPECT_GT(platform::WKWebView::cacheCleanings(), cleanings);
  EXPECT_NE(screen->state(), State::kEmptyCanReload);

  // Set before the screen exists, so its first load already finds no network. Nothing up to
  // setOnline(true) returns early, so the connection is restored even if a check fails.
  setOnline(false);
  auto offline = make(server().url("/privacy.html"));
  show(offline);
  EXPECT_EQ(offline->state(), State::kNoNetwork);
  setOnline(true);
}

// A released container leaves no handler behind in its page.
TEST_P(QKWebViewControllerTest, TearDownUnregistersTheHandlers) {
  auto handler = std::make_shared<QKWebContainerTestHandler>(qktest::processUser());
  // Held outside the block, like the handler, so that both can still be examined once the screen
  // is gone. The screen is never pushed, so no navigation stack keeps it alive.
  std::shared_ptr<platform::WKUserContentController> contents;
  {
    auto screen = make(server().url("/privacy.html"));
    screen->addHandler(handler);
    contents = screen->webView()->userContentController();
    EXPECT_EQ(contents->handlerNames(), std::vector<std::string>{"toBack"});
  }
  EXPECT_TRUE(contents->handlerNames().empty());
  // The handler outlives its screen and must not be left pointing at it.
  EXPECT_EQ(handler->webViewController(), nullptr);
}

// One run of the suite, for the private edition; the public screen class is covered by rows of the
// cookie test.
INSTANTIATE_TEST_SUITE_P(Editions, QKWebViewControllerTest, testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
}  // namespace webcontainertest
