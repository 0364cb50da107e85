/*
 * Checks the generators against the published RFC vectors, then their window edges, accepted
 * ranges, code length and counter stepping. The last test goes through TotpProvider with the
 * shared clock pinned to one moment and puts the previous source back at its end. The vector tests
 * pass counters or seconds in directly, so they do not depend on the real clock.
 */
#include "account/otp/OTPGenerator.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "account/otp/TotpProvider.h"

namespace otpgeneratortest {

std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }

// The key is the twenty ASCII characters themselves, not a number or an encoded form.
const std::vector<uint8_t> kRfcSecret = bytes("12345678901234567890");

OTPGenerator::Date at(int64_t seconds) {
  return OTPGenerator::Date(std::chrono::seconds(seconds));
}

// RFC 4226, appendix D.
TEST(OTPGeneratorTest, CounterCodesReproduceTheHotpVectors) {
  // The index is the counter, so "755224" belongs to counter 0. The generator's own starting
  // counter plays no part, because generateOTPForCounter takes the counter as an argument and
  // leaves the stored one alone.
  const char* expected[] = {"755224", "287082", "359152", "969429", "338314",
                            "254676", "287922", "162583", "399871", "520489"};
  auto generator = HOTPGenerator::initWithSecret(kRfcSecret, "SHA1", 6, 0);
  ASSERT_TRUE(generator);
  for (uint64_t counter = 0; counter < 10; ++counter) {
    EXPECT_EQ(generator->generateOTPForCounter(counter), expected[counter]) << counter;
  }
}

// RFC 6238, appendix B, the HMAC-SHA1 rows (eight digits), with the 64-bit
// seconds beyond 2038 among them.
TEST(OTPGeneratorTest, TimeCodesReproduceTheTotpVectors) {
  struct Row {
    int64_t seconds;
    const char* code;
  };
  // Second 59 falls in step 1, so its eight digits end in 287082, the six-digit code of counter 1
  // in the test above. The row "07081804" also proves that a leading zero survives.
  const Row rows[] = {{59, "94287082"},         {1111111109, "07081804"},
                      {1111111111, "14050471"}, {1234567890, "89005924"},
                      {2000000000, "69279037"}, {20000000000, "65353130"}};
  auto generator = TOTPGenerator::initWithSecret(kRfcSecret, "SHA1", 8, 30);
  ASSERT_TRUE(generator);
  for (const Row& row : rows) {
    EXPECT_EQ(generator->generateOTPForSeconds(static_cast<uint64_t>(row.seconds)), row.code)
        << row.seconds;
    // A clock that counts nanoseconds in 64 signed bits ends near 9.22 billion seconds, so the
    // 20000000000 row goes through the seconds overload alone.
    if (row.seconds < 9000000000) {  // what a date holds
      EXPECT_EQ(generator->generateOTPForDate(at(row.seconds)), row.code) << row.seconds;
    }
  }
}

TEST(OTPGeneratorTest, TheCodeChangesExactlyAtEachWindow) {
  auto generator = TOTPGenerator::initWithSecret(kRfcSecret, "SHA1", 6, 30);
  ASSERT_TRUE(generator);
  const auto before = generator->generateOTPForDate(at(59));
  // 30 and 59 are the first and last seconds of step 1, and 60 opens step 2. Testing both ends
  // catches a window that is shifted by one second.
  EXPECT_EQ(generator->generateOTPForDate(at(30)), before);
  EXPECT_NE(generator->generateOTPForDate(at(60)), before);
  // Before 1970 the step is 0.
  EXPECT_EQ(generator->generateOTPForDate(at(-100)), generator->generateOTPForCounter(0));
}

TEST(OTPGeneratorTest, OnlyValuesInRangeMakeAGenerator) {
  struct Case {
    const char* algorithm;
    uint64_t digits;
    double period;
    bool made;
  };
  // Each refused row breaks a single rule, so a failure points at one check. The accepted rows
  // include the limits themselves, such as a period of exactly 300, and a fractional period of
  // 0.5.
  const Case cases[] = {
      {"SHA1", 6, 30, true},     {"SHA256", 7, 300, true}, {"SHA512", 8, 0.5, true},
      {"MD5", 6, 30, true},      {"SHA384", 6, 30, false}, {"sha1", 6, 30, false},
      {"SHA1", 5, 30, false},    {"SHA1", 9, 30, false},   {"SHA1", 6, 300.5, false},
      {"SHA1", 6, 0, false},     {"SHA1", 6, -30, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.algorithm) + " " + std::to_string(c.digits) + " " +
                 std::to_string(c.period));
    EXPECT_EQ(TOTPGenerator::initWithSecret(kRfcSecret, c.algorithm, c.digits, c.period) != nullptr,
              c.made);
  }
  // A missing secret is refused by both factories even when the other values are good.
  EXPECT_FALSE(HOTPGenerator::initWithSecret(std::nullopt, "SHA1", 6, 1));
  EXPECT_FALSE(TOTPGenerator::initWithSecret(std::nullopt, "SHA1", 6, 30));
}

TEST(OTPGeneratorTest, EveryAlgorithmGivesCodesOfItsDigitCount) {
  for (const char* algorithm : {"SHA1", "SHA256", "SHA512", "MD5"}) {
    for (uint64_t digits : {6, 7, 8}) {
      auto generator = HOTPGenerator::initWithSecret(kRfcSecret, algorithm, digits, 0);
      ASSERT_TRUE(generator);
      // Fifty counters per combination vary the truncation offset and the leading digits. That
      // exercises the capped offset of the 16-byte MD5 digest, and the size check would notice a
      // dropped leading zero.
      for (uint64_t counter = 0; counter < 50; ++counter) {
        auto code = generator->generateOTPForCounter(counter);
        ASSERT_TRUE(code);
        EXPECT_EQ(code->size(), digits) << algorithm << " " << counter;
        EXPECT_EQ(code->find_first_not_of("0123456789"), std::string::npos);
      }
    }
  }
}

TEST(OTPGeneratorTest, ACounterGeneratorStepsBeforeItAnswers) {
  auto generator = HOTPGenerator::initWithSecret(kRfcSecret, "SHA1", 6, 5);
  ASSERT_TRUE(generator);
  // Starting from 5, the call stores 6 first and then answers for it; "287922" is entry 6 of the
  // counter vectors.
  EXPECT_EQ(generator->generateOTP(), "287922");  // counter 6's code
  EXPECT_EQ(generator->counter(), 6u);
}

TEST(OTPGeneratorTest, TheProviderKeysTheCodeWithTheTextsBytes) {
  // The clock is held still so that the expected code is fixed and no window can turn over between
  // two calls.
  auto saved = OTPGenerator::setNowSource([] { return at(1111111111); });
  TotpProvider provider;
  EXPECT_EQ(provider.getOtpCode(""), TotpProvider::kInvalidCharacter);
  EXPECT_EQ(provider.getOtpCode(std::nullopt), TotpProvider::kInvalidCharacter);
  // The six-digit form of the RFC 6238 row at 1111111111 (14050471).
  EXPECT_EQ(provider.getOtpCode("12345678901234567890"), "050471");
  // These keys have the form the dynamic code screen builds: sixteen hex digits, an underscore and
  // a user id. Only the last character differs, and time stands still, so the differing codes come
  // from the key alone.
  const auto one = provider.getOtpCode("0123456789abcdef_user-1");
  const auto other = provider.getOtpCode("0123456789abcdef_user-2");
  ASSERT_TRUE(one && other);
  EXPECT_EQ(one->size(), 6u);
  EXPECT_NE(one, other);
  OTPGenerator::setNowSource(saved);
}

}  // namespace otpgeneratortest
