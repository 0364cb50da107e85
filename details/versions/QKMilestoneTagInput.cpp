/*
 * Judges text typed as a version tag by its UTF-16 length, cuts what exceeds kLimit and builds the
 * matching counter.
 */
#include "details/versions/QKMilestoneTagInput.h"

#include "foundation/values/QKStringHelper.h"

QKMilestoneTagInput QKMilestoneTagInput::inputWithText(const std::string& typed) {
  QKMilestoneTagInput input;
  const std::u16string units = qk_utf8ToUTF16(typed);
  // Judged on the typed text, so confirming stays off even though the text is then cut to fit.
  input.overLimit = units.size() > kLimit;
  input.confirmEnabled = !input.overLimit;
  if (!input.overLimit) {
    input.text = typed;
    input.counter = std::to_string(units.size()) + "/" + std::to_string(kLimit);
    return input;
  }
  size_t keep = kLimit;
  // A pair that forms one character is dropped whole rather than split.
  const char16_t last = units[keep - 1];
  if (last >= 0xD800 && last <= 0xDBFF) --keep;
  input.text = qk_utf16ToUTF8(std::u16string_view(units).substr(0, keep));
  input.counter = std::to_string(kLimit) + "/" + std::to_string(kLimit);
  return input;
}

std::string QKMilestoneTagInput::counterOf(const std::string& text) {
  return std::to_string(qk_utf16Length(text)) + "/" + std::to_string(kLimit);
}

bool QKMilestoneTagInput::setsTag(const std::string& text) {
  // Two spaces are not empty but trim to nothing, so they set no tag.
  return !qk_isEmptyWithString(text) && !qk_trimWhiteSpaceAndNewline(text).empty();
}
