#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Whether two HTTP field names are the same: they compare without regard to
// ASCII case.
bool isSameHTTPFieldName(std::string_view a, std::string_view b);

// HTTP header fields in the order they were first set, one per name. Checks
// no name or value: each user decides what it lets through. Not thread-safe.
class HTTPHeaderFields {
 public:
  using Field = std::pair<std::string, std::string>;

  std::optional<std::string> value(std::string_view name) const;
  // Replaces the value of the field of that name where it stands, or adds
  // the field last; no value removes it.
  void set(std::string_view name, const std::optional<std::string>& value);

  const std::vector<Field>& all() const { return fields_; }

 private:
  std::vector<Field> fields_;
};

}  // namespace platform
