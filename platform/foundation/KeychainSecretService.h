#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Error.h"

namespace platform {

// The keychain's items in the desktop's secret store: the Secret Service on
// the session bus, through libsecret. Each item is one secret-store item
// whose attributes are the keychain it belongs to (its folder, so that two
// homes never see each other's items), the service and the account.
//
// A store that is locked is asked to unlock (the desktop prompts the user);
// when it stays locked or refuses, the call fails with
// Keychain::kSecretStoreError and nothing is written anywhere else.
//
// Callers serialise the calls (Keychain holds its process lock around them).
class KeychainSecretService {
 public:
  struct ItemName {
    std::string_view keychain;
    std::string_view service;
    std::string_view account;
  };

  // Nothing when the secret store answers on the session bus, else why not.
  static std::optional<std::string> unavailableReason();

  // The secret; nothing with Keychain::kItemNotFoundError when there is no
  // such item, or with kSecretStoreError when the store cannot be read.
  static std::optional<std::vector<uint8_t>> lookup(const ItemName& name, Error* error);
  // True when the item exists (false with no error when it does not).
  static bool contains(const ItemName& name, Error* error);
  // Adds the item or replaces its secret.
  static bool store(const ItemName& name, const std::vector<uint8_t>& secret, Error* error);
  // kItemNotFoundError when there is no such item.
  static bool remove(const ItemName& name, Error* error);
};

}  // namespace platform
