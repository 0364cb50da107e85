#pragma once

#include <functional>
#include <memory>

#include "platform/web/WKWebView.h"

namespace platform {
class NSURL;
class UIViewController;
}  // namespace platform

// The navigation rules every preview web page follows: telephone, message
// and mail addresses (any case) are not loaded in the page; the person is
// asked, and then the desktop opens them. The page's own schemes (http,
// https, about) load in place; any other (file, data, javascript, an app's
// own) is cancelled and handed to nothing.
class QKPreviewWebNavigation {
 public:
  QKPreviewWebNavigation() = delete;

  // "Open %@ outside the app?"
  static constexpr const char* kOpenOutsideKey = "Open %@ outside the app?";

  enum class Kind { InPage, Outside, Refused };
  static Kind kindOfURL(const platform::NSURL* url);

  // The policy for an action of a page shown by `screen`; for an outside
  // address the screen presents the question.
  static platform::WKNavigationActionPolicy policyForAction(const platform::WKNavigationAction& action,
                                                            const std::shared_ptr<platform::UIViewController>& screen);
  // Asks, then hands the address to the system.
  static void askToOpenOutside(const std::shared_ptr<platform::NSURL>& url,
                               const std::shared_ptr<platform::UIViewController>& screen);
};
