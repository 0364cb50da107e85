/*
 * Edits a URL one component at a time and puts it back together. The sole state is the set of
 * percent-encoded parts: plain setters encode into it, percent-encoded setters check the text and
 * store it unchanged, and plain getters decode from it. Query items are not stored but split from
 * the query on each read and joined into it on each write. Setters look at one component only, so
 * whether the parts fit together is decided when the text or URL is asked for.
 */
#include "platform/foundation/NSURLComponents.h"

#include "platform/foundation/NSURL.h"
#include "platform/foundation/PercentEncoding.h"

namespace platform {

namespace {

std::optional<std::string> decodedComponent(const std::optional<std::string>& component) {
  // A missing component and one that does not decode both give none; the percent-encoded getter
  // tells them apart.
  if (!component) return std::nullopt;
  return stringByRemovingPercentEncoding(*component);
}

std::optional<std::string> encoded(std::optional<std::string_view> component,
                                   const URLCharacterSet& allowed) {
  if (!component) return std::nullopt;
  return stringByAddingPercentEncodingWithAllowedCharacters(*component, allowed);
}

// The path may hold ";" as written, though the platform's set encodes it.
const URLCharacterSet& encodedPathCharacters() {
  static const URLCharacterSet set = URLCharacterSet::URLPathAllowed().adding(";");
  return set;
}

const URLCharacterSet& queryItemCharacters() {
  // Encoding these keeps a name or value in one piece: the value "a&b=c" is written as
  // "a%26b%3Dc". "+" is included because form decoders read a bare one as a space.
  static const URLCharacterSet set = URLCharacterSet::URLQueryAllowed().removing("&=+#");
  return set;
}

bool setIfEncoded(std::optional<std::string>& component,
                  std::optional<std::string_view> value,
                  const URLCharacterSet& allowed) {
  // Checked before the assignment, so a refused value leaves the old one in place. None is always
  // accepted and removes the component.
  if (value && !isPercentEncodedWithAllowedCharacters(*value, allowed)) return false;
  component = value ? std::optional<std::string>(*value) : std::nullopt;
  return true;
}

// "x=1&&y" gives x with value 1, an item with an empty name and no value, then y with no value.
std::vector<NSURLQueryItem> splitQuery(std::string_view query) {
  std::vector<NSURLQueryItem> items;
  if (query.empty()) return items;
  size_t start = 0;
  while (true) {
    const size_t end = query.find('&', start);
    // At the last piece end is npos; the length is then larger than what remains, and substr stops
    // at the end of the text.
    const std::string_view piece = query.substr(start, end - start);
    const size_t equals = piece.find('=');
    NSURLQueryItem item{std::string(piece.substr(0, equals)), std::nullopt};
    // Only the first "=" splits, so "a=b=c" is the name "a" with the value "b=c".
    if (equals != std::string_view::npos) item.value = std::string(piece.substr(equals + 1));
    items.push_back(std::move(item));
    // Tested after the push, so a trailing "&" still yields a last, empty item: "a&" gives two.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return items;
}

std::string joinQuery(const std::vector<NSURLQueryItem>& items) {
  std::string query;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) query += '&';
    query += items[i].name;
    // A value that is present but empty still writes its "=", which keeps "y=" apart from "y" when
    // the query is split again.
    if (items[i].value) query += "=" + *items[i].value;
  }
  return query;
}

}  // namespace

std::shared_ptr<NSURLComponents> NSURLComponents::components() {
  return std::make_shared<NSURLComponents>(Passkey());
}

std::shared_ptr<NSURLComponents> NSURLComponents::componentsWithString(std::string_view text) {
  auto parts = parseURL(text);
  if (!parts) return nullptr;
  auto components = NSURLComponents::components();
  components->parts_ = std::move(*parts);
  return components;
}

std::shared_ptr<NSURLComponents> NSURLComponents::componentsWithURL(
    const std::shared_ptr<NSURL>& url) {
  if (!url) return nullptr;
  return componentsWithURL(*url);
}

std::shared_ptr<NSURLComponents> NSURLComponents::componentsWithURL(const NSURL& url) {
  auto components = NSURLComponents::components();
  // Copies the parts already parsed, so later edits do not reach the URL they came from.
  components->parts_ = url.parts();
  return components;
}

std::optional<std::string> NSURLComponents::string() const {
  // Parts that were each accepted by their setter can still fail here, such as a host together
  // with the path "a".
  return composeValidURL(parts_);
}

std::shared_ptr<NSURL> NSURLComponents::URL() const {
  auto text = string();
  if (!text) return nullptr;
  // The text is parsed again, so the result passes the same checks as a URL made directly from
  // text.
  return NSURL::URLWithString(*text);
}

bool NSURLComponents::setScheme(std::optional<std::string_view> scheme) {
  if (scheme && !isValidURLScheme(*scheme)) return false;
  parts_.scheme = scheme ? std::optional<std::string>(*scheme) : std::nullopt;
  return true;
}

std::optional<std::string> NSURLComponents::user() const {
  return decodedComponent(parts_.user);
}

void NSURLComponents::setUser(std::optional<std::string_view> user) {
  parts_.user = encoded(user, URLCharacterSet::URLUserAllowed());
}

std::optional<std::string> NSURLComponents::password() const {
  return decodedComponent(parts_.password);
}

void NSURLComponents::setPassword(std::optional<std::string_view> password) {
  parts_.password = encoded(password, URLCharacterSet::URLPasswordAllowed());
}

std::optional<std::string> NSURLComponents::host() const {
  // Unlike NSURL::host, this does not turn an empty host into none or strip the brackets of an IP
  // literal.
  return decodedComponent(parts_.host);
}

void NSURLComponents::setHost(std::optional<std::string_view> host) {
  parts_.host = encoded(host, URLCharacterSet::URLHostAllowed());
}

std::optional<std::string> NSURLComponents::path() const {
  return stringByRemovingPercentEncoding(parts_.path);
}

void NSURLComponents::setPath(std::string_view path) {
  // Here ";" is encoded, so "/a;b" is stored as "/a%3Bb"; setPercentEncodedPath would store "/a;b"
  // unchanged. Both decode to the same path.
  parts_.path =
      stringByAddingPercentEncodingWithAllowedCharacters(path, URLCharacterSet::URLPathAllowed());
}

std::optional<std::string> NSURLComponents::query() const {
  return decodedComponent(parts_.query);
}

void NSURLComponents::setQuery(std::optional<std::string_view> query) {
  parts_.query = encoded(query, URLCharacterSet::URLQueryAllowed());
}

std::optional<std::string> NSURLComponents::fragment() const {
  return decodedComponent(parts_.fragment);
}

void NSURLComponents::setFragment(std::optional<std::string_view> fragment) {
  parts_.fragment = encoded(fragment, URLCharacterSet::URLFragmentAllowed());
}

bool NSURLComponents::setPercentEncodedUser(std::optional<std::string_view> user) {
  return setIfEncoded(parts_.user, user, URLCharacterSet::URLUserAllowed());
}

bool NSURLComponents::setPercentEncodedPassword(std::optional<std::string_view> password) {
  return setIfEncoded(parts_.password, password, URLCharacterSet::URLPasswordAllowed());
}

bool NSURLComponents::setPercentEncodedHost(std::optional<std::string_view> host) {
  return setIfEncoded(parts_.host, host, URLCharacterSet::URLHostAllowed());
}

bool NSURLComponents::setPercentEncodedPath(std::string_view path) {
  if (!isPercentEncodedWithAllowedCharacters(path, encodedPathCharacters())) return false;
  parts_.path = std::string(path);
  return true;
}

bool NSURLComponents::setPercentEncodedQuery(std::optional<std::string_view> query) {
  return setIfEncoded(parts_.query, query, URLCharacterSet::URLQueryAllowed());
}

bool NSURLComponents::setPercentEncodedFragment(std::optional<std::string_view> fragment) {
  return setIfEncoded(parts_.fragment, fragment, URLCharacterSet::URLFragmentAllowed());
}

std::optional<std::vector<NSURLQueryItem>> NSURLComponents::percentEncodedQueryItems() const {
  // A missing query gives none, while an empty one gives an empty list.
  if (!parts_.query) return std::nullopt;
  return splitQuery(*parts_.query);
}

std::optional<std::vector<NSURLQueryItem>> NSURLComponents::queryItems() const {
  // Split first, decode after: "a=1%262" is one item with the value "1&2". Decoding the whole
  // query first would turn the escape into a separator and make two items.
  auto items = percentEncodedQueryItems();
  if (!items) return std::nullopt;
  for (auto& item : *items) {
    // Name and value are decoded independently, so one that fails to decode stays as written
    // without affecting the other.
    if (auto name = stringByRemovingPercentEncoding(item.name)) item.name = std::move(*name);
    if (item.value) {
      if (auto value = stringByRemovingPercentEncoding(*item.value)) item.value = std::move(*value);
    }
  }
  return items;
}

void NSURLComponents::setQueryItems(const std::optional<std::vector<NSURLQueryItem>>& items) {
  if (!items) {
    // Removes the query altogether, whereas an empty list falls through to the join and leaves a
    // query that is present but empty.
    parts_.query.reset();
    return;
  }
  std::vector<NSURLQueryItem> encodedItems;
  encodedItems.reserve(items->size());
  for (const auto& item : *items) {
    encodedItems.push_back(
        {stringByAddingPercentEncodingWithAllowedCharacters(item.name, queryItemCharacters()),
         encoded(item.value, queryItemCharacters())});
  }
  parts_.query = joinQuery(encodedItems);
}

bool NSURLComponents::setPercentEncodedQueryItems(
    const std::optional<std::vector<NSURLQueryItem>>& items) {
  if (!items) {
    parts_.query.reset();
    return true;
  }
  // A name may not hold "=", since the name "a=b" with the value "c" would read back as "a" with
  // "b=c". A value may, because splitting stops at the first "=".
  const URLCharacterSet nameCharacters = URLCharacterSet::URLQueryAllowed().removing("&=");
  const URLCharacterSet valueCharacters = URLCharacterSet::URLQueryAllowed().removing("&");
  // All items are checked before the query is written, so one bad item leaves the old query whole.
  for (const auto& item : *items) {
    if (!isPercentEncodedWithAllowedCharacters(item.name, nameCharacters) ||
        (item.value && !isPercentEncodedWithAllowedCharacters(*item.value, valueCharacters))) {
      return false;
    }
  }
  parts_.query = joinQuery(*items);
  return true;
}

std::string NSURLComponents::description() const {
  // Uses the composer that does not validate, so parts that make no valid URL can still be shown.
  return "<NSURLComponents: " + composeURL(parts_) + ">";
}

}  // namespace platform
