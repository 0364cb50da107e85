/*
 * Connects a page's script messages and cookies to a handler. Registration puts one guard in front
 * of all the handler's names; when a message arrives, the guard asks the handler about the sending
 * frame and passes the message on only if the answer is yes. Cookies go the other way, from
 * handler to web screen, so the screen must be set before they are injected.
 */
#include "messages/web/QKBaseWebViewHandler.h"

#include "platform/runtime/ClassBuilder.h"
#include "server/api/QKNetWork.h"
#include "transport/QKShareCookie.h"

QK_PROTOCOL(QKWebViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKBaseWebViewHandler, platform::Object);

namespace {

// Stands between the page and a handler: a message from a sender the
// handler does not take is dropped here.
class QKScriptMessageSenderGuard : public platform::WKScriptMessageHandler {
 public:
  explicit QKScriptMessageSenderGuard(std::shared_ptr<QKBaseWebViewHandler> handler) : handler_(std::move(handler)) {}
  void userContentControllerDidReceiveScriptMessage(platform::WKUserContentController& controller,
                                                    const platform::WKScriptMessage& message) override {
    if (!handler_->acceptsScriptMessageSender(message.frameInfo)) return;
    handler_->userContentControllerDidReceiveScriptMessage(controller, message);
  }

 private:
  std::shared_ptr<QKBaseWebViewHandler> handler_;
};

}  // namespace

void QKBaseWebViewHandler::addJsListnerWithUserContentController(
    platform::WKUserContentController& controller) {
  auto guard = std::make_shared<QKScriptMessageSenderGuard>(sharedAs<QKBaseWebViewHandler>());
  for (const auto& name : jsListnerStrings()) controller.addScriptMessageHandler(guard, name);
}

void QKBaseWebViewHandler::removeJsListnerWithUserContentController(
    platform::WKUserContentController& controller) {
  // The names are asked for again here, so the list must be the same as at registration, or a name
  // missing from it stays registered.
  for (const auto& name : jsListnerStrings()) controller.removeScriptMessageHandlerForName(name);
}

void QKBaseWebViewHandler::injectCookies() {
  auto controller = webViewController();
  // The screen is held weakly and may already be gone.
  if (!controller) return;
  for (const auto& cookie : cookiesWillInjected()) controller->addCookie(cookie);
}

bool QKBaseWebViewHandler::acceptsScriptMessageSender(const platform::WKFrameInfo& frame) const {
  return frame.mainFrame && frame.request &&
         QKShareCookie::isSessionOrigin(&userSession(), frame.request.get());
}
