#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/framework/QKMServiceManager.h"
#include "platform/runtime/Runtime.h"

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

}  // namespace qktest
