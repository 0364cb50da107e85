#pragma once

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/Value.h"

// Typed readers and guarded writers of dictionaries. Features read every
// dictionary through these: a value may be missing, may be the null marker
// (JSON null), or may come as a text where a number is expected and the other
// way round. Nothing here reports an error: malformed input becomes the
// default or no object.
//
// Two kinds of dictionary are read: Json objects (replies, property lists,
// user defaults) and platform::Dictionary (notification user info, launch
// options, parameters). A receiver that is absent (a null pointer) or not an
// object is read as an empty dictionary. No locks: the platform's rules for
// its dictionaries hold (many readers, or one writer).

// A key; no key reads as a missing value and is never stored.
using QKKey = std::optional<std::string_view>;

template <class D>
concept QKReadableDictionary = std::same_as<D, Json> || std::same_as<D, platform::Dictionary>;
// A dictionary, or a pointer to one that may be null.
template <class D>
concept QKReadableDictionaryOrPointer =
    QKReadableDictionary<std::remove_cvref_t<std::remove_pointer_t<std::remove_cvref_t<D>>>>;

namespace qk_dictionary_detail {

// What a dictionary holds under a key.
struct Entry {
  enum class Kind { Missing, Null, Number, Text, Array, Dictionary, Other };
  Kind kind = Kind::Missing;
  // For numbers, and for texts their number reading (none for "nil", "null").
  std::optional<platform::Number> number;
  std::string text;
};

Entry entry(const Json* dict, QKKey key);
Entry entry(const platform::Dictionary* dict, QKKey key);

template <class T>
T scalar(const Entry& e, T defaultValue);
extern template bool scalar(const Entry&, bool);
extern template int8_t scalar(const Entry&, int8_t);
extern template int16_t scalar(const Entry&, int16_t);
extern template int32_t scalar(const Entry&, int32_t);
extern template int64_t scalar(const Entry&, int64_t);
extern template uint64_t scalar(const Entry&, uint64_t);
extern template float scalar(const Entry&, float);
extern template double scalar(const Entry&, double);

std::optional<platform::Number> number(const Entry& e,
                                       const std::optional<platform::Number>& defaultValue);
std::optional<std::string> string(const Entry& e, const std::optional<std::string>& defaultValue);

inline const Json* pointer(const Json& dict) {
  return &dict;
}
inline const Json* pointer(const Json* dict) {
  return dict;
}
inline const platform::Dictionary* pointer(const platform::Dictionary& dict) {
  return &dict;
}
inline const platform::Dictionary* pointer(const platform::Dictionary* dict) {
  return dict;
}

}  // namespace qk_dictionary_detail

// Typed reading ---------------------------------------------------------------------
// Scalars: no key, no value, the null marker or another kind of value (an
// array, a dictionary) give the default; a number is converted to the type
// (fractions cut toward zero, out-of-range values saturate); a text is read
// as a number first ("true"/"yes" are 1, "false"/"no" 0, a text with a "." a
// floating-point number, any other its leading whole number, "abc" 0) and a
// text that names no number ("nil", "null") gives 0, not the default.

#define QK_DICTIONARY_SCALAR_READER(name, Type, defaultLiteral)                        \
  template <QKReadableDictionary D>                                                    \
  Type name(const D& dict, QKKey key, Type defaultValue = defaultLiteral) {            \
    return qk_dictionary_detail::scalar<Type>(qk_dictionary_detail::entry(&dict, key), \
                                              defaultValue);                           \
  }                                                                                    \
  template <QKReadableDictionary D>                                                    \
  Type name(const D* dict, QKKey key, Type defaultValue = defaultLiteral) {            \
    return qk_dictionary_detail::scalar<Type>(qk_dictionary_detail::entry(dict, key),  \
                                              defaultValue);                           \
  }

QK_DICTIONARY_SCALAR_READER(qk_boolValueForKey, bool, false)
QK_DICTIONARY_SCALAR_READER(qk_charValueForKey, int8_t, 0)
QK_DICTIONARY_SCALAR_READER(qk_shortValueForKey, int16_t, 0)
QK_DICTIONARY_SCALAR_READER(qk_intValueForKey, int32_t, 0)
QK_DICTIONARY_SCALAR_READER(qk_floatValueForKey, float, 0.0f)
QK_DICTIONARY_SCALAR_READER(qk_doubleValueForKey, double, 0.0)
QK_DICTIONARY_SCALAR_READER(qk_longValueForKey, int64_t, 0)
QK_DICTIONARY_SCALAR_READER(qk_longlongValueForKey, int64_t, 0)
QK_DICTIONARY_SCALAR_READER(qk_integerValueForKey, int64_t, 0)
QK_DICTIONARY_SCALAR_READER(qk_unsignedIntegerValueForKey, uint64_t, 0)

#undef QK_DICTIONARY_SCALAR_READER

// One value read as the scalar readers read the value under a key: for a
// reply's value held apart from its dictionary (a record's field). None and
// the null marker give the default.
bool qk_boolWithAnyValue(const Json* value, bool defaultValue = false);
bool qk_boolWithAnyValue(const Json& value, bool defaultValue = false);
bool qk_boolWithAnyValue(const std::optional<Json>& value, bool defaultValue = false);
int64_t qk_integerWithAnyValue(const Json* value, int64_t defaultValue = 0);
int64_t qk_integerWithAnyValue(const std::optional<Json>& value, int64_t defaultValue = 0);
double qk_doubleWithAnyValue(const Json* value, double defaultValue = 0);
double qk_doubleWithAnyValue(const std::optional<Json>& value, double defaultValue = 0);

// A number: the stored number, or a text's number reading (none for "nil" and
// "null"); the default (the number 0 unless given) for everything else.
template <QKReadableDictionaryOrPointer D>
std::optional<platform::Number> qk_numberValueForKey(
    const D& dict,
    QKKey key,
    const std::optional<platform::Number>& defaultValue = platform::Number(0)) {
  return qk_dictionary_detail::number(
      qk_dictionary_detail::entry(qk_dictionary_detail::pointer(dict), key), defaultValue);
}

// A text: the stored text unchanged, or a number's description ("42", "1" for
// true); the default ("" unless given) for everything else.
template <QKReadableDictionaryOrPointer D>
std::string qk_stringValueForKey(const D& dict, QKKey key) {
  return *qk_dictionary_detail::string(
      qk_dictionary_detail::entry(qk_dictionary_detail::pointer(dict), key), std::string());
}
template <QKReadableDictionaryOrPointer D>
std::optional<std::string> qk_stringValueForKey(const D& dict,
                                                QKKey key,
                                                const std::optional<std::string>& defaultValue) {
  return qk_dictionary_detail::string(
      qk_dictionary_detail::entry(qk_dictionary_detail::pointer(dict), key), defaultValue);
}

// The stored array or dictionary itself (not a copy), or none when the value
// is missing, the null marker or of another kind.
const Json* qk_arrayValueForKey(const Json& dict, QKKey key);
const Json* qk_arrayValueForKey(const Json* dict, QKKey key);
Json* qk_arrayValueForKey(Json& dict, QKKey key);
Json* qk_arrayValueForKey(Json* dict, QKKey key);
const Json* qk_dictionaryValueForKey(const Json& dict, QKKey key);
const Json* qk_dictionaryValueForKey(const Json* dict, QKKey key);
Json* qk_dictionaryValueForKey(Json& dict, QKKey key);
Json* qk_dictionaryValueForKey(Json* dict, QKKey key);
// A platform dictionary holds boxed values, so these answer copies.
std::optional<platform::Array> qk_arrayValueForKey(const platform::Dictionary& dict, QKKey key);
std::optional<platform::Dictionary> qk_dictionaryValueForKey(const platform::Dictionary& dict,
                                                             QKKey key);

// Other reading -----------------------------------------------------------------------

// Yes when a key is given and a value (the null marker included) is stored.
bool qk_containsObjectForKey(const Json& dict, QKKey key);
bool qk_containsObjectForKey(const platform::Dictionary& dict, QKKey key);
// A new dictionary of the entries of those keys that have a value.
Json qk_entriesForKeys(const Json& dict, const std::vector<std::string>& keys);
// The keys in case-insensitive order, and the values in that order.
std::vector<std::string> qk_allKeysSorted(const Json& dict);
Json qk_allValuesSortedByKeys(const Json& dict);

// Compact JSON text; none when the value is not an object or array, or holds
// what JSON cannot carry (byte data, NaN or infinity, text that is not UTF-8,
// nesting deeper than 512).
std::optional<std::string> qk_jsonString(const Json& value);
// A binary (format 1.0) or XML property list; none when some part has no
// property-list form (the null marker, for one).
std::optional<std::vector<uint8_t>> qk_plistData(const Json& value);
std::optional<std::string> qk_plistString(const Json& value);
// The dictionary a property list of either format holds; none for anything
// else. Json is always mutable, so these also stand for the mutable
// dictionary's readers.
std::optional<Json> qk_dictionaryWithPlistData(const std::vector<uint8_t>& data);
std::optional<Json> qk_dictionaryWithPlistString(std::optional<std::string_view> text);
// The same for the property list in a file; none when it cannot be read.
std::optional<Json> qk_dictionaryWithPlistFile(const std::string& path);

// The user info of the password-expired login notification -------------------------------

inline constexpr const char* kQKNotificationLoginKey = "loginKey";
inline constexpr const char* kQKNotificationLoginType = "loginType";
inline constexpr const char* kQKNotificationToken = "token";

// Absent texts are stored as "".
platform::Dictionary qk_notificationUserInfoDicWithLoginKey(
    std::optional<std::string_view> loginKey,
    int64_t loginType,
    std::optional<std::string_view> token);

template <QKReadableDictionaryOrPointer D>
std::string qk_loginKeyFromNotificationUserInfo(const D& userInfo) {
  return qk_stringValueForKey(userInfo, kQKNotificationLoginKey);
}
template <QKReadableDictionaryOrPointer D>
int64_t qk_loginTypeFromNotificationUserInfo(const D& userInfo) {
  return qk_integerValueForKey(userInfo, kQKNotificationLoginType);
}
template <QKReadableDictionaryOrPointer D>
std::string qk_tokenFromNotificationUserInfo(const D& userInfo) {
  return qk_stringValueForKey(userInfo, kQKNotificationToken);
}

// Launch options ------------------------------------------------------------------------

// The platform's launch-option keys.
inline constexpr const char* UIApplicationLaunchOptionsURLKey = "UIApplicationLaunchOptionsURLKey";
inline constexpr const char* UIApplicationLaunchOptionsSourceApplicationKey =
    "UIApplicationLaunchOptionsSourceApplicationKey";
inline constexpr const char* UIApplicationLaunchOptionsLocalNotificationKey =
    "UIApplicationLaunchOptionsLocalNotificationKey";
inline constexpr const char* UIApplicationLaunchOptionsRemoteNotificationKey =
    "UIApplicationLaunchOptionsRemoteNotificationKey";

// 0 no options (or none set), 1 a URL to open, 2 a local notification,
// 3 a remote notification, 4 anything else; the first that applies.
int64_t qk_launchTypeWithOptions(const platform::Dictionary* options);
int64_t qk_launchTypeWithOptions(const platform::Dictionary& options);
// The values of the kind of launch the options are; nil for another kind.
platform::Value qk_launchSourceApplicationURL(const platform::Dictionary& options);
platform::Value qk_launchSourceApplicationBundleID(const platform::Dictionary& options);
platform::Value qk_launchLocalNotification(const platform::Dictionary& options);
platform::Value qk_launchRemoteNotificationUserInfo(const platform::Dictionary& options);

// Writing ---------------------------------------------------------------------------------
// A Json receiver that is null becomes an object on the first store; one that
// is neither null nor an object is left alone.

// The value under the key, which is removed; none and no change without a key.
std::optional<Json> qk_popObjectForKey(Json& dict, QKKey key);
platform::Value qk_popObjectForKey(platform::Dictionary& dict, QKKey key);
// Removes the keys that have a value and answers those entries.
Json qk_popEntriesForKeys(Json& dict, const std::vector<std::string>& keys);

// Stores the value under the key and answers yes when both are given;
// otherwise changes nothing (an existing entry stays) and answers no. The
// null marker is a value (Json null); no value is a null pointer, nullopt or
// a nil platform::Value.
bool qk_setObject(Json& dict, const std::optional<Json>& value, QKKey key);
bool qk_setObject(Json& dict, const Json* value, QKKey key);
bool qk_setObject(platform::Dictionary& dict, const platform::Value& value, QKKey key);
// The same through the key-value setter: a missing value never removes a key.
bool qk_setValue(Json& dict, const std::optional<Json>& value, QKKey key);
bool qk_setValue(Json& dict, const Json* value, QKKey key);
bool qk_setValue(platform::Dictionary& dict, const platform::Value& value, QKKey key);
// Plain numbers, so that a literal 0 is stored as the number rather than
// taken for a null pointer.
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
bool qk_setObject(Json& dict, T value, QKKey key) {
  return qk_setObject(dict, std::optional<Json>(value), key);
}
template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
bool qk_setValue(Json& dict, T value, QKKey key) {
  return qk_setObject(dict, std::optional<Json>(value), key);
}
