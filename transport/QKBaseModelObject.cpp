#include "transport/QKBaseModelObject.h"

#include <cctype>

#include "platform/foundation/NSPropertyListSerialization.h"

namespace {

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
    if (d == static_cast<double>(static_cast<int64_t>(d))) return std::to_string(static_cast<int64_t>(d));
    return value.dump();
  }
  return value;
}

bool truthOf(const Json& value) {
  if (value.is_boolean()) return value.get<bool>();
  if (value.is_number()) return value.get<double>() != 0;
  if (value.is_string()) {
    std::string text = value.get<std::string>();
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (text == "true" || text == "yes") return true;
    return std::atof(text.c_str()) != 0;
  }
  return false;
}

}  // namespace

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
              field = numberAsText(*value).get<std::string>();
            } else {
              field.reset();
            }
          }};
}

QKModelProperty qk_valueProperty(std::string name, std::optional<Json>& field) {
  return {std::move(name), [&field] { return field; },
          [&field](const std::optional<Json>& value) { field = value; }};
}

QKModelProperty qk_boolProperty(std::string name, bool& field) {
  return {std::move(name), [&field]() -> std::optional<Json> { return Json(field); },
          [&field](const std::optional<Json>& value) { field = value && truthOf(*value); }};
}

std::string QKModelBase::getSetterSelWithAttibuteName(const std::string& attributeName) {
  if (attributeName.empty()) return "set:";
  std::string first = attributeName.substr(0, 1);
  first[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(first[0])));
  return "set" + first + attributeName.substr(1) + ":";
}

const QKModelProperty* QKModelBase::propertyNamed(const std::vector<QKModelProperty>& all,
                                                  const std::string& name) const {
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
    if (auto value = property->get()) {
      pairs += " [" + name + "=" + described(*value) + "] ";
    } else {
      pairs += " [" + name + "=nil] ";
    }
  }
  const std::optional<std::string> custom = customDescription();
  if (custom && !custom->empty()) return std::string(className()) + ":{" + pairs + "," + *custom + "}";
  return std::string(className()) + ":{" + pairs + "}";
}

Json QKModelBase::encodeWithCoder() const {
  Json archive = Json::object();
  const auto all = properties();
  for (const auto& [name, key] : attributeMapDictionary().value_or(AttributeMap{})) {
    const QKModelProperty* property = propertyNamed(all, name);
    if (!property) continue;
    if (auto value = property->get(); value && !value->is_null()) archive[name] = *value;
  }
  return archive;
}

void QKModelBase::initWithCoder(const Json& archive) {
  const auto all = properties();
  for (const auto& [name, key] : attributeMapDictionary().value_or(AttributeMap{})) {
    const QKModelProperty* property = propertyNamed(all, name);
    if (!property) continue;
    std::optional<Json> value;
    if (archive.is_object()) {
      if (auto it = archive.find(name); it != archive.end()) value = *it;
    }
    property->set(value);
  }
}

std::optional<std::vector<uint8_t>> QKModelBase::getArchivedData() const {
  return platform::NSPropertyListSerialization::dataWithPropertyList(
      encodeWithCoder(), platform::NSPropertyListSerialization::Format::Binary);
}

void BaseModel::setAttributes(const Json& dataDic) {
  if (!dataDic.is_object()) return;
  AttributeMap map;
  if (auto declared = attributeMapDictionary()) {
    map = std::move(*declared);
  } else {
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
      value = (it->is_number() || it->is_boolean()) ? numberAsText(*it) : *it;
    }
    property->set(value);
  }
}
