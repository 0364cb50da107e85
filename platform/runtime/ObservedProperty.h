#pragma once

#include <concepts>
#include <optional>
#include <ostream>
#include <type_traits>
#include <utility>

#include "platform/foundation/Object.h"
#include "platform/runtime/KeyValueObserving.h"

namespace platform {

// The object whose observers a record's observed fields announce to. A copy
// belongs to no object: a record copied field by field gets its own owner
// from its own constructor, and a bare copy of the fields announces nothing.
class ObservedOwner {
 public:
  ObservedOwner() = default;
  explicit ObservedOwner(Object* owner) : owner_(owner) {}
  ObservedOwner(const ObservedOwner&) {}
  ObservedOwner& operator=(const ObservedOwner&) { return *this; }

  Object* get() const { return owner_; }

 private:
  Object* owner_ = nullptr;
};

namespace observed_detail {
template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};
}  // namespace observed_detail

// A public field of a record that announces every assignment to the
// key-value observers of its owner under its own key, before and after
// storing, as a property setter does (KeyValueObserving.h). It reads as the
// value it holds, so that `record.flag = true` and `if (record.flag)` read as
// for a plain field. Copies take the value only: the owner and the key stay
// those of the field assigned to. Not thread-safe, like its owner.
template <class T>
class ObservedProperty {
 public:
  ObservedProperty(Object* owner, const char* key, T initial = T{})
      : value_(std::move(initial)), owner_(owner), key_(key) {}
  ObservedProperty(const ObservedOwner& owner, const char* key, T initial = T{})
      : ObservedProperty(owner.get(), key, std::move(initial)) {}
  ObservedProperty(const ObservedProperty& other) : value_(other.value_), key_(other.key_) {}
  ObservedProperty& operator=(const ObservedProperty& other) {
    set(other.value_);
    return *this;
  }
  template <class U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, ObservedProperty> &&
           std::is_assignable_v<T&, U&&>) ObservedProperty&
  operator=(U&& value) {
    set(std::forward<U>(value));
    return *this;
  }

  const T& get() const { return value_; }
  operator const T&() const { return value_; }  // NOLINT: reads as the plain field
  const char* key() const { return key_; }

  template <class U>
  void set(U&& value) {
    if (owner_) {
      setObservedValue(*owner_, key_, value_, std::forward<U>(value));
    } else {
      value_ = std::forward<U>(value);
    }
  }

  // What an optional field offers its readers.
  static constexpr bool kOptional = observed_detail::IsOptional<T>::value;
  bool has_value() const requires kOptional { return value_.has_value(); }
  explicit operator bool() const requires kOptional { return value_.has_value(); }
  const auto& operator*() const requires kOptional { return *value_; }
  const auto* operator->() const requires kOptional { return &*value_; }
  const auto& value() const requires kOptional { return value_.value(); }
  template <class U>
  auto value_or(U&& fallback) const requires kOptional {
    return value_.value_or(std::forward<U>(fallback));
  }
  void reset() requires kOptional { set(T{}); }

  friend bool operator==(const ObservedProperty& a, const ObservedProperty& b) {
    return a.value_ == b.value_;
  }
  // The plain value's own type: chosen over the template below and over the
  // standard library's, which would otherwise be equally good for an
  // optional value.
  friend bool operator==(const ObservedProperty& a, const T& b) { return a.value_ == b; }
  template <class U>
  requires(!std::is_same_v<std::remove_cvref_t<U>, ObservedProperty> &&
           requires(const T& t, const U& u) {
             { t == u } -> std::convertible_to<bool>;
           }) friend bool
  operator==(const ObservedProperty& a, const U& b) {
    return a.value_ == b;
  }

  // For test failure messages and logs of the plain value.
  friend std::ostream& operator<<(std::ostream& stream, const ObservedProperty& property) requires
      requires(std::ostream& os, const T& t) {
    os << t;
  } || kOptional {
    if constexpr (kOptional) {
      if (!property.value_) return stream << "(none)";
      if constexpr (requires { stream << *property.value_; }) return stream << *property.value_;
      return stream << "(value)";
    } else {
      return stream << property.value_;
    }
  }

 private:
  T value_;
  Object* owner_ = nullptr;
  const char* key_;
};

}  // namespace platform
