#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Object.h"

// The one call the app makes of the one-time-password package: the current
// six-digit, 30-second, HMAC-SHA1 code whose key is the UTF-8 of a text.
class TotpProvider : public platform::Object {
  QK_OBJECT(TotpProvider)

 public:
  static constexpr const char* kInvalidCharacter = "invalid character";

  // kInvalidCharacter for an empty key; nothing when no code can be made.
  [[nodiscard]] std::optional<std::string> getOtpCode(const std::optional<std::string>& key) const;
};
