#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/foundation/Error.h"
#include "platform/foundation/JsonFwd.h"

namespace platform {

// Converts between property-list data (XML or binary) and Json.
//
// Property-list values become: dictionaries objects, arrays arrays, strings
// texts, integers signed 64-bit numbers, reals floating-point numbers,
// booleans booleans, data Json binary values, dates their XML text in UTC
// ("2024-03-01T08:00:00Z", whole seconds), and keyed-archive references
// {"CF$UID": n}. Writing takes the same forms back, except that dates stay
// texts. Json null, integers above the signed 64-bit range and reals that
// are not finite have no property-list form and are refused.
//
// Stateless; callable from any thread.
class NSPropertyListSerialization {
 public:
  enum class Format { XML = 100, Binary = 200 };

  static constexpr const char* kErrorDomain = "NSCocoaErrorDomain";
  static constexpr long kReadCorruptError = 3840;
  static constexpr long kWriteInvalidError = 3851;

  NSPropertyListSerialization() = delete;

  // The value that the data holds, or nothing (and *error) when the data is
  // not a property list. *format tells which form the data had.
  static std::optional<Json> propertyListWithData(const std::vector<uint8_t>& data,
                                                  Format* format = nullptr,
                                                  Error* error = nullptr);

  // The data of the value in the format, or nothing (and *error) when some
  // part of the value has no property-list form.
  static std::optional<std::vector<uint8_t>> dataWithPropertyList(const Json& plist,
                                                                  Format format,
                                                                  Error* error = nullptr);
};

}  // namespace platform
