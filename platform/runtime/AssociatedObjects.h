#pragma once

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// Values attached to any object under an address key, after the platform's
// associated objects. Strong values are owned by the object and released
// when it is destroyed, after its own destructor has run; weak ones read as
// nil once their object is gone. Thread-safe; values are released outside
// the lock, so releasing one may attach or remove others.
enum class AssociationPolicy {
  Weak,    // not owned; an object value is held weakly, any other value copied
  Strong,  // owned
};

// A nil value removes what the key held.
void setAssociatedObject(const Object& object,
                         const void* key,
                         Value value,
                         AssociationPolicy policy = AssociationPolicy::Strong);
// The value, or nil.
Value getAssociatedObject(const Object& object, const void* key);
// Drops every value attached to the object.
void removeAssociatedObjects(const Object& object);

}  // namespace platform
