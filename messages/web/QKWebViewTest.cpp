/*
 * Drives a QKWebView in two ways: by calling progressChanged or the callbacks of its
 * QKWebViewDelegateTarget directly, and by loading small HTML strings while the run loop is
 * pumped. Recorders stand in for the view's collaborators: Listener as its qk_delegate,
 * StepRecorder as the owner's navigation and UI delegates, RecordingSiteData as the store behind
 * its site data. They append what they hear to vectors, which the tests compare in order. Some
 * counters belong to the process and not to a view, such as openedURLs and cacheCleanings, so the
 * tests compare those with a value read beforehand.
 */
#include "messages/web/QKWebView.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIWindow.h"
#include "testing/AlertTesting.h"
#include "testing/RunLoop.h"
#include "ui/screens/QKHUDHelper.h"

namespace qkwebviewtest {
namespace {

// Keeps each kind of report in its own vector, in order of arrival, so a test can check repeats
// and order but not how a title and a URL interleave. A null URL is kept as an empty string, so
// the count still matches the number of calls.
class Listener : public QKWebViewDelegate {
 public:
  void webViewDidTitleChanged(QKWebView&, const std::string& title) override { titles.push_back(title); }
  void webViewDidNavigationToURL(QKWebView&, const std::shared_ptr<platform::NSURL>& url) override {
    urls.push_back(url ? url->absoluteString() : "");
  }
  void webViewDidLoadingWithProgress(QKWebView&, double progress) override { progresses.push_back(progress); }
  std::vector<std::string> titles;
  std::vector<std::string> urls;
  std::vector<double> progresses;
};

// Only the domain and the name matter to the tests, so the value and the path are fixed. The
// domain is what removal matches on; the name tells which cookie survived.
std::shared_ptr<platform::NSHTTPCookie> cookieOf(const std::string& name, const std::string& domain) {
  platform::NSHTTPCookieProperties properties;
  properties.name = name;
  properties.value = "1";
  properties.domain = domain;
  properties.path = "/";
  return platform::NSHTTPCookie::cookieWithProperties(properties);
}

// The rows run on one view, so each starts from the state the last one left. That is how the final
// row proves that a bar hidden before comes back.
TEST(QKWebViewTest, TheBarFollowsProgressOnlyWhenAsked) {
  auto view = QKWebView::initWithFrame({0, 0, 375, 600});
  auto listener = std::make_shared<Listener>();
  view->setQk_delegate(listener);
  struct Row {
    bool show;
    double progress;
    bool barShown;
  };
  // Half way with the bar wanted shows it; 1.0 hides it although it is wanted; 0.5 with the bar
  // unwanted keeps it hidden; 0.1 shows it again.
  const Row rows[] = {{true, 0.5, true}, {true, 1.0, false}, {false, 0.5, false}, {true, 0.1, true}};
  for (const auto& row : rows) {
    view->setShowProgress(row.show);
    view->progressChanged(row.progress);
    EXPECT_EQ(!view->progressView()->isHidden(), row.barShown) << row.progress;
    // The expected value is narrowed to float first, since 0.1 as a double and 0.1 as a float are
    // different numbers.
    if (row.barShown) EXPECT_FLOAT_EQ(view->progressView()->progress(), static_cast<float>(row.progress));
  }
  // The delegate hears all four values, including the 0.5 sent while the bar was switched off:
  // showProgress governs the bar, not the reports.
  EXPECT_EQ(listener->progresses, (std::vector<double>{0.5, 1.0, 0.5, 0.1}));
  EXPECT_EQ(view->progressView()->frame().size.height, 2);
  const auto& configuration = view->configuration();
  EXPECT_TRUE(configuration.ephemeral);
  EXPECT_EQ(configuration.preferences.minimumFontSize, 10);
  // Its pages read no other file through their scripts.
  EXPECT_FALSE(configuration.preferences.allowFileAccessFromFileURLs);
  EXPECT_TRUE(view->allowsBackForwardNavigationGestures());
}

// Without an owner's UI delegate: an alert is a toast, a confirm the
// two-button alert, a prompt gets no text, no window opens.
TEST(QKWebViewTest, ScriptPanelsWithoutAnOwner) {
  // The confirm panel is looked up below as a presented alert, so a key window with a root
  // controller is put in place first.
  auto window = std::make_shared<platform::UIWindow>();
  auto root = std::make_shared<platform::UIViewController>();
  window->setRootViewController(root);
  window->makeKeyAndVisible();
  auto view = QKWebView::initWithFrame({0, 0, 375, 600});
  auto& target = *view->target();
  bool alertDone = false;
  target.webViewRunJavaScriptAlertPanelWithMessage(*view, "Saved", [&] { alertDone = true; });
  // The completion has run by the time the call returns: the toast does not make the page's script
  // wait for a tap.
  EXPECT_TRUE(alertDone);
  EXPECT_EQ(QKHUDHelper::lastToastMessage(), "Saved");

  // Both buttons are tried in turn: index 0, Cancel, must answer false and index 1, OK, must
  // answer true. The optional starts empty for each round, so a completion that never ran would
  // not pass for a false.
  for (size_t choice : {size_t{0}, size_t{1}}) {
    std::optional<bool> confirmed;
    target.webViewRunJavaScriptConfirmPanelWithMessage(*view, "Delete it?", [&](bool yes) { confirmed = yes; });
    qktest::pumpUntilIdle();
    auto alert = qktest::presentedAlertController();
    // This and the count of actions are assertions that end the test, because the lines after them
    // dereference the alert and index its actions.
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "Notice");
    EXPECT_EQ(alert->message(), "Delete it?");
    ASSERT_EQ(alert->actions().size(), 2u);
    EXPECT_EQ(alert->actions()[0]->title(), "Cancel");
    EXPECT_EQ(alert->actions()[1]->title(), "OK");
    ASSERT_TRUE(qktest::chooseAlertAction(choice));
    qktest::pumpUntilIdle();
    EXPECT_EQ(confirmed, choice == 1);
  }
  // Two optionals, since two things can be absent: the outer one stays empty until the completion
  // runs, the inner one is the text. The test wants the outer set and the inner empty.
  std::optional<std::optional<std::string>> prompted;
  target.webViewRunJavaScriptTextInputPanelWithPrompt(*view, "Name?",
                                                     [&](std::optional<std::string> text) { prompted = text; });
  ASSERT_TRUE(prompted.has_value());
  EXPECT_EQ(*prompted, std::nullopt);
  platform::WKNavigationAction action;
  action.request = platform::NSURLRequest::requestWithURL(platform::NSURL::URLWithString("https://example.com/"));
  // Marks the action as one that asks for a new window; the null result means that no second web
  // view is made for it.
  action.targetsNewWindow = true;
  EXPECT_EQ(target.webViewCreateWebViewWithConfiguration(*view, action), nullptr);
}

// Without a navigation delegate: telephone, message and mail addresses in
// any case go to the desktop; file and script addresses load nothing.
TEST(QKWebViewTest, OutsideAddressesGoToTheDesktop) {
  auto view = QKWebView::initWithFrame({0, 0, 375, 600});
  auto listener = std::make_shared<Listener>();
  view->setQk_delegate(listener);
  auto& application = platform::UIApplication::sharedApplication();
  // The schemes are listed in lower case while some rows write them as "TEL", "Sms" and "MAILTO",
  // so those rows pass only if case is ignored on the way.
  application.setOpenableURLSchemes({"tel", "sms", "mailto"});
  struct Row {
    const char* address;
    platform::WKNavigationActionPolicy policy;
    bool opened;
  };
  const Row rows[] = {
      {"tel:+861012345678", platform::WKNavigationActionPolicy::Cancel, true},
      {"TEL:+861012345678", platform::WKNavigationActionPolicy::Cancel, true},
      {"Sms:10086", platform::WKNavigationActionPolicy::Cancel, true},
      {"MAILTO:office@example.com", platform::WKNavigationActionPolicy::Cancel, true},
      {"file:///etc/passwd", platform::WKNavigationActionPolicy::Cancel, false},
      {"javascript:alert(1)", platform::WKNavigationActionPolicy::Cancel, false},
      {"https://example.com/page", platform::WKNavigationActionPolicy::Allow, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.address);
    // The application object is shared and its list of opened addresses grows from row to row, so
    // each row checks the growth: one more for an address handed over, none otherwise.
    const size_t before = application.openedURLs().size();
    platform::WKNavigationAction action;
    action.request = platform::NSURLRequest::requestWithURL(platform::NSURL::URLWithString(row.address));
    // Starts empty, so a policy callback that was never called fails the comparison with either
    // policy.
    std::optional<platform::WKNavigationActionPolicy> decided;
    view->target()->webViewDecidePolicyForNavigationAction(*view, action,
                                                          [&](platform::WKNavigationActionPolicy p) { decided = p; });
    EXPECT_EQ(decided, row.policy);
    EXPECT_EQ(application.openedURLs().size(), before + (row.opened ? 1 : 0));
    // The delegate is told the address even when the navigation is cancelled, as six of the seven
    // rows are.
    EXPECT_EQ(listener->urls.back(), action.request->URL()->absoluteString());
  }
}

TEST(QKWebViewTest, TitlesCookiesAndLocalPages) {
  auto view = QKWebView::initWithFrame({0, 0, 375, 600});
  auto listener = std::make_shared<Listener>();
  view->setQk_delegate(listener);
  view->loadHTMLString("<html><head><title>Terms &amp; conditions</title></head><body>x</body></html>", nullptr);
  // The title arrives after loadHTMLString has returned, so the loop is pumped until it does.
  // Waiting here also keeps the second load from overtaking the first.
  ASSERT_TRUE(qktest::pumpUntil([&] { return !listener->titles.empty(); }));
  view->loadHTMLString("<html><body>untitled</body></html>", nullptr);
  ASSERT_TRUE(qktest::pumpUntil([&] { return listener->titles.size() == 2; }));
  // The entity in the first title reaches the delegate decoded. A page without a title still
  // reports, with an empty string, so the old title does not linger.
  EXPECT_EQ(listener->titles, (std::vector<std::string>{"Terms & conditions", ""}));

  view->addCookie(cookieOf("a", "files.example.com"));
  view->addCookie(cookieOf("b", "other.example.org"));
  // "example.com" is part of "files.example.com" but not of "other.example.org", so cookie a goes
  // and cookie b stays.
  view->removeCookiesWithDomain("example.com");
  ASSERT_EQ(view->httpCookieStore()->allCookies().size(), 1u);
  EXPECT_EQ(view->httpCookieStore()->allCookies()[0]->name(), "b");
  view->removeAllCookies();
  EXPECT_TRUE(view->httpCookieStore()->allCookies().empty());
  // The counter is static and other tests raise it too, hence the difference. The two calls below
  // add two: a domain that matches no record still cleans the caches once.
  const auto cleanings = platform::WKWebView::cacheCleanings();
  view->removeCachesWithDomain("nothing-matches");
  view->removeAllCache();
  EXPECT_EQ(platform::WKWebView::cacheCleanings(), cleanings + 2);

  // A name that climbs out of the resources loads nothing.
  for (const char* name : {"../CMakeLists", "/etc/passwd", "no-such-page"}) {
    // Three kinds of name are refused with false: a relative path upwards, an absolute path and a
    // plain name with no page behind it.
    EXPECT_FALSE(view->loadLocalHTMLWithName(name)) << name;
  }
}

// The owner's delegates hear every step of a load, in order, and a close.
class StepRecorder : public platform::WKNavigationDelegate, public platform::WKUIDelegate {
 public:
  // One object serves as both delegates and writes to one vector, so the order between navigation
  // steps and a close can be checked as well.
  void webViewDidStartProvisionalNavigation(platform::WKWebView&) override { steps.push_back("start"); }
  void webViewDidReceiveServerRedirectForProvisionalNavigation(platform::WKWebView&) override {
    steps.push_back("redirect");
  }
  void webViewDidCommitNavigation(platform::WKWebView&) override { steps.push_back("commit"); }
  void webViewDidFinishNavigation(platform::WKWebView&) override { steps.push_back("finish"); }
  void webViewWebContentProcessDidTerminate(platform::WKWebView&) override { steps.push_back("gone"); }
  void webViewDidClose(platform::WKWebView&) override { steps.push_back("close"); }
  std::vector<std::string> steps;
};

TEST(QKWebViewTest, TheOwnersDelegatesHearEachStepOfALoad) {
  auto view = QKWebView::initWithFrame({0, 0, 375, 600});
  auto recorder = std::make_shared<StepRecorder>();
  view->setQk_navigationDelegate(recorder);
  view->setQk_UIDelegate(recorder);
  view->loadHTMLString("<html><body>x</body></html>", nullptr);
  // Waits for at least three steps, then compares the whole list, so a doubled or misplaced step
  // fails the test.
  ASSERT_TRUE(qktest::pumpUntil([&] { return recorder->steps.size() >= 3; }));
  EXPECT_EQ(recorder->steps, (std::vector<std::string>{"start", "commit", "finish"}));
  // What only an engine reports reaches the owner the same way.
  recorder->steps.clear();
  // A target made by hand over the same view lets the test send callbacks that loading a string
  // does not bring about. It reaches the same recorder, since the owner's delegates are set on the
  // view.
  auto target = std::make_shared<QKWebViewDelegateTarget>(view);
  target->webViewDidReceiveServerRedirectForProvisionalNavigation(*view);
  target->webViewWebContentProcessDidTerminate(*view);
  target->webViewDidClose(*view);
  EXPECT_EQ(recorder->steps, (std::vector<std::string>{"redirect", "gone", "close"}));
  // Without an owner's delegate they do nothing.
  view->setQk_navigationDelegate(std::weak_ptr<platform::WKNavigationDelegate>());
  // With both weak pointers empty, the same target must forward nothing, so the count below stays
  // at the three steps recorded before. It also shows that the delegates are looked up at the time
  // of the call.
  view->setQk_UIDelegate(std::weak_ptr<platform::WKUIDelegate>());
  target->webViewDidCommitNavigation(*view);
  target->webViewDidClose(*view);
  EXPECT_EQ(recorder->steps.size(), 3u);
}

// The sites' data the engine keeps for the view, as its data manager would
// answer: what was asked and removed.
class RecordingSiteData : public platform::WKWebsiteDataStore::Backend {
 public:
  // Answers with whole records: one that holds at least one of the asked types comes back with all
  // its types, not just the asked ones. The break keeps a record that matches on several types
  // from being listed twice.
  void fetch(const platform::WKWebsiteDataTypes& types,
             platform::WKWebsiteDataStore::RecordsCompletion completion) override {
    fetched.push_back(types);
    std::vector<platform::WKWebsiteDataRecord> found;
    for (const auto& record : records) {
      for (const auto type : record.dataTypes) {
        if (types.count(type)) {
          found.push_back(record);
          break;
        }
      }
    }
    completion(found);
  }
  // Stores only the names of the records beside the types, which is enough to compare with a row.
  // Nothing leaves `records`, so a later fetch would find the same sites.
  void remove(const platform::WKWebsiteDataTypes& types, const std::vector<platform::WKWebsiteDataRecord>& gone,
              std::function<void()> completion) override {
    std::vector<std::string> names;
    for (const auto& record : gone) names.push_back(record.displayName);
    removed.emplace_back(types, names);
    completion();
  }
  std::vector<platform::WKWebsiteDataRecord> records;
  std::vector<platform::WKWebsiteDataTypes> fetched;
  std::vector<std::pair<platform::WKWebsiteDataTypes, std::vector<std::string>>> removed;
};

// Removal by domain takes the records whose name holds the text, each with
// all its types; without a domain every record goes. The caches go from
// every view first.
TEST(QKWebViewTest, SitesDataGoesByDomainWithAllItsTypes) {
  using Type = platform::WKWebsiteDataType;
  // Both cache rows must ask for exactly these four types; comparing sets makes their order
  // irrelevant.
  const platform::WKWebsiteDataTypes caches{Type::DiskCache, Type::MemoryCache, Type::OfflineWebApplicationCache,
                                            Type::FetchCache};
  // `asked` is what the view must fetch, `removedTypes` and `removed` what it must then delete.
  // The two sets of types differ because removal takes every type a chosen record holds.
  struct Row {
    const char* what;
    std::function<void(QKWebView&, std::function<void()>)> remove;
    platform::WKWebsiteDataTypes asked;
    platform::WKWebsiteDataTypes removedTypes;
    std::vector<std::string> removed;
    bool cachesCleaned;
  };
  // With the two records set below, removing all local storage fetches LocalStorage, finds both,
  // and removes the union of their types: LocalStorage, Cookies and DiskCache. "EXAMPLE.com" picks
  // just files.example.com, so case must not count. For all caches only other.example.org holds an
  // asked type, DiskCache, and its LocalStorage goes with it.
  const Row rows[] = {
      {"local storage of example.com",
       [](QKWebView& view, std::function<void()> done) { view.removeLocalStoragesWithDomain("EXAMPLE.com", done); },
       {Type::LocalStorage},
       {Type::LocalStorage, Type::Cookies},
       {"files.example.com"},
       false},
      {"all local storage",
       [](QKWebView& view, std::function<void()> done) { view.removeAllLocalStorage(done); },
       {Type::LocalStorage},
       {Type::LocalStorage, Type::Cookies, Type::DiskCache},
       {"files.example.com", "other.example.org"},
       false},
      {"caches of nothing",
       [](QKWebView& view, std::function<void()> done) { view.removeCachesWithDomain("nothing-matches", done); },
       caches,
       {},
       {},
       true},
      {"all caches",
       [](QKWebView& view, std::function<void()> done) { view.removeAllCache(done); },
       caches,
       {Type::LocalStorage, Type::DiskCache},
       {"other.example.org"},
       true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    // A new view and a new backend for each row keep the recorded calls apart, so one fetch and at
    // most one removal can be expected.
    auto view = QKWebView::initWithFrame({0, 0, 375, 600});
    auto sites = std::make_shared<RecordingSiteData>();
    sites->records = {{"files.example.com", {Type::LocalStorage, Type::Cookies}},
                      {"other.example.org", {Type::LocalStorage, Type::DiskCache}}};
    view->websiteDataStore()->setBackend(sites);
    const auto cleanings = platform::WKWebView::cacheCleanings();
    bool done = false;
    row.remove(*view, [&] { done = true; });
    // Completion is awaited before the recorder is read, and it must come even when nothing
    // matched.
    ASSERT_TRUE(qktest::pumpUntil([&] { return done; }));
    EXPECT_EQ(platform::WKWebView::cacheCleanings(), cleanings + (row.cachesCleaned ? 1 : 0));
    ASSERT_EQ(sites->fetched.size(), 1u);
    EXPECT_EQ(sites->fetched[0], row.asked);
    // With no matching record the backend's remove must not be called at all, not even with an
    // empty list.
    if (row.removed.empty()) {
      EXPECT_TRUE(sites->removed.empty());
      continue;
    }
    ASSERT_EQ(sites->removed.size(), 1u);
    EXPECT_EQ(sites->removed[0].first, row.removedTypes);
    EXPECT_EQ(sites->removed[0].second, row.removed);
  }
}

}  // namespace
}  // namespace qkwebviewtest
