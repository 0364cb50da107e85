/*
 * Converts single values between reply dictionaries and record fields, with one readInto and one
 * writeFrom overload per field type for the field tables to visit. A missing key leaves the field
 * untouched, so defaults survive, while a null or wrongly typed value resets it to none, 0 or
 * false. Writers skip unset optionals but put out bools and integers whatever their value.
 */
#include "links/model/QKLinkModelMapping.h"

#include <chrono>
#include <cmath>

#include "foundation/values/QKDateHelper.h"
#include "foundation/values/QKDictionaryHelper.h"

namespace qk_link_mapping {

namespace {

// Missing key, null and a non-object all give nullptr. The pointer leads into the dictionary, so
// it is good only while that lives unchanged.
const Json* valueOf(const Json& dictionary, const std::string& key) {
  if (!dictionary.is_object()) return nullptr;
  auto found = dictionary.find(key);
  if (found == dictionary.end() || found->is_null()) return nullptr;
  return &*found;
}

// Takes the null pointer from valueOf as well. Arrays and objects are stopped here, before the
// converters see them.
bool isScalar(const Json* value) {
  return value && (value->is_string() || value->is_number() || value->is_boolean());
}

}  // namespace

std::string textValue(const Json& dictionary, const std::string& key) {
  const Json* value = valueOf(dictionary, key);
  if (!value || !(value->is_string() || value->is_number())) return {};
  return qk_stringValueForKey(dictionary, key);
}

std::optional<std::string> optionalText(const Json& dictionary, const std::string& key) {
  const Json* value = valueOf(dictionary, key);
  if (!value || !(value->is_string() || value->is_number())) return std::nullopt;
  return qk_stringValueForKey(dictionary, key);
}

std::optional<platform::NSDate> isoDate(const Json& dictionary, const std::string& key) {
  const Json* value = valueOf(dictionary, key);
  if (!value || !value->is_string()) return std::nullopt;
  return qk_dateWithISOFormatString(value->get<std::string>());
}

platform::NSDate dateWithSeconds(double seconds) {
  // Must come before the clamping: every comparison with NaN is false, so NaN would pass both
  // limits and reach the cast.
  if (!std::isfinite(seconds)) return platform::NSDate();
  // Kept in range: a hostile number must not overflow the clock.
  constexpr double kLimit = 1e11;
  if (seconds > kLimit) seconds = kLimit;
  if (seconds < -kLimit) seconds = -kLimit;
  return platform::NSDate(std::chrono::duration_cast<platform::NSDate::duration>(
      std::chrono::duration<double>(seconds)));
}

std::optional<platform::NSDate> millisecondsOrISODate(const Json& dictionary,
                                                      const std::string& key) {
  const Json* value = valueOf(dictionary, key);
  if (!value) return std::nullopt;
  // Dividing by 1000.0 keeps the fraction: 1500 milliseconds become 1.5 seconds.
  if (value->is_number()) return dateWithSeconds(value->get<double>() / 1000.0);
  if (value->is_string()) return qk_dateWithISOFormatString(value->get<std::string>());
  return std::nullopt;
}

bool isEmptyText(const std::optional<std::string>& text) {
  return !text || text->empty() || *text == "(null)";
}

// A key the reply does not hold leaves the field as it is.
bool holds(const Json& dictionary, const std::string& key) {
  return dictionary.is_object() && dictionary.contains(key);
}

void readInto(std::optional<std::string>& field, const Json& dictionary, const std::string& key) {
  // A key that is present with null clears the field, because optionalText returns none for it.
  if (holds(dictionary, key)) field = optionalText(dictionary, key);
}

void readInto(bool& field, const Json& dictionary, const std::string& key) {
  if (!holds(dictionary, key)) return;
  const Json* value = valueOf(dictionary, key);
  field = isScalar(value) && qk_boolValueForKey(dictionary, key);
}

void readInto(int64_t& field, const Json& dictionary, const std::string& key) {
  if (!holds(dictionary, key)) return;
  const Json* value = valueOf(dictionary, key);
  // Null, an array or an object overwrites an earlier value or default with 0; only a missing key
  // keeps it.
  field = isScalar(value) ? qk_longlongValueForKey(dictionary, key) : 0;
}

void readInto(uint64_t& field, const Json& dictionary, const std::string& key) {
  if (!holds(dictionary, key)) return;
  const Json* value = valueOf(dictionary, key);
  field = isScalar(value) ? qk_unsignedIntegerValueForKey(dictionary, key) : 0;
}

void readInto(std::optional<platform::NSDate>& field, const Json& dictionary,
              const std::string& key) {
  if (holds(dictionary, key)) field = isoDate(dictionary, key);
}

void writeFrom(const std::optional<std::string>& field, Json& dictionary, const std::string& key) {
  if (field) dictionary[key] = *field;
}

void writeFrom(bool field, Json& dictionary, const std::string& key) {
  dictionary[key] = field;
}

void writeFrom(int64_t field, Json& dictionary, const std::string& key) {
  dictionary[key] = field;
}

void writeFrom(uint64_t field, Json& dictionary, const std::string& key) {
  dictionary[key] = field;
}

void writeFrom(const std::optional<platform::NSDate>& field, Json& dictionary,
               const std::string& key) {
  // An unset date leaves no key behind, so reading the output again leaves the date as it was.
  if (field) dictionary[key] = qk_stringWithISOFormat(*field);
}

}  // namespace qk_link_mapping
