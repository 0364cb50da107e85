/*
 * Turns the key's own characters into the secret by a base64 round trip; an absent key and an
 * empty one both yield kInvalidCharacter, not nullopt.
 */
#include "account/otp/TotpProvider.h"

#include "account/otp/OTPAuthURL.h"


std::optional<std::string> TotpProvider::getOtpCode(const std::optional<std::string>& key) const {
  const std::string text = key.value_or("");
  const auto bytes = OTPAuthURL::base64Decode(
      OTPAuthURL::encodeBase64(std::vector<uint8_t>(text.begin(), text.end())));
  if (bytes.empty()) return std::string(kInvalidCharacter);
  auto account = TOTPAuthURL::initWithSecret(bytes);
  return account ? account->otpCode() : std::nullopt;
}
