#pragma once

#include <optional>
#include <string>

#include "platform/foundation/Object.h"

namespace platform {

class Keychain;

// The union-key two-factor framework: keeps one secret per user, handed to
// it at the device's registration, and answers a login challenge with the
// response that proves the secret. The response is the lower-case hex
// HMAC-SHA256 of the challenge under the user's secret; the server holds
// the same secret. Secrets live in the keychain (service kKeychainService,
// one item per user), never in the clear. Thread-safe.
class UnionKeySDK : public Object {
  QK_OBJECT(UnionKeySDK)

 public:
  static constexpr const char* kKeychainService = "UnionKeySDK";

  static UnionKeySDK& instance();

  // Stores the user's secret, replacing an earlier one. Answers whether it
  // was kept; an empty user or key is refused.
  bool saveUnionUser(const std::string& user, const std::string& key);
  // Nothing for an empty challenge or a user without a secret.
  std::optional<std::string> responseForChallenge(const std::string& challenge,
                                                  const std::string& user) const;
  // Forgets the user's secret.
  void removeUnionUser(const std::string& user);
};

}  // namespace platform
