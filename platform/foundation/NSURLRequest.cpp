#include "platform/foundation/NSURLRequest.h"

#include <algorithm>

namespace platform {

namespace {

// RFC 9110 token characters.
bool isToken(std::string_view text) {
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
  });
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
           return lower(x) == lower(y);
         });
}

}  // namespace

NSURLRequest::NSURLRequest(Passkey,
                           std::shared_ptr<NSURL> url,
                           CachePolicy cachePolicy,
                           double timeout)
    : url_(std::move(url)), cachePolicy_(cachePolicy), timeoutInterval_(timeout) {}

std::shared_ptr<NSURLRequest> NSURLRequest::requestWithURL(std::shared_ptr<NSURL> url) {
  return requestWithURL(std::move(url), kUseProtocolCachePolicy, kDefaultTimeoutInterval);
}

std::shared_ptr<NSURLRequest> NSURLRequest::requestWithURL(std::shared_ptr<NSURL> url,
                                                           CachePolicy cachePolicy,
                                                           double timeoutInterval) {
  if (!url) return nullptr;
  return std::make_shared<NSURLRequest>(Passkey{}, std::move(url), cachePolicy, timeoutInterval);
}

bool NSURLRequest::setHTTPMethod(std::string_view method) {
  if (!isToken(method)) return false;
  method_ = std::string(method);
  return true;
}

std::optional<std::string> NSURLRequest::valueForHTTPHeaderField(std::string_view field) const {
  for (const auto& [name, value] : headers_) {
    if (equalsIgnoringCase(name, field)) return value;
  }
  return std::nullopt;
}

bool NSURLRequest::setValue(const std::optional<std::string>& value, std::string_view field) {
  if (!isToken(field)) return false;
  if (value && value->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    return false;
  }
  auto it = std::find_if(headers_.begin(), headers_.end(), [&](const auto& header) {
    return equalsIgnoringCase(header.first, field);
  });
  if (!value) {
    if (it != headers_.end()) headers_.erase(it);
  } else if (it != headers_.end()) {
    it->second = *value;
  } else {
    headers_.emplace_back(std::string(field), *value);
  }
  return true;
}

std::string NSURLRequest::description() const {
  return std::string("<NSURLRequest: ") + method_ + " " + (url_ ? url_->absoluteString() : "") +
         ">";
}

}  // namespace platform
