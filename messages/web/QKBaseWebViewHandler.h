#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/Object.h"
#include "platform/net/NSHTTPCookie.h"
#include "platform/ui/UIBarButtonItem.h"
#include "platform/web/WKWebView.h"
#include "server/api/QKUserContextClient.h"

// The base of a page's script-message handlers: the names it listens to,
// the bar items and cookies it brings, and what it does with a message.
// It holds its web screen weakly. Main thread only.
class QKBaseWebViewHandler : public platform::Object,
                             public platform::WKScriptMessageHandler,
                             public virtual QKUserContextClient {
  QK_OBJECT(QKBaseWebViewHandler)

 public:
  std::shared_ptr<QKWebViewControllerProtocol> webViewController() const {
    return webViewController_.lock();
  }
  void setWebViewController(const std::shared_ptr<QKWebViewControllerProtocol>& controller) {
    webViewController_ = controller;
  }

  virtual std::vector<std::string> jsListnerStrings() { return {}; }
  // None leaves the container's bar as it is; a list, even an empty one,
  // sets its first item (or none) as the bar's right item.
  virtual std::optional<std::vector<std::shared_ptr<platform::UIBarButtonItem>>> addBarButtonItems() {
    return std::nullopt;
  }
  virtual std::vector<std::shared_ptr<platform::NSHTTPCookie>> cookiesWillInjected() { return {}; }

  // Registers this handler under each of its names; the page's messages
  // reach it only from a frame acceptsScriptMessageSender takes.
  void addJsListnerWithUserContentController(platform::WKUserContentController& controller);
  void removeJsListnerWithUserContentController(platform::WKUserContentController& controller);

  // Hands each of cookiesWillInjected, in order, to the container.
  void injectCookies();

  // The main frame of a session host: no other site, nor a frame inside a
  // page, speaks to the app.
  virtual bool acceptsScriptMessageSender(const platform::WKFrameInfo& frame) const;

  void userContentControllerDidReceiveScriptMessage(platform::WKUserContentController&,
                                                    const platform::WKScriptMessage&) override {}

 private:
  std::weak_ptr<QKWebViewControllerProtocol> webViewController_;

 public:
  using QKUserContextClient::QKUserContextClient;
};
