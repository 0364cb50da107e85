#pragma once

#include <memory>

#include "platform/web/UIWebView.h"

namespace platform {

class WebViewProgress;

class WebViewProgressDelegate {
 public:
  virtual ~WebViewProgressDelegate() = default;
  // webViewProgress:updateProgress:
  virtual void webViewProgress(WebViewProgress& progress, float value) = 0;
};

// Stands between an older web view and its delegate: forwards every call
// to `webViewProxyDelegate` and estimates the load's progress from them
// (0.1 when a load starts, 1 when it ends either way), told to
// `progressDelegate` at each change. Main thread only.
class WebViewProgress : public Object, public UIWebViewDelegate {
  QK_OBJECT(WebViewProgress)

 public:
  static constexpr float kInitialProgress = 0.1f;

  void setWebViewProxyDelegate(std::weak_ptr<UIWebViewDelegate> delegate) { proxy_ = std::move(delegate); }
  void setProgressDelegate(std::weak_ptr<WebViewProgressDelegate> delegate) { progressDelegate_ = std::move(delegate); }
  float progress() const { return progress_; }
  void reset() { setProgress(0); }

  bool webView(UIWebView& view, const NSURLRequest& request, UIWebViewNavigationType type) override;
  void webViewDidStartLoad(UIWebView& view) override;
  void webViewDidFinishLoad(UIWebView& view) override;
  void webView(UIWebView& view, const Error& error) override;

 private:
  void setProgress(float value);
  std::weak_ptr<UIWebViewDelegate> proxy_;
  std::weak_ptr<WebViewProgressDelegate> progressDelegate_;
  float progress_ = 0;
};

}  // namespace platform
