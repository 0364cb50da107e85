#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/framework/QKMServiceManager.h"
#include "platform/runtime/Runtime.h"
#include "testing/ScopedOverride.h"

namespace qktest {

// Binds a service protocol, and the editions' protocols the lookup tries
// first, to a stand-in class while it lives; then puts back what was bound
// before, or nothing.
class ServiceBinding {
 public:
  ServiceBinding(const std::string& protocol, const std::string& cls) {
    auto& manager = QKMServiceManager::sharedManager();
    for (const char* edition : {"", "VersionPrivate", "VersionPublic"}) {
      const std::string name = protocol + edition;
      auto bound = platform::Runtime::protocolNamed(name);
      if (!bound) continue;
      saved_.emplace_back(name, manager.implClassNameForProtocolName(name));
      manager.rebindServiceForTesting(bound, platform::Runtime::classNamed(cls));
    }
  }
  ~ServiceBinding() {
    auto& manager = QKMServiceManager::sharedManager();
    for (const auto& [name, cls] : saved_) {
      auto protocol = platform::Runtime::protocolNamed(name);
      if (cls) {
        manager.rebindServiceForTesting(protocol, platform::Runtime::classNamed(*cls));
      } else {
        manager.unbindServiceForTesting(protocol);
      }
    }
  }
  ServiceBinding(const ServiceBinding&) = delete;
  ServiceBinding& operator=(const ServiceBinding&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Binds exactly one protocol (no edition's) to a stand-in class while it
// lives; then puts back what was bound before, or nothing. As fixture
// members, several undo latest-first.
inline ScopedOverride<std::optional<std::string>> scopedRebinding(const std::string& protocol,
                                                                  const std::string& cls) {
  return ScopedOverride<std::optional<std::string>>(
      [protocol] { return QKMServiceManager::sharedManager().implClassNameForProtocolName(protocol); },
      [protocol](std::optional<std::string> bound) {
        auto& manager = QKMServiceManager::sharedManager();
        if (bound) {
          manager.rebindServiceForTesting(platform::Runtime::protocolNamed(protocol),
                                          platform::Runtime::classNamed(*bound));
        } else {
          manager.unbindServiceForTesting(platform::Runtime::protocolNamed(protocol));
        }
      },
      std::optional<std::string>(cls));
}

// The base of a service's test double: bound while it lives, and the one
// the bound class forwards to (the newest alive), since the container makes
// a new service per lookup.
template <class Double>
class BoundDouble {
 public:
  static Double* current() { return slot(); }
  BoundDouble(const BoundDouble&) = delete;
  BoundDouble& operator=(const BoundDouble&) = delete;

 protected:
  BoundDouble(const std::string& protocol, const std::string& cls)
      : previous_(slot()), binding_(protocol, cls) {
    slot() = static_cast<Double*>(this);
  }
  ~BoundDouble() { slot() = previous_; }

 private:
  static Double*& slot() {
    static Double* newest = nullptr;
    return newest;
  }
  Double* previous_;
  ServiceBinding binding_;
};

}  // namespace qktest
