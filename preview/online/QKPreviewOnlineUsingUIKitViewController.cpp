/*
 * Shows an online preview in the older UIWebView, with the progress estimator placed between the
 * web view and the screen. prepare adds the views and calls _reloadURL, which builds the request,
 * remembers its URL and loads it. Callbacks reach the estimator first, which passes them on to the
 * screen and reports progress separately. The remembered URL later decides which navigations get
 * session cookies. The 3D screen reuses all of this and changes only the failure step.
 */
#include "preview/online/QKPreviewOnlineUsingUIKitViewController.h"

#include "app/config/QKUtilNetworkLanguage.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/graphics/UIColor.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIScreen.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewRequest.h"
#include "preview/online/QKPreviewWebCookies.h"
#include "preview/online/QKPreviewWebNavigation.h"
#include "preview/online/QKPreviewWebProgressBar.h"

QK_PROTOCOL(QKPreviewOnlineUsingUIKitViewControllerProtocol, QKPreviewScreenProtocol);
QK_PROTOCOL(QKPreviewThreeDViewControllerProtocol, QKPreviewScreenProtocol);
QK_CLASS(QKPreviewOnlineUsingUIKitViewController, QKBasePreviewViewController,
         QKPreviewOnlineUsingUIKitViewControllerProtocol)
    .method("initWithParams:", &QKPreviewOnlineUsingUIKitViewController::initWithParams);
QK_CLASS(QKPreviewThreeDViewController, QKPreviewOnlineUsingUIKitViewController, QKPreviewThreeDViewControllerProtocol)
    .method("initWithParams:", &QKPreviewThreeDViewController::initWithParams);

namespace {

// A missing URL or host never matches, so two addresses without hosts do not count as equal. The
// host must be identical: "a.example" does not match "b.a.example".
bool sameHost(const platform::NSURL* a, const platform::NSURL* b) {
  return a && b && a->host() && b->host() && *a->host() == *b->host();
}

}  // namespace

QKPreviewOnlineUsingUIKitViewController::~QKPreviewOnlineUsingUIKitViewController() {
  // The web view may be held elsewhere through webView(), so its callbacks are cut off here. The
  // field is read directly, because the accessor would create a web view during destruction.
  if (webView_) webView_->setDelegate({});
}

const std::shared_ptr<platform::UIWebView>& QKPreviewOnlineUsingUIKitViewController::webView() {
  if (!webView_) {
    webView_ = std::make_shared<platform::UIWebView>();
    // The delegate is the estimator, not this screen, so the first webView() call also creates
    // progress(). Setting the screen here instead would stop the progress reports.
    webView_->setDelegate(std::static_pointer_cast<platform::UIWebViewDelegate>(progress()));
  }
  return webView_;
}

const std::shared_ptr<platform::WebViewProgress>& QKPreviewOnlineUsingUIKitViewController::progress() {
  if (!progress_) {
    progress_ = std::make_shared<platform::WebViewProgress>();
    auto self = sharedAs<QKPreviewOnlineUsingUIKitViewController>();
    // The screen takes two roles: the proxy delegate receives the forwarded web view callbacks,
    // the progress delegate receives the values. sharedAs needs an owning shared_ptr, so the
    // accessors must not be called from a constructor.
    progress_->setWebViewProxyDelegate(std::static_pointer_cast<platform::UIWebViewDelegate>(self));
    progress_->setProgressDelegate(std::static_pointer_cast<platform::WebViewProgressDelegate>(self));
  }
  return progress_;
}

const std::shared_ptr<platform::WebViewProgressView>& QKPreviewOnlineUsingUIKitViewController::progressView() {
  if (!progressView_) progressView_ = QKPreviewWebProgressBar::make();
  return progressView_;
}

void QKPreviewOnlineUsingUIKitViewController::prepare() {
  QKBasePreviewViewController::prepare();
  setTitle(QKPreviewHelper::previewFileNameWithPreviewRequest(previewRequest()).value_or(""));
  contentView()->addSubview(webView());
  // The bar goes into the outer view, over the content view, and placeSubViews therefore positions
  // it by the content view's frame.
  view()->addSubview(progressView());
  _reloadURL();
}

void QKPreviewOnlineUsingUIKitViewController::placeSubViews() {
  const platform::CGRect content = contentView()->frame();
  // Bounds for the child, frame for the sibling: with content at (0, 64) sized 375 by 603, the
  // page gets (0, 0, 375, 603) inside it, while the bar starts at (0, 64) with width 375.
  webView()->setFrame(contentView()->bounds());
  progressView()->setFrame({content.origin, {content.size.width, QKPreviewWebProgressBar::kHeight}});
}

void QKPreviewOnlineUsingUIKitViewController::viewDidLayoutSubviews() {
  QKBasePreviewViewController::viewDidLayoutSubviews();
  placeSubViews();
}

void QKPreviewOnlineUsingUIKitViewController::didReloadData() {
  // Tests the field, not the accessor, so a reload before prepare does nothing instead of creating
  // a web view.
  if (webView_) _reloadURL();
}

void QKPreviewOnlineUsingUIKitViewController::_reloadURL() {
  if (!previewRequest()) return;
  showLoadingView();
  if (!QKUtil::connectedToNetwork()) return showNoNetworkView();
  auto request = QKPreviewHelper::onlinePreviewRequestWithPreviewRequest(*userFacade(), previewRequest());
  // Must be set before loadRequest, as the navigation callback compares against it. Without a
  // request it becomes null, and then no host matches.
  shownURL_ = request ? request->URL() : nullptr;
  webView()->loadRequest(request);
}

bool QKPreviewOnlineUsingUIKitViewController::webView(platform::UIWebView&, const platform::NSURLRequest& request,
                                                      platform::UIWebViewNavigationType) {
  const auto& url = request.URL();
  switch (QKPreviewWebNavigation::kindOfURL(url.get())) {
    case QKPreviewWebNavigation::Kind::Outside:
      QKPreviewWebNavigation::askToOpenOutside(url, sharedAs<platform::UIViewController>());
      return false;
    case QKPreviewWebNavigation::Kind::Refused:
      return false;
    case QKPreviewWebNavigation::Kind::InPage:
      break;
  }
  // Cookies are stored before the approval is returned, so the request about to leave can carry
  // them. A page on another host still loads, but nothing is stored for it.
  if (sameHost(url.get(), shownURL_.get())) QKPreviewWebCookies::storeSharedCookiesForURL(userSession(), *url);
  return true;
}

void QKPreviewOnlineUsingUIKitViewController::webViewDidFinishLoad(platform::UIWebView&) { hideEmptyView(); }

void QKPreviewOnlineUsingUIKitViewController::webView(platform::UIWebView&, const platform::Error& error) {
  // Only the docs editing mode shows the error's own text; other modes, or no request at all, get
  // the general failed view.
  if (previewRequest() && previewRequest()->previewMode == QKPreviewRequest::kDocsEditingMode)
    return showOnlineEditFailedView(error.message);
  showPreviewFailedView();
}

void QKPreviewOnlineUsingUIKitViewController::webViewProgress(platform::WebViewProgress&, float value) {
  // The accessor makes the bar if needed, so the dereference is valid even when progress arrives
  // before prepare.
  QKPreviewWebProgressBar::follow(*progressView(), value);
}

// Clears the state view that _reloadURL put up, so the page stays visible after an error. A lost
// connection still shows the no-network view, because _reloadURL is inherited as it is.
void QKPreviewThreeDViewController::webView(platform::UIWebView&, const platform::Error&) { hideEmptyView(); }
