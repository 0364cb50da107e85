/*
 * Checks the number readers, the text writer and the saturating conversion, mostly with tables of
 * an input and the result it must give. A test whose inputs reach the locale's decimal formatter
 * first pins the locale with ScopedLocale, because that setting is shared by the whole process,
 * worker threads included. The tests of the other functions set no locale, as those follow
 * C-locale rules.
 */
#include "foundation/values/QKNumberHelper.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Json.h"
#include "platform/foundation/NSLocale.h"

namespace {

using platform::Number;
using Kind = platform::Number::Kind;

// Sets the device's locale for one test.
class ScopedLocale {
 public:
  // The old identifier is read in the initializer list, before the body replaces it; reading it
  // later would save the new one. Nested scopes unwind in reverse order, each putting back what it
  // found.
  explicit ScopedLocale(std::string identifier)
      : saved_(platform::NSLocale::currentLocale()->localeIdentifier()) {
    platform::NSLocale::setCurrentLocaleIdentifier(std::move(identifier));
  }
  // Runs on every way out of the scope, so a failed assertion does not leave the locale changed
  // for the next test.
  ~ScopedLocale() { platform::NSLocale::setCurrentLocaleIdentifier(saved_); }

 private:
  std::string saved_;
};

TEST(QKNumberHelperTest, NumberWithStringWordsHexAndDecimals) {
  // The rows "1,234" and "2.5" depend on the region's separators, so the result would vary with
  // the device without a fixed locale.
  ScopedLocale locale("en_US");
  struct Case {
    const char* text;
    // std::nullopt here means that the reader must refuse the text, which differs from reading it
    // as 0.
    std::optional<Number> number;
  } cases[] = {
      {" True ", Number(true)},
      {"YES", Number(true)},
      {"yes", Number(true)},
      {"t r u e", Number(true)},  // every space goes before the lookup
      {"FALSE", Number(false)},
      {"No", Number(false)},
      {"<NULL>", std::nullopt},
      {"nil", std::nullopt},
      {"Null", std::nullopt},
      {"(null)", std::nullopt},  // not one of its words, and no number either
      {"0x1F", Number(int64_t{31})},
      {"0X1f", Number(int64_t{31})},
      {"-0x10", Number(int64_t{-16})},
      {"0x1fzz", Number(int64_t{31})},                // the digits that lead
      {"0xFFFFFFFFFF", Number(int64_t{4294967295})},  // beyond 32 bits
      {"-0xFFFFFFFFFF", Number(int64_t{-4294967295})},
      {"0xZZ", std::nullopt},
      {"0x", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"12", Number(int64_t{12})},
      {"-7", Number(int64_t{-7})},
      {"1,234", Number(int64_t{1234})},
      {"2.5", Number(2.5)},
      {"12abc", std::nullopt},
      {"abc", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(qk_numberWithString(c.text), c.number) << c.text;
  EXPECT_EQ(qk_numberWithString(std::nullopt), std::nullopt);
  // Asks for the kind itself, so the word must give a flag and not merely a number equal to one.
  EXPECT_EQ(qk_numberWithString("true")->kind(), Kind::Bool);
}

TEST(QKNumberHelperTest, NumberWithStringFollowsTheUsersRegion) {
  {
    // German groups with "." and marks decimals with ",", so "1.234,5" is 1234.5. The braces end
    // this locale before the next block sets its own.
    ScopedLocale locale("de_DE");
    EXPECT_EQ(qk_numberWithString("1.234,5"), Number(1234.5));
    EXPECT_EQ(qk_numberWithString("0x10"), Number(int64_t{16}));  // words and hex ignore it
  }
  {
    ScopedLocale locale("en_US");
    // In en_US the "," after the decimal point fits no number, and the formatter must take the
    // whole text, so nothing is read.
    EXPECT_EQ(qk_numberWithString("1.234,5"), std::nullopt);
  }
}

TEST(QKNumberHelperTest, NumberWithAnyValueTexts) {
  struct Case {
    const char* text;
    // A "." anywhere selects the floating-point reading, even where it is not part of the number:
    // "  -1.5e2x." stops at the "x" and gives -150. Without a "." the integer reading takes the
    // leading digits, gives 0 when there are none, and stops at the 64-bit limits.
    std::optional<Number> number;
  } cases[] = {
      {"True", Number(true)},
      {"YES", Number(true)},
      {"no", Number(false)},
      {"tRUE", Number(int64_t{0})},  // not one of the 24 forms: read as an integer
      {"(null)", std::nullopt},
      {"(NULL)", std::nullopt},
      {"<Null>", std::nullopt},
      {"nIL", Number(int64_t{0})},
      {"3.25", Number(3.25)},
      {"  -1.5e2x.", Number(-150.0)},
      {".", Number(0.0)},
      {"1e999.0", std::nullopt},  // infinite
      {"nan.", std::nullopt},
      {"42", Number(int64_t{42})},
      {"12abc", Number(int64_t{12})},
      {"abc", Number(int64_t{0})},
      {"", Number(int64_t{0})},
      {" 7", Number(int64_t{7})},
      {"99999999999999999999", Number(std::numeric_limits<int64_t>::max())},
      {"-99999999999999999999", Number(std::numeric_limits<int64_t>::min())},
  };
  // The same text goes in as a C string, a Json text and a std::string; the three overloads must
  // agree on each row.
  for (const auto& c : cases) {
    EXPECT_EQ(qk_numberWithAnyValue(c.text), c.number) << c.text;
    EXPECT_EQ(qk_numberWithAnyValue(Json(c.text)), c.number) << c.text;
    EXPECT_EQ(qk_numberWithAnyValue(std::string(c.text)), c.number) << c.text;
  }
}

TEST(QKNumberHelperTest, NumberWithAnyValueOfOtherKinds) {
  // A bare nullptr converts equally well to const char* and const Json*, so this call compiles
  // only because std::nullptr_t has its own overload.
  EXPECT_EQ(qk_numberWithAnyValue(nullptr), std::nullopt);
  EXPECT_EQ(qk_numberWithAnyValue(std::nullopt), std::nullopt);
  // A typed null pointer selects the const Json* overload instead, which must handle null by
  // itself.
  const Json* none = nullptr;
  EXPECT_EQ(qk_numberWithAnyValue(none), std::nullopt);
  EXPECT_EQ(qk_numberWithAnyValue(Json(nullptr)), std::nullopt);  // the null marker
  EXPECT_EQ(qk_numberWithAnyValue(Json::array({1})), std::nullopt);
  EXPECT_EQ(qk_numberWithAnyValue(Json::object()), std::nullopt);
  EXPECT_EQ(qk_numberWithAnyValue(Json::binary(std::vector<uint8_t>{1})), std::nullopt);

  EXPECT_EQ(qk_numberWithAnyValue(Json(true))->kind(), Kind::Bool);
  EXPECT_EQ(qk_numberWithAnyValue(Json(-3)), Number(int64_t{-3}));
  // 2^64 - 1 does not fit a signed 64-bit integer, so this holds only if the unsigned value is
  // kept as unsigned.
  EXPECT_EQ(qk_numberWithAnyValue(Json(18446744073709551615u)),
            Number(uint64_t{18446744073709551615u}));
  EXPECT_EQ(qk_numberWithAnyValue(Json(0.5)), Number(0.5));
  // A number object comes back as it is, kind included.
  EXPECT_EQ(qk_numberWithAnyValue(Number(2.5f))->kind(), Kind::Float);
  // A plain int takes the arithmetic template in the header.
  EXPECT_EQ(qk_numberWithAnyValue(7), Number(7));
}

TEST(QKNumberHelperTest, StringValueWritesNumbersAsThePlatformDoes) {
  // The last row shows two roundings: 16777217 has no exact float and becomes 16777216, which
  // seven significant digits then write as 1.677722e+07. The double 1718000000.73 keeps all its
  // digits, since doubles use the shortest exact form.
  struct Case {
    Number number;
    const char* text;
  } cases[] = {
      {Number(true), "1"},
      {Number(false), "0"},
      {Number(12), "12"},
      {Number(int64_t{-9000000000}), "-9000000000"},
      {Number(uint64_t{18446744073709551615u}), "18446744073709551615"},
      {Number(1.5), "1.5"},
      {Number(0.1), "0.1"},
      {Number(100.0), "100"},
      {Number(1718000000.73), "1718000000.73"},
      {Number(0.1f), "0.1"},
      {Number(16777217.0f), "1.677722e+07"},
  };
  for (const auto& c : cases) EXPECT_EQ(qk_stringValue(c.number), c.text) << c.text;
}

TEST(QKNumberHelperTest, NumberValueCutsTowardZeroAndSaturates) {
  EXPECT_EQ(qk_numberValue<int32_t>(Number(12.7)), 12);
  EXPECT_EQ(qk_numberValue<int32_t>(Number(-12.7)), -12);
  EXPECT_EQ(qk_numberValue<int32_t>(Number(std::nan(""))), 0);
  EXPECT_EQ(qk_numberValue<int32_t>(Number(1e10)), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(qk_numberValue<int32_t>(Number(-1e10)), std::numeric_limits<int32_t>::min());
  // This is 2^63, one above the int64_t maximum and the first double out of range; a plain cast of
  // it would be undefined. The next check does the same with 2^64 for uint64_t.
  EXPECT_EQ(qk_numberValue<int64_t>(Number(9223372036854775808.0)),
            std::numeric_limits<int64_t>::max());
  EXPECT_EQ(qk_numberValue<uint64_t>(Number(18446744073709551616.0)),
            std::numeric_limits<uint64_t>::max());
  // The lower limit is 0 here, so -0.5 is caught by the low comparison before any cast.
  EXPECT_EQ(qk_numberValue<uint64_t>(Number(-0.5)), 0u);
  EXPECT_EQ(qk_numberValue<int8_t>(Number(uint64_t{1000})), 127);
  // A negative integer gives 0 for an unsigned target; a plain cast would wrap -1 to 65535.
  EXPECT_EQ(qk_numberValue<uint16_t>(Number(-1)), 0);
  EXPECT_EQ(qk_numberValue<int64_t>(Number(uint64_t{18446744073709551615u})),
            std::numeric_limits<int64_t>::max());
  // Flags do not go through the cut toward zero, which would make 0.25 a 0 and so a no.
  EXPECT_TRUE(qk_numberValue<bool>(Number(0.25)));
  EXPECT_FALSE(qk_numberValue<bool>(Number(0)));
  EXPECT_FLOAT_EQ(qk_numberValue<float>(Number(int64_t{3})), 3.0f);
}

TEST(QKNumberHelperTest, ReadersMayRunOnManyThreads) {
  // Set before the first thread starts and restored after the last is joined, so the locale stays
  // constant while the readers run.
  ScopedLocale locale("en_US");
  std::vector<std::thread> threads;
  std::vector<int> failures(8, 0);
  for (size_t t = 0; t < failures.size(); ++t) {
    // Each thread counts in its own element of a vector that no longer grows, so no lock is
    // needed. The index is captured by value because the loop goes on changing it.
    threads.emplace_back([&failures, t] {
      for (int i = 0; i < 200; ++i) {
        if (qk_numberWithString("1,234") != Number(int64_t{1234})) ++failures[t];
        if (qk_numberWithString("yes") != Number(true)) ++failures[t];
        if (qk_numberWithAnyValue("YES") != Number(true)) ++failures[t];
      }
    });
  }
  // The counts may be read only after the joins; destroying a thread that is still joinable would
  // also end the process.
  for (auto& thread : threads) thread.join();
  for (int f : failures) EXPECT_EQ(f, 0);
}

}  // namespace
