/*
 * Reads, stores, removes and converts keyed values held either in a JSON object or in a platform
 * dictionary. A scalar read has two steps: entry or jsonEntry sorts the value into an Entry,
 * parsing a text to a number on the way, and scalar, number or string then turn that Entry into
 * the wanted type or the default. JSON container lookups return pointers into the caller's tree,
 * while the platform ones return optional values. Absent keys, wrong types and failed conversions
 * come back as null, an empty optional or value, false or the given default. The launch helpers
 * first classify the options, then hand out a value if the class matches.
 */
#include "foundation/values/QKDictionaryHelper.h"

#include <unicode/uchar.h>
#include <unicode/ustring.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include <locale.h>

#include "foundation/values/QKNumberHelper.h"
#include "foundation/values/QKStringHelper.h"
#include "platform/foundation/NSFileManager.h"
#include "platform/foundation/NSPropertyListSerialization.h"

namespace qk_dictionary_detail {

namespace {

// Created on the first call and kept for the life of the process. Parsing with it keeps "." as the
// decimal point even when the process locale uses a comma.
locale_t cLocale() {
  static const locale_t locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return locale;
}

// The range from tab to carriage return also covers newline, vertical tab and form feed.
bool isLeadingSpace(char c) {
  return c == ' ' || (c >= '\t' && c <= '\r');
}

// The platform's leading-number rule for a text with a ".": white space
// skipped, then the longest decimal number at the start ("12.5kg" is 12.5);
// 0 when none leads. Hexadecimal, "inf" and "nan" are not numbers here.
double leadingDouble(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && isLeadingSpace(text[i])) ++i;
  const size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  // Digits may be absent on one side of the point, so ".5" gives 0.5 and "5." gives 5; the shared
  // digit count rejects a lone ".".
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  if (digits == 0) return 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    // The exponent is taken when at least one digit follows it, so j looks ahead and i moves on
    // success alone: "1.5e3x" reads as 1500, while "2.5em" stops at 2.5.
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    if (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) {
      while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j;
      i = j;
    }
  }
  // Passing on just the scanned span keeps strtod_l from applying its wider grammar: for "0x1.8"
  // the scan stops after "0", so the result is 0 and not a hexadecimal value. The copy also
  // supplies the terminating null that a string_view lacks.
  const std::string number(text.substr(start, i - start));
  return strtod_l(number.c_str(), nullptr, cLocale());
}

// The leading whole number, saturating at the 64-bit limits; 0 when none leads.
int64_t leadingInteger(std::string_view text) {
  // strtoll_l needs a terminated string, which a string_view does not promise. It skips leading
  // white space itself, and "42abc" gives 42.
  const std::string terminated(text);
  return static_cast<int64_t>(strtoll_l(terminated.c_str(), nullptr, 10, cLocale()));
}

// Changes A to Z alone, so the result does not depend on the locale and the bytes of multi-byte
// UTF-8 characters pass through untouched.
std::string asciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// The words must match the whole text apart from case: "YES" is true, but " yes" with a leading
// space falls through to the number rules and gives 0. "nil" and "null" give no number at all,
// which callers can tell apart from 0.
std::optional<platform::Number> textNumber(std::string_view text) {
  const std::string lower = asciiLower(text);
  if (lower == "true" || lower == "yes") return platform::Number(true);
  if (lower == "false" || lower == "no") return platform::Number(false);
  if (lower == "nil" || lower == "null") return std::nullopt;
  // A "." anywhere selects the floating-point rule, so "1.0e3" is 1000 while "1e3" is read as a
  // whole number and gives 1.
  if (text.find('.') != std::string_view::npos) return platform::Number(leadingDouble(text));
  return platform::Number(leadingInteger(text));
}

Entry textEntry(std::string text) {
  Entry e;
  e.kind = Entry::Kind::Text;
  // Must run before the move on the next line, which empties text.
  e.number = textNumber(text);
  e.text = std::move(text);
  return e;
}

Entry numberEntry(platform::Number number) {
  Entry e;
  e.kind = Entry::Kind::Number;
  e.number = number;
  return e;
}

// A JSON null gets its own kind, and containers are recorded by kind without their contents.
// Strings go through textEntry, so their numeric reading is settled here.
Entry jsonEntry(const Json& value) {
  Entry e;
  switch (value.type()) {
    case Json::value_t::null:
      e.kind = Entry::Kind::Null;
      return e;
    case Json::value_t::string:
      return textEntry(value.get_ref<const Json::string_t&>());
    case Json::value_t::boolean:
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      // The dereference relies on qk_numberWithAnyValue yielding a number for each of the four
      // types listed above.
      return numberEntry(*qk_numberWithAnyValue(value));
    case Json::value_t::array:
      e.kind = Entry::Kind::Array;
      return e;
    case Json::value_t::object:
      e.kind = Entry::Kind::Dictionary;
      return e;
    default:
      e.kind = Entry::Kind::Other;
      return e;
  }
}

const Json* find(const Json* dict, QKKey key) {
  if (!dict || !key || !dict->is_object()) return nullptr;
  const auto& object = dict->get_ref<const Json::object_t&>();
  auto it = object.find(*key);
  return it == object.end() ? nullptr : &it->second;
}

const platform::Value* find(const platform::Dictionary* dict, QKKey key) {
  if (!dict || !key) return nullptr;
  auto it = dict->find(std::string(*key));
  // A stored nil is treated as if the key were absent, unlike a JSON null, which the overload
  // above does find.
  if (it == dict->end() || it->second.isNil()) return nullptr;
  return &it->second;
}

}  // namespace

Entry entry(const Json* dict, QKKey key) {
  const Json* value = find(dict, key);
  return value ? jsonEntry(*value) : Entry{};
}

Entry entry(const platform::Dictionary* dict, QKKey key) {
  const platform::Value* value = find(dict, key);
  if (!value) return Entry{};
  if (const auto* number = value->number()) return numberEntry(*number);
  if (const auto* text = value->string()) return textEntry(*text);
  // A platform value may itself wrap JSON; it is then classified by the JSON rules, so a wrapped
  // string or null behaves as it would in a JSON object.
  if (auto json = value->get<Json>()) return jsonEntry(*json);
  Entry e;
  if (value->type() == typeid(platform::Array)) {
    e.kind = Entry::Kind::Array;
  } else if (value->type() == typeid(platform::Dictionary)) {
    e.kind = Entry::Kind::Dictionary;
  } else {
    e.kind = Entry::Kind::Other;
  }
  return e;
}

// The default applies to kinds that are neither number nor text. A text without a usable number
// does not fall back to it: with a default of 7, "abc" gives 0 and "nil" gives T{}.
template <class T>
T scalar(const Entry& e, T defaultValue) {
  switch (e.kind) {
    case Entry::Kind::Number:
      return qk_numberValue<T>(*e.number);
    case Entry::Kind::Text:
      return e.number ? qk_numberValue<T>(*e.number) : T{};
    default:
      return defaultValue;
  }
}

// The template body lives in this source file, so code elsewhere can link just against the types
// instantiated here. Supporting another type needs another line.
template bool scalar(const Entry&, bool);
template int8_t scalar(const Entry&, int8_t);
template int16_t scalar(const Entry&, int16_t);
template int32_t scalar(const Entry&, int32_t);
template int64_t scalar(const Entry&, int64_t);
template uint64_t scalar(const Entry&, uint64_t);
template float scalar(const Entry&, float);
template double scalar(const Entry&, double);

// For the text "nil" the result is empty rather than the default, because the key did hold a
// value.
std::optional<platform::Number> number(const Entry& e,
                                       const std::optional<platform::Number>& defaultValue) {
  switch (e.kind) {
    case Entry::Kind::Number:
    case Entry::Kind::Text:
      return e.number;
    default:
      return defaultValue;
  }
}

// A text comes back unchanged, including words such as "nil" that have no numeric reading.
std::optional<std::string> string(const Entry& e, const std::optional<std::string>& defaultValue) {
  switch (e.kind) {
    case Entry::Kind::Text:
      return e.text;
    case Entry::Kind::Number:
      return qk_stringValue(*e.number);
    default:
      return defaultValue;
  }
}

}  // namespace qk_dictionary_detail

namespace {

using qk_dictionary_detail::entry;

// The pointer leads into dict itself, so it must not be used after that entry or dict is gone. A
// JSON null is returned as a found value.
Json* findMutable(Json* dict, QKKey key) {
  if (!dict || !key || !dict->is_object()) return nullptr;
  auto& object = dict->get_ref<Json::object_t&>();
  auto it = object.find(*key);
  return it == object.end() ? nullptr : &it->second;
}

// Casting away const is acceptable here because the lookup writes nothing and the result becomes
// const again on return.
const Json* findConst(const Json* dict, QKKey key) {
  return findMutable(const_cast<Json*>(dict), key);
}

// Case-insensitive order of the platform's texts: by case-folded UTF-16 units.
bool caseInsensitiveLess(const std::string& a, const std::string& b) {
  const std::u16string ua = qk_utf8ToUTF16(a);
  const std::u16string ub = qk_utf8ToUTF16(b);
  UErrorCode status = U_ZERO_ERROR;
  const int32_t order =
      u_strCaseCompare(reinterpret_cast<const UChar*>(ua.data()), static_cast<int32_t>(ua.size()),
                       reinterpret_cast<const UChar*>(ub.data()), static_cast<int32_t>(ub.size()),
                       U_FOLD_CASE_DEFAULT, &status);
  if (U_FAILURE(status)) return a < b;
  return order < 0;
}

// Whether JSON can carry the value as it stands: nlohmann would write NaN as
// null and byte data as an object, which is not what was asked for.
bool writableAsJson(const Json& value, int depth) {
  // Bounds the recursion. The root has depth 0, so values down to depth 512 pass and one at 513
  // makes the whole tree unwritable, before the recursive dump is reached.
  if (depth > 512) return false;
  switch (value.type()) {
    case Json::value_t::number_float:
      // Rejects the infinities as well as NaN, since JSON has no notation for either.
      return std::isfinite(value.get<double>());
    case Json::value_t::binary:
    case Json::value_t::discarded:
      return false;
    case Json::value_t::array:
      for (const auto& item : value) {
        if (!writableAsJson(item, depth + 1)) return false;
      }
      return true;
    case Json::value_t::object:
      // Iterating over an object visits its values, not its keys; a key that is not UTF-8 shows up
      // later, when dump throws.
      for (const auto& item : value) {
        if (!writableAsJson(item, depth + 1)) return false;
      }
      return true;
    default:
      return true;
  }
}

// Taking value by copy lets a caller store a part of dict back into dict, as the copy exists
// before dict changes. A null dict becomes an object first; any other non-object is left untouched
// and gives false.
bool store(Json& dict, Json value, QKKey key) {
  if (!key) return false;
  if (dict.is_null()) dict = Json::object();
  if (!dict.is_object()) return false;
  dict[std::string(*key)] = std::move(value);
  return true;
}

// Gives 0 for no options, 1 for a URL, 2 for a local and 3 for a remote notification, and 4 for
// options with none of these. The order decides when several are present: a URL together with a
// remote notification gives 1. A nil value does not count.
int64_t launchType(const platform::Dictionary* options) {
  if (!options || options->empty()) return 0;
  auto has = [&](const char* key) {
    auto it = options->find(key);
    return it != options->end() && !it->second.isNil();
  };
  if (has(UIApplicationLaunchOptionsURLKey)) return 1;
  if (has(UIApplicationLaunchOptionsLocalNotificationKey)) return 2;
  if (has(UIApplicationLaunchOptionsRemoteNotificationKey)) return 3;
  return 4;
}

// Goes by the class and not just by the key, so options holding both a URL and a remote
// notification yield the URL but an empty value for the notification.
platform::Value valueIfLaunchType(const platform::Dictionary& options,
                                  int64_t type,
                                  const char* key) {
  if (launchType(&options) != type) return {};
  auto it = options.find(key);
  return it == options.end() ? platform::Value() : it->second;
}

}  // namespace

// In this family the reference overloads forward to the pointer ones, which accept null. A value
// of another type gives null just as an absent key does, and the non-const overloads let the
// caller edit the container in place.
const Json* qk_arrayValueForKey(const Json& dict, QKKey key) {
  return qk_arrayValueForKey(&dict, key);
}
const Json* qk_arrayValueForKey(const Json* dict, QKKey key) {
  const Json* value = findConst(dict, key);
  return value && value->is_array() ? value : nullptr;
}
Json* qk_arrayValueForKey(Json& dict, QKKey key) {
  return qk_arrayValueForKey(&dict, key);
}
Json* qk_arrayValueForKey(Json* dict, QKKey key) {
  Json* value = findMutable(dict, key);
  return value && value->is_array() ? value : nullptr;
}
const Json* qk_dictionaryValueForKey(const Json& dict, QKKey key) {
  return qk_dictionaryValueForKey(&dict, key);
}
const Json* qk_dictionaryValueForKey(const Json* dict, QKKey key) {
  const Json* value = findConst(dict, key);
  return value && value->is_object() ? value : nullptr;
}
Json* qk_dictionaryValueForKey(Json& dict, QKKey key) {
  return qk_dictionaryValueForKey(&dict, key);
}
Json* qk_dictionaryValueForKey(Json* dict, QKKey key) {
  Json* value = findMutable(dict, key);
  return value && value->is_object() ? value : nullptr;
}

// Unlike the JSON overloads this returns an optional value instead of a pointer into dict.
std::optional<platform::Array> qk_arrayValueForKey(const platform::Dictionary& dict, QKKey key) {
  if (!key) return std::nullopt;
  auto it = dict.find(std::string(*key));
  if (it == dict.end()) return std::nullopt;
  return it->second.get<platform::Array>();
}

std::optional<platform::Dictionary> qk_dictionaryValueForKey(const platform::Dictionary& dict,
                                                             QKKey key) {
  if (!key) return std::nullopt;
  auto it = dict.find(std::string(*key));
  if (it == dict.end()) return std::nullopt;
  return it->second.get<platform::Dictionary>();
}

// A key whose value is JSON null counts as present.
bool qk_containsObjectForKey(const Json& dict, QKKey key) {
  return findConst(&dict, key) != nullptr;
}

// A stored nil counts as absent, because the lookup behind entry skips it.
bool qk_containsObjectForKey(const platform::Dictionary& dict, QKKey key) {
  return entry(&dict, key).kind != qk_dictionary_detail::Entry::Kind::Missing;
}

// Absent keys are skipped rather than filled with null, and a repeated key just assigns the same
// value again. The source is left as it was; qk_popEntriesForKeys is the variant that removes.
Json qk_entriesForKeys(const Json& dict, const std::vector<std::string>& keys) {
  Json entries = Json::object();
  for (const auto& key : keys) {
    if (const Json* value = findConst(&dict, key)) entries[key] = *value;
  }
  return entries;
}

std::vector<std::string> qk_allKeysSorted(const Json& dict) {
  std::vector<std::string> keys;
  // Needed because items() on an array would list its indices as if they were keys.
  if (!dict.is_object()) return keys;
  for (const auto& [key, value] : dict.items()) keys.push_back(key);
  // Keys that differ only in case, such as "Apple" and "apple", compare as equal; the stable sort
  // leaves them in the object's own order.
  std::stable_sort(keys.begin(), keys.end(), caseInsensitiveLess);
  return keys;
}

Json qk_allValuesSortedByKeys(const Json& dict) {
  Json values = Json::array();
  // at() finds each key because the list comes from the same dict. The values line up by index
  // with qk_allKeysSorted, and a non-object gives an empty array.
  for (const auto& key : qk_allKeysSorted(dict)) values.push_back(dict.at(key));
  return values;
}

// The root must be an object or an array, so a bare string or number gives no text. The tree is
// checked before dump, which would otherwise quietly write NaN as null.
std::optional<std::string> qk_jsonString(const Json& value) {
  if (!value.is_object() && !value.is_array()) return std::nullopt;
  if (!writableAsJson(value, 0)) return std::nullopt;
  try {
    return value.dump();
  } catch (const Json::exception&) {
    return std::nullopt;  // a text that is not UTF-8
  }
}

std::optional<std::vector<uint8_t>> qk_plistData(const Json& value) {
  return platform::NSPropertyListSerialization::dataWithPropertyList(
      value, platform::NSPropertyListSerialization::Format::Binary);
}

std::optional<std::string> qk_plistString(const Json& value) {
  auto data = platform::NSPropertyListSerialization::dataWithPropertyList(
      value, platform::NSPropertyListSerialization::Format::XML);
  // Empty output is reported as a failure, so a returned string has at least one character.
  if (!data || data->empty()) return std::nullopt;
  return std::string(data->begin(), data->end());
}

std::optional<Json> qk_dictionaryWithPlistData(const std::vector<uint8_t>& data) {
  auto plist = platform::NSPropertyListSerialization::propertyListWithData(data);
  // A property list may have another root, such as an array; that is refused even if it parsed
  // well.
  if (!plist || !plist->is_object()) return std::nullopt;
  return plist;
}

std::optional<Json> qk_dictionaryWithPlistString(std::optional<std::string_view> text) {
  if (!text) return std::nullopt;
  return qk_dictionaryWithPlistData(std::vector<uint8_t>(text->begin(), text->end()));
}

// An unreadable file and unusable contents both end in an empty result, so the caller cannot tell
// them apart.
std::optional<Json> qk_dictionaryWithPlistFile(const std::string& path) {
  auto data = platform::NSFileManager::defaultManager().contentsAtPath(path);
  if (!data) return std::nullopt;
  return qk_dictionaryWithPlistData(*data);
}

// A missing login key or token still gets its entry, so readers can look up the three keys without
// first checking for them. The texts are copied into strings, so the result does not depend on the
// caller's buffers.
platform::Dictionary qk_notificationUserInfoDicWithLoginKey(
    std::optional<std::string_view> loginKey,
    int64_t loginType,
    std::optional<std::string_view> token) {
  return platform::Dictionary{
      {kQKNotificationLoginKey, std::string(loginKey.value_or(""))},
      {kQKNotificationLoginType, platform::Number(loginType)},
      {kQKNotificationToken, std::string(token.value_or(""))},
  };
}

int64_t qk_launchTypeWithOptions(const platform::Dictionary* options) {
  return launchType(options);
}
int64_t qk_launchTypeWithOptions(const platform::Dictionary& options) {
  return launchType(&options);
}
platform::Value qk_launchSourceApplicationURL(const platform::Dictionary& options) {
  return valueIfLaunchType(options, 1, UIApplicationLaunchOptionsURLKey);
}
// Depends on the URL being present too: a bundle ID without a URL falls into class 4 and gives an
// empty value here.
platform::Value qk_launchSourceApplicationBundleID(const platform::Dictionary& options) {
  return valueIfLaunchType(options, 1, UIApplicationLaunchOptionsSourceApplicationKey);
}
platform::Value qk_launchLocalNotification(const platform::Dictionary& options) {
  return valueIfLaunchType(options, 2, UIApplicationLaunchOptionsLocalNotificationKey);
}
platform::Value qk_launchRemoteNotificationUserInfo(const platform::Dictionary& options) {
  return valueIfLaunchType(options, 3, UIApplicationLaunchOptionsRemoteNotificationKey);
}

// A popped JSON null comes back as an optional holding null, which differs from the empty optional
// for an absent key.
std::optional<Json> qk_popObjectForKey(Json& dict, QKKey key) {
  if (!key || !dict.is_object()) return std::nullopt;
  auto& object = dict.get_ref<Json::object_t&>();
  auto it = object.find(*key);
  if (it == object.end()) return std::nullopt;
  // The value has to be moved out first, since erase destroys the element.
  Json value = std::move(it->second);
  object.erase(it);
  return value;
}

// A stored nil is removed as well, but its result looks the same as that for an absent key.
platform::Value qk_popObjectForKey(platform::Dictionary& dict, QKKey key) {
  if (!key) return {};
  auto it = dict.find(std::string(*key));
  if (it == dict.end()) return {};
  platform::Value value = std::move(it->second);
  dict.erase(it);
  return value;
}

// If a key is listed twice, the second pass finds nothing and the value taken by the first one
// stays.
Json qk_popEntriesForKeys(Json& dict, const std::vector<std::string>& keys) {
  Json entries = Json::object();
  for (const auto& key : keys) {
    if (auto value = qk_popObjectForKey(dict, key)) entries[key] = std::move(*value);
  }
  return entries;
}

// An empty optional writes nothing and keeps any existing entry, whereas an optional holding JSON
// null does store that null.
bool qk_setObject(Json& dict, const std::optional<Json>& value, QKKey key) {
  if (!value) return false;
  return store(dict, *value, key);
}

bool qk_setObject(Json& dict, const Json* value, QKKey key) {
  if (!value) return false;
  return store(dict, *value, key);
}

// Setting nil is refused and does not delete an existing entry; qk_popObjectForKey does that.
bool qk_setObject(platform::Dictionary& dict, const platform::Value& value, QKKey key) {
  if (!key || value.isNil()) return false;
  dict[std::string(*key)] = value;
  return true;
}

bool qk_setValue(Json& dict, const std::optional<Json>& value, QKKey key) {
  return qk_setObject(dict, value, key);
}
bool qk_setValue(Json& dict, const Json* value, QKKey key) {
  return qk_setObject(dict, value, key);
}
bool qk_setValue(platform::Dictionary& dict, const platform::Value& value, QKKey key) {
  return qk_setObject(dict, value, key);
}

// A null pointer gives the default, as do JSON null, arrays and objects. A text with no recognised
// word or number gives false even when the default is true.
bool qk_boolWithAnyValue(const Json* value, bool defaultValue) {
  if (!value) return defaultValue;
  return qk_dictionary_detail::scalar<bool>(qk_dictionary_detail::jsonEntry(*value), defaultValue);
}
bool qk_boolWithAnyValue(const Json& value, bool defaultValue) {
  return qk_boolWithAnyValue(&value, defaultValue);
}
bool qk_boolWithAnyValue(const std::optional<Json>& value, bool defaultValue) {
  // Passes the address of the contained value, which avoids a copy and stays valid for the length
  // of the call.
  return qk_boolWithAnyValue(value ? &*value : nullptr, defaultValue);
}
// With a default of 7, the string "42abc" gives 42, "abc" gives 0 and JSON null gives 7.
int64_t qk_integerWithAnyValue(const Json* value, int64_t defaultValue) {
  if (!value) return defaultValue;
  return qk_dictionary_detail::scalar<int64_t>(qk_dictionary_detail::jsonEntry(*value),
                                               defaultValue);
}
int64_t qk_integerWithAnyValue(const std::optional<Json>& value, int64_t defaultValue) {
  return qk_integerWithAnyValue(value ? &*value : nullptr, defaultValue);
}
double qk_doubleWithAnyValue(const Json* value, double defaultValue) {
  if (!value) return defaultValue;
  return qk_dictionary_detail::scalar<double>(qk_dictionary_detail::jsonEntry(*value),
                                              defaultValue);
}
double qk_doubleWithAnyValue(const std::optional<Json>& value, double defaultValue) {
  return qk_doubleWithAnyValue(value ? &*value : nullptr, defaultValue);
}
