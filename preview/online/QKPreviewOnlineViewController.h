#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/web/WKWebView.h"
#include "platform/web/WebViewProgressView.h"
#include "preview/QKBasePreviewViewController.h"
#include "preview/QKPreviewFloatProtocol.h"
#include "preview/QKPreviewOnlineViewControllerProtocol.h"

namespace platform {
class NSURLRequest;
}  // namespace platform

// Shows a file through the page the server renders for it, or opens it in
// the server's online editor (modes 3 and 5): the router of the preview
// helper gives the address, the page gets the session's cookies for that
// host only, a thin bar follows the load and failures end in the preview
// failed (or, editing, the editing failed) state. While the server still
// converts the file it is asked again every 5 seconds, 24 times at most,
// and not after the screen has gone. A fast vertical fling hides or shows
// the bars. Main thread only.
class QKPreviewOnlineViewController : public QKBasePreviewViewController,
                                      public platform::WKNavigationDelegate,
                                      public platform::WKUIDelegate,
                                      public platform::UIScrollViewDelegate,
                                      public virtual QKPreviewFloatProtocol,
                                      public virtual QKPreviewOnlineViewControllerProtocol {
  QK_OBJECT(QKPreviewOnlineViewController)

 public:
  static constexpr double kConvertingRetrySeconds = 5;
  static constexpr int kConvertingTriesLimit = 24;
  static constexpr double kBarsFlingVelocity = 500;
  static constexpr const char* kDeletedKey = "File does not exist or has been deleted.";

  ~QKPreviewOnlineViewController() override;

  // Tests ask again sooner than the server's pace.
  static void setConvertingRetryIntervalForTesting(std::optional<double> seconds);

  void setPreviewRequest(std::shared_ptr<QKPreviewRequest> request) override {
    QKBasePreviewViewController::setPreviewRequest(std::move(request));
  }
  const std::shared_ptr<QKPreviewRequest>& previewRequest() const override {
    return QKBasePreviewViewController::previewRequest();
  }
  bool editingMode() const override { return editingMode_; }
  void setEditingMode(long mode) override { editingMode_ = mode != 0; }

  // Made on first use.
  const std::shared_ptr<platform::WKWebView>& webView();
  const std::shared_ptr<platform::WebViewProgressView>& progressView();
  bool hasWebView() const { return webView_ != nullptr; }
  // The address the router gave, whose host gets the cookies.
  const std::shared_ptr<platform::NSURL>& shownURL() const { return shownURL_; }
  int convertingTries() const { return convertingTries_; }

  void prepare() override;
  void placeSubViews() override;
  void viewDidLayoutSubviews() override;
  bool shouldTapToggleMenu() override { return false; }
  void didReloadData() override;
  void didPreviewReload() override;
  virtual void _reloadURL();
  // Each new load progress: shows the bar, and at exactly 1 hides and
  // empties it.
  void progressViewDidChangeProgress(double progress);

  platform::Dictionary previewFloatConfig() override;
  bool shouldHideDefaultAddButton() override;

  // Web view --------------------------------------------------------------
  void webViewDecidePolicyForNavigationAction(platform::WKWebView&, const platform::WKNavigationAction& action,
                                              std::function<void(platform::WKNavigationActionPolicy)> decide) override;
  void webViewDidStartProvisionalNavigation(platform::WKWebView&) override;
  void webViewDidFinishNavigation(platform::WKWebView&) override;
  void webViewDidFailProvisionalNavigation(platform::WKWebView&, const platform::Error&) override;
  void webViewDidFailNavigation(platform::WKWebView&, const platform::Error&) override;
  void scrollViewDidScroll(platform::UIScrollView& scrollView) override;

 protected:
  std::shared_ptr<platform::UIView> attechedContainerView() override { return contentView(); }
  // Gives the page the session for the request's host, then loads it.
  void loadShownRequest(const std::shared_ptr<platform::NSURLRequest>& request);

 private:
  void routerAnswered(bool converting, const std::shared_ptr<platform::NSURLRequest>& request,
                      const std::shared_ptr<ErrorInfo>& error);

  bool editingMode_ = false;
  int convertingTries_ = 0;
  uint64_t progressObserver_ = 0;
  std::shared_ptr<platform::WKWebView> webView_;
  std::shared_ptr<platform::WebViewProgressView> progressView_;
  std::shared_ptr<platform::NSURL> shownURL_;

 public:
  explicit QKPreviewOnlineViewController(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKBasePreviewViewController(context) {}
};

class QKPreviewOnlineViewControllerVersionPublic : public QKPreviewOnlineViewController {
  QK_OBJECT(QKPreviewOnlineViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }
  bool shouldSendPreviewLog() override { return true; }

 public:
  explicit QKPreviewOnlineViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPreviewOnlineViewController(context) {}
};

class QKPreviewOnlineViewControllerVersionPrivate : public QKPreviewOnlineViewController {
  QK_OBJECT(QKPreviewOnlineViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }
  bool shouldSendPreviewLog() override { return false; }

 public:
  explicit QKPreviewOnlineViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKPreviewOnlineViewController(context) {}
};
