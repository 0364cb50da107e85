/*
 * Applies one edition's suffix to class, protocol and selector names, and decides whether an
 * object belongs to that edition. Lookups pass the optional version on as it is, while the
 * selector helpers turn a missing one into an empty suffix.
 */
#include "app/framework/QKMClassMaker.h"

#include "app/framework/QKMModuleProtocol.h"
#include "app/framework/QKMServiceProtocol.h"
#include "app/framework/QKMediatorString.h"

// A missing name gives a null class without any lookup.
platform::Class QKMClassMaker::classWithClassName(const std::optional<std::string>& name) const {
  return name ? qkm_toClassWithSuffix(*name, version_) : nullptr;
}

platform::Protocol QKMClassMaker::protocolWithName(const std::optional<std::string>& name) const {
  return name ? qkm_toProtocolWithSuffix(*name, version_) : nullptr;
}

std::optional<std::string> QKMClassMaker::versionSelectorWithOrignSelector(
    const std::optional<std::string>& selector) const {
  if (!selector) return std::nullopt;
  return qkm_selectorStringWithSuffix(*selector, version_.value_or(""));
}

bool QKMClassMaker::isVersionSelectorWithOrignSelector(std::string_view selector) const {
  return qkm_selectorStringHasSuffix(selector, version_.value_or(""));
}

// With VersionPublic set, "Default" and "VersionPublic" match and "VersionPrivate" does not. With
// no version, only "Default" matches.
bool QKMClassMaker::matches(const std::string& currentVersion) const {
  return currentVersion == "Default" || (version_ && currentVersion == *version_);
}

bool QKMClassMaker::isVersionMatchedWithModule(const platform::ObjectPtr& module) const {
  // Conformance is asked of the runtime, but currentVersion needs the C++ interface, so the cast
  // below must succeed too.
  if (!module || !platform::Runtime::conformsTo(module, QKMModuleProtocol::kProtocolName)) {
    return false;
  }
  auto typed = std::dynamic_pointer_cast<QKMModuleProtocol>(module);
  return typed && matches(typed->currentVersion());
}

bool QKMClassMaker::isVersionMatchedWithService(const platform::ObjectPtr& service) const {
  if (!service || !platform::Runtime::conformsTo(service, QKMServiceProtocol::kProtocolName)) {
    return false;
  }
  auto typed = std::dynamic_pointer_cast<QKMServiceProtocol>(service);
  return typed && matches(typed->currentVersion());
}
