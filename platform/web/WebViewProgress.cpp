/*
 * Passes each load callback to the proxy first and only then moves the progress, so the proxy
 * hears of an event before the progress delegate does.
 */
#include "platform/web/WebViewProgress.h"

#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(WebViewProgress, Object);

bool WebViewProgress::webView(UIWebView& view, const NSURLRequest& request, UIWebViewNavigationType type) {
  auto proxy = proxy_.lock();
  const bool allowed = !proxy || proxy->webView(view, request, type);
  if (allowed) reset();
  return allowed;
}

void WebViewProgress::webViewDidStartLoad(UIWebView& view) {
  if (auto proxy = proxy_.lock()) proxy->webViewDidStartLoad(view);
  // A further start in the same load, at 0.1 or above, must not move the progress back.
  if (progress_ < kInitialProgress) setProgress(kInitialProgress);
}

void WebViewProgress::webViewDidFinishLoad(UIWebView& view) {
  if (auto proxy = proxy_.lock()) proxy->webViewDidFinishLoad(view);
  setProgress(1);
}

void WebViewProgress::webView(UIWebView& view, const Error& error) {
  if (auto proxy = proxy_.lock()) proxy->webView(view, error);
  setProgress(1);
}

void WebViewProgress::setProgress(float value) {
  if (value == progress_) return;
  progress_ = value;
  // Keeps this object alive if the delegate drops its last other owner during the call.
  auto keep = sharedAs<WebViewProgress>();
  if (auto delegate = progressDelegate_.lock()) delegate->webViewProgress(*this, value);
}

}  // namespace platform
