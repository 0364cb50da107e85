/*
 * Keeps values under address keys in a side table that hangs on the object as its extension and is
 * made on the first store. Reads and removals only look the table up, so they never create one.
 * Each access to the associations holds the table's mutex, while old values are moved out and die
 * after it is released.
 */
#include "platform/runtime/AssociatedObjects.h"

#include <utility>

#include "platform/runtime/ObjectSideTable.h"

namespace platform {

ObjectSideTable& ObjectSideTable::of(const Object& object) {
  if (auto* table = find(object)) return *table;
  return static_cast<ObjectSideTable&>(
      object.installExtension(std::make_unique<ObjectSideTable>()));
}

ObjectSideTable* ObjectSideTable::find(const Object& object) {
  // The runtime installs no other kind of extension.
  return static_cast<ObjectSideTable*>(object.extension());
}

void setAssociatedObject(const Object& object,
                         const void* key,
                         Value value,
                         AssociationPolicy policy) {
  // Declared ahead of the lock guards, so it is destroyed after them; a destructor that attaches
  // or removes values can then take the mutex again.
  ObjectSideTable::Association replaced;
  if (value.isNil()) {
    auto* table = ObjectSideTable::find(object);
    if (!table) return;
    std::lock_guard lock(table->mutex);
    auto it = table->associations.find(key);
    if (it == table->associations.end()) return;
    replaced = std::move(it->second);
    table->associations.erase(it);
  } else {
    ObjectSideTable::Association association;
    // Under Weak, a string has no object to point to, so it takes the strong branch and is kept by
    // value.
    if (policy == AssociationPolicy::Weak && value.object()) {
      association.weak = value.object();
      association.isWeak = true;
    } else {
      association.strong = std::move(value);
    }
    auto& table = ObjectSideTable::of(object);
    std::lock_guard lock(table.mutex);
    // A new key first gets an empty association, so there is nothing to release.
    replaced = std::exchange(table.associations[key], std::move(association));
  }
  // `replaced` is released here, outside the lock.
}

Value getAssociatedObject(const Object& object, const void* key) {
  auto* table = ObjectSideTable::find(object);
  if (!table) return Value();
  std::lock_guard lock(table->mutex);
  auto it = table->associations.find(key);
  if (it == table->associations.end()) return Value();
  if (it->second.isWeak) return Value(it->second.weak.lock());
  return it->second.strong;
}

void removeAssociatedObjects(const Object& object) {
  auto* table = ObjectSideTable::find(object);
  if (!table) return;
  // Outlives the inner block for the same reason; what a dying value attaches lands in the emptied
  // table and stays there.
  std::map<const void*, ObjectSideTable::Association> removed;
  {
    std::lock_guard lock(table->mutex);
    removed.swap(table->associations);
  }
}

}  // namespace platform
