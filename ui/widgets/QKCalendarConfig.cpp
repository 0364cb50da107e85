#include "ui/widgets/QKCalendarConfig.h"

#include "foundation/values/QKDateHelper.h"
#include "platform/foundation/NSCalendar.h"

namespace {

// The start of the day in the device's time zone; the epoch's day for a text
// that does not read, which the built-in texts always do.
platform::NSDate dayFromText(const std::string& text, const std::string& format) {
  if (auto date = qk_dateWithString(text, format))
    return platform::NSCalendar::currentCalendar()->startOfDayForDate(*date);
  return platform::NSCalendar::currentCalendar()->startOfDayForDate(platform::NSDate{});
}

}  // namespace

QKCalendarConfig::Ptr QKCalendarConfig::defaultConfig() {
  auto config = std::make_shared<QKCalendarConfig>();
  config->timeZone_ = platform::NSTimeZone::systemTimeZone();
  config->local_ = platform::NSLocale::currentLocale();
  config->minimumDate_ = dayFromText("1970-01-01", config->dateFormat_);
  config->maximumDate_ = dayFromText("2099-12-31", config->dateFormat_);
  return config;
}
