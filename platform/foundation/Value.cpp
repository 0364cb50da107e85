/*
 * Compares boxed numbers and values and turns them into text. Value tries what it may hold in a
 * fixed order, nil, number, text, then object, and hands numbers on to Number, whose kind_ tells
 * which union member was written and so which one may be read.
 */
#include "platform/foundation/Value.h"

#include <charconv>
#include <cstdio>

namespace platform {

bool Number::operator==(const Number& other) const {
  bool floating = kind_ == Kind::Float || kind_ == Kind::Double;
  bool otherFloating = other.kind_ == Kind::Float || other.kind_ == Kind::Double;
  // One real operand makes both doubles, so 1 equals 1.0, and a NaN equals nothing, itself
  // included.
  if (floating || otherFloating) return to<double>() == other.to<double>();
  bool isUnsigned = kind_ == Kind::UInt32 || kind_ == Kind::UInt64;
  bool otherUnsigned = other.kind_ == Kind::UInt32 || other.kind_ == Kind::UInt64;
  if (isUnsigned != otherUnsigned) {
    // A negative signed value never equals an unsigned one.
    if ((!isUnsigned && i_ < 0) || (!otherUnsigned && other.i_ < 0)) return false;
  }
  // With a negative against an unsigned ruled out, equal 64-bit patterns mean equal numbers: two
  // signed -1 both become 2^64-1.
  return to<uint64_t>() == other.to<uint64_t>();
}

std::string Number::description() const {
  switch (kind_) {
    case Kind::Float:
    case Kind::Double: {
      // The shortest text that reads back as the same value.
      char buffer[32];
      auto end = kind_ == Kind::Float
                     ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(d_)).ptr
                     : std::to_chars(buffer, buffer + sizeof buffer, d_).ptr;
      return std::string(buffer, end);
    }
    case Kind::UInt32:
    case Kind::UInt64:
      return std::to_string(u_);
    default:
      return std::to_string(i_);
  }
}

bool Value::operator==(const Value& other) const {
  if (isNil() || other.isNil()) return isNil() == other.isNil();
  if (auto a = number(), b = other.number(); a && b) return *a == *b;
  if (auto a = string(), b = other.string(); a && b) return *a == *b;
  if (auto a = std::any_cast<ObjectPtr>(&any_), b = std::any_cast<ObjectPtr>(&other.any_); a && b) {
    return *a == *b;
  }
  // Different sorts, such as "1" and 1, are unequal, and so are boxed structs and containers,
  // whose contents are not compared.
  return false;
}

std::string Value::description() const {
  if (isNil()) return "(null)";
  if (auto n = number()) return n->description();
  if (auto s = string()) return *s;
  if (auto o = object()) return o->description();
  return std::string("<") + any_.type().name() + ">";
}

}  // namespace platform
