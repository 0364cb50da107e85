/*
 * Builds, reads and edits URLs as text and leaves it to NSURL to accept the result, so a text it
 * refuses comes back as a null pointer. Queries are written with names and values encoded before
 * "=" and "&" join them, and read by splitting at those marks before decoding, which lets marks
 * inside a value survive the round trip. qk_URLWithBaseServer writes its own pairs and also
 * carries the mail URLs, while queryText serves the appending of queries. Replacing a query is
 * removal followed by appending.
 */
#include "foundation/values/QKURLHelper.h"

#include <algorithm>
#include <utility>

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKFormEncoding.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSURLComponents.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/ui/UIApplication.h"

using platform::NSURL;

namespace {

// The keys of a dictionary, in its own order or by UTF-16 code units.
std::vector<std::string> keysOf(const Json& dictionary, bool sortKeys) {
  std::vector<std::string> keys;
  // A null or any other value that is not an object has no keys, so callers need not check what
  // they pass.
  if (!dictionary.is_object()) return keys;
  for (const auto& [key, value] : dictionary.items()) keys.push_back(key);
  if (sortKeys) {
    // Comparing the strings directly would order them by UTF-8 bytes, which puts U+E000 to U+FFFF
    // before the characters beyond U+FFFF; UTF-16 units put them after.
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
      return qk_utf8ToUTF16(a) < qk_utf8ToUTF16(b);
    });
  }
  return keys;
}

// "key=value&key", keys and values percent-encoded; none for no pairs.
std::optional<std::string> queryText(const Json& dictionary, bool sortKeys) {
  std::string text;
  for (const auto& key : keysOf(dictionary, sortKeys)) {
    if (!text.empty()) text += '&';
    text += qk_formPairsAsQuery(qk_formEncodedKey(key));
    // A null leaves the bare key: {"k": null} gives "k" here, where qk_URLWithBaseServer writes
    // "k=".
    if (dictionary.at(key).is_null()) continue;
    const std::string value = qk_stringValueForKey(dictionary, key);
    if (!value.empty()) {
      text += '=';
      text += qk_formEncodedValue(value);
    }
  }
  // No text is reported as none, not as "", because the caller would join an empty piece and leave
  // a stray "&" or "?" in the URL.
  if (text.empty()) return std::nullopt;
  return text;
}

// The URL's text before its query and fragment.
std::string_view textBeforeQuery(const NSURL& url) {
  // The result is a view and not a copy, so the URL must outlive it.
  std::string_view text = url.absoluteString();
  return text.substr(0, text.find_first_of("?#"));
}

// Empty pieces are kept: "a&&b" gives "a", "" and "b", and an empty text gives one empty piece.
// The pieces are views into the text, which must outlive them.
std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> pieces;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(separator, start);
    // For the last piece end is npos, and substr cuts the oversized length down to what is left.
    pieces.push_back(text.substr(start, end - start));
    if (end == std::string_view::npos) return pieces;
    start = end + 1;
  }
}

std::string joined(const std::vector<std::string>& texts, std::string_view separator) {
  std::string out;
  for (size_t i = 0; i < texts.size(); ++i) {
    if (i > 0) out += separator;
    out += texts[i];
  }
  return out;
}

// An address goes into the to-part as it is, but for what would end it or
// start a parameter.
std::string encodedMailAddress(std::string_view address) {
  static const auto allowed = platform::URLCharacterSet::withCharacters(
                                  "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789")
                                  .adding("-._~!$'()*+;=:@");
  return platform::stringByAddingPercentEncodingWithAllowedCharacters(address, allowed);
}

}  // namespace

// Server URLs ---------------------------------------------------------------------

std::shared_ptr<NSURL> qk_URLWithBaseServer(std::string_view server,
                                            std::string_view methodPath,
                                            const Json& params,
                                            bool addURLSeparator) {
  if (server.ends_with('/')) server.remove_suffix(1);
  std::string text(server);
  if (addURLSeparator) text += '/';
  if (methodPath.starts_with('/')) methodPath.remove_prefix(1);
  // The path goes in as it is, so a blank in it makes NSURL refuse the whole text.
  text += methodPath;
  bool first = true;
  for (const auto& key : keysOf(params, /*sortKeys=*/false)) {
    text += first ? '?' : '&';
    first = false;
    // The "=" is written even when the value is empty, so {"n": null} gives "?n=".
    text += qk_formPairsAsQuery(qk_formEncodedKey(key)) + "=" +
            qk_formEncodedValue(qk_stringValueForKey(params, key));
  }
  return NSURL::URLWithString(text);
}

// Queries -------------------------------------------------------------------------

std::optional<Json> qk_querryDictionary(const std::shared_ptr<NSURL>& url) {
  if (!url || !url->percentEncodedQuery()) return std::nullopt;
  Json dictionary = Json::object();
  // Splitting has to come before decoding: a "%26" inside a value is still encoded here and cannot
  // pass for a separator.
  for (std::string_view piece : split(*url->percentEncodedQuery(), '&')) {
    // The name ends at the first "=": the rest, "=" and all, is the value,
    // as the client's own pairs write it.
    const size_t equals = piece.find('=');
    // Without an "=" the position is npos, and substr takes the whole piece as the name.
    const auto name = qk_URLDecode(std::string(piece.substr(0, equals)));
    if (!name) continue;
    std::optional<std::string> value;
    // Both conditions are needed. For the piece "c" equals is npos, and npos + 1 wraps round to 0,
    // so the second condition alone would read "c" as its own value. For "b=" the second one
    // fails, and the value stays null.
    if (equals != std::string_view::npos && equals + 1 < piece.size()) {
      value = qk_URLDecode(std::string(piece.substr(equals + 1)));
    }
    dictionary[*name] = value ? Json(*value) : Json(nullptr);
  }
  if (dictionary.empty()) return std::nullopt;
  return dictionary;
}

std::shared_ptr<NSURL> qk_URLByAppendingQueryDictionary(const std::shared_ptr<NSURL>& url,
                                                        const Json& dictionary,
                                                        bool sortKeys) {
  if (!url) return nullptr;
  std::vector<std::string> pieces;
  if (const auto& query = url->percentEncodedQuery(); query && !query->empty()) {
    pieces.push_back(*query);
  }
  if (auto added = queryText(dictionary, sortKeys)) pieces.push_back(std::move(*added));
  // The caller gets the same object back, not a copy.
  if (pieces.empty()) return url;

  std::string text(textBeforeQuery(*url));
  text += '?';
  text += joined(pieces, "&");
  if (const auto& fragment = url->percentEncodedFragment(); fragment && !fragment->empty()) {
    text += '#';
    text += *fragment;
  }
  return NSURL::URLWithString(text);
}

std::shared_ptr<NSURL> qk_URLByRemovingQuery(const std::shared_ptr<NSURL>& url) {
  if (!url) return nullptr;
  // A "?" inside a fragment does not begin a query.
  if (!url->percentEncodedQuery()) return NSURL::URLWithString(url->absoluteString());
  const std::string& text = url->absoluteString();
  // There is a query at this point, and a fragment can only follow it, so the first "?" is the one
  // that begins the query.
  return NSURL::URLWithString(std::string_view(text).substr(0, text.find('?')));
}

std::shared_ptr<NSURL> qk_URLByReplacingQueryWithDictionary(const std::shared_ptr<NSURL>& url,
                                                            const Json& dictionary,
                                                            bool sortKeys) {
  // A null URL passes through both steps as null. The fragment goes in the first step and does not
  // return, even when the dictionary is empty.
  return qk_URLByAppendingQueryDictionary(qk_URLByRemovingQuery(url), dictionary, sortKeys);
}

// Opening by the system -------------------------------------------------------------

bool qk_canOpen(const std::shared_ptr<NSURL>& url) {
  return platform::UIApplication::sharedApplication().canOpenURL(url);
}

bool qk_open(const std::shared_ptr<NSURL>& url) {
  // A URL that fails the check is never handed over. The true below says that it was handed over,
  // not that an app finished opening it.
  if (!qk_canOpen(url)) return false;
  platform::UIApplication::sharedApplication().openURL(url);
  return true;
}

// The system apps' URLs ----------------------------------------------------------------

std::shared_ptr<NSURL> qk_schemeForSafari() {
  return NSURL::URLWithString("http://");
}
std::shared_ptr<NSURL> qk_schemeForPhone() {
  return NSURL::URLWithString("tel://");
}
std::shared_ptr<NSURL> qk_schemeForIMessage() {
  return NSURL::URLWithString("sms://");
}
std::shared_ptr<NSURL> qk_schemeForCalendar() {
  return NSURL::URLWithString("calshow://");
}
std::shared_ptr<NSURL> qk_schemeForMaps() {
  return NSURL::URLWithString("Maps://");
}
std::shared_ptr<NSURL> qk_schemeForITunesStore() {
  return NSURL::URLWithString("itms://");
}
std::shared_ptr<NSURL> qk_schemeForAppStore() {
  return NSURL::URLWithString("itms-apps://");
}
std::shared_ptr<NSURL> qk_schemeForIBooks() {
  return NSURL::URLWithString("ibooks://");
}
std::shared_ptr<NSURL> qk_schemeForFacetime() {
  return NSURL::URLWithString("facetime://");
}
std::shared_ptr<NSURL> qk_schemeForMail() {
  // Unlike the other schemes this one has no "//", because the addresses follow the colon
  // directly.
  return NSURL::URLWithString("mailto:");
}

std::shared_ptr<NSURL> qk_schemeForMailWithToAddresses(const std::vector<std::string>& toAddresses,
                                                       const std::vector<std::string>& ccAddresses,
                                                       const std::vector<std::string>& bccAddresses,
                                                       std::optional<std::string_view> subject,
                                                       std::optional<std::string_view> body) {
  std::vector<std::string> to;
  // Each address is encoded before the joining, so the commas between them stay literal. The cc
  // and bcc lists are joined first and encoded as one value, which turns their commas into "%2C".
  for (const auto& address : toAddresses) to.push_back(encodedMailAddress(address));
  Json params = Json::object();
  if (!ccAddresses.empty()) params["cc"] = joined(ccAddresses, ",");
  if (!bccAddresses.empty()) params["bcc"] = joined(bccAddresses, ",");
  // The check also keeps an absent subject from being dereferenced.
  if (!qk_isEmptyWithString(subject)) params["subject"] = std::string(*subject);
  if (!qk_isEmptyWithString(body)) params["body"] = std::string(*body);
  // The address list plays the part of the server and the path is empty. The separator has to be
  // off, or a "/" would follow the last address.
  return qk_URLWithBaseServer("mailto:" + joined(to, ","), "", params, /*addURLSeparator=*/false);
}

// Texts and URLs ----------------------------------------------------------------------

std::shared_ptr<NSURL> qk_toURL(std::string_view text) {
  return NSURL::URLWithString(text);
}

std::shared_ptr<NSURL> qk_toFileURL(std::string_view text) {
  return NSURL::fileURLWithPath(text);
}

std::string qk_encodedURLWithURLString(std::string_view text) {
  // Running this twice changes the text again: the "%20" of the first pass becomes "%2520" in the
  // second.
  return platform::stringByAddingPercentEncodingWithAllowedCharacters(
      text, platform::URLCharacterSet::URLQueryAllowed());
}

std::optional<std::string> qk_scheme(std::string_view text) {
  auto components = platform::NSURLComponents::componentsWithString(text);
  // Three cases give none: the text does not parse, it has no scheme (as "//h/p"), or the scheme
  // is empty. qk_containsScheme relies on this and tests only for a value.
  if (!components || !components->scheme() || components->scheme()->empty()) return std::nullopt;
  return components->scheme();
}

bool qk_containsScheme(std::string_view text) {
  return qk_scheme(text).has_value();
}

std::optional<std::string> qk_host(std::string_view text) {
  auto components = platform::NSURLComponents::componentsWithString(text);
  if (!components) return std::nullopt;
  auto host = components->host();
  if (!host || host->empty()) return std::nullopt;
  return host;
}

std::optional<std::string> qk_domainWithScheme(std::string_view text,
                                               std::optional<std::string_view> scheme) {
  if (text.empty()) return std::nullopt;
  auto components = platform::NSURLComponents::components();
  // A scheme that is not well formed, such as "2bad", ends here; an absent one is accepted and
  // leaves "//" before the host.
  if (!components->setScheme(scheme)) return std::nullopt;
  components->setHost(text);
  return components->string();
}

std::optional<std::string> qk_domainWithHttpScheme(std::string_view text) {
  return qk_domainWithScheme(text, "http");
}

std::optional<std::string> qk_domainWithHttpsScheme(std::string_view text) {
  return qk_domainWithScheme(text, "https");
}

std::optional<std::string> qk_domainWithoutScheme(std::string_view text) {
  return qk_domainWithScheme(text, std::nullopt);
}

bool qk_isHttpsAddress(const std::optional<std::string>& address) {
  if (!address || address->size() < 8) return false;
  std::string scheme = address->substr(0, 8);
  // std::tolower is undefined for negative values, which a plain char may hold for bytes from 0x80
  // up, hence the cast.
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return scheme == "https://";
}
