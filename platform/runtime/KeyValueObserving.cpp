/*
 * Records who observes which key of an object and delivers changes to them. Registrations sit in
 * the same side table, under the same mutex, as the associated values. A change is announced in
 * two steps, willChangeValueForKey before the store and didChangeValueForKey after it, and both go
 * through notifyObservers, which filters by each registration's options.
 */
#include "platform/runtime/KeyValueObserving.h"

#include <atomic>
#include <utility>

#include "platform/runtime/AssociatedObjects.h"
#include "platform/runtime/NSNull.h"
#include "platform/runtime/ObjectSideTable.h"

namespace platform {

struct KeyValueRegistration {
  std::string keyPath;
  std::weak_ptr<KeyValueObserver> observer;
  // Only compared, never followed, so a registration can still be found when the weak pointer no
  // longer locks, as in the observer's own destructor.
  const KeyValueObserver* identity = nullptr;
  KeyValueObservingOptions options = KeyValueObservingOptions::None;
  void* context = nullptr;
  // Cleared on removal, so that a delivery already under way skips it.
  std::atomic<bool> active{true};
};

namespace {

// Makes a value that was nil distinct from one left out of the record because its option wasn't
// asked for.
Value placeholderForNil(const Value& value) {
  return value.isNil() ? Value(NSNull::null()) : value;
}

// Removes one registration, the newest that matches. An absent context matches any, while a null
// pointer passed as context matches only registrations made with null.
bool removeLatest(const Object& object,
                  const KeyValueObserver& observer,
                  std::string_view keyPath,
                  const std::optional<void*>& context) {
  auto* table = ObjectSideTable::find(object);
  if (!table) return false;
  std::shared_ptr<KeyValueRegistration> removed;
  {
    std::lock_guard lock(table->mutex);
    auto& list = table->observations;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
      const auto& r = **it;
      if (r.identity == &observer && r.keyPath == keyPath && (!context || r.context == *context)) {
        removed = *it;
        // A reverse iterator's base lies one past its element, so the next one's base is the
        // element itself: for the last of three, index 2.
        list.erase(std::next(it).base());
        break;
      }
    }
  }
  if (!removed) return false;
  removed->active = false;
  return true;
}

}  // namespace

void addObserver(const Object& object,
                 const std::shared_ptr<KeyValueObserver>& observer,
                 std::string keyPath,
                 KeyValueObservingOptions options,
                 void* context) {
  if (!observer) return;
  auto registration = std::make_shared<KeyValueRegistration>();
  registration->keyPath = std::move(keyPath);
  registration->observer = observer;
  registration->identity = observer.get();
  registration->options = options;
  registration->context = context;
  auto& table = ObjectSideTable::of(object);
  std::lock_guard lock(table.mutex);
  // Duplicates are kept: an observer added twice hears each change twice and needs two removals.
  table.observations.push_back(std::move(registration));
}

bool removeObserver(const Object& object,
                    const KeyValueObserver& observer,
                    std::string_view keyPath) {
  return removeLatest(object, observer, keyPath, std::nullopt);
}

bool removeObserver(const Object& object,
                    const KeyValueObserver& observer,
                    std::string_view keyPath,
                    void* context) {
  return removeLatest(object, observer, keyPath, context);
}

// Counts registrations, even those whose observer is gone, as they stay listed until removed. The
// whole key path must equal the key.
bool isObserved(const Object& object, std::string_view key) {
  auto* table = ObjectSideTable::find(object);
  if (!table) return false;
  std::lock_guard lock(table->mutex);
  for (const auto& r : table->observations) {
    if (r->keyPath == key) return true;
  }
  return false;
}

void notifyObservers(Object& object, std::string_view key, const KeyValueChange& change) {
  auto* table = ObjectSideTable::find(object);
  if (!table) return;
  // A copy of the list: an observer registered during delivery doesn't hear this change, and one
  // removed meanwhile is skipped through its active flag.
  std::vector<std::shared_ptr<KeyValueRegistration>> matching;
  {
    std::lock_guard lock(table->mutex);
    for (const auto& r : table->observations) {
      if (r->keyPath == key) matching.push_back(r);
    }
  }
  // Observers run outside the lock: they may register and remove.
  for (const auto& r : matching) {
    if (!r->active) continue;
    if (change.isPrior && !(r->options & KeyValueObservingOptions::Prior)) continue;
    // The locked pointer keeps the observer alive through its call, even if that call drops the
    // last other reference.
    auto observer = r->observer.lock();
    if (!observer) continue;
    KeyValueChange record;
    record.kind = change.kind;
    record.indexes = change.indexes;
    record.isPrior = change.isPrior;
    if (r->options & KeyValueObservingOptions::Old) record.oldValue = change.oldValue;
    if ((r->options & KeyValueObservingOptions::New) && !change.isPrior) {
      record.newValue = change.newValue;
    }
    observer->observeValueForKeyPath(r->keyPath, object, record, r->context);
  }
}

// Reaches only registrations with the Prior option; the others hear just the second step.
void willChangeValueForKey(Object& object, std::string_view key, const Value& oldValue) {
  KeyValueChange change;
  change.oldValue = placeholderForNil(oldValue);
  change.isPrior = true;
  notifyObservers(object, key, change);
}

void didChangeValueForKey(Object& object,
                          std::string_view key,
                          const Value& oldValue,
                          const Value& newValue) {
  KeyValueChange change;
  change.oldValue = placeholderForNil(oldValue);
  change.newValue = placeholderForNil(newValue);
  notifyObservers(object, key, change);
}

// The key works twice, its address for the association and its text for the observers. Reading the
// value back needs the same pointer, not merely equal text.
void setObservedAssociatedObject(Object& object,
                                 const char* key,
                                 const Value& oldValue,
                                 Value newValue) {
  if (!isObserved(object, key)) {
    setAssociatedObject(object, key, std::move(newValue));
    return;
  }
  // Sent before the store, so an observer that reads the key now still gets the old value.
  willChangeValueForKey(object, key, oldValue);
  // Copied, not moved, because the message below still needs the new value.
  setAssociatedObject(object, key, newValue);
  didChangeValueForKey(object, key, oldValue, newValue);
}

}  // namespace platform
