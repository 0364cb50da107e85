#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/net/NSHTTPCookie.h"
#include "platform/web/WKWebView.h"

class QKSession;
namespace platform {
class NSURL;
}  // namespace platform

// What a preview web page gets of the session, for the one address it
// shows. The cookies go into the view's own cookie store, never through
// page scripts: the shared storage's cookies that match the address, and
// the session's shared cookies only when the address is on a session
// origin (host-only, Secure on https, HttpOnly for the two ids). The two
// device scripts run at document start in the main frame of that host only.
// The session is the signed-in user's, handed by the screen.
class QKPreviewWebCookies {
 public:
  QKPreviewWebCookies() = delete;

  // "document.cookie = 'isMacEquipment=true;path=/;'"
  static constexpr const char* kMacEquipmentScript = "document.cookie = 'isMacEquipment=true;path=/;'";

  // The session's shared cookies for the address: none off a session
  // origin.
  static std::vector<std::shared_ptr<platform::NSHTTPCookie>> sessionCookiesForURL(const QKSession& session,
                                                                                const platform::NSURL& shown);
  // A cookie for the address's host alone, "/" path, Secure on https,
  // HttpOnly for the two session ids; none without a host.
  static std::shared_ptr<platform::NSHTTPCookie> hostOnlyCookieForURL(const std::string& name,
                                                                      const std::string& value,
                                                                      const platform::NSURL& shown);
  // The cookies of the session for the address, as they go into the view.
  static std::vector<std::shared_ptr<platform::NSHTTPCookie>> cookiesForURL(const QKSession& session,
                                                                         const platform::NSURL& shown);
  // The device scripts for the address's host, the role of the current
  // login in the second.
  static std::vector<platform::WKUserScript> scriptsForURL(QKSession& session, const platform::NSURL& shown);
  // Both, into the view, replacing the scripts it had.
  static void installInWebView(QKSession& session, platform::WKWebView& webView, const platform::NSURL& shown);
  // The shared cookies stored for the host, for the older web view that
  // reads the shared cookie storage: the same rules.
  static void storeSharedCookiesForURL(const QKSession& session, const platform::NSURL& shown);
  // The role as it may stand inside the script's quoted cookie text.
  static std::string cookieSafeValue(const std::string& value);
};
