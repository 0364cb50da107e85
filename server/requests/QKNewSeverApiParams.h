#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/foundation/Json.h"

// How the endpoint methods fill their parameter dictionaries: every value a
// text, absent values left out, sent empty, or guarded by emptiness.
namespace qk_params {

using Text = std::optional<std::string>;

// Absent, "" and "(null)" count as empty.
inline bool isEmpty(const Text& text) {
  return !text || text->empty() || *text == "(null)";
}
inline std::string orEmpty(const Text& text) {
  return text ? *text : std::string();
}
inline std::string orDefault(const Text& text, const char* fallback) {
  return text ? *text : std::string(fallback);
}
inline const char* boolText(bool value) {
  return value ? "true" : "false";
}
// "when given".
inline void setWhenGiven(Json& params, const char* key, const Text& value) {
  if (value) params[key] = *value;
}
// "when not empty".
inline void setWhenNotEmpty(Json& params, const char* key, const Text& value) {
  if (!isEmpty(value)) params[key] = *value;
}
// Leading and trailing white space and line breaks gone.
inline std::string trimmed(const std::string& text) {
  const char* blanks = " \t\r\n\v\f";
  const size_t begin = text.find_first_not_of(blanks);
  if (begin == std::string::npos) return std::string();
  return text.substr(begin, text.find_last_not_of(blanks) - begin + 1);
}
inline Text trimmed(const Text& text) {
  if (!text) return std::nullopt;
  return trimmed(*text);
}
// The pairs of the keys a request cannot go without, or, when one of them
// is empty, that key's name (a text) instead.
inline Json requiredPairs(std::initializer_list<std::pair<const char*, const Text*>> values) {
  Json params = Json::object();
  for (const auto& [key, value] : values) {
    if (isEmpty(*value)) return key;
    params[key] = **value;
  }
  return params;
}

}  // namespace qk_params
