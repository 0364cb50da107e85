#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/web/WKWebView.h"
#include "platform/web/WebViewProgressView.h"

class QKWebView;

// What the owner of a QKWebView hears; every call is optional.
class QKWebViewDelegate {
 public:
  virtual ~QKWebViewDelegate() = default;
  virtual void webViewDidTitleChanged(QKWebView&, const std::string& /*title*/) {}
  virtual void webViewDidNavigationToURL(QKWebView&, const std::shared_ptr<platform::NSURL>& /*url*/) {}
  virtual void webViewDidLoadingWithProgress(QKWebView&, double /*progress*/) {}
};

// Takes every engine call of its web view and hands it to the owner's
// delegates, answering itself where the owner set none: no new windows,
// alerts as toasts, confirms as a two-button alert, prompts with no text,
// telephone, message and mail addresses to the desktop.
class QKWebViewDelegateTarget : public platform::Object,
                                public platform::WKNavigationDelegate,
                                public platform::WKUIDelegate {
  QK_OBJECT(QKWebViewDelegateTarget)

 public:
  explicit QKWebViewDelegateTarget(const std::shared_ptr<QKWebView>& webView = nullptr) : webView_(webView) {}
  std::shared_ptr<QKWebView> webView() const { return webView_.lock(); }

  std::shared_ptr<platform::WKWebView> webViewCreateWebViewWithConfiguration(
      platform::WKWebView& webView, const platform::WKNavigationAction& action) override;
  void webViewRunJavaScriptAlertPanelWithMessage(platform::WKWebView& webView, const std::string& message,
                                                 std::function<void()> done) override;
  void webViewRunJavaScriptConfirmPanelWithMessage(platform::WKWebView& webView, const std::string& message,
                                                   std::function<void(bool)> done) override;
  void webViewRunJavaScriptTextInputPanelWithPrompt(
      platform::WKWebView& webView, const std::string& prompt,
      std::function<void(std::optional<std::string>)> done) override;
  void webViewDidClose(platform::WKWebView& webView) override;

  void webViewDecidePolicyForNavigationAction(
      platform::WKWebView& webView, const platform::WKNavigationAction& action,
      std::function<void(platform::WKNavigationActionPolicy)> decide) override;
  void webViewDecidePolicyForNavigationResponse(
      platform::WKWebView& webView, const platform::WKNavigationResponse& response,
      std::function<void(platform::WKNavigationResponsePolicy)> decide) override;
  void webViewDidReceiveServerTrustChallenge(platform::WKWebView& webView,
                                             const platform::WKServerTrustChallenge& challenge,
                                             std::function<void(platform::WKChallengeDisposition)> answer) override;
  void webViewDidStartProvisionalNavigation(platform::WKWebView& webView) override;
  void webViewDidReceiveServerRedirectForProvisionalNavigation(platform::WKWebView& webView) override;
  void webViewDidCommitNavigation(platform::WKWebView& webView) override;
  void webViewWebContentProcessDidTerminate(platform::WKWebView& webView) override;
  void webViewDidFinishNavigation(platform::WKWebView& webView) override;
  void webViewDidFailProvisionalNavigation(platform::WKWebView& webView, const platform::Error& error) override;
  void webViewDidFailNavigation(platform::WKWebView& webView, const platform::Error& error) override;

 private:
  std::weak_ptr<QKWebView> webView_;
};

// The web view of the web container: a context of its own (ephemeral:
// nothing on disk outlives it), a thin progress bar, title and progress
// callbacks, and cookies put straight into its own cookie store. The
// owner's delegates are held weakly. Main thread only.
class QKWebView : public platform::WKWebView {
  QK_OBJECT(QKWebView)

 public:
  using ConfigBlock = std::function<void(platform::WKWebViewConfiguration&)>;

  // The one way to make one; the block may change the configuration before
  // the view is made.
  static std::shared_ptr<QKWebView> initWithFrame(const platform::CGRect& frame,
                                                  const ConfigBlock& configUsingBlock = nullptr);
  QKWebView(const platform::CGRect& frame, platform::WKWebViewConfiguration configuration);
  ~QKWebView() override;

  std::shared_ptr<QKWebViewDelegate> qk_delegate() const { return delegate_.lock(); }
  void setQk_delegate(std::weak_ptr<QKWebViewDelegate> delegate) { delegate_ = std::move(delegate); }
  std::shared_ptr<platform::WKNavigationDelegate> qk_navigationDelegate() const { return navigationDelegate_.lock(); }
  void setQk_navigationDelegate(std::weak_ptr<platform::WKNavigationDelegate> delegate) {
    navigationDelegate_ = std::move(delegate);
  }
  std::shared_ptr<platform::WKUIDelegate> qk_UIDelegate() const { return uiDelegate_.lock(); }
  void setQk_UIDelegate(std::weak_ptr<platform::WKUIDelegate> delegate) { uiDelegate_ = std::move(delegate); }

  bool showProgress() const { return showProgress_; }
  void setShowProgress(bool show) { showProgress_ = show; }
  // Kept for the owner only; the view itself never reads it.
  bool debugMode() const { return debugMode_; }
  bool isDebugMode() const { return debugMode(); }
  void setDebugMode(bool debug) { debugMode_ = debug; }

  const std::shared_ptr<platform::WebViewProgressView>& progressView();
  const std::shared_ptr<QKWebViewDelegateTarget>& target() const { return target_; }
  // The title of the page shown, "" for none.
  const std::string& title() const { return title_; }

  // Into this view's own cookie store: the page's next requests carry it.
  void addCookie(const std::shared_ptr<platform::NSHTTPCookie>& cookie);
  // The main bundle's "<name>.html", with the bundle's folder as base; a
  // name that would leave that folder loads nothing (false).
  bool loadLocalHTMLWithName(const std::string& name);

  // The data of the sites of this view's context whose name contains the
  // text; the All forms remove every site's. The caches go from every view
  // first, whatever the domain. `done` runs on the main queue once the
  // engine has removed them.
  using RemovalCompletion = std::function<void()>;
  void removeCookiesWithDomain(const std::string& domain);
  void removeLocalStoragesWithDomain(const std::string& domain, RemovalCompletion done = nullptr);
  void removeCachesWithDomain(const std::string& domain, RemovalCompletion done = nullptr);
  void removeAllCookies();
  void removeAllLocalStorage(RemovalCompletion done = nullptr);
  void removeAllCache(RemovalCompletion done = nullptr);

  void layoutSubviews() override;

  // Called by the target.
  void pageTitleMayHaveChanged();
  void progressChanged(double progress);

 private:
  void prepare();
  void removeCookies(const std::optional<std::string>& domain);
  void _removeWKDataWithTypes(const platform::WKWebsiteDataTypes& types, const std::optional<std::string>& domain,
                              RemovalCompletion done);

  std::weak_ptr<QKWebViewDelegate> delegate_;
  std::weak_ptr<platform::WKNavigationDelegate> navigationDelegate_;
  std::weak_ptr<platform::WKUIDelegate> uiDelegate_;
  bool showProgress_ = false;
  bool debugMode_ = false;
  std::shared_ptr<platform::WebViewProgressView> progressView_;
  std::shared_ptr<QKWebViewDelegateTarget> target_;
  uint64_t progressToken_ = 0;
  std::string title_;
  bool titleKnown_ = false;
};
