#pragma once

#include <optional>
#include <string>

#include "foundation/values/QKDictionaryHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/Json.h"

// How the comment records read their reply dictionaries. Internal to the
// records.
namespace qk_comment_reading {

// The value under the key exactly as received; null for a missing key or
// anything but a dictionary.
inline Json valueOrNull(const Json& dictionary, const char* key) {
  if (!dictionary.is_object()) return Json();
  auto found = dictionary.find(key);
  return found == dictionary.end() ? Json() : *found;
}

// The text read of a present key; none for a missing one.
inline std::optional<std::string> textIfPresent(const Json& dictionary, const char* key) {
  if (!dictionary.is_object() || !qk_containsObjectForKey(dictionary, key)) return std::nullopt;
  return qk_stringValueForKey(dictionary, key);
}

// Any received value as text; none for null.
inline std::optional<std::string> textOf(const Json& value) {
  if (value.is_null()) return std::nullopt;
  return qk_safeStringWithAnyValue(value);
}

}  // namespace qk_comment_reading
