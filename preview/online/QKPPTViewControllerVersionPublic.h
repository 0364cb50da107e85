/*
 * Declares a slide preview screen and the small protocol through which a caller hands it a file
 * without knowing the class. The caller sets the model, then shows the screen; loading the view
 * creates the web view, tap recognizer and spinner, which are null until then. The screen is
 * itself the delegate of the web view and of the recognizer, so their callbacks arrive on it
 * directly.
 */
#pragma once

#include <memory>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/ui/UIGestureRecognizer.h"
#include "platform/ui/UIProgressView.h"
#include "platform/ui/UITapGestureRecognizer.h"
#include "platform/web/UIWebView.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseBackViewController.h"

// A forward declaration is enough, since the header only holds and passes shared pointers to the
// model.
class QKFileListModel;

class QKPPTViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKPPTViewControllerProtocol)

 public:
  // Call this before the view loads; a later call replaces the stored model but does not load the
  // page again.
  virtual void setFileModel(std::shared_ptr<QKFileListModel> file) = 0;
};

// The server's document preview of a slide file, in landscape only, on a
// black page; a tap shows or hides the navigation bar, a spinner turns
// while the page loads. The page gets the session's cookie header only on
// a session origin. Main thread only.
class QKPPTViewControllerVersionPublic : public QKBaseBackViewController,
                                         public platform::UIGestureRecognizerDelegate,
                                         public platform::UIWebViewDelegate,
                                         public virtual QKPPTViewControllerProtocol,
                                         public virtual QKUserContextClient {
  QK_OBJECT(QKPPTViewControllerVersionPublic)

 public:
  const std::shared_ptr<QKFileListModel>& fileModel() const { return fileModel_; }
  void setFileModel(std::shared_ptr<QKFileListModel> file) override { fileModel_ = std::move(file); }
  const std::shared_ptr<platform::UIWebView>& pptWebView() const { return pptWebView_; }
  const std::shared_ptr<platform::UITapGestureRecognizer>& tapGesture() const { return tapGesture_; }
  const std::shared_ptr<platform::UIActivityIndicatorView>& indicatorView() const { return indicatorView_; }

  // Works together with the landscape mask: the screen may turn between the two landscape sides
  // but not to portrait.
  bool shouldAutorotate() const override { return true; }
  platform::UIInterfaceOrientationMask supportedInterfaceOrientations() const override;
  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void showNav();
  void naviPopBack() override;
  // True for every pair, so the tap that toggles the bar can fire beside the web view's own scroll
  // and tap gestures.
  bool gestureRecognizerShouldRecognizeSimultaneouslyWithGestureRecognizer(platform::UIGestureRecognizer&,
                                                                           platform::UIGestureRecognizer&) override {
    return true;
  }
  // Two overloads share the name webView: this one returns whether a request may load, the one
  // taking an Error reports a failed load.
  bool webView(platform::UIWebView& view, const platform::NSURLRequest& request,
               platform::UIWebViewNavigationType type) override;
  void webViewDidStartLoad(platform::UIWebView& view) override;
  void webViewDidFinishLoad(platform::UIWebView& view) override;
  void webView(platform::UIWebView& view, const platform::Error& error) override;

 private:
  // Shared with the caller and possibly null; the screen then opens with an empty title and no
  // page.
  std::shared_ptr<QKFileListModel> fileModel_;
  std::shared_ptr<platform::UIWebView> pptWebView_;
  std::shared_ptr<platform::UITapGestureRecognizer> tapGesture_;
  std::shared_ptr<platform::UIActivityIndicatorView> indicatorView_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
