#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/foundation/Value.h"

namespace platform {

// Key-value observation, after the platform's: an object announces changes
// of its properties by key, and the observers registered for that key get a
// change record on the thread that made the change.
//
// An observable property announces itself in its setter, in one line:
//   void setTitle(std::string title) { setObservedValue(*this, "title", title_, std::move(title));
//   }
// or, where the change is not a plain assignment, with willChangeValueForKey()
// before and didChangeValueForKey() after it. Keys are plain property names;
// paths through other objects are not followed.

enum class KeyValueChangeKind {
  Setting = 1,
  Insertion = 2,
  Removal = 3,
  Replacement = 4,
};

enum class KeyValueObservingOptions : unsigned {
  None = 0,
  New = 1 << 0,
  Old = 1 << 1,
  Prior = 1 << 3,  // a record before the change too, with isPrior set
};

constexpr KeyValueObservingOptions operator|(KeyValueObservingOptions a,
                                             KeyValueObservingOptions b) {
  return static_cast<KeyValueObservingOptions>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool operator&(KeyValueObservingOptions a, KeyValueObservingOptions b) {
  return (static_cast<unsigned>(a) & static_cast<unsigned>(b)) != 0;
}

// What one observer learns of one change. A value that was not asked for is
// nil; a value that was nil is NSNull::null(), the null placeholder.
struct KeyValueChange {
  KeyValueChangeKind kind = KeyValueChangeKind::Setting;
  Value oldValue;
  Value newValue;
  // The positions of the elements a to-many change touched.
  std::vector<size_t> indexes;
  // Sent before the change, to observers that asked for Prior; never has a
  // new value.
  bool isPrior = false;
};

class KeyValueObserver {
 public:
  virtual ~KeyValueObserver() = default;
  virtual void observeValueForKeyPath(const std::string& keyPath,
                                      Object& object,
                                      const KeyValueChange& change,
                                      void* context) = 0;
};

// Registers the observer for the key of the object. The object holds the
// observer weakly (one that is gone is skipped); the same observer may be
// registered more than once, and then hears each change once per
// registration. Registrations last until removed or until the object goes.
void addObserver(const Object& object,
                 const std::shared_ptr<KeyValueObserver>& observer,
                 std::string keyPath,
                 KeyValueObservingOptions options,
                 void* context = nullptr);
// Removes the observer's latest registration for the key (with that context,
// in the second form). Answers false when there was none, where the platform
// would raise.
bool removeObserver(const Object& object,
                    const KeyValueObserver& observer,
                    std::string_view keyPath);
bool removeObserver(const Object& object,
                    const KeyValueObserver& observer,
                    std::string_view keyPath,
                    void* context);

// Whether anyone observes the key: setters may skip boxing values otherwise.
bool isObserved(const Object& object, std::string_view key);

// Around a change that is not a plain assignment. Nil values are announced
// as the null placeholder.
void willChangeValueForKey(Object& object, std::string_view key, const Value& oldValue);
void didChangeValueForKey(Object& object,
                          std::string_view key,
                          const Value& oldValue,
                          const Value& newValue);

// Delivers a change record as it stands (to-many changes, for one), to each
// observer of the key with the values it asked for; a prior record only to
// those that asked for Prior.
void notifyObservers(Object& object, std::string_view key, const KeyValueChange& change);

// A property's value as observers get it: an empty optional or pointer is nil.
template <class T>
Value observedValue(const T& value) {
  if constexpr (requires {
                  value.has_value();
                  *value;
                }) {
    return value ? Value(*value) : Value();
  } else {
    return Value(value);
  }
}

// Assigns the field and announces the change of the key, old and new value,
// as every setting does on the platform (also when the value stays the same).
template <class T, class U>
void setObservedValue(Object& object, std::string_view key, T& field, U&& value) {
  if (!isObserved(object, key)) {
    field = std::forward<U>(value);
    return;
  }
  Value oldValue = observedValue(field);
  willChangeValueForKey(object, key, oldValue);
  field = std::forward<U>(value);
  didChangeValueForKey(object, key, oldValue, observedValue(field));
}

// Attaches the value under the key (AssociatedObjects.h), the key's text
// being the observed key too, and announces the change as setObservedValue()
// does. The old value is the property's as callers read it, which may differ
// from what was attached (an unset flag reads as no).
void setObservedAssociatedObject(Object& object,
                                 const char* key,
                                 const Value& oldValue,
                                 Value newValue);

}  // namespace platform
