/*
 * Runs one web page inside a screen: it creates the web view on first need, seeds its cookie
 * store, loads the request and reacts to the result by showing or hiding the empty view and the
 * navigation bar. Creation happens in webView(), which viewDidLoad, addHandler and addCookie may
 * each be first to call, so sharing must be set before any of them. The cookies come from the
 * session and from editionCookies, which the two edition subclasses override. loadData is the
 * single way into a load, for the first showing and for Reload.
 */
#include "messages/web/container/QKWebViewController.h"

#include "account/manager/QKLoginUserManager.h"
#include "account/manager/QKUserContextLoginManager.h"
#include "account/session/QKLoginModel.h"
#include "app/config/QKUtilNetworkLanguage.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UINavigationItem.h"
#include "preview/online/QKPreviewWebCookies.h"
#include "preview/online/QKPreviewWebNavigation.h"
#include "server/api/QKNetWork.h"
#include "transport/QKHttpCookieBuilder.h"
#include "transport/QKSession.h"
#include "transport/QKShareCookie.h"

// These strings are the names the methods are registered under, so a caller by name depends on
// their exact spelling. "setRequestURL:" leads to the variant that takes a plain object and casts
// it; an object that is not an NSURL sets null.
QK_CLASS(QKWebViewController, QKBaseLoadingViewController, QKWebViewControllerProtocol)
    .method("initWithParams:", &QKWebViewController::initWithParams)
    .method("setRequestURL:", &QKWebViewController::setRequestURLByName)
    .method("setNavBarStyle:", &QKWebViewController::setNavBarStyle)
    .method("setShareUserCookies:", &QKWebViewController::setShareUserCookies)
    .method("popBack", &QKWebViewController::popBack);
QK_CLASS(QKWebViewControllerVersionPublic, QKWebViewController);
QK_CLASS(QKWebViewControllerVersionPrivate, QKWebViewController);

namespace {

// The public edition's guest.
constexpr int64_t kWebGuestLoginState = 2;

// The hosts the session's credentials go to, each as an address.
std::vector<std::shared_ptr<platform::NSURL>> webSessionHosts(QKSession& session) {
  std::vector<std::shared_ptr<platform::NSURL>> out;
  for (const auto& origin : session.cookieOrigins()) {
    if (auto url = platform::NSURL::URLWithString(origin + "/"); url && url->host() && !url->host()->empty())
      out.push_back(url);
  }
  return out;
}

}  // namespace

QKWebViewController::~QKWebViewController() {
  // Each handler is taken off the list before it is called, while the local copy keeps it alive.
  // Its back pointer is cleared first, then its script names leave the page's content controller.
  // Loading stops last.
  while (!handlers_.empty()) {
    auto handler = handlers_.front();
    handlers_.erase(handlers_.begin());
    handler->setWebViewController(nullptr);
    if (webView_) handler->removeJsListnerWithUserContentController(*webView_->userContentController());
  }
  if (webView_) webView_->stopLoading();
}

// A key that is missing leaves its field alone. "request" or "requestURL" present with a value of
// another type sets null instead.
void QKWebViewController::initWithParams(const platform::Dictionary& params) {
  if (auto it = params.find("navBarStyle"); it != params.end()) {
    if (auto style = it->second.get<long>()) {
      navBarStyle_ = *style;
    } else if (auto text = it->second.get<std::string>()) {
      // The style may come as text: "1" gives 1, and text that does not begin with a number gives
      // 0, the bar shown.
      navBarStyle_ = std::atol(text->c_str());
    }
  }
  if (auto it = params.find("request"); it != params.end())
    request_ = it->second.get<std::shared_ptr<platform::NSURLRequest>>().value_or(nullptr);
  if (auto it = params.find("requestURL"); it != params.end())
    requestURL_ = it->second.get<std::shared_ptr<platform::NSURL>>().value_or(nullptr);
}

std::shared_ptr<platform::NSURLRequest> QKWebViewController::request() {
  // The request made from requestURL is kept, so later callers get the same one.
  if (!request_ && requestURL_) request_ = platform::NSURLRequest::requestWithURL(requestURL_);
  return request_;
}

const std::shared_ptr<QKWebView>& QKWebViewController::webView() {
  if (webView_) return webView_;
  // The member is set before the cookies are added, because addSessionCookies writes through
  // webView_ directly.
  webView_ = QKWebView::initWithFrame({});
  auto self = sharedAs<QKWebViewController>();
  webView_->setQk_delegate(std::static_pointer_cast<QKWebViewDelegate>(self));
  webView_->setQk_navigationDelegate(std::static_pointer_cast<platform::WKNavigationDelegate>(self));
  webView_->scrollView()->setContentInset({});
  webView_->scrollView()->setBounces(false);
  webView_->setShowProgress(true);
  // Decided once, when the view is made: turning sharing on later adds no cookies to an existing
  // view. An edition can still refuse, as the public one does for a guest.
  if (shareUserCookies_ && sharesCookiesNow()) addSessionCookies();
  return webView_;
}

void QKWebViewController::addSessionCookies() {
  // Into the view's own store, for each session host alone: the shared
  // storage's other cookies and other sites get nothing.
  const auto own = editionCookies();
  for (const auto& host : webSessionHosts(userSession())) {
    // The values come from the server: encoded, none can end its cookie
    // in the page's header and start another.
    for (const auto& cookie : QKPreviewWebCookies::sessionCookiesForURL(userSession(), *host)) webView_->addCookie(cookie);
    // The edition's cookies follow the session's for the same host. One that cannot be made for
    // the host is skipped and the rest still go in.
    for (const auto& [name, value] : own) {
      if (auto cookie = QKPreviewWebCookies::hostOnlyCookieForURL(name, QKPreviewWebCookies::cookieSafeValue(value), *host))
        webView_->addCookie(cookie);
    }
  }
}

void QKWebViewController::addHandler(const std::shared_ptr<QKBaseWebViewHandler>& handler) {
  if (!handler) return;
  handler->setWebViewController(sharedAs<QKWebViewController>());
  // webView() may create the view here, so the shared cookies are added before the handler injects
  // its own.
  handler->addJsListnerWithUserContentController(*webView()->userContentController());
  handler->injectCookies();
  // A handler passed again is not listed twice, so the destructor detaches it once.
  if (std::find(handlers_.begin(), handlers_.end(), handler) == handlers_.end()) handlers_.push_back(handler);
  // No list leaves the bar; an empty one clears the item as one with an
  // item sets it.
  if (const auto items = handler->addBarButtonItems())
    navigationItem()->setRightBarButtonItem(items->empty() ? nullptr : items->front());
}

void QKWebViewController::addCookie(const std::shared_ptr<platform::NSHTTPCookie>& cookie) {
  if (!cookie) return;
  // request() builds the request from requestURL when needed, so a cookie can be added before the
  // page loads.
  auto page = request();
  const auto& url = page ? page->URL() : nullptr;
  // A page's cookie goes to its own host alone, and only to a session host.
  if (!url || !QKShareCookie::isSessionOrigin(&userSession(), url.get())) {
    (void)webView();
    // Without a page address, or for a host outside the session, the cookie is dropped, but the
    // view has been made all the same.
    return;
  }
  // Only the name and value are taken over; the domain the caller gave is replaced by the page's
  // host.
  if (auto made = QKPreviewWebCookies::hostOnlyCookieForURL(cookie->name(), cookie->value(), *url))
    webView()->addCookie(made);
}

void QKWebViewController::addSharedCookieWithName(const std::string& name, const std::string& value) {
  // Name and value are enough here, since addCookie takes the host from the page.
  auto cookie = cookieUseBuildBlock([&](QKHttpCookieBuilder& builder) {
    builder.qk_cookieName = name;
    builder.qk_cookieValue = value;
  });
  addCookie(cookie);
}

std::string QKWebViewController::baseURLString() const {
  const auto& url = request_ ? request_->URL() : requestURL_;
  if (!url) return {};
  std::string out = url->scheme() + "://" + url->host().value_or("");
  // The port is part of where the page came from.
  if (url->port()) out += ":" + std::to_string(*url->port());
  return out + url->path().value_or("");
}

void QKWebViewController::viewDidLoad() {
  QKBaseLoadingViewController::viewDidLoad();
  view()->setBackgroundColor(platform::UIColor::whiteColor());
  view()->addSubview(webView());
  if (navBarTitle_) setTitle(*navBarTitle_);
  // Loading comes last, once the web view is in place and a fixed title is set.
  loadData();
}

void QKWebViewController::viewDidLayoutSubviews() {
  QKBaseLoadingViewController::viewDidLayoutSubviews();
  // The web view is made with an empty frame and gets its size here, again at each layout.
  webView()->setFrame(view()->bounds());
}

void QKWebViewController::viewWillAppear(bool animated) {
  QKBaseLoadingViewController::viewWillAppear(animated);
  if (navBarStyle_ == 1) {
    if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true, animated);
  }
}

void QKWebViewController::viewWillDisappear(bool animated) {
  QKBaseLoadingViewController::viewWillDisappear(animated);
  // Shown again whatever the style, so the next screen does not inherit a hidden bar.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(false, animated);
}

void QKWebViewController::loadData() {
  auto page = request();
  if (!page) return;
  // Offline, nothing is requested and the no-network view is shown instead.
  if (!QKUtil::connectedToNetwork()) return showNoNetworkView();
  webView()->loadRequest(page);
}

void QKWebViewController::didReloadData() {
  if (!webView_) return;
  // The caches are emptied before loading again, so that Reload does not just bring back a stored
  // copy.
  webView_->removeAllCache();
  loadData();
}

void QKWebViewController::webViewDidTitleChanged(QKWebView&, const std::string& title) {
  // A title set by the owner wins; the page's own titles are used only without one.
  if (!navBarTitle_) setTitle(title);
}

void QKWebViewController::webViewDecidePolicyForNavigationAction(
    platform::WKWebView&, const platform::WKNavigationAction& action,
    std::function<void(platform::WKNavigationActionPolicy)> decide) {
  decide(QKPreviewWebNavigation::policyForAction(action, sharedAs<platform::UIViewController>()));
}

void QKWebViewController::webViewDidFinishNavigation(platform::WKWebView&) {
  hideEmptyView();
  // The page has its own way back again.
  auto navigation = navigationController();
  // A load can end after another screen has been pushed. The bar is then that screen's, so it is
  // changed only while this controller is on top.
  if (navigation && navBarStyle_ == 1 && navigation->topViewController().get() == this)
    navigation->setNavigationBarHidden(true, true);
}

// Failures before the page's content begins to arrive come here, later ones to
// webViewDidFailNavigation; both end in the same view.
void QKWebViewController::webViewDidFailProvisionalNavigation(platform::WKWebView&, const platform::Error&) {
  showLoadFailure();
}

void QKWebViewController::webViewDidFailNavigation(platform::WKWebView&, const platform::Error&) {
  showLoadFailure();
}

void QKWebViewController::showLoadFailure() {
  showEmptyViewCanReload(true);
  // A page without the bar brings its own way back, which a failed page
  // lacks: the bar is back so the person can leave.
  auto navigation = navigationController();
  if (navigation && navBarStyle_ == 1 && navigation->topViewController().get() == this)
    navigation->setNavigationBarHidden(false, true);
}

// The editions ----------------------------------------------------------------

std::vector<std::pair<std::string, std::string>> QKWebViewControllerVersionPublic::editionCookies() const {
  const auto& login = userLoginRecord();
  // A missing role is still sent, as an empty value, so the page gets three cookies in every case.
  return {{"is_login", qk_userLoginManager(*this).isLogin() ? "true" : "false"},
          {"isMacEquipment", "true"},
          {"user_role", login.role.value_or("")}};
}

bool QKWebViewControllerVersionPublic::sharesCookiesNow() const {
  // For a guest no cookies are added at all, neither the session's nor the edition's.
  return qk_userLoginManager(*this).loginState() != kWebGuestLoginState;
}

std::vector<std::pair<std::string, std::string>> QKWebViewControllerVersionPrivate::editionCookies() const {
  std::vector<std::pair<std::string, std::string>> out;
  const auto& login = userLoginRecord();
  // A missing or empty user id leaves "uid" out, so the list then holds "isMacEquipment" alone.
  if (login.userId && !login.userId->empty()) out.emplace_back("uid", *login.userId);
  out.emplace_back("isMacEquipment", "true");
  return out;
}
