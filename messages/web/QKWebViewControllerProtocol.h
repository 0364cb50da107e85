#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/NSURL.h"

class QKBaseWebViewHandler;

// The in-app web container, reached through the mediator by this name.
// addHandler sets the handler's webViewController, registers its script
// message names with the page, injects its cookies, keeps it once and shows
// its first bar item at the right of the bar. Main thread only.
class QKWebViewControllerProtocol : public virtual QKMServiceProtocol {
  QK_PROTOCOL_NAME(QKWebViewControllerProtocol)

 public:
  virtual std::shared_ptr<platform::NSURL> requestURL() const = 0;
  virtual void setRequestURL(std::shared_ptr<platform::NSURL> url) = 0;
  // 0: the login screens' bar.
  virtual long navBarStyle() const = 0;
  virtual void setNavBarStyle(long style) = 0;
  virtual void setNavBarTitle(std::optional<std::string> title) = 0;
  virtual void setShareUserCookies(bool share) = 0;
  virtual void addHandler(const std::shared_ptr<QKBaseWebViewHandler>& handler) = 0;
  // Goes back as every base screen does (naviPopBack).
  virtual void popBack() = 0;
};
