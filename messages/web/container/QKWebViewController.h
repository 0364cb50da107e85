#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages/web/QKBaseWebViewHandler.h"
#include "messages/web/QKWebView.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/Value.h"
#include "server/api/QKUserContextClient.h"
#include "ui/screens/QKBaseLoadingViewController.h"

namespace platform {
class NSURLRequest;
}  // namespace platform

// The in-app web container: one QKWebView, the page's script handlers,
// and the empty and no-network states with Reload. The page gets no
// cookies through scripts: with shareUserCookies the session's cookies and
// the edition's own go into the view's own cookie store, for each session
// host alone; other hosts, and a guest, get none. The edition twins differ
// only in their own cookies. Main thread only.
class QKWebViewController : public QKBaseLoadingViewController,
                            public QKWebViewDelegate,
                            public platform::WKNavigationDelegate,
                            public virtual QKWebViewControllerProtocol,
                            public virtual QKUserContextClient {
  QK_OBJECT(QKWebViewController)

 public:
  ~QKWebViewController() override;

  std::string currentVersion() const override { return "Default"; }
  void initWithParams(const platform::Dictionary& params);

  // Made on first read, with the cookies of the edition.
  const std::shared_ptr<QKWebView>& webView();
  bool hasWebView() const { return webView_ != nullptr; }
  const std::vector<std::shared_ptr<QKBaseWebViewHandler>>& handlers() const { return handlers_; }

  std::shared_ptr<platform::NSURL> requestURL() const override { return requestURL_; }
  void setRequestURL(std::shared_ptr<platform::NSURL> url) override { requestURL_ = std::move(url); }
  // For callers that set it by name.
  void setRequestURLByName(platform::ObjectPtr url) { setRequestURL(std::dynamic_pointer_cast<platform::NSURL>(url)); }
  std::shared_ptr<platform::NSURLRequest> request() override;
  void setRequest(std::shared_ptr<platform::NSURLRequest> request) override { request_ = std::move(request); }
  long navBarStyle() const override { return navBarStyle_; }
  void setNavBarStyle(long style) override { navBarStyle_ = style; }
  std::optional<std::string> navBarTitle() const override { return navBarTitle_; }
  void setNavBarTitle(std::optional<std::string> title) override { navBarTitle_ = std::move(title); }
  bool shareUserCookies() const override { return shareUserCookies_; }
  void setShareUserCookies(bool share) override { shareUserCookies_ = share; }
  void addHandler(const std::shared_ptr<QKBaseWebViewHandler>& handler) override;
  void addCookie(const std::shared_ptr<platform::NSHTTPCookie>& cookie) override;
  void addSharedCookieWithName(const std::string& name, const std::string& value) override;
  std::string baseURLString() const override;
  void popBack() override { naviPopBack(); }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void didReloadData() override;
  platform::UIColor backgroundColorForEmptySet() override { return platform::UIColor::clearColor(); }

  void webViewDidTitleChanged(QKWebView& webView, const std::string& title) override;
  void webViewDecidePolicyForNavigationAction(
      platform::WKWebView& webView, const platform::WKNavigationAction& action,
      std::function<void(platform::WKNavigationActionPolicy)> decide) override;
  void webViewDidFinishNavigation(platform::WKWebView& webView) override;
  void webViewDidFailProvisionalNavigation(platform::WKWebView& webView, const platform::Error& error) override;
  void webViewDidFailNavigation(platform::WKWebView& webView, const platform::Error& error) override;

 protected:
  // The edition's own cookies, name and value, in order; none here.
  virtual std::vector<std::pair<std::string, std::string>> editionCookies() const { return {}; }
  // Whether the session's cookies may go to the page at all.
  virtual bool sharesCookiesNow() const { return true; }

 private:
  void loadData();
  void addSessionCookies();
  void showLoadFailure();

  std::shared_ptr<QKWebView> webView_;
  std::vector<std::shared_ptr<QKBaseWebViewHandler>> handlers_;
  long navBarStyle_ = 0;
  std::optional<std::string> navBarTitle_;
  std::shared_ptr<platform::NSURLRequest> request_;
  std::shared_ptr<platform::NSURL> requestURL_;
  bool shareUserCookies_ = false;

 public:
  using QKUserContextClient::QKUserContextClient;
};

// "is_login", "isMacEquipment", "user_role"; a guest gets nothing.
class QKWebViewControllerVersionPublic : public QKWebViewController {
  QK_OBJECT(QKWebViewControllerVersionPublic)

 public:
  std::string currentVersion() const override { return "VersionPublic"; }

 protected:
  std::vector<std::pair<std::string, std::string>> editionCookies() const override;
  bool sharesCookiesNow() const override;

 public:
  explicit QKWebViewControllerVersionPublic(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKWebViewController(context) {}
};

// "uid" when there is one, "isMacEquipment".
class QKWebViewControllerVersionPrivate : public QKWebViewController {
  QK_OBJECT(QKWebViewControllerVersionPrivate)

 public:
  std::string currentVersion() const override { return "VersionPrivate"; }

 protected:
  std::vector<std::pair<std::string, std::string>> editionCookies() const override;

 public:
  explicit QKWebViewControllerVersionPrivate(std::shared_ptr<const QKUserContext> context)
      : QKUserContextClient(context), QKWebViewController(context) {}
};
