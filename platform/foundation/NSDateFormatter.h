#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <unicode/uversion.h>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/NSLocale.h"
#include "platform/foundation/NSTimeZone.h"
#include "platform/foundation/Object.h"

U_NAMESPACE_BEGIN
class SimpleDateFormat;
U_NAMESPACE_END

namespace platform {

// Writes and reads dates with a TR35 pattern ("yyyy-MM-dd'T'HH:mm:ssZ") in a
// locale and a time zone, in the Gregorian calendar. A locale or time zone
// that was never set is the device's at the time of each call. Reading is
// strict: the whole text must fit the pattern and every field its range, else
// there is no date. One formatter may be used from several threads at once.
class NSDateFormatter : public Object {
  QK_OBJECT(NSDateFormatter)

 public:
  NSDateFormatter();
  ~NSDateFormatter() override;

  std::shared_ptr<NSLocale> locale() const;
  // None goes back to the device's locale.
  void setLocale(std::shared_ptr<NSLocale> locale);
  std::shared_ptr<NSTimeZone> timeZone() const;
  // None goes back to the device's time zone.
  void setTimeZone(std::shared_ptr<NSTimeZone> timeZone);
  std::string dateFormat() const;
  void setDateFormat(std::string pattern);

  // The empty text when the pattern cannot be written (an unknown pattern
  // letter).
  std::string stringFromDate(NSDate date) const;

  // The locale's own pattern for the fields a template names ("MMMM d":
  // "MMMM d" in English, "M月d日" in Chinese); "" when ICU has none.
  static std::string dateFormatFromTemplate(const std::string& fieldsTemplate,
                                            const NSLocale& locale);
  // The locale's pattern of its long date style, without a time.
  static std::string longDatePattern(const NSLocale& locale);
  std::optional<NSDate> dateFromString(const std::string& text) const;

 private:
  // The ICU formatter for the current settings, made again when the locale
  // or pattern changed; called with mutex_ held.
  icu::SimpleDateFormat* formatLocked() const;

  mutable std::mutex mutex_;
  std::shared_ptr<NSLocale> locale_;
  std::shared_ptr<NSTimeZone> timeZone_;
  std::string pattern_;
  mutable std::unique_ptr<icu::SimpleDateFormat> format_;
  mutable std::string formatLocaleIdentifier_;
  mutable std::string formatPattern_;
};

}  // namespace platform
