/*
 * Builds a slide page in one pass of viewDidLoad: it makes the web view, hides the navigation bar,
 * turns the file model into a preview address, adds the session cookie and starts the load, then
 * attaches the tap and the spinner. Afterwards the web view's callbacks filter navigation and run
 * the spinner, while taps toggle the bar. The file model must be set before the view loads, as it
 * is read only there.
 */
#include "preview/online/QKPPTViewControllerVersionPublic.h"

#include <filesystem>

#include "files/model/QKFileListModel.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/graphics/UIColor.h"
#include "platform/runtime/ClassBuilder.h"
#include "platform/ui/UINavigationItem.h"
#include "platform/ui/UIDevice.h"
#include "platform/ui/UINavigationController.h"
#include "platform/ui/UIScreen.h"
#include "preview/online/QKPreviewWebNavigation.h"
#include "server/api/QKNetWork.h"
#include "transport/QKShareCookie.h"

QK_PROTOCOL(QKPPTViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKPPTViewControllerVersionPublic, QKBaseBackViewController, QKPPTViewControllerProtocol);

platform::UIInterfaceOrientationMask QKPPTViewControllerVersionPublic::supportedInterfaceOrientations() const {
  return platform::UIInterfaceOrientationMaskLandscape;
}

void QKPPTViewControllerVersionPublic::viewDidLoad() {
  QKBaseBackViewController::viewDidLoad();
  (void)platform::UIDevice::currentDevice().setValue(platform::Value(int64_t{4}), "orientation");
  const auto& file = fileModel_;
  // fileName may hold a whole path, and only its last part is shown: "/docs/q3/plan.pptx" gives
  // the title "plan.pptx". Without a file or a name the title is empty.
  navigationItem()->setTitle(
      file ? std::filesystem::path(file->fileName.value_or("")).filename().string() : std::string());
  pptWebView_ = std::make_shared<platform::UIWebView>(view()->bounds());
  pptWebView_->setBackgroundColor(platform::UIColor::blackColor());
  view()->addSubview(pptWebView_);
  // Hidden at once, without animation, so the page starts full screen; showNav brings the bar
  // back.
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  if (file) {
    // Absent optional fields become empty strings, so the address is still built from an
    // incomplete model. The path here is the full fileName, not the shortened title.
    QKPreviewImageParts parts{.path = file->fileName.value_or(""),
                              .pathType = file->pathType.value_or(""),
                              .from = file->from,
                              .prefixNeid = file->prefix_neid.value_or(""),
                              .neid = file->neid.value_or(""),
                              .hash = file->filehash.value_or(""),
                              .rev = file->fileVersion.value_or(""),
                              .width = "doc"};
    // The public edition has no such address yet: then nothing loads.
    if (auto url = platform::NSURL::URLWithString(userFacade()->previewImageAddress(parts))) {
      auto request = platform::NSURLRequest::requestWithURL(url);
      // The cookie text is worked out for this exact URL. An empty result means there is none to
      // send, and the header is then left out rather than sent empty.
      const std::string cookie =
          QKShareCookie::shareCookieStringForURL(&userSession(), url.get());
      if (!cookie.empty()) (void)request->setValue(cookie, "Cookie");
      pptWebView_->loadRequest(request);
    }
  }
  // The screen owns the recognizer and the recognizer owns this block, so a strong capture would
  // keep all of them alive for good.
  std::weak_ptr<QKPPTViewControllerVersionPublic> weak = sharedAs<QKPPTViewControllerVersionPublic>();
  tapGesture_ = std::make_shared<platform::UITapGestureRecognizer>([weak](platform::UIGestureRecognizer&) {
    if (auto self = weak.lock()) self->showNav();
  });
  // As delegate, the screen lets this tap be recognized together with the web view's own gestures,
  // which could otherwise keep it from firing.
  tapGesture_->setDelegate(std::static_pointer_cast<platform::UIGestureRecognizerDelegate>(sharedAs<QKPPTViewControllerVersionPublic>()));
  pptWebView_->addGestureRecognizer(tapGesture_);
  indicatorView_ = std::make_shared<platform::UIActivityIndicatorView>(platform::UIScreen::mainScreen().bounds());
  pptWebView_->addSubview(indicatorView_);
  pptWebView_->setDelegate(std::static_pointer_cast<platform::UIWebViewDelegate>(sharedAs<QKPPTViewControllerVersionPublic>()));
}

void QKPPTViewControllerVersionPublic::viewDidLayoutSubviews() {
  QKBaseBackViewController::viewDidLayoutSubviews();
  // The frame set in viewDidLoad can predate the turn to landscape, so the page is fitted to the
  // view again on each layout.
  if (pptWebView_) pptWebView_->setFrame(view()->bounds());
}

void QKPPTViewControllerVersionPublic::showNav() {
  if (auto navigation = navigationController())
    navigation->setNavigationBarHidden(!navigation->isNavigationBarHidden(), true);
}

// The bar is hidden first, whatever state the taps left it in, because navigationController() can
// be null once the screen has been popped.
void QKPPTViewControllerVersionPublic::naviPopBack() {
  if (auto navigation = navigationController()) navigation->setNavigationBarHidden(true);
  QKBaseBackViewController::naviPopBack();
}

// The return value decides whether the web view goes on with the request. An outside address is
// offered to the user and still returns false, so it does not replace the slides; a refused one is
// dropped silently.
bool QKPPTViewControllerVersionPublic::webView(platform::UIWebView&, const platform::NSURLRequest& request,
                                               platform::UIWebViewNavigationType) {
  const auto& url = request.URL();
  switch (QKPreviewWebNavigation::kindOfURL(url.get())) {
    case QKPreviewWebNavigation::Kind::Outside:
      QKPreviewWebNavigation::askToOpenOutside(url, sharedAs<platform::UIViewController>());
      return false;
    case QKPreviewWebNavigation::Kind::Refused:
      return false;
    case QKPreviewWebNavigation::Kind::InPage:
      return true;
  }
  // Reached only for a value that none of the cases names, which is refused as well.
  return false;
}

void QKPPTViewControllerVersionPublic::webViewDidStartLoad(platform::UIWebView&) {
  if (indicatorView_) indicatorView_->startAnimating();
}

// Starts are not counted: a page with frames can report several starts and finishes, and the first
// finish already stops the spinner.
void QKPPTViewControllerVersionPublic::webViewDidFinishLoad(platform::UIWebView&) {
  if (indicatorView_) indicatorView_->stopAnimating();
}

// A failed load sends no finish callback, so the spinner has to be stopped here too or it would
// keep turning.
void QKPPTViewControllerVersionPublic::webView(platform::UIWebView&, const platform::Error&) {
  if (indicatorView_) indicatorView_->stopAnimating();
}
