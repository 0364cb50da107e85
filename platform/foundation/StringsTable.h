#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Error.h"

namespace platform {

// Reads the localisation tables of a bundle (".strings" files): entries
// `"key" = "value";`, or `"key";` for a value equal to its key, with /* */ and
// // comments between them. Texts are quoted with " or ', or are bare words of
// letters, digits and _$/:.-; inside quotes \" \' \\ \n \t \r \a \b \f \v,
// octal \101 and \U20AC (UTF-16 units; a surrogate pair makes one
// character) are escapes, and any other escaped character stands for itself.
// The file is UTF-8, or UTF-16 of either byte order when it starts with a
// byte-order mark. A later entry of the same key replaces an earlier one.
class StringsTable {
 public:
  using Entries = std::map<std::string, std::string>;

  static constexpr const char* kErrorDomain = "NSCocoaErrorDomain";
  static constexpr long kReadCorruptError = 3840;

  StringsTable() = delete;

  // The entries, or nothing when the data is not a well-formed table (the
  // whole table then counts as missing); *error names the line at fault.
  static std::optional<Entries> parse(const std::vector<uint8_t>& data, Error* error = nullptr);
};

}  // namespace platform
