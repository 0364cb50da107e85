// The text checks made on what the user types before a request is sent.
#include "foundation/values/QKStringValidators.h"
#include "fuzz/FuzzTarget.h"

namespace qk_fuzz::validators {

// The answers are dropped, since arbitrary input has no expected one; the target checks only that
// the validators run to their end on it.
void fuzzOne(const uint8_t* data, size_t size) {
  const std::string_view input = text(data, size);
  // Only the case-insensitive comparison takes two texts. The other checks get the whole input,
  // line break included.
  auto [first, second] = splitOnce(input, '\n');
  (void)qk_isPureInt(input);
  (void)qk_isEmail(input);
  (void)qk_isEmailWithString(input);
  (void)qk_isMobilePhone(input);
  (void)qk_isTelNumber(input);
  (void)qk_isPersonID(input);
  (void)qk_isWebURL(input);
  (void)qk_isEqualIgnoreCaseToString(first, second);
  (void)qk_isIncludeSpecialCharacters(input, "\\/:*?\"<>|");
  (void)qk_containsEmoji(input);
  (void)qk_matchWithRegular(input, "^[A-Za-z0-9_\\-\\u4e00-\\u9fa5]{1,64}$");
  (void)qk_matchWithRegexString(input, "[0-9]+[a-z]*", 1);
}

}  // namespace qk_fuzz::validators

QK_FUZZ_TARGET(validators, qk_fuzz::validators::fuzzOne)
