#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/JsonFwd.h"
#include "platform/foundation/Object.h"
#include "platform/runtime/NSKeyedArchiver.h"

// The two bases of models filled from a dictionary by a table that maps each
// property to a key. A subclass lists its properties (name, getter, setter)
// in properties() and its map in attributeMapDictionary(); every value goes
// through the property's setter, never around it. Plain values of their
// owner: no locking. Fill them on the thread that reads them.
//
// Archives are the platform's keyed archives (NSKeyedArchiver): the model is
// the root object, its mapped values are kept under their property names,
// and an absent value is not written. Reading one back makes the model by
// its class name, so a subclass that is archived registers itself
// (QK_CLASS(Sub, QKBaseModelObject)).

// One property a model can be filled through: the value it holds (nothing
// when it holds none) and how it takes one (nothing clears it).
struct QKModelProperty {
  std::string name;
  std::function<std::optional<Json>()> get;
  std::function<void(const std::optional<Json>&)> set;
};

// The accessors of an optional text field: a text is stored, a number or a
// boolean as its text, anything else as nothing.
QKModelProperty qk_textProperty(std::string name, std::optional<std::string>& field);
// The accessors of a field of any value, kept as given.
QKModelProperty qk_valueProperty(std::string name, std::optional<Json>& field);
// The accessors of a boolean field: filled with the value's truth (a number
// by itself, a text "true"/"yes" or by its number), read as true or false.
QKModelProperty qk_boolProperty(std::string name, bool& field);

class QKModelBase : public platform::Object, public platform::NSCoding {
  QK_OBJECT(QKModelBase)

 public:
  using AttributeMap = std::vector<std::pair<std::string, std::string>>;

  // Property name to source key, in the order they are filled; none in the
  // base.
  virtual std::optional<AttributeMap> attributeMapDictionary() const { return std::nullopt; }
  // An extra text of description(); none in the base.
  virtual std::optional<std::string> customDescription() const { return std::nullopt; }

  // "set" + the name with its first character upper-cased + ":".
  static std::string getSetterSelWithAttibuteName(const std::string& attributeName);

  virtual void setAttributes(const Json& dataDic) = 0;

  // "<class>:{ [p=v]  [q=nil] }", or "<class>:{<pairs>,<custom>}".
  std::string description() const override;

  // The mapped properties that hold a value, each under its property name.
  void encodeWithCoder(platform::NSCoder& coder) const override;
  // Each mapped property from its name in the archive (nothing when
  // absent), unconverted.
  bool initWithCoder(platform::NSCoder& coder) override;
  // The keyed archive whose root object is the model; nothing when it
  // cannot be written (a class that is not registered).
  [[nodiscard]] std::optional<std::vector<uint8_t>> getArchivedData(
      platform::Error* error = nullptr) const;

 protected:
  // The properties of the model, by name; a mapped name without one is
  // skipped.
  virtual std::vector<QKModelProperty> properties() { return {}; }
  std::vector<QKModelProperty> properties() const {
    return const_cast<QKModelBase*>(this)->properties();
  }
  const QKModelProperty* propertyNamed(const std::vector<QKModelProperty>& all,
                                       const std::string& name) const;
};

// Assigns values as the dictionary holds them; without a map, each key of
// the dictionary names its property.
class BaseModel : public QKModelBase {
  QK_OBJECT(BaseModel)

 public:
  void setAttributes(const Json& dataDic) override;
  // The text without line feeds and carriage returns; "" for nothing.
  static std::string cleanString(const std::optional<std::string>& text);
};

// Accepts only a dictionary and a map: a number becomes its text (a boolean
// "1" or "0"), null and a missing key clear the property.
class QKBaseModelObject : public QKModelBase {
  QK_OBJECT(QKBaseModelObject)

 public:
  void setAttributes(const Json& dataDic) override;
};

// A new model of the class filled from the dictionary.
template <class Model>
std::shared_ptr<Model> qk_initWithDataDic(const Json& dataDic) {
  auto model = std::make_shared<Model>();
  model->setAttributes(dataDic);
  return model;
}
