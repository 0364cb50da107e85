#pragma once

#include <any>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/foundation/Object.h"

namespace platform {

// A boxed number that remembers the width and signedness it was made from, so
// that a boolean result stays a boolean and an unsigned one stays unsigned.
class Number {
 public:
  enum class Kind { Bool, Int32, UInt32, Int64, UInt64, Float, Double };

  template <class T, std::enable_if_t<std::is_arithmetic_v<T>, int> = 0>
  explicit Number(T v) {
    if constexpr (std::is_same_v<T, bool>) {
      kind_ = Kind::Bool;
      i_ = v ? 1 : 0;
    } else if constexpr (std::is_floating_point_v<T>) {
      kind_ = sizeof(T) == sizeof(float) ? Kind::Float : Kind::Double;
      d_ = static_cast<double>(v);
    } else if constexpr (std::is_signed_v<T>) {
      kind_ = sizeof(T) <= 4 ? Kind::Int32 : Kind::Int64;
      i_ = static_cast<int64_t>(v);
    } else {
      kind_ = sizeof(T) <= 4 ? Kind::UInt32 : Kind::UInt64;
      u_ = static_cast<uint64_t>(v);
    }
  }

  Kind kind() const { return kind_; }

  template <class T>
  T to() const {
    static_assert(std::is_arithmetic_v<T>);
    switch (kind_) {
      case Kind::Float:
      case Kind::Double:
        if constexpr (std::is_same_v<T, bool>) {
          return d_ != 0;
        } else if constexpr (std::is_integral_v<T>) {
          // A plain cast of NaN or of a value out of range is undefined:
          // saturate instead.
          if (d_ != d_) return 0;
          if (d_ <= static_cast<double>(std::numeric_limits<T>::lowest())) {
            return std::numeric_limits<T>::lowest();
          }
          if (d_ >= static_cast<double>(std::numeric_limits<T>::max())) {
            return std::numeric_limits<T>::max();
          }
          return static_cast<T>(d_);
        } else {
          return static_cast<T>(d_);
        }
      case Kind::UInt32:
      case Kind::UInt64:
        if constexpr (std::is_same_v<T, bool>) return u_ != 0;
        return static_cast<T>(u_);
      default:
        if constexpr (std::is_same_v<T, bool>) return i_ != 0;
        return static_cast<T>(i_);
    }
  }

  bool operator==(const Number& other) const;
  std::string description() const;

 private:
  Kind kind_ = Kind::Int64;
  union {
    int64_t i_ = 0;
    uint64_t u_;
    double d_;
  };
};

// A boxed value: no value (nil), a number, a text, an object, or any other
// copyable C++ value. Messages sent by name take and return Values; unboxing
// with get<T>() answers nothing when the value is of another type.
class Value {
 public:
  Value() = default;
  Value(std::nullptr_t) {}  // NOLINT: nil reads naturally as nullptr

  template <class T,
            std::enable_if_t<!std::is_same_v<std::decay_t<T>, Value> &&
                                 !std::is_same_v<std::decay_t<T>, std::nullptr_t>,
                             int> = 0>
  Value(T&& v) {  // NOLINT: boxing is implicit, as with the platform's literals
    assign(std::forward<T>(v));
  }

  bool isNil() const { return !any_.has_value(); }
  explicit operator bool() const { return !isNil(); }

  const std::type_info& type() const { return any_.type(); }

  const Number* number() const { return std::any_cast<Number>(&any_); }
  const std::string* string() const { return std::any_cast<std::string>(&any_); }
  ObjectPtr object() const {
    auto p = std::any_cast<ObjectPtr>(&any_);
    return p ? *p : nullptr;
  }

  // The value as T, or nothing when it holds another type. Numbers convert to
  // any arithmetic type; objects cast to any class or interface they have;
  // nil unboxes to a null pointer.
  template <class T>
  std::optional<T> get() const;

  // The value as T, or T's empty value.
  template <class T>
  T as() const {
    auto v = get<T>();
    return v ? std::move(*v) : T{};
  }

  bool operator==(const Value& other) const;
  std::string description() const;

 private:
  template <class U>
  struct IsSharedPtr : std::false_type {};
  template <class U>
  struct IsSharedPtr<std::shared_ptr<U>> : std::true_type {
    using Element = U;
  };

  template <class T>
  void assign(T&& v) {
    using D = std::decay_t<T>;
    if constexpr (std::is_arithmetic_v<D>) {
      any_ = Number(v);
    } else if constexpr (std::is_same_v<D, Number> || std::is_same_v<D, std::string>) {
      any_ = std::forward<T>(v);
    } else if constexpr (std::is_convertible_v<D, std::string_view>) {
      if constexpr (std::is_pointer_v<std::remove_reference_t<T>>) {
        if (!v) return;  // a null C string is nil, not a crash in strlen
      }
      any_ = std::string(std::string_view(v));
    } else if constexpr (IsSharedPtr<D>::value) {
      using E = typename IsSharedPtr<D>::Element;
      if (!v) return;
      if constexpr (std::is_base_of_v<Object, E>) {
        any_ = ObjectPtr(std::const_pointer_cast<std::remove_const_t<E>>(v));
      } else if constexpr (std::is_polymorphic_v<E>) {
        if (auto object = std::dynamic_pointer_cast<Object>(
                std::const_pointer_cast<std::remove_const_t<E>>(v))) {
          any_ = ObjectPtr(std::move(object));
        } else {
          any_ = D(std::forward<T>(v));
        }
      } else {
        any_ = D(std::forward<T>(v));
      }
    } else {
      any_ = D(std::forward<T>(v));
    }
  }

  std::any any_;
};

using Dictionary = std::map<std::string, Value>;
using Array = std::vector<Value>;

template <class T>
std::optional<T> Value::get() const {
  if constexpr (std::is_same_v<T, Value>) {
    return *this;
  } else if constexpr (std::is_arithmetic_v<T>) {
    if (auto n = number()) return n->template to<T>();
    return std::nullopt;
  } else if constexpr (IsSharedPtr<T>::value) {
    using E = typename IsSharedPtr<T>::Element;
    if (isNil()) return T{};
    if constexpr (std::is_polymorphic_v<E>) {
      if (auto p = std::any_cast<ObjectPtr>(&any_)) {
        if (auto cast = std::dynamic_pointer_cast<E>(*p)) return cast;
        return std::nullopt;
      }
    }
    if (auto p = std::any_cast<T>(&any_)) return *p;
    return std::nullopt;
  } else {
    if (auto p = std::any_cast<T>(&any_)) return *p;
    return std::nullopt;
  }
}

}  // namespace platform
