/*
 * Takes a preview request to a page shown in a web view. prepare() builds the views and calls
 * _reloadURL(), which asks the router for an address; routerAnswered() then shows a failure,
 * schedules another _reloadURL() or hands the address to loadShownRequest(). From there the web
 * view's delegate callbacks end the loading state. convertingTries_ counts across these rounds, so
 * the code that starts a fresh round resets it, not _reloadURL() itself.
 */
#include "preview/online/QKPreviewOnlineViewController.h"

#include <chrono>

#include "app/config/QKUtilNetworkLanguage.h"
#include "files/model/QKFileIconHelper.h"
#include "files/model/QKFileListModel.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/graphics/UIColor.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UIPanGestureRecognizer.h"
#include "platform/ui/UIScreen.h"
#include "preview/QKPreviewHelper.h"
#include "preview/QKPreviewRequest.h"
#include "preview/online/QKPreviewWebCookies.h"
#include "preview/online/QKPreviewWebNavigation.h"
#include "preview/online/QKPreviewWebProgressBar.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKPreviewOnlineViewController, QKBasePreviewViewController, QKPreviewOnlineViewControllerProtocol)
    .method("initWithParams:", &QKPreviewOnlineViewController::initWithParams)
    .method("setEditingMode:", &QKPreviewOnlineViewController::setEditingMode);
QK_CLASS(QKPreviewOnlineViewControllerVersionPublic, QKPreviewOnlineViewController);
QK_CLASS(QKPreviewOnlineViewControllerVersionPrivate, QKPreviewOnlineViewController);

namespace {

// Judged by the request's mode alone. editingMode_ is a separate flag that routerAnswered() uses
// to choose the failure state, so the two can differ.
bool isEditing(const std::shared_ptr<QKPreviewRequest>& request) {
  return request && (request->previewMode == QKPreviewRequest::kDocsEditingMode ||
                     request->previewMode == QKPreviewRequest::kWpsEditingMode);
}

std::string text(const std::optional<std::string>& value) { return value.value_or(""); }

// One value for the whole process; nullopt means kConvertingRetrySeconds. It is read when a retry
// is scheduled, so a change does not move one already queued.
std::optional<double>& retryIntervalForTesting() {
  static std::optional<double> seconds;
  return seconds;
}

}  // namespace

void QKPreviewOnlineViewController::setConvertingRetryIntervalForTesting(std::optional<double> seconds) {
  retryIntervalForTesting() = seconds;
}

QKPreviewOnlineViewController::~QKPreviewOnlineViewController() {
  // Tests the member, because webView() would build a web view here for a screen that never had
  // one.
  if (webView_) {
    webView_->removeAllEstimatedProgressObservers();
    webView_->stopLoading();
  }
}

const std::shared_ptr<platform::WKWebView>& QKPreviewOnlineViewController::webView() {
  if (webView_) return webView_;
  platform::WKWebViewConfiguration configuration;
  configuration.userContentController = std::make_shared<platform::WKUserContentController>();
  configuration.preferences.minimumFontSize = 10;
  configuration.preferences.javaScriptEnabled = true;
  configuration.preferences.javaScriptCanOpenWindowsAutomatically = true;
  configuration.ephemeral = true;
  webView_ = std::make_shared<platform::WKWebView>(platform::CGRect{}, configuration);
  auto self = sharedAs<QKPreviewOnlineViewController>();
  webView_->setNavigationDelegate(std::static_pointer_cast<platform::WKNavigationDelegate>(self));
  webView_->setUIDelegate(std::static_pointer_cast<platform::WKUIDelegate>(self));
  webView_->setBackgroundColor(platform::UIColor::whiteColor());
  // Its edges are the content view's, which grows when the bars hide.
  webView_->setAutoresizingMask(platform::UIViewAutoresizingFlexibleWidth | platform::UIViewAutoresizingFlexibleHeight);
  webView_->setAllowsBackForwardNavigationGestures(false);
  webView_->scrollView()->setDelegate(std::static_pointer_cast<platform::UIScrollViewDelegate>(self));
  webView_->scrollView()->setContentInset({});
  webView_->scrollView()->setBounces(false);
  // The screen owns the web view and the web view holds this observer. A strong capture would
  // close that cycle, and the destructor would never run.
  std::weak_ptr<QKPreviewOnlineViewController> weak = self;
  progressObserver_ = webView_->addEstimatedProgressObserver([weak](double progress) {
    if (auto screen = weak.lock()) screen->progressViewDidChangeProgress(progress);
  });
  return webView_;
}

const std::shared_ptr<platform::WebViewProgressView>& QKPreviewOnlineViewController::progressView() {
  if (!progressView_) progressView_ = QKPreviewWebProgressBar::make();
  return progressView_;
}

void QKPreviewOnlineViewController::prepare() {
  QKBasePreviewViewController::prepare();
  setTitle(QKPreviewHelper::previewFileNameWithPreviewRequest(previewRequest()).value_or(""));
  contentView()->addSubview(webView());
  // The bar is a sibling of the content view, not its child, so it is placed in the coordinates of
  // view().
  view()->addSubview(progressView());
  // Comes last because with no request or no network it changes the state at once, and the views
  // must be in place by then.
  _reloadURL();
}

void QKPreviewOnlineViewController::placeSubViews() {
  QKBasePreviewViewController::placeSubViews();
  const platform::CGRect content = contentView()->frame();
  // Bounds for the child, frame origin for the sibling bar: a content frame of (0, 64, 400, 700)
  // gives a web view of 400 by 700 at the content view's own origin and a bar at (0, 64), 400
  // wide.
  webView()->setFrame(contentView()->bounds());
  progressView()->setFrame({content.origin, {content.size.width, QKPreviewWebProgressBar::kHeight}});
}

void QKPreviewOnlineViewController::viewDidLayoutSubviews() {
  QKBasePreviewViewController::viewDidLayoutSubviews();
  placeSubViews();
}

void QKPreviewOnlineViewController::didReloadData() {
  if (!webView_) return;
  platform::WKWebView::cleanCache();
  // A reload asked for from outside gets the full number of tries again, whatever earlier rounds
  // used up.
  convertingTries_ = 0;
  _reloadURL();
}

void QKPreviewOnlineViewController::didPreviewReload() { didReloadData(); }

// Also the target of the conversion retry, so it must leave convertingTries_ alone: a reset here
// would make the limit unreachable.
void QKPreviewOnlineViewController::_reloadURL() {
  const auto& request = previewRequest();
  // Tested before the network, so a missing request ends in the empty state even when offline.
  if (!request) return showEmptyViewCanReload(false);
  if (!QKUtil::connectedToNetwork()) return showNoNetworkView();
  showPreviewLoadingView();
  std::weak_ptr<QKPreviewOnlineViewController> weak = sharedAs<QKPreviewOnlineViewController>();
  QKPreviewHelper::routerOnlinePreviewRequestWithPreviewRequest(
      *userFacade(), request, [weak](bool converting, const std::shared_ptr<platform::NSURLRequest>& url,
                      const std::optional<std::string>&, const std::shared_ptr<ErrorInfo>& error) {
        if (auto self = weak.lock()) self->routerAnswered(converting, url, error);
      });
}

// The order of the tests is the precedence: an error wins over converting, and converting over an
// address. With none of the three the screen ends empty.
void QKPreviewOnlineViewController::routerAnswered(bool converting,
                                                   const std::shared_ptr<platform::NSURLRequest>& request,
                                                   const std::shared_ptr<ErrorInfo>& error) {
  if (error) {
    setBottomBarDisable(true);
    // While editing, the failure state carries the message itself; otherwise the message goes into
    // a toast, since the preview failed state is given no text.
    if (editingMode_) return showOnlineEditFailedView(error->message);
    QKHUDHelper::showToastWithMessage(error->message, view());
    return showPreviewFailedView();
  }
  if (converting) {
    // The server converts the file: ask again, a bounded number of times,
    // and only while the screen is shown in its navigation.
    if (++convertingTries_ >= kConvertingTriesLimit) return showPreviewFailedView();
    // Reached for answers 1 to 23, as the 24th has failed above: 24 asks with 23 waits of 5
    // seconds, about 115 seconds plus the time the answers take.
    std::weak_ptr<QKPreviewOnlineViewController> weak = sharedAs<QKPreviewOnlineViewController>();
    platform::DispatchQueue::main().after(
        std::chrono::duration_cast<platform::Clock::duration>(
            std::chrono::duration<double>(retryIntervalForTesting().value_or(kConvertingRetrySeconds))),
        [weak] {
          auto self = weak.lock();
          // The weak pointer covers a destroyed screen; the parent test covers one that was popped
          // but is still held by someone. In both cases the chain of asks simply ends.
          if (self && self->parentViewController()) self->_reloadURL();
        });
    return;
  }
  convertingTries_ = 0;
  if (request) return loadShownRequest(request);
  showEmptyViewCanReload(false);
}

void QKPreviewOnlineViewController::loadShownRequest(const std::shared_ptr<platform::NSURLRequest>& request) {
  shownURL_ = request ? request->URL() : nullptr;
  // Must come before loadRequest(), or the first request for the page would leave without the
  // session.
  if (shownURL_) QKPreviewWebCookies::installInWebView(userSession(), *webView(), *shownURL_);
  webView()->loadRequest(request);
}

void QKPreviewOnlineViewController::progressViewDidChangeProgress(double progress) {
  QKPreviewWebProgressBar::follow(*progressView(), progress);
}

// An empty dictionary stands for no record: no request, a CAD drawing or an editing mode.
// Otherwise all eight keys are present, and a missing value becomes an empty string instead of a
// missing key.
platform::Dictionary QKPreviewOnlineViewController::previewFloatConfig() {
  const auto& request = previewRequest();
  const auto file = request ? request->fileModel : nullptr;
  if (!request || QKPreviewHelper::isOneTypeOfCADWithFileModel(file) || isEditing(request)) return {};
  platform::Dictionary config;
  config["name"] = title();
  config["icon"] = file ? QKFileIconHelper::localFileIconNameWithFileModel(file) + "_new" : std::string();
  config["neid"] = file ? text(file->neid) : std::string();
  config["path"] = file ? text(file->filePath) : std::string();
  config["path_type"] = file ? text(file->pathType) : std::string();
  config["hash"] = file ? text(file->filehash) : std::string();
  config["rev"] = file ? text(file->fileVersion) : std::string();
  config["nsid"] = file ? text(file->nsid.get()) : std::string();
  return config;
}

bool QKPreviewOnlineViewController::shouldHideDefaultAddButton() { return isEditing(previewRequest()); }

void QKPreviewOnlineViewController::webViewDecidePolicyForNavigationAction(
    platform::WKWebView&, const platform::WKNavigationAction& action,
    std::function<void(platform::WKNavigationActionPolicy)> decide) {
  decide(QKPreviewWebNavigation::policyForAction(action, sharedAs<platform::UIViewController>()));
}

void QKPreviewOnlineViewController::webViewDidStartProvisionalNavigation(platform::WKWebView&) {
  // The end of an earlier load left the bar hidden, so a link followed inside the page has to
  // bring it back.
  progressView()->setHidden(false);
}

// Ends the loading state that _reloadURL() began.
void QKPreviewOnlineViewController::webViewDidFinishNavigation(platform::WKWebView&) { hideEmptyView(); }

void QKPreviewOnlineViewController::webViewDidFailProvisionalNavigation(platform::WKWebView&, const platform::Error&) {
  showPreviewFailedView();
}

void QKPreviewOnlineViewController::webViewDidFailNavigation(platform::WKWebView&, const platform::Error&) {
  // Like the provisional failure above, this does not look at editingMode_: an editor page that
  // fails to load ends in the preview failed state.
  showPreviewFailedView();
}

void QKPreviewOnlineViewController::scrollViewDidScroll(platform::UIScrollView& scrollView) {
  // A fling is a finger's: the desktop's wheel and keys scroll the page
  // without a drag, and leave the bars where they are.
  if (!scrollView.isDragging()) return;
  const double velocity = scrollView.panGestureRecognizer()->velocityInView(&scrollView).y;
  // A finger moving up has a negative velocity and hides the bars. Both comparisons are strict, so
  // exactly 500 either way changes nothing.
  if (velocity < -kBarsFlingVelocity) {
    setMenuBarHidden(true, true);
  } else if (velocity > kBarsFlingVelocity) {
    setMenuBarHidden(false, true);
  }
}
