#pragma once

#include <cstddef>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qktest {

// What a parameter's value must be when it is not empty; emptiness is the
// presence rule's to judge. The server refuses a value of the wrong kind as
// it refuses a missing one: 400 "invalid parameter" naming the key.
class RefValue {
 public:
  static RefValue text();
  // "true" or "false".
  static RefValue boolean();
  // "1" or "0".
  static RefValue flag();
  // Decimal digits, a "-" before them for a negative one, within the bounds.
  static RefValue integer(long long least = std::numeric_limits<long long>::min(),
                          long long most = std::numeric_limits<long long>::max());
  // Offsets, sizes and page sizes: an integer from 0 on.
  static RefValue count() { return integer(0); }
  static RefValue oneOf(std::vector<std::string> choices);
  static RefValue jsonArray();
  static RefValue jsonObject();
  // The extra-metadata list: "[" items joined by "," "]", each a neid or
  // {'neid':12} (single quotes, the neid bare), with no spaces.
  static RefValue neidItems();
  // Lowercase hexadecimal digits, exactly so many: digests.
  static RefValue hex(size_t digits);
  // Items of the kind joined by ",", none of them empty.
  static RefValue joined(const RefValue& item);
  // A value of any of the kinds.
  static RefValue either(std::vector<RefValue> kinds);
  // "yyyy-MM-dd".
  static RefValue date();
  // "yyyy-MM-dd'T'HH:mm:ss" and a zone ("Z" or "+hhmm").
  static RefValue isoTime();
  // The file letters of a link's rights: some of "w", "r", "p".
  static RefValue letters(std::string allowed);

  bool accepts(std::string_view value) const;
  // A value it accepts, and values it refuses (none for any text): what
  // the table's own tests send.
  std::string example() const;
  std::vector<std::string> counterexamples() const;

  // The kind of the keys of the request vocabulary that every endpoint
  // shares ("path_type", "offset", "include_deleted"...); any text for
  // another key.
  static const RefValue& ofVocabulary(std::string_view key);

 private:
  enum class Kind {
    Text,
    Integer,
    Choice,
    JSONArray,
    JSONObject,
    NeidItems,
    Hex,
    Joined,
    Either,
    Date,
    ISOTime,
    Letters,
  };
  explicit RefValue(Kind kind) : kind_(kind) {}

  Kind kind_;
  long long least_ = 0;
  long long most_ = 0;
  std::vector<std::string> choices_;  // Choice; the letters of Letters
  size_t digits_ = 0;
  std::vector<RefValue> items_;  // Joined: its one item kind; Either: the kinds
};

// The neids of an extra-metadata list, each with whether it came as an
// object item; none when the text is not such a list.
struct RefNeidItem {
  long long neid = 0;
  bool object = false;
};
std::optional<std::vector<RefNeidItem>> refNeidItems(std::string_view text);

}  // namespace qktest
