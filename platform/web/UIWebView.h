#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  // Shows the text as the page; its relative addresses resolve against
  // baseURL (none: the page has no origin).
  void loadHTMLString(const std::string& html, const std::shared_ptr<NSURL>& baseURL);
  bool isLoading() const;
  // Serves the scheme's addresses to the page (set before the first load).
  void setURLSchemeHandler(std::shared_ptr<WKURLSchemeHandler> handler, const std::string& scheme);

  // Evaluates the script in the page; the answer (its value as text, empty
  // when it has none; navigator.userAgent: the agent its requests give) comes later, on the main queue, in the order asked.
  // Answers that come after the view has gone are dropped.
  using ScriptAnswer = std::function<void(const std::string& value)>;
  void evaluateJavaScript(const std::string& script, ScriptAnswer answer = nullptr);
  // Through the engine the page's scripts answer. The headless form runs
  // no script: what answers a view's scripts is set
  // per view, or for every view made from then on. Without one a script
  // answers the empty text, but for the document's markup
  // ("document.documentElement.innerHTML"), which the view has as loaded.
  using ScriptEngine = std::function<std::string(UIWebView& view, const std::string& script)>;
  // Evaluates the script at once and answers its value as text: what the
  // view knows itself ("navigator.userAgent", the document's markup as
  // loaded), else the headless script engine's answer, else the empty text
  // (a page the engine runs answers only through evaluateJavaScript).
  std::string stringByEvaluatingJavaScriptFromString(const std::string& script);
  void setScriptEngine(ScriptEngine engine) { engine_ = std::move(engine); }
  static ScriptEngine setDefaultScriptEngine(ScriptEngine engine);
  // Every script evaluated, in order.
  const std::vector<std::string>& evaluatedScripts() const { return scripts_; }
  // The page starts a navigation to the address: the delegate decides.
  // Answers whether it was let through.
  bool pageStartsNavigation(const std::string& url,
                            UIWebViewNavigationType type = UIWebViewNavigationType::Other);
  // The text of the page last loaded.
  const std::string& pageText() const { return page_->pageText(); }
  const std::shared_ptr<NSURLRequest>& request() const { return request_; }
  // The engine's view that shows the page.
  const std::shared_ptr<WKWebView>& pageView() const { return page_; }
  const std::shared_ptr<UIScrollView>& scrollView() const { return page_->scrollView(); }

  void layoutSubviews() override;

 private:
  std::string answerKnownScript(const std::string& script);

  class Bridge;
  std::shared_ptr<WKWebView> page_;
  std::shared_ptr<Bridge> bridge_;
  std::weak_ptr<UIWebViewDelegate> delegate_;
  std::shared_ptr<NSURLRequest> request_;
  ScriptEngine engine_;
  std::vector<std::string> scripts_;
};

}  // namespace platform
