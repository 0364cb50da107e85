/*
 * Creates HTTP requests and checks the texts that go into their method and header fields. The
 * short factory passes its defaults to the long one, where a missing URL ends in null. Setters
 * that can refuse do so before they store anything, so a false result leaves the request as it
 * was.
 */
#include "platform/foundation/NSURLRequest.h"

#include <algorithm>

namespace platform {

namespace {

// RFC 9110 token characters.
bool isToken(std::string_view text) {
  // std::all_of is true for an empty range, so without this line an empty method or field name
  // would pass.
  if (text.empty()) return false;
  return std::all_of(text.begin(), text.end(), [](char c) {
    // Plain ASCII ranges keep the answer the same in every locale, and bytes of non-ASCII text
    // match none of them.
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
    return std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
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
  return headers_.value(field);
}

bool NSURLRequest::setValue(const std::optional<std::string>& value, std::string_view field) {
  // The name is checked even when there is no value and the call only removes a field.
  if (!isToken(field)) return false;
  // The length 3 is needed because the set itself contains a NUL: built from the bare literal, the
  // view would stop before it and look for line breaks only.
  if (value && value->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) {
    return false;
  }
  headers_.set(field, value);
  return true;
}

std::string NSURLRequest::description() const {
  return std::string("<NSURLRequest: ") + method_ + " " + (url_ ? url_->absoluteString() : "") +
         ">";
}

}  // namespace platform
