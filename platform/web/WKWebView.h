#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/NSHTTPCookie.h"
#include "platform/ui/UIView.h"

namespace platform {

class NSURLSessionDataTask;
class WKUserContentController;

// Where a script message came from: the frame and its origin.
struct WKSecurityOrigin {
  std::string protocol;  // "https"
  std::string host;
  std::optional<uint16_t> port;
  bool operator==(const WKSecurityOrigin&) const = default;
  // The origin of an address; none without scheme or host.
  static std::optional<WKSecurityOrigin> originOfURL(const NSURL& url);
};

struct WKFrameInfo {
  bool mainFrame = true;
  std::shared_ptr<NSURL> request;  // the frame's address
  std::optional<WKSecurityOrigin> securityOrigin;
};

// A message a page posted to a handler registered under `name`; the body
// is what the page passed (a text, for the pages the app shows).
struct WKScriptMessage {
  std::string name;
  std::string body;
  WKFrameInfo frameInfo;
};

class WKScriptMessageHandler {
 public:
  virtual ~WKScriptMessageHandler() = default;
  virtual void userContentControllerDidReceiveScriptMessage(WKUserContentController& controller,
                                                            const WKScriptMessage& message) = 0;
};

// The script-message handlers of a page, by name; held strongly, as the
// platform does, so a handler that holds its page must hold it weakly.
class WKUserContentController : public Object {
  QK_OBJECT(WKUserContentController)

 public:
  // A second handler under a name already taken is refused (false).
  bool addScriptMessageHandler(std::shared_ptr<WKScriptMessageHandler> handler,
                               const std::string& name);
  void removeScriptMessageHandlerForName(const std::string& name);
  std::vector<std::string> handlerNames() const;
  // Hands the message to the handler of its name; false when there is none.
  bool deliver(const WKScriptMessage& message);

 private:
  std::map<std::string, std::shared_ptr<WKScriptMessageHandler>> handlers_;
};

// A headless web view: loads an address over the platform's HTTP (with the
// cookies of the shared cookie storage, which the page's answer may add
// to), follows redirects, and tells the address and origin of its main
// frame. Nothing is rendered and no script runs: a test posts the page's
// script messages with receiveScriptMessage. Main thread only.
class WKWebView : public UIView {
  QK_OBJECT(WKWebView)

 public:
  using LoadCompletion = std::function<void(const std::optional<Error>& error)>;

  explicit WKWebView(const CGRect& frame = {});
  ~WKWebView() override;

  const std::shared_ptr<WKUserContentController>& userContentController() const {
    return userContentController_;
  }

  // Starts loading; one load at a time, a new one cancels the last. The
  // main frame's address is the asked one until the answer comes, then the
  // answer's (after redirects).
  void loadRequest(const std::shared_ptr<NSURL>& url);
  void setNavigationFinished(LoadCompletion completion) { finished_ = std::move(completion); }
  bool isLoading() const { return task_ != nullptr; }
  const std::shared_ptr<NSURL>& URL() const { return url_; }
  std::optional<WKSecurityOrigin> mainFrameOrigin() const;
  // The body of the last page loaded, as text.
  const std::string& pageText() const { return pageText_; }
  long lastStatusCode() const { return statusCode_; }

  // Puts a cookie into the storage the page's requests read.
  static void setCookie(const std::shared_ptr<NSHTTPCookie>& cookie);

  // For tests: the page posts `body` to the handler `name` from a frame at
  // `frameURL` (none: the main frame's address). Answers whether a handler
  // took it.
  bool receiveScriptMessage(const std::string& name, const std::string& body,
                            const std::shared_ptr<NSURL>& frameURL = nullptr,
                            bool mainFrame = true);

 private:
  std::shared_ptr<WKUserContentController> userContentController_;
  std::shared_ptr<NSURL> url_;
  std::shared_ptr<NSURLSessionDataTask> task_;
  std::string pageText_;
  long statusCode_ = 0;
  LoadCompletion finished_;
  uint64_t loadNumber_ = 0;
};

}  // namespace platform
