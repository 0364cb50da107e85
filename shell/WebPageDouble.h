#pragma once

#include <memory>
#include <optional>
#include <string>

#include "messages/web/QKWebViewControllerProtocol.h"
#include "platform/foundation/NSURL.h"
#include "platform/ui/UIViewController.h"

// The web container as the shell's tests see it: it keeps what it was given.
// Registered once, by QKPrivacyAgreementTest.cpp; the tests of one process
// share it, since the first registration of a service name holds.
class WebPageDouble : public platform::UIViewController, public virtual QKWebViewControllerProtocol {
  QK_OBJECT(WebPageDouble)

 public:
  std::string currentVersion() const override { return "Default"; }
  std::shared_ptr<platform::NSURL> requestURL() const override { return url_; }
  void setRequestURL(std::shared_ptr<platform::NSURL> url) override {
    url_ = url;
    requestAddress = url ? url->absoluteString() : "";
  }
  long navBarStyle() const override { return navBarStyle_; }
  void setNavBarStyle(long style) override { navBarStyle_ = style; }
  void setNavBarTitle(std::optional<std::string> title) override { navBarTitle = std::move(title); }
  void setShareUserCookies(bool share) override { shareUserCookies = share; }
  void addHandler(const std::shared_ptr<QKBaseWebViewHandler>&) override {}
  void popBack() override {}
  void setRequestURLByName(platform::ObjectPtr url) {
    setRequestURL(std::dynamic_pointer_cast<platform::NSURL>(url));
  }

  std::string requestAddress;
  std::optional<std::string> navBarTitle;
  bool shareUserCookies = false;

 private:
  std::shared_ptr<platform::NSURL> url_;
  long navBarStyle_ = -1;
};

