#include "platform/foundation/Object.h"

#include <cstdio>

namespace platform {

Object::~Object() {
  // Whatever the extension releases (attached values, and through them
  // deallocation callbacks) may still look at this object's address, never
  // at the subclass, which is gone by now.
  // A callback that attaches something anew to this object would make a new
  // extension; take that one too.
  while (Extension* extension = extension_.exchange(nullptr, std::memory_order_acq_rel)) {
    delete extension;
  }
}

Object::Extension& Object::installExtension(std::unique_ptr<Extension> made) const {
  Extension* expected = nullptr;
  if (extension_.compare_exchange_strong(expected, made.get(), std::memory_order_acq_rel)) {
    return *made.release();
  }
  return *expected;
}

std::string Object::description() const {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, ": %p>", static_cast<const void*>(this));
  return std::string("<") + className() + buffer;
}

}  // namespace platform
