#include "platform/foundation/Object.h"

#include <cstdio>

namespace platform {

std::string Object::description() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, ": %p>", static_cast<const void*>(this));
  return std::string("<") + className() + buffer;
}

}  // namespace platform
