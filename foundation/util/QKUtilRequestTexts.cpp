#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <unicode/uchar.h>

#include "foundation/util/QKUserDefaults.h"
#include "foundation/util/QKUtil.h"

#include "foundation/values/QKDataHelper.h"
#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKFormEncoding.h"
#include "foundation/values/QKStringDigest.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSBundle.h"
#include "platform/foundation/NSRegularExpression.h"
#include "platform/foundation/NSURL.h"
#include "platform/foundation/NSURLRequest.h"
#include "platform/foundation/PercentEncoding.h"
#include "platform/foundation/URLParts.h"

namespace {

using platform::NSURL;
using platform::NSURLRequest;
using platform::URLCharacterSet;

constexpr double kRequestTimeout = 60;

// The platform's white space and line breaks: the separators of every kind,
// tab to carriage return and NEL. All of them are in the Basic Multilingual
// Plane, so a UTF-16 unit is enough to tell.
bool isWhiteSpaceOrNewline(char16_t unit) {
  if ((unit >= 0x09 && unit <= 0x0D) || unit == 0x85) return true;
  switch (u_charType(unit)) {
    case U_SPACE_SEPARATOR:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR:
      return true;
    default:
      return false;
  }
}

std::string trimWhiteSpaceAndNewlines(std::string_view text) {
  std::u16string units = qk_utf8ToUTF16(text);
  size_t begin = 0;
  size_t end = units.size();
  while (begin < end && isWhiteSpaceOrNewline(units[begin])) ++begin;
  while (end > begin && isWhiteSpaceOrNewline(units[end - 1])) --end;
  return qk_utf16ToUTF8(std::u16string_view(units).substr(begin, end - begin));
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool isAlphaNumeric(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// A whole URL text with what no URL may hold escaped (spaces, non-ASCII
// bytes, quotes, a "%" that starts no escape); its structure stays.
std::string escapeWholeURL(std::string_view text) {
  static constexpr std::string_view kURLCharacters = "-._~:/?#[]@!$&'()*+,;=";
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '%' && i + 2 < text.size() && isHexDigit(text[i + 1]) && isHexDigit(text[i + 2])) {
      out += c;
    } else if (isAlphaNumeric(c) || kURLCharacters.find(c) != std::string_view::npos) {
      out += c;
    } else {
      const auto byte = static_cast<unsigned char>(c);
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    }
  }
  return out;
}

// A text as one path: "?", "#", "%" and ";" are its own characters, never a
// query, fragment, escape or parameter.
std::string escapePath(std::string_view path) {
  return platform::stringByAddingPercentEncodingWithAllowedCharacters(
      path, URLCharacterSet::URLPathAllowed());
}

// RFC 3986, 5.2.4.
std::string removeDotSegments(std::string in) {
  std::string out;
  auto popSegment = [&out] {
    size_t slash = out.rfind('/');
    out.erase(slash == std::string::npos ? 0 : slash);
  };
  while (!in.empty()) {
    if (in.starts_with("../")) {
      in.erase(0, 3);
    } else if (in.starts_with("./")) {
      in.erase(0, 2);
    } else if (in.starts_with("/./")) {
      in.replace(0, 3, "/");
    } else if (in == "/.") {
      in = "/";
    } else if (in.starts_with("/../")) {
      in.replace(0, 4, "/");
      popSegment();
    } else if (in == "/..") {
      in = "/";
      popSegment();
    } else if (in == "." || in == "..") {
      in.clear();
    } else {
      size_t next = in.find('/', in[0] == '/' ? 1 : 0);
      if (next == std::string::npos) next = in.size();
      out += in.substr(0, next);
      in.erase(0, next);
    }
  }
  return out;
}

// The path reference resolved against the base (RFC 3986, 5.2.2 with a
// reference that has a path only): the scheme and server stay the base's.
std::shared_ptr<NSURL> resolvePath(const NSURL& base, const std::string& reference) {
  platform::URLParts parts = base.parts();
  if (!reference.empty()) {
    std::string merged;
    if (reference.front() == '/') {
      merged = reference;
    } else if (parts.hasAuthority() && parts.path.empty()) {
      merged = "/" + reference;
    } else {
      size_t slash = parts.path.rfind('/');
      merged = (slash == std::string::npos ? "" : parts.path.substr(0, slash + 1)) + reference;
    }
    parts.path = removeDotSegments(std::move(merged));
    parts.query.reset();
  }
  parts.fragment.reset();
  std::optional<std::string> text = platform::composeValidURL(parts);
  return text ? NSURL::URLWithString(*text) : nullptr;
}

// A request goes to an absolute URL only.
std::shared_ptr<NSURLRequest> requestFor(const std::shared_ptr<NSURL>& url) {
  if (!url || url->scheme().empty()) return nullptr;
  return NSURLRequest::requestWithURL(url, NSURLRequest::kUseProtocolCachePolicy, kRequestTimeout);
}

std::vector<uint8_t> textBytes(const std::string& text) {
  return std::vector<uint8_t>(text.begin(), text.end());
}

}  // namespace

// Checks ---------------------------------------------------------------------

bool QKUtil::IsEmpty(const Json& value) {
  return !value.is_string() || qk_isEmptyWithString(value.get_ref<const std::string&>());
}

bool QKUtil::IsEmpty(const platform::Value& value) {
  const std::string* text = value.string();
  return !text || qk_isEmptyWithString(*text);
}

bool QKUtil::IsEmpty(const std::optional<std::string>& text) {
  return qk_isEmptyWithString(text);
}

bool QKUtil::IsEmpty(const std::string& text) {
  return qk_isEmptyWithString(text);
}

bool QKUtil::IsEmpty(const char* text) {
  return qk_isEmptyWithString(text);
}

std::string QKUtil::checkNullValueForString(const Json& value) {
  if (value.is_array() || value.is_object() || value.is_binary()) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
  }
  return qk_safeStringWithAnyValue(value);
}

std::string QKUtil::checkNullValueForString(const platform::Value& value) {
  return value.isNil() ? std::string() : value.description();
}

std::string QKUtil::checkNullValueForString(const std::optional<std::string>& text) {
  return text.value_or("");
}

std::string QKUtil::checkNullValueForString(const std::string& text) {
  return text;
}

std::string QKUtil::checkNullValueForString(const char* text) {
  return text ? std::string(text) : std::string();
}

bool QKUtil::isIncludeSpecialCharact(std::string_view text) {
  return text.find_first_of("\\/:*?\"<>|") != std::string_view::npos;
}

bool QKUtil::predicteEmail(std::string_view text) {
  // Made once, never freed: matching may run on any thread up to exit.
  static const auto* pattern = new std::shared_ptr<platform::NSRegularExpression>(
      platform::NSRegularExpression::regularExpressionWithPattern(
          "[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}"));
  return *pattern && (*pattern)->matchesEntireString(text);
}

bool QKUtil::predicteChinese(std::string_view text) {
  std::u16string units = qk_utf8ToUTF16(text);
  return std::any_of(units.begin(), units.end(),
                     [](char16_t unit) { return unit >= 0x4E00 && unit <= 0x9FA5; });
}

std::string QKUtil::loginUserName(const std::string& text) {
  return (predicteEmail(trimWhiteSpaceAndNewlines(text)) ? "email:" : "phone:") + text;
}

bool QKUtil::isEqualwithFirstString(const std::optional<std::string>& first,
                                    const std::optional<std::string>& second) {
  return first && second && *first == *second;
}

bool QKUtil::isContainsSting(const std::optional<std::string>& text,
                             const std::optional<std::string>& inString) {
  return text && inString && !text->empty() && inString->find(*text) != std::string::npos;
}

// Request texts ------------------------------------------------------------------

std::string QKUtil::stringByURLEncodingStringParameter(const std::string& text) {
  return qk_formEncodedValue(text);
}

std::string QKUtil::HTTPBodyWithParameters(const Json& parameters) {
  return qk_formPairs(parameters);
}

std::shared_ptr<NSURLRequest> QKUtil::HTTPGETRequestForURL(const std::string& path,
                                                           const std::optional<Json>& parameters,
                                                           const std::string& baseUrl) {
  std::string text = escapeWholeURL(baseUrl) + "/" + escapePath(path);
  if (parameters && !parameters->is_null()) {
    text += "?" + qk_formPairsAsQuery(HTTPBodyWithParameters(*parameters));
  }
  return requestFor(NSURL::URLWithString(text));
}

std::shared_ptr<NSURLRequest> QKUtil::HTTPPOSTRequestForURL(const std::string& path,
                                                            const Json& parameters,
                                                            const std::string& baseUrl) {
  std::shared_ptr<NSURL> base = NSURL::URLWithString(escapeWholeURL(baseUrl));
  if (!base) return nullptr;
  auto request = NSURLRequest::requestWithURL(
      resolvePath(*base, escapePath(path)), NSURLRequest::kUseProtocolCachePolicy, kRequestTimeout);
  if (!request) return nullptr;
  request->setHTTPMethod("POST");
  request->setValue("application/x-www-form-urlencoded", "Content-Type");
  request->setHTTPBody(textBytes(HTTPBodyWithParameters(parameters)));
  return request;
}

std::optional<std::string> QKUtil::signStringOfSendMobileCodeWithMobileNumber(
    const std::string& mobileNumber,
    const std::string& timestamp) {
  auto bundle = platform::NSBundle::mainBundle();
  if (!bundle) return std::nullopt;
  const Json& info = bundle->infoDictionary();
  auto word = info.find(kQKSMSSignWordInfoKey);
  if (word == info.end() || !word->is_string() || word->get_ref<const std::string&>().empty()) {
    return std::nullopt;
  }
  return qk_toMD5(mobileNumber + word->get<std::string>() + timestamp +
                  qk_reversedString(mobileNumber));
}

// JSON ---------------------------------------------------------------------------

std::optional<Json> QKUtil::getJsonData(const std::vector<uint8_t>& data) {
  return qk_toJsonObject(data);
}

std::optional<std::string> QKUtil::dictionaryToString(const std::optional<Json>& dictionary) {
  // Refuses what JSON cannot carry: NaN, bytes, text that is not UTF-8.
  if (!dictionary || !qk_jsonString(*dictionary)) return std::nullopt;
  return dictionary->dump(2, ' ', false, Json::error_handler_t::replace);
}

std::optional<Json> QKUtil::stringToDictionary(const std::optional<std::string>& text) {
  if (qk_isEmptyWithString(text)) return std::nullopt;
  // Parsed before it is wrapped, so that a text that is no JSON array cannot
  // close the wrapper and add members of its own.
  std::optional<Json> value = qk_jsonObject(*text);
  if (!value) return std::nullopt;
  if (text->front() == '[') {
    Json wrapped = Json::object();
    wrapped["data"] = std::move(*value);
    return wrapped;
  }
  return value;
}

// Small utilities ----------------------------------------------------------------

std::string QKUtil::getResultSting(std::string_view text) {
  std::u16string units = qk_utf8ToUTF16(text);
  std::erase_if(units, [](char16_t unit) {
    return unit == u'-' || unit == u':' || isWhiteSpaceOrNewline(unit);
  });
  return qk_utf16ToUTF8(units);
}

std::string QKUtil::fileListRequestOrderName() {
  const bool exist = QKUserDefaults::qk_objectForKey("exist").has_value();
  if (exist && !QKUserDefaults::qk_boolForKey("sort_time") &&
      QKUserDefaults::qk_boolForKey("sort_name")) {
    return "name";
  }
  return "mtime";
}

std::string QKUtil::fileListRequestSortName() {
  const bool exist = QKUserDefaults::qk_objectForKey("exist").has_value();
  return !exist || QKUserDefaults::qk_boolForKey("sort_desc") ? "desc" : "asc";
}
