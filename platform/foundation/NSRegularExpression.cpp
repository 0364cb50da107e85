/*
 * Compiles a UTF-8 pattern once into an icu::RegexPattern and answers queries about texts with it.
 * Each query converts its text to UTF-16, builds a matcher of its own over that copy and reads the
 * result from it, so no search state is kept in the object between calls. A text longer than
 * INT32_MAX bytes, a matcher that cannot be made and a search that fails or times out all give the
 * answer of a text without a match; only compiling reports an error.
 */
#include "platform/foundation/NSRegularExpression.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace platform {

namespace {

// Steps of ICU's match engine (each some ten thousand operations): far more
// than any sane pattern needs on a text of the sizes we see, small enough to
// stop a runaway backtrack within seconds.
constexpr int32_t kMatchTimeLimit = 2000;

// Translated bit by bit because ICU numbers its flags differently: kCaseInsensitive is 1,
// UREGEX_CASE_INSENSITIVE is 2. Bits without a counterpart here are ignored, so options 0x81
// compiles like 0x01, though options() still answers 0x81.
uint32_t icuFlags(uint64_t options) {
  using R = NSRegularExpression;
  uint32_t flags = 0;
  if (options & R::kCaseInsensitive) flags |= UREGEX_CASE_INSENSITIVE;
  if (options & R::kAllowCommentsAndWhitespace) flags |= UREGEX_COMMENTS;
  if (options & R::kIgnoreMetacharacters) flags |= UREGEX_LITERAL;
  if (options & R::kDotMatchesLineSeparators) flags |= UREGEX_DOTALL;
  if (options & R::kAnchorsMatchLines) flags |= UREGEX_MULTILINE;
  if (options & R::kUseUnixLineSeparators) flags |= UREGEX_UNIX_LINES;
  if (options & R::kUseUnicodeWordBoundaries) flags |= UREGEX_UWORD;
  return flags;
}

// The size is narrowed to int32_t, so callers must refuse longer texts first. UTF-16 never needs
// more units than the UTF-8 had bytes, so match indexes fit an int32_t too.
icu::UnicodeString unicode(std::string_view text) {
  return icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
}

// A matcher over `input`, which must outlive it; none when ICU cannot make one.
std::unique_ptr<icu::RegexMatcher> makeMatcher(const icu::RegexPattern& pattern,
                                               const icu::UnicodeString& input) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexMatcher> matcher(pattern.matcher(input, status));
  if (U_FAILURE(status)) return nullptr;
  // The limit belongs to the matcher, not to the pattern, so each new matcher needs it set; ICU's
  // default is no limit.
  matcher->setTimeLimit(kMatchTimeLimit, status);
  if (U_FAILURE(status)) return nullptr;
  return matcher;
}

}  // namespace

NSRegularExpression::NSRegularExpression(std::string pattern,
                                         uint64_t options,
                                         std::unique_ptr<icu::RegexPattern> re)
    : pattern_(std::move(pattern)), options_(options), regex_(std::move(re)) {}

NSRegularExpression::~NSRegularExpression() = default;

std::shared_ptr<NSRegularExpression> NSRegularExpression::regularExpressionWithPattern(
    std::string_view pattern,
    uint64_t options,
    std::optional<Error>* error) {
  // Cleared first, so that an error left by an earlier call does not outlast a success.
  if (error) error->reset();
  // A text the size of int32_t is beyond ICU; refuse it rather than truncate.
  if (pattern.size() > static_cast<size_t>(INT32_MAX)) {
    if (error) *error = Error{"NSCocoaErrorDomain", 2048, "pattern too long"};
    return nullptr;
  }
  UParseError parseError{};
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::RegexPattern> re(
      icu::RegexPattern::compile(unicode(pattern), icuFlags(options), parseError, status));
  if (U_FAILURE(status) || !re) {
    if (error) {
      *error = Error{"NSCocoaErrorDomain", 2048,
                     std::string("the pattern does not compile: ") + u_errorName(status) +
                         " at offset " + std::to_string(parseError.offset)};
    }
    return nullptr;
  }
  // The constructor is private, out of reach of std::make_shared.
  return std::shared_ptr<NSRegularExpression>(
      new NSRegularExpression(std::string(pattern), options, std::move(re)));
}

size_t NSRegularExpression::numberOfMatchesInString(std::string_view text) const {
  return rangesOfMatchesInString(text).size();
}

std::vector<NSRegularExpression::Range> NSRegularExpression::rangesOfMatchesInString(
    std::string_view text) const {
  if (text.size() > static_cast<size_t>(INT32_MAX)) return {};
  // Held in a local because the matcher refers to this string instead of copying it; a temporary
  // would be gone before the first find().
  const icu::UnicodeString input = unicode(text);
  auto matcher = makeMatcher(*regex_, input);
  if (!matcher) return {};
  std::vector<Range> ranges;
  UErrorCode status = U_ZERO_ERROR;
  // Each find() goes on from the end of the last match and steps past an empty one, so the loop
  // ends even for patterns that match nothing: "a*" on "baa" gives {0, 0}, {1, 2} and {3, 0}.
  while (matcher->find(status) && U_SUCCESS(status)) {
    const int32_t start = matcher->start(status);
    const int32_t end = matcher->end(status);
    if (U_FAILURE(status)) break;
    ranges.push_back(Range{static_cast<size_t>(start), static_cast<size_t>(end - start)});
  }
  // A time-out mid-way counts as no match at all, like any other failure.
  if (U_FAILURE(status)) return {};
  return ranges;
}

std::optional<NSRegularExpression::Range> NSRegularExpression::rangeOfFirstMatchInString(
    std::string_view text) const {
  if (text.size() > static_cast<size_t>(INT32_MAX)) return std::nullopt;
  const icu::UnicodeString input = unicode(text);
  auto matcher = makeMatcher(*regex_, input);
  if (!matcher) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  // Searches only once, so a text whose later part would time out can still give its first match
  // here, while rangesOfMatchesInString answers none for it.
  if (!matcher->find(status) || U_FAILURE(status)) return std::nullopt;
  const int32_t start = matcher->start(status);
  const int32_t end = matcher->end(status);
  if (U_FAILURE(status)) return std::nullopt;
  return Range{static_cast<size_t>(start), static_cast<size_t>(end - start)};
}

bool NSRegularExpression::matchesEntireString(std::string_view text) const {
  if (text.size() > static_cast<size_t>(INT32_MAX)) return false;
  const icu::UnicodeString input = unicode(text);
  auto matcher = makeMatcher(*regex_, input);
  if (!matcher) return false;
  UErrorCode status = U_ZERO_ERROR;
  // Not the same as comparing the first match with the text's length: "a|ab" on "ab" is first
  // found as {0, 1}, yet matches() goes on to the second alternative and succeeds.
  const bool matched = matcher->matches(status);
  return U_SUCCESS(status) && matched;
}

std::string NSRegularExpression::description() const {
  return "<NSRegularExpression: " + pattern_ + ">";
}

}  // namespace platform
