#include "preview/online/QKPreviewWebCookies.h"

#include <cctype>
#include <cstdio>

#include "account/session/QKLoginModel.h"
#include "platform/foundation/Json.h"
#include "platform/foundation/NSURL.h"
#include "platform/net/NSHTTPCookieStorage.h"
#include "transport/QKSession.h"
#include "transport/QKShareCookie.h"

namespace {

bool isCredential(const std::string& name) {
  return name == QKShareCookie::kSessionIdKey || name == QKShareCookie::kTwoFactorIdKey;
}

std::string textOf(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_number()) return value.dump();
  return {};
}

}  // namespace

std::shared_ptr<platform::NSHTTPCookie> QKPreviewWebCookies::hostOnlyCookieForURL(const std::string& name,
                                                                                 const std::string& value,
                                                                                 const platform::NSURL& shown) {
  const std::string host = shown.host().value_or("");
  if (host.empty()) return nullptr;
  platform::NSHTTPCookieProperties properties;
  properties.name = name;
  properties.value = value;
  properties.domain = host;  // no leading dot: this host only
  properties.path = "/";
  properties.secure = shown.scheme() == "https";
  properties.HTTPOnly = isCredential(name);
  return platform::NSHTTPCookie::cookieWithProperties(properties);
}

std::vector<std::shared_ptr<platform::NSHTTPCookie>> QKPreviewWebCookies::sessionCookiesForURL(
    const QKSession& session, const platform::NSURL& shown) {
  std::vector<std::shared_ptr<platform::NSHTTPCookie>> out;
  // The session's credentials never leave its own servers.
  if (!shown.host() || shown.host()->empty() ||
      !QKShareCookie::isSessionOrigin(&session, &shown))
    return out;
  const Json shared = QKShareCookie::shareCookies();
  if (!shared.is_object()) return out;
  for (const auto& [name, value] : shared.items()) {
    if (auto cookie = hostOnlyCookieForURL(name, textOf(value), shown)) out.push_back(cookie);
  }
  return out;
}

std::string QKPreviewWebCookies::cookieSafeValue(const std::string& value) {
  std::string out;
  for (unsigned char c : value) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char escaped[4];
      std::snprintf(escaped, sizeof escaped, "%%%02X", c);
      out += escaped;
    }
  }
  return out;
}

std::vector<std::shared_ptr<platform::NSHTTPCookie>> QKPreviewWebCookies::cookiesForURL(const QKSession& session,
                                                                                      const platform::NSURL& shown) {
  std::vector<std::shared_ptr<platform::NSHTTPCookie>> out;
  for (const auto& cookie : platform::NSHTTPCookieStorage::sharedHTTPCookieStorage().cookies()) {
    if (cookie->matchesURL(shown)) out.push_back(cookie);
  }
  for (auto& cookie : sessionCookiesForURL(session, shown)) out.push_back(std::move(cookie));
  return out;
}

std::vector<platform::WKUserScript> QKPreviewWebCookies::scriptsForURL(QKSession& session,
                                                                      const platform::NSURL& shown) {
  const std::string host = shown.host().value_or("");
  if (host.empty()) return {};
  auto script = [&host](std::string source) {
    platform::WKUserScript made;
    made.source = std::move(source);
    made.injectionTime = platform::WKUserScriptInjectionTime::AtDocumentStart;
    made.forMainFrameOnly = true;
    made.allowedHosts = {host};
    return made;
  };
  const std::string role = cookieSafeValue(QKLoginModel::of(session).role.value_or(""));
  return {script(kMacEquipmentScript), script("document.cookie='user_role=" + role + ";path=/;'")};
}

void QKPreviewWebCookies::installInWebView(QKSession& session, platform::WKWebView& webView,
                                           const platform::NSURL& shown) {
  auto& controller = *webView.userContentController();
  controller.removeAllUserScripts();
  for (auto& script : scriptsForURL(session, shown)) controller.addUserScript(std::move(script));
  if (const auto& store = webView.httpCookieStore()) {
    for (const auto& cookie : cookiesForURL(session, shown)) store->setCookie(cookie);
  }
}

void QKPreviewWebCookies::storeSharedCookiesForURL(const QKSession& session, const platform::NSURL& shown) {
  auto& storage = platform::NSHTTPCookieStorage::sharedHTTPCookieStorage();
  for (const auto& cookie : sessionCookiesForURL(session, shown)) storage.setCookie(cookie);
}
