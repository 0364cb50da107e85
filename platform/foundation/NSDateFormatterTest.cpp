/*
 * Checks the formatter in both directions against tables of fixed instants, then its fallback to
 * the device's settings. The table tests build a new formatter for each case, while the last test
 * keeps one formatter and changes the settings around it, which exercises its cached state.
 */
#include "platform/foundation/NSDateFormatter.h"

#include <gtest/gtest.h>

#include "testing/Dates.h"

namespace {

using namespace std::chrono;
using platform::NSDate;
using platform::NSDateFormatter;
using platform::NSLocale;
using platform::NSTimeZone;
using qktest::utc;

// Sets pattern, locale and zone explicitly, so the table cases do not depend on the settings of
// the machine that runs them.
std::shared_ptr<NSDateFormatter> formatter(const char* pattern,
                                           const char* locale,
                                           const char* zone) {
  auto made = std::make_shared<NSDateFormatter>();
  made->setDateFormat(pattern);
  made->setLocale(NSLocale::localeWithLocaleIdentifier(locale));
  made->setTimeZone(NSTimeZone::timeZoneWithName(zone));
  return made;
}

constexpr const char* kISO = "yyyy-MM-dd'T'HH:mm:ssZ";

// New York appears twice to cover daylight time: 08:30 UTC is 03:30 at -0500 in March and 04:30 at
// -0400 in July. The zh_CN case crosses a year: 16:05 UTC on 31 December plus 8 hours is 00:05 on
// 1 January.
TEST(NSDateFormatterTest, WritesThePatternInTheLocaleAndZone) {
  struct Case {
    const char* pattern;
    const char* locale;
    const char* zone;
    NSDate date;
    const char* text;
  } cases[] = {
      {kISO, "en_US_POSIX", "Asia/Shanghai", utc(2024, 3, 1, 8, 30), "2024-03-01T16:30:00+0800"},
      {kISO, "en_US_POSIX", "UTC", utc(2024, 3, 1, 8, 30), "2024-03-01T08:30:00+0000"},
      {kISO, "en_US_POSIX", "America/New_York", utc(2024, 3, 1, 8, 30), "2024-03-01T03:30:00-0500"},
      {kISO, "en_US_POSIX", "America/New_York", utc(2024, 7, 1, 8, 30), "2024-07-01T04:30:00-0400"},
      {kISO, "en_US_POSIX", "Asia/Kolkata", utc(2024, 3, 1, 8, 30), "2024-03-01T14:00:00+0530"},
      {"yyyy-MM-dd HH:mm", "zh_CN", "Asia/Shanghai", utc(2024, 12, 31, 16, 5), "2025-01-01 00:05"},
      {"EEE d MMM", "en_US", "UTC", utc(2024, 3, 1), "Fri 1 Mar"},
      // A region whose default calendar is not Gregorian still writes
      // Gregorian years.
      {"yyyy", "th_TH", "UTC", utc(2024, 3, 1), "2024"},
      {"'Today' HH:mm", "en_US", "UTC", utc(2024, 3, 1, 9, 5), "Today 09:05"},
      // Unquoted letters that are no pattern field cannot be written.
      {"Today HH:mm", "en_US", "UTC", utc(2024, 3, 1, 9, 5), ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatter(c.pattern, c.locale, c.zone)->stringFromDate(c.date), c.text)
        << c.pattern << " " << c.locale << " " << c.zone;
  }
}

// An offset in the text wins over the formatter's zone: 03:30 at -0500 gives 08:30 UTC although
// the formatter is set to Shanghai. A date alone means midnight in that zone, so 1 March there is
// 16:00 UTC on 29 February.
TEST(NSDateFormatterTest, ReadsOnlyTextsThatFitThePatternEntirely) {
  struct Case {
    const char* pattern;
    const char* text;
    std::optional<NSDate> date;
  } cases[] = {
      {kISO, "2024-03-01T16:30:00+0800", utc(2024, 3, 1, 8, 30)},
      {kISO, "2024-03-01T03:30:00-0500", utc(2024, 3, 1, 8, 30)},
      {kISO, "2024-03-01T08:30:00+0000", utc(2024, 3, 1, 8, 30)},
      {kISO, "2024-03-01 16:00:00", std::nullopt},
      {kISO, "2024-03-01T16:00:00", std::nullopt},
      {kISO, "2024-03-01T16:30:00+0800 and more", std::nullopt},
      {kISO, "2024-02-30T16:30:00+0800", std::nullopt},
      {kISO, "2024-03-01T24:30:00+0800", std::nullopt},
      {kISO, "2024-3-1T16:30:00+0800", std::nullopt},
      {kISO, "", std::nullopt},
      {kISO, "\xff\xfe", std::nullopt},
      // Without a zone in the text, the formatter's zone (Shanghai) counts.
      {"yyyy-MM-dd HH:mm", "2024-03-01 16:30", utc(2024, 3, 1, 8, 30)},
      {"yyyy-MM-dd", "2024-03-01", utc(2024, 2, 29, 16)},
      {"yyyy-MM-dd", "2024-03-01x", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(formatter(c.pattern, "en_US_POSIX", "Asia/Shanghai")->dateFromString(c.text), c.date)
        << c.pattern << " " << c.text;
  }
}

// The device settings are shared by the whole process, so they are saved first and put back at the
// end. EXPECT rather than ASSERT lets a failing check still reach that restore.
TEST(NSDateFormatterTest, UnsetLocaleAndZoneFollowTheDevice) {
  auto zone = NSTimeZone::systemTimeZone();
  auto locale = NSLocale::currentLocale()->localeIdentifier();
  NSDateFormatter made;
  made.setDateFormat("yyyy-MM-dd HH:mm");

  NSTimeZone::setSystemTimeZone(NSTimeZone::timeZoneWithName("Asia/Shanghai"));
  NSLocale::setCurrentLocaleIdentifier("en_US");
  EXPECT_EQ(made.timeZone()->name(), "Asia/Shanghai");
  EXPECT_EQ(made.stringFromDate(utc(2024, 3, 1, 20)), "2024-03-02 04:00");
  EXPECT_EQ(made.dateFromString("2024-03-02 04:00"), utc(2024, 3, 1, 20));

  // Locale and pattern stay the same here, so this checks that an already built formatter picks up
  // the new zone: 20:00 UTC is 15:00 at -0500.
  NSTimeZone::setSystemTimeZone(NSTimeZone::timeZoneWithName("America/New_York"));
  EXPECT_EQ(made.stringFromDate(utc(2024, 3, 1, 20)), "2024-03-01 15:00");

  // Arabic digits in an Arabic locale, unless the locale is set.
  NSLocale::setCurrentLocaleIdentifier("ar_EG");
  EXPECT_NE(made.stringFromDate(utc(2024, 3, 1, 20)), "2024-03-01 15:00");
  // An explicit locale must win over the device's, which is still ar_EG at this point.
  made.setLocale(NSLocale::localeWithLocaleIdentifier("en_US_POSIX"));
  EXPECT_EQ(made.stringFromDate(utc(2024, 3, 1, 20)), "2024-03-01 15:00");

  NSTimeZone::setSystemTimeZone(zone);
  NSLocale::setCurrentLocaleIdentifier(locale);
}

}  // namespace
