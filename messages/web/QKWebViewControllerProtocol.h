#pragma once

#include <memory>
#include <optional>
#include <string>

#include "app/framework/QKMServiceProtocol.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/NSHTTPCookie.h"
#include "preview/QKWebPageStyleProtocol.h"

namespace platform {
class NSURLRequest;
}  // namespace platform

class QKBaseWebViewHandler;

// The in-app web container, reached through the mediator by this name.
// addHandler sets the handler's webViewController, registers its script
// message names with the page, injects its cookies, keeps it once and shows
// its first bar item at the right of the bar. Main thread only.
class QKWebViewControllerProtocol : public virtual QKMServiceProtocol,
                                    public virtual QKWebPageStyleProtocol {
  QK_PROTOCOL_NAME(QKWebViewControllerProtocol)

 public:
  virtual std::shared_ptr<platform::NSURL> requestURL() const = 0;
  virtual void setRequestURL(std::shared_ptr<platform::NSURL> url) = 0;
  // A request that is set goes before requestURL.
  virtual std::shared_ptr<platform::NSURLRequest> request() { return nullptr; }
  virtual void setRequest(std::shared_ptr<platform::NSURLRequest>) {}
  // 0: the bar shown; 1: the bar hidden while the page is shown.
  virtual long navBarStyle() const = 0;
  virtual std::optional<std::string> navBarTitle() const { return std::nullopt; }
  virtual void setNavBarTitle(std::optional<std::string> title) = 0;
  virtual bool shareUserCookies() const { return false; }
  virtual void addHandler(const std::shared_ptr<QKBaseWebViewHandler>& handler) = 0;
  // For the page's host only, and only when it is a session host.
  virtual void addCookie(const std::shared_ptr<platform::NSHTTPCookie>&) {}
  virtual void addSharedCookieWithName(const std::string&, const std::string&) {}
  // Scheme, "://", host, port when given, path.
  virtual std::string baseURLString() const { return {}; }
  // Goes back as every base screen does (naviPopBack).
  virtual void popBack() = 0;
};
