/*
 * Makes, copies, compares, hashes and prints models by way of the JSON object of their mapped
 * properties, so nothing here knows a model's fields. Each function asks by dynamic_cast whether
 * the object is a ModelMapping and has its own answer for one that is not.
 */
#include "platform/runtime/ModelMapper.h"

#include <cstring>
#include <functional>

namespace platform {

namespace {

// Texts that are not UTF-8 must not throw out of a hash or a description.
constexpr auto kReplaceBadText = Json::error_handler_t::replace;

const ModelMapping* mappingOf(const Object& object) {
  return dynamic_cast<const ModelMapping*>(&object);
}

}  // namespace

ObjectPtr ModelMapper::modelWithJson(Class cls, const Json& json) {
  if (!cls || !json.is_object()) return nullptr;
  ObjectPtr model = cls->instantiate();
  // The cast of a null pointer is null, so this also covers a class that could not be made.
  auto* mapping = dynamic_cast<ModelMapping*>(model.get());
  if (!mapping) return nullptr;
  mapping->setModelProperties(json);
  return model;
}

Json ModelMapper::modelToJson(const Object& model) {
  const auto* mapping = mappingOf(model);
  return mapping ? mapping->modelProperties() : Json();
}

ObjectPtr ModelMapper::modelCopy(const Object& model) {
  // The exact class: a copy made by an ancestor's factory would be another kind.
  Class cls = Runtime::classNamed(model.className());
  if (!cls) return nullptr;
  ObjectPtr copy = cls->instantiate();
  if (!copy) return nullptr;
  if (const auto* mapping = mappingOf(model)) {
    if (auto* target = dynamic_cast<ModelMapping*>(copy.get())) {
      target->setModelProperties(mapping->modelProperties());
    }
  }
  return copy;
}

size_t ModelMapper::modelHash(const Object& model) {
  const auto* mapping = mappingOf(model);
  if (!mapping) return std::hash<const void*>()(&model);
  // The class is not part of the hash: models of two classes with equal properties share one, and
  // modelIsEqual() still tells them apart.
  return std::hash<std::string>()(mapping->modelProperties().dump(-1, ' ', false, kReplaceBadText));
}

bool ModelMapper::modelIsEqual(const Object& model, const Object* other) {
  if (other == &model) return true;
  // Compares the exact class by name, so an instance of a subclass is unequal even when its
  // properties match.
  if (!other || std::strcmp(model.className(), other->className()) != 0) return false;
  const auto* a = mappingOf(model);
  const auto* b = mappingOf(*other);
  if (!a || !b) return false;
  return a->modelProperties() == b->modelProperties();
}

std::string ModelMapper::modelDescription(const Object& model) {
  const auto* mapping = mappingOf(model);
  if (!mapping) return model.description();
  return model.description() + " " +
         mapping->modelProperties().dump(4, ' ', false, kReplaceBadText);
}

}  // namespace platform
