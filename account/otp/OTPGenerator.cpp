/*
 * Computes one-time codes: an HMAC over an eight-byte counter is cut down to six, seven or eight
 * decimal digits. The counter and time generators both end in generateOTPForCounter; the first
 * passes its stored counter plus one, the second the number of whole periods since 1970. The
 * factories refuse values out of range, and the digit arithmetic relies on that. The clock source
 * is shared by the whole process and guarded by a mutex.
 */
#include "account/otp/OTPGenerator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <mutex>

#include "foundation/values/QKDataHelper.h"


namespace {

// Names match exactly, case included: "sha1" gives nothing, and acceptable() then refuses the
// generator.
std::optional<uint32_t> hmacCode(const std::string& algorithm) {
  if (algorithm == "SHA1") return kQKHmacAlgSHA1;
  if (algorithm == "SHA256") return kQKHmacAlgSHA256;
  if (algorithm == "SHA512") return kQKHmacAlgSHA512;
  if (algorithm == "MD5") return kQKHmacAlgMD5;
  return std::nullopt;
}

std::mutex& clockMutex() {
  static std::mutex mutex;
  return mutex;
}
OTPGenerator::NowSource& nowSource() {
  static OTPGenerator::NowSource source;
  return source;
}

}  // namespace

OTPGenerator::Date OTPGenerator::now() {
  NowSource source;
  {
    // The source is copied under the lock and called after it is released, so a slow source, or
    // one that itself calls setNowSource, does not block on this mutex.
    std::lock_guard lock(clockMutex());
    source = nowSource();
  }
  return source ? source() : std::chrono::system_clock::now();
}

OTPGenerator::NowSource OTPGenerator::setNowSource(NowSource source) {
  std::lock_guard lock(clockMutex());
  // An empty source puts the system clock back.
  return std::exchange(nowSource(), std::move(source));
}

bool OTPGenerator::acceptable(const Secret& secret, const std::string& algorithm,
                              uint64_t digits) {
  return secret && hmacCode(algorithm) && digits >= 6 && digits <= 8;
}

std::optional<std::string> OTPGenerator::generateOTPForCounter(uint64_t counter) const {
  auto alg = hmacCode(algorithm_);
  if (!alg) return std::nullopt;
  std::vector<uint8_t> message(8);
  // Fills the message from its last byte, giving big-endian order: counter 258 ends in the bytes
  // 1, 2.
  for (int i = 7; i >= 0; --i) {
    message[static_cast<size_t>(i)] = static_cast<uint8_t>(counter & 0xFF);
    counter >>= 8;
  }
  auto digest = qk_hmacDataUsingAlg(message, *alg, secret_);
  if (!digest || digest->size() < 4) return std::nullopt;
  // A 16-byte MD5 digest can name an offset whose four bytes run past its
  // end: those read the digest's last four bytes instead.
  const size_t offset = std::min<size_t>(digest->back() & 0x0F, digest->size() - 4);
  // Masking the top bit leaves a 31-bit number, so the result does not depend on signedness.
  const uint32_t truncated = (static_cast<uint32_t>((*digest)[offset] & 0x7F) << 24) |
                             (static_cast<uint32_t>((*digest)[offset + 1]) << 16) |
                             (static_cast<uint32_t>((*digest)[offset + 2]) << 8) |
                             static_cast<uint32_t>((*digest)[offset + 3]);
  // At most eight digits keeps the modulus at 100000000, well inside 32 bits.
  uint32_t modulus = 1;
  for (uint64_t i = 0; i < digits_; ++i) modulus *= 10;
  char text[16];
  // Zero padding keeps the length fixed: 7081804 at eight digits becomes "07081804".
  std::snprintf(text, sizeof text, "%0*u", static_cast<int>(digits_), truncated % modulus);
  return std::string(text);
}

std::shared_ptr<HOTPGenerator> HOTPGenerator::initWithSecret(const Secret& secret,
                                                             const std::string& algorithm,
                                                             uint64_t digits, uint64_t counter) {
  if (!acceptable(secret, algorithm, digits)) return nullptr;
  return std::make_shared<HOTPGenerator>(Passkey{}, *secret, algorithm, digits, counter);
}

std::optional<std::string> HOTPGenerator::generateOTP() {
  const uint64_t next = counter_ + 1;
  auto code = generateOTPForCounter(next);
  counter_ = next;
  return code;
}

std::shared_ptr<TOTPGenerator> TOTPGenerator::initWithSecret(const Secret& secret,
                                                             const std::string& algorithm,
                                                             uint64_t digits, double period) {
  if (!acceptable(secret, algorithm, digits)) return nullptr;
  // Written as a negation so that NaN is refused too; it would pass both period <= 0 and the upper
  // limit.
  if (!(period > 0) || period > kMaximumPeriod) return nullptr;
  return std::make_shared<TOTPGenerator>(Passkey{}, *secret, algorithm, digits, period);
}

uint64_t TOTPGenerator::secondsSince1970(Date date) {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(date.time_since_epoch()).count();
  // Clamped before the cast, since a negative count would turn into a huge unsigned one.
  return seconds < 0 ? 0 : static_cast<uint64_t>(seconds);
}

std::optional<std::string> TOTPGenerator::generateOTPForDate(std::optional<Date> date) const {
  return generateOTPForSeconds(secondsSince1970(date.value_or(now())));
}

std::optional<std::string> TOTPGenerator::generateOTPForSeconds(uint64_t seconds) const {
  // With a period of 30, seconds 30 to 59 give step 1 and 60 gives step 2.
  return generateOTPForCounter(static_cast<uint64_t>(std::floor(static_cast<double>(seconds) / period_)));
}
