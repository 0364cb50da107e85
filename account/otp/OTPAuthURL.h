#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "account/otp/OTPGenerator.h"
#include "platform/foundation/Object.h"

// A one-time-password account written as an "otpauth" URL, its secret kept
// in the keychain stand-in (service kKeychainService), never in the URL.
// Main thread, like the class timer it observes.
class OTPAuthURL : public platform::Object {
  QK_OBJECT(OTPAuthURL)

 public:
  using Secret = OTPGenerator::Secret;
  using Arguments = std::map<std::string, std::string>;

  static constexpr const char* kKeychainService = "com.vantorhalvex.otpauth";
  static constexpr const char* kTimerNotification = "TOTPAuthURLTimerNotification";
  static constexpr const char* kWillGenerateNewOTPWarningNotification =
      "OTPAuthURLWillGenerateNewOTPWarningNotification";
  static constexpr const char* kSecondsBeforeNewOTPKey = "OTPAuthURLSecondsBeforeNewOTP";
  static constexpr const char* kDidGenerateNewOTPNotification =
      "OTPAuthURLDidGenerateNewOTPNotification";
  static constexpr const char* kDefaultName = "default_name";
  static constexpr int kMaximumSaveAttempts = 1000;

  // What a keychain item of an account holds.
  struct KeychainItem {
    std::string url;
    std::vector<uint8_t> secret;
    std::vector<uint8_t> ref;
  };

  ~OTPAuthURL() override;

  // A TOTPAuthURL, a HOTPAuthURL or nothing. A given secret replaces the
  // URL's own "secret" argument.
  static std::shared_ptr<OTPAuthURL> authURLWithURL(const std::string& url, const Secret& secret);
  static std::shared_ptr<OTPAuthURL> authURLWithKeychainItemRef(const std::vector<uint8_t>& ref);
  static std::shared_ptr<OTPAuthURL> authURLWithKeychainDictionary(const KeychainItem& item);
  // The base64 text of the UTF-8 text in the bytes; and back.
  static std::string encodeBase64(const std::vector<uint8_t>& utf8);
  static std::vector<uint8_t> base64Decode(const std::string& text);

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  const std::optional<std::vector<uint8_t>>& keychainItemRef() const { return keychainItemRef_; }
  const std::shared_ptr<OTPGenerator>& generator() const { return generator_; }

  // Without the secret.
  virtual std::string url() const = 0;
  virtual std::optional<std::string> otpCode() const;
  std::optional<std::string> checkCode() const;
  virtual void generateNextOTPCode() {}

  [[nodiscard]] bool saveToKeychain();
  [[nodiscard]] bool removeFromKeychain();
  bool isInKeychain() const { return keychainItemRef_.has_value(); }
  std::string description() const override;

 protected:
  OTPAuthURL(std::shared_ptr<OTPGenerator> generator, std::string name)
      : name_(std::move(name)), generator_(std::move(generator)) {}
  static std::string query(const Arguments& arguments);

 private:
  std::string name_;
  std::optional<std::vector<uint8_t>> keychainItemRef_;
  std::shared_ptr<OTPGenerator> generator_;
};

class TOTPAuthURL : public OTPAuthURL {
  QK_OBJECT(TOTPAuthURL)
  struct Passkey {};

 public:
  TOTPAuthURL(Passkey, std::shared_ptr<OTPGenerator> generator, std::string name)
      : OTPAuthURL(std::move(generator), std::move(name)) {}
  ~TOTPAuthURL() override;

  // Observes the class timer (started on first use) and warns 5 s ahead.
  static std::shared_ptr<TOTPAuthURL> initWithOTPGenerator(std::shared_ptr<OTPGenerator> generator,
                                                           const std::optional<std::string>& name);
  static std::shared_ptr<TOTPAuthURL> initWithSecret(const Secret& secret, const std::string& name);
  // The provider's form: named "default_name", not observing the timer.
  static std::shared_ptr<TOTPAuthURL> initWithSecret(const Secret& secret);
  // The legacy "totp://user@host#secret" form; its fragment is read as
  // RFC 4648 base32.
  static std::shared_ptr<TOTPAuthURL> initWithTOTPURL(const std::string& url);
  static std::shared_ptr<TOTPAuthURL> initWithName(const std::string& name, const Secret& secret,
                                                   const std::string& algorithm, uint64_t digits,
                                                   const Arguments& query);

  // Starts the process-wide one-second timer once.
  static void startTimer();

  double generationAdvanceWarning() const { return generationAdvanceWarning_; }
  void setGenerationAdvanceWarning(double seconds) { generationAdvanceWarning_ = seconds; }
  double lastProgress() const { return lastProgress_; }
  void setLastProgress(double seconds) { lastProgress_ = seconds; }
  bool warningSent() const { return warningSent_; }

  std::string url() const override;

 private:
  void observeTimer();
  void timerTicked();

  double generationAdvanceWarning_ = 0;
  double lastProgress_ = 0;
  bool warningSent_ = false;
  bool observing_ = false;
};

class HOTPAuthURL : public OTPAuthURL {
  QK_OBJECT(HOTPAuthURL)
  struct Passkey {};

 public:
  HOTPAuthURL(Passkey, std::shared_ptr<OTPGenerator> generator, std::string name)
      : OTPAuthURL(std::move(generator), std::move(name)) {}

  static std::shared_ptr<HOTPAuthURL> initWithOTPGenerator(std::shared_ptr<OTPGenerator> generator,
                                                           const std::optional<std::string>& name);
  static std::shared_ptr<HOTPAuthURL> initWithSecret(const Secret& secret, const std::string& name);
  static std::shared_ptr<HOTPAuthURL> initWithName(const std::string& name, const Secret& secret,
                                                   const std::string& algorithm, uint64_t digits,
                                                   const Arguments& query);
  // Decimal digits only (the empty text passes).
  static bool isValidCounter(const std::string& counter);

  std::optional<std::string> otpCode() const override { return otpCode_; }
  void setOtpCode(std::optional<std::string> code) { otpCode_ = std::move(code); }
  // The next counter's code; saved so that the stored URL carries it.
  void generateNextOTPCode() override;
  std::string url() const override;

 private:
  std::optional<std::string> otpCode_;
};
