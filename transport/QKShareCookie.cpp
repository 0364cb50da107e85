#include "transport/QKShareCookie.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <mutex>

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Keychain.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSUserDefaults.h"
#include "platform/net/NSHTTPCookie.h"
#include "platform/net/NSHTTPURLResponse.h"
#include "transport/QKSession.h"

namespace {

std::mutex& storeLock() {
  static std::mutex lock;
  return lock;
}

std::mutex& originsLock() {
  static std::mutex lock;
  return lock;
}

// An origin's text and its URL as parsed. Under originsLock().
struct ParsedOrigin {
  std::string text;
  std::shared_ptr<platform::NSURL> url;
};

// What this file keeps for the process is read by requests on other
// threads, which may still be ending while exit() destroys the statics:
// never destroyed.
std::vector<ParsedOrigin>& parsedOrigins() {
  static auto* parsed = new std::vector<ParsedOrigin>();
  return *parsed;
}

bool isCredential(const std::string& name) {
  return name == QKShareCookie::kSessionIdKey || name == QKShareCookie::kTwoFactorIdKey;
}

bool isShareable(const std::string& name) {
  const auto& keys = QKShareCookie::canShareCookieKeys();
  return std::find(keys.begin(), keys.end(), name) != keys.end();
}

std::shared_ptr<platform::NSUserDefaults> defaults() {
  return platform::NSUserDefaults::standardUserDefaults();
}

Json storedDefaults() {
  auto stored = defaults()->dictionaryForKey(QKShareCookie::kShareCookieKeyValuesKey);
  if (!stored || !stored->is_object()) return Json::object();
  return std::move(*stored);
}

void writeDefaults(const Json& dictionary) {
  if (dictionary.empty()) {
    defaults()->removeObjectForKey(QKShareCookie::kShareCookieKeyValuesKey);
  } else {
    defaults()->setObject(dictionary, QKShareCookie::kShareCookieKeyValuesKey);
  }
}

// The credentials as this process last read or wrote them, for the
// keychain of one folder. Every request reads both, and a read of the
// sealed store costs more than the request; nothing but this class writes
// these items, so what it kept is what the keychain holds. Under
// storeLock().
struct KeptCredentials {
  std::filesystem::path folder;
  std::map<std::string, std::optional<std::string>> values;
};

KeptCredentials& keptCredentials() {
  static auto* kept = new KeptCredentials();
  return *kept;
}

// The values kept for this keychain; another folder (a new home) starts
// afresh.
std::map<std::string, std::optional<std::string>>& keptFor(const platform::Keychain& keychain) {
  auto& kept = keptCredentials();
  if (kept.folder.native() != keychain.folder().native()) {
    kept.folder = keychain.folder();
    kept.values.clear();
  }
  return kept.values;
}

std::optional<std::string> keychainValue(const std::string& name) {
  auto keychain = platform::Keychain::defaultKeychain();
  auto& kept = keptFor(*keychain);
  if (auto found = kept.find(name); found != kept.end()) return found->second;
  platform::Error error;
  auto secret = keychain->itemData(QKShareCookie::kKeychainService, name, &error);
  std::optional<std::string> value;
  if (secret) value = std::string(secret->begin(), secret->end());
  // A store that could not be read is asked again next time.
  if (secret || error.code == platform::Keychain::kItemNotFoundError) kept[name] = value;
  return value;
}

void setKeychainValue(const std::string& name, const std::optional<std::string>& value) {
  auto keychain = platform::Keychain::defaultKeychain();
  auto& kept = keptFor(*keychain);
  platform::Error error;
  const bool written =
      value ? keychain->setItem(QKShareCookie::kKeychainService, name,
                                std::vector<uint8_t>(value->begin(), value->end()), &error)
            : keychain->deleteItem(QKShareCookie::kKeychainService, name, &error) ||
                  error.code == platform::Keychain::kItemNotFoundError;
  // What a failed change left is read again.
  if (written) {
    kept[name] = value;
  } else {
    kept.erase(name);
  }
}

// Credentials an older build kept in the clear defaults move to the
// keychain the first time the store is touched. Under storeLock().
Json migratedDefaults() {
  Json stored = storedDefaults();
  bool moved = false;
  for (const char* name : {QKShareCookie::kSessionIdKey, QKShareCookie::kTwoFactorIdKey}) {
    auto it = stored.find(name);
    if (it == stored.end()) continue;
    if (it->is_string()) setKeychainValue(name, it->get<std::string>());
    stored.erase(it);
    moved = true;
  }
  if (moved) writeDefaults(stored);
  return stored;
}

// Every stored cookie, by name. Under storeLock().
Json allCookies() {
  Json all = migratedDefaults();
  for (const char* name : {QKShareCookie::kSessionIdKey, QKShareCookie::kTwoFactorIdKey}) {
    if (auto value = keychainValue(name)) all[name] = *value;
  }
  return all;
}

// Under storeLock(). A value already stored is not written again: every
// request stores the session's cookies, and writing the sealed keychain
// file or the defaults each time would cost more than the request.
void store(const std::string& name, const std::optional<std::string>& value) {
  if (isCredential(name)) {
    if (keychainValue(name) != value) setKeychainValue(name, value);
    return;
  }
  Json stored = migratedDefaults();
  auto it = stored.find(name);
  if (value ? it != stored.end() && *it == *value : it == stored.end()) return;
  if (value) {
    stored[name] = *value;
  } else {
    stored.erase(name);
  }
  writeDefaults(stored);
}

std::string headerOf(const Json& cookies, bool withCredentials) {
  std::string out;
  for (auto it = cookies.begin(); it != cookies.end(); ++it) {
    if (!withCredentials && isCredential(it.key())) continue;
    if (!out.empty()) out += ';';
    out += it.key();
    out += '=';
    // Stored cookies are texts; anything else is read as the dictionary
    // helpers read it.
    if (it->is_string()) {
      out += it->get_ref<const std::string&>();
    } else {
      out += qk_stringValueForKey(cookies, it.key());
    }
  }
  return out;
}

std::string lowered(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::optional<uint16_t> effectivePort(const platform::NSURL& url) {
  if (url.port()) return url.port();
  const std::string scheme = lowered(url.scheme());
  if (scheme == "https") return 443;
  if (scheme == "http") return 80;
  return std::nullopt;
}

bool sameOrigin(const platform::NSURL& a, const platform::NSURL& b) {
  return !a.scheme().empty() && lowered(a.scheme()) == lowered(b.scheme()) && a.host() &&
         b.host() && lowered(*a.host()) == lowered(*b.host()) &&
         effectivePort(a) == effectivePort(b);
}

}  // namespace

const std::vector<std::string>& QKShareCookie::canShareCookieKeys() {
  static const auto* keys = new std::vector<std::string>{kTwoFactorIdKey, kSessionIdKey, kLanguageKey};
  return *keys;
}

void QKShareCookie::addShareCookieWithValue(const std::optional<std::string>& value,
                                            const std::optional<std::string>& key) {
  if (qk_isEmptyWithString(value) || qk_isEmptyWithString(key)) return;
  // Every request stores its session and language this way.
  if (!isShareable(*key)) return;
  std::lock_guard guard(storeLock());
  store(*key, *value);
}

void QKShareCookie::addShareCookieWithCookieKeyValues(const std::optional<Json>& keyValues) {
  if (!keyValues || !keyValues->is_object()) return;
  std::lock_guard guard(storeLock());
  for (auto it = keyValues->begin(); it != keyValues->end(); ++it) {
    if (isShareable(it.key()) && it->is_string()) store(it.key(), it->get<std::string>());
  }
}

void QKShareCookie::addShareCookieWithResponse(const QKSession* session,
                                               const platform::NSHTTPURLResponse& response) {
  if (!response.valueForHTTPHeaderField("Set-Cookie")) return;
  // Any host a reply leads to (a preview, a sign-on or share-link page, a
  // beacon) could otherwise sign the user out or fix a session it knows.
  const bool fromSessionOrigin = isSessionOrigin(session, response.URL().get());
  Json keyValues = Json::object();
  for (const auto& cookie : platform::NSHTTPCookie::cookiesWithResponse(response)) {
    if (isCredential(cookie->name()) && !fromSessionOrigin) continue;
    if (cookie->value().empty()) {
      // The server clearing a cookie (a logout's empty session id) removes it.
      if (isShareable(cookie->name())) removeShareCookieForKey(cookie->name());
      continue;
    }
    keyValues[cookie->name()] = cookie->value();
  }
  if (!keyValues.empty()) addShareCookieWithCookieKeyValues(keyValues);
}

void QKShareCookie::removeShareCookieForKey(const std::string& key) {
  std::lock_guard guard(storeLock());
  store(key, std::nullopt);
}

void QKShareCookie::cleanShareCookies() {
  std::lock_guard guard(storeLock());
  defaults()->removeObjectForKey(kShareCookieKeyValuesKey);
  setKeychainValue(kSessionIdKey, std::nullopt);
  setKeychainValue(kTwoFactorIdKey, std::nullopt);
}

Json QKShareCookie::shareCookies() {
  std::lock_guard guard(storeLock());
  return allCookies();
}

void QKShareCookie::saveShareCookieDictionary(const std::optional<Json>& dictionary) {
  if (!dictionary || !dictionary->is_object()) return;
  std::lock_guard guard(storeLock());
  Json kept = Json::object();
  for (auto it = dictionary->begin(); it != dictionary->end(); ++it) {
    if (isShareable(it.key()) && !isCredential(it.key())) kept[it.key()] = *it;
  }
  writeDefaults(kept);
  for (const char* name : {kSessionIdKey, kTwoFactorIdKey}) {
    auto it = dictionary->find(name);
    setKeychainValue(name, it != dictionary->end() && it->is_string()
                               ? std::optional<std::string>(it->get<std::string>())
                               : std::nullopt);
  }
}

std::string QKShareCookie::shareCookieString() {
  std::lock_guard guard(storeLock());
  return headerOf(allCookies(), /*withCredentials=*/true);
}

std::string QKShareCookie::shareCookieStringForURL(const QKSession* session,
                                                   const platform::NSURL* url) {
  const bool trusted = isSessionOrigin(session, url);
  std::lock_guard guard(storeLock());
  return headerOf(allCookies(), trusted);
}

bool QKShareCookie::isSessionOrigin(const QKSession* session, const platform::NSURL* url) {
  if (!url || !session) return false;
  const std::vector<std::string> origins = session->cookieOrigins();
  // Every request asks about the same few origins: each text is parsed
  // once, and what the session no longer names is forgotten.
  std::vector<std::shared_ptr<platform::NSURL>> bases;
  bases.reserve(origins.size());
  {
    std::lock_guard guard(originsLock());
    auto& parsed = parsedOrigins();
    std::vector<ParsedOrigin> kept;
    kept.reserve(origins.size());
    for (const std::string& origin : origins) {
      auto found = std::find_if(parsed.begin(), parsed.end(),
                                [&](const ParsedOrigin& known) { return known.text == origin; });
      kept.push_back(found != parsed.end()
                         ? *found
                         : ParsedOrigin{origin, platform::NSURL::URLWithString(origin)});
      bases.push_back(kept.back().url);
    }
    parsed = std::move(kept);
  }
  for (const auto& base : bases) {
    if (base && sameOrigin(*base, *url)) return true;
  }
  return false;
}
