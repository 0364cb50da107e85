#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/NSCalendar.h"
#include "platform/foundation/NSDate.h"

// Operations on dates: components, arithmetic, day counts, the end of a day or
// year for share-link expiry, and the texts of dates. Unless said otherwise a
// date is seen in the user's current calendar (Gregorian), locale and the
// device's time zone as they are at the time of the call. Every function may
// run on any thread.

// Components ----------------------------------------------------------------------

int64_t qk_year(platform::NSDate date);
int64_t qk_month(platform::NSDate date);
int64_t qk_day(platform::NSDate date);
int64_t qk_hour(platform::NSDate date);
int64_t qk_minute(platform::NSDate date);
int64_t qk_second(platform::NSDate date);
// Within the second.
int64_t qk_nanosecond(platform::NSDate date);
// 1 for Sunday to 7 for Saturday.
int64_t qk_weekday(platform::NSDate date);
// Which occurrence of its weekday within the month the day is (1 to 5).
int64_t qk_weekdayOrdinal(platform::NSDate date);
// Week numbers count with the locale's first weekday and first-week rule.
int64_t qk_weekOfMonth(platform::NSDate date);
int64_t qk_weekOfYear(platform::NSDate date);
int64_t qk_yearForWeekOfYear(platform::NSDate date);
// 1 to 4.
int64_t qk_quarter(platform::NSDate date);
// Never in the Gregorian calendar.
bool qk_isLeapMonth(platform::NSDate date);
bool qk_isLeapYear(platform::NSDate date);

// Tests and comparisons -----------------------------------------------------------

// Less than 24 hours from now, either way, and on today's day of the month.
bool qk_isToday(platform::NSDate date);
// 24 hours later, the date would be today.
bool qk_isYesterday(platform::NSDate date);
bool qk_isThisYear(platform::NSDate date);
// Same year, month and day.
bool qk_isSameDayWithOtherDate(platform::NSDate date, platform::NSDate otherDate);
// Exact instants: fractions of a second count.
bool qk_earlierThanDate(platform::NSDate date, platform::NSDate otherDate);
bool qk_laterThanDate(platform::NSDate date, platform::NSDate otherDate);
bool qk_equalToDate(platform::NSDate date, platform::NSDate otherDate);

// Arithmetic ----------------------------------------------------------------------
// Results beyond the range of a date stop at its first or last instant.

// Calendar arithmetic: the day of the month is kept where the target month has
// it, else the month's last day is taken (31 January + 1 month is the last day
// of February); the wall-clock time is kept across daylight-saving changes.
platform::NSDate qk_dateByAddingYears(platform::NSDate date, int64_t years);
platform::NSDate qk_dateByAddingMonths(platform::NSDate date, int64_t months);
platform::NSDate qk_dateByAddingWeeks(platform::NSDate date, int64_t weeks);
// Exactly count x 86,400, 3,600, 60 or 1 seconds, whatever daylight saving does.
platform::NSDate qk_dateByAddingDays(platform::NSDate date, int64_t days);
platform::NSDate qk_dateByAddingHours(platform::NSDate date, int64_t hours);
platform::NSDate qk_dateByAddingMinutes(platform::NSDate date, int64_t minutes);
platform::NSDate qk_dateByAddingSeconds(platform::NSDate date, int64_t seconds);

// The date moved by (value - its component) with the adding function of that
// unit above, so a new day keeps the exact time of day only where no
// daylight-saving change lies between.
platform::NSDate qk_dateWithNewYear(platform::NSDate date, int64_t year);
platform::NSDate qk_dateWithNewMonth(platform::NSDate date, int64_t month);
platform::NSDate qk_dateWithNewDay(platform::NSDate date, int64_t day);
platform::NSDate qk_dateWithNewHour(platform::NSDate date, int64_t hour);
platform::NSDate qk_dateWithNewMinutes(platform::NSDate date, int64_t minute);
platform::NSDate qk_dateWithNewSecends(platform::NSDate date, int64_t second);

// The date with, for each of NSCalendarUnitYear, Month, Day, Hour, Minute and
// Second set in the flags, that component taken from the other date through
// qk_dateWithNew...: in this order, each on the result of the one before.
// Other bits are ignored.
platform::NSDate qk_dateFromOtherDate(platform::NSDate date,
                                      platform::NSDate otherDate,
                                      platform::NSCalendarUnit unitFlags);

// Share-link expiry is always a last second in China Standard Time
// ("Asia/Shanghai"), whatever the device's time zone: 23:59:59 +0800 of the
// date's day (as the device sees it), and 31 December 23:59:59 +0800 of the
// date's year.
platform::NSDate qk_lastSecendDateOfDay(platform::NSDate date);
platform::NSDate qk_lastDayOfYear(platform::NSDate date);

// Counting ------------------------------------------------------------------------

// Calendar days from the first date's day to the second's in the device's
// time zone, whatever the times of day; negative when the second is earlier.
int64_t qk_numberOfDaysFromDate(platform::NSDate fromDate, platform::NSDate toDate);
// Whole days from the date to the other (a part-day is dropped); negative when
// the other is earlier.
int64_t qk_numberOfDaysWithOtherDate(platform::NSDate date, platform::NSDate otherDate);

// Texts ---------------------------------------------------------------------------

// The server's ISO form: "2024-03-01T16:30:00+0800" (locale "en_US_POSIX",
// device's time zone, zone as sign and four digits).
inline constexpr const char* kQKISODateFormat = "yyyy-MM-dd'T'HH:mm:ssZ";

// The date in a TR35 pattern ("yyyy-MM-dd HH:mm"), current locale; the empty
// text for a pattern that cannot be written.
std::string qk_stringWithFormat(platform::NSDate date, std::string_view format);
std::string qk_stringWithISOFormat(platform::NSDate date);
// The short form of lists and comments: "Today 09:30", "Yesterday 09:30" (the
// words localised), "03-01 09:30" this year, else "2023-12-31 09:05".
std::string qk_readableString(platform::NSDate date);
// The localised countdown text of a share link from now (the date) to its
// expiry (the other date), in whole days, hours and minutes.
std::string qk_intervalDisplayStringWithOtherDate(platform::NSDate date,
                                                  platform::NSDate otherDate);

// None when the text does not fit the pattern entirely, or a field its range.
std::optional<platform::NSDate> qk_dateWithString(std::string_view text, std::string_view format);
std::optional<platform::NSDate> qk_dateWithISOFormatString(std::string_view text);

// Now, in seconds since 1970 with fractions.
double qk_timeIntervalSince1970();
// Now in whole seconds since 1970 as decimal text: the server's time stamps.
std::string qk_timeIntervalStringSince1970();
