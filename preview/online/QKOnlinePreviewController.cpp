/*
 * Loads one server entry into a web view: viewDidLoad builds the views first, then loadPreviewUrl
 * picks an address from the file extension and preview type, wraps it in a session request,
 * installs cookies for that request's URL and starts the load. loadPreviewUrl does nothing without
 * a web view, so this order matters. Load progress returns through an observer and drives the bar,
 * navigation choices are handed to QKPreviewWebNavigation, and failures become toasts.
 */
#include "preview/online/QKOnlinePreviewController.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/graphics/UIColor.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIScreen.h"
#include "preview/QKPreviewHelper.h"
#include "preview/online/QKPreviewWebCookies.h"
#include "preview/online/QKPreviewWebNavigation.h"
#include "preview/online/QKPreviewWebProgressBar.h"
#include "server/api/QKNetWork.h"
#include "ui/screens/QKHUDHelper.h"

QK_CLASS(QKOnlinePreviewController, QKBaseBackViewController);

QKOnlinePreviewController::QKOnlinePreviewController(std::shared_ptr<const QKUserContext> context,
                                                     std::string filename,
                                                     std::string urlString,
                                                     std::string previewType)
    : QKUserContextClient(std::move(context)) {
  // The three strings must be in place before the view loads, as viewDidLoad reads them once for
  // the title and the address; a later initWithFileName changes the fields but not the loaded
  // page.
  initWithFileName(std::move(filename), std::move(urlString), std::move(previewType));
}

void QKOnlinePreviewController::initWithFileName(std::string filename, std::string urlString,
                                                 std::string previewType) {
  filename_ = std::move(filename);
  previewUrlString_ = std::move(urlString);
  previewType_ = std::move(previewType);
}

QKOnlinePreviewController::~QKOnlinePreviewController() {
  // webView_ is null when the view was never loaded. The web view is shared through webView() and
  // may outlive this screen, so its observers and its load are ended here.
  if (webView_) {
    webView_->removeAllEstimatedProgressObservers();
    webView_->stopLoading();
  }
}

void QKOnlinePreviewController::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  navigationItem()->setTitle(filename_);
  setupSubviews();
  loadPreviewUrl();
}

void QKOnlinePreviewController::setupSubviews() {
  platform::WKWebViewConfiguration configuration;
  configuration.userContentController = std::make_shared<platform::WKUserContentController>();
  configuration.preferences.minimumFontSize = 10;
  configuration.preferences.javaScriptEnabled = true;
  configuration.preferences.javaScriptCanOpenWindowsAutomatically = true;
  // An ephemeral web view does not start with cookies kept from earlier pages, which is why
  // loadPreviewUrl installs the session's cookies before it loads.
  configuration.ephemeral = true;
  webView_ = std::make_shared<platform::WKWebView>(platform::CGRect{}, configuration);
  // sharedAs needs the screen to be owned by a shared_ptr already, so this setup runs from
  // viewDidLoad and cannot move into the constructor.
  auto self = sharedAs<QKOnlinePreviewController>();
  webView_->setNavigationDelegate(std::static_pointer_cast<platform::WKNavigationDelegate>(self));
  webView_->setUIDelegate(std::static_pointer_cast<platform::WKUIDelegate>(self));
  webView_->setBackgroundColor(platform::UIColor::whiteColor());
  webView_->setAllowsBackForwardNavigationGestures(false);
  webView_->scrollView()->setContentInset({});
  webView_->scrollView()->setBounces(false);
  // The screen owns the web view and the web view keeps this observer, so a strong capture would
  // form a cycle and the destructor would not run.
  std::weak_ptr<QKOnlinePreviewController> weak = self;
  webView_->addEstimatedProgressObserver([weak](double progress) {
    if (auto screen = weak.lock()) screen->progressViewDidChangeProgress(progress);
  });
  progressView_ = QKPreviewWebProgressBar::make();
  view()->addSubview(webView_);
  view()->addSubview(progressView_);
  // The web view was made with an empty rectangle; this call gives it and the bar their first
  // frames.
  viewDidLayoutSubviews();
}

void QKOnlinePreviewController::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  // A layout pass can come before setupSubviews. One check covers both views, because the bar is
  // made in the same method before that method asks for layout.
  if (!webView_) return;
  const platform::CGRect area = view()->bounds();
  webView_->setFrame(area);
  // The bar lies over the top edge of the page, and is visible there because it was added to the
  // view after the web view.
  progressView_->setFrame({area.origin, {area.size.width, QKPreviewWebProgressBar::kHeight}});
}

void QKOnlinePreviewController::setupCookiesForUserContentController(const platform::NSURL& shown) {
  if (webView_) QKPreviewWebCookies::installInWebView(userSession(), *webView_, shown);
}

// Gives the lower-case extension without its dot: "Plan.DWG" yields ".DWG", then "DWG", then
// "dwg". "a.tar.gz" yields "gz", while "README" and ".profile" yield an empty string, which the
// type checks then receive.
std::string QKOnlinePreviewController::extension() const {
  std::string ext = std::filesystem::path(filename_).extension().string();
  if (!ext.empty()) ext.erase(0, 1);
  // The unsigned char parameter matters: tolower is undefined for negative values, which bytes of
  // a UTF-8 name can be where char is signed.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext;
}

bool QKOnlinePreviewController::isCADFile() const { return QKPreviewHelper::isSupportedCADType(extension()); }
bool QKOnlinePreviewController::isImageFile() const {
  return QKPreviewHelper::isSupportedImageTypeForOnlinePreview(extension());
}
bool QKOnlinePreviewController::isVideoFile() const {
  return QKPreviewHelper::isSupportedVideoTypeForOnlinePreview(extension());
}
bool QKOnlinePreviewController::isAudioFile() const {
  return QKPreviewHelper::isSupportedAudioTypeForOnlinePreview(extension());
}

// The CAD test comes first, so a CAD file gets the CAD viewer address whatever its preview type.
// Next, type "stream" gets the stream viewer address, unless the file is an image, video or audio,
// which the web view opens directly. Anything else keeps the reported address: with type "stream"
// a text document goes through the viewer, with another type it does not.
std::string QKOnlinePreviewController::previewAddress() const {
  if (isCADFile()) return QKNetWork::previewStreamJsForCADFile(previewUrlString_);
  if (!isImageFile() && !isVideoFile() && !isAudioFile() && previewViaStream())
    return QKNetWork::previewStreamJs(previewUrlString_);
  return previewUrlString_;
}

void QKOnlinePreviewController::loadPreviewUrl() {
  if (!webView_) return;
  auto request = QKPreviewHelper::sessionRequestWithURL(userSession(), platform::NSURL::URLWithString(previewAddress()));
  if (!request) return;
  // Cookies follow the URL of the finished request, not the raw preview string, since
  // previewAddress may have changed it. They go in before loadRequest so that the first request
  // can use them.
  setupCookiesForUserContentController(*request->URL());
  webView_->loadRequest(request);
}

void QKOnlinePreviewController::progressViewDidChangeProgress(double progress) {
  if (progressView_) QKPreviewWebProgressBar::follow(*progressView_, progress);
}

void QKOnlinePreviewController::webViewDecidePolicyForNavigationAction(
    platform::WKWebView&, const platform::WKNavigationAction& action,
    std::function<void(platform::WKNavigationActionPolicy)> decide) {
  // WebKit requires the decision handler to be called exactly once for each action; the policy is
  // computed synchronously, so this single call meets that on every path.
  decide(QKPreviewWebNavigation::policyForAction(action, sharedAs<platform::UIViewController>()));
}

void QKOnlinePreviewController::webViewDidStartProvisionalNavigation(platform::WKWebView&) {
  // Runs for each new main navigation, links followed inside the page included, so the bar is
  // visible again for every load.
  if (progressView_) progressView_->setHidden(false);
}

// This failure comes before any content has arrived, such as an unreachable host;
// webViewDidFailNavigation covers a load that breaks after the page began to arrive.
void QKOnlinePreviewController::webViewDidFailProvisionalNavigation(platform::WKWebView&,
                                                                     const platform::Error& error) {
  QKHUDHelper::showToastWithMessage(error.message, view());
}

void QKOnlinePreviewController::webViewDidFailNavigation(platform::WKWebView&, const platform::Error& error) {
  QKHUDHelper::showToastWithMessage(error.message, view());
}
