#pragma once

#include <memory>
#include <string>
#include <type_traits>

#include "platform/foundation/Json.h"
#include "platform/foundation/Object.h"
#include "platform/runtime/Runtime.h"

namespace platform {

// What a model class implements to be mapped to and from JSON: its mapped
// properties by name. Models are objects (derive from Object too); copying
// one by its runtime class needs the class registered with QK_CLASS.
class ModelMapping {
 public:
  virtual ~ModelMapping() = default;

  // The mapped properties, a JSON object from property name to value.
  virtual Json modelProperties() const = 0;
  // Sets the properties the object names; the others keep their values.
  virtual void setModelProperties(const Json& properties) = 0;
};

// The JSON-to-model mapper: making, copying, comparing and printing models
// through their mapped properties.
class ModelMapper {
 public:
  // A new model of the class set from the JSON object; none when the class
  // cannot be made, is no model or the JSON is no object.
  static ObjectPtr modelWithJson(Class cls, const Json& json);
  template <class T>
  static std::shared_ptr<T> modelWithJson(const Json& json) {
    static_assert(std::is_base_of_v<Object, T> && std::is_base_of_v<ModelMapping, T>);
    if (!json.is_object()) return nullptr;
    auto model = std::make_shared<T>();
    model->setModelProperties(json);
    return model;
  }

  // The mapped properties; null for an object that is no model.
  static Json modelToJson(const Object& model);

  // A new object of the same runtime class (made by the registry's factory)
  // with the mapped properties set; none when the class is not registered or
  // cannot be made. An object that is no model copies as a plain new one.
  static ObjectPtr modelCopy(const Object& model);
  // Over the mapped properties; an object that is no model hashes by address.
  static size_t modelHash(const Object& model);
  // The same object, or one of the same runtime class whose mapped
  // properties are equal; objects that are no models equal only themselves.
  static bool modelIsEqual(const Object& model, const Object* other);
  // The object's description followed by its mapped properties.
  static std::string modelDescription(const Object& model);
};

}  // namespace platform
