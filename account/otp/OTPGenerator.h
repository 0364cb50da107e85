#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"

// Counter-based (RFC 4226) and time-based (RFC 6238, T0 = 0) one-time
// codes. A generator is made only with values in range; it is not changed
// behind its owner's back, so any thread may read it.
class OTPGenerator : public platform::Object {
  QK_OBJECT(OTPGenerator)

 public:
  using Date = std::chrono::system_clock::time_point;
  using Secret = std::optional<std::vector<uint8_t>>;

  static std::string defaultAlgorithm() { return "SHA1"; }
  static uint64_t defaultDigits() { return 6; }

  const std::string& algorithm() const { return algorithm_; }
  void setAlgorithm(std::string algorithm) { algorithm_ = std::move(algorithm); }
  const std::vector<uint8_t>& secret() const { return secret_; }
  void setSecret(std::vector<uint8_t> secret) { secret_ = std::move(secret); }
  uint64_t digits() const { return digits_; }

  // The code of the generator's own next step.
  [[nodiscard]] virtual std::optional<std::string> generateOTP() = 0;
  // Nothing for an algorithm that is not one of the four.
  [[nodiscard]] virtual std::optional<std::string> generateOTPForCounter(uint64_t counter) const;

  // The wall clock the time-based codes read; tests put a stepped one in
  // and get the previous one back.
  using NowSource = std::function<Date()>;
  static Date now();
  static NowSource setNowSource(NowSource source);

 protected:
  OTPGenerator(std::vector<uint8_t> secret, std::string algorithm, uint64_t digits)
      : algorithm_(std::move(algorithm)), secret_(std::move(secret)), digits_(digits) {}
  // Whether the common values may make a generator.
  static bool acceptable(const Secret& secret, const std::string& algorithm, uint64_t digits);

 private:
  std::string algorithm_;
  std::vector<uint8_t> secret_;
  uint64_t digits_;
};

class HOTPGenerator : public OTPGenerator {
  QK_OBJECT(HOTPGenerator)
  struct Passkey {};

 public:
  static uint64_t defaultInitialCounter() { return 1; }

  HOTPGenerator(Passkey, std::vector<uint8_t> secret, std::string algorithm, uint64_t digits,
                uint64_t counter)
      : OTPGenerator(std::move(secret), std::move(algorithm), digits), counter_(counter) {}
  // Nothing when a value is out of range.
  static std::shared_ptr<HOTPGenerator> initWithSecret(const Secret& secret,
                                                       const std::string& algorithm,
                                                       uint64_t digits, uint64_t counter);

  uint64_t counter() const { return counter_; }
  void setCounter(uint64_t counter) { counter_ = counter; }

  // Moves the counter on by one and answers the code of the new counter.
  std::optional<std::string> generateOTP() override;

 private:
  uint64_t counter_;
};

class TOTPGenerator : public OTPGenerator {
  QK_OBJECT(TOTPGenerator)
  struct Passkey {};

 public:
  static double defaultPeriod() { return 30; }
  static constexpr double kMaximumPeriod = 300;

  TOTPGenerator(Passkey, std::vector<uint8_t> secret, std::string algorithm, uint64_t digits,
                double period)
      : OTPGenerator(std::move(secret), std::move(algorithm), digits), period_(period) {}
  // Nothing when a value is out of range (a period must be in (0, 300]).
  static std::shared_ptr<TOTPGenerator> initWithSecret(const Secret& secret,
                                                       const std::string& algorithm,
                                                       uint64_t digits, double period);

  double period() const { return period_; }

  // The code of the time step holding the date (now when none); a date
  // before 1970 counts as step 0. Seconds are 64-bit throughout.
  [[nodiscard]] std::optional<std::string> generateOTPForDate(std::optional<Date> date) const;
  std::optional<std::string> generateOTP() override { return generateOTPForDate(std::nullopt); }
  // The same for whole seconds since 1970, past what a date holds.
  [[nodiscard]] std::optional<std::string> generateOTPForSeconds(uint64_t seconds) const;

  // The whole seconds since 1970 of the date (0 before it).
  static uint64_t secondsSince1970(Date date);

 private:
  double period_;
};
