/*
 * Checks QKUnity's text helpers against fixed texts and against texts worked out from the current
 * clock. The date tests share a fixture that sets the system time zone before the body runs,
 * because their inputs and expected texts are wall clock times in that zone; the plain tests run
 * in whatever zone the machine has.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "foundation/util/QKUnity.h"
#include "foundation/values/QKDateHelper.h"
#include "platform/foundation/NSTimeZone.h"
#include "testing/Dates.h"
#include "testing/ScopedOverride.h"

namespace {

using platform::NSDate;
using platform::NSTimeZone;

// Up to 1024 bytes the text is a whole number of KB; from 1025 on it has one decimal, as 1025 /
// 1024 = 1.0009 gives 1.0KB. A negative size keeps its sign and takes its unit by magnitude.
TEST(QKUnityTextsTest, FileSizes) {
  struct Case {
    int64_t size;
    const char* text;
  } cases[] = {
      {0, "0KB"},
      {1, "1KB"},
      {1024, "1KB"},
      {1025, "1.0KB"},
      {1048576, "1024.0KB"},  // exactly 1 MiB is not above 1024 KB
      {1048577, "1.0MB"},
      {1610612736, "1.5GB"},
      {1649267441664, "1.5TB"},
      {int64_t{5} << 50, "5120.0TB"},  // TB is the last unit
      {-2048, "-2.0KB"},
  };
  for (const auto& c : cases) EXPECT_EQ(QKUnity::fileSizeFormat(c.size), c.text) << c.size;
  EXPECT_EQ(QKUnity::fileSizeFormat(std::optional<std::string>("1025")), "1.0KB");
  // No text and a text that is no number both count as 0 bytes.
  EXPECT_EQ(QKUnity::fileSizeFormat(std::optional<std::string>()), "0KB");
  EXPECT_EQ(QKUnity::fileSizeFormat(std::optional<std::string>("abc")), "0KB");
}

// GoogleTest builds a new fixture object for each test, so each starts in Shanghai's zone, even
// after a test that set other zones itself.
class QKUnityDatesTest : public testing::Test {
 protected:

  static std::string text(NSDate date) { return qk_stringWithFormat(date, "yyyy-MM-dd HH:mm:ss"); }

  // The system's time zone, Shanghai's for the test.
  qktest::ScopedOverride<std::shared_ptr<NSTimeZone>> timeZone_{
      &NSTimeZone::systemTimeZone, &NSTimeZone::setSystemTimeZone,
      NSTimeZone::timeZoneWithName("Asia/Shanghai")};
};

TEST_F(QKUnityDatesTest, RelativeDateTexts) {
  NSDate now = std::chrono::system_clock::now();
  // Builds the expected text with the year compared before the day word: on 2 January a date two
  // days ago is expected as last year's bare date. A null word asks for the full date and time.
  auto relative = [&](int64_t daysAgo, const char* word) -> std::string {
    NSDate date = qk_dateByAddingDays(now, -daysAgo);
    if (qk_year(date) != qk_year(now)) return qk_stringWithFormat(date, "yyyy-MM-dd");
    if (!word) return text(date);
    return std::string(word) + " " + qk_stringWithFormat(date, "HH:mm:ss");
  };
  EXPECT_EQ(QKUnity::dateFormat(text(now)), relative(0, "今天"));
  EXPECT_EQ(QKUnity::dateFormat(text(qk_dateByAddingDays(now, -1))), relative(1, "昨天"));
  EXPECT_EQ(QKUnity::dateFormat(text(qk_dateByAddingDays(now, -2))), relative(2, "前天"));
  EXPECT_EQ(QKUnity::dateFormat(text(qk_dateByAddingDays(now, -3))), relative(3, nullptr));
  // Another year shows the date alone.
  NSDate lastYear = qk_dateByAddingYears(now, -1);
  EXPECT_EQ(QKUnity::dateFormat(text(lastYear)), qk_stringWithFormat(lastYear, "yyyy-MM-dd"));

  double milliseconds = platform::timeIntervalSince1970(now) * 1000;
  EXPECT_EQ(QKUnity::dateFormat(milliseconds), relative(0, "今天"));

  // Only the full yyyy-MM-dd HH:mm:ss form is read; slashes, a missing time or no text give no
  // answer.
  EXPECT_EQ(QKUnity::dateFormat(std::optional<std::string>("2024/01/02 10:00:00")), std::nullopt);
  EXPECT_EQ(QKUnity::dateFormat(std::optional<std::string>("2024-01-02")), std::nullopt);
  EXPECT_EQ(QKUnity::dateFormat(std::optional<std::string>()), std::nullopt);
}

TEST_F(QKUnityDatesTest, YesterdayOnTheFirstOfJanuaryIsLastYear) {
  // compareDate() takes the wall clock as UTC fields, so any instant works.
  EXPECT_EQ(QKUnity::compareDate(qktest::utc(2001, 12, 31, 23, 59, 58)), "2001-12-31");
}

TEST_F(QKUnityDatesTest, TheWallClockOfEachZoneDecidesTheDay) {
  // Now in the wall clock of any zone is today there, though the calendar
  // days of the zones differ for hours of every day.
  NSDate now = std::chrono::system_clock::now();
  for (const char* zone : {"America/New_York", "Asia/Shanghai", "Pacific/Kiritimati", "UTC"}) {
    // Must come before text(now), so that the same instant is written anew in this zone's wall
    // clock.
    NSTimeZone::setSystemTimeZone(NSTimeZone::timeZoneWithName(zone));
    std::optional<std::string> relative = QKUnity::dateFormat(text(now));
    ASSERT_TRUE(relative) << zone;
    // The word is two characters of three UTF-8 bytes each, hence 6.
    EXPECT_EQ(relative->substr(0, 6), "今天") << zone;
  }
}

TEST_F(QKUnityDatesTest, TimeTextsOfNumbers) {
  // 1700000000 is exact in single precision: 2023-11-14 22:13:20 UTC.
  EXPECT_EQ(QKUnity::timeString("1700000000", 1), "2023-11-15 06:13");
  // The second argument is a divisor: 3400000000 / 2 is the 1700000000 above, and 22:13 UTC is
  // 06:13 the next day at UTC+8. A divisor of 0 gives an empty text; a text that is no number
  // counts as 0, the start of 1970.
  EXPECT_EQ(QKUnity::timeString("3400000000", 2), "2023-11-15 06:13");
  EXPECT_EQ(QKUnity::timeString("1", 0), "");
  EXPECT_EQ(QKUnity::timeString("abc", 1), "1970-01-01 08:00");
}

TEST_F(QKUnityDatesTest, NowBetweenTwoTimes) {
  NSDate now = std::chrono::system_clock::now();
  // A minute on either side keeps the result clear of the time the calls take.
  std::string before = text(platform::dateByAddingSeconds(now, -60));
  std::string after = text(platform::dateByAddingSeconds(now, 60));
  EXPECT_TRUE(QKUnity::isJudgeTimeWithStartTime(before, after));
  EXPECT_FALSE(QKUnity::isJudgeTimeWithStartTime(after, before));
  EXPECT_FALSE(QKUnity::isJudgeTimeWithStartTime("yesterday", after));
  EXPECT_FALSE(QKUnity::isJudgeTimeWithStartTime(before, ""));

  // Now equal to a bound, to the second, is not between: try until no second
  // boundary falls inside the call.
  bool checked = false;
  for (int attempt = 0; attempt < 20 && !checked; ++attempt) {
    std::string second = QKUnity::currentDateTime();
    bool afterStart = QKUnity::isJudgeTimeWithStartTime(second, after);
    bool beforeEnd = QKUnity::isJudgeTimeWithStartTime(before, second);
    // The second changed during the calls, so their answers prove nothing and the attempt is
    // dropped.
    if (QKUnity::currentDateTime() != second) continue;
    EXPECT_FALSE(afterStart);
    EXPECT_FALSE(beforeEnd);
    checked = true;
  }
  EXPECT_TRUE(checked);
}

// A week-based year differs from the calendar year on some days around New Year: 2024-12-30 lies
// in ISO week year 2025.
TEST(QKUnityTextsTest, CurrentDateTimeWritesTheCalendarYear) {
  std::string now = QKUnity::currentDateTime();
  ASSERT_EQ(now.size(), 19u) << now;
  EXPECT_EQ(now.substr(0, 4), std::to_string(qk_year(std::chrono::system_clock::now())));
  EXPECT_EQ(QKUnity::currentDateTimeWithFormat("yyyy"), now.substr(0, 4));
}

// In GB18030 an ASCII character takes one byte, these Chinese characters two and the emoji four,
// so the counts differ from UTF-8, where each of the Chinese ones takes three.
TEST(QKUnityTextsTest, LengthsInGB18030Bytes) {
  EXPECT_EQ(QKUnity::wordsNumber(""), 0);
  EXPECT_EQ(QKUnity::wordsNumber("abc"), 3);
  EXPECT_EQ(QKUnity::wordsNumber("中文"), 4);
  EXPECT_EQ(QKUnity::wordsNumber("a中"), 3);
  EXPECT_EQ(QKUnity::wordsNumber("😀"), 4);
}

// Spaces and tabs go from both ends only; the inner space stays.
TEST(QKUnityTextsTest, TrimKeepsLineBreaks) {
  EXPECT_EQ(QKUnity::trim(" \ta b\t "), "a b");
  EXPECT_EQ(QKUnity::trim("x\n"), "x\n");
  EXPECT_EQ(QKUnity::trim(std::nullopt), std::nullopt);
}

TEST(QKUnityTextsTest, ColoursOfHexTexts) {
  std::optional<platform::UIColor> upper = QKUnity::getColor("#2C7DF1");
  // Stops the test here, as upper is dereferenced below.
  ASSERT_TRUE(upper);
  EXPECT_EQ(upper, QKUnity::getColor("#2c7df1"));
  EXPECT_EQ(*upper, platform::UIColor::colorWithRed(44 / 255.0f, 125 / 255.0f, 241 / 255.0f, 1));
  EXPECT_EQ(QKUnity::getColor("#2C7DF1FF"), upper);
  EXPECT_EQ(QKUnity::getColor("#fff"), std::nullopt);
  EXPECT_EQ(QKUnity::getColor(""), std::nullopt);

  // Hex digits of either case without a prefix: 2C is 2 * 16 + 12 = 44.
  EXPECT_EQ(QKUnity::stringToInt("2C"), 44);
  EXPECT_EQ(QKUnity::stringToInt("ff"), 255);
  EXPECT_EQ(QKUnity::stringToInt("0a"), 10);
}

}  // namespace
