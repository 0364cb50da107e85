#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <unicode/uversion.h>

#include "platform/foundation/Error.h"
#include "platform/foundation/Object.h"

U_NAMESPACE_BEGIN
class RegexPattern;
U_NAMESPACE_END

namespace platform {

// A compiled regular expression in ICU syntax. Immutable once made, so one
// expression may be used from any number of threads at once. Texts are UTF-8;
// ranges count UTF-16 code units, as the platform's texts do. Malformed UTF-8
// in a text is read as U+FFFD.
//
// Matching is bounded in time: a pattern that backtracks without end on some
// text answers "no match" for it instead of hanging the caller.
class NSRegularExpression : public Object {
  QK_OBJECT(NSRegularExpression)

 public:
  // The platform's option bits.
  enum Options : uint64_t {
    kCaseInsensitive = 1u << 0,
    kAllowCommentsAndWhitespace = 1u << 1,
    kIgnoreMetacharacters = 1u << 2,
    kDotMatchesLineSeparators = 1u << 3,
    kAnchorsMatchLines = 1u << 4,
    kUseUnixLineSeparators = 1u << 5,
    kUseUnicodeWordBoundaries = 1u << 6,
  };

  struct Range {
    size_t location = 0;
    size_t length = 0;
    bool operator==(const Range&) const = default;
  };

  ~NSRegularExpression() override;

  // None when the pattern does not compile; `error` (when given) then says
  // why, with the domain "NSCocoaErrorDomain" and code 2048.
  static std::shared_ptr<NSRegularExpression> regularExpressionWithPattern(
      std::string_view pattern,
      uint64_t options = 0,
      std::optional<Error>* error = nullptr);

  const std::string& pattern() const { return pattern_; }
  uint64_t options() const { return options_; }

  // How often the pattern is found, the matches not overlapping.
  size_t numberOfMatchesInString(std::string_view text) const;
  // Those matches' ranges, in one search through the text, first to last.
  // None at all when the search fails or times out part-way, as above.
  std::vector<Range> rangesOfMatchesInString(std::string_view text) const;
  // The first place the pattern is found.
  std::optional<Range> rangeOfFirstMatchInString(std::string_view text) const;
  // Whether the pattern matches the entire text, from its first character to
  // its last (the predicate test "SELF MATCHES").
  bool matchesEntireString(std::string_view text) const;

  std::string description() const override;

 private:
  NSRegularExpression(std::string pattern, uint64_t options, std::unique_ptr<icu::RegexPattern> re);

  std::string pattern_;
  uint64_t options_;
  std::unique_ptr<icu::RegexPattern> regex_;
};

}  // namespace platform
