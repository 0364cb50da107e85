/*
 * Answers questions about a reply from its header fields and turns its body into UTF-8 text. The
 * constructor keeps the lines as received and builds the joined fields from them once; the
 * accessors parse those fields again on each call, so there is no cached result to keep in step.
 * textWithData takes the charset from textEncodingName and converts with ICU, falling back to the
 * raw bytes when no converter can be opened or the conversion fails.
 */
#include "platform/net/NSHTTPURLResponse.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <memory>

#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>

#include "platform/net/HTTPText.h"

namespace platform {

using http::lower;
using http::trim;

namespace {

using Converter = std::unique_ptr<UConverter, decltype(&ucnv_close)>;

// Returns null for a name ICU does not know, so callers have to test the result. The deleter
// closes the converter on every way out.
Converter openConverter(const std::string& name) {
  UErrorCode status = U_ZERO_ERROR;
  Converter converter(ucnv_open(name.c_str(), &status), &ucnv_close);
  if (U_FAILURE(status)) converter.reset();
  return converter;
}

// A sequence the charset cannot decode becomes U+FFFD, never the control
// character some converters substitute.
void toReplacementCharacter(const void*,
                            UConverterToUnicodeArgs* arguments,
                            const char*,
                            int32_t,
                            UConverterCallbackReason reason,
                            UErrorCode* status) {
  // These calls concern the converter itself and bring no bad sequence; writing here would add a
  // stray character to the text.
  if (reason > UCNV_IRREGULAR) return;  // reset, close or clone
  *status = U_ZERO_ERROR;
  // The status came in holding the decoding error. Clearing it marks the sequence as handled, so
  // that the conversion goes on.
  const UChar replacement = 0xFFFD;
  ucnv_cbToUWriteUChars(arguments, &replacement, 1, 0, status);
}

// Compares the converter's own name, not the declared one, so an alias such as "utf8" counts too.
bool isUTF8(const UConverter* converter) {
  UErrorCode status = U_ZERO_ERROR;
  const char* name = ucnv_getName(converter, &status);
  return U_SUCCESS(status) && std::string_view(name) == "UTF-8";
}

std::string bytesAsText(std::span<const uint8_t> data) {
  return std::string(reinterpret_cast<const char*>(data.data()), data.size());
}

}  // namespace

NSHTTPURLResponse::NSHTTPURLResponse(std::shared_ptr<NSURL> url,
                                     long statusCode,
                                     std::vector<HTTPHeaderFields::Field> fieldLines)
    : url_(std::move(url)), statusCode_(statusCode), lines_(std::move(fieldLines)) {
  // Walks lines_, because fieldLines has been moved from by now. "a=1" followed by "b=2" under one
  // name becomes "a=1, b=2".
  for (const auto& [name, value] : lines_) {
    auto existing = fields_.value(name);
    fields_.set(name, existing ? *existing + ", " + value : value);
  }
}

int64_t NSHTTPURLResponse::expectedContentLength() const {
  auto length = fields_.value("Content-Length");
  if (!length || length->empty()) return -1;
  char* end = nullptr;
  long long value = std::strtoll(length->c_str(), &end, 10);
  // The number has to fill the whole value. A repeated field joined as "42, 42" stops at the comma
  // and gives -1.
  if (*end != '\0' || value < 0) return -1;
  return value;
}

std::optional<std::string> NSHTTPURLResponse::MIMEType() const {
  auto type = fields_.value("Content-Type");
  if (!type) return std::nullopt;
  std::string media = lower(trim(std::string_view(*type).substr(0, type->find(';'))));
  if (media.empty()) return std::nullopt;
  return media;
}

std::optional<std::string> NSHTTPURLResponse::textEncodingName() const {
  auto type = fields_.value("Content-Type");
  if (!type) return std::nullopt;
  std::string_view rest(*type);
  size_t semicolon = rest.find(';');
  // Starting behind the first ";" keeps the media type from being read as a parameter. The next
  // ";" is found before any continue, so each pass moves forward.
  while (semicolon != std::string_view::npos) {
    rest.remove_prefix(semicolon + 1);
    semicolon = rest.find(';');
    std::string parameter = trim(rest.substr(0, semicolon));
    size_t equals = parameter.find('=');
    if (equals == std::string::npos) continue;
    if (lower(trim(std::string_view(parameter).substr(0, equals))) != "charset") continue;
    std::string value = trim(std::string_view(parameter).substr(equals + 1));
    // The size check keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    // The first charset parameter decides: when it is empty, later ones are not looked at.
    if (value.empty()) return std::nullopt;
    return value;
  }
  return std::nullopt;
}

std::string NSHTTPURLResponse::textWithData(std::span<const uint8_t> data) const {
  auto charset = textEncodingName();
  if (!charset || data.empty()) return bytesAsText(data);
  Converter from = openConverter(*charset);
  // UTF-8 bodies are passed on unchecked, so malformed bytes stay as they are.
  if (!from || isUTF8(from.get())) return bytesAsText(data);
  Converter to = openConverter("UTF-8");
  if (!to) return bytesAsText(data);
  UErrorCode status = U_ZERO_ERROR;
  ucnv_setToUCallBack(from.get(), &toReplacementCharacter, nullptr, nullptr, nullptr, &status);

  // One pass through UTF-16, a block at a time, so that a large body never
  // lives as a whole in a third form.
  std::string text;
  // Only a starting size: GBK text can grow from two bytes to three per character.
  text.reserve(data.size());
  const char* source = reinterpret_cast<const char*>(data.data());
  const char* sourceEnd = source + data.size();
  UChar pivot[4096];
  UChar* pivotSource = pivot;
  UChar* pivotTarget = pivot;
  char buffer[16384];
  // Only the first pass resets. Later ones need the converter state and the pivot contents left
  // over when the buffer filled up. Flush is true throughout because the whole input is at hand,
  // so a sequence cut off at the end is reported instead of awaited.
  for (bool first = true;; first = false) {
    char* target = buffer;
    status = U_ZERO_ERROR;
    ucnv_convertEx(to.get(), from.get(), &target, buffer + sizeof buffer, &source, sourceEnd, pivot,
                   &pivotSource, &pivotTarget, pivot + std::size(pivot),
                   /*reset=*/first, /*flush=*/true, &status);
    // Appended before the status is looked at, since the last block is usually only partly full.
    text.append(buffer, static_cast<size_t>(target - buffer));
    // Overflow only means that the buffer is full; source and pivot pointers have moved on, so the
    // next pass continues from there.
    if (status != U_BUFFER_OVERFLOW_ERROR) break;
  }
  // Drops the text converted so far, so the caller never gets half a body.
  if (U_FAILURE(status)) return bytesAsText(data);
  return text;
}

std::string NSHTTPURLResponse::localizedStringForStatusCode(long statusCode) {
  switch (statusCode) {
    case 200:
      return "no error";
    case 201:
      return "created";
    case 204:
      return "no content";
    case 206:
      return "partial content";
    case 301:
      return "moved permanently";
    case 302:
      return "found";
    case 303:
      return "see other";
    case 304:
      return "not modified";
    case 307:
      return "temporarily redirected";
    case 308:
      return "permanent redirect";
    case 400:
      return "bad request";
    case 401:
      return "unauthorized";
    case 403:
      return "forbidden";
    case 404:
      return "not found";
    case 405:
      return "method not allowed";
    case 416:
      return "requested range not satisfiable";
    case 500:
      return "internal server error";
    case 502:
      return "bad gateway";
    case 503:
      return "service unavailable";
    case 504:
      return "gateway timed out";
    default:
      return "";
  }
}

std::string NSHTTPURLResponse::description() const {
  // Without a URL the last part is empty: "<NSHTTPURLResponse: 200 >".
  return "<NSHTTPURLResponse: " + std::to_string(statusCode_) + " " +
         (url_ ? url_->absoluteString() : std::string()) + ">";
}

}  // namespace platform
