// Dates of replies and files, read and written in the app's date formats.
#include "foundation/values/QKDateHelper.h"
#include "fuzz/FuzzTarget.h"

namespace qk_fuzz::date {

// The patterns the app reads and writes dates with.
const char* const kFormats[] = {
    kQKISODateFormat, "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd", "MM-dd HH:mm",
    "HH:mm", "yyyyMMddHHmmss", "EEE, dd MMM yyyy HH:mm:ss zzz",
};

void fuzzOne(const uint8_t* data, size_t size) {
  auto [selector, rest] = select(data, size);
  std::string_view format;
  std::string_view input = rest;
  if (selector < std::size(kFormats)) {
    format = kFormats[selector];
  } else {
    // A pattern of its own, before the first line break.
    std::tie(format, input) = splitOnce(rest, '\n');
  }
  (void)qk_dateWithISOFormatString(input);
  std::optional<platform::NSDate> date = qk_dateWithString(input, format);
  if (!date) return;
  // A date that was read is written in the same pattern and read again.
  std::string written = qk_stringWithFormat(*date, format);
  (void)qk_dateWithString(written, format);
  (void)qk_stringWithISOFormat(*date);
  (void)qk_readableString(*date);
  (void)qk_isLeapYear(*date);
  (void)qk_weekOfYear(*date);
  (void)qk_lastDayOfYear(*date);
  (void)qk_dateByAddingMonths(*date, 1);
}

}  // namespace qk_fuzz::date

QK_FUZZ_TARGET(date, qk_fuzz::date::fuzzOne)
