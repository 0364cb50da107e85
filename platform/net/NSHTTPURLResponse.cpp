#include "platform/net/NSHTTPURLResponse.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/net/HTTPText.h"

namespace platform {

using http::lower;
using http::trim;

namespace {}  // namespace

NSHTTPURLResponse::NSHTTPURLResponse(std::shared_ptr<NSURL> url,
                                     long statusCode,
                                     std::vector<HTTPHeaderFields::Field> fieldLines)
    : url_(std::move(url)), statusCode_(statusCode), lines_(std::move(fieldLines)) {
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
  while (semicolon != std::string_view::npos) {
    rest.remove_prefix(semicolon + 1);
    semicolon = rest.find(';');
    std::string parameter = trim(rest.substr(0, semicolon));
    size_t equals = parameter.find('=');
    if (equals == std::string::npos) continue;
    if (lower(trim(std::string_view(parameter).substr(0, equals))) != "charset") continue;
    std::string value = trim(std::string_view(parameter).substr(equals + 1));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.empty()) return std::nullopt;
    return value;
  }
  return std::nullopt;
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
  return "<NSHTTPURLResponse: " + std::to_string(statusCode_) + " " +
         (url_ ? url_->absoluteString() : std::string()) + ">";
}

}  // namespace platform
