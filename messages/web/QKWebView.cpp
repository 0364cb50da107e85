/*
 * Builds a web view whose engine callbacks go through a target object to the delegates the owner
 * has set. initWithFrame fills in the configuration, constructs the view and then runs prepare,
 * which attaches the target and the progress and title observers. After that a callback locks the
 * view, looks up the matching delegate and forwards the call, with a fallback where the engine
 * needs an answer. Progress and title changes pass through the view's own state before the owner
 * hears them. The remaining methods load a bundled page or remove cookies and site data.
 */
#include "messages/web/QKWebView.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "foundation/util/QKCurrentViewController.h"
#include "foundation/values/QKLocalizedString.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/graphics/UIColor.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIAlertController.h"
#include "platform/ui/UIApplication.h"
#include "platform/ui/UIScreen.h"
#include "preview/online/QKPreviewWebNavigation.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKWebViewDelegateTarget, platform::Object);
QK_CLASS(QKWebView, platform::WKWebView);

namespace {

constexpr double kWebProgressBarHeight = 2;

// The unsigned char parameter matters: std::tolower is undefined for negative values other than
// EOF, which a signed char holds for non-ASCII bytes.
std::string webTextLowered(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// With no domain everything matches, which is how the All removals work. Otherwise this is a
// substring test that ignores case: "Shop" becomes "shop" and is found at index 3 of
// "my.shop.test". An empty text is found in every name.
bool domainMatches(const std::string& cookieDomain, const std::optional<std::string>& domain) {
  return !domain || webTextLowered(cookieDomain).find(webTextLowered(*domain)) != std::string::npos;
}

}  // namespace

// The target ----------------------------------------------------------------

std::shared_ptr<platform::WKWebView> QKWebViewDelegateTarget::webViewCreateWebViewWithConfiguration(
    platform::WKWebView& webView, const platform::WKNavigationAction& action) {
  // Locking gives a strong pointer for the whole call, so the view cannot be destroyed while its
  // delegate runs. The other callbacks do the same; a view already gone counts as one with no
  // delegate.
  auto view = this->webView();
  if (auto ui = view ? view->qk_UIDelegate() : nullptr) return ui->webViewCreateWebViewWithConfiguration(webView, action);
  return nullptr;
}

void QKWebViewDelegateTarget::webViewRunJavaScriptAlertPanelWithMessage(platform::WKWebView& webView,
                                                                        const std::string& message,
                                                                        std::function<void()> done) {
  auto view = this->webView();
  if (auto ui = view ? view->qk_UIDelegate() : nullptr)
    return ui->webViewRunJavaScriptAlertPanelWithMessage(webView, message, std::move(done));
  // done runs straight after the toast call, so the page's script goes on without waiting for the
  // user to read it.
  QKHUDHelper::showToastWithMessage(message);
  done();
}

void QKWebViewDelegateTarget::webViewRunJavaScriptConfirmPanelWithMessage(platform::WKWebView& webView,
                                                                          const std::string& message,
                                                                          std::function<void(bool)> done) {
  auto view = this->webView();
  if (auto ui = view ? view->qk_UIDelegate() : nullptr)
    return ui->webViewRunJavaScriptConfirmPanelWithMessage(webView, message, std::move(done));
  auto screen = qk_currentViewController();
  // With no screen to show the alert on, the page gets a refusal at once and its script is not
  // left waiting.
  if (!screen) return done(false);
  // Both buttons need the one callback, and moving it into the first action would leave the second
  // with nothing; the shared pointer also keeps it alive after this method returns.
  auto answer = std::make_shared<std::function<void(bool)>>(std::move(done));
  auto alert = platform::UIAlertController::alertControllerWithTitle(QKUnity::getLocalizedString("prompt"), message,
                                                                      platform::UIAlertControllerStyle::Alert);
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      QKUnity::getLocalizedString("Cancel"), platform::UIAlertActionStyle::Cancel,
      [answer](const std::shared_ptr<platform::UIAlertAction>&) { (*answer)(false); }));
  alert->addAction(platform::UIAlertAction::actionWithTitle(
      QKUnity::getLocalizedString("determine"), platform::UIAlertActionStyle::Default,
      [answer](const std::shared_ptr<platform::UIAlertAction>&) { (*answer)(true); }));
  screen->presentViewController(alert, true);
}

void QKWebViewDelegateTarget::webViewRunJavaScriptTextInputPanelWithPrompt(
    platform::WKWebView& webView, const std::string& prompt, std::function<void(std::optional<std::string>)> done) {
  auto view = this->webView();
  if (auto ui = view ? view->qk_UIDelegate() : nullptr)
    return ui->webViewRunJavaScriptTextInputPanelWithPrompt(webView, prompt, std::move(done));
  done(std::nullopt);
}

void QKWebViewDelegateTarget::webViewDecidePolicyForNavigationAction(
    platform::WKWebView& webView, const platform::WKNavigationAction& action,
    std::function<void(platform::WKNavigationActionPolicy)> decide) {
  auto view = this->webView();
  // The conditional yields a temporary, which the const reference keeps alive to the end of the
  // method. It is null when the action carries no request.
  const auto& url = action.request ? action.request->URL() : nullptr;
  if (view) {
    // The owner hears the address before the decision, so also for a navigation that is then
    // cancelled. A navigation delegate, when set, decides alone and the switch below is not
    // reached.
    if (auto delegate = view->qk_delegate()) delegate->webViewDidNavigationToURL(*view, url);
    if (auto navigation = view->qk_navigationDelegate())
      return navigation->webViewDecidePolicyForNavigationAction(webView, action, std::move(decide));
  }
  switch (QKPreviewWebNavigation::kindOfURL(url.get())) {
    case QKPreviewWebNavigation::Kind::InPage:
      return decide(platform::WKNavigationActionPolicy::Allow);
    case QKPreviewWebNavigation::Kind::Outside:
      // No owner to ask: the desktop opens the address, the page stays.
      platform::UIApplication::sharedApplication().openURL(url);
      return decide(platform::WKNavigationActionPolicy::Cancel);
    case QKPreviewWebNavigation::Kind::Refused:
      return decide(platform::WKNavigationActionPolicy::Cancel);
  }
}

void QKWebViewDelegateTarget::webViewDecidePolicyForNavigationResponse(
    platform::WKWebView& webView, const platform::WKNavigationResponse& response,
    std::function<void(platform::WKNavigationResponsePolicy)> decide) {
  auto view = this->webView();
  if (auto navigation = view ? view->qk_navigationDelegate() : nullptr)
    return navigation->webViewDecidePolicyForNavigationResponse(webView, response, std::move(decide));
  // The qualified name calls the protocol's own default; an unqualified call would be virtual and
  // come back to this override without end.
  platform::WKNavigationDelegate::webViewDecidePolicyForNavigationResponse(webView, response, std::move(decide));
}

void QKWebViewDelegateTarget::webViewDidReceiveServerTrustChallenge(
    platform::WKWebView& webView, const platform::WKServerTrustChallenge& challenge,
    std::function<void(platform::WKChallengeDisposition)> answer) {
  auto view = this->webView();
  if (auto navigation = view ? view->qk_navigationDelegate() : nullptr)
    return navigation->webViewDidReceiveServerTrustChallenge(webView, challenge, std::move(answer));
  platform::WKNavigationDelegate::webViewDidReceiveServerTrustChallenge(webView, challenge, std::move(answer));
}

// Without a delegate the notice is dropped: it carries no callback, so nothing waits for a reply.
void QKWebViewDelegateTarget::webViewDidStartProvisionalNavigation(platform::WKWebView& webView) {
  auto view = this->webView();
  if (auto navigation = view ? view->qk_navigationDelegate() : nullptr)
    navigation->webViewDidStartProvisionalNavigation(webView);
}

// These reach the owner's delegate only: the view itself has nothing to do.
void QKWebViewDelegateTarget::webViewDidReceiveServerRedirectForProvisionalNavigation(
    platform::WKWebView& webView) {
  auto view = this->webView();
  if (auto navigation = view ? view->qk_navigationDelegate() : nullptr)
    navigation->webViewDidReceiveServerRedirectForProvisionalNavigation(webView);
}

void QKWebViewDelegateTarget::webViewDidCommitNavigation(platform::WKWebView& webView) {
  auto view = this->webView();
  if (auto navigation = view ? view->qk_navigationDelegate() : nullptr)
    navigation->webViewDidCommitNavigation(webView);
}

void QKWebViewDelegateTarget::webViewWebContentProcessDidTerminate(platform::WKWebView& webView) {
  auto view = this->webView();
  if (auto navigation = view ? view->qk_navigationDelegate() : nullptr)
    navigation->webViewWebContentProcessDidTerminate(webView);
}

void QKWebViewDelegateTarget::webViewDidClose(platform::WKWebView& webView) {
  auto view = this->webView();
  if (auto ui = view ? view->qk_UIDelegate() : nullptr) ui->webViewDidClose(webView);
}

void QKWebViewDelegateTarget::webViewDidFinishNavigation(platform::WKWebView& webView) {
  auto view = this->webView();
  if (!view) return;
  // The stored title is refreshed first, so a delegate that reads title() in its callback finds
  // the current one.
  view->pageTitleMayHaveChanged();
  if (auto navigation = view->qk_navigationDelegate()) navigation->webViewDidFinishNavigation(webView);
}

void QKWebViewDelegateTarget::webViewDidFailProvisionalNavigation(platform::WKWebView& webView,
                                                                  const platform::Error& error) {
  auto view = this->webView();
  if (!view) return;
  view->pageTitleMayHaveChanged();
  if (auto navigation = view->qk_navigationDelegate()) navigation->webViewDidFailProvisionalNavigation(webView, error);
}

void QKWebViewDelegateTarget::webViewDidFailNavigation(platform::WKWebView& webView, const platform::Error& error) {
  auto view = this->webView();
  if (auto navigation = view ? view->qk_navigationDelegate() : nullptr)
    navigation->webViewDidFailNavigation(webView, error);
}

// The view -------------------------------------------------------------------

std::shared_ptr<QKWebView> QKWebView::initWithFrame(const platform::CGRect& frame, const ConfigBlock& configUsingBlock) {
  platform::WKWebViewConfiguration configuration;
  configuration.preferences.minimumFontSize = 10;
  configuration.preferences.javaScriptEnabled = true;
  configuration.preferences.javaScriptCanOpenWindowsAutomatically = true;
  configuration.userContentController = std::make_shared<platform::WKUserContentController>();
  // A context of its own per view: no view sees another's cookies or data,
  // and nothing stays on disk. A page from a file address reads no other
  // file through its scripts: the bundle's pages need only what lies
  // beside them, which loads either way.
  configuration.ephemeral = true;
  (void)configuration.preferences.setValueForKey(false, "allowFileAccessFromFileURLs");
  // Runs after the defaults, so the block can replace any of them, and before the configuration is
  // moved into the view.
  if (configUsingBlock) configUsingBlock(configuration);
  auto view = std::make_shared<QKWebView>(frame, std::move(configuration));
  // Must follow make_shared: prepare takes a shared pointer to the view, and none exists while the
  // constructor runs. A view made by the constructor alone has no target or observers.
  view->prepare();
  return view;
}

QKWebView::QKWebView(const platform::CGRect& frame, platform::WKWebViewConfiguration configuration)
    : platform::WKWebView(frame, std::move(configuration)) {}

QKWebView::~QKWebView() { removeEstimatedProgressObserver(progressToken_); }

void QKWebView::prepare() {
  auto self = sharedAs<QKWebView>();
  // The view owns the target and the target holds the view weakly, so the two do not keep each
  // other alive.
  target_ = std::make_shared<QKWebViewDelegateTarget>(self);
  setNavigationDelegate(std::static_pointer_cast<platform::WKNavigationDelegate>(target_));
  setUIDelegate(std::static_pointer_cast<platform::WKUIDelegate>(target_));
  setAllowsBackForwardNavigationGestures(true);
  // The observers get a weak pointer because a strong one, kept by the view they watch, would stop
  // it from ever being destroyed.
  std::weak_ptr<QKWebView> weak = self;
  progressToken_ = addEstimatedProgressObserver([weak](double progress) {
    if (auto view = weak.lock()) view->progressChanged(progress);
  });
  addSubview(progressView());
  // The engine names a page as it reads it, not only once it has finished.
  setTitleObserver([weak](const std::string&) {
    if (auto view = weak.lock()) view->pageTitleMayHaveChanged();
  });
}

// Makes the bar on first use, hidden and at 0, and returns the same one afterwards. The screen's
// width is only a starting value; layoutSubviews replaces it with the view's own.
const std::shared_ptr<platform::WebViewProgressView>& QKWebView::progressView() {
  if (progressView_) return progressView_;
  const double width = platform::UIScreen::mainScreen().bounds().size.width;
  progressView_ = std::make_shared<platform::WebViewProgressView>(platform::CGRect{{0, 0}, {width, kWebProgressBarHeight}});
  // Integer division would give 0 for all three parts; 44 / 255.0 gives about 0.17, 125 / 255.0
  // about 0.49 and 241 / 255.0 about 0.95.
  const auto blue = platform::UIColor::colorWithRed(44 / 255.0, 125 / 255.0, 241 / 255.0);
  progressView_->progressBarView()->setBackgroundColor(blue);
  progressView_->setProgress(0, false);
  progressView_->setHidden(true);
  return progressView_;
}

void QKWebView::layoutSubviews() {
  platform::WKWebView::layoutSubviews();
  progressView()->setFrame({{0, 0}, {bounds().size.width, kWebProgressBarHeight}});
  addSubview(progressView());  // over the page
}

// With showProgress on, 0.4 shows the bar and moves it to 0.4, while exactly 1.0 hides it. With
// showProgress off the bar stays hidden, but the owner's delegate still hears each value.
void QKWebView::progressChanged(double progress) {
  if (showProgress_ && progress != 1.0) {
    progressView()->setHidden(false);
    progressView()->setProgress(static_cast<float>(progress), true);
  } else {
    progressView()->setHidden(true);
  }
  if (auto delegate = qk_delegate()) delegate->webViewDidLoadingWithProgress(*this, progress);
}

// Several callbacks lead here for the same page, so a title equal to the stored one is not
// reported again. titleKnown_ lets the first report through even when the title is "", which
// title_ also starts as. The new title is stored before the delegate is called, so title() already
// agrees with what it is told.
void QKWebView::pageTitleMayHaveChanged() {
  // Qualified because this class's own title() returns the stored copy, which would make the
  // comparison below pointless.
  const std::string title = platform::WKWebView::title();
  if (titleKnown_ && title == title_) return;
  titleKnown_ = true;
  title_ = title;
  if (auto delegate = qk_delegate()) delegate->webViewDidTitleChanged(*this, title_);
}

void QKWebView::addCookie(const std::shared_ptr<platform::NSHTTPCookie>& cookie) {
  if (cookie && httpCookieStore()) httpCookieStore()->setCookie(cookie);
}

bool QKWebView::loadLocalHTMLWithName(const std::string& name) {
  namespace fs = std::filesystem;
  auto bundle = platform::NSBundle::mainBundle();
  if (!bundle) return false;
  auto path = bundle->pathForResource(name, "html");
  if (!path) return false;
  // Only a file of the bundle's own folder: no name climbs out of it.
  std::error_code error;
  // Both paths are made canonical before they are compared, so links and ".." steps are resolved
  // first. The file's parent must be the folder itself: "help" can give help.html directly inside
  // it, while a name with a slash is refused even if it leads back there.
  const fs::path folder = fs::weakly_canonical(bundle->bundlePath(), error);
  const fs::path file = fs::weakly_canonical(*path, error);
  if (error || name.find('/') != std::string::npos || file.parent_path() != folder) return false;
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  // The folder is the base address, so relative links in the page resolve to files beside it. A
  // true result means the text was handed to the engine, not that the page has finished loading.
  loadHTMLString(text.str(), platform::NSURL::fileURLWithPath(folder.string(), true));
  return true;
}

void QKWebView::removeCookies(const std::optional<std::string>& domain) {
  const auto& store = httpCookieStore();
  if (!store) return;
  // Cookies are removed by emptying the store and putting back those that do not match. Of
  // "a.test" and "b.test", removing "a.test" keeps the second in this list, clears both and sets
  // the second again. With no domain nothing is kept.
  std::vector<std::shared_ptr<platform::NSHTTPCookie>> kept;
  for (const auto& cookie : store->allCookies()) {
    if (!domainMatches(cookie->domain(), domain)) kept.push_back(cookie);
  }
  store->deleteAllCookies();
  for (const auto& cookie : kept) store->setCookie(cookie);
}

void QKWebView::_removeWKDataWithTypes(const platform::WKWebsiteDataTypes& types,
                                      const std::optional<std::string>& domain, RemovalCompletion done) {
  const auto store = websiteDataStore();
  store->fetchDataRecordsOfTypes(
      types, [store, types, domain, done](std::vector<platform::WKWebsiteDataRecord> records) {
        std::erase_if(records, [&](const platform::WKWebsiteDataRecord& record) {
          return !domainMatches(record.displayName, domain);
        });
        // Each record's data of all its types, as the record says.
        platform::WKWebsiteDataTypes all;
        // The removal takes one set of types for all the records, so their types are merged:
        // records with {A} and {A, B} give {A, B}.
        for (const auto& record : records) all.insert(record.dataTypes.begin(), record.dataTypes.end());
        store->removeDataOfTypes(all, records, [done] {
          // The callers' default for done is null, and calling an empty std::function would throw.
          if (done) done();
        });
      });
}

namespace {

const platform::WKWebsiteDataTypes& webCacheTypes() {
  using Type = platform::WKWebsiteDataType;
  static const platform::WKWebsiteDataTypes types{Type::DiskCache, Type::MemoryCache, Type::OfflineWebApplicationCache,
                                                  Type::FetchCache};
  return types;
}

}  // namespace

void QKWebView::removeCookiesWithDomain(const std::string& domain) { removeCookies(domain); }

void QKWebView::removeLocalStoragesWithDomain(const std::string& domain, RemovalCompletion done) {
  _removeWKDataWithTypes({platform::WKWebsiteDataType::LocalStorage}, domain, std::move(done));
}

void QKWebView::removeCachesWithDomain(const std::string& domain, RemovalCompletion done) {
  platform::WKWebView::cleanCache();
  _removeWKDataWithTypes(webCacheTypes(), domain, std::move(done));
}

void QKWebView::removeAllCookies() { removeCookies(std::nullopt); }

void QKWebView::removeAllLocalStorage(RemovalCompletion done) {
  // With no domain, domainMatches accepts each record, so the filter drops none and every site's
  // storage goes.
  _removeWKDataWithTypes({platform::WKWebsiteDataType::LocalStorage}, std::nullopt, std::move(done));
}

void QKWebView::removeAllCache(RemovalCompletion done) {
  // This step takes no completion, so done reports only the removal of the records that follows.
  platform::WKWebView::cleanCache();
  _removeWKDataWithTypes(webCacheTypes(), std::nullopt, std::move(done));
}
