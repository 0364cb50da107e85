#pragma once

#include <memory>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// The one object that stands for nil where a value must be present, as in
// an observed change whose old or new value was nil.
class NSNull : public Object {
  QK_OBJECT(NSNull)

 public:
  static const std::shared_ptr<NSNull>& null();

  // Whether the value is the null object.
  static bool isNull(const Value& value) { return value.object() == null(); }
};

}  // namespace platform
