/*
 * Checks zone lookup by name, the offset a zone reports at a given instant, and the process's
 * device zone. Lookups are independent of one another, but the device zone is shared state, so the
 * test that sets it also puts it back.
 */
#include "platform/foundation/NSTimeZone.h"

#include <gtest/gtest.h>

#include "testing/Dates.h"

namespace {

using namespace std::chrono;
using platform::NSTimeZone;
using qktest::utc;

TEST(NSTimeZoneTest, NamedZonesGiveTheirOffsetAtEachInstant) {
  struct Case {
    const char* name;
    platform::NSDate at;
    int seconds;
  } cases[] = {
      {"Asia/Shanghai", utc(2024, 3, 1), 8 * 3600},
      {"Asia/Shanghai", utc(2024, 7, 1), 8 * 3600},
      {"America/New_York", utc(2024, 1, 15), -5 * 3600},
      {"America/New_York", utc(2024, 7, 15), -4 * 3600},
      // Daylight saving starts at 07:00 UTC on 10 March 2024.
      {"America/New_York", utc(2024, 3, 10, 6), -5 * 3600},
      {"America/New_York", utc(2024, 3, 10, 7), -4 * 3600},
      {"Asia/Kolkata", utc(2024, 3, 1), 5 * 3600 + 1800},
      {"UTC", utc(2024, 3, 1), 0},
  };
  for (const auto& c : cases) {
    auto zone = NSTimeZone::timeZoneWithName(c.name);
    ASSERT_NE(zone, nullptr) << c.name;
    EXPECT_EQ(zone->name(), c.name);
    EXPECT_EQ(zone->secondsFromGMTForDate(c.at), c.seconds) << c.name;
  }
}

TEST(NSTimeZoneTest, UnknownNamesGiveNoZone) {
  // The last name differs from a real one by its case and a trailing space.
  for (const char* name : {"", "Mars/Olympus", "Etc/Unknown", "Asia/shanghai "}) {
    EXPECT_EQ(NSTimeZone::timeZoneWithName(name), nullptr) << name;
  }
}

TEST(NSTimeZoneTest, TheDeviceZoneIsSetAndGoesBackToTheMachine) {
  auto machine = NSTimeZone::systemTimeZone();
  ASSERT_NE(machine, nullptr);

  NSTimeZone::setSystemTimeZone(NSTimeZone::timeZoneWithName("Asia/Shanghai"));
  EXPECT_EQ(NSTimeZone::systemTimeZone()->name(), "Asia/Shanghai");

  // Null drops the override; without this step later tests in the process would still see
  // Asia/Shanghai.
  NSTimeZone::setSystemTimeZone(nullptr);
  EXPECT_EQ(NSTimeZone::systemTimeZone()->name(), machine->name());
}

}  // namespace
