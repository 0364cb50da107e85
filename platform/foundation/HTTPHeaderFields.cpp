/*
 * Finds fields by a linear scan that matches names without regard to ASCII case, so the vector
 * keeps both the order of first setting and one entry per name.
 */
#include "platform/foundation/HTTPHeaderFields.h"

#include <algorithm>

namespace platform {

bool isSameHTTPFieldName(std::string_view a, std::string_view b) {
  auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
  // The sizes are compared first because this form of std::equal reads as many characters of b as
  // a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [&](char x, char y) { return lower(x) == lower(y); });
}

std::optional<std::string> HTTPHeaderFields::value(std::string_view name) const {
  for (const auto& [field, value] : fields_) {
    if (isSameHTTPFieldName(field, name)) return value;
  }
  return std::nullopt;
}

void HTTPHeaderFields::set(std::string_view name, const std::optional<std::string>& value) {
  auto it = std::find_if(fields_.begin(), fields_.end(), [&](const Field& field) {
    return isSameHTTPFieldName(field.first, name);
  });
  if (!value) {
    if (it != fields_.end()) fields_.erase(it);
  } else if (it != fields_.end()) {
    // Only the value changes, so setting "accept" over a stored "Accept" keeps the old spelling.
    it->second = *value;
  } else {
    fields_.emplace_back(std::string(name), *value);
  }
}

}  // namespace platform
