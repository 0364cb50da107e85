#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Error.h"
#include "platform/web/WKWebView.h"

namespace platform {

class NSURLRequest;
class UIWebView;

enum class UIWebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// The older web view's delegate: approves each load and hears its end.
class UIWebViewDelegate {
 public:
  virtual ~UIWebViewDelegate() = default;
  // webView:shouldStartLoadWithRequest:navigationType:
  virtual bool webView(UIWebView&, const NSURLRequest&, UIWebViewNavigationType) { return true; }
  virtual void webViewDidStartLoad(UIWebView&) {}
  virtual void webViewDidFinishLoad(UIWebView&) {}
  // webView:didFailLoadWithError:
  virtual void webView(UIWebView&, const Error&) {}
};

// The web view that predates the newer one, on the same engine: a page
// view in its bounds whose loads its delegate approves; it reads and
// writes the process's shared cookie storage. No new windows, no script
// panels. Main thread only.
class UIWebView : public UIView {
  QK_OBJECT(UIWebView)

 public:
  explicit UIWebView(const CGRect& frame = {});
  ~UIWebView() override;

  std::shared_ptr<UIWebViewDelegate> delegate() const { return delegate_.lock(); }
  void setDelegate(std::weak_ptr<UIWebViewDelegate> delegate) { delegate_ = std::move(delegate); }
  void loadRequest(const std::shared_ptr<NSURLRequest>& request);
  bool isLoading() const;
  const std::shared_ptr<NSURLRequest>& request() const { return request_; }
  // The engine's view that shows the page.
  const std::shared_ptr<WKWebView>& pageView() const { return page_; }
  const std::shared_ptr<UIScrollView>& scrollView() const { return page_->scrollView(); }

  void layoutSubviews() override;

 private:
  class Bridge;
  std::shared_ptr<WKWebView> page_;
  std::shared_ptr<Bridge> bridge_;
  std::weak_ptr<UIWebViewDelegate> delegate_;
  std::shared_ptr<NSURLRequest> request_;
};

}  // namespace platform
