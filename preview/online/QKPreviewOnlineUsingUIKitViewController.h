#pragma once

#include <memory>

#include "platform/web/UIWebView.h"
#include "platform/web/WebViewProgress.h"
#include "platform/web/WebViewProgressView.h"
#include "preview/QKBasePreviewViewController.h"

class QKPreviewOnlineUsingUIKitViewControllerProtocol : public virtual QKPreviewScreenProtocol {
  QK_PROTOCOL_NAME(QKPreviewOnlineUsingUIKitViewControllerProtocol)
};

class QKPreviewThreeDViewControllerProtocol : public virtual QKPreviewScreenProtocol {
  QK_PROTOCOL_NAME(QKPreviewThreeDViewControllerProtocol)
};

// The online preview page of a file on the older web view, which the
// progress estimator stands before: the request is made at once by the
// preview helper; each approved load of the shown host stores the
// session's cookies for it (its session origins only). A failed load
// shows the preview failed state, or in mode 3 the editing failed state.
// Main thread only.
class QKPreviewOnlineUsingUIKitViewController : public QKBasePreviewViewController,
                                                public platform::UIWebViewDelegate,
                                                public platform::WebViewProgressDelegate,
                                                public virtual QKPreviewOnlineUsingUIKitViewControllerProtocol {
  QK_OBJECT(QKPreviewOnlineUsingUIKitViewController)

 public:
  ~QKPreviewOnlineUsingUIKitViewController() override;
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override {
    QKBasePreviewViewController::setPreviewRequest(std::move(request));
  }

  // Made on first use.
  const std::shared_ptr<platform::UIWebView>& webView();
  const std::shared_ptr<platform::WebViewProgress>& progress();
  const std::shared_ptr<platform::WebViewProgressView>& progressView();
  const std::shared_ptr<platform::NSURL>& shownURL() const { return shownURL_; }

  void prepare() override;
  void placeSubViews() override;
  void viewDidLayoutSubviews() override;
  bool shouldTapToggleMenu() override { return false; }
  void didReloadData() override;
  void _reloadURL();

  bool webView(platform::UIWebView& view, const platform::NSURLRequest& request,
               platform::UIWebViewNavigationType type) override;
  void webViewDidFinishLoad(platform::UIWebView& view) override;
  void webView(platform::UIWebView& view, const platform::Error& error) override;
  void webViewProgress(platform::WebViewProgress& progress, float value) override;

 protected:
  std::shared_ptr<platform::UIView> attechedContainerView() override { return contentView(); }

 private:
  std::shared_ptr<platform::UIWebView> webView_;
  std::shared_ptr<platform::WebViewProgress> progress_;
  std::shared_ptr<platform::WebViewProgressView> progressView_;
  std::shared_ptr<platform::NSURL> shownURL_;

 public:
  explicit QKPreviewOnlineUsingUIKitViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKBasePreviewViewController(context) {}
};

// The same page registered as the 3D viewer; a failed load leaves what
// the page shows, without a failure state.
class QKPreviewThreeDViewController : public QKPreviewOnlineUsingUIKitViewController,
                                      public virtual QKPreviewThreeDViewControllerProtocol {
  QK_OBJECT(QKPreviewThreeDViewController)

 public:
  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override {
    QKPreviewOnlineUsingUIKitViewController::setPreviewRequest(std::move(request));
  }
  using QKPreviewOnlineUsingUIKitViewController::webView;
  void webView(platform::UIWebView& view, const platform::Error& error) override;

 public:
  explicit QKPreviewThreeDViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPreviewOnlineUsingUIKitViewController(context) {}
};
