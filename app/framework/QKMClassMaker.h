#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Object.h"
#include "platform/runtime/Runtime.h"

// Resolves plain names to the variants of one edition. Made afresh for each
// resolution from the context's current version; holds nothing else.
class QKMClassMaker {
 public:
  static QKMClassMaker makerWithVersion(std::optional<std::string> version) {
    return QKMClassMaker(std::move(version));
  }
  explicit QKMClassMaker(std::optional<std::string> version) : version_(std::move(version)) {}

  const std::optional<std::string>& version() const { return version_; }

  platform::Class classWithClassName(const std::optional<std::string>& name) const;
  platform::Protocol protocolWithName(const std::optional<std::string>& name) const;

  // The selector with the edition suffix inserted; none for none.
  std::optional<std::string> versionSelectorWithOrignSelector(
      const std::optional<std::string>& selector) const;
  bool isVersionSelectorWithOrignSelector(std::string_view selector) const;

  // Whether the module (a QKMModuleProtocol object) or the service (an object
  // whose class adopts QKMServiceProtocol) belongs to this edition or to all.
  bool isVersionMatchedWithModule(const platform::ObjectPtr& module) const;
  bool isVersionMatchedWithService(const platform::ObjectPtr& service) const;

 private:
  bool matches(const std::string& currentVersion) const;

  std::optional<std::string> version_;
};
