/*
 * Formats and parses dates through one cached ICU formatter, which both directions get from
 * formatLocked while they hold the mutex. Setters only store the new value; the next format or
 * parse compares it with what the cache was built from and rebuilds if needed. The two static
 * pattern lookups touch no instance state and therefore take no lock.
 */
#include "platform/foundation/NSDateFormatter.h"

#include <unicode/dtptngen.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include "platform/foundation/ICUBridge.h"

namespace platform {

NSDateFormatter::NSDateFormatter() = default;
NSDateFormatter::~NSDateFormatter() = default;

std::shared_ptr<NSLocale> NSDateFormatter::locale() const {
  std::lock_guard lock(mutex_);
  return locale_ ? locale_ : NSLocale::currentLocale();
}

void NSDateFormatter::setLocale(std::shared_ptr<NSLocale> locale) {
  std::lock_guard lock(mutex_);
  locale_ = std::move(locale);
}

std::shared_ptr<NSTimeZone> NSDateFormatter::timeZone() const {
  std::lock_guard lock(mutex_);
  return timeZone_ ? timeZone_ : NSTimeZone::systemTimeZone();
}

void NSDateFormatter::setTimeZone(std::shared_ptr<NSTimeZone> timeZone) {
  std::lock_guard lock(mutex_);
  timeZone_ = std::move(timeZone);
}

std::string NSDateFormatter::dateFormat() const {
  std::lock_guard lock(mutex_);
  return pattern_;
}

void NSDateFormatter::setDateFormat(std::string pattern) {
  std::lock_guard lock(mutex_);
  pattern_ = std::move(pattern);
}

std::string NSDateFormatter::dateFormatFromTemplate(const std::string& fieldsTemplate,
                                                    const NSLocale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::DateTimePatternGenerator> generator(
      icu::DateTimePatternGenerator::createInstance(
          icubridge::gregorianLocale(locale.localeIdentifier()), status));
  if (U_FAILURE(status) || !generator) return "";
  const icu::UnicodeString pattern =
      generator->getBestPattern(icu::UnicodeString::fromUTF8(fieldsTemplate), status);
  return U_FAILURE(status) ? "" : icubridge::utf8(pattern);
}

std::string NSDateFormatter::longDatePattern(const NSLocale& locale) {
  std::unique_ptr<icu::DateFormat> format(icu::DateFormat::createDateInstance(
      icu::DateFormat::kLong, icubridge::gregorianLocale(locale.localeIdentifier())));
  // Only a SimpleDateFormat can give its pattern. The cast also yields null when ICU made no
  // format at all, so one test covers both cases.
  auto* simple = dynamic_cast<icu::SimpleDateFormat*>(format.get());
  if (!simple) return "";
  icu::UnicodeString pattern;
  simple->toPattern(pattern);
  return icubridge::utf8(pattern);
}

icu::SimpleDateFormat* NSDateFormatter::formatLocked() const {
  // Reads locale_ directly: locale() would lock mutex_ again, and the caller already holds it.
  std::string localeIdentifier =
      (locale_ ? locale_ : NSLocale::currentLocale())->localeIdentifier();
  if (!format_ || localeIdentifier != formatLocaleIdentifier_ || pattern_ != formatPattern_) {
    UErrorCode status = U_ZERO_ERROR;
    auto format = std::make_unique<icu::SimpleDateFormat>(
        icu::UnicodeString::fromUTF8(pattern_), icubridge::gregorianLocale(localeIdentifier),
        status);
    // A failed build leaves the old formatter and its keys in place, so they still match each
    // other and the next call tries again.
    if (U_FAILURE(status)) return nullptr;
    // Not lenient: fields must be in range (no 30 February) and literals
    // must match.
    format->setLenient(false);
    format_ = std::move(format);
    formatLocaleIdentifier_ = localeIdentifier;
    formatPattern_ = pattern_;
  }
  // The zone is no part of the cache key, so it is set on every call; a change of the device's
  // zone then takes effect at once. ICU takes ownership of the released pointer.
  format_->adoptTimeZone(
      (timeZone_ ? timeZone_ : NSTimeZone::systemTimeZone())->makeICUTimeZone().release());
  return format_.get();
}

// The lock lasts through the formatting itself, because an ICU formatter changes its own calendar
// while it works.
std::string NSDateFormatter::stringFromDate(NSDate date) const {
  std::lock_guard lock(mutex_);
  icu::SimpleDateFormat* format = formatLocked();
  if (!format) return {};
  icu::UnicodeString out;
  icu::FieldPosition position;
  UErrorCode status = U_ZERO_ERROR;
  format->format(icubridge::split(date).millis, out, position, status);
  if (U_FAILURE(status)) return {};
  return icubridge::utf8(out);
}

std::optional<NSDate> NSDateFormatter::dateFromString(const std::string& text) const {
  if (text.empty()) return std::nullopt;
  std::lock_guard lock(mutex_);
  icu::SimpleDateFormat* format = formatLocked();
  if (!format) return std::nullopt;
  icu::UnicodeString input = icu::UnicodeString::fromUTF8(text);
  icu::ParsePosition position(0);
  // A failed parse returns 0, which is also a real date (the start of 1970), so success is judged
  // by the position. Index and length both count UTF-16 units.
  UDate millis = format->parse(input, position);
  // A text that only begins with a date does not fit.
  if (position.getErrorIndex() >= 0 || position.getIndex() != input.length()) {
    return std::nullopt;
  }
  return icubridge::join(millis);
}

}  // namespace platform
