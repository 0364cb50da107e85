/*
 * Fills models from JSON dictionaries, describes them and moves them through keyed archives,
 * working from two lists the model supplies: the name-to-key map, which sets what is visited and
 * in which order, and the accessors, which touch the fields. Each operation walks the map, finds
 * the accessor by name and skips names without one. The two setAttributes() differ in conversion:
 * BaseModel hands values over as they are, QKBaseModelObject turns numbers and booleans into text
 * first. Archiving goes through archivedValue() and reading back through mappedValue(), without
 * that text step.
 */
#include "transport/QKBaseModelObject.h"

#include <cctype>

#include "foundation/values/QKDictionaryHelper.h"
#include "platform/foundation/Value.h"
#include "platform/runtime/ClassBuilder.h"

QK_CLASS(QKModelBase, platform::Object);
QK_CLASS(BaseModel, QKModelBase);
QK_CLASS(QKBaseModelObject, QKModelBase);

namespace {

// A mapped value as the archive keeps it; null as nil.
platform::Value archivedValue(const Json& value) {
  switch (value.type()) {
    case Json::value_t::string:
      return value.get<std::string>();
    case Json::value_t::boolean:
      return value.get<bool>();
    case Json::value_t::number_integer:
      return value.get<int64_t>();
    case Json::value_t::number_unsigned:
      return value.get<uint64_t>();
    case Json::value_t::number_float:
      return value.get<double>();
    case Json::value_t::binary:
      return std::vector<uint8_t>(value.get_binary().begin(), value.get_binary().end());
    case Json::value_t::array: {
      platform::Array array;
      for (const Json& item : value) array.push_back(archivedValue(item));
      return array;
    }
    case Json::value_t::object: {
      platform::Dictionary dictionary;
      for (auto it = value.begin(); it != value.end(); ++it) {
        dictionary[it.key()] = archivedValue(*it);
      }
      return dictionary;
    }
    // Null ends here and becomes nil, so a null inside a list keeps its position: ["a", null] is
    // archived as two items.
    default:
      return platform::Value();
  }
}

// A value read from an archive as the model holds it: nil in a list or a
// dictionary is null; nothing for what a mapped property cannot hold (an
// object).
std::optional<Json> mappedValue(const platform::Value& value) {
  if (value.isNil()) return Json(nullptr);
  if (const platform::Number* number = value.number()) {
    switch (number->kind()) {
      // Booleans are picked out before the integer default; otherwise true would come back as 1,
      // which JSON does not treat as equal to true.
      case platform::Number::Kind::Bool:
        return Json(number->to<bool>());
      case platform::Number::Kind::Float:
      case platform::Number::Kind::Double:
        return Json(number->to<double>());
      case platform::Number::Kind::UInt32:
      case platform::Number::Kind::UInt64:
        return Json(number->to<uint64_t>());
      default:
        return Json(number->to<int64_t>());
    }
  }
  if (const std::string* text = value.string()) return Json(*text);
  if (auto data = value.get<std::vector<uint8_t>>()) return Json::binary(std::move(*data));
  if (auto array = value.get<platform::Array>()) {
    Json list = Json::array();
    for (const platform::Value& item : *array) {
      std::optional<Json> element = mappedValue(item);
      // One element that cannot be held rejects the whole list, at any depth, so a restored list
      // is never shorter than the archived one.
      if (!element) return std::nullopt;
      list.push_back(std::move(*element));
    }
    return list;
  }
  if (auto dictionary = value.get<platform::Dictionary>()) {
    Json object = Json::object();
    for (const auto& [key, item] : *dictionary) {
      std::optional<Json> element = mappedValue(item);
      if (!element) return std::nullopt;
      object[key] = std::move(*element);
    }
    return object;
  }
  return std::nullopt;
}

// A value as the platform's "%@" prints it inside a description.
std::string described(const Json& value) {
  if (value.is_string()) return value.get<std::string>();
  if (value.is_null()) return "<null>";
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  return value.dump();
}

// A number as its text: an integer its digits, a boolean "1" or "0".
Json numberAsText(const Json& value) {
  if (value.is_boolean()) return value.get<bool>() ? "1" : "0";
  if (value.is_number_integer()) return value.dump();
  if (value.is_number_float()) {
    const double d = value.get<double>();
    if (d == static_cast<double>(static_cast<int64_t>(d)))
      return std::to_string(static_cast<int64_t>(d));
    return value.dump();
  }
  return value;
}

bool truthOf(const Json& value) {
  return qk_boolWithAnyValue(value);
}

}  // namespace

// Both accessors hold a reference to the field, so the returned property must not outlive the
// model that owns it.
QKModelProperty qk_textProperty(std::string name, std::optional<std::string>& field) {
  return {std::move(name),
          [&field]() -> std::optional<Json> {
            if (!field) return std::nullopt;
            return Json(*field);
          },
          [&field](const std::optional<Json>& value) {
            if (value && value->is_string()) {
              field = value->get<std::string>();
            } else if (value && (value->is_number() || value->is_boolean())) {
              // BaseModel converts nothing, so its numbers arrive here as numbers; 12 is stored as
              // "12". numberAsText() returns text for every number and boolean, so
              // get<std::string>() cannot meet another type.
              field = numberAsText(*value).get<std::string>();
            } else {
              field.reset();
            }
          }};
}

// Null and nothing stay distinct in this field: Json(nullptr) is stored as a value, while nothing
// empties it.
QKModelProperty qk_valueProperty(std::string name, std::optional<Json>& field) {
  return {std::move(name), [&field] { return field; },
          [&field](const std::optional<Json>& value) { field = value; }};
}

QKModelProperty qk_boolProperty(std::string name, bool& field) {
  // The getter has a value even for false, so a mapped flag is printed as 0 and archived as false
  // instead of being left out.
  return {std::move(name), [&field]() -> std::optional<Json> { return Json(field); },
          [&field](const std::optional<Json>& value) { field = value && truthOf(*value); }};
}

std::string QKModelBase::getSetterSelWithAttibuteName(const std::string& attributeName) {
  if (attributeName.empty()) return "set:";
  std::string first = attributeName.substr(0, 1);
  // toupper() is undefined for most negative values, which a plain char can hold for bytes above
  // 127; hence the cast.
  first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
  return "set" + first + attributeName.substr(1) + ":";
}

const QKModelProperty* QKModelBase::propertyNamed(const std::vector<QKModelProperty>& all,
                                                  const std::string& name) const {
  // The first match wins, and the result points into the caller's vector, so the vector must stay
  // alive while the pointer is used.
  for (const auto& property : all) {
    if (property.name == name) return &property;
  }
  return nullptr;
}

std::string QKModelBase::description() const {
  std::string pairs;
  const auto all = properties();
  for (const auto& [name, key] : attributeMapDictionary().value_or(AttributeMap{})) {
    const QKModelProperty* property = propertyNamed(all, name);
    if (!property) continue;
    // A stored null prints as <null>, an empty property as nil: [raw=<null>] against [raw=nil].
    if (auto value = property->get()) {
      pairs += " [" + name + "=" + described(*value) + "] ";
    } else {
      pairs += " [" + name + "=nil] ";
    }
  }
  const std::optional<std::string> custom = customDescription();
  if (custom && !custom->empty())
    return std::string(className()) + ":{" + pairs + "," + *custom + "}";
  return std::string(className()) + ":{" + pairs + "}";
}

void QKModelBase::encodeWithCoder(platform::NSCoder& coder) const {
  const auto all = properties();
  for (const auto& [name, key] : attributeMapDictionary().value_or(AttributeMap{})) {
    const QKModelProperty* property = propertyNamed(all, name);
    if (!property) continue;
    // A stored null is left out like an absent value, so the difference between the two does not
    // survive an archive; nulls inside lists and dictionaries do.
    if (auto value = property->get(); value && !value->is_null()) {
      coder.encodeObject(archivedValue(*value), name);
    }
  }
}

bool QKModelBase::initWithCoder(platform::NSCoder& coder) {
  const auto all = properties();
  for (const auto& [name, key] : attributeMapDictionary().value_or(AttributeMap{})) {
    const QKModelProperty* property = propertyNamed(all, name);
    if (!property) continue;
    std::optional<Json> value;
    // An absent key leaves the value empty, and the set() below then clears the property, so a
    // reused model keeps no old mapped value.
    if (coder.containsValueForKey(name)) value = mappedValue(coder.decodeObjectForKey(name));
    if (value && value->is_null()) value.reset();
    property->set(value);
  }
  return true;
}

std::optional<std::vector<uint8_t>> QKModelBase::getArchivedData(platform::Error* error) const {
  // weak_from_this() gives an empty pointer for an unowned model, where shared_from_this() would
  // throw. The const is cast away to form the ObjectPtr; encodeWithCoder() itself is const.
  platform::ObjectPtr self = std::const_pointer_cast<platform::Object>(weak_from_this().lock());
  // A model no shared pointer owns (one on the stack) is lent to the
  // archiver for the call only.
  if (!self) self = platform::ObjectPtr(platform::ObjectPtr(), const_cast<QKModelBase*>(this));
  return platform::NSKeyedArchiver::archivedDataWithRootObject(self, error);
}

void BaseModel::setAttributes(const Json& dataDic) {
  if (!dataDic.is_object()) return;
  AttributeMap map;
  if (auto declared = attributeMapDictionary()) {
    map = std::move(*declared);
  } else {
    // This map lists just the keys in the dictionary, so a property it does not name keeps its old
    // value; with a declared map a missing key clears its property.
    for (auto it = dataDic.begin(); it != dataDic.end(); ++it) map.emplace_back(it.key(), it.key());
  }
  const auto all = properties();
  for (const auto& [name, key] : map) {
    const QKModelProperty* property = propertyNamed(all, name);
    if (!property) continue;
    std::optional<Json> value;
    if (auto it = dataDic.find(key); it != dataDic.end()) value = *it;
    property->set(value);
  }
}

std::string BaseModel::cleanString(const std::optional<std::string>& text) {
  if (!text) return "";
  std::string out;
  for (char c : *text) {
    if (c != '\n' && c != '\r') out += c;
  }
  return out;
}

void QKBaseModelObject::setAttributes(const Json& dataDic) {
  if (!dataDic.is_object()) return;
  const auto map = attributeMapDictionary();
  if (!map) return;
  const auto all = properties();
  for (const auto& [name, key] : *map) {
    const QKModelProperty* property = propertyNamed(all, name);
    if (!property) continue;
    std::optional<Json> value;
    if (auto it = dataDic.find(key); it != dataDic.end() && !it->is_null()) {
      // Only the top level is converted: 5 becomes "5", while [5] keeps its number. This applies
      // to fields of any value too, so qk_valueProperty() stores the text here.
      value = (it->is_number() || it->is_boolean()) ? numberAsText(*it) : *it;
    }
    property->set(value);
  }
}
