#pragma once

// Test support: the web container as the shell's tests see it. The mediator
// keeps the first class registered for a protocol for the whole process, so
// every test of this folder that opens a web page registers this one class
// (it is defined in QKPrivacyAgreementTest.cpp).

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "messages/web/QKBaseWebViewHandler.h"
#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UIViewController.h"

class QKWebPageDouble : public platform::UIViewController, public virtual QKWebViewControllerProtocol {
  QK_OBJECT(QKWebPageDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  std::shared_ptr<platform::NSURL> requestURL() const override { return url_; }
  void setRequestURL(std::shared_ptr<platform::NSURL> url) override {
    url_ = url;
    requestedURL = url ? url->absoluteString() : "";
  }
  void setRequestURLByName(platform::ObjectPtr url) {
    setRequestURL(std::dynamic_pointer_cast<platform::NSURL>(url));
  }
  long navBarStyle() const override { return requestedNavBarStyle; }
  void setNavBarStyle(long style) override { requestedNavBarStyle = style; }
  void setNavBarTitle(std::optional<std::string> title) override { navBarTitle = std::move(title); }
  void setShareUserCookies(bool share) override { shareUserCookies = share; }
  void addHandler(const std::shared_ptr<QKBaseWebViewHandler>& handler) override {
    handler->setWebViewController(sharedAs<QKWebPageDouble>());
    handlers.push_back(handler);
  }
  void popBack() override { ++popBackCount; }

  std::string requestedURL;
  long requestedNavBarStyle = -1;
  std::optional<std::string> navBarTitle;
  bool shareUserCookies = false;
  std::vector<std::shared_ptr<QKBaseWebViewHandler>> handlers;
  int popBackCount = 0;

 private:
  std::shared_ptr<platform::NSURL> url_;
};
