#pragma once

#include <memory>
#include <string>

#include <unicode/uversion.h>

#include "platform/foundation/NSDate.h"
#include "platform/foundation/Object.h"

U_NAMESPACE_BEGIN
class TimeZone;
U_NAMESPACE_END

namespace platform {

// A time zone of the tz database ("Asia/Shanghai", "America/New_York",
// "UTC"). Immutable, so shareable between threads. The device's time zone is a
// device fact that tests set.
class NSTimeZone : public Object {
  QK_OBJECT(NSTimeZone)

 public:
  ~NSTimeZone() override;

  // None for a name the time zone database does not know.
  static std::shared_ptr<NSTimeZone> timeZoneWithName(const std::string& name);

  // The device's time zone: the one last set, else the machine's, else UTC.
  static std::shared_ptr<NSTimeZone> systemTimeZone();
  // Device fact, for tests and for the start-up options; none goes back to
  // the machine's time zone.
  static void setSystemTimeZone(std::shared_ptr<NSTimeZone> timeZone);

  const std::string& name() const { return name_; }
  // The offset from UTC at that instant, daylight saving included.
  int secondsFromGMTForDate(NSDate date) const;

  // A copy of the zone for ICU's calendars and formatters, which adopt it.
  std::unique_ptr<icu::TimeZone> makeICUTimeZone() const;

  std::string description() const override { return name_; }

 private:
  explicit NSTimeZone(std::unique_ptr<icu::TimeZone> zone);

  std::unique_ptr<const icu::TimeZone> zone_;
  std::string name_;
};

}  // namespace platform
