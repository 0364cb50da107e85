#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

struct KeyValueRegistration;

// What the runtime keeps beside one object: its attached values and the
// observers of its properties. Internal to the runtime.
class ObjectSideTable : public Object::Extension {
 public:
  // Made on first use.
  static ObjectSideTable& of(const Object& object);
  // Null while nothing was ever kept for the object.
  static ObjectSideTable* find(const Object& object);

  struct Association {
    Value strong;
    WeakObjectPtr weak;
    bool isWeak = false;
  };

  std::mutex mutex;
  std::map<const void*, Association> associations;
  std::vector<std::shared_ptr<KeyValueRegistration>> observations;
};

}  // namespace platform
