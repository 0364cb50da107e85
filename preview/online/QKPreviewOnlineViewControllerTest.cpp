/*
 * Runs the online preview screens against a local reference server that plays the router, the
 * conversion and the pages. The fixture puts a navigation controller in a window; open() pushes a
 * screen there and settled() waits until its loading state is over, after which the cases read the
 * state, the page text and the requests the server recorded. The retry interval, the CAD switch,
 * the shared cookies and the toast record outlive a single screen, so they are reset between cases
 * where they matter.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/session/QKLoginModel.h"
#include "files/model/QKFileListModel.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIViewSnapshot.h"
#include "platform/ui/UIWindow.h"
#include "preview/QKPreviewRequest.h"
#include "preview/online/QKOnlinePreviewController.h"
#include "preview/online/QKPreviewCADOnlineViewController.h"
#include "preview/online/QKPreviewOnlineUsingUIKitViewController.h"
#include "preview/online/QKPreviewOnlineViewController.h"
#include "preview/online/QKPreviewWebCookies.h"
#include "preview/online/QKPreviewWebNavigation.h"
#include "server/api/QKNetWork.h"
#include "testing/AlertTesting.h"
#include "testing/Edition.h"
#include "testing/RunLoop.h"
#include "testing/facade/FacadeWireTest.h"
#include "testing/facade/HandedUser.h"
#include "testing/previews/PreviewServiceDouble.h"
#include "testing/refserver/RefEndpointsFiles.h"
#include "testing/refserver/RefEndpointsMedia.h"
#include "testing/refserver/RefPreviewPages.h"
#include "transport/QKShareCookie.h"
#include "ui/screens/QKHUDHelper.h"

namespace previewonlinescreentest {
namespace {

using qktest::RefEdition;
using qktest::RefFault;
using State = QKBaseLoadingViewController::State;

// Eleven low bits set. record() gives the same value to all its files, so the cases never differ
// by access rights.
constexpr int kAllRights = 0x7FF;

std::shared_ptr<QKFileListModel> record(const std::string& path, const std::string& neid) {
  auto file = std::make_shared<QKFileListModel>();
  file->filePath = path;
  // For "/docs/report.docx" the last slash is at 5 and the name starts at 6. Without a slash, npos
  // + 1 wraps to 0 and the whole path is the name.
  file->fileName = path.substr(path.rfind('/') + 1);
  file->pathType = "ent";
  file->neid = neid;
  file->filehash = "h1";
  file->fileVersion = "7";
  file->access_mode = kAllRights;
  return file;
}

// Sets only the request's mode. The screen's own editing flag is the second argument of open(),
// and a case may set one without the other.
std::shared_ptr<QKPreviewRequest> requestFor(const std::shared_ptr<QKFileListModel>& file, long mode = 0) {
  auto request = QKPreviewRequest::previewRequestWithPreviewFileModel(file);
  request->previewMode = mode;
  return request;
}

std::string pictureNamed(const std::string& name) { return ::testing::TempDir() + "/" + name + ".png"; }

class QKPreviewOnlineViewControllerTest : public qktest::FacadeWireTest {
 protected:
  void SetUp() override {
    FacadeWireTest::SetUp();
    qktest::servePreviewPages(server());
    // The neids given here are what the records in the cases refer to: n1 for the document, n3 for
    // the drawing and d1 for the folder.
    server().setState("files", {{"/", {{"is_dir", true}, {"neid", "1"}}},
                                {"/docs", {{"is_dir", true}, {"neid", "d1"}}},
                                {"/docs/report.docx", {{"neid", "n1"}, {"bytes", 2048}}},
                                {"/docs/plan.dwg", {{"neid", "n3"}, {"bytes", 100}}}});
    // Long enough for the page server to split the text into two pages, which the first case looks
    // for.
    std::string lines;
    for (int i = 1; i <= 45; ++i) lines += "Line " + std::to_string(i) + " of the minutes\n";
    auto stored = qktest::refStoreFile(server(), "/docs/minutes.txt", lines);
    ASSERT_TRUE(stored);
    // This neid comes from the server's answer, not from a constant, and the address of the page
    // is built from it.
    minutesNeid_ = stored->value("neid", "");
    // The session id and the language are the two shared cookies that the cookie cases later look
    // for by name.
    QKShareCookie::addShareCookieWithValue(session_.id, std::string(QKShareCookie::kSessionIdKey));
    QKShareCookie::addShareCookieWithValue(std::string("en"), std::string(QKShareCookie::kLanguageKey));
    // At 0.01 seconds the 23 waits of an endless conversion take about a quarter of a second
    // instead of nearly two minutes.
    QKPreviewOnlineViewController::setConvertingRetryIntervalForTesting(0.01);
    root_ = std::make_shared<platform::UIViewController>();
    navigation_ = std::make_shared<platform::UINavigationController>(root_);
    screenWindow_ = std::make_shared<platform::UIWindow>();
    // Screens need this navigation around them: a conversion retry goes on only while the screen
    // has a parent.
    screenWindow_->setRootViewController(navigation_);
    screenWindow_->makeKeyAndVisible();
  }
  void TearDown() override {
    // Process-wide, like the cookies and the CAD switch below; nullopt brings back the interval of
    // 5 seconds.
    QKPreviewOnlineViewController::setConvertingRetryIntervalForTesting(std::nullopt);
    QKShareCookie::cleanShareCookies();
    QKLoginModel::shardStance().canPreviewCADView = false;
    screenWindow_.reset();
    FacadeWireTest::TearDown();
  }

  // Works for screens outside the QKPreviewOnlineViewController family too; for those the editing
  // argument has no effect.
  template <class Screen = QKPreviewOnlineViewController>
  std::shared_ptr<Screen> open(const std::shared_ptr<QKPreviewRequest>& request, bool editing = false) {
    auto screen = std::make_shared<Screen>(qktest::processUser());
    // The request and the editing flag are set before the push, because the push starts the load
    // that reads them.
    screen->setPreviewRequest(request);
    if constexpr (std::is_base_of_v<QKPreviewOnlineViewController, Screen>) screen->setEditingMode(editing ? 1 : 0);
    navigation_->pushViewController(screen, false);
    qktest::pumpUntilIdle();
    return screen;
  }
  // Waits until the page shows or a state other than loading does.
  static bool settled(QKBaseLoadingViewController& screen) {
    // Failure and empty states count as settled as well, so callers check the state afterwards.
    // The result is false if loading never ends.
    return qktest::pumpUntil([&] {
      return screen.state() != State::kPreviewLoading && screen.state() != State::kLoading;
    });
  }
  void writePNG(const std::string& name) {
    // Brings the frames up to date first, so the picture does not show a layout from before the
    // last change.
    screenWindow_->layoutIfNeeded();
    EXPECT_EQ(platform::writeViewPNG(*screenWindow_, pictureNamed(name), 2), std::nullopt);
  }
  // Counts how often the server was asked about a file. In the conversion cases one round of the
  // screen adds one.
  size_t statRequests() { return server().requestsTo("/v2/preview/stat").size(); }

  std::string minutesNeid_;
  std::shared_ptr<platform::UIViewController> root_;
  std::shared_ptr<platform::UINavigationController> navigation_;
  std::shared_ptr<platform::UIWindow> screenWindow_;
};

// The person opens a text file: its page shows under the file's name with
// the session's cookie for the server, the bar gone once loaded.
TEST_P(QKPreviewOnlineViewControllerTest, ATextFileShowsItsServerPageWithTheSession) {
  auto screen = open(requestFor(record("/docs/minutes.txt", minutesNeid_)));
  ASSERT_TRUE(settled(*screen));
  EXPECT_EQ(screen->state(), State::kNone);
  EXPECT_EQ(screen->title(), "minutes.txt");
  // The path ends in the file's neid, so this also shows that the router was asked about the right
  // record.
  EXPECT_EQ(screen->webView()->URL()->absoluteString(), server().url(qktest::kPreviewViewPath + minutesNeid_));
  const std::string shown = screen->webView()->visibleText();
  EXPECT_NE(shown.find("minutes.txt"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Page 2"), std::string::npos) << "45 lines make two pages";
  // The page itself reports whether the session cookie came with its request, so this checks the
  // cookie on the wire and not merely in the view.
  EXPECT_NE(shown.find("session: yes"), std::string::npos) << shown;
  EXPECT_NE(screenWindow_->describeTree().find("Line 1 of the minutes"), std::string::npos);
  // Reaching full progress both hides the bar and sets it back to 0, ready for the next load.
  EXPECT_TRUE(screen->progressView()->isHidden());
  EXPECT_EQ(screen->progressView()->progress(), 0.0f);
  // The page's scripts, for its host only, at document start.
  const auto& scripts = screen->webView()->userContentController()->userScripts();
  ASSERT_EQ(scripts.size(), 2u);
  EXPECT_EQ(scripts[0].source, QKPreviewWebCookies::kMacEquipmentScript);
  EXPECT_EQ(scripts[1].source, "document.cookie='user_role=;path=/;'");
  // The host list keeps the scripts from running on a page of another host that a link may lead
  // to.
  for (const auto& script : scripts) EXPECT_EQ(script.allowedHosts, (std::vector<std::string>{"127.0.0.1"}));
  writePNG("preview-online-text");
}

// A text saved in the editor opened over its page: back on the page, the
// page shows the saved text, not the one it was opened with.
TEST_P(QKPreviewOnlineViewControllerTest, BackFromTheTextEditorThePageShowsTheSavedText) {
  qktest::PreviewServiceDouble previews;
  auto editor = std::make_shared<platform::UIViewController>();
  // The double answers the preview request by pushing a bare controller in the editor's place,
  // then reports success through the completion.
  previews.expectPreview([this, editor](const auto&, const auto& completion) {
    navigation_->pushViewController(editor, false);
    if (completion) completion(nullptr);
  });
  auto screen = open(requestFor(record("/docs/minutes.txt", minutesNeid_)));
  ASSERT_TRUE(settled(*screen));
  // Makes sure the old text was really shown; otherwise the wait at the end could pass without any
  // refresh.
  ASSERT_NE(screen->webView()->visibleText().find("Line 1 of the minutes"), std::string::npos);

  screen->handleButtonTaped();
  qktest::pumpUntilIdle();
  ASSERT_EQ(navigation_->topViewController(), editor);
  // Stored while the editor covers the page. The neid stays the same, so the address does not
  // change and only a new load can show the new text.
  auto saved = qktest::refStoreFile(server(), "/docs/minutes.txt", "Agreed on Friday\n");
  ASSERT_TRUE(saved);
  ASSERT_EQ(saved->value("neid", ""), minutesNeid_) << "a new revision of the same file";
  // Nothing here asks for a reload: coming back to the screen has to cause it.
  navigation_->popViewControllerAnimated(false);
  // Waits for the text and not with settled(), since the old page already counts as settled.
  ASSERT_TRUE(qktest::pumpUntil([&] {
    return screen->webView()->visibleText().find("Agreed on Friday") != std::string::npos;
  })) << screen->webView()->visibleText();
}

// What the router answers decides the state; an error dismisses the bar.
TEST_P(QKPreviewOnlineViewControllerTest, TheRoutersAnswersEndInTheirStates) {
  // One row per way out of _reloadURL() and routerAnswered().
  struct Case {
    const char* name;
    // Run inside the loop, after the reset of the shared state, so a row's fault or lost network
    // touches that row alone.
    std::function<void()> arrange;
    std::shared_ptr<QKPreviewRequest> request;
    bool editing;
    State state;
    bool toast;
    bool barDismissed;
  };
  // The two error rows differ in the screen's editing flag, not in the request's mode: the flag
  // alone turns a toast with the failed state into the editing failed state without a toast.
  const std::vector<Case> cases = {
      {"an error outside editing", [&] { server().injectFault("/v2/preview/router", RefFault::withBody(RefFault::Body::ServiceError)); },
       requestFor(record("/docs/report.docx", "n1")), false, State::kPreviewFailed, true, true},
      {"an error while editing", [&] { server().injectFault("/v2/preview/router", RefFault::withBody(RefFault::Body::ServiceError)); },
       requestFor(record("/docs/report.docx", "n1")), true, State::kOnlineEditFailed, false, true},
      {"converting twice, then the page", [&] { server().setState(qktest::kRefPreviewConversionsKey, {{"n1", 2}}); },
       requestFor(record("/docs/report.docx", "n1")), false, State::kNone, false, false},
      {"neither address nor error", [] {}, requestFor(record("/docs", "d1"), QKPreviewRequest::kWpsEditingMode), true,
       State::kEmpty, false, false},
      {"no network", [] { setOnline(false); }, requestFor(record("/docs/report.docx", "n1")), false, State::kNoNetwork,
       false, false},
      {"no request", [] {}, nullptr, false, State::kEmpty, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The server, the network switch and the toast record are shared by the rows, so what the row
    // before left is removed first.
    server().clearFaults();
    server().clearRequests();
    setOnline(true);
    QKHUDHelper::resetToastRecordForTesting();
    // Has to follow setOnline(true) and clearFaults(), which would undo what the row arranges.
    c.arrange();
    auto screen = open(c.request, c.editing);
    ASSERT_TRUE(settled(*screen));
    EXPECT_EQ(screen->state(), c.state);
    EXPECT_EQ(QKHUDHelper::lastToastMessage().has_value(), c.toast);
    EXPECT_EQ(screen->isBottomBarDisable(), c.barDismissed);
    if (c.state == State::kOnlineEditFailed) writePNG("preview-online-editing-failed");
    // With two conversions pending, asks 1 and 2 are told to wait and ask 3 gets the address,
    // hence 3.
    if (c.state == State::kNone) EXPECT_EQ(statRequests(), 3u) << "asked again while converting";
    // Both rows are turned away inside _reloadURL(), before the router is called.
    if (!c.request || c.state == State::kNoNetwork)
      EXPECT_TRUE(server().requestsTo("/v2/preview/router").empty()) << "no server request";
    navigation_->popViewControllerAnimated(false);
    qktest::pumpUntilIdle();
  }
}

// A conversion that never ends gives up, and a screen that went stops asking.
TEST_P(QKPreviewOnlineViewControllerTest, TheConversionRetryIsBoundedAndStopsWithTheScreen) {
  // Far above the limit of 24, so the screen's own bound ends the asking and not the server.
  server().setState(qktest::kRefPreviewConversionsKey, {{"n1", 100}});
  auto screen = open(requestFor(record("/docs/report.docx", "n1")));
  ASSERT_TRUE(settled(*screen));
  EXPECT_EQ(screen->state(), State::kPreviewFailed);
  // The first ask counts as a try: 23 answers each schedule another ask and the 24th fails, which
  // makes 24 requests and not 25.
  EXPECT_EQ(statRequests(), static_cast<size_t>(QKPreviewOnlineViewController::kConvertingTriesLimit));

  // Long enough to remove the screen between the first answer and the second ask.
  QKPreviewOnlineViewController::setConvertingRetryIntervalForTesting(0.2);
  server().clearRequests();
  auto gone = open(requestFor(record("/docs/report.docx", "n1")));
  ASSERT_TRUE(qktest::pumpUntil([&] { return statRequests() == 1; }));
  navigation_->popViewControllerAnimated(false);
  // The navigation's reference went with the pop and this drops the one held here, so the pending
  // retry finds no screen.
  gone.reset();
  // Covers two further intervals of 0.2 seconds, so a retry that was still alive would be counted.
  // The first screen is still in the navigation but has failed and asks no more.
  qktest::pumpFor(std::chrono::milliseconds(500));
  EXPECT_EQ(statRequests(), 1u) << "nothing asked after the screen went";
}

// The session's cookies reach the page's host only when it is a session
// origin, host-only, HttpOnly for the ids, Secure on https.
TEST_P(QKPreviewOnlineViewControllerTest, TheSessionsCookiesGoToTheSessionsHostOnly) {
  const std::string port = std::to_string(server().port());
  const std::string plain = "http://127.0.0.1:" + port;
  const std::string secure = "https://127.0.0.1:" + port;
  // sessionHost is set on the facade and address is the page; session says whether the page may
  // have the cookies.
  struct Case {
    const char* name;
    std::string sessionHost;  // the session's server
    std::string address;      // the page shown
    bool session;
  };
  const Case cases[] = {
      {"the session's host", plain, plain + "/v/preview/view/n1", true},
      {"another host", plain, "http://localhost:" + port + "/v/preview/view/n1", false},
      {"another port", plain, "http://127.0.0.1:1/v/preview/view/n1", false},
      {"https to an http session", plain, secure + "/v/preview/view/n1", false},
      {"https to an https session", secure, secure + "/v/preview/view/n1", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    facade_->setHostUrl(c.sessionHost);
    // Both hosts are changed together, so the file host cannot go on matching the address when the
    // main host no longer does.
    facade_->setFileHostUrl(c.sessionHost);
    auto url = platform::NSURL::URLWithString(c.address);
    ASSERT_TRUE(url);
    // Computed without loading a page, so the https rows need no server that speaks TLS.
    const auto cookies = QKPreviewWebCookies::cookiesForURL(facade_->session(), *url);
    std::shared_ptr<platform::NSHTTPCookie> id;
    std::shared_ptr<platform::NSHTTPCookie> language;
    for (const auto& cookie : cookies) {
      if (cookie->name() == QKShareCookie::kSessionIdKey) id = cookie;
      if (cookie->name() == QKShareCookie::kLanguageKey) language = cookie;
      // A leading dot would mark a cookie for the whole domain, subdomains included.
      EXPECT_NE(cookie->domain().front(), '.') << "host-only";
    }
    EXPECT_EQ(id != nullptr, c.session);
    EXPECT_EQ(language != nullptr, c.session);
    if (id) {
      EXPECT_TRUE(id->isHTTPOnly());
      // The language may be read by the page's scripts, while the session id may not.
      EXPECT_FALSE(language->isHTTPOnly());
      // A Secure cookie is not sent over plain http, so the flag has to follow the scheme of the
      // address.
      EXPECT_EQ(id->isSecure(), url->scheme() == "https");
      EXPECT_EQ(id->domain(), "127.0.0.1");
    }
  }
  // The last row left an https session, with which the http page below would get no cookies.
  facade_->setHostUrl(plain);
  facade_->setFileHostUrl(plain);
  // A page of another host, opened from the page, loads without them.
  auto screen = open(requestFor(record("/docs/minutes.txt", minutesNeid_)));
  ASSERT_TRUE(settled(*screen));
  // Forgets the requests of the first page, so the one examined below comes from the link.
  server().clearRequests();
  ASSERT_TRUE(screen->webView()->tapLinkWithText("Elsewhere"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return !server().requestsTo(qktest::kOtherOriginPagePath).empty(); }));
  // The request is recorded before the page is finished; the text can be read only after the load
  // ends.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !screen->webView()->isLoading(); }));
  const auto other = server().requestsTo(qktest::kOtherOriginPagePath).front();
  EXPECT_EQ(other.cookie(QKShareCookie::kSessionIdKey), std::nullopt) << other.header("cookie").value_or("");
  EXPECT_NE(screen->webView()->visibleText().find("session: no"), std::string::npos);
  // The view's own jar holds them; the process's storage got nothing.
  bool inJar = false;
  // Looks in both places: the session must be in this view's own store and must not have leaked
  // into the storage the process shares.
  for (const auto& cookie : screen->webView()->httpCookieStore()->allCookies())
    inJar |= cookie->name() == QKShareCookie::kSessionIdKey;
  EXPECT_TRUE(inJar);
  for (const auto& cookie : platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().cookies())
    EXPECT_NE(cookie->name(), QKShareCookie::kSessionIdKey);
}

// Telephone, message and mail links ask and then open outside; a file link
// and a new window do nothing; a web link loads in place.
TEST_P(QKPreviewOnlineViewControllerTest, LinksOpenByTheirSchemes) {
  auto screen = open(requestFor(record("/docs/minutes.txt", minutesNeid_)));
  ASSERT_TRUE(settled(*screen));
  const std::string page = screen->webView()->URL()->absoluteString();
  auto& application = platform::UIApplication::sharedApplication();
  // Registered in lower case, while two of the links are written "TEL:" and "Sms:": schemes have
  // to match without regard to case.
  application.setOpenableURLSchemes({"tel", "sms", "mailto"});
  // opened is the address expected to leave the app, or nullopt when the tap must have no effect.
  struct Case {
    const char* link;
    std::optional<std::string> opened;
  };
  // The expected addresses keep the spelling of the link, so the scheme is compared without case
  // but passed on unchanged.
  const Case cases[] = {
      {"Call us", "tel:+861012345678"},
      {"CALL US", "TEL:+861012345678"},
      {"Message us", "Sms:+861012345678"},
      {"Mail us", "mailto:office@example.com"},
      {"Local file", std::nullopt},
      {"Elsewhere in a new window", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // The list of opened addresses grows over the rows, so each row compares with its own starting
    // count.
    const size_t before = application.openedURLs().size();
    ASSERT_TRUE(screen->webView()->tapLinkWithText(c.link));
    qktest::pumpUntilIdle();
    EXPECT_EQ(screen->webView()->URL()->absoluteString(), page) << "the page stays";
    auto alert = qktest::presentedAlertController();
    EXPECT_EQ(alert != nullptr, c.opened.has_value());
    // Rows that expect nothing end here, after the checks that the page stayed and no question
    // appeared.
    if (!alert) continue;
    if (std::string(c.link) == "Call us") writePNG("preview-online-ask-outside");
    EXPECT_TRUE(qktest::chooseAlertAction(1));  // "Open"
    ASSERT_EQ(application.openedURLs().size(), before + 1);
    EXPECT_EQ(application.openedURLs().back()->absoluteString(), *c.opened);
  }
  // Comes after the loop because it leaves the page, and the rows above require the page's address
  // to stay the same.
  ASSERT_TRUE(screen->webView()->tapLinkWithText("Elsewhere"));
  ASSERT_TRUE(qktest::pumpUntil([&] { return screen->webView()->visibleText().find("Another site") != std::string::npos; }));
}

// An editor on a server whose certificate the client does not trust: the
// page never loads and the failed state shows.
TEST_P(QKPreviewOnlineViewControllerTest, AnUntrustedCertificateFailsTheLoad) {
  qktest::RefServer::Options options;
  // A second server that speaks TLS with a certificate the client has no reason to accept.
  options.tls = true;
  qktest::RefServer untrusted(options);
  ASSERT_TRUE(untrusted.start());
  qktest::servePreviewPages(untrusted);
  // Given the same files, so that the refused handshake is what stops the page and not an unknown
  // file.
  untrusted.setState("files", server().state("files"));
  // Makes the router answer with an editor address on the second server, while the router itself
  // stays on the first.
  server().setState(qktest::kRefOnlineEditorHostKey, untrusted.baseURL());
  auto screen = open(requestFor(record("/docs/report.docx", "n1"), QKPreviewRequest::kWpsEditingMode), true);
  ASSERT_TRUE(settled(*screen));
  // The preview failed state appears although both the mode and the flag say editing: the router
  // succeeded, and the web view's failure callbacks do not look at the flag.
  EXPECT_EQ(screen->state(), State::kPreviewFailed);
  // The address that failed stays readable on the web view even though no content came.
  EXPECT_EQ(screen->webView()->URL()->absoluteString(), untrusted.url("/office/edit/n1"));
  EXPECT_TRUE(screen->webView()->visibleText().empty());
  EXPECT_TRUE(untrusted.requestsTo("/office/edit/n1").empty()) << "nothing sent past the handshake";
}

// Covers both sides of the threshold in both directions, then scrolling without a finger at a far
// higher speed.
TEST_P(QKPreviewOnlineViewControllerTest, FlingsBeyond500MovePointsPerSecondHideOrShowTheBarsAndTheWheelLeavesThem) {
  auto screen = open(requestFor(record("/docs/minutes.txt", minutesNeid_)));
  ASSERT_TRUE(settled(*screen));
  auto& scroll = *screen->webView()->scrollView();
  struct Case {
    double velocity;
    bool hiddenBefore;
    bool hiddenAfter;
  };
  scroll.setContentSize({scroll.bounds().width(), scroll.bounds().height() * 10});
  // Starts in the middle of a page ten times the view's height, so a drag has room either way.
  scroll.setContentOffset({0, scroll.bounds().height() * 5});
  // Starts each row in the state the fling would change: -500 leaves the shown bars and -501 hides
  // them, 500 leaves the hidden bars and 501 shows them.
  const Case cases[] = {{-500, false, false}, {-501, false, true}, {500, true, true}, {501, true, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.velocity);
    screen->setMenuBarHidden(c.hiddenBefore, false);
    scroll.panGestureRecognizer()->setVelocity({0, c.velocity});
    // A finger moving up has a negative velocity but increases the offset, hence the opposite sign
    // of the 20 points.
    scroll.dragBy({0, c.velocity < 0 ? 20.0 : -20.0});
    EXPECT_EQ(screen->isMenuBarHidden(), c.hiddenAfter);
    // The page fills what the bars leave: no band without it.
    qktest::pumpFor(std::chrono::milliseconds(400));
    // The bars change with an animation; the wait above lets it finish before the frames are
    // compared.
    screenWindow_->layoutIfNeeded();
    EXPECT_EQ(screen->webView()->frame(), screen->contentView()->bounds());
  }
  // The wheel scrolls the page as fast, without a finger: the bars stay.
  for (const bool hidden : {false, true}) {
    SCOPED_TRACE(hidden ? "bars hidden" : "bars shown");
    screen->setMenuBarHidden(hidden, false);
    // Six times the threshold, so only the missing drag can keep the bars where they are.
    for (const double velocity : {-3000.0, 3000.0}) {
      const platform::CGPoint offset = scroll.contentOffset();
      // Takes a twentieth of the velocity off the offset: -3000 scrolls 150 points down and 3000
      // scrolls 150 back, so each round ends where it began.
      screen->webView()->engineScrolled({0, offset.y - velocity / 20}, scroll.contentSize(), {0, velocity});
      EXPECT_EQ(screen->isMenuBarHidden(), hidden) << velocity;
    }
  }
  // A tap on the page leaves the bars.
  EXPECT_FALSE(screen->shouldTapToggleMenu());
}

TEST_P(QKPreviewOnlineViewControllerTest, TheProgressBarHidesAndEmptiesAtExactlyOne) {
  auto screen = open(requestFor(record("/docs/minutes.txt", minutesNeid_)));
  ASSERT_TRUE(settled(*screen));
  // Called directly on a finished page, whose bar is already hidden: a value below 1 must bring it
  // back and must not be rounded up to finished.
  screen->progressViewDidChangeProgress(0.999);
  EXPECT_FALSE(screen->progressView()->isHidden());
  EXPECT_FLOAT_EQ(screen->progressView()->progress(), 0.999f);
  screen->progressViewDidChangeProgress(1.0);
  EXPECT_TRUE(screen->progressView()->isHidden());
  EXPECT_EQ(screen->progressView()->progress(), 0.0f);
}

// Reads the record from screens that are never pushed, so no page is loaded and no server is
// asked.
TEST_P(QKPreviewOnlineViewControllerTest, TheParkRecordByModeAndForDrawings) {
  QKLoginModel::shardStance().canPreviewCADView = true;
  auto plain = std::make_shared<QKPreviewOnlineViewController>(qktest::processUser());
  auto file = record("/docs/report.docx", "n1");
  // Even without a value the key has to stay in the record, as an empty string; this is why eight
  // entries are expected.
  file->nsid = std::nullopt;
  plain->setPreviewRequest(requestFor(file));
  // Set by hand, because prepare(), which takes the title from the file name, never runs here.
  plain->setTitle("report.docx");
  const platform::Dictionary config = plain->previewFloatConfig();
  ASSERT_EQ(config.size(), 8u);
  EXPECT_EQ(config.at("name"), platform::Value(std::string("report.docx")));
  EXPECT_EQ(config.at("neid"), platform::Value(std::string("n1")));
  EXPECT_EQ(config.at("path"), platform::Value(std::string("/docs/report.docx")));
  EXPECT_EQ(config.at("nsid"), platform::Value(std::string()));
  ASSERT_TRUE(config.at("icon").string());
  EXPECT_NE(config.at("icon").string()->find("_new"), std::string::npos);
  EXPECT_FALSE(plain->shouldHideDefaultAddButton());
  // Changes the request's mode and never the screen's editing flag, which shows that the mode
  // alone empties the record.
  for (long mode : {QKPreviewRequest::kDocsEditingMode, QKPreviewRequest::kWpsEditingMode}) {
    SCOPED_TRACE(mode);
    plain->setPreviewRequest(requestFor(file, mode));
    EXPECT_TRUE(plain->previewFloatConfig().empty());
    EXPECT_TRUE(plain->shouldHideDefaultAddButton());
  }
  auto drawing = std::make_shared<QKPreviewCADOnlineViewController>(qktest::processUser());
  // Left in mode 0, so it is the kind of file and not editing that empties this record.
  drawing->setPreviewRequest(requestFor(record("/docs/plan.dwg", "n3")));
  EXPECT_TRUE(drawing->previewFloatConfig().empty());
}

TEST_P(QKPreviewOnlineViewControllerTest, TheDrawingViewerFailsAtOnceUnlessTheRouterGivesAnAddress) {
  QKLoginModel::shardStance().canPreviewCADView = true;
  // One pending conversion: the first ask is told to wait and the next one gets the address.
  server().setState(qktest::kRefPreviewConversionsKey, {{"n3", 1}});
  auto screen = open<QKPreviewCADOnlineViewController>(requestFor(record("/docs/plan.dwg", "n3")));
  ASSERT_TRUE(settled(*screen));
  // Where the general screen would schedule another ask, the drawing viewer fails on the first
  // converting answer.
  EXPECT_EQ(screen->state(), State::kPreviewFailed) << "converting fails at once";
  EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().empty());
  // The counter belongs to the class and not to this screen, so the difference is compared and not
  // the total.
  const auto cleanings = platform::WKWebView::cacheCleanings();
  // Acts as the second ask: by now the conversion is over, so the same screen goes from failed to
  // loaded.
  screen->didPreviewReload();
  ASSERT_TRUE(settled(*screen));
  EXPECT_EQ(screen->state(), State::kNone);
  EXPECT_EQ(platform::WKWebView::cacheCleanings(), cleanings + 1);
  EXPECT_NE(screen->webView()->visibleText().find("CAD viewer"), std::string::npos);
  EXPECT_NE(screen->webView()->visibleText().find("session: yes"), std::string::npos);
  writePNG("preview-online-cad");

  setOnline(false);
  screen->didReloadData();
  // No waiting is needed, since the network is tested before anything is sent and the state
  // changes within the call.
  EXPECT_EQ(screen->state(), State::kNoNetwork);
}

// The archive entry's page: the address by the entry's kind; a failed load
// (an untrusted certificate) is a toast.
TEST_P(QKPreviewOnlineViewControllerTest, TheArchiveEntryPageChoosesItsAddressAndToastsFailures) {
  const std::string stream = server().url("/v/preview/view/n1");
  // cadSwitch is applied before the controller is made; address is what it must choose from the
  // name, the type and the switch.
  struct Case {
    const char* name;
    bool cadSwitch;
    const char* type;
    std::string address;
  };
  // The drawing gets the CAD address only with the switch on. The document is wrapped as "stream"
  // but not as "html", and a picture or a sound keeps the plain stream address even as "stream".
  const Case cases[] = {
      {"plan.dwg", true, "file", QKNetWork::previewStreamJsForCADFile(stream)},
      {"plan.dwg", false, "file", stream},
      {"notes.docx", false, "stream", QKNetWork::previewStreamJs(stream)},
      {"photo.png", false, "stream", stream},
      {"song.flac", false, "stream", stream},
      {"notes.docx", false, "html", stream},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.type);
    QKLoginModel::shardStance().canPreviewCADView = c.cadSwitch;
    QKOnlinePreviewController entry(qktest::processUser(), c.name, stream, c.type);
    // The address is known right after construction, so these rows never show a page.
    EXPECT_EQ(entry.previewAddress(), c.address);
  }
  QKLoginModel::shardStance().canPreviewCADView = false;

  auto shown = std::make_shared<QKOnlinePreviewController>(
      qktest::processUser(), "minutes.txt", server().url("/v/preview/view/" + minutesNeid_),
      "html");
  navigation_->pushViewController(shown, false);
  // The web view may not exist right after the push, so the pointer is tested before it is used.
  ASSERT_TRUE(qktest::pumpUntil([&] { return shown->webView() && !shown->webView()->isLoading(); }));
  EXPECT_EQ(shown->navigationItem()->title(), "minutes.txt");
  EXPECT_NE(shown->webView()->visibleText().find("session: yes"), std::string::npos);
  writePNG("preview-online-archive-entry");

  qktest::RefServer::Options options;
  options.tls = true;
  qktest::RefServer untrusted(options);
  ASSERT_TRUE(untrusted.start());
  qktest::servePreviewPages(untrusted);
  // Clears what earlier code may have shown, because the wait below takes the presence of a toast
  // as the sign of failure.
  QKHUDHelper::resetToastRecordForTesting();
  auto refused = std::make_shared<QKOnlinePreviewController>(
      qktest::processUser(), "minutes.txt", untrusted.url("/v/preview/other"), "html");
  navigation_->pushViewController(refused, false);
  // This controller reports a failed load by a toast, so the wait is for the message and not for a
  // screen state.
  ASSERT_TRUE(qktest::pumpUntil([&] { return QKHUDHelper::lastToastMessage().has_value(); }));
  EXPECT_TRUE(refused->webView()->visibleText().empty()) << "no page from an untrusted server";
  // The handshake failed before any request was sent, so the server has no record of the page.
  EXPECT_TRUE(untrusted.requestsTo("/v/preview/other").empty());
}

// The older web view's screens: the shown host's loads store the session
// there; a failure shows its state, or none for the 3D viewer.
TEST_P(QKPreviewOnlineViewControllerTest, TheOlderWebViewScreensStoreTheSessionAndShowTheirFailures) {
  // These screens keep the session in the process's shared storage, unlike the newer screen, whose
  // cookies stay in its own web view.
  auto& storage = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage();
  auto screen = open<QKPreviewOnlineUsingUIKitViewController>(requestFor(record("/docs/minutes.txt", minutesNeid_)));
  ASSERT_TRUE(settled(*screen));
  ASSERT_TRUE(screen->shownURL());
  bool stored = false;
  // && binds tighter than |=, so the name and the HttpOnly flag must both hold for the same
  // cookie.
  for (const auto& cookie : storage.cookies()) stored |= cookie->name() == QKShareCookie::kSessionIdKey && cookie->isHTTPOnly();
  EXPECT_TRUE(stored);
  // The storage outlives the screen, so it is emptied before the failing loads and the cases that
  // follow.
  for (const auto& cookie : storage.cookies()) storage.deleteCookie(*cookie);
  writePNG("preview-online-older-view");

  struct Case {
    const char* name;
    bool threeD;
    long mode;
    State state;
  };
  // The editing row sets only the request's mode and leaves the editing argument of open() at
  // false, so here the mode picks the failure state. The 3D viewer fails without showing a state.
  const Case cases[] = {
      {"the online page", false, 0, State::kPreviewFailed},
      {"the online page in editing", false, QKPreviewRequest::kDocsEditingMode, State::kOnlineEditFailed},
      {"the 3D viewer", true, 0, State::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // In place before open(), so it meets the very first load, and removed at the end of the row.
    server().injectFault("", RefFault::dropped(), kDropEveryTry);
    auto request = requestFor(record("/docs/minutes.txt", minutesNeid_), c.mode);
    // The two branches give pointers of different types, which meet in the older screen's type, so
    // one variable serves all rows.
    std::shared_ptr<QKPreviewOnlineUsingUIKitViewController> failing =
        c.threeD ? open<QKPreviewThreeDViewController>(request) : open<QKPreviewOnlineUsingUIKitViewController>(request);
    ASSERT_TRUE(settled(*failing));
    EXPECT_EQ(failing->state(), c.state);
    server().clearFaults();
  }
}

// Without this line the TEST_P cases would not run at all. With a single value each runs once, for
// the private edition.
INSTANTIATE_TEST_SUITE_P(Editions, QKPreviewOnlineViewControllerTest, testing::Values(RefEdition::Private),
                         qktest::editionTestName);

}  // namespace
}  // namespace previewonlinescreentest
