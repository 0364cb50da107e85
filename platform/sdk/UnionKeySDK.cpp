/*
 * Keeps one secret per user in the default keychain and signs login challenges with it. Nothing is
 * cached here: each call goes back to the keychain, so a saved or removed secret counts from the
 * next challenge on.
 */
#include "platform/sdk/UnionKeySDK.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <vector>

#include "platform/foundation/Keychain.h"

namespace platform {

UnionKeySDK& UnionKeySDK::instance() {
  // Never deleted, so the instance stays usable while other statics are destroyed at exit.
  static UnionKeySDK* sdk = new UnionKeySDK();
  return *sdk;
}

bool UnionKeySDK::saveUnionUser(const std::string& user, const std::string& key) {
  if (user.empty() || key.empty()) return false;
  return Keychain::defaultKeychain()->setItem(kKeychainService, user,
                                              std::vector<uint8_t>(key.begin(), key.end()));
}

std::optional<std::string> UnionKeySDK::responseForChallenge(const std::string& challenge,
                                                             const std::string& user) const {
  if (challenge.empty() || user.empty()) return std::nullopt;
  auto secret = Keychain::defaultKeychain()->itemData(kKeychainService, user);
  if (!secret || secret->empty()) return std::nullopt;
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(EVP_sha256(), secret->data(), static_cast<int>(secret->size()),
            reinterpret_cast<const unsigned char*>(challenge.data()), challenge.size(), digest,
            &size)) {
    return std::nullopt;
  }
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  // HMAC sets size to 32 for SHA-256, which gives 64 digits. The high half of a byte goes first:
  // 0xa7 becomes "a7".
  for (unsigned int i = 0; i < size; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 0xf];
  }
  return hex;
}

void UnionKeySDK::removeUnionUser(const std::string& user) {
  Keychain::defaultKeychain()->deleteItem(kKeychainService, user);
}

}  // namespace platform
