#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"

class QKSession;

namespace platform {
class NSHTTPURLResponse;
class NSURL;
}  // namespace platform

// The cookies the session shares between requests and web pages: the
// session id, the second-factor id and the language; no other name enters.
// The two ids are credentials and live in the keychain, which only this
// class writes for them: it keeps what it read or wrote there, so that a
// request reads no sealed file. The language stays in the user defaults
// under kShareCookieKeyValuesKey. Every change is made under one lock, so
// changes from several threads are never lost. Any thread.
class QKShareCookie : public platform::Object {
  QK_OBJECT(QKShareCookie)

 public:
  // The user default: a dictionary from cookie name to value.
  static constexpr const char* kShareCookieKeyValuesKey = "QKShareCookieKeyValuesKey";
  // The keychain service of the credential cookies, one item per name.
  static constexpr const char* kKeychainService = "QKShareCookie";
  static constexpr const char* kSessionIdKey = "X-VANTOR-SESS-ID";
  static constexpr const char* kTwoFactorIdKey = "X-VANTOR-TFA-ID";
  static constexpr const char* kLanguageKey = "language";

  // "X-VANTOR-TFA-ID", "X-VANTOR-SESS-ID", "language".
  static const std::vector<std::string>& canShareCookieKeys();

  // Adds the pair when neither is empty ("(null)" counts as empty).
  static void addShareCookieWithValue(const std::optional<std::string>& value,
                                      const std::optional<std::string>& key);
  // Takes the shareable entries with text values; nothing for no dictionary.
  static void addShareCookieWithCookieKeyValues(const std::optional<Json>& keyValues);
  // Takes the shareable cookies of the reply's "Set-Cookie" lines: the
  // session and second-factor ids only from an origin of the session given
  // (the URL the reply came from, the last one of a redirect).
  static void addShareCookieWithResponse(const QKSession* session,
                                         const platform::NSHTTPURLResponse& response);
  static void removeShareCookieForKey(const std::string& key);
  // Removes every shared cookie, credentials included: logout.
  static void cleanShareCookies();
  // Name to value of every stored cookie; empty when none.
  static Json shareCookies();
  // Replaces the stored cookies by the shareable entries of the dictionary;
  // nothing for no dictionary.
  static void saveShareCookieDictionary(const std::optional<Json>& dictionary);

  // The "Cookie" header value of every stored cookie: "name=value" in name
  // order, joined by ";"; a number reads as its text, any other non-text as
  // "". "" when nothing is stored.
  static std::string shareCookieString();
  // The same for a request to the URL: the session and second-factor ids
  // only when its scheme, host and port are those of an origin of the
  // session given (none: of no session).
  static std::string shareCookieStringForURL(const QKSession* session, const platform::NSURL* url);

  // Whether the URL's scheme, host and port are those of an origin of the
  // session given: its server or file host (QKSession::cookieOrigins(), read
  // at each request; a region move adds its host there). A missing port
  // counts as the scheme's own; no session has no origin.
  static bool isSessionOrigin(const QKSession* session, const platform::NSURL* url);
};
