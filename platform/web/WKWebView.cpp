#include "platform/web/WKWebView.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "platform/net/NSURLSession.h"
#include "platform/runtime/ClassBuilder.h"

namespace platform {

QK_CLASS(WKUserContentController, Object);
QK_CLASS(WKWebView, UIView);

std::optional<WKSecurityOrigin> WKSecurityOrigin::originOfURL(const NSURL& url) {
  auto host = url.host();
  if (url.scheme().empty() || !host || host->empty()) return std::nullopt;
  return WKSecurityOrigin{url.scheme(), *host, url.port()};
}

bool WKUserContentController::addScriptMessageHandler(std::shared_ptr<WKScriptMessageHandler> handler,
                                                      const std::string& name) {
  if (!handler || handlers_.count(name)) return false;
  handlers_.emplace(name, std::move(handler));
  return true;
}

void WKUserContentController::removeScriptMessageHandlerForName(const std::string& name) {
  handlers_.erase(name);
}

std::vector<std::string> WKUserContentController::handlerNames() const {
  std::vector<std::string> names;
  for (const auto& [name, handler] : handlers_) names.push_back(name);
  return names;
}

bool WKUserContentController::deliver(const WKScriptMessage& message) {
  auto it = handlers_.find(message.name);
  if (it == handlers_.end()) return false;
  auto handler = it->second;  // the handler may remove itself
  handler->userContentControllerDidReceiveScriptMessage(*this, message);
  return true;
}

WKWebView::WKWebView(const CGRect& frame)
    : UIView(frame), userContentController_(std::make_shared<WKUserContentController>()) {}

WKWebView::~WKWebView() {
  if (task_) task_->cancel();
}

void WKWebView::loadRequest(const std::shared_ptr<NSURL>& url) {
  if (task_) task_->cancel();
  task_.reset();
  url_ = url;
  const uint64_t number = ++loadNumber_;
  std::weak_ptr<WKWebView> weak = sharedAs<WKWebView>();
  auto finish = [weak, number](std::vector<uint8_t> data,
                               const std::shared_ptr<NSHTTPURLResponse>& response,
                               const std::optional<Error>& error) {
    DispatchQueue::main().async([weak, number, data = std::move(data), response, error] {
      auto self = weak.lock();
      if (!self || self->loadNumber_ != number) return;  // gone, or a newer load
      self->task_.reset();
      if (response) {
        self->statusCode_ = response->statusCode();
        if (response->URL()) self->url_ = response->URL();
      }
      self->pageText_ = error ? std::string() : std::string(data.begin(), data.end());
      if (self->finished_) self->finished_(error);
    });
  };
  auto request = url ? NSURLRequest::requestWithURL(url) : nullptr;
  task_ = NSURLSession::sharedSession()->dataTaskWithRequest(request, finish);
  task_->resume();
}

std::optional<WKSecurityOrigin> WKWebView::mainFrameOrigin() const {
  if (!url_) return std::nullopt;
  return WKSecurityOrigin::originOfURL(*url_);
}

void WKWebView::setCookie(const std::shared_ptr<NSHTTPCookie>& cookie) {
  NSHTTPCookieStorage::sharedHTTPCookieStorage().setCookie(cookie);
}

bool WKWebView::receiveScriptMessage(const std::string& name, const std::string& body,
                                     const std::shared_ptr<NSURL>& frameURL, bool mainFrame) {
  WKScriptMessage message;
  message.name = name;
  message.body = body;
  message.frameInfo.mainFrame = mainFrame;
  message.frameInfo.request = frameURL ? frameURL : url_;
  if (message.frameInfo.request)
    message.frameInfo.securityOrigin = WKSecurityOrigin::originOfURL(*message.frameInfo.request);
  auto keep = sharedAs<WKWebView>();
  return userContentController_->deliver(message);
}

}  // namespace platform
