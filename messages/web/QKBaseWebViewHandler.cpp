#include "messages/web/QKBaseWebViewHandler.h"

#include "platform/runtime/ClassBuilder.h"

QK_PROTOCOL(QKWebViewControllerProtocol, QKMServiceProtocol);
QK_CLASS(QKBaseWebViewHandler, platform::Object);

void QKBaseWebViewHandler::addJsListnerWithUserContentController(
    platform::WKUserContentController& controller) {
  auto self = std::shared_ptr<platform::WKScriptMessageHandler>(
      shared_from_this(), static_cast<platform::WKScriptMessageHandler*>(this));
  for (const auto& name : jsListnerStrings()) controller.addScriptMessageHandler(self, name);
}

void QKBaseWebViewHandler::removeJsListnerWithUserContentController(
    platform::WKUserContentController& controller) {
  for (const auto& name : jsListnerStrings()) controller.removeScriptMessageHandlerForName(name);
}
