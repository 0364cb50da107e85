#include "platform/foundation/NSURL.h"

namespace platform {

namespace {

bool isAlpha(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isSchemeChar(char c) {
  return isAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

}  // namespace

std::shared_ptr<NSURL> NSURL::URLWithString(const std::string& text) {
  if (text.empty()) return nullptr;
  return std::shared_ptr<NSURL>(new NSURL(text));
}

std::string NSURL::scheme() const {
  auto colon = text_.find(':');
  if (colon == std::string::npos || colon == 0 || !isAlpha(text_[0])) return {};
  for (size_t i = 1; i < colon; ++i) {
    if (!isSchemeChar(text_[i])) return {};
  }
  return text_.substr(0, colon);
}

}  // namespace platform
