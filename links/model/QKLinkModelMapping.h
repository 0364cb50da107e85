#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/NSDate.h"

// The mapping of the share-link records: one table of fields per record,
// each with the key it travels under, read from and written to a reply
// dictionary the same way for every record. A value of another type than the
// field's leaves the field empty.
namespace qk_link_mapping {

// A text value as the steps read it: the text, a number's decimal text,
// anything else "".
std::string textValue(const Json& dictionary, const std::string& key);
// None for a missing key, null or an array or dictionary.
std::optional<std::string> optionalText(const Json& dictionary, const std::string& key);
// An ISO text; none when missing or unparsable.
std::optional<platform::NSDate> isoDate(const Json& dictionary, const std::string& key);
// A number of milliseconds since 1970 or an ISO text; none for anything else.
std::optional<platform::NSDate> millisecondsOrISODate(const Json& dictionary,
                                                      const std::string& key);
platform::NSDate dateWithSeconds(double seconds);
// The text is empty for the steps: none, "" or "(null)".
bool isEmptyText(const std::optional<std::string>& text);

template <class R>
struct Field {
  using Member = std::variant<std::optional<std::string> R::*,
                              bool R::*,
                              int64_t R::*,
                              uint64_t R::*,
                              std::optional<platform::NSDate> R::*>;
  const char* name;
  // "" where the key map does not name the field: its own name is the key.
  const char* key;
  Member member;

  std::string keyName() const { return *key ? key : name; }
};

void readInto(std::optional<std::string>& field, const Json& dictionary, const std::string& key);
void readInto(bool& field, const Json& dictionary, const std::string& key);
void readInto(int64_t& field, const Json& dictionary, const std::string& key);
void readInto(uint64_t& field, const Json& dictionary, const std::string& key);
void readInto(std::optional<platform::NSDate>& field, const Json& dictionary,
              const std::string& key);

void writeFrom(const std::optional<std::string>& field, Json& dictionary, const std::string& key);
void writeFrom(bool field, Json& dictionary, const std::string& key);
void writeFrom(int64_t field, Json& dictionary, const std::string& key);
void writeFrom(uint64_t field, Json& dictionary, const std::string& key);
void writeFrom(const std::optional<platform::NSDate>& field, Json& dictionary,
               const std::string& key);

template <class R>
void read(R& record, const std::vector<Field<R>>& fields, const Json& dictionary) {
  for (const Field<R>& field : fields) {
    std::visit([&](auto member) { readInto(record.*member, dictionary, field.keyName()); },
               field.member);
  }
}

template <class R>
void write(const R& record, const std::vector<Field<R>>& fields, Json& dictionary) {
  for (const Field<R>& field : fields) {
    std::visit([&](auto member) { writeFrom(record.*member, dictionary, field.keyName()); },
               field.member);
  }
}

// The key map of a table: each field that names a key.
template <class R>
std::vector<std::pair<std::string, std::string>> keyMap(const std::vector<Field<R>>& fields) {
  std::vector<std::pair<std::string, std::string>> map;
  for (const Field<R>& field : fields) {
    if (*field.key) map.emplace_back(field.name, field.key);
  }
  return map;
}

}  // namespace qk_link_mapping
