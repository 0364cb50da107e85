/*
 * Puts a WKWebView inside a UIView and translates between its navigation callbacks and the older
 * delegate's yes-or-no questions. Loads go straight to the inner page, and its callbacks come back
 * through a Bridge that asks the delegate and keeps the last allowed request. A page that renders
 * through the engine answers scripts itself; otherwise answerKnownScript does. The default script
 * engine is shared by the process and copied into a view at construction, so changing it leaves
 * existing views alone.
 */
#include "platform/web/UIWebView.h"

#include <mutex>
#include <utility>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(UIWebView, UIView);

// Turns the engine view's navigation calls into the older delegate's.
class UIWebView::Bridge : public WKNavigationDelegate, public WKUIDelegate {
 public:
  explicit Bridge(UIWebView* owner) : owner_(owner) {}
  // Run by the owner's destructor. A caller may keep the page through pageView() beyond the view's
  // life, so each callback tests owner_ before using it.
  void detach() { owner_ = nullptr; }

  void webViewDecidePolicyForNavigationAction(WKWebView&, const WKNavigationAction& action,
                                              std::function<void(WKNavigationActionPolicy)> decide) override {
    bool allowed = true;
    auto delegate = owner_ ? owner_->delegate() : nullptr;
    if (delegate && action.request) {
      // Only a link click keeps its kind; every other navigation reaches the delegate as Other.
      const auto type = action.navigationType == WKNavigationType::LinkActivated ? UIWebViewNavigationType::LinkClicked
                                                                                 : UIWebViewNavigationType::Other;
      allowed = delegate->webView(*owner_, *action.request, type);
    }
    // The delegate's code has run since the first test of owner_, so it is tested again. A refused
    // request leaves request_ at the last allowed one.
    if (allowed && owner_) owner_->request_ = action.request;
    decide(allowed ? WKNavigationActionPolicy::Allow : WKNavigationActionPolicy::Cancel);
  }
  void webViewDidStartProvisionalNavigation(WKWebView&) override {
    if (auto delegate = owner_ ? owner_->delegate() : nullptr) delegate->webViewDidStartLoad(*owner_);
  }
  void webViewDidFinishNavigation(WKWebView&) override {
    if (auto delegate = owner_ ? owner_->delegate() : nullptr) delegate->webViewDidFinishLoad(*owner_);
  }
  void webViewDidFailProvisionalNavigation(WKWebView&, const Error& error) override { failed(error); }
  void webViewDidFailNavigation(WKWebView&, const Error& error) override { failed(error); }

 private:
  void failed(const Error& error) {
    if (auto delegate = owner_ ? owner_->delegate() : nullptr) delegate->webView(*owner_, error);
  }
  UIWebView* owner_;
};

namespace {

// Built on first use, so a view made during static initialization still finds the mutex and the
// engine ready.
std::mutex& engineMutex() {
  static std::mutex mutex;
  return mutex;
}
UIWebView::ScriptEngine& defaultEngine() {
  static UIWebView::ScriptEngine engine;
  return engine;
}

}  // namespace

// Hands back the previous engine, so a caller can restore it afterwards.
UIWebView::ScriptEngine UIWebView::setDefaultScriptEngine(ScriptEngine engine) {
  std::lock_guard lock(engineMutex());
  return std::exchange(defaultEngine(), std::move(engine));
}

UIWebView::UIWebView(const CGRect& frame)
    : UIView(frame), page_(std::make_shared<WKWebView>(CGRect{{0, 0}, frame.size})), bridge_(std::make_shared<Bridge>(this)) {
  {
    // The lock covers only the copy and is released before the page is wired up.
    std::lock_guard lock(engineMutex());
    engine_ = defaultEngine();
  }
  page_->setNavigationDelegate(bridge_);
  page_->setUIDelegate(bridge_);
  addSubview(page_);
}

UIWebView::~UIWebView() {
  // Detach comes first, so nothing that stopping the load reports can reach the delegate with a
  // view half destroyed.
  bridge_->detach();
  page_->stopLoading();
}

void UIWebView::loadRequest(const std::shared_ptr<NSURLRequest>& request) { page_->loadRequest(request); }

void UIWebView::loadHTMLString(const std::string& html, const std::shared_ptr<NSURL>& baseURL) {
  page_->loadHTMLString(html, baseURL);
}

bool UIWebView::isLoading() const { return page_->isLoading(); }

void UIWebView::setURLSchemeHandler(std::shared_ptr<WKURLSchemeHandler> handler, const std::string& scheme) {
  page_->setURLSchemeHandler(std::move(handler), scheme);
}

namespace {

// The document's markup inside its html element, as loaded.
std::string innerMarkupOfPage(const std::string& page) {
  // For "<!DOCTYPE html><html lang="en"><p>x</p></html>" the result is "<p>x</p>". Text without an
  // html tag is kept whole, and a tag that never closes gives the empty text.
  std::string text = page;
  const auto open = text.find("<html");
  if (open != std::string::npos) {
    const auto end = text.find('>', open);
    text = end == std::string::npos ? std::string() : text.substr(end + 1);
  }
  const auto close = text.rfind("</html>");
  if (close != std::string::npos) text = text.substr(0, close);
  return text;
}

}  // namespace

void UIWebView::evaluateJavaScript(const std::string& script, ScriptAnswer answer) {
  scripts_.push_back(script);
  if (page_->rendersThroughEngine()) {
    // The page's own scripts answer; an error answers the empty text.
    return page_->evaluateJavaScript(script, [answer = std::move(answer)](const std::string& value,
                                                                         const std::optional<Error>& error) {
      if (answer) answer(error ? std::string() : value);
    });
  }
  // The script engine runs here, inside the call, even when nobody wants the answer; only the
  // delivery waits for the main queue.
  std::string value = answerKnownScript(script);
  if (!answer) return;
  // A weak reference lets a queued answer be dropped instead of keeping the view alive.
  std::weak_ptr<UIWebView> weak = sharedAs<UIWebView>();
  DispatchQueue::main().async([weak, value = std::move(value), answer = std::move(answer)] {
    if (weak.lock()) answer(value);
  });
}

std::string UIWebView::answerKnownScript(const std::string& script) {
  // The agent is the view's own, whatever runs the page.
  if (script == "navigator.userAgent") return page_->userAgent();
  // A script engine also takes over the markup question; the loaded text answers it only when none
  // is set.
  if (engine_) return engine_(*this, script);
  // Without a script engine the view still knows the document it shows.
  return script == "document.documentElement.innerHTML" ? innerMarkupOfPage(pageText()) : std::string();
}

std::string UIWebView::stringByEvaluatingJavaScriptFromString(const std::string& script) {
  scripts_.push_back(script);
  if (script == "navigator.userAgent" || !page_->rendersThroughEngine()) return answerKnownScript(script);
  // The engine's page answers through a callback, which cannot be returned from here, so the
  // script is recorded but not run.
  return {};
}

// Decides and records, but loads nothing itself. An address that does not parse is refused without
// asking the delegate.
bool UIWebView::pageStartsNavigation(const std::string& url, UIWebViewNavigationType type) {
  auto address = NSURL::URLWithString(url);
  if (!address) return false;
  auto request = NSURLRequest::requestWithURL(address);
  auto delegate = this->delegate();
  const bool allowed = !delegate || delegate->webView(*this, *request, type);
  if (allowed) request_ = request;
  return allowed;
}

void UIWebView::layoutSubviews() { page_->setFrame(bounds()); }

}  // namespace platform
