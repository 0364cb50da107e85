#include "foundation/values/QKFormEncoding.h"

#include "platform/foundation/Json.h"
#include "platform/foundation/PercentEncoding.h"

using platform::URLCharacterSet;

namespace {

const URLCharacterSet& valueCharacters() {
  static const URLCharacterSet set = URLCharacterSet::withCharacters(
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~!'()/:=@");
  return set;
}

const URLCharacterSet& keyCharacters() {
  static const URLCharacterSet set = valueCharacters().adding("[]").removing("=");
  return set;
}

void appendPairsOf(std::string& text, const Json& dictionary, QKFormLists lists) {
  for (auto it = dictionary.begin(); it != dictionary.end(); ++it) {
    if (it->is_string()) {
      qk_appendFormPair(text, it.key(), it->get_ref<const std::string&>());
    } else if (it->is_array() && lists == QKFormLists::Repeat) {
      for (const Json& item : *it) {
        if (item.is_string()) qk_appendFormPair(text, it.key(), item.get_ref<const std::string&>());
      }
    }
  }
}

}  // namespace

std::string qk_formEncodedValue(std::string_view value) {
  return platform::stringByAddingPercentEncodingWithAllowedCharacters(value, valueCharacters());
}

std::string qk_formEncodedKey(std::string_view key) {
  return platform::stringByAddingPercentEncodingWithAllowedCharacters(key, keyCharacters());
}

void qk_appendFormPair(std::string& text, std::string_view key, std::string_view value) {
  if (!text.empty()) text += '&';
  text += qk_formEncodedKey(key);
  text += '=';
  text += qk_formEncodedValue(value);
}

std::string qk_formPairs(const Json& parameters, QKFormLists lists) {
  std::string text;
  if (parameters.is_object()) {
    appendPairsOf(text, parameters, lists);
  } else if (parameters.is_array()) {
    for (const Json& element : parameters) {
      if (element.is_object()) appendPairsOf(text, element, QKFormLists::Skip);
    }
  }
  return text;
}

std::string qk_formPairsAsQuery(std::string pairs) {
  std::string query;
  query.reserve(pairs.size());
  for (char c : pairs) {
    if (c == '[') {
      query += "%5B";
    } else if (c == ']') {
      query += "%5D";
    } else {
      query += c;
    }
  }
  return query;
}
