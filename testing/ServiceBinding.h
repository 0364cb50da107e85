#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/framework/QKMServiceManager.h"
#include "platform/runtime/Runtime.h"
#include "testing/ScopedOverride.h"

namespace qktest {

// What a protocol is bound to, read and put back: the class's name, or
// nothing.
struct BoundClassSlot {
  std::string protocol;
  std::optional<std::string> operator()() const {
    return QKMServiceManager::sharedManager().implClassNameForProtocolName(protocol);
  }
  void operator()(const std::optional<std::string>& cls) const {
    auto& manager = QKMServiceManager::sharedManager();
    if (cls) {
      manager.rebindServiceForTesting(platform::Runtime::protocolNamed(protocol),
                                      platform::Runtime::classNamed(*cls));
    } else {
      manager.unbindServiceForTesting(platform::Runtime::protocolNamed(protocol));
    }
  }
};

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
    for (const auto& [name, cls] : saved_) BoundClassSlot{name}(cls);
  }
  ServiceBinding(const ServiceBinding&) = delete;
  ServiceBinding& operator=(const ServiceBinding&) = delete;

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

using ScopedRebinding = ScopedOverride<std::optional<std::string>>;

// Binds exactly one protocol (no edition's) to a stand-in class while it
// lives; then puts back what was bound before, or nothing. As fixture
// members, several undo latest-first.
inline ScopedRebinding scopedRebinding(const std::string& protocol, const std::string& cls) {
  return ScopedRebinding(BoundClassSlot{protocol}, BoundClassSlot{protocol}, std::optional<std::string>(cls));
}

// Rebindings a test makes as it goes, undone latest-first when it ends, so
// that a name bound twice gets back what it had at first.
class ScopedRebindings {
 public:
  ScopedRebindings() = default;
  ~ScopedRebindings() {
    while (!made_.empty()) made_.pop_back();
  }
  ScopedRebindings(const ScopedRebindings&) = delete;
  ScopedRebindings& operator=(const ScopedRebindings&) = delete;

  void bind(const std::string& protocol, const std::string& cls) {
    made_.push_back(std::make_unique<ScopedRebinding>(BoundClassSlot{protocol}, BoundClassSlot{protocol},
                                                      std::optional<std::string>(cls)));
  }

 private:
  std::vector<std::unique_ptr<ScopedRebinding>> made_;
};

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
